/*
 * Tests ProgramOptions::Check, which takes a whole argument list with the program name first and
 * returns an SCommandLine saying whether to run, what to print on output and error, and the exit
 * code. Accepted lines, including Qt's own single-dash options, must run and print nothing. A
 * wrong line stops with UsageError and a message that names the fault and points to "loquena
 * --help". --help and --version stop with exit code 0 and print their text. The last test feeds
 * the same lines to the functions that read each option and checks the value arrives.
 */
#include "mainwindow/ProgramOptions.h"

#include "app/ProgramScreen.h"
#include "app/ProgramVersion.h"
#include "app/ScalingChoice.h"
#include "common/TempDir.h"
#include "patients/PatientStoreTarget.h"
#include "statistics/MigrationCommand.h"

#include <QSettings>
#include <gtest/gtest.h>

namespace {

// Prepends "loquena" as the program name, so the cases list only options; the error messages are
// expected to begin with that same name.
SCommandLine Check(const QStringList& options)
{
    return ProgramOptions::Check(QStringList{QStringLiteral("loquena")} + options);
}

// Joins the options with spaces only to label a failing expectation; an empty list gives an empty
// label.
std::string Shown(const QStringList& options)
{
    return options.join(QLatin1Char(' ')).toStdString();
}

} // namespace

TEST(ProgramOptionsTest, TheProgramsAndQtsOptionsLetItRun)
{
    // The options with values are taken both as "--opt=value" and as "--opt value", while --ekran
    // and --scaling take only the "=" form. An empty "--ekran=" is still accepted. Qt options such
    // as -platform take their value as the next argument.
    const QList<QStringList> accepted = {
        {},
        {"--klinika=host=serwer dbname=loquena", "--stanowisko=Gabinet 2"},
        {"--klinika", "host=serwer", "--stanowisko", "Gabinet 2"},
        {"--przenies=/home/ala/loquena", "--klinika=host=serwer"},
        {"--przenies", "/home/ala/loquena"},
        {"--ekran=HDMI-1"},
        {"--ekran="}, // back to the primary screen
        {"--scaling=on"},
        {"--scaling=off", "--no-scaling"},
        {"-platform", "offscreen", "-display", ":5"},
        {"-style=fusion", "-reverse", "--no-scaling"},
    };
    for (const QStringList& options : accepted) {
        const SCommandLine line = Check(options);
        // Errors is streamed so a refused line shows the message that refused it.
        EXPECT_TRUE(line.Run) << Shown(options) << ": " << line.Errors.toStdString();
        EXPECT_EQ(line.Output, "") << Shown(options);
        EXPECT_EQ(line.Errors, "") << Shown(options);
    }
}

TEST(ProgramOptionsTest, AWrongCommandLineEndsWithAnErrorNamingWhatIsWrong)
{
    struct SCase
    {
        QStringList options;
        QString named; // in the message
    };
    // The last case puts an unknown option after --help and still expects the usage error, so
    // every argument is checked before help is answered.
    const QList<SCase> cases = {
        {{"--pomoc"}, "nieznana opcja --pomoc"},
        {{"--no-scaling", "-x"}, "nieznana opcja -x"},
        {{"--scaling"}, "brak wartości po opcji --scaling"},
        {{"--klinika"}, "brak wartości po opcji --klinika"},
        {{"--no-scaling=1"}, "opcja --no-scaling nie przyjmuje wartości"},
        {{"--scaling=tak"}, "on albo off, nie „tak”"},
        // Their readers take only the "=" form: the value would be lost.
        {{"--ekran", "HDMI-1"}, "opcja --ekran przyjmuje wartość po znaku „=”: --ekran=<nazwa>"},
        {{"--scaling", "off"}, "--scaling=on|off"},
        {{"pacmem.qp"}, "nieoczekiwany argument „pacmem.qp”"},
        // Refused before --help is answered.
        {{"--help", "--wersja"}, "nieznana opcja --wersja"},
    };
    for (const SCase& c : cases) {
        const SCommandLine line = Check(c.options);
        EXPECT_FALSE(line.Run) << Shown(c.options);
        EXPECT_EQ(line.ExitCode, ProgramOptions::UsageError) << Shown(c.options);
        // Every refusal shares one shape: the program name as prefix, the fragment naming the
        // fault, and a pointer to --help, with nothing on standard output.
        EXPECT_TRUE(line.Errors.startsWith("loquena: ")) << line.Errors.toStdString();
        EXPECT_TRUE(line.Errors.contains(c.named)) << line.Errors.toStdString();
        EXPECT_TRUE(line.Errors.contains("loquena --help")) << line.Errors.toStdString();
        EXPECT_EQ(line.Output, "") << Shown(c.options);
    }
}

