#pragma once
#include <QStringList>

class CDbBackend;
class CPgBackend;

// The tables of a clinic database: those of the patient file, a key on every
// table (rows are found again by it), the active patient of each workstation
// (Stanowiska), the recordings (Nagrania) and the schema's version
// (loquena_schemat).
//
// Each version of the tables after the first is made from the one before by
// one upgrade step (see ClinicSchemaUpgrade); a new database gets the first
// version and every step, so that a database made today and one upgraded
// from an old version end up alike. A later version adds its step and raises
// kClinicSchemaVersion.

// The version of the tables this program reads and writes.
constexpr int kClinicSchemaVersion = 3;

// Creates the tables in a database that has none of them, or upgrades the
// tables of an older version, as one change either way (two workstations
// starting together wait for each other; a failed upgrade leaves the old
// tables as they were). Only the tables' owner upgrades: another role is
// refused, as is a database of a newer version, or tables of these names
// without a version; they are never altered. An upgrade's statements may take
// longer than the day's (see CPgBackend::STimeLimits). Throws CError naming
// why.
void PrepareClinicSchema(CPgBackend& backend);
// Why the database's tables are not the ones this program works on (another
// version's, without a version, or none at all), as an error's message
// naming `where`; empty when they are. Nothing is changed. A server that came
// back from a restart may hold a restored copy of another version.
QString ClinicSchemaRefusal(CDbBackend& backend, const QString& where);

// The server keeps names in lower case; the program's data sets show the
// columns spelled as in the patient file ("idpac" -> "idPac"). Other names
// are returned as they are.
QString ProgramSpelling(const QString& name);

// The statements that make the tables of `version` in an empty database:
// the first version's and the upgrade steps up to `version` (for the tests
// and the README).
QStringList ClinicSchemaStatements(int version = kClinicSchemaVersion);
// The statements that turn the tables of `version` - 1 into those of
// `version`; empty for a version without a step.
QStringList ClinicSchemaUpgrade(int version);
