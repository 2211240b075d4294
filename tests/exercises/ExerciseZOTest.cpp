/*
 * Tests the riddle exercise on top of the typing-exercise fixture. Start builds a CExerciseZO from
 * the fixture's colours and komps, points its statistics at stat, then prepares and activates it.
 * Each test then drives it with Keys, Click, Hint and SelectTask. It checks the current task, the
 * riddle and input labels, the photograph, the stat counters and the last sound path played.
 */
#include "TypingExerciseFixture.h"
#include "content/COwnWord.h"
#include "controls/CKompLabel.h"
#include "exercises/CExerciseZO.h"

#include <QElapsedTimer>
#include <QFontMetrics>

using namespace wp_fixture;

// The fixture owns the exercise under test. TearDown releases zo before the base tears down the
// colours, komps and stat it was built with.
class ExerciseZOTest : public TypingExerciseTest
{
protected:
    // Only the words with a riddle, in table order: KOT, RYBA, KOT, ...
    void Start(int tasks, bool autoHint = false)
    {
        Settings(CExercise::ZO, tasks, autoHint);
        colours.Set_iCurrent(1);
        zo = std::make_unique<CExerciseZO>(colours, *komps);
        // StatEx is set before Prepare, so the counts Prepare sets, such as PomocMax, land in
        // stat.
        zo->StatEx = &stat;
        zo->Prepare(settings);
        // With autoHint set, the first letter is already typed once Activate returns.
        zo->Activate();
    }
    void TearDown() override
    {
        zo.reset();
        TypingExerciseTest::TearDown();
    }
    const CExerciseZO::SZOTask& Task() const { return zo->Tasks[zo->TaskIndex]; }
    // Lets the delayed announcement come (or not).
    void WaitPastAnnouncement()
    {
        QElapsedTimer t;
        t.start();
        // Waits past the announcement delay with 150 ms to spare, using qWait in 20 ms steps so
        // the delayed call's timer can fire.
        while (t.elapsed() < CExerciseZO::AnnounceDelayMs + 150)
            QTest::qWait(20);
    }

    std::unique_ptr<CExerciseZO> zo;
};

TEST_F(ExerciseZOTest, WordsWithoutARiddleAreNeverDrawn)
{
    Start(6);
    ASSERT_EQ(zo->TaskCount, 6);
    int hints = 0;
    for (const CExerciseZO::SZOTask& task : zo->Tasks) {
        // Hints per task are the name's length minus one: KOT gives 2 and RYBA 3. Six tasks of
        // KOT, RYBA, KOT, … make 3×2 + 3×3 = 15.
        hints += static_cast<int>(task.Word.Nazwa.size()) - 1;
        EXPECT_FALSE(task.Word.Opis.isEmpty());
        EXPECT_TRUE(task.Word.Nazwa == "KOT" || task.Word.Nazwa == "RYBA")
            << task.Word.Nazwa.toStdString();
    }
    // Every letter of a name but its last can be hinted.
    EXPECT_EQ(stat.PomocMax, hints);
    // The first task shows the riddle of the first table word, wrapped, with the typing cursor on.
    EXPECT_EQ(zo->DescLabel->Text, QString::fromUtf8(Words[0].Opis));
    EXPECT_TRUE(zo->DescLabel->WordWrap);
    EXPECT_TRUE(zo->DescLabel->isVisible());
    EXPECT_TRUE(zo->InputLabel->Cursor);
}

TEST_F(ExerciseZOTest, HintTypesLettersButNeverTheLast)
{
    Start(2);
    ASSERT_TRUE(zo->SelectTask(1));
    ASSERT_EQ(Task().Word.Nazwa, "RYBA");
    // RYBA takes three hints, one letter each. A fourth is refused and the final A must be typed.
    const char* steps[] = {"R", "RY", "RYB"};
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(HintEnabled()) << i;
        zo->Hint();
        EXPECT_EQ(Task().Typed, steps[i]) << i;
        EXPECT_EQ(zo->InputLabel->Text, steps[i]) << i;
    }
    EXPECT_FALSE(HintEnabled()); // the last letter is the patient's
    zo->Hint();
    EXPECT_EQ(Task().Typed, "RYB");
    EXPECT_FALSE(Task().Solved);
    EXPECT_EQ(stat.Pomoc, 3);
    Click('A');
    EXPECT_TRUE(Task().Solved);
    EXPECT_FALSE(Task().HadError);
    // Hinted letters are help, not errors, so the task counts as solved cleanly with Pomoc at 3.
    EXPECT_EQ(stat.Rozw, 1);
    EXPECT_EQ(stat.Blad, 0);
}

TEST_F(ExerciseZOTest, TypedLettersLeaveTheHintOnlyWhatIsNotTheLast)
{
    Start(2);
    // After "ko", only KOT's last letter is left, so the hint has nothing to give and counts
    // nothing.
    Keys("ko");
    EXPECT_FALSE(HintEnabled());
    zo->Hint();
    EXPECT_EQ(Task().Typed, "KO");
    EXPECT_EQ(stat.Pomoc, 0);
}

