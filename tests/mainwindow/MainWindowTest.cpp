// The main window on a small program folder: creation and its failures, the
// patient list with its naming rules, the start of a therapy with its checks,
// storing the therapy, deleting patients and the colour switch.
#include "MainFixture.h"
#include "app/AppMessage.h"
#include "app/CError.h"
#include "app/TFormSplash.h"
#include "app/Universalfn.h"
#include "common/MessageAnswerer.h"
#include "common/PgTestServer.h"
#include "common/TempDir.h"
#include "common/WaveFixture.h"
#include "content/COwnMaterial.h"
#include "content/ContentSound.h"
#include "graphics/CTransButton.h"
#include "mainwindow/CKompBookmarks.h"
#include "mainwindow/CMainPage.h"
#include "mainwindow/CPatientsPage.h"
#include "mainwindow/CStatisticsPage.h"
#include "mainwindow/TFormMain.h"
#include "mainwindow/TFormMessage.h"
#include "patients/CPatient.h"
#include "patients/CPatientListItem.h"
#include "platform/CDbConnection.h"
#include "platform/CDbQuery.h"
#include "statistics/CNagrywanie.h"
#include "statistics/CStatistics.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSettings>
#include <QStackedWidget>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

using main_fixture::ProgramFolder;

namespace {

// The text the name editor starts with, which is also the name a patient keeps when nothing or
// only blanks are typed.
const QString kPlaceholder = QStringLiteral("<Wpisz nazwisko i imię>");
// One character outside the basic plane, stored as a surrogate pair; it checks that cuts count
// characters and never split a pair.
const QString kClef = QString::fromUcs4(U"\U0001D11E"); // two UTF-16 units

// Each test gets a fresh program folder and a shown main window in the 1024x768 colour mode, with
// the message sound silenced. Tests that need a restart use Destroy and Create, which keep the
// same folder and so the same patient database.
class MainWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SetDisplayModeFor(1024, 768);
        ColorMode = CM_COLOR;
        // The film folder is a global that the colour switch changes, so it is set to the colour
        // one before each window is built.
        FilmDir = QStringLiteral("Data/asm/");
        ASSERT_TRUE(folder.ok());
        // The previous sound function is kept so TearDown can put it back after the window is
        // gone.
        m_previousSound = TFormMessage::SetSoundFunction([](int) {});
        Create();
    }
    void TearDown() override
    {
        Destroy();
        TFormMessage::SetSoundFunction(m_previousSound);
        ColorMode = CM_COLOR;
    }

    void Create()
    {
        form = std::make_unique<TFormMain>();
        // A zero wait pause keeps starts in these tests from waiting.
        form->SetWaitPause(0);
        message = std::make_unique<TFormMessage>();
        form->SetMessageForm(message.get());
        form->show();
    }
    void Destroy()
    {
        // The message window is destroyed before the main window, the reverse of the order in
        // which Create builds them.
        message.reset();
        form.reset();
    }
    void Restart()
    {
        // Destroying and recreating reads everything back from the folder's database, as a new
        // program start would.
        Destroy();
        Create();
    }

    QTreeWidget* Patients() const { return form->PatientsPage()->lvPacjeci; }
    QTreeWidget* Therapies() const { return form->StatisticsPage()->lvStatystyka; }
    int Page() const { return form->PageControl()->currentIndex(); }

    // Adds a patient and types `name` into the editor that opens.
    void AddPatient(const QString& name)
    {
        form->actPacDodaj->trigger();
        Type(name);
    }
    // The open name editor (closed ones wait for their deferred deletion).
    QLineEdit* Editor() const
    {
        // Editors closed by Return or Escape are deleted later. Flushing deferred deletions first
        // leaves only live editors, and among those the visible one is the open editor.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        for (QLineEdit* e : Patients()->viewport()->findChildren<QLineEdit*>())
            if (e->isVisible())
                return e;
        return nullptr;
    }
    void Type(const QString& name)
    {
        QLineEdit* editor = Editor();
        // A fatal failure ends only Type; the calling test keeps going with no name typed.
        ASSERT_NE(editor, nullptr) << "no name editor open";
        editor->setText(name);
        // Return commits the text as a user would, and processEvents lets queued handling of the
        // commit run before the caller checks.
        QTest::keyClick(editor, Qt::Key_Return);
        QCoreApplication::processEvents();
    }
    QStringList Names() const
    {
        QStringList names;
        for (int i = 0; i < Patients()->topLevelItemCount(); ++i)
            names << Patients()->topLevelItem(i)->text(0);
        return names;
    }
    void ClickPatient(const QString& name)
    {
        const QList<QTreeWidgetItem*> items = Patients()->findItems(name, Qt::MatchExactly);
        // Exactly one row must match, or the click could land on another patient.
        ASSERT_EQ(items.size(), 1) << name.toStdString();
        const QRect r = Patients()->visualItemRect(items.front());
        // The click goes through the viewport at the row's centre, the same mouse path a user
        // takes. KeysNeverChangeTheActivePatientOnlyAClickDoes shows this is what changes the
        // active patient.
        QTest::mouseClick(Patients()->viewport(), Qt::LeftButton, {}, r.center());
        QCoreApplication::processEvents();
    }
    // Ticks or unticks exercise i as a therapist does, on its square.
    void ClickSquare(int exercise)
    {
        // Bookmarks 0 and 1 are the patients and statistics pages, so exercise i is bookmark 2+i;
        // the centre of its tick square is clicked.
        const CKompBookmarks::CBookmark& b = form->Bookmarks().Bookmark(2 + exercise);
        const QPoint p((b.SquareX + b.SquareRight) / 2, (b.SquareY + b.SquareBottom) / 2);
        QTest::mouseClick(form->Bookmarks().PaintBox(), Qt::LeftButton, {}, p);
    }
    QVariant Scalar(const QString& sql, const QVariantList& params = {})
    {
        CDbQuery q(form->Patient().Connection());
        q.SetSQL(sql, params);
        q.Open();
        // Returns a null QVariant when the query yields no row, and otherwise the first field of
        // the first row.
        return q.RecordCount() == 0 ? QVariant() : q.Fields(0).Value();
    }
    // From now on every change of a patient's row fails in SQLite itself.
    void RefusePatientUpdates()
    {
        // Every UPDATE on the patients table aborts from now on, so both the immediate name store
        // and the save at exit fail. Inserts and deletes are not affected by a BEFORE UPDATE
        // trigger.
        form->Patient().Connection()->Execute("CREATE TRIGGER Odmowa BEFORE UPDATE ON Pacjenci "
                                              "BEGIN SELECT RAISE(ABORT, 'zapis odrzucony'); END");
    }
    // The names as the database holds them, in the list's order.
    QStringList StoredNames()
    {
        QStringList names;
        // Each row's id is kept in its UserRole data and looked up, so the list's text can be
        // compared with what is stored row by row.
        for (int i = 0; i < Patients()->topLevelItemCount(); ++i)
            names << Scalar("SELECT NazwiskoImie FROM Pacjenci WHERE idPac=?",
                            {Patients()->topLevelItem(i)->data(0, Qt::UserRole)})
                         .toString();
        return names;
    }
    // The window comes to the front, as after the start: the list gets the
    // keyboard focus.
    void Activate()
    {
        // The active window is set both in Qt and through the window system, then waited for, so
        // focus and key handling behave as after a real start.
        QApplication::setActiveWindow(form.get());
        form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
        QCoreApplication::processEvents();
    }
    // Keeps the empty rows, for checks that compare the exact layout of a message.
    QStringList Rows(const MessageAnswerer& a, int i) const { return a.shown.at(i).rows; }
    // Stores own words (name, patient) with a recorded voice each.
    static void StoreWords(COwnMaterial& own,
                           std::initializer_list<std::pair<const char*, int>> words)
    {
        for (const auto& [name, patient] : words) {
            COwnWord word;
            word.Nazwa = QString::fromLatin1(name);
            word.Grupy = 1;
            word.Pacjent = patient;
            COwnMaterial::SMedia media;
            // Each word is saved with a short generated wave as its voice.
            media.Voice = MakeWave(22050, 1, 16, 3000, 1);
            ASSERT_TRUE(own.Save(word, media)) << own.LastError().toStdString();
        }
    }
    // The lines of a message with text, wherever the window put them.
    QString Text(const MessageAnswerer& a, int i) const
    {
        // Empty rows are dropped and the rest joined with '|', so a check does not depend on which
        // rows the window left blank for centring.
        QStringList rows = a.shown.at(i).rows;
        rows.removeAll(QString());
        return rows.join(QLatin1Char('|'));
    }

    ProgramFolder folder;
    std::unique_ptr<TFormMain> form;
    std::unique_ptr<TFormMessage> message;

