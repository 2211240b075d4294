/*
 * Decides once at start-up which of the three layouts the program uses and where it sits on the
 * screen, and keeps the answer in process-wide globals. DetermineDisplayMode reads the screen
 * rectangle, either from a replaceable size source or from the program screen, and refuses screens
 * below 800 x 600. Between that and 1024 x 768 it asks the user, unless an earlier acceptance was
 * stored. It then fills the globals through SetDisplayModeFor and finally sets the screen's
 * desktop origin. SetDisplayModeFor also sets the globals directly, without any dialog.
 */
#include "app/DisplayMode.h"

#include "app/AppMessage.h"
#include "app/ProgramScreen.h"
#include "app/ScreenScaling.h"
#include "app/Universalfn.h"

#include <QGuiApplication>
#include <QScreen>

QString AppExeName;
QString AppDir;
int ScreenWidth = 0;
int ScreenHeight = 0;
int ScreenLeft = 0;
int ScreenTop = 0;
int DisplayMode = DM_1280;
int DesignWidth = 1280;
int DesignHeight = 960;
int OffsetX = 0;
int OffsetY = 0;
int ColorMode = CM_COLOR;
bool DisplayModePending = true;

namespace {

// Name of the stored setting that holds the text "true" once the user has accepted a low
// resolution.
const QString AcceptName = QStringLiteral("LowResAccept");
// Where a Linux desktop changes the screen resolution (GNOME, KDE and most
// others name it so).
const QString DisplaySettings = QStringLiteral("(Ustawienia, Ekrany)");

ScreenSizeSource& SizeSource()
{
    static ScreenSizeSource source;
    return source;
}

// A size source set by SetScreenSizeSource takes precedence and is placed at (0, 0); otherwise the
// program screen's geometry, including its desktop origin, is used. Without any screen the
// rectangle is empty, so its 0 x 0 size is then refused as too small.
QRect ReadScreenRect()
{
    if (SizeSource())
        return QRect(QPoint(0, 0), SizeSource()());
    const QScreen* screen = ProgramScreen::Get();
    return screen ? screen->geometry() : QRect();
}

// Converts a size in Qt's device-independent pixels to physical pixels, e.g. 1280 x 960 on a
// screen with a ratio of 1.5 gives 1920 x 1440.
QSize ScreenPixels(QSize size)
{
    const QScreen* screen = ProgramScreen::Get();
    return screen ? size * screen->devicePixelRatio() : size;
}

QString ResolutionIntro(int w, int h)
{
    return QStringLiteral("Wymagania sprzętowe programu określają minimalną rozdzielczość, jaką "
                          "powinien mieć ekran.\nTwoja aktualna rozdzielczość to %1 na %2, ")
        .arg(w)
        .arg(h);
}

// Only shows the warning; the false result is what ends start-up in DetermineDisplayMode.
bool RefuseTooSmall(int w, int h)
{
    ShowAppMessage(QMessageBox::Warning, ApplicationTitle(),
                   ResolutionIntro(w, h) +
                       QStringLiteral("a minimalna potrzebna do uruchomienia programu wynosi 800 "
                                      "na 600.\n\nPrzejdź do panelu sterowania i zmień "
                                      "rozdzielczość\n") +
                       DisplaySettings + QLatin1Char('.'));
    return false;
}

// True only when the user pressed OK; closing the box or pressing Cancel both count as refusal.
bool AskOk(const QString& text)
{
    return ShowAppMessage(QMessageBox::Information, ApplicationTitle(), text,
                          QMessageBox::Ok | QMessageBox::Cancel) == QMessageBox::Ok;
}

// The user may run below 1024 x 768 after accepting it twice; the acceptance
// is stored so that later starts on the same screen ask nothing.
bool AcceptLowResolution(int w, int h)
{
    QString accepted;
    RegReadText(QString(), AcceptName, accepted);
    // Any stored text other than "true" (including nothing stored) leads to the two questions.
    if (accepted == QLatin1String("true"))
        return true;
    const bool goChangeIt = AskOk(
        ResolutionIntro(w, h) +
        QStringLiteral(
            "a minimalna potrzebna do prawidłowego działania programu wynosi 1024 na 768.\n\n"
            "Przyciśnij OK, przejdź do panelu sterowania i zmień rozdzielczość\n") +
        DisplaySettings +
        QStringLiteral(".\n\nUWAGA! Jeśli przyciśniesz Anuluj to program uruchomi się, ale "
                       "niektóre elementy mogą być źle wyświetlane.\nSprawdź czy twój monitor "
                       "umożliwia przełączenie na wyższą rozdzielczość."));
    // OK in the first box means the user goes to change the resolution, so start-up stops here
    // without storing anything.
    if (goChangeIt)
        return false;
    // Cancel in the first box leads to this second confirmation; only OK here stores the
    // acceptance and lets the program start.
    if (!AskOk(QStringLiteral("Przyciskając OK akceptujesz gorszy wygląd programu oraz to, że "
                              "program może nie spełniać twoich oczekiwań.")))
        return false;
    RegWriteText(QString(), AcceptName, QStringLiteral("true"));
    return true;
}

} // namespace

