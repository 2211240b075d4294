// A patient's stored therapies read for the progress view and the reports,
// on a fixture database on disk whose figures are worked out by hand.
#include "common/PatientDbFixture.h"
#include "common/ProgressFixture.h"
#include "statistics/CTherapyHistory.h"

#include <gtest/gtest.h>

namespace {

class TherapyHistoryTest : public PatientDbTest
{
protected:
    void SetUp() override
    {
        PatientDbTest::SetUp();
        db.Connect(path);
        FillProgressFixture(db);
    }

    // Formats each point's value with one decimal through CExerciseFigures::Text, so a series
    // compares as strings: a figure reads like "50,0", and a point without a value reads "–".
    static std::vector<QString> Texts(const std::vector<CTherapyHistory::SPoint>& points)
    {
        std::vector<QString> texts;
        for (const auto& p : points)
            texts.push_back(CExerciseFigures::Text(p.Value, 1));
        return texts;
    }

    CDbConnection db;
};

using M = CExerciseFigures;

} // namespace

TEST_P(TherapyHistoryTest, TherapiesOldestFirstWithTheirRows)
{
    CTherapyHistory history;
    history.Load(&db, 1);
    const auto& t = history.Therapies();
    ASSERT_EQ(t.size(), 3u);
    EXPECT_EQ(t[0].Day, QDate(2026, 1, 5));
    EXPECT_EQ(t[0].Time, QTime(10, 0));
    EXPECT_EQ(t[2].Day, QDate(2026, 3, 15));
    EXPECT_EQ(t[2].Time, QTime(9, 15));
    EXPECT_TRUE(t[0].Utterance);
    EXPECT_FALSE(t[0].Comment);
    EXPECT_TRUE(t[1].Comment);
    ASSERT_NE(t[1].Row(1), nullptr);
    EXPECT_EQ(t[1].Row(1)->Czas, 960);
    EXPECT_EQ(t[1].Row(8), nullptr);
    // Bit n is set for each exercise n that has rows in any therapy, here exercises 0, 1 and 8.
    EXPECT_EQ(history.ExerciseMask(), (1 << 0) | (1 << 1) | (1 << 8));
    // The third WY has no task done.
    EXPECT_EQ(history.CountOf(0), 2);
    EXPECT_EQ(history.LeftOut(), 1);

    CTherapyHistory none;
    // Patient 3 has no stored therapy, so the loaded history is empty.
    none.Load(&db, 3);
    EXPECT_TRUE(none.Empty());
}

TEST_P(TherapyHistoryTest, ChartSeriesEqualTheHandComputedFigures)
{
    CTherapyHistory history;
    history.Load(&db, 1);
    using V = std::vector<QString>;
    // A series has one point per therapy that holds the exercise; exercise 1's second point has no
    // value and shows "–", and exercise 6, found in no therapy, gives an empty series.
    EXPECT_EQ(Texts(history.Series(0, M::MeasureFaultless)), (V{"50,0", "100,0"}));
    EXPECT_EQ(Texts(history.Series(0, M::MeasureHints)), (V{"20,0", "0,0"}));
    EXPECT_EQ(Texts(history.Series(0, M::MeasureSeconds)), (V{"15,0", "9,0"}));
    EXPECT_EQ(Texts(history.Series(1, M::MeasureFaultless)), (V{"50,0", "–"}));
    EXPECT_EQ(Texts(history.Series(1, M::MeasureSeconds)), (V{"16,0", "–"}));
    EXPECT_EQ(Texts(history.Series(8, M::MeasureSeconds)), (V{"12,0"}));
    EXPECT_EQ(Texts(history.Series(8, M::MeasureFaultless)), (V{"–"}));
    EXPECT_TRUE(history.Series(6, M::MeasureSeconds).empty());
}

