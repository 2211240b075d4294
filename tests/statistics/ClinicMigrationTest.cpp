// Moving a single computer's patient file with its recordings into a clinic
// database, on a real file and a real PostgreSQL server.
#include "app/CError.h"
#include "common/PatientDbFixture.h"
#include "common/WaveFixture.h"
#include "content/COwnMaterial.h"
#include "patients/CPatient.h"
#include "patients/CTherapySettings.h"
#include "platform/CDbBackend.h"
#include "platform/CDbConnection.h"
#include "platform/DatabaseSchema.h"
#include "statistics/CClinicMigration.h"
#include "statistics/CClinicRecordings.h"
#include "statistics/CStatistics.h"
#include "statistics/MigrationCommand.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace {

// Flattens each top-level item of a statistics list into one string of its first 14 column texts
// joined by '|', so two lists compare as plain string lists; an empty list gives an empty result.
QStringList Rows(const QTreeWidget& list)
{
    QStringList rows;
    for (int i = 0; i < list.topLevelItemCount(); ++i) {
        QStringList texts;
        for (int c = 0; c < 14; ++c)
            texts << list.topLevelItem(i)->text(c);
        rows << texts.join('|');
    }
    return rows;
}

// A computer's folder (pacmem.qp and Nagrane/) filled by the program's own
// stores, and the clinic database to move it into.
class ClinicMigration : public PatientDbTest
{
protected:
    // The base fixture is set up first because it provides `dir` and the clinic store's `path`;
    // the folder and an empty patient file must exist before Fill opens pacmem.qp, and `clinic`
    // connects last.
    void SetUp() override
    {
        PatientDbTest::SetUp();
        ASSERT_TRUE(QDir(dir.path()).mkpath("komputer/Nagrane"));
        folder = dir.file("komputer");
        ASSERT_TRUE(CreatePatientDatabase(folder + "/pacmem.qp"));
        clinic.Connect(path);
    }

    // One patient to write into the file: its name, how many therapies it gets, and one character
    // per recording kind.
    struct SFilePatient
    {
        QString name;
        int therapies;
        QString recordings; // kinds recorded for the first therapy
    };

    // The patients with their therapies (WY and PP, figures by their number).
    void Fill(const std::vector<SFilePatient>& patients)
    {
        CPatient patient;
        ASSERT_TRUE(patient.Open(folder + "/pacmem.qp"));
        // Statistics work on the file; the recording folder is set so RecordingFileName points
        // into Nagrane.
        CStatistics statistics(&patient);
        statistics.SetRecordingFolder(folder + "/Nagrane");
        QTreeWidget list;
        list.setColumnCount(14);
        // Each patient is saved before its therapies, so ActiveId is its id in the file when
        // SaveTherapy and RecordingFileName use it.
        for (const SFilePatient& p : patients) {
            patient.Add();
            patient.SetName(p.name);
            patient.Save();
            for (int t = 0; t < p.therapies; ++t) {
                CTherapySettings settings;
                // Exercises 0 and 8 are chosen, so every therapy stores exactly two exercise rows;
                // the first test's 3+1+2+1 = 7 therapies make the 14 rows its report expects.
                settings.SetSelected(0, true);
                settings.SetSelected(8, true);
                statistics.Reset(&settings);
                // The figures depend on t so a patient's therapies differ in the rows Shown
                // compares: t = 2 gives Rozw 5, Blad 2 and Czas 207.
                statistics.Get_P_StatEx(0)->LZ = 10;
                statistics.Get_P_StatEx(0)->Rozw = 3 + t;
                statistics.Get_P_StatEx(0)->Blad = t % 3;
                statistics.Get_P_StatEx(8)->Czas = 100 * t + 7;
                statistics.SaveTherapy(patient.ActiveId(), &list);
                // Only the first therapy of each patient gets recordings, which the lookup by
                // min(idStat) in the first test depends on.
                if (t != 0)
                    continue;
                for (QChar kind : p.recordings) {
                    QByteArray bytes(5000 + 100 * t, '\0');
                    for (int i = 0; i < bytes.size(); ++i)
                        bytes[i] = char((i * 131 + kind.unicode()) % 256);
                    QFile file(statistics.RecordingFileName(patient.ActiveId(), statistics.IdStat(),
                                                            kind));
                    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
                    file.write(bytes);
                    // Keyed by patient name followed by the kind character, e.g. "Nowak AnnaK";
                    // the first test splits the key again with chopped(1) and back().
                    recorded[p.name + kind] = bytes;
                }
                // The therapy is loaded again and the newest list row made current, so
                // RefreshRecordingMarks marks that row with the recordings just written.
                if (!p.recordings.isEmpty()) {
                    statistics.LoadTherapy(patient.ActiveId(), statistics.IdStat());
                    list.setCurrentItem(list.topLevelItem(list.topLevelItemCount() - 1));
                    statistics.RefreshRecordingMarks(&list, 12);
                }
            }
        }
    }