private:
    TFormMessage::SoundFunction m_previousSound;
};

TEST_F(MainWindowTest, EmptyDatabaseRefusesTheStartAndShowsThePatientsPage)
{
    // A fresh folder has no patients. The start is refused with a warning on how to add one, and
    // both the page and the bookmarks go back to index 0.
    EXPECT_EQ(Patients()->topLevelItemCount(), 0);
    EXPECT_EQ(form->NameLabel()->text(), QString());
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Loquena Cz. I"));
    // The page stack has thirteen pages: 0 for patients, 1 for statistics, and from 2 the pages
    // that ClickSquare's bookmarks lead to.
    EXPECT_EQ(form->PageControl()->count(), 13);
    form->Bookmarks().SetCurrent(1);
    ASSERT_EQ(Page(), 1);

    MessageAnswerer answers;
    form->actStart->trigger();
    ASSERT_EQ(answers.shown.size(), 1);
    EXPECT_EQ(answers.shown[0].kind, TFormMessage::KindWarning);
    EXPECT_EQ(Rows(answers, 0), (QStringList{"Brak aktywnego pacjenta!", "",
                                             "Dodaj pacjenta do listy, kliknij przycisk dodaj",
                                             "a następnie wpisz nazwisko i imię."}));
    EXPECT_EQ(Page(), 0);
    EXPECT_EQ(form->Bookmarks().GetCurrent(), 0);
}

TEST_F(MainWindowTest, PageTitlesAreCentredOnTheirPages)
{
    // Page 0 has no title, so the loop starts at 1. Each title's centre must lie within one pixel
    // of its page's centre.
    for (int i = 1; i < 13; ++i) {
        QLabel* title = form->Page(i)->Title();
        ASSERT_NE(title, nullptr) << i;
        const int centre = title->x() + title->width() / 2;
        EXPECT_NEAR(centre, form->Page(i)->width() / 2, 1) << i;
    }
    EXPECT_EQ(form->Page(2)->Title()->text(), QStringLiteral("Wybieranie nazwy"));
    EXPECT_EQ(form->Page(1)->Title()->text(), QStringLiteral("Statystyka"));
    EXPECT_EQ(form->Page(0)->Title(), nullptr);
}

TEST_F(MainWindowTest, NamesAreTrimmedCutAndNeverEmpty)
{
    // Names are cut at 40 characters, so 55 typed letters keep their first 40.
    const QString fiftyFive = QString(55, QLatin1Char('a'));
    struct SCase
    {
        QString typed;
        QString stored;
    } cases[] = {
        {QStringLiteral("   Żółkiewski Łukasz  "), QStringLiteral("Żółkiewski Łukasz")},
        {fiftyFive, QString(40, QLatin1Char('a'))},
        // Characters outside the basic plane count as one each, never split.
        {QString(39, QLatin1Char('b')) + kClef + "cc", QString(39, QLatin1Char('b')) + kClef},
        {kClef.repeated(45), kClef.repeated(40)},
        // A cut that ends on a blank does not leave it at the end.
        {QString(39, QLatin1Char('d')) + "  ee", QString(39, QLatin1Char('d'))},
        {QStringLiteral("   "), kPlaceholder},
        {QString(), kPlaceholder},
    };
    // Each case adds a new patient. The stored name, the label, the list row and the patient's
    // list index are all checked right after typing.
    for (const SCase& c : cases) {
        AddPatient(c.typed);
        EXPECT_EQ(form->Patient().Name(), c.stored) << c.typed.toStdString();
        EXPECT_EQ(form->NameLabel()->text(), c.stored);
        EXPECT_EQ(Patients()->currentItem()->text(0), c.stored);
        EXPECT_EQ(form->Patient().ListIndex(),
                  Patients()->indexOfTopLevelItem(Patients()->currentItem()));
    }
    // Adding saves the previous patient: the stored names follow the rules.
    const int id = form->Patient().ActiveId();
    // Adding another patient stores the previous one, so the last case's placeholder name is now
    // in the database.
    form->actPacDodaj->trigger();
    Type(QStringLiteral("Nowak Anna"));
    EXPECT_EQ(Scalar("SELECT NazwiskoImie FROM Pacjenci WHERE idPac=?", {id}).toString(),
              kPlaceholder);
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM Pacjenci WHERE NazwiskoImie=?",
                     {QStringLiteral("Żółkiewski Łukasz")})
                  .toInt(),
              1);
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM Pacjenci WHERE NazwiskoImie=?",
                     {QString(40, QLatin1Char('a'))})
                  .toInt(),
              1);
    // The list is kept in name order.
    const QStringList names = Names();
    // Order is judged with the list item's own compare function rather than plain string order.
    for (int i = 1; i < names.size(); ++i)
        EXPECT_LE(CPatientListItem::Compare(names[i - 1], names[i]), 0) << i;
}

