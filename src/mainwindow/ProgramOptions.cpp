/*
 * Checks the program's command line and writes its help text. One table of the program's own
 * options and a second of Qt's own options feed both the help text and a QCommandLineParser. Qt's
 * options are declared only so that the parser accepts them, and they are hidden from the parser's
 * help. Check refuses unknown options, stray arguments, values in the wrong form and bad on/off
 * values, each through Refused with a Polish message. When the parser itself fails, ParseFailure
 * walks the arguments again to word the error.
 */
#include "mainwindow/ProgramOptions.h"

#include "app/ProgramScreen.h"
#include "app/ProgramVersion.h"
#include "app/ScalingChoice.h"

#include <QCommandLineParser>
#include <vector>

namespace {

// How an option takes its value; Check and ParseFailure both decide by it.
enum class EValue
{
    None,     // a switch
    Either,   // --name=value or --name value
    Attached, // --name=value only: its reader looks for the "=" form
};

// One option as declared: names without dashes, where a one-letter name becomes a short option; an
// empty description hides it from the parser's help.
struct SOption
{
    QStringList names;
    EValue value;
    QString shownValue; // in the help, after "="
    QString description;
};

// The name of an option whose reader keeps it with its "=" ("--ekran=").
QString NameOf(const char* optionWithEquals)
{
    // Strips every leading dash and one trailing "=", so "--ekran=" gives "ekran" and the table
    // matches the bare name the parser uses.
    QString name = QLatin1String(optionWithEquals);
    while (name.startsWith(QLatin1Char('-')))
        name.remove(0, 1);
    if (name.endsWith(QLatin1Char('=')))
        name.chop(1);
    return name;
}

const std::vector<SOption>& Options()
{
    // Built once, on the first call; HelpText lists the entries in this order.
    static const std::vector<SOption> options = {
        {{QStringLiteral("h"), QStringLiteral("help")},
         EValue::None,
         {},
         QStringLiteral("Pokazuje tę pomoc i kończy.")},
        {{QStringLiteral("version")},
         EValue::None,
         {},
         QStringLiteral("Pokazuje wersję programu i kończy.")},
        {{QStringLiteral("klinika")},
         EValue::Either,
         QStringLiteral("<połączenie>"),
         QStringLiteral("Wspólna baza pacjentów kliniki w PostgreSQL (napis połączenia libpq).")},
        {{QStringLiteral("stanowisko")},
         EValue::Either,
         QStringLiteral("<nazwa>"),
         QStringLiteral("Nazwa tego stanowiska, którą widzą inne stanowiska kliniki.")},
        {{QStringLiteral("przenies")},
         EValue::Either,
         QStringLiteral("<folder>"),
         QStringLiteral(
             "Przenosi pacjentów z pliku pacmem.qp w folderze do bazy kliniki i kończy.")},
        {{NameOf(ProgramScreen::ChooseOption)},
         EValue::Attached,
         QStringLiteral("<nazwa>"),
         QStringLiteral(
             "Ekran, na którym program otwiera okna, zapamiętany (pusta nazwa: główny).")},
        {{NameOf(ScalingChoice::StoreOption)},
         EValue::Attached,
         QStringLiteral("on|off"),
         QStringLiteral("Powiększanie okien na ekranie większym niż projekt, zapamiętane.")},
        {{NameOf(ScalingChoice::NoScalingOption)},
         EValue::None,
         {},
         QStringLiteral("Okna bez powiększania, tylko w tym uruchomieniu.")},
    };
    return options;
}

// Qt's own options, which the application object takes off the command line.
const std::vector<SOption>& QtOptions()
{
    // Filled once by the lambda: the first group takes a value and the last two are switches;
    // having no descriptions, they are hidden from the parser's help by Check.
    static const std::vector<SOption> options = [] {
        std::vector<SOption> list;
        for (const char* name : {"platform", "platformpluginpath", "platformtheme", "plugin",
                                 "qwindowgeometry", "qwindowicon", "qwindowtitle", "session",
                                 "display", "geometry", "style", "stylesheet", "qmljsdebugger"})
            list.push_back({{QLatin1String(name)}, EValue::Either, {}, {}});
        for (const char* name : {"reverse", "widgetcount"})
            list.push_back({{QLatin1String(name)}, EValue::None, {}, {}});
        return list;
    }();
    return options;
}

QString Dashed(const QString& name)
{
    // One-letter names get one dash and others get two: "h" gives "-h", "help" gives "--help".
    return (name.size() == 1 ? QStringLiteral("-") : QStringLiteral("--")) + name;
}

// The option's name as written in an argument ("-platform", "--ekran"),
// without any "=value"; empty when the argument is no option.
QString WrittenName(const QString& argument)
{
    // A lone "-" or a word without a leading dash is no option.
    if (!argument.startsWith(QLatin1Char('-')) || argument.size() < 2)
        return {};
    // Keeps the text before the first "=": "-platform=xcb" gives "-platform", and "--" stays "--".
    return argument.section(QLatin1Char('='), 0, 0);
}

QString Bare(const QString& written)
{
    QString name = written;
    // Removes any number of dashes, so "-platform" and "--platform" find the same entry.
    while (name.startsWith(QLatin1Char('-')))
        name.remove(0, 1);
    return name;
}

const SOption* Find(const QString& name)
{
    // The program's options are searched before Qt's, and the first entry with the name wins.
    for (const auto* list : {&Options(), &QtOptions()})
        for (const SOption& option : *list)
            if (option.names.contains(name))
                return &option;
    return nullptr;
}

SCommandLine Refused(const QString& why)
{
    SCommandLine line;
    // The program does not run and exits with the usage error code; the message ends by pointing
    // to --help.
    line.Run = false;
    line.ExitCode = ProgramOptions::UsageError;
    line.Errors = QStringLiteral("loquena: %1\nOpcje programu: loquena --help\n").arg(why);
    return line;
}

// Why the parser refused the arguments, in the program's words.
QString ParseFailure(const QStringList& arguments, const QCommandLineParser& parser)
{
    // Starts at 1 to skip the program's own name.
    for (int i = 1; i < arguments.size(); ++i) {
        const QString written = WrittenName(arguments[i]);
        if (written.isEmpty() || written == QLatin1String("--"))
            continue;
        const SOption* option = Find(Bare(written));
        if (!option)
            return QStringLiteral("nieznana opcja %1").arg(written);
        // A value joined by "=" counts as given; a value in the next argument is not checked here.
        const bool attached = arguments[i].contains(QLatin1Char('='));
        if (option->value == EValue::None && attached)
            return QStringLiteral("opcja %1 nie przyjmuje wartości").arg(written);
        // A missing value is reported only when nothing follows the option.
        if (option->value != EValue::None && !attached && i + 1 == arguments.size())
            return QStringLiteral("brak wartości po opcji %1").arg(written);
    }
    // When no argument shows one of these faults, the parser's own message is used.
    return parser.errorText();
}

} // namespace