    // Every patient's name with its statistics list, and the recordings,
    // as the program shows them from the store at `target`.
    std::map<QString, QStringList> Shown(CDbConnection* connection, const QString& target)
    {
        // Without a connection the store at `target` is opened here; `own` lives until the return,
        // so the pointer stays valid for every query below.
        std::map<QString, QStringList> shown;
        CDbConnection own;
        if (!connection) {
            own.Connect(target);
            connection = &own;
        }
        CStatistics statistics;
        statistics.Bind(connection);
        // Ordered by idPac, so namesakes land in one map entry in the same order on both sides;
        // each patient adds its own columns joined by '|', then its therapy rows.
        const SDbRows patients = connection->Backend("test").Select(
            "SELECT idPac, NazwiskoImie, Poczatek, Opis, WY_L FROM Pacjenci ORDER BY idPac", {},
            "test");
        for (const QVariantList& row : patients.rows) {
            QTreeWidget list;
            statistics.ListTherapies(row.value(0).toInt(), &list);
            QStringList& texts = shown[row.value(1).toString()];
            texts << row.value(2).toString() + "|" + row.value(3).toString() + "|" +
                         row.value(4).toString();
            texts << Rows(list);
        }
        return shown;
    }

    int Count(const char* table)
    {
        // The table name is put into the SQL as given; only fixed names are passed.
        return Scalar(&clinic, QString("SELECT count(*) FROM %1").arg(table)).toInt();
    }

    // The computer's folder holding pacmem.qp and Nagrane.
    QString folder;
    CDbConnection clinic;
    // The bytes each recording file was written with, for comparison with what the clinic returns.
    std::map<QString, QByteArray> recorded;
};

INSTANTIATE_ON_CLINIC_STORE(ClinicMigration);

} // namespace

// Seven therapies with two rows each and the four recordings W, K, K and W give the counts below;
// the therapy of patient 999 has no patient to go to and is the one skipped.
TEST_P(ClinicMigration, CopiedWholeCheckedAndNeverTwice)
{
    // Two patients of the same name and first day are two patients.
    Fill({{"Kowalski Jan", 3, "WK"},
          {"Nowak Anna", 1, "K"},
          {"Zieliński Piotr", 2, "W"},
          {"Zieliński Piotr", 1, ""}});
    // A therapy whose patient was deleted long ago stays behind.
    {
        CDbConnection file;
        file.Connect(folder + "/pacmem.qp");
        file.Execute("INSERT INTO Statystyki (idPac, Data) VALUES (999, '2020-01-01')");
    }
    // Taken after the orphan therapy is added; Shown lists therapies per patient, so the orphan
    // never shows on either side.
    const std::map<QString, QStringList> before = Shown(nullptr, folder + "/pacmem.qp");

    CClinicMigration::SReport report = CClinicMigration(folder, clinic).Run();
    EXPECT_EQ(report.patientsCopied, 4);
    EXPECT_EQ(report.therapiesCopied, 7);
    EXPECT_EQ(report.rowsCopied, 14);
    EXPECT_EQ(report.recordingsCopied, 4);
    EXPECT_EQ(report.therapiesSkipped, 1);
    // A 64-character digest of the file's content must equal the one computed over the clinic's
    // copy.
    EXPECT_EQ(report.fileDigest.size(), 64);
    EXPECT_EQ(report.fileDigest, report.clinicDigest);
    EXPECT_EQ(Shown(&clinic, path), before);
    // The recordings play on any workstation as they were recorded.
    CClinicRecordings store(clinic);
    CStatistics statistics;
    statistics.Bind(&clinic);
    for (const auto& [key, bytes] : recorded) {
        // The key minus its last character is the patient's name; the last character is the kind.
        const QString name = key.chopped(1);
        // The patient's lowest therapy id is taken as its first therapy, the only one with
        // recordings; for the namesakes it is the first one's.
        const QVariant idStat = Scalar(&clinic,
                                       "SELECT min(s.idStat) FROM Statystyki AS s, Pacjenci AS p "
                                       "WHERE s.idPac = p.idPac AND p.NazwiskoImie = ?",
                                       {name});
        EXPECT_EQ(CClinicRecordings::Get(clinic, idStat.toLongLong(), key.back()), bytes)
            << key.toStdString();
    }

    // Again: nothing new, nothing twice, and the same check.
    report = CClinicMigration(folder, clinic).Run();
    // The second run finds everything it copied the first time, copies nothing, and the table
    // counts stay as after the first run.
    EXPECT_EQ(report.patientsCopied, 0);
    EXPECT_EQ(report.patientsFound, 4);
    EXPECT_EQ(report.therapiesCopied, 0);
    EXPECT_EQ(report.therapiesFound, 7);
    EXPECT_EQ(report.recordingsCopied, 0);
    EXPECT_EQ(report.recordingsFound, 4);
    EXPECT_EQ(report.fileDigest, report.clinicDigest);
    EXPECT_EQ(Count("Pacjenci"), 4);
    EXPECT_EQ(Count("Statystyki"), 7);
    EXPECT_EQ(Count("Cwiczenia"), 14);
    EXPECT_EQ(Count("Nagrania"), 4);

    // A therapy held on the computer since then is all that goes next time.
    Fill({{"Lis Ewa", 1, ""}});
    report = CClinicMigration(folder, clinic).Run();
    // Only the new patient and its one therapy go; the four found are those copied before.
    EXPECT_EQ(report.patientsCopied, 1);
    EXPECT_EQ(report.patientsFound, 4);
    EXPECT_EQ(report.therapiesCopied, 1);
    EXPECT_EQ(Count("Statystyki"), 8);
    EXPECT_EQ(Shown(&clinic, path), Shown(nullptr, folder + "/pacmem.qp"));
}