TEST_F(MainWindowTest, EditingStartsOnlyFromTheActionsAndShowsThePlaceholderForNoName)
{
    AddPatient(QStringLiteral("Kowalski Jan"));
    // A double click on the name does not edit it.
    const QRect r = Patients()->visualItemRect(Patients()->currentItem());
    // A double click does not open an editor; only the edit and add actions do.
    QTest::mouseDClick(Patients()->viewport(), Qt::LeftButton, {}, r.center());
    EXPECT_EQ(Editor(), nullptr);

    form->actPacEdytuj->trigger();
    auto* editor = Editor();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->text(), QStringLiteral("Kowalski Jan"));
    Type(QStringLiteral("Kowalska Janina"));
    EXPECT_EQ(form->Patient().Name(), QStringLiteral("Kowalska Janina"));

    // A new patient's editor starts with the placeholder, which is the
    // patient's name until something is typed.
    form->actPacDodaj->trigger();
    editor = Editor();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->text(), kPlaceholder);
    EXPECT_EQ(form->Patient().Name(), kPlaceholder);
    // Escape cancels the editor, and the row keeps the placeholder as the new patient's name.
    QTest::keyClick(editor, Qt::Key_Escape);
    QCoreApplication::processEvents();
    EXPECT_EQ(Patients()->currentItem()->text(0), kPlaceholder);
}

TEST_F(MainWindowTest, ActivePatientIsRememberedAcrossARestart)
{
    AddPatient(QStringLiteral("Adamska Ewa"));
    AddPatient(QStringLiteral("Zieliński Piotr"));
    // The first-added patient is made active, so the remembered patient is not simply the last one
    // added. The list is sorted, so after the restart it is at index 0.
    ClickPatient(QStringLiteral("Adamska Ewa"));
    EXPECT_EQ(form->Patient().Name(), QStringLiteral("Adamska Ewa"));

    Restart();
    EXPECT_EQ(Names(), (QStringList{"Adamska Ewa", "Zieliński Piotr"}));
    EXPECT_EQ(form->Patient().Name(), QStringLiteral("Adamska Ewa"));
    EXPECT_EQ(form->NameLabel()->text(), QStringLiteral("Adamska Ewa"));
    ASSERT_NE(Patients()->currentItem(), nullptr);
    EXPECT_EQ(Patients()->currentItem()->text(0), QStringLiteral("Adamska Ewa"));
    EXPECT_EQ(form->Patient().ListIndex(), 0);
}

TEST_F(MainWindowTest, NameAndDescriptionAreStoredWhenAnotherPatientIsSelected)
{
    AddPatient(QStringLiteral("Adamska Ewa"));
    AddPatient(QStringLiteral("Zieliński Piotr"));
    ClickPatient(QStringLiteral("Adamska Ewa"));
    const int adamska = form->Patient().ActiveId();
    // The description and then the name are changed. Both must reach the database when another
    // patient is clicked, and the memo must be empty for the patient clicked.
    form->PatientsPage()->memoOpis->setPlainText(QStringLiteral("Afazja ruchowa, ćwiczyć rano."));
    form->actPacEdytuj->trigger();
    Type(QStringLiteral("Adamska-Nowak Ewa"));

    ClickPatient(QStringLiteral("Zieliński Piotr"));
    EXPECT_EQ(form->Patient().Name(), QStringLiteral("Zieliński Piotr"));
    EXPECT_EQ(form->PatientsPage()->memoOpis->toPlainText(), QString());
    EXPECT_EQ(Scalar("SELECT Opis FROM Pacjenci WHERE idPac=?", {adamska}).toString(),
              QStringLiteral("Afazja ruchowa, ćwiczyć rano."));
    EXPECT_EQ(Scalar("SELECT NazwiskoImie FROM Pacjenci WHERE idPac=?", {adamska}).toString(),
              QStringLiteral("Adamska-Nowak Ewa"));

    ClickPatient(QStringLiteral("Adamska-Nowak Ewa"));
    EXPECT_EQ(form->PatientsPage()->memoOpis->toPlainText(),
              QStringLiteral("Afazja ruchowa, ćwiczyć rano."));
}

TEST_F(MainWindowTest, ATypedNameIsStoredAtOnce)
{
    // Nothing else happens after the name: a program that is killed now must
    // still find it in the database.
    AddPatient(QStringLiteral("Adamska Ewa"));
    // The id is checked right after Return, with no selection change or exit in between.
    const int id = form->Patient().ActiveId();
    EXPECT_EQ(Scalar("SELECT NazwiskoImie FROM Pacjenci WHERE idPac=?", {id}).toString(),
              QStringLiteral("Adamska Ewa"));
    form->actPacEdytuj->trigger();
    Type(QStringLiteral("Adamska-Nowak Ewa"));
    EXPECT_EQ(Scalar("SELECT NazwiskoImie FROM Pacjenci WHERE idPac=?", {id}).toString(),
              QStringLiteral("Adamska-Nowak Ewa"));
}

TEST_F(MainWindowTest, DescriptionIsCutAt4000Characters)
{
    AddPatient(QStringLiteral("Nowak Anna"));
    // 4100 characters are set at once, and the memo itself keeps only the first 4000.
    form->PatientsPage()->memoOpis->setPlainText(QString(4100, QLatin1Char('x')));
    EXPECT_EQ(form->PatientsPage()->memoOpis->toPlainText().size(), 4000);
    EXPECT_EQ(form->Patient().Description().size(), 4000);

    // Counted in characters: a character of two UTF-16 units counts once
    // and is never split.
    form->PatientsPage()->memoOpis->setPlainText("x" + kClef.repeated(4100));
    // The text is 1 + 4100 characters, each clef taking two UTF-16 units. The cut keeps 4000
    // characters (the x and 3999 clefs), which is 7999 units.
    EXPECT_EQ(form->PatientsPage()->memoOpis->toPlainText(), "x" + kClef.repeated(3999));
    EXPECT_EQ(form->Patient().Description(), "x" + kClef.repeated(3999));
}