QString ProgramOptions::HelpText()
{
    QStringList written;
    int width = 0;
    // The first pass writes each option's left column and finds the widest, so that the
    // descriptions line up: with "-h, --help" (10 characters) and "--klinika=<połączenie>" (22
    // characters), the width is at least 22.
    for (const SOption& option : Options()) {
        QStringList names;
        for (const QString& name : option.names)
            names << Dashed(name);
        QString text = names.join(QStringLiteral(", "));
        if (option.value != EValue::None)
            text += QLatin1Char('=') + option.shownValue;
        width = std::max(width, int(text.size()));
        written << text;
    }
    QString help = QStringLiteral("Użycie: loquena [opcje]\n"
                                  "Loquena – program wspomagający terapię afazji.\n\nOpcje:\n");
    // The written list and Options() share one order, so index i pairs each left column with its
    // description.
    for (size_t i = 0; i < Options().size(); ++i)
        help += QStringLiteral("  %1  %2\n")
                    .arg(written[int(i)].leftJustified(width), Options()[i].description);
    help += QStringLiteral("\nProgram przyjmuje też opcje biblioteki Qt, np. -platform, -display, "
                           "-style.\n");
    return help;
}

SCommandLine ProgramOptions::Check(const QStringList& arguments)
{
    QCommandLineParser parser;
    // Qt's options are written with one dash: "-platform" is one name.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    // Both tables are declared so that Qt's options get through the parse; each option that takes
    // a value needs a value name, and "x" is used when the table shows none.
    for (const auto* list : {&Options(), &QtOptions()})
        for (const SOption& option : *list) {
            QCommandLineOption declared(option.names, option.description);
            if (option.value != EValue::None)
                declared.setValueName(option.shownValue.isEmpty() ? QStringLiteral("x")
                                                                  : option.shownValue);
            if (option.description.isEmpty())
                declared.setFlags(QCommandLineOption::HiddenFromHelp);
            parser.addOption(declared);
        }
    if (!parser.parse(arguments))
        return Refused(ParseFailure(arguments, parser));
    if (!parser.positionalArguments().isEmpty())
        return Refused(QStringLiteral("nieoczekiwany argument „%1” (program nie otwiera plików)")
                           .arg(parser.positionalArguments().first()));
    // The readers of these look for the "=" form only: any other would be lost.
    for (int i = 1; i < arguments.size(); ++i) {
        // Checks every occurrence: "--ekran name" passes the parser, which takes the next argument
        // as the value, but it is refused here.
        const SOption* option = Find(Bare(WrittenName(arguments[i])));
        if (option && option->value == EValue::Attached && !arguments[i].contains(QLatin1Char('=')))
            return Refused(QStringLiteral("opcja %1 przyjmuje wartość po znaku „=”: %1=%2")
                               .arg(WrittenName(arguments[i]), option->shownValue));
    }
    // Every occurrence of the scaling option is checked, not only the last.
    const QString scaling = NameOf(ScalingChoice::StoreOption);
    for (const QString& value : parser.values(scaling))
        if (value != QLatin1String("on") && value != QLatin1String("off"))
            return Refused(
                QStringLiteral("opcja --%1 przyjmuje on albo off, nie „%2”").arg(scaling, value));

    // Help is checked before version, so when both are given only the help is written; when
    // neither is given, the line keeps its defaults.
    SCommandLine line;
    if (parser.isSet(QStringLiteral("help"))) {
        line.Run = false;
        line.Output = HelpText();
    } else if (parser.isSet(QStringLiteral("version"))) {
        line.Run = false;
        line.Output = QStringLiteral("Loquena %1\n").arg(ProgramVersion());
    }
    return line;
}