TEST_P(ClinicMigration, AFileThatCannotBeCopiedWholeCopiesNothing)
{
    struct Case
    {
        const char* what;
        std::function<void(const QString& file)> spoil;
        const char* message;
    };
    const std::vector<Case> cases = {
        {"cut short",
         [](const QString& name) {
             {
                 // 200 rows with 200-character texts enlarge the file so that cutting it in half
                 // cuts into its data; the connection closes at the end of the block, before the
                 // file is cut.
                 CDbConnection file;
                 file.Connect(name);
                 for (int i = 0; i < 200; ++i)
                     file.Execute("INSERT INTO Statystyki (idPac, Data) VALUES (1, ?)",
                                  {QString(200, QChar(u'x'))});
             }
             QFile file(name);
             ASSERT_TRUE(file.open(QIODevice::ReadWrite));
             ASSERT_TRUE(file.resize(file.size() / 2));
         },
         "Nie można odczytać pliku pacjentów"},
        {"missing", [](const QString& name) { ASSERT_TRUE(QFile::remove(name)); },
         "Nie można odczytać pliku pacjentów"},
        // The first patient is copied before the second one's row fails.
        {"a row the clinic refuses",
         [](const QString& name) {
             CDbConnection file;
             file.Connect(name);
             // A text in a number column, on the newest exercise row, which belongs to the second
             // patient.
             file.Execute("UPDATE Cwiczenia SET LZ = 'dziesięć' WHERE idCw = (SELECT max(idCw) "
                          "FROM Cwiczenia)");
         },
         "Przenoszenie do bazy kliniki nie powiodło się"},
    };
    Fill({{"Kowalski Jan", 2, "W"}, {"Nowak Anna", 1, ""}});
    const QString name = folder + "/pacmem.qp";
    // An untouched copy outside the folder; each case starts from it, so no case sees the damage
    // of the one before.
    const QString kept = dir.file("pacmem.kopia");
    ASSERT_TRUE(QFile::copy(name, kept));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // QFile::copy does not overwrite an existing file, hence the remove first.
        QFile::remove(name);
        ASSERT_TRUE(QFile::copy(kept, name));
        c.spoil(name);
        try {
            CClinicMigration(folder, clinic).Run();
            ADD_FAILURE() << "copied";
        } catch (const CError& error) {
            EXPECT_TRUE(error.Message().contains(c.message)) << error.Message().toStdString();
            EXPECT_TRUE(error.Message().contains("Nic nie zostało przeniesione."));
        }
        // After any failure no transaction is left open and all four tables are still empty:
        // nothing is half copied.
        EXPECT_FALSE(clinic.InTransaction());
        for (const char* table : {"Pacjenci", "Statystyki", "Cwiczenia", "Nagrania"})
            EXPECT_EQ(Count(table), 0) << table;
    }
}

