// WY's tasks: where the right name goes, distractors that do not repeat,
// categories with too few words, and what the patient hears and sees of the
// names.
#include "ContentSoundLog.h"
#include "common/WaveFixture.h"
#include "content/COwnMaterial.h"
#include "controls/CKompLabel.h"
#include "exercises/CExerciseWY.h"
#include "therapy/TherapyTestBase.h"

#include <QElapsedTimer>
#include <QSet>

namespace {

// Gives the tests the therapy's WY exercise and its name labels, plus a right-button click.
class ExerciseWYTest : public TherapyTestBase
{
protected:
    // The static_cast does no check; it relies on the therapy keeping a CExerciseWY under the WY
    // id.
    CExerciseWY& Wy() { return *static_cast<CExerciseWY*>(therapy->Exercise(CExercise::WY)); }
    CKompLabel* Name(int i) { return Wy().ChoiceLabels[static_cast<size_t>(i)].get(); }
    static void RightPress(QWidget* w)
    {
        // Press and release both go to the label's centre, so a handler on either event sees the
        // right button.
        QTest::mousePress(w, Qt::RightButton, {}, w->rect().center());
        QTest::mouseRelease(w, Qt::RightButton, {}, w->rect().center());
    }
};

TEST_F(ExerciseWYTest, RightNameGoesWhereTheDrawSays)
{
    MakeWindow();
    for (int k = 0; k < 4; ++k) {
        SCOPED_TRACE(k);
        Choose({CExercise::WY}, 1, 4);
        // Random is replaced after Choose and before Prepare, so Prepare's draw of the right
        // position returns k % m. With four choices, k = 2 puts the word at Choices[2].
        Wy().Random = [k](int m) { return k % m; };
        Wy().Prepare(patient.Settings());
        const CExerciseWY::SWYTask& task = Wy().Tasks[0];
        EXPECT_EQ(task.Correct, k);
        EXPECT_EQ(task.Choices[static_cast<size_t>(k)], task.Word);
        QSet<CRecWord*> names;
        for (CRecWord* w : task.Choices)
            names.insert(w);
        // The set holds pointers, so 4 means the word and three distractors are all different
        // words.
        EXPECT_EQ(names.size(), 4); // the word and three different distractors
        // A fresh task shows every choice and marks none wrong.
        for (int i = 0; i < 4; ++i)
            EXPECT_TRUE(task.Shown[static_cast<size_t>(i)] && !task.Wrong[static_cast<size_t>(i)]);
    }
}

TEST_F(ExerciseWYTest, DistractorsAndTaskWordsDoNotRepeat)
{
    MakeWindow();
    Choose({CExercise::WY}, 7, 2);
    Wy().Prepare(patient.Settings());
    ASSERT_EQ(Wy().TaskCount, 7);
    QSet<CRecWord*> words;
    QSet<CRecWord*> distractors;
    for (const CExerciseWY::SWYTask& task : Wy().Tasks) {
        words.insert(task.Word);
        // With two choices the other index is 1 - Correct: 0 gives 1, 1 gives 0.
        CRecWord* other = task.Choices[static_cast<size_t>(1 - task.Correct)];
        EXPECT_NE(other, task.Word);
        distractors.insert(other);
    }
    // Seven distinct words and seven distinct distractors mean neither repeats across the seven
    // tasks.
    EXPECT_EQ(words.size(), 7);
    EXPECT_EQ(distractors.size(), 7);
    // The three-names layout: the third label centred on the second row.
    Choose({CExercise::WY}, 1, 3);
    Wy().Prepare(patient.Settings());
    // On the 1280-wide screen, the third label is centred at 640, so X = 640 minus half its width.
    EXPECT_EQ(Wy().ChoiceLabels[2]->X, 640 - Wy().ChoiceLabels[2]->width() / 2);
    EXPECT_EQ(Wy().ChoiceLabels[2]->Y, Wy().Row2Y);
    EXPECT_EQ(Wy().ChoiceLabels[1]->X, Wy().RightX);
    // RightX mirrors LeftX for label 0: LeftX 100 and width 300 give 1280 - 300 - 100 = 880.
    EXPECT_EQ(Wy().RightX, 1280 - Wy().ChoiceLabels[0]->width() - Wy().LeftX);
}

TEST_F(ExerciseWYTest, EmptyCategoryOffersNothingAndShowsNoHint)
{
    Choose({CExercise::WY}, 2, 3);
    patient.Settings().Get_ExeSet(CExercise::WY).Flags = 2; // no word has category bit 1
    Run([this] {
        // With no word in the category, there is no task to play: no hint, no names shown, and a
        // click solves nothing.
        EXPECT_FALSE(IsEnabled(therapy->HintButton()));
        for (int i = 0; i < 3; ++i)
            EXPECT_FALSE(Wy().ChoiceLabels[static_cast<size_t>(i)]->isVisible());
        Wy().ChoiceClicked(0);
        EXPECT_FALSE(Wy().Tasks[0].Solved);
    });
}

// "Własne" alone with a single own word: the wrong names come from the whole
// material, so the task offers every choice, each name once.
TEST_F(ExerciseWYTest, TooFewWordsInTheCategoriesTakeTheOtherChoicesFromAllWords)
{
    {
        // The own material is in its own block, so it is out of scope before MakeWindow loads the
        // words.
        COwnMaterial own(dir.path());
        ASSERT_TRUE(own.Open());
        COwnWord burek;
        burek.Nazwa = "BUREK";
        COwnMaterial::SMedia media;
        media.Voice = MakeWave(22050, 1, 16, 3000);
        ASSERT_TRUE(own.Save(burek, media)) << own.LastError().toStdString();
    }
    MakeWindow();
    ASSERT_EQ(therapy->Words().OwnWords().Count(), 1);
    for (const int choices : {2, 3, 4}) {
        SCOPED_TRACE(choices);
        Choose({CExercise::WY}, 1, choices);
        // Only the 0x3000 bits of the current flags are kept; the category bits are replaced by
        // OwnCategory alone.
        patient.Settings().Get_ExeSet(CExercise::WY).Flags =
            CWords::OwnCategory | (patient.Settings().Get_ExeSet(CExercise::WY).Flags & 0x3000);
        Wy().Prepare(patient.Settings());
        for (const CExerciseWY::SWYTask& task : Wy().Tasks) {
            ASSERT_NE(task.Word, nullptr);
            EXPECT_EQ(task.Word->Nazwa, "BUREK");
            QSet<QString> names;
            for (int i = 0; i < choices; ++i) {
                ASSERT_NE(task.Choices[size_t(i)], nullptr) << i;
                EXPECT_TRUE(task.Shown[size_t(i)] && !task.Wrong[size_t(i)]);
                names.insert(task.Choices[size_t(i)]->Nazwa);
            }
            // One own word can fill one place only, so 2 to 4 distinct names mean the rest came
            // from the whole material.
            EXPECT_EQ(names.size(), choices);
        }
    }
}

TEST_F(ExerciseWYTest, TheWordIsHeardToItsEndBeforeThePraise)
{
    Choose({CExercise::WY}, 1, 2);
    constexpr int WordMs = 400;
    for (const QString& name : therapy_fixture::WordNames())
        ASSERT_TRUE(WriteSound("Data/ws/" + name, WordMs));
    qint64 took = -1;
    QString last;
    Run([&] {
        // Sets the last played path to a marker, so LastWvPath shows only what the click plays.
        PlayWv("Data/none", true);
        QElapsedTimer t;
        t.start();
        Click(Name(Wy().Tasks[0].Correct));
        took = t.elapsed();
        last = LastWvPath();
    });
    EXPECT_TRUE(last.startsWith("Data/sp/g")) << "the praise comes last: " << last.toStdString();
    // The praise pause is 0 here: only the word's wait takes this long.
    EXPECT_GE(took, WordMs - 50) << "the praise did not wait for the word";
}

TEST_F(ExerciseWYTest, TheRightButtonOnANamePlaysThatName)
{
    Choose({CExercise::WY}, 1, 4);
    Run([this] {
        const CExerciseWY::SWYTask& task = Wy().Tasks[0];
        // Ruling out a wrong name first checks that the right button still plays it.
        Click(Name((task.Correct + 1) % 4)); // a ruled-out name is still heard
        for (int i = 0; i < 4; ++i) {
            SCOPED_TRACE(i);
            PlayWv("Data/none", true);
            RightPress(Name(i));
            EXPECT_EQ(LastWvPath(), "Data/ws/" + task.Choices[static_cast<size_t>(i)]->Nazwa);
        }
        EXPECT_FALSE(task.Solved) << "the right button answers nothing";
    });
}

TEST_F(ExerciseWYTest, ARuledOutNameIsDimmedAndDeaf)
{
    Choose({CExercise::WY}, 1, 3);
    Run([this] {
        const CExerciseWY::SWYTask& task = Wy().Tasks[0];
        const int wrong = (task.Correct + 1) % 3;
        Click(Name(wrong));
        const CKompLabel& label = *Name(wrong);
        // A ruled-out name turns dark grey, stops reacting and keeps the pressed state, while the
        // right name stays black.
        EXPECT_EQ(label.TextColor, QColor(32, 32, 32));
        EXPECT_FALSE(label.Reactive);
        EXPECT_EQ(label.State, 1) << "the pressed look";
        EXPECT_EQ(Name(task.Correct)->TextColor, QColor(Qt::black));
    });
}

} // namespace