TEST_F(MainWindowTest, KeysNeverChangeTheActivePatientOnlyAClickDoes)
{
    AddPatient(QStringLiteral("Adamska Ewa"));
    AddPatient(QStringLiteral("Bąk Tomasz"));
    AddPatient(QStringLiteral("Cichy Jan"));
    ClickPatient(QStringLiteral("Bąk Tomasz"));
    const int active = form->Patient().ActiveId();
    // Arrow, End and Home keys move neither the active patient nor the current row.
    for (Qt::Key key : {Qt::Key_Down, Qt::Key_Up, Qt::Key_End, Qt::Key_Home}) {
        QTest::keyClick(Patients(), key);
        EXPECT_EQ(form->Patient().ActiveId(), active);
        EXPECT_EQ(Patients()->currentItem()->text(0), QStringLiteral("Bąk Tomasz"));
    }
    // A click on empty space keeps the active patient selected.
    QTest::mouseClick(Patients()->viewport(), Qt::LeftButton, {},
                      QPoint(10, Patients()->viewport()->height() - 5));
    // The click lands near the bottom of the viewport, away from the three rows at its top, where
    // no item is.
    QCoreApplication::processEvents();
    EXPECT_EQ(form->Patient().ActiveId(), active);
    ASSERT_EQ(Patients()->selectedItems().size(), 1);
    EXPECT_EQ(Patients()->selectedItems().front()->text(0), QStringLiteral("Bąk Tomasz"));
}

TEST_F(MainWindowTest, StartChecksTheChosenExercisesAndTheirCategories)
{
    // A start checks in order: first that any exercise is chosen, then each chosen exercise's
    // categories. Each refusal shows its warning, opens that exercise's page and does not run the
    // therapy.
    AddPatient(QStringLiteral("Kowalski Jan"));
    {
        MessageAnswerer answers;
        form->actStart->trigger();
        ASSERT_EQ(answers.shown.size(), 1);
        EXPECT_TRUE(
            Text(answers, 0)
                .startsWith(QStringLiteral("Musisz wybrać ćwiczenia aby rozpocząć terapię.")));
    }
    ClickSquare(CTherapySettings::WY);
    // Selected is a bit mask; with only WY ticked it reads 1, so WY is bit 0.
    EXPECT_EQ(form->Patient().Settings().Selected(), 1);
    ClickSquare(CTherapySettings::PWP);
    ClickSquare(CTherapySettings::WYL);
    EXPECT_EQ(form->Patient().Settings().SelectedCount(), 3);

    CTherapySettings& s = form->Patient().Settings();
    // The flag bits of WY and PWP are cleared and all three WYL kinds are switched off, so each
    // chosen exercise has nothing to draw from. With no kinds, WYL's task count reads 0.
    s.Get_ExeSet(CTherapySettings::WY).Flags &= ~0x1FF;
    s.Get_ExeSet(CTherapySettings::PWP).Flags &= ~0xF;
    s.SetWylDays(false);
    s.SetWylMonths(false);
    s.SetWylDigits(false);
    ASSERT_EQ(s.Get_ExeSet(CTherapySettings::WYL).LZ, 0);
    struct SStep
    {
        int fix; // the exercise whose category is ticked after the message
        QString message;
        int page;
    } steps[] = {
        {CTherapySettings::WY, "Nie wybrano żadnej kategorii obrazków!", 2},
        {CTherapySettings::PWP, "Nie wybrano żadnej kategorii przysłów!", 6},
        {CTherapySettings::WYL, "Nie wybrano żadnego typu ciągów!", 9},
    };
    int runs = 0;
    // A runner that only counts stands in for the therapy window, so the final, accepted start can
    // be checked without one.
    form->SetTherapyRunner([&runs](CPatient&, CStatistics&) { ++runs; });
    for (const SStep& step : steps) {
        // The page is reset to 0 before each start, so the page each refusal opens is seen.
        form->Bookmarks().SetCurrent(0);
        MessageAnswerer answers;
        form->actStart->trigger();
        ASSERT_EQ(answers.shown.size(), 1);
        EXPECT_EQ(answers.shown[0].kind, TFormMessage::KindWarning);
        EXPECT_EQ(Text(answers, 0), step.message);
        EXPECT_EQ(Page(), step.page);
        EXPECT_EQ(runs, 0);
        // Each step repairs only the exercise just reported, so the next start reports the next
        // one; after the last repair nothing is reported.
        if (step.fix == CTherapySettings::WYL)
            s.SetWylDays(true);
        else
            s.Get_ExeSet(step.fix).Flags |= 1;
    }
    MessageAnswerer none;
    form->actStart->trigger();
    EXPECT_TRUE(none.shown.isEmpty());
    EXPECT_EQ(runs, 1);
}

TEST_F(MainWindowTest, ATherapyIsRunStoredAndShownOnTheStatisticsPage)
{
    AddPatient(QStringLiteral("Kowalski Jan"));
    ClickSquare(CTherapySettings::UK);
    ClickSquare(CTherapySettings::WY);
    bool waitShown = false;
    int order0 = -1;
    // The runner stands in for the therapy. It records whether the wait picture is up and which
    // exercise comes first, then fills WY's results as a therapy would.
    form->SetTherapyRunner([&](CPatient& patient, CStatistics& stats) {
        waitShown = form->WaitShown();
        order0 = patient.Settings().Order()[0];
        // The patient works and then stops: two WY tasks, one with an error.
        CStatEx* wy = stats.Get_P_StatEx(CTherapySettings::WY);
        wy->Rozw = 2;
        wy->Blad = 1;
        wy->Czas = 600;
    });
    form->actStart->trigger();
    EXPECT_TRUE(waitShown);
    EXPECT_FALSE(form->WaitShown());
    EXPECT_EQ(order0, CTherapySettings::UK); // the order of ticking
    // After the therapy, the statistics page is shown with the new therapy selected, and the
    // patient's row gets today's date in its third column.
    EXPECT_EQ(Page(), 1);
    ASSERT_EQ(Therapies()->topLevelItemCount(), 1);
    EXPECT_EQ(Therapies()->currentItem(), Therapies()->topLevelItem(0));
    const QString today = QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy"));
    EXPECT_TRUE(Therapies()->topLevelItem(0)->text(0).contains(today));
    EXPECT_EQ(Patients()->currentItem()->text(2), today);

    const int id = form->Patient().ActiveId();
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM Statystyki WHERE idPac=?", {id}).toInt(), 1);
    // Two exercise rows are stored for the one therapy, one for each ticked exercise.
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM Cwiczenia").toInt(), 2);
    // The last-therapy date reaches the database with the patient's record.
    Restart();
    EXPECT_EQ(form->Patient().LastDateText(), today);
    EXPECT_EQ(Therapies()->topLevelItemCount(), 1);
}