TEST_P(ClinicMigration, RunAgainAfterARenameInTheClinicFindsEachPatientWhereItWent)
{
    // Namesakes too: each goes back to the one it became.
    Fill({{"Kowalski Jan", 2, "W"}, {"Zieliński Piotr", 1, ""}, {"Zieliński Piotr", 1, ""}});
    CClinicMigration::SReport report = CClinicMigration(folder, clinic).Run();
    ASSERT_EQ(report.patientsCopied, 3);
    // Each clinic patient gets its clinic id appended to its name, so no file name matches any
    // clinic name any more.
    clinic.Execute("UPDATE Pacjenci SET NazwiskoImie = NazwiskoImie || ' (' || idPac || ')'");
    const std::map<QString, QStringList> renamed = Shown(&clinic, path);

    report = CClinicMigration(folder, clinic).Run();
    EXPECT_EQ(report.patientsCopied, 0);
    EXPECT_EQ(report.patientsFound, 3);
    EXPECT_EQ(report.therapiesCopied, 0);
    // 2 + 1 + 1 = 4 therapies, all found under the renamed patients.
    EXPECT_EQ(report.therapiesFound, 4);
    EXPECT_EQ(report.fileDigest, report.clinicDigest);
    EXPECT_EQ(Shown(&clinic, path), renamed);
    EXPECT_EQ(Count("Pacjenci"), 3);
    EXPECT_EQ(Count("Statystyki"), 4);
}

TEST_P(ClinicMigration, ASecondRunWhileOneIsUnderWayIsRefusedAndCopiesNothing)
{
    Fill({{"Kowalski Jan", 2, "W"}});
    // Another run (from a copy of the folder, say) holds the clinic's lock.
    CDbConnection other;
    other.Connect(path);
    other.BeginTransaction();
    // pg_advisory_xact_lock holds until this transaction ends, so the run below finds the lock
    // taken and has to refuse.
    other.Backend("test").Select("SELECT pg_advisory_xact_lock(?)", {CClinicMigration::kRunLockKey},
                                 "test");
    try {
        CClinicMigration(folder, clinic).Run();
        ADD_FAILURE() << "copied";
    } catch (const CError& error) {
        EXPECT_TRUE(error.Message().contains("trwa właśnie inne przenoszenie"))
            << error.Message().toStdString();
        EXPECT_TRUE(error.Message().contains("Nic nie zostało przeniesione."));
    }
    EXPECT_EQ(Count("Pacjenci"), 0);
    // The commit frees the lock; the next run copies the one patient.
    other.Commit();
    EXPECT_EQ(CClinicMigration(folder, clinic).Run().patientsCopied, 1);
}

