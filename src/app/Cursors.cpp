/*
 * Builds the program's two custom mouse cursors from XPM image data held here and keeps them in
 * one process-wide table keyed by cursor slot. Load takes the program screen's device pixel ratio
 * and passes it to LoadScaled, which enlarges each picture and its hot spot by that ratio before
 * storing the cursor. Get reads the table and falls back to Qt's standard arrow for any slot not
 * loaded, so it is usable before Load and after Release.
 */
#include "app/Cursors.h"

#include "app/ProgramScreen.h"

#include <QGuiApplication>
#include <QHash>
#include <QPixmap>
#include <QScreen>

namespace {

// 32 x 32, large enough to follow on a 1280 x 960 screen.
const char* const LArrowXpm[] = {
    "32 32 3 1",
    "  c None",
    "# c #000000",
    ". c #FFFFFF",
    "                                ",
    " #                              ",
    " ##                             ",
    " #.#                            ",
    " #..#                           ",
    " #...#                          ",
    " #....#                         ",
    " #.....#                        ",
    " #......#                       ",
    " #.......#                      ",
    " #........#                     ",
    " #.........#                    ",
    " #..........#                   ",
    " #...........#                  ",
    " #............#                 ",
    " #.............#                ",
    " #..............#               ",
    " #.......########               ",
    " #...#...#                      ",
    " #..# #...#                     ",
    " #.#  #...#                     ",
    " ##    #...#                    ",
    " #     #...#                    ",
    "        #...#                   ",
    "        #...#                   ",
    "         #..#                   ",
    "         ####                   ",
    "                                ",
    "                                ",
    "                                ",
    "                                ",
    "                                ",
};

const char* const Hand1Xpm[] = {
    "32 32 3 1",
    "  c None",
    "# c #000000",
    ". c #FFFFFF",
    "          ####                  ",
    "         #....#                 ",
    "         #....#                 ",
    "         #....#                 ",
    "         #....#                 ",
    "         #....#                 ",
    "         #....#                 ",
    "         #....#                 ",
    "         #....####              ",
    "         #....#...#             ",
    "         #....#...####          ",
    "         #....#...#...#         ",
    "         #....#...#...####      ",
    "         #....#...#...#...#     ",
    "         #....#...#...#...#     ",
    "  ####   #.................#    ",
    "  #...#  #.................#    ",
    "  #....# #.................#    ",
    "  #.....#..................#    ",
    "   #.......................#    ",
    "    #......................#    ",
    "     #.....................#    ",
    "      #....................#    ",
    "       #..................#     ",
    "        #.................#     ",
    "         #...............#      ",
    "          #.............#       ",
    "          #.............#       ",
    "          #.............#       ",
    "          #.............#       ",
    "          ###############       ",
    "                                ",
};

// A function-local static, so the table is built on first use from whichever function runs first
// and no global constructor order matters.
QHash<int, QCursor>& Loaded()
{
    static QHash<int, QCursor> cursors;
    return cursors;
}

} // namespace

// With no screen at all the ratio is taken as 1.0, which loads the cursors at their drawn size.
void Cursors::Load()
{
    const QScreen* screen = ProgramScreen::Get();
    LoadScaled(screen ? screen->devicePixelRatio() : 1.0);
}

void Cursors::LoadScaled(double scale)
{
    // The window system shows a cursor's pixels as they are; where the design
    // is shown larger, the cursors grow with it.
    auto make = [scale](const char* const* xpm, int hotX, int hotY) {
        QPixmap pixmap(xpm);
        // Only ratios above 1 resize; a ratio of 1 or below keeps the 32 x 32 picture. For 1.5 the
        // side becomes qRound(32 * 1.5) = 48, so a square picture stays square.
        if (scale > 1.0) {
            const int side = qRound(pixmap.width() * scale);
            pixmap = pixmap.scaled(side, side, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
            // The hot spot is scaled by the same ratio and truncated, e.g. (11, 0) at 1.5 gives
            // (16, 0), so the click point stays on the same part of the enlarged picture.
            hotX = static_cast<int>(hotX * scale);
            hotY = static_cast<int>(hotY * scale);
        }
        return QCursor(pixmap, hotX, hotY);
    };
    // insert replaces an entry already under the slot, so a second Load with another ratio swaps
    // the cursors instead of keeping the old ones.
    Loaded().insert(crLArrow, make(LArrowXpm, 1, 1));
    Loaded().insert(crHand1, make(Hand1Xpm, 11, 0));
}

void Cursors::Release()
{
    // After this every Get returns the standard arrow until Load runs again.
    Loaded().clear();
}

QCursor Cursors::Get(int slot)
{
    return Loaded().value(slot, QCursor(Qt::ArrowCursor));
}