TEST_F(MainWindowTest, DeletingAPatientAsksAndAsksAgainAboutRecordings)
{
    form->SetTherapyRunner([](CPatient&, CStatistics&) {});
    AddPatient(QStringLiteral("Adamska Ewa"));
    AddPatient(QStringLiteral("Bąk Tomasz"));
    AddPatient(QStringLiteral("Cichy Jan"));
    // Bąk has a therapy with a recorded utterance.
    ClickPatient(QStringLiteral("Bąk Tomasz"));
    ClickSquare(CTherapySettings::WY);
    // A start with the empty runner stores one therapy for this patient, so a recording can be
    // attached to it.
    form->actStart->trigger();
    CStatistics& stats = form->Statistics();
    // The therapy just stored is loaded to get the file name of its utterance recording, which is
    // then written as an empty wave.
    stats.LoadTherapy(form->Patient().ActiveId(),
                      Therapies()->topLevelItem(0)->data(0, Qt::UserRole).toInt());
    QDir().mkpath(QStringLiteral("Nagrane"));
    ASSERT_TRUE(CNagrywanie::WriteEmptyWave(stats.UtteranceFileName()));
    Therapies()->topLevelItem(0)->setSelected(true);
    stats.RefreshRecordingMarks(Therapies());
    const QString recording = stats.UtteranceFileName();
    form->Bookmarks().SetCurrent(0);

    {
        // Yes to the first question and No to the recordings question: nothing is deleted and the
        // file stays.
        MessageAnswerer answers({MessageAnswerer::Tak, MessageAnswerer::Nie});
        form->actPacUsun->trigger();
        ASSERT_EQ(answers.shown.size(), 2);
        EXPECT_EQ(Text(answers, 0), QStringLiteral("Czy naprawdę chcesz usunąć pacjenta?"));
        EXPECT_EQ(Rows(answers, 1), (QStringList{"Dla tego pacjenta istnieją nagrania",
                                                 "i zostaną one również usunięte.", "",
                                                 "Czy chcesz kontynuować usuwanie?"}));
        EXPECT_EQ(Names().size(), 3);
        EXPECT_TRUE(QFile::exists(recording));
    }
    {
        // Yes to both questions: the patient and the recording file are deleted.
        MessageAnswerer answers({MessageAnswerer::Tak, MessageAnswerer::Tak});
        form->actPacUsun->trigger();
        EXPECT_EQ(answers.shown.size(), 2);
        EXPECT_EQ(Names(), (QStringList{"Adamska Ewa", "Cichy Jan"}));
        EXPECT_FALSE(QFile::exists(recording));
        // The patient at the same place becomes active.
        EXPECT_EQ(form->Patient().Name(), QStringLiteral("Cichy Jan"));
        EXPECT_EQ(Patients()->currentItem()->text(0), QStringLiteral("Cichy Jan"));
    }
    {
        // Without recordings one question; the last one gives way to the one
        // before it.
        MessageAnswerer answers({MessageAnswerer::Tak});
        form->actPacUsun->trigger();
        EXPECT_EQ(answers.shown.size(), 1);
        EXPECT_EQ(Names(), (QStringList{"Adamska Ewa"}));
        EXPECT_EQ(form->Patient().Name(), QStringLiteral("Adamska Ewa"));
    }
    {
        // No at the only question keeps the last patient.
        MessageAnswerer answers({MessageAnswerer::Nie});
        form->actPacUsun->trigger();
        EXPECT_EQ(Names().size(), 1);
    }
    {
        MessageAnswerer answers({MessageAnswerer::Tak});
        form->actPacUsun->trigger();
        EXPECT_TRUE(Names().isEmpty());
        // With the list empty no patient is active: id and list index are -1, the name label is
        // empty and the therapies list is cleared.
        EXPECT_EQ(form->Patient().ActiveId(), -1);
        EXPECT_EQ(form->NameLabel()->text(), QString());
        EXPECT_EQ(Therapies()->topLevelItemCount(), 0);
        EXPECT_EQ(form->Patient().ListIndex(), -1);
    }
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM Pacjenci").toInt(), 0);
}