// The swap puts the new source in place and hands back the old one, so a caller can restore it
// later by passing the returned value back in.
ScreenSizeSource SetScreenSizeSource(ScreenSizeSource source)
{
    std::swap(source, SizeSource());
    return source;
}

// Valid only after SetDisplayModeFor or DetermineDisplayMode; before that the globals give an
// empty rectangle at (0, 0).
QRect ScreenRect()
{
    return {ScreenLeft, ScreenTop, ScreenWidth, ScreenHeight};
}

void SetDisplayModeFor(int screenWidth, int screenHeight)
{
    // The origin is reset to (0, 0) here; DetermineDisplayMode sets the real origin after this
    // call, so that order has to be kept.
    ScreenLeft = 0;
    ScreenTop = 0;
    ScreenWidth = screenWidth;
    ScreenHeight = screenHeight;
    const QSize design = DesignSizeFor(QSize(screenWidth, screenHeight));
    DesignWidth = design.width();
    DesignHeight = design.height();
    // The mode follows from the design width chosen by DesignSizeFor, e.g. 1366 x 768 gets the
    // 1024 x 768 design and DM_1024.
    DisplayMode = DesignWidth == 800 ? DM_800 : DesignWidth == 1024 ? DM_1024 : DM_1280;
    // The design is centred with integer halves: for 1366 x 768 and a 1024 x 768 design, OffsetX =
    // 342 / 2 = 171 and OffsetY = 0. A screen smaller than the design gives negative offsets.
    OffsetX = (ScreenWidth - DesignWidth) / 2;
    OffsetY = (ScreenHeight - DesignHeight) / 2;
    ColorMode = CM_COLOR;
    DisplayModePending = false;
}

bool DetermineDisplayMode()
{
    const QRect screen = ReadScreenRect();
    const QSize size = screen.size();
    const int w = size.width();
    const int h = size.height();
    // The user knows the screen by its own pixels, not by the design pixels
    // of a screen that shows the design larger.
    const QSize shown = ScreenPixels(size);
    bool goOn = true;
    // The limits are tested in Qt's pixels (w, h), but the messages quote the physical pixels
    // (shown) that the user set for the screen.
    if (w < 800 || h < 600)
        goOn = RefuseTooSmall(shown.width(), shown.height());
    else if (w < 1024 || h < 768)
        goOn = AcceptLowResolution(shown.width(), shown.height());
    // The globals are set even when start-up ends, so that nothing reads
    // half-set values on the way out.
    SetDisplayModeFor(w, h);
    // Set after SetDisplayModeFor, which zeroes them, so that windows go to the program screen's
    // place on the desktop.
    ScreenLeft = screen.left();
    ScreenTop = screen.top();
    return goOn;
}
