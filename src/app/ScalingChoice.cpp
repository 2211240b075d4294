/*
 * Decides before the program's own application object exists whether the design is shown enlarged,
 * and by how much. Prepare stores a screen choice from the arguments and checks Enabled. It then
 * measures the program screen with a short-lived application object and computes the factor, which
 * it passes to Qt through QT_SCALE_FACTOR. Prepare must run before the real QGuiApplication is
 * created, because Qt reads that variable when the application starts.
 */
#include "app/ScalingChoice.h"

#include "app/ProgramScreen.h"
#include "app/ScreenScaling.h"
#include "app/Universalfn.h"

#include <QGuiApplication>
#include <QScreen>
#include <vector>

namespace {
double& FactorInForce()
{
    static double factor = 1.0;
    return factor;
}
} // namespace

bool ScalingChoice::Enabled(const QStringList& arguments)
{
    const QString name = QLatin1String(SettingName);
    const QString store = QLatin1String(StoreOption);
    bool thisRunOff = false;
    // Skips the program's name. The store option changes the stored setting for later runs, while
    // the no-scaling option turns scaling off for this run only.
    for (const QString& argument : arguments.mid(1)) {
        if (argument == QLatin1String(NoScalingOption))
            thisRunOff = true;
        else if (argument == store + QLatin1String("on") ||
                 argument == store + QLatin1String("off"))
            RegWriteText(QString(), name, argument.mid(store.size()));
    }
    QString stored;
    RegReadText(QString(), name, stored);
    // With nothing stored the result is true, so scaling is on unless it was stored as "off".
    return !thisRunOff && stored != QLatin1String("off");
}

double ScalingChoice::FactorFor(QSize screen)
{
    // E.g. 1920 x 1080 gets the 1280 x 960 design; the largest 4:3 area that fits is 1440 x 1080,
    // which is more than 1.1 times the design width, so the factor is 1440 / 1280 = 1.125.
    return ScaleForScreen(screen, DesignSizeFor(screen)).Factor;
}

double ScalingChoice::Factor()
{
    return FactorInForce();
}

void ScalingChoice::SetFactor(double factor)
{
    FactorInForce() = factor;
}

QSize ScalingChoice::MeasureScreen(int argc, char** argv)
{
    // A short-lived application object only to ask the window system; the
    // program's own one is created after it, with the factor set.
    std::vector<char*> arguments(argv, argv + argc);
    int count = argc;
    QGuiApplication probe(count, arguments.data());
    const QScreen* screen = ProgramScreen::Get();
    return screen ? screen->size() : QSize();
}

void ScalingChoice::Prepare(int argc, char** argv)
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    ProgramScreen::StoreChoice(arguments);
    if (!Enabled(arguments))
        return;
    const double factor = FactorFor(MeasureScreen(argc, argv));
    // A factor of 1 (no worthwhile gain) leaves the environment untouched and the stored factor at
    // 1.0.
    if (factor <= 1.0)
        return;
    // On top of any factor the desktop or the user already asked Qt for.
    bool given = false;
    const double before = qEnvironmentVariable("QT_SCALE_FACTOR").toDouble(&given);
    // Multiplies any factor already set, e.g. 2 set by the desktop and 1.125 here give 2.25. The
    // 17 significant digits keep the product exact for Qt to read back.
    qputenv("QT_SCALE_FACTOR", QByteArray::number((given ? before : 1.0) * factor, 'g', 17));
    SetFactor(factor);
}