// A patient with words of their own: the therapist says whether the words go
// with them (also when the question is closed) or become everyone's; they
// never stay with a patient who is gone, where another could get them.
TEST_F(MainWindowTest, DeletingAPatientAsksWhatBecomesOfTheirPersonalWords)
{
    struct Case
    {
        const char* name;
        MessageAnswerer::EAnswer answer;
        bool kept;
    };
    // No and Escape both delete the patient's words with the patient; only Yes keeps them, given
    // to everyone.
    const Case cases[] = {{"Nie", MessageAnswerer::Nie, false},
                          {"Escape", MessageAnswerer::Escape, false},
                          {"Tak", MessageAnswerer::Tak, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AddPatient(QStringLiteral("Adamska Ewa"));
        const int adamska = form->Patient().ActiveId();
        AddPatient(QStringLiteral("Bąk Tomasz"));
        const int bak = form->Patient().ActiveId();
        AddPatient(QStringLiteral("Cichy Jan"));
        ClickPatient(QStringLiteral("Bąk Tomasz"));
        ASSERT_EQ(form->Patient().ActiveId(), bak);
        // The own material is opened in the current folder, the program folder the window works
        // in.
        COwnMaterial own(QDir::currentPath());
        ASSERT_TRUE(own.Open());
        ASSERT_NO_FATAL_FAILURE(
            StoreWords(own, {{"KOT", bak}, {"PIES", bak}, {"LAS", adamska}, {"DOM", -1}}));
        form->PatientsPage()->SetOwnMaterial(&own);
        int changes = 0;
        // Counts the notices that the own material changed; only a deletion that touched words
        // raises one.
        form->PatientsPage()->OnOwnMaterialChanged = [&changes] { ++changes; };
        {
            // "Nie" at the first question deletes nothing.
            MessageAnswerer answers({MessageAnswerer::Nie});
            form->actPacUsun->trigger();
            EXPECT_EQ(answers.shown.size(), 1);
            EXPECT_EQ(own.PatientWords(bak), QStringList({"KOT", "PIES"}));
        }
        {
            MessageAnswerer answers({MessageAnswerer::Tak, c.answer});
            form->actPacUsun->trigger();
            ASSERT_EQ(answers.shown.size(), 2);
            // The second question lists the patient's own words, comma-separated.
            EXPECT_EQ(Rows(answers, 1),
                      (QStringList{"Pacjent ma własne słowa tylko dla siebie:", "KOT, PIES",
                                   "Czy oddać je wszystkim pacjentom?",
                                   "(„Nie”: zostaną usunięte razem z pacjentem)"}));
        }
        EXPECT_EQ(Names(), (QStringList{"Adamska Ewa", "Cichy Jan"}));
        EXPECT_EQ(changes, 1);
        COwnMaterial stored(QDir::currentPath());
        ASSERT_TRUE(stored.Open());
        // The outcome is checked in the material the page holds and in one opened afresh, so it is
        // known to be stored and not only in memory.
        for (const COwnMaterial* store : {&own, &stored}) {
            EXPECT_TRUE(store->PatientWords(bak).isEmpty());
            EXPECT_EQ(store->FindName("LAS")->Pacjent, adamska);
            EXPECT_EQ(store->FindName("KOT") != nullptr, c.kept);
            if (c.kept) {
                EXPECT_EQ(store->FindName("KOT")->Pacjent, COwnWord::Everyone);
            }
        }
        {
            // A patient without words of their own: no question about them.
            ASSERT_EQ(form->Patient().Name(), QStringLiteral("Cichy Jan"));
            MessageAnswerer answers({MessageAnswerer::Tak});
            form->actPacUsun->trigger();
            EXPECT_EQ(answers.shown.size(), 1);
            EXPECT_EQ(changes, 1);
        }
        {
            MessageAnswerer answers({MessageAnswerer::Tak, MessageAnswerer::Nie});
            form->actPacUsun->trigger();
            EXPECT_TRUE(Names().isEmpty());
            // Deleting the last patient with No removes that patient's word too.
            EXPECT_EQ(own.FindName("LAS"), nullptr);
        }
        // The material is detached and its files removed, so the next case starts with no own
        // words.
        form->PatientsPage()->SetOwnMaterial(nullptr);
        QFile::remove(own.DatabasePath());
        QDir(own.FolderPath()).removeRecursively();
    }
}

// The main window on a clinic database (the persistent setting names it, in
// settings of the test's own).
class MainWindowOnClinic : public MainWindowTest
{
protected:
    void SetUp() override
    {
        // Settings are redirected to a temporary folder before anything reads them, so the clinic
        // connection written here stays out of the user's own settings.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings.path());
        QString problem;
        // Each test gets a new database on the test server; an empty problem text means it was
        // made.
        conninfo = PgTestServer::Instance().NewDatabase(&problem);
        ASSERT_TRUE(problem.isEmpty()) << problem.toStdString();
        // Written before the base SetUp builds the window, which then finds the clinic connection
        // in this setting.
        ASSERT_TRUE(RegWriteText("Klinika", "Polaczenie", conninfo));
        MainWindowTest::SetUp();
    }
    void TearDown() override
    {
        // The window is destroyed before the setting is cleared and its database dropped.
        MainWindowTest::TearDown();
        RegWriteText("Klinika", "Polaczenie", QString());
        PgTestServer::Instance().DropDatabase(conninfo);
    }

    TempDir settings;
    QString conninfo;
};

// On a clinic store the personal words are the clinic patient's: the
// question names those another workstation gave them too, and the answer
// holds for every workstation - "Tak" gives them to everyone before the
// patient (whose words go with them) is deleted, "Nie" lets them go.
TEST_F(MainWindowOnClinic, DeletingAPatientKeepsTheChoiceForTheirPersonalWords)
{
    // The window must have opened the clinic store and not the folder's file.
    ASSERT_TRUE(form->Patient().Connection()->IsClinic());
    AddPatient(QStringLiteral("Adamska Ewa"));
    const int adamska = form->Patient().ActiveId();
    AddPatient(QStringLiteral("Bąk Tomasz"));
    const int bak = form->Patient().ActiveId();
    AddPatient(QStringLiteral("Cichy Jan"));
    const int cichy = form->Patient().ActiveId();
    COwnMaterial here(QDir::currentPath());
    here.UseClinic(*form->Patient().Connection());
    ASSERT_TRUE(here.Open()) << here.LastError().toStdString();
    form->PatientsPage()->SetOwnMaterial(&here);
    // The words come from another workstation after this one read the material.
    CDbConnection room2;
    // A second connection stands for another workstation. Its words are stored after this window's
    // material was opened, so they are not in what that material read.
    room2.Connect(conninfo);
    COwnMaterial there(QDir::currentPath());
    there.UseClinic(room2);
    ASSERT_TRUE(there.Open()) << there.LastError().toStdString();
    ASSERT_NO_FATAL_FAILURE(StoreWords(there, {{"KOT", bak}, {"PIES", cichy}, {"LAS", adamska}}));

    const struct
    {
        const char* patient;
        const char* word;
        MessageAnswerer::EAnswer answer;
        bool kept;
    } cases[] = {{"Cichy Jan", "PIES", MessageAnswerer::Nie, false},
                 {"Bąk Tomasz", "KOT", MessageAnswerer::Tak, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.word);
        ClickPatient(QString::fromUtf8(c.patient));
        {
            MessageAnswerer answers({MessageAnswerer::Tak, c.answer});
            form->actPacUsun->trigger();
            ASSERT_EQ(answers.shown.size(), 2);
            // The second row of the second question names the deleted patient's word, even though
            // the other connection stored it.
            EXPECT_EQ(Rows(answers, 1).value(1), QString::fromLatin1(c.word));
        }
        EXPECT_FALSE(Names().contains(QString::fromUtf8(c.patient)));
        // The other workstation refreshes, so the outcome is checked as the clinic holds it for
        // both.
        ASSERT_TRUE(there.Refresh());
        for (const COwnMaterial* own : {&here, &there}) {
            const COwnWord* word = own->FindName(QString::fromLatin1(c.word));
            EXPECT_EQ(word != nullptr, c.kept);
            if (word) {
                EXPECT_EQ(word->Pacjent, COwnWord::Everyone);
            }
            EXPECT_EQ(own->FindName("LAS")->Pacjent, adamska);
        }
    }
    EXPECT_EQ(Names(), QStringList{"Adamska Ewa"});
    form->PatientsPage()->SetOwnMaterial(nullptr);
}

// A stored active patient that no longer exists (the program was killed right
// after deleting it): no patient is active, and neither the focus nor the
// keys may give the list a row that the two buttons would then act on.
TEST_F(MainWindowTest, WithoutAnActivePatientTheListShowsNoRowToEditOrDelete)
{
    AddPatient(QStringLiteral("Adamska Ewa"));
    AddPatient(QStringLiteral("Bąk Tomasz"));
    Destroy();
    {
        CDbConnection db;
        db.Connect(folder.file("pacmem.qp"));
        // The stored active id is set to one no patient has, as if the program ended right after a
        // deletion.
        db.Execute("UPDATE Ust SET AktywnyPac=999");
    }
    Create();
    Activate();
    ASSERT_EQ(form->Patient().ActiveId(), -1);
    QTest::keyClick(Patients(), Qt::Key_Down);
    QCoreApplication::processEvents();
    EXPECT_EQ(Patients()->currentItem(), nullptr);
    EXPECT_TRUE(Patients()->selectedItems().isEmpty());

    form->actPacEdytuj->trigger();
    // Edit may or may not open an editor; either way, the names in the list and in the database
    // must stay as they were.
    if (Editor())
        Type(QStringLiteral("Nowak Anna"));
    EXPECT_EQ(Names(), StoredNames());
    EXPECT_EQ(Names(), (QStringList{"Adamska Ewa", "Bąk Tomasz"}));
    {
        MessageAnswerer answers({MessageAnswerer::Tak, MessageAnswerer::Tak});
        form->actPacUsun->trigger();
        // No question appears: delete does nothing without an active patient.
        EXPECT_TRUE(answers.shown.isEmpty());
    }
    EXPECT_EQ(Names(), (QStringList{"Adamska Ewa", "Bąk Tomasz"}));
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM Pacjenci").toInt(), 2);

    // A click makes a patient active; from then on the buttons work on it.
    ClickPatient(QStringLiteral("Bąk Tomasz"));
    form->actPacEdytuj->trigger();
    // Once a patient is clicked, the edit acts on it and the new name is stored.
    Type(QStringLiteral("Bąk Tomasz Jan"));
    EXPECT_EQ(Names(), StoredNames());
    EXPECT_EQ(Names(), (QStringList{"Adamska Ewa", "Bąk Tomasz Jan"}));
}

// The description box belongs to the active patient: with none there is
// nowhere to keep what would be typed.
TEST_F(MainWindowTest, WithoutAnActivePatientTheDescriptionTakesNoText)
{
    Activate();
    QPlainTextEdit* memo = form->PatientsPage()->memoOpis;
    memo->setFocus();
    // Typed keys are dropped while no patient is active; after adding one, the same typing reaches
    // the patient's description.
    QTest::keyClicks(memo, QStringLiteral("Opis"));
    EXPECT_EQ(memo->toPlainText(), QString());
    AddPatient(QStringLiteral("Nowak Anna"));
    memo->setFocus();
    QTest::keyClicks(memo, QStringLiteral("Opis"));
    EXPECT_EQ(form->Patient().Description(), QStringLiteral("Opis"));
}

// A database that refuses the last save must not end the program with
// std::terminate: the user is told, and the rest of the shutdown runs.
TEST_F(MainWindowTest, ASaveThatFailsAtExitIsReportedAndTheProgramEndsInOrder)
{
    AddPatient(QStringLiteral("Nowak Anna"));
    form->PatientsPage()->memoOpis->setPlainText(QStringLiteral("Nowy opis"));
    // Destroying the window saves the patient, and the trigger makes that save fail.
    RefusePatientUpdates();
    QStringList shown;
    // Application messages are caught so the failure is counted instead of shown; the handler
    // answers Ok as the dialog would.
    const AppMessageFn previous =
        SetAppMessageHandler([&shown](QMessageBox::Icon icon, const QString&, const QString& text,
                                      QMessageBox::StandardButtons) {
            EXPECT_EQ(icon, QMessageBox::Critical);
            shown << text;
            return QMessageBox::Ok;
        });
    message.reset();
    // Destroying the window runs the exit save and the shutdown after it.
    form.reset();
    SetAppMessageHandler(previous);
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].startsWith(QStringLiteral("Nie udało się zapisać danych pacjenta!")))
        << shown[0].toStdString();
    // Both global skin containers are cleared, so the shutdown ran to its end after the failed
    // save.
    EXPECT_EQ(WindowsContainer, nullptr);
    EXPECT_EQ(ButtonsContainer, nullptr);
}

