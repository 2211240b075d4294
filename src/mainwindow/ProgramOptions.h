#pragma once
#include <QString>
#include <QStringList>

// What the command line asks for, decided before anything else runs.
struct SCommandLine
{
    bool Run = true; // false: the program ends at once with ExitCode
    int ExitCode = 0;
    QString Output; // for the standard output (--help, --version)
    QString Errors; // for the error output
};

// Every option the program takes, declared together so that --help lists
// them all and an option that no part of the program reads is refused. The
// meaning of each stays with the part that reads it: --scaling and
// --no-scaling with ScalingChoice, --ekran with ProgramScreen, --klinika and
// --stanowisko with PatientStoreTarget, --przenies with MigrationCommand. Qt's
// own options (-platform, -display, -style...) are taken as well.
class ProgramOptions
{
public:
    static constexpr int UsageError = 2; // as the moving command's wrong use

    // Checks the arguments (the program's name first).
    static SCommandLine Check(const QStringList& arguments);
    // The text of --help: one line for each option.
    static QString HelpText();
};
