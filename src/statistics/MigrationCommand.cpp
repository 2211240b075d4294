/*
 * Detects and runs the command-line move of a folder's patient data into a clinic database,
 * without the therapy window. IsMigrationCommand looks for the option in either of its two forms.
 * RunMigrationCommand takes the folder from that option and the clinic connection from
 * PatientStoreTarget, connects, and warns on stderr when Unprotected reports something. It then
 * runs CClinicMigration and prints its report. The exit code is 2 for wrong usage, 1 when a CError
 * stops the move, and 0 on success.
 */
#include "statistics/MigrationCommand.h"

#include "app/CError.h"
#include "patients/PatientStoreTarget.h"
#include "platform/CDbBackend.h"
#include "platform/CDbConnection.h"
#include "statistics/CClinicMigration.h"

#include <QDir>
#include <cstdio>

namespace {

const QString kOption = QStringLiteral("--przenies");

// Accepts "--przenies=<folder>" or "--przenies <folder>", starting after the program name; the
// first match wins. An option given last with no value after it yields an empty folder, which
// leads to the usage text.
QString Folder(const QStringList& arguments)
{
    for (int i = 1; i < arguments.size(); ++i) {
        if (arguments[i].startsWith(kOption + QLatin1Char('=')))
            return arguments[i].mid(kOption.size() + 1);
        if (arguments[i] == kOption && i + 1 < arguments.size())
            return arguments[i + 1];
    }
    return QString();
}

void Print(std::FILE* stream, const QString& text)
{
    // Each message is flushed at once, so the stdout and stderr lines appear in the order they
    // were printed even when the streams are buffered, for example when piped.
    std::fputs(text.toLocal8Bit().constData(), stream);
    std::fflush(stream);
}

} // namespace

bool IsMigrationCommand(const QStringList& arguments)
{
    for (const QString& argument : arguments)
        if (argument == kOption || argument.startsWith(kOption + QLatin1Char('=')))
            return true;
    return false;
}

int RunMigrationCommand(const QStringList& arguments)
{
    const QString folder = Folder(arguments);
    const QString target = PatientStoreTarget(arguments);
    // Both parts are required: a target that is not a clinic address, such as a patient file, is
    // refused like a missing folder.
    if (folder.isEmpty() || !CDbConnection::IsClinicAddress(target)) {
        Print(stderr, QStringLiteral("Użycie: loquena --przenies=<folder z plikiem pacmem.qp> "
                                     "--klinika=<parametry połączenia z bazą kliniki>\n"
                                     "(bez --klinika: baza kliniki z ustawienia "
                                     "Klinika/Polaczenie)\n"));
        return 2;
    }
    try {
        CDbConnection clinic;
        clinic.Connect(target);
        // The warning does not stop the move.
        if (const QString unprotected = clinic.Unprotected(); !unprotected.isEmpty())
            Print(stderr, unprotected + QLatin1Char('\n'));
        Print(stdout,
              QStringLiteral("Przenoszenie %1 do bazy kliniki %2\n")
                  .arg(QDir(folder).absolutePath(), clinic.Backend("Przenoszenie").Target()));
        const CClinicMigration::SReport report = CClinicMigration(folder, clinic).Run();
        Print(stdout, CClinicMigration::ReportText(report));
        Print(stdout, QStringLiteral("Dane zostały przeniesione i sprawdzone.\n"));
        return 0;
    } catch (const CError& error) {
        // Connection and migration failures both arrive here as CError; Reason turns each into the
        // one line shown.
        Print(stderr, CClinicMigration::Reason(error) + QLatin1Char('\n'));
        return 1;
    }
}