// The therapy's results go into the database before the patient's date: a
// date that cannot be written must not take the results with it.
TEST_F(MainWindowTest, TheResultsAreStoredEvenWhenTheTherapyDateIsNot)
{
    AddPatient(QStringLiteral("Kowalski Jan"));
    ClickSquare(CTherapySettings::WY);
    // The trigger is added inside the runner, after the therapy has begun, so only the patient's
    // later update fails.
    form->SetTherapyRunner([this](CPatient&, CStatistics& stats) {
        stats.Get_P_StatEx(CTherapySettings::WY)->Rozw = 3;
        RefusePatientUpdates();
    });
    // The start throws, yet the therapy and its exercise row with 3 solved are stored and listed,
    // and the wait picture is gone.
    EXPECT_THROW(form->actStart->trigger(), CError);
    const int id = form->Patient().ActiveId();
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM Statystyki WHERE idPac=?", {id}).toInt(), 1);
    EXPECT_EQ(Scalar("SELECT Rozw FROM Cwiczenia").toInt(), 3);
    EXPECT_EQ(Therapies()->topLevelItemCount(), 1);
    EXPECT_FALSE(form->WaitShown());
    // Dropped so the save when the window is destroyed in TearDown succeeds.
    form->Patient().Connection()->Execute("DROP TRIGGER Odmowa");
}

// A therapy window that fails to start (its material missing, for one) ends
// the start with an error; the wait picture goes with it.
TEST_F(MainWindowTest, AStartThatFailsClearsTheWaitPicture)
{
    AddPatient(QStringLiteral("Kowalski Jan"));
    ClickSquare(CTherapySettings::WY);
    bool shownDuring = false;
    form->SetTherapyRunner([&](CPatient&, CStatistics&) {
        shownDuring = form->WaitShown();
        // Thrown while the wait picture is up, so the test sees whether it is taken down on the
        // way out.
        throw CError(QStringLiteral("Brak pliku Data/cextb.bc"));
    });
    EXPECT_THROW(form->actStart->trigger(), CError);
    EXPECT_TRUE(shownDuring);
    EXPECT_FALSE(form->WaitShown());
    // Nothing is stored for a therapy that never ran.
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM Statystyki").toInt(), 0);
}