TEST_P(ClinicMigration, OwnWordsGoAlongEachPersonalOneToItsPatientNeverToEveryone)
{
    Fill({{"Kowalski Jan", 1, ""}, {"Nowak Anna", 1, ""}});
    // The clinic has a patient of its own already: the file's ids mean others there.
    clinic.Execute("INSERT INTO Pacjenci (NazwiskoImie) VALUES ('Lis Ewa')");
    const QString lisEwa = Scalar(&clinic, "SELECT max(idPac) FROM Pacjenci").toString();
    // A word for everyone already in the clinic under the name the file's ŻABA uses, so that one
    // is reported as a conflict and the clinic's stays as it was.
    clinic.Execute("INSERT INTO Wlasne (Nazwa) VALUES ('ŻABA')");
    const QByteArray voice = MakeWave(22050, 1, 16, 8000, 5);
    {
        COwnMaterial material(folder);
        ASSERT_TRUE(material.Open()) << material.LastError().toStdString();
        struct SWord
        {
            const char* name;
            int patient; // the file's id
        };
        // KOT for everyone, PIES for the file's patient 2 (Nowak Anna, added second), LIS for a
        // patient the file lacks, ŻABA for patient 1.
        for (const SWord& w : {SWord{"KOT", COwnWord::Everyone}, SWord{"PIES", 2},
                               SWord{"LIS", 999}, SWord{"ŻABA", 1}}) {
            COwnWord word;
            word.Nazwa = w.name;
            word.Pacjent = w.patient;
            COwnMaterial::SMedia media;
            media.Voice = voice;
            // Only KOT gets pictures besides its voice, giving it three media rows against one for
            // PIES.
            if (word.Nazwa == "KOT") {
                media.Large = QImage(616, 462, QImage::Format_RGB888);
                media.Large.fill(Qt::red);
                media.Small = media.Large.scaled(490, 368);
            }
            ASSERT_TRUE(material.Save(word, media)) << material.LastError().toStdString();
        }
    }
    // Every clinic word as name:patient:media count, sorted by name and separated by spaces, with
    // '-' for a word of no patient.
    const QString wordsThere =
        "SELECT string_agg(w.Nazwa || ':' || coalesce(p.NazwiskoImie, '-') || ':' || (SELECT "
        "count(*) FROM WlasneMedia m WHERE m.ID = w.ID), ' ' ORDER BY w.Nazwa) FROM Wlasne w "
        "LEFT JOIN Pacjenci p ON p.idPac = w.Pacjent";

    CClinicMigration::SReport report = CClinicMigration(folder, clinic).Run();
    EXPECT_EQ(report.ownCopied, 2);
    EXPECT_EQ(report.ownSkipped, 1) << "a word of nobody made everyone's";
    EXPECT_EQ(report.ownConflicts, QStringList{"ŻABA"});
    EXPECT_EQ(report.fileDigest, report.clinicDigest);
    EXPECT_EQ(Scalar(&clinic, wordsThere).toString(), "KOT:-:3 PIES:Nowak Anna:1 ŻABA:-:0");
    // PIES must point to the clinic's Nowak Anna, not to whichever clinic patient has the file's
    // id.
    EXPECT_NE(Scalar(&clinic, "SELECT Pacjent FROM Wlasne WHERE Nazwa = 'PIES'").toString(),
              lisEwa);
    // The files as they are in the folder.
    COwnMaterial material(folder);
    ASSERT_TRUE(material.Open());
    // The stored 'D' media of KOT is checked by MD5 against the picture file in the folder.
    QFile picture(material.PicturePath(*material.FindName("KOT"), true));
    ASSERT_TRUE(picture.open(QIODevice::ReadOnly));
    EXPECT_EQ(Scalar(&clinic, "SELECT md5(m.Dane) FROM WlasneMedia m JOIN Wlasne w ON w.ID = m.ID "
                              "WHERE w.Nazwa = 'KOT' AND m.Rodzaj = 'D'")
                  .toString()
                  .toLatin1(),
              QCryptographicHash::hash(picture.readAll(), QCryptographicHash::Md5).toHex());

    report = CClinicMigration(folder, clinic).Run();
    EXPECT_EQ(report.ownCopied, 0);
    EXPECT_EQ(report.ownFound, 2);
    EXPECT_EQ(report.fileDigest, report.clinicDigest);
    EXPECT_EQ(Scalar(&clinic, wordsThere).toString(), "KOT:-:3 PIES:Nowak Anna:1 ŻABA:-:0");
    // A personal word goes with its patient.
    clinic.Execute("DELETE FROM Pacjenci WHERE NazwiskoImie = 'Nowak Anna'");
    EXPECT_EQ(Scalar(&clinic, wordsThere).toString(), "KOT:-:3 ŻABA:-:0");
}

TEST(MigrationCommand, AskedForOnlyByItsOptionAndRefusedWithoutAClinic)
{
    // Only --przenies counts, written with '=' or followed by its value; a longer option with the
    // same start does not.
    EXPECT_TRUE(IsMigrationCommand({"loquena", "--przenies=/tmp/x"}));
    EXPECT_TRUE(IsMigrationCommand({"loquena", "--przenies", "/tmp/x"}));
    EXPECT_FALSE(IsMigrationCommand({"loquena", "--klinika=host=a"}));
    EXPECT_FALSE(IsMigrationCommand({"loquena", "--przeniesiony"}));
    // Only into a clinic database: a file name is wrong use.
    EXPECT_EQ(RunMigrationCommand({"loquena", "--przenies=/tmp/x", "--klinika=pacmem.qp"}), 2);
    EXPECT_EQ(RunMigrationCommand({"loquena", "--klinika=host=/tmp"}), 2);
}
