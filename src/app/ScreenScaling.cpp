/*
 * Chooses one of the three layouts for a screen, computes the single factor and the centred area
 * that show it enlarged, and converts pixels between screen and design along one axis.
 */
#include "app/ScreenScaling.h"

#include <cmath>
#include <numeric>

QSize DesignSizeFor(QSize screen)
{
    // Both tests are "or": a wide but low screen gets the smaller layout.
    if (screen.width() < 1024 || screen.height() < 768)
        return {800, 600};
    if (screen.width() < 1280 || screen.height() < 960)
        return {1024, 768};
    return {1280, 960};
}

SScreenScale ScaleForScreen(QSize screen, QSize design)
{
    SScreenScale scale;
    // The design is divided into its smallest whole shape, e.g. gcd(1280, 960) = 320 gives 4 x 3,
    // so every area built from whole units keeps the exact ratio.
    const int g = std::gcd(design.width(), design.height());
    const int unitW = design.width() / g;
    const int unitH = design.height() / g;
    const int units = std::min(screen.width() / unitW, screen.height() / unitH);
    QSize area(units * unitW, units * unitH);
    // E.g. 1280 x 800 with the 1024 x 768 design fits 266 units (1064 x 798), less than
    // lround(1126.4) = 1126, so the design keeps its size and factor 1.0 at offsets (128, 16).
    if (area.width() < std::lround(design.width() * MinimumScaleGain))
        area = design;
    else
        scale.Factor = static_cast<double>(area.width()) / design.width();
    // Signed halves truncated toward zero, as the offsets always were.
    scale.Area = QRect((screen.width() - area.width()) / 2, (screen.height() - area.height()) / 2,
                       area.width(), area.height());
    return scale;
}

int ScreenToDesign(int screenPixel, double factor)
{
    // At factor 1.5, screen pixel 4 has its centre at 4.5, which falls in design pixel floor(4.5 /
    // 1.5) = 3.
    return static_cast<int>(std::floor((screenPixel + 0.5) / factor));
}

int DesignToScreen(int designPixel, double factor)
{
    // At factor 1.5, design pixel 3 starts at ceil(4.5 - 0.5) = 4, the same pixel that
    // ScreenToDesign maps back to 3.
    return static_cast<int>(std::ceil(designPixel * factor - 0.5));
}