TEST_P(TherapyHistoryTest, SummariesSkipDamagedRows)
{
    CTherapyHistory history;
    history.Load(&db, 1);
    struct Case
    {
        int exercise, therapies, tasks;
        const char *solved, *faultless, *hints, *seconds, *perSolved;
    };
    // Figures worked out by hand. For exercise 0 there are 20 tasks with 90 % solved, which is 18
    // tasks; 10,5 s per task makes 210 s, and 210 / 18 = 11,67, shown as "11,7". For exercise 1, 8
    // tasks at 12 s make 96 s; 75 % solved is 6 tasks, and 96 / 6 = 16. Exercise 6 has no rows:
    // zero counts and dashes throughout.
    const Case cases[] = {
        {0, 2, 20, "90,0", "75,0", "10,0", "10,5", "11,7"},
        {1, 2, 8, "75,0", "50,0", "50,0", "12,0", "16,0"},
        {8, 1, 5, "–", "–", "–", "12,0", "12,0"},
        {6, 0, 0, "–", "–", "–", "–", "–"},
    };
    for (const Case& c : cases) {
        const CExerciseSummary s = history.Summary(c.exercise);
        // Labels any failure below with the exercise it belongs to.
        SCOPED_TRACE(c.exercise);
        EXPECT_EQ(s.Therapies(), c.therapies);
        EXPECT_EQ(s.Tasks(), c.tasks);
        EXPECT_EQ(M::Text(s.SolvedShare(), 1), QString::fromUtf8(c.solved));
        EXPECT_EQ(M::Text(s.FaultlessShare(), 1), QString::fromUtf8(c.faultless));
        EXPECT_EQ(M::Text(s.HintPercent(), 1), QString::fromUtf8(c.hints));
        EXPECT_EQ(M::Text(s.SecondsPerTask(), 1), QString::fromUtf8(c.seconds));
        EXPECT_EQ(M::Text(s.SecondsPerSolved(), 1), QString::fromUtf8(c.perSolved));
    }
    // The first and the last therapy of WY apart.
    EXPECT_EQ(M::Text(history.Summary(0, 0, 1).FaultlessShare(), 1), QStringLiteral("50,0"));
    // The last two arguments pick a run of therapies by place and count. Exercise 1's second
    // therapy is the "–" point of its series, so a summary of it alone has no faultless share
    // either.
    EXPECT_EQ(M::Text(history.Summary(0, 1, 1).FaultlessShare(), 1), QStringLiteral("100,0"));
    EXPECT_EQ(M::Text(history.Summary(1, 1, 1).FaultlessShare(), 1), QString::fromUtf8("–"));
}

// A therapy stopped at once and an exercise it never reached are no 0 %:
// the figures leave them out and count them; the therapy keeps its rows.
TEST_P(TherapyHistoryTest, ExercisesWithNoTaskDoneAreLeftOutAndCounted)
{
    // A fourth therapy for patient 1, dated after the other three.
    db.Execute("INSERT INTO Statystyki (idStat, idPac, Data, CwWybrane, Wypowiedz, Komentarz) "
               "VALUES (5, 1, '2026-04-01 12:00:00.000', 7, 0, 0)");
    // Columns are idStat, Cw, LZ, Rozw, Blad, Pomoc and Czas. These are rows for exercises 0, 1
    // and 8, none with a solved task, so series and summaries stay as before while LeftOut grows
    // from 1 to 4.
    const int rows[][7] = {{5, 0, 10, 0, 0, 0, 8}, {5, 1, 8, 0, 0, 0, 0}, {5, 8, 5, 0, 0, 0, 0}};
    for (const auto& r : rows)
        db.Execute("INSERT INTO Cwiczenia (idStat, Cw, LZ, Rozw, Blad, Pomoc, Czas) VALUES (?, ?, "
                   "?, ?, ?, ?, ?)",
                   {r[0], r[1], r[2], r[3], r[4], r[5], r[6]});
    CTherapyHistory history;
    history.Load(&db, 1);
    ASSERT_EQ(history.Therapies().size(), 4u);
    // The left-out rows are still kept on the therapy.
    EXPECT_EQ(history.Therapies()[3].Rows.size(), 3u);
    using V = std::vector<QString>;
    EXPECT_EQ(Texts(history.Series(0, M::MeasureFaultless)), (V{"50,0", "100,0"}));
    EXPECT_EQ(Texts(history.Series(1, M::MeasureFaultless)), (V{"50,0", "–"}));
    EXPECT_EQ(Texts(history.Series(8, M::MeasureSeconds)), (V{"12,0"}));
    EXPECT_EQ(history.Summary(0).Therapies(), 2);
    EXPECT_EQ(history.LeftOut(), 4);
    // A history of nothing done has no exercise to chart.
    EXPECT_EQ(history.Between(QDate(2026, 4, 1), {}).ExerciseMask(), 0);
    EXPECT_EQ(history.Between(QDate(2026, 4, 1), {}).LeftOut(), 3);
}

TEST_P(TherapyHistoryTest, PeriodAndPatients)
{
    CTherapyHistory history;
    history.Load(&db, 1);
    // An invalid QDate leaves that side of the period open. The middle therapy counts on both
    // sides, so it falls on 10 February and both bounds include it.
    EXPECT_EQ(history.Between(QDate(2026, 2, 10), QDate()).Therapies().size(), 2u);
    EXPECT_EQ(history.Between(QDate(), QDate(2026, 2, 10)).Therapies().size(), 2u);
    // Nothing lies strictly between the second and the third therapy.
    EXPECT_EQ(history.Between(QDate(2026, 2, 11), QDate(2026, 3, 14)).Therapies().size(), 0u);
    const auto patients = CTherapyHistory::Patients(&db);
    ASSERT_EQ(patients.size(), 3u);
    EXPECT_EQ(patients[0].Name, QStringLiteral("Anna Nowak"));
    // The list is not in id order: patient 1 comes third.
    EXPECT_EQ(patients[2].Id, 1);
    EXPECT_EQ(patients[2].Description,
              QString::fromUtf8("Afazja ruchowa po udarze; ćwiczy nazywanie."));
}

INSTANTIATE_ON_BOTH_STORES(TherapyHistoryTest);