TEST_F(ExerciseZOTest, PlaceholderUntilSolvedThenTheRealPhotograph)
{
    Start(2);
    EXPECT_TRUE(photo->isVisible());
    EXPECT_EQ(PhotoShown(), SkinColour(PlaceholderIndex));
    Click('K');
    Click('E'); // wrong
    EXPECT_EQ(LetterState('E'), CKompAlphabet::StateRuledOut);
    Keys("ot");
    ASSERT_TRUE(Task().Solved);
    EXPECT_EQ(PhotoShown(), PhotoColour(0));
    EXPECT_FALSE(alphabet->isVisible());
    EXPECT_FALSE(zo->InputLabel->Cursor);
    EXPECT_FALSE(HintEnabled());
    EXPECT_FALSE(stat.Running);
    EXPECT_EQ(stat.Rozw, 1);
    EXPECT_EQ(stat.Blad, 1);

    // An open task shows the placeholder again and restarts stat. Going back to the solved task
    // restores its photograph and typed name and stops stat.
    zo->SelectTask(1);
    EXPECT_EQ(PhotoShown(), SkinColour(PlaceholderIndex));
    EXPECT_TRUE(stat.Running);
    zo->SelectTask(0);
    EXPECT_EQ(PhotoShown(), PhotoColour(0));
    EXPECT_EQ(zo->InputLabel->Text, "KOT");
    EXPECT_FALSE(stat.Running);
}

TEST_F(ExerciseZOTest, AutomaticHintOpensWithTheFirstLetterTyped)
{
    Start(2, true);
    // Right after Start, Pomoc is already 2, and the first letter K is typed. One more hint gives
    // KO, and t solves it, making 3.
    EXPECT_EQ(stat.Pomoc, 2);
    EXPECT_EQ(Task().Typed, "K");
    EXPECT_EQ(zo->InputLabel->Text, "K");
    EXPECT_TRUE(HintEnabled()); // "KO" may still be given
    zo->Hint();
    EXPECT_FALSE(HintEnabled());
    Key('t');
    EXPECT_TRUE(Task().Solved);
    EXPECT_EQ(stat.Pomoc, 3);
}

TEST_F(ExerciseZOTest, RiddleIsSpokenHalfASecondAfterAnOpenTaskIsShown)
{
    Start(2);
    // The announcement is only pending at first; it is played after AnnounceDelayMs.
    EXPECT_TRUE(delayCall.IsPending());
    EXPECT_EQ(delayCall.Interval(), CExerciseZO::AnnounceDelayMs);
    WaitPastAnnouncement();
    EXPECT_EQ(LastWvPath(), "Data/dws/KOT");

    zo->SelectTask(1);
    WaitPastAnnouncement();
    EXPECT_EQ(LastWvPath(), "Data/dws/RYBA");

    // A solved task is not announced, nor a task of an exercise left meanwhile.
    zo->SelectTask(0);
    Keys("kot");
    zo->SelectTask(1);
    zo->SelectTask(0);
    // Sets the last played path to a marker, so no later sound means the path stays Data/none.
    PlayWv("Data/none", true);
    WaitPastAnnouncement();
    EXPECT_EQ(LastWvPath(), "Data/none");
    zo->SelectTask(1);
    // Deactivating with the announcement pending must drop it and hide the riddle, the photo and
    // the letters.
    zo->Deactivate();
    WaitPastAnnouncement();
    EXPECT_EQ(LastWvPath(), "Data/none");
    EXPECT_FALSE(zo->DescLabel->isVisible());
    EXPECT_FALSE(photo->isVisible());
    EXPECT_FALSE(alphabet->OnLetter);
}

TEST_F(ExerciseZOTest, RightButtonPlaysTheRiddleAndTheSolvedWord)
{
    Start(2);
    // The right button on the riddle plays it from Data/dws. On the input it stays silent until
    // solved, then plays the word from Data/ws.
    QTest::mouseClick(zo->DescLabel.get(), Qt::RightButton);
    EXPECT_EQ(LastWvPath(), "Data/dws/KOT");
    PlayWv("Data/none", true);
    QTest::mouseClick(zo->InputLabel.get(), Qt::RightButton);
    EXPECT_EQ(LastWvPath(), "Data/none");
    Keys("kot");
    QTest::mouseClick(zo->InputLabel.get(), Qt::RightButton);
    EXPECT_EQ(LastWvPath(), "Data/ws/KOT");
}

// The longest riddle an own word may have fits the riddle's label in the
// smallest letters the label shrinks to: wide letters, ordinary words.
TEST_F(ExerciseZOTest, TheLongestOwnRiddleFitsItsLabel)
{
    Start(1);
    const CKompLabel::STextRect& r = zo->DescLabel->TextRect;
    const QRect rect(0, 0, r.Right - r.Left, r.Bottom - r.Top);
    QFont smallest = *zo->DescLabel->Font;
    // The label's smallest size is two thirds of its pixel size, rounded: 40 gives (80 + 2) / 3 =
    // 27.
    smallest.setPixelSize((smallest.pixelSize() * 2 + 2) / 3);
    QString riddle;
    // A phrase with wide Polish capitals is repeated, then cut to exactly MaxRiddleLength
    // characters.
    while (riddle.size() < COwnWord::MaxRiddleLength)
        riddle += QStringLiteral("Wędrówkę MĘŻCZYZN ");
    riddle.truncate(COwnWord::MaxRiddleLength);
    const QRect needed = QFontMetrics(smallest).boundingRect(
        rect, Qt::AlignTop | Qt::AlignLeft | Qt::TextWordWrap, riddle);
    // Measures the wrapped text inside the label's text rectangle; only the height can overflow.
    EXPECT_LE(needed.height(), rect.height()) << rect.width() << "x" << rect.height();
}