TEST(ProgramOptionsTest, HelpListsEveryOptionOnALineOfItsOwnAndVersionTheBuildsVersion)
{
    // An accepted option after the help switch does not change the result: exit 0, no run, exactly
    // HelpText on output.
    for (const QString& help : {QStringLiteral("--help"), QStringLiteral("-h")}) {
        const SCommandLine line = Check({help, "--no-scaling"});
        EXPECT_FALSE(line.Run);
        EXPECT_EQ(line.ExitCode, 0);
        EXPECT_EQ(line.Errors, "");
        EXPECT_EQ(line.Output, ProgramOptions::HelpText());
    }
    const QStringList lines = ProgramOptions::HelpText().split('\n');
    for (const QString& option : QStringList{
             "-h, --help", "--version", "--klinika=<połączenie>", "--stanowisko=<nazwa>",
             "--przenies=<folder>", "--ekran=<nazwa>", "--scaling=on|off", "--no-scaling"}) {
        // The two leading spaces and the trailing space match the option only where it is listed
        // as an entry, not inside another line's text; exactly one match means it is listed once.
        const QStringList found = lines.filter("  " + option + " ");
        ASSERT_EQ(found.size(), 1) << option.toStdString();
        // The option, then its description on the same line.
        EXPECT_GT(found.first().simplified().size(), option.size() + 10) << option.toStdString();
    }
    // Every help line stays within 100 characters.
    for (const QString& line : lines)
        EXPECT_LE(line.size(), 100) << line.toStdString();

    const SCommandLine version = Check({"--version"});
    EXPECT_FALSE(version.Run);
    EXPECT_EQ(version.ExitCode, 0);
    EXPECT_EQ(version.Output, "Loquena " + ProgramVersion() + "\n");
}

// Each option in the form --help shows it reaches the part of the program that
// reads it.
TEST(ProgramOptionsTest, EachOptionAsTheHelpShowsItIsReadByItsOwner)
{
    TempDir settings;
    // Settings go to a temporary folder, because ProgramScreen::StoreChoice writes the chosen
    // screen through QSettings.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings.path());
    // Asserts that Check accepts the line first, then hands the full list, program name included,
    // to the option's reader.
    const auto arguments = [](const QStringList& options) {
        const QStringList all = QStringList{QStringLiteral("loquena")} + options;
        EXPECT_TRUE(ProgramOptions::Check(all).Run) << Shown(options);
        return all;
    };
    EXPECT_EQ(PatientStoreTarget(arguments({"--klinika=host=serwer"})), "host=serwer");
    EXPECT_EQ(PatientStoreTarget(arguments({"--klinika", "host=serwer"})), "host=serwer");
    EXPECT_EQ(PatientStoreWorkstation(arguments({"--stanowisko=Gabinet 2"})), "Gabinet 2");
    EXPECT_EQ(PatientStoreWorkstation(arguments({"--stanowisko", "Gabinet 2"})), "Gabinet 2");
    EXPECT_TRUE(IsMigrationCommand(arguments({"--przenies=/home/ala"})));
    EXPECT_TRUE(IsMigrationCommand(arguments({"--przenies", "/home/ala"})));
    // StoreChoice must run before ChosenName, which reads back what it stored.
    ProgramScreen::StoreChoice(arguments({"--ekran=HDMI-1"}));
    EXPECT_EQ(ProgramScreen::ChosenName(), "HDMI-1");
    EXPECT_FALSE(ScalingChoice::Enabled(arguments({"--scaling=off"})));
    EXPECT_TRUE(ScalingChoice::Enabled(arguments({"--scaling=on"})));
    EXPECT_FALSE(ScalingChoice::Enabled(arguments({"--no-scaling"})));
}