TEST_F(MainWindowTest, ColourAndGreyTwiceGivesColourBack)
{
    // A copy of the colour background, compared pixel for pixel after the two switches.
    const QImage colour = *form->Background();
    auto isGrey = [](const QImage& img) {
        // A pixel is grey when its three channels are equal; only the centre is sampled.
        const QColor c = img.pixelColor(img.width() / 2, img.height() / 2);
        return c.red() == c.green() && c.green() == c.blue();
    };
    ASSERT_FALSE(isGrey(colour));
    form->actMonoKolor->trigger();
    EXPECT_EQ(ColorMode, CM_MONO);
    // The film folder follows the colour mode: the grey folder in mono, the colour one back in
    // colour.
    EXPECT_EQ(FilmDir, QStringLiteral("Data/asmgr/"));
    EXPECT_TRUE(isGrey(*form->Background()));
    EXPECT_TRUE(isGrey(form->Bookmarks().Buffer()));
    EXPECT_FALSE(form->WaitShown());

    form->actMonoKolor->trigger();
    EXPECT_EQ(ColorMode, CM_COLOR);
    EXPECT_EQ(FilmDir, QStringLiteral("Data/asm/"));
    EXPECT_EQ(*form->Background(), colour);
}

TEST_F(MainWindowTest, ExitAsksFirst)
{
    {
        // No keeps the window; Yes closes it.
        MessageAnswerer answers({MessageAnswerer::Nie});
        form->actWyjscie->trigger();
        ASSERT_EQ(answers.shown.size(), 1);
        EXPECT_EQ(Text(answers, 0), QStringLiteral("Czy na pewno chcesz wyjść z programu?"));
        EXPECT_TRUE(form->isVisible());
    }
    MessageAnswerer answers({MessageAnswerer::Tak});
    form->actWyjscie->trigger();
    EXPECT_FALSE(form->isVisible());
}

TEST_F(MainWindowTest, TheMainButtonsAreInPlaceAndRunTheirActions)
{
    for (const char* name : {"tbInfo", "tbPomoc", "tbStart", "tbMonoKolor", "tbWyjscie"}) {
        CTransButton* b = form->Button(name);
        ASSERT_NE(b, nullptr) << name;
        EXPECT_TRUE(b->isVisible()) << name;
        EXPECT_EQ(b->size(), QSize(64, 64)) << name;
        // Each main button must lie wholly inside the window.
        EXPECT_TRUE(form->rect().contains(b->geometry())) << name;
    }
    EXPECT_EQ(form->Button("tbStart")->pos(), QPoint(914, 349));
    // The patient buttons stand at their markers on the patients page.
    EXPECT_EQ(form->Button("tbDodaj")->pos(), form->PatientsPage()->btPacjentDodaj->pos());
    EXPECT_EQ(form->Button("tbUsun")->pos(), form->PatientsPage()->btPacjentUsun->pos());

    MessageAnswerer answers;
    CTransButton* start = form->Button("tbStart");
    // With no patient, clicking the start button gives the same refusal as the start action.
    QTest::mouseClick(start, Qt::LeftButton, {}, start->rect().center());
    ASSERT_EQ(answers.shown.size(), 1);
    EXPECT_TRUE(Text(answers, 0).startsWith(QStringLiteral("Brak aktywnego pacjenta!")));
}

TEST_F(MainWindowTest, FirstShowFreesTheSplash)
{
    Destroy();
    // The splash is made before the window; the window's first show must free it and clear the
    // global.
    FormSplash = std::make_unique<TFormSplash>(QStringLiteral("Data/none.b"));
    Create();
    EXPECT_EQ(FormSplash, nullptr);
}

TEST_F(MainWindowTest, RecorderMessagesGoThroughTheMessageWindow)
{
    // The space check is replaced with one reporting 1024 bytes free. HasSpaceForRecording then
    // returns false, and its warning reaches the answerer through the message window.
    form->Recorder().SetSpaceCheck(QStringLiteral("."),
                                   [](const QString&, QString* drive, std::uint64_t* free) {
                                       *drive = QStringLiteral("/");
                                       *free = 1024;
                                       return true;
                                   });
    MessageAnswerer answers;
    EXPECT_FALSE(form->Recorder().HasSpaceForRecording());
    ASSERT_EQ(answers.shown.size(), 1);
    EXPECT_TRUE(
        Text(answers, 0).startsWith(QStringLiteral("Niewystarczająca ilość miejsca na dysku")));
}

// One damaged file and the start of the error expected for it.
struct SCreationFailure
{
    const char* file;
    const char* message;
    bool cut = false; // the first half of the file is left instead of none
};

class MainWindowCreationTest : public ::testing::TestWithParam<SCreationFailure>
{
};

TEST_P(MainWindowCreationTest, AMissingFileFailsCreationWithItsNumber)
{
    SetDisplayModeFor(1024, 768);
    ProgramFolder folder;
    ASSERT_TRUE(folder.ok());
    QFile file(folder.file(QLatin1String(GetParam().file)));
    if (GetParam().cut) {
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        // Halved in place; the truncated content is kept to check that a failed creation does not
        // rewrite it.
        ASSERT_TRUE(file.resize(file.size() / 2));
        file.close();
    } else {
        ASSERT_TRUE(file.remove());
    }
    // Read after the damage; the array is empty when the file was removed.
    const QByteArray left = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    file.close();
    // Building the window must throw CError; reaching FAIL means it did not.
    try {
        TFormMain form;
        FAIL() << "created with a damaged " << GetParam().file;
    } catch (const CError& e) {
        EXPECT_TRUE(e.Message().startsWith(QString::fromUtf8(GetParam().message)))
            << e.Message().toStdString();
        // Every such error ends with the same advice to reinstall the program.
        EXPECT_TRUE(e.Message().endsWith(QStringLiteral(
            "\n\n Jeśli ten błąd się powtarza, to proszę zainstalować program ponownie.")));
    }
    // What is left of a damaged file stays as it was.
    if (GetParam().cut) {
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), left);
    }
}

// Each of the three files is tested both removed and cut in half. The number in the message tells
// which resource failed: 01 and 02 for the two skin files, 03 for the patient database.
INSTANTIATE_TEST_SUITE_P(
    Files, MainWindowCreationTest,
    ::testing::Values(
        SCreationFailure{"pacmem.qp", "#03: Błąd bazy pacjentów!"},
        SCreationFailure{"Data/grwin.bc", "#01: Błąd podczas ładowania zasobów!"},
        SCreationFailure{"Data/bttofa.bc", "#02: Błąd podczas ładowania zasobów!"},
        SCreationFailure{"pacmem.qp", "#03: Błąd bazy pacjentów!", true},
        SCreationFailure{"Data/grwin.bc", "#01: Błąd podczas ładowania zasobów!", true},
        SCreationFailure{"Data/bttofa.bc", "#02: Błąd podczas ładowania zasobów!", true}));

} // namespace
