// The PDF report of the fixture history, read back with pdftotext and turned
// into a picture with pdftoppm (poppler-utils).
#include "common/PatientDbFixture.h"
#include "common/ProgressFixture.h"
#include "reports/CProgressCsv.h"
#include "reports/CProgressReport.h"

#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

class ProgressReportTest : public PatientDbTest
{
protected:
    void SetUp() override
    {
        PatientDbTest::SetUp();
        if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
            GTEST_SKIP() << "poppler-utils are missing";
        db.Connect(path);
        FillProgressFixture(db);
        patient = CTherapyHistory::Patients(&db)[2];
        history.Load(&db, patient.Id);
    }

    static QString Run(const QString& program, const QStringList& arguments)
    {
        QProcess process;
        process.start(program, arguments);
        process.waitForFinished(60000);
        return QString::fromUtf8(process.readAllStandardOutput());
    }

    // The report's text, white space made single.
    QString Text(const QString& file) const
    {
        return Run(QStringLiteral("pdftotext"),
                   {QStringLiteral("-layout"), file, QStringLiteral("-")})
            .simplified();
    }

    CDbConnection db;
    CTherapyHistory::SPatient patient;
    CTherapyHistory history;
};

} // namespace

TEST_P(ProgressReportTest, NamesTheExercisesAndTheirFigures)
{
    const CProgressReport report(patient, history);
    const QString file = dir.file("raport.pdf");
    QString error;
    ASSERT_TRUE(report.SavePdf(file, &error)) << error.toStdString();
    const QString text = Text(file);
    for (const char* expected :
         {"Zażółć Gęślą-Jaźń Kowalska", "Afazja ruchowa po udarze; ćwiczy nazywanie.",
          "05.01.2026 – 15.03.2026", "Wybieranie nazwy", "Układanie nazwy", "Powtarzanie przysłów",
          // The summary rows: therapies, tasks, solved, without errors, help,
          // time per task.
          "Wybieranie nazwy 2 20 90,0 % 75,0 % 10,0 % 10,5 s",
          "Układanie nazwy 2 8 75,0 % 50,0 % 50,0 % 12,0 s",
          "Powtarzanie przysłów 1 5 – – – 12,0 s",
          // The row of no task done, counted.
          "Pominięto ćwiczenia bez wykonanego zadania (nierozpoczęte lub przerwane od razu): 1.",
          // A therapy's rows and its recording; its time is its end; the
          // score a percentage, "x" and "–" none.
          "Zakończenie Ćw. Zadania Rozw. Z błędami Pomoc Czas Poprawność Nagrania",
          "05.01.2026 10:00 WY 10 8 3 20 % 120,0 s 50 % wypowiedź", "PP 5 0 0 0", "60,0 s x",
          "UK 5 9 1 10 % 10,0 s –", "komentarz", "Zadania bez błędu (%)",
          "Czas na rozwiązane zadanie (s)"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected;
    // With LOQUENA_SCREENSHOTS set, page 1 as a picture goes there to be looked at.
    const QString shots = qEnvironmentVariable("LOQUENA_SCREENSHOTS");
    if (!shots.isEmpty())
        Run(QStringLiteral("pdftoppm"), {QStringLiteral("-png"), QStringLiteral("-r"),
                                         QStringLiteral("60"), QStringLiteral("-singlefile"), file,
                                         shots + QStringLiteral("/progress-report-page1")});
    // Polish letters come from an embedded font.
    const QString fonts = Run(QStringLiteral("pdffonts"), {file});
    EXPECT_TRUE(fonts.contains(QStringLiteral("LiberationSans"))) << fonts.toStdString();
    // Every font embedded: the column "emb" (fifth from the right) says yes.
    for (const QString& line : fonts.split(QLatin1Char('\n'), Qt::SkipEmptyParts).mid(2)) {
        const QStringList columns = line.simplified().split(QLatin1Char(' '));
        ASSERT_GE(columns.size(), 5);
        EXPECT_EQ(columns[columns.size() - 5], QStringLiteral("yes")) << line.toStdString();
    }
}

TEST_P(ProgressReportTest, PeriodLeavesOtherTherapiesOut)
{
    const CProgressReport report(patient, history, QDate(2026, 2, 1), QDate(2026, 2, 28));
    ASSERT_EQ(report.History().Therapies().size(), 1u);
    const QString file = dir.file("luty.pdf");
    ASSERT_TRUE(report.SavePdf(file, nullptr));
    const QString text = Text(file);
    EXPECT_TRUE(text.contains(QString::fromUtf8("01.02.2026 – 28.02.2026")));
    EXPECT_FALSE(text.contains(QStringLiteral("05.01.2026")));
    EXPECT_FALSE(text.contains(QString::fromUtf8("Powtarzanie przysłów")));
    EXPECT_TRUE(CProgressReport(patient, history, QDate(2027, 1, 1), {}).Empty());
}

// A name and a description far longer than a line wrap onto further lines
// and pages; every word of them is in the report.
TEST_P(ProgressReportTest, LongTextsWrapAndAreNeverCut)
{
    CTherapyHistory::SPatient longOne = patient;
    longOne.Name = QString::fromUtf8("Bardzo-długie-nazwisko-bez-spacji-").repeated(6) +
                   QStringLiteral("KONIEC");
    QStringList words;
    for (int i = 0; i < 1500; ++i)
        words << QStringLiteral("słowo%1").arg(i);
    longOne.Description = words.join(QLatin1Char(' '));
    const CProgressReport report(longOne, history);
    const QString file = dir.file("dlugi.pdf");
    ASSERT_TRUE(report.SavePdf(file, nullptr));
    const QString text = Text(file);
    EXPECT_TRUE(text.contains(QStringLiteral("KONIEC")));
    for (int i : {0, 1, 777, 1499})
        EXPECT_TRUE(text.contains(QStringLiteral("słowo%1").arg(i))) << i;
    // Page 1 as a picture: something is drawn on it.
    Run(QStringLiteral("pdftoppm"),
        {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("40"), QStringLiteral("-f"),
         QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("1"), file, dir.file("strona")});
    const QImage page(dir.file("strona-1.png"));
    ASSERT_FALSE(page.isNull());
    EXPECT_GT(page.height(), page.width()); // A4 upright
}

TEST_P(ProgressReportTest, UnwritableTargetLeavesNoFile)
{
    const CProgressReport report(patient, history);
    const QString target = dir.file("nie-ma/raport.pdf");
    QString error;
    EXPECT_FALSE(report.SavePdf(target, &error));
    EXPECT_TRUE(error.startsWith(QString::fromUtf8("Nie można zapisać pliku")));
    EXPECT_FALSE(QFileInfo::exists(target));
    EXPECT_FALSE(report.SavePdf(dir.path(), &error)); // a folder in the target's place
    EXPECT_TRUE(QFileInfo(dir.path()).isDir());
}

// A repetition exercise is only timed: its one chart, no empty ones beside
// it. The titles count the charts drawn.
TEST_P(ProgressReportTest, RepetitionExercisesHaveOnlyTheirTimeChart)
{
    const CProgressReport report(patient, history);
    const QString file = dir.file("wykresy.pdf");
    ASSERT_TRUE(report.SavePdf(file, nullptr));
    const QString text = Text(file);
    // WY and UK have three charts, PP one.
    EXPECT_EQ(text.count(QStringLiteral("Zadania bez błędu (%)")), 2);
    EXPECT_EQ(text.count(QStringLiteral("Używana pomoc (%)")), 2);
    EXPECT_EQ(text.count(QStringLiteral("Czas na rozwiązane zadanie (s)")), 3);
}

// Therapies of every exercise run the list over several pages: the first
// row of each page names its therapy's date, also where the therapy began
// on the page before.
TEST_P(ProgressReportTest, RowsOnANewPageKeepTheirTherapysDate)
{
    CTherapyHistory::STherapy proto = history.Therapies()[1];
    std::vector<CTherapyHistory::STherapy> therapies;
    for (int i = 0; i < 60; ++i) {
        CTherapyHistory::STherapy t = proto;
        t.Day = QDate(2025, 1, 1).addDays(i);
        t.Rows.clear();
        for (int e = 0; e < 11; ++e) {
            CStatEx r = proto.Rows[0];
            r.Cw = e;
            t.Rows.push_back(r);
        }
        therapies.push_back(t);
    }
    // The history through the store, as the window has it.
    int id = 100;
    for (const CTherapyHistory::STherapy& t : therapies) {
        ++id;
        db.Execute(
            "INSERT INTO Statystyki (idStat, idPac, Data, CwWybrane, Wypowiedz, Komentarz) "
            "VALUES (?, 3, ?, 2047, 0, 0)",
            {id, t.Day.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 12:00:00.000")});
        for (const CStatEx& r : t.Rows)
            db.Execute("INSERT INTO Cwiczenia (idStat, Cw, LZ, Rozw, Blad, Pomoc, Czas) VALUES (?, "
                       "?, ?, ?, ?, ?, ?)",
                       {id, r.Cw, r.LZ, r.Rozw, r.Blad, r.Pomoc, r.Czas});
    }
    CTherapyHistory many;
    many.Load(&db, 3);
    ASSERT_EQ(many.Therapies().size(), 60u);
    const CProgressReport report({3, QStringLiteral("Jan Bez Terapii"), {}}, many);
    const QString file = dir.file("wiele.pdf");
    ASSERT_TRUE(report.SavePdf(file, nullptr));
    const QString text =
        Run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), file, QStringLiteral("-")});
    const QStringList pages = text.split(QLatin1Char('\f'), Qt::SkipEmptyParts);
    const QRegularExpression date(QStringLiteral("^\\d\\d\\.\\d\\d\\.2025 12:00 "));
    int continued = 0;
    for (int p = 0; p < pages.size(); ++p) {
        const QStringList lines = pages[p].split(QLatin1Char('\n'));
        const int header =
            int(lines.indexOf(QRegularExpression(QStringLiteral("\\s*Zakończenie .*"))));
        if (header < 0)
            continue;
        ++continued;
        // The first row under the header starts with a date.
        QString first;
        for (int l = header + 1; l < lines.size() && first.isEmpty(); ++l)
            first = lines[l].trimmed();
        EXPECT_TRUE(date.match(first).hasMatch())
            << "page " << p + 1 << ": " << first.toStdString();
    }
    EXPECT_GE(continued, 3);
}

// Reports hold health data: written for the therapist only, a replaced
// file's permissions not kept, whatever the umask.
TEST_P(ProgressReportTest, ReportsAreReadableByTheTherapistOnly)
{
    const CProgressReport report(patient, history);
    CProgressCsv csv;
    csv.AddPatient(patient, history);
    const mode_t old = ::umask(0);
    struct SCase
    {
        const char* name;
        bool existing;
    };
    for (const SCase& c : {SCase{"raport.pdf", false}, SCase{"raport.csv", false},
                           SCase{"stary.pdf", true}, SCase{"stary.csv", true}}) {
        SCOPED_TRACE(c.name);
        const QString file = dir.file(QString::fromLatin1(c.name));
        if (c.existing) {
            QFile before(file);
            ASSERT_TRUE(before.open(QIODevice::WriteOnly));
            before.write("stary");
            before.close();
            ::chmod(QFile::encodeName(file).constData(), 0644);
        }
        ASSERT_TRUE(file.endsWith(QStringLiteral(".pdf")) ? report.SavePdf(file, nullptr)
                                                          : csv.Save(file, nullptr));
        struct stat st
        {
        };
        ASSERT_EQ(::stat(QFile::encodeName(file).constData(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0600u);
        EXPECT_GT(st.st_size, 5);
    }
    ::umask(old);
}

INSTANTIATE_ON_BOTH_STORES(ProgressReportTest);
