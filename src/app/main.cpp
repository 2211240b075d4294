#include "app/LoquenaApplication.h"
#include "app/ScalingChoice.h"
#include "app/Startup.h"
#include "content/ContentSound.h"
#include "mainwindow/CTestProbe.h"
#include "mainwindow/ProgramOptions.h"
#include "mainwindow/ProgramWindows.h"
#include "statistics/MigrationCommand.h"

#include <QCoreApplication>
#include <cstdio>

// The program's entry point. The exit code is 0. The arguments (every one of
// them declared in ProgramOptions, which answers --help and --version and
// refuses any other) turn the scaling of the design off (ScalingChoice),
// choose the screen (ProgramScreen), name the clinic database
// (PatientStoreTarget), or run the command that moves a patient file into it
// without any window (MigrationCommand).
int main(int argc, char** argv)
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    // Checked before anything is stored or any window shown.
    const SCommandLine line = ProgramOptions::Check(arguments);
    std::fputs(line.Output.toLocal8Bit().constData(), stdout);
    std::fputs(line.Errors.toLocal8Bit().constData(), stderr);
    if (!line.Run)
        return line.ExitCode;
    if (IsMigrationCommand(arguments)) {
        QCoreApplication command(argc, argv);
        return RunMigrationCommand(QCoreApplication::arguments());
    }
    ScalingChoice::Prepare(argc, argv);
    LoquenaApplication app(argc, argv);
    Startup startup;
    // LOQUENA_SPLASH_ONLY: no windows, only the splash (to look at it).
    if (qEnvironmentVariableIsSet("LOQUENA_SPLASH_ONLY")) {
        startup.AddShutdownStep(ReleaseContentSound);
        return startup.Run();
    }
    ProgramWindows windows;
    AddProgramWindows(startup, windows);
    // LOQUENA_TEST_PROBE: what is on the screen, for the end-to-end script.
    const std::unique_ptr<CTestProbe> probe = CTestProbe::FromEnvironment();
    return startup.Run();
}
