// The window of the therapist's own material: adding, editing and deleting
// own words with the mouse and keys, the name checked as it is typed, a
// picture framed from a photograph, and the messages of bad input.
#include "mainwindow/TFormMaterial.h"
#include "SkinFixture.h"
#include "app/DisplayMode.h"
#include "common/MessageAnswerer.h"
#include "common/TempDir.h"
#include "common/WaveFixture.h"
#include "content/CWords.h"
#include "content/ContentScramble.h"
#include "content/ContentSound.h"
#include "content/PhotoSizes.h"
#include "graphics/CDynamicPlace.h"
#include "mainwindow/CPictureFrameView.h"
#include "mainwindow/TFormMessage.h"
#include "platform/CDbConnection.h"
#include "platform/DatabaseSchema.h"

#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QImageWriter>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// The rows of a message that hold text (the window centres fewer rows).
QStringList Filled(QStringList rows)
{
    rows.removeAll(QString());
    return rows;
}

using A = MessageAnswerer;

// Each test gets a message window, a content database holding only the shipped word KOT, and an
// empty own-material store in a folder of its own. Open() builds the material window on demand;
// the members hold all of it between SetUp and TearDown.
class MaterialWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Every test starts at the 1280 x 960 design size and in colour; tests that loop over
        // other sizes or switch to grey rely on this reset.
        SetDisplayModeFor(1280, 960);
        ColorMode = CM_COLOR;
        ASSERT_TRUE(
            message.Open(SkinFixture::Get().OpenWindows(), SkinFixture::Get().OpenButtons()));
        // Shipped material: the word KOT.
        const QString content = dir.file("sdrow.qp");
        // The content database must exist before the row is inserted; without KOT, typing "kot"
        // would raise no reason and the name check would go untested.
        ASSERT_TRUE(CreateContentDatabase(content));
        {
            // The connection is scoped, so it closes before words.Open reads the same file.
            CDbConnection db;
            db.Connect(content);
            db.Execute("INSERT INTO Slowa (Nazwa, Slowo, BCIndex, Grupy, Opis, Jest) "
                       "VALUES ('KOT', 'kot', 0, 'Z', '', 1)");
        }
        ASSERT_TRUE(words.Open(content));
        ASSERT_TRUE(store.Open());
    }
    void TearDown() override
    {
        // The window was given message.get(), so it is destroyed before the message window is
        // closed.
        form.reset();
        message.Close();
        // ColorMode is global, so a grey test would otherwise leave the next test grey.
        ColorMode = CM_COLOR;
    }
    TFormMaterial& Open()
    {
        // Only patients 3 and 8 exist, so a word stored for patient 5 belongs to a missing
        // patient. Calling Open again replaces and destroys any earlier window.
        form = std::make_unique<TFormMaterial>(
            store, &words,
            QList<TFormMaterial::SPatientName>{{3, "Nowak Anna"}, {8, "Zieliński Jan"}},
            message.get());
        form->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(form.get()));
        return *form;
    }
    static void Click(QWidget* button)
    {
        // Fails early on a hidden or disabled button, naming it, instead of sending a click that
        // would do nothing. The assertion returns from Click only, so the test runs on.
        ASSERT_TRUE(button->isVisible() && button->isEnabled())
            << button->objectName().toStdString();
        // A check box takes clicks on its box and caption only.
        const QPoint at = qobject_cast<QCheckBox*>(button) ? QPoint(6, button->height() / 2)
                                                           : button->rect().center();
        // The click goes through the mouse, so the window's own signal handling runs as it would
        // for a user.
        QTest::mouseClick(button, Qt::LeftButton, {}, at);
    }
    // Key presses with the text of each letter, Polish letters too.
    static void KeyIn(QWidget* widget, const QString& text)
    {
        for (const QChar c : text) {
            // Key code 0 with a text means the widget gets only the letter's text, which covers
            // letters that have no key code of their own.
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
            QApplication::sendEvent(widget, &press);
            QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
            QApplication::sendEvent(widget, &release);
        }
    }
    void Type(const QString& text)
    {
        // Clearing by select-all and Delete goes through the edit's normal handling, so the name
        // check runs on the emptied field before the new text is typed.
        form->edNazwa->selectAll();
        QTest::keyClick(form->edNazwa, Qt::Key_Delete);
        KeyIn(form->edNazwa, text);
    }
    // A photograph stored 900 x 1200, red above and blue below, with EXIF
    // orientation 6: upright it is 1200 x 900, blue on the left, red on the
    // right.
    QString Photograph()
    {
        QImage stored(900, 1200, QImage::Format_RGB888);
        QPainter p(&stored);
        p.fillRect(0, 0, 900, 600, Qt::red);
        p.fillRect(0, 600, 900, 600, Qt::blue);
        p.end();
        QByteArray jpeg;
        QBuffer buffer(&jpeg);
        buffer.open(QIODevice::WriteOnly);
        EXPECT_TRUE(stored.save(&buffer, "JPG", 95));
        const unsigned char exif[] = {0xFF, 0xE1, 0x00, 0x22, 'E',  'x',  'i',  'f',  0,
                                      0,    'I',  'I',  0x2A, 0x00, 0x08, 0x00, 0x00, 0x00,
                                      0x01, 0x00, 0x12, 0x01, 0x03, 0x00, 0x01, 0x00, 0x00,
                                      0x00, 6,    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00};
        // Offset 2 is just after the JPEG start-of-image marker, so the APP1 segment comes before
        // the encoder's own segments, where readers look for EXIF.
        jpeg.insert(2, reinterpret_cast<const char*>(exif), sizeof exif);
        const QString path = dir.file("zdjecie.jpg");
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(jpeg);
        return path;
    }

    // Stores an own word: with a recorded voice, or with `colour`'s picture
    // and the synthesizer's voices.
    COwnWord Stored(const char* name, int patient = COwnWord::Everyone, const char* riddle = "",
                    QColor colour = QColor())
    {
        COwnWord word;
        word.Nazwa = QString::fromUtf8(name);
        word.Pacjent = patient;
        word.Opis = QString::fromUtf8(riddle);
        COwnMaterial::SMedia media;
        // A valid colour gives a picture in both stored sizes and no recording, so the store falls
        // back on the synthesizer. With no colour there is only a recorded voice.
        if (colour.isValid()) {
            media.Large = QImage(PhotoSize1280, QImage::Format_RGB888);
            media.Large.fill(colour);
            media.Small = media.Large.scaled(PhotoSize1024);
        } else {
            media.Voice = MakeWave(22050, 1, 16, 4000);
        }
        // EXPECT rather than ASSERT, because a helper that returns a value cannot use ASSERT.
        // Callers check HasFailure() where it matters.
        EXPECT_TRUE(store.Save(word, media)) << store.LastError().toStdString();
        return word;
    }

    // Declaration order matters: ownDir is built before store, which takes its path, and form
    // comes last, so it is destroyed first.
    TempDir dir;
    TempDir ownDir;
    CWords words;
    COwnMaterial store{ownDir.path()};
    MessageWindowFixture message;
    std::unique_ptr<TFormMaterial> form;
};

// The whole add path: a name, a category, a riddle, a patient, a framed photograph and a
// recording, all saved and then read back from the store.
TEST_F(MaterialWindowTest, AddsAWordWithPictureVoiceRiddleAndPatient)
{
    TFormMaterial& w = Open();
    // The word form stays disabled until Add or Edit is pressed.
    EXPECT_FALSE(w.gbSlowo->isEnabled());
    Click(w.btDodaj);
    ASSERT_TRUE(w.Editing());
    QTest::keyClicks(w.edNazwa, "burek");
    EXPECT_EQ(w.edNazwa->text(), "BUREK"); // in capitals as it is typed
    Click(w.cbKat[1]);                     // "Zwierzęta"
    KeyIn(w.edZagadka, "Nasz pies.");
    w.cbPacjent->setCurrentIndex(w.cbPacjent->findText("Zieliński Jan"));
    ASSERT_TRUE(w.LoadPictureFile(Photograph()));
    // The upright photograph has blue on the left and red on the right. Sampling both sides of the
    // render shows the EXIF turn was applied before framing.
    const QImage large = w.pbKadr->Frame().Render(PhotoSize1280);
    EXPECT_GT(large.pixelColor(100, 231).blue(), 200);
    EXPECT_GT(large.pixelColor(516, 231).red(), 200);
    ASSERT_FALSE(w.lbPodgladDuzy->picture().isNull());
    // The large preview is drawn wider than the small one.
    EXPECT_GT(w.lbPodgladDuzy->picture().boundingRect().width(),
              w.lbPodgladMaly->picture().boundingRect().width());
    const QByteArray voice = MakeWave(22050, 1, 16, 8000);
    w.SetVoice(voice);
    EXPECT_TRUE(w.lbGlos->text().contains("nowe nagranie"));
    Click(w.btZapisz);

    ASSERT_EQ(store.Words().size(), 1u);
    const COwnWord& word = store.Words()[0];
    EXPECT_EQ(word.Nazwa, "BUREK");
    // Category box i stands for bit i of Grupy, so box 1 alone gives 0x2.
    EXPECT_EQ(word.Grupy, 0x2);
    EXPECT_EQ(word.Opis, "Nasz pies.");
    EXPECT_EQ(word.Pacjent, 8);
    QFile sound(store.VoicePath(word) + ".wv");
    ASSERT_TRUE(sound.open(QIODevice::ReadOnly));
    // The voice file on disk is scrambled; unscrambling it must give back the exact bytes of the
    // recording.
    EXPECT_EQ(UnscrambleWv(sound.readAll()), voice);
    EXPECT_FALSE(store.RiddleVoicePath(word).isEmpty()); // spoken by the synthesizer
    for (const bool big : {true, false}) {
        QImage stored;
        ASSERT_TRUE(store.LoadPicture(word.Id, big, &stored));
        EXPECT_EQ(stored.size(), big ? PhotoSize1280 : PhotoSize1024);
        // Both stored sizes keep blue at the left edge, so the turn and framing carry through to
        // saving.
        EXPECT_GT(stored.pixelColor(10, stored.height() / 2).blue(), 200);
    }
    EXPECT_FALSE(w.Editing());
    ASSERT_EQ(w.lvSlowa->count(), 1);
    EXPECT_TRUE(w.lvSlowa->item(0)->text().startsWith("BUREK"));
    EXPECT_TRUE(w.lvSlowa->item(0)->text().contains("Zieliński Jan"));
    EXPECT_FALSE(w.lvSlowa->item(0)->icon().isNull());
    // Changed() reports that the store was modified while the window was open. It stays false
    // after a cancelled add.
    EXPECT_TRUE(w.Changed());
}

// Each case types a fresh name over the last one; the reason label, the Save button and the offer
// to edit the existing word must all follow the current text.
TEST_F(MaterialWindowTest, NameIsCheckedAsItIsTyped)
{
    COwnWord mama;
    mama.Nazwa = "MAMA";
    ASSERT_TRUE(store.Save(mama, {}));
    TFormMaterial& w = Open();
    Click(w.btDodaj);
    struct Case
    {
        QString typed;
        QString reason; // empty: the name can be saved
    };
    // Names that already exist in the program's material or in the own material, or that hold
    // anything but letters, are refused; 16 letters, Polish ones included, are accepted.
    const Case cases[] = {
        {"kot", "jest już w materiale programu"},
        {"mama", "jest już wśród własnych materiałów"},
        {"pies2", "tylko litery"},
        {"stary dom", "tylko litery"},
        {"dziadekzbigniewski", ""}, // the field takes the 16 letters a name may have
        {"żółw", ""},
    };
    for (const Case& c : cases) {
        Type(c.typed);
        // "dziadekzbigniewski" has 18 letters, so the field keeps the first 16:
        // "DZIADEKZBIGNIEWS".
        EXPECT_EQ(w.edNazwa->text(), c.typed.toUpper().left(16)) << c.typed.toStdString();
        if (c.reason.isEmpty())
            EXPECT_TRUE(w.lbNazwaUwaga->text().isEmpty()) << w.lbNazwaUwaga->text().toStdString();
        else
            EXPECT_TRUE(w.lbNazwaUwaga->text().contains(c.reason))
                << c.typed.toStdString() << ": " << w.lbNazwaUwaga->text().toStdString();
        EXPECT_EQ(w.btZapisz->isEnabled(), c.reason.isEmpty()) << c.typed.toStdString();
        // The edit offer appears only for a clash with an own word, never for a shipped one such
        // as KOT.
        EXPECT_EQ(w.btEdytujIstniejace->isVisible(), c.typed == "mama");
    }
    // The own word that exists is offered for editing.
    Type("mama");
    Click(w.btEdytujIstniejace);
    // Taking the offer switches the form to editing the stored MAMA, and the clash reason
    // disappears.
    EXPECT_EQ(w.EditedId(), mama.Id);
    EXPECT_EQ(w.edNazwa->text(), "MAMA");
    EXPECT_TRUE(w.lbNazwaUwaga->text().isEmpty());
}

// Editing keeps the stored voice, and deleting asks first: "Nie" keeps the word, "Tak" removes it,
// its list row and its voice file.
TEST_F(MaterialWindowTest, EditsAndDeletesWithTheQuestionAnswered)
{
    COwnWord dom;
    dom.Nazwa = "DOMEK";
    COwnMaterial::SMedia media;
    media.Voice = MakeWave(22050, 1, 16, 4000);
    ASSERT_TRUE(store.Save(dom, media));
    // The voice path is taken before the edit, so the check below can show that saving without a
    // new recording keeps the same file.
    const QString voice = store.VoicePath(store.Words()[0]);
    TFormMaterial& w = Open();
    ASSERT_EQ(w.lvSlowa->count(), 1);
    w.lvSlowa->setCurrentRow(0);
    Click(w.btEdytuj);
    ASSERT_EQ(w.EditedId(), dom.Id);
    Click(w.cbKat[0]);
    // Box 0 and box 8 give bits 0 and 8: 0x1 + 0x100 = 0x101.
    Click(w.cbKat[8]);
    Click(w.btZapisz);
    EXPECT_EQ(store.Words()[0].Grupy, 0x101);
    EXPECT_EQ(store.VoicePath(store.Words()[0]), voice); // the voice stays

    w.lvSlowa->setCurrentRow(0);
    {
        // Each answerer is scoped to its block, so its answers apply only to the click made inside
        // it.
        A answerer({A::Nie});
        Click(w.btUsun);
        // Only one question is shown, and its first row names the word.
        ASSERT_EQ(answerer.shown.size(), 1);
        EXPECT_EQ(answerer.shown[0].rows[0], "Czy usunąć słowo DOMEK?");
    }
    EXPECT_EQ(store.Words().size(), 1u);
    {
        A answerer({A::Tak});
        Click(w.btUsun);
    }
    EXPECT_TRUE(store.Words().empty());
    EXPECT_EQ(w.lvSlowa->count(), 0);
    EXPECT_FALSE(QFile::exists(voice + ".wv"));
}

// The play buttons give the voice just taken, else the stored one, through
// the program's sound player; leaving the word stops it.
TEST_F(MaterialWindowTest, PlaysTheVoiceJustTakenElseTheStoredOne)
{
    COwnWord dom;
    dom.Nazwa = "DOMEK";
    dom.Opis = "Tu mieszkamy.";
    COwnMaterial::SMedia media;
    // The cases tell the voices apart by comparing bytes, so the three waves are made with
    // different last arguments.
    media.Voice = MakeWave(22050, 1, 16, 22050, 1);
    media.RiddleVoice = MakeWave(22050, 1, 16, 22050, 2);
    ASSERT_TRUE(store.Save(dom, media));
    const QByteArray taken = MakeWave(22050, 1, 16, 22050, 3);
    TFormMaterial& w = Open();

    Click(w.btDodaj);
    // A new word has no voice yet, so both play buttons start disabled.
    EXPECT_FALSE(w.btOdsluchajGlos->isEnabled()) << "a new word has no voice yet";
    EXPECT_FALSE(w.btOdsluchajZagadke->isEnabled());
    Click(w.btAnuluj);

    w.lvSlowa->setCurrentRow(0);
    Click(w.btEdytuj);
    const struct
    {
        QPushButton* button;
        QByteArray newVoice; // set before the click; empty: none
        QString file;        // the stored file played; empty: the image in memory
        QByteArray played;
    } cases[] = {
        {w.btOdsluchajGlos, {}, store.VoicePath(dom) + ".wv", media.Voice},
        {w.btOdsluchajZagadke, {}, store.RiddleVoicePath(dom) + ".wv", media.RiddleVoice},
        {w.btOdsluchajGlos, taken, {}, taken},
        {w.btOdsluchajZagadke, taken, {}, taken},
    };
    // Order matters: a voice set with SetVoice stays set, so the stored-file cases must run before
    // the new-voice ones.
    for (const auto& c : cases) {
        const bool riddle = c.button == w.btOdsluchajZagadke;
        if (!c.newVoice.isEmpty())
            riddle ? w.SetRiddleVoice(c.newVoice) : w.SetVoice(c.newVoice);
        Click(c.button);
        const std::string what =
            c.button->objectName().toStdString() + (c.newVoice.isEmpty() ? " (stored)" : " (new)");
        // LastWvFile is empty when the voice is played from memory rather than read from a stored
        // file.
        EXPECT_EQ(LastWvFile(), c.file) << what;
        ASSERT_TRUE(SoundBuffer) << what;
        EXPECT_EQ(*SoundBuffer, c.played) << what;
        EXPECT_TRUE(ContentSoundBusy()) << what;
    }
    Click(w.btAnuluj);
    // Cancelling the edit must stop the voice that is still playing.
    EXPECT_FALSE(ContentSoundBusy()) << "leaving the word stops its voice";
}

// A file with the .jpg ending but no picture in it gives a single warning listing the accepted
// formats, leaves the frame empty, and saves nothing.
TEST_F(MaterialWindowTest, UnreadablePictureIsReportedAndChangesNothing)
{
    TFormMaterial& w = Open();
    Click(w.btDodaj);
    QTest::keyClicks(w.edNazwa, "las");
    const QString junk = dir.file("las.jpg");
    QFile file(junk);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("to nie jest zdjęcie");
    file.close();
    A answerer;
    EXPECT_FALSE(w.LoadPictureFile(junk));
    ASSERT_EQ(answerer.shown.size(), 1);
    EXPECT_EQ(answerer.shown[0].kind, TFormMessage::KindWarning);
    EXPECT_TRUE(answerer.shown[0].rows.join(" ").contains("JPEG, PNG, WebP, BMP i SVG"));
    EXPECT_TRUE(w.pbKadr->Frame().IsEmpty());
    Click(w.btAnuluj);
    EXPECT_TRUE(store.Words().empty());
    EXPECT_FALSE(w.Changed());
}

// A word whose patient is gone (deleted before deleting asked about their
// words) stays theirs: an edit keeps it so, the list says so, and the export
// leaves it out rather than write it as everyone's.
TEST_F(MaterialWindowTest, AWordOfAMissingPatientIsNeverWidened)
{
    const COwnWord orphan = Stored("TATA", 5);
    const COwnWord mama = Stored("MAMA");
    TFormMaterial& w = Open();
    ASSERT_EQ(w.lvSlowa->count(), 2);
    // A list row holds the name and the patient on two lines; a missing patient is shown as
    // "Pacjent usunięty".
    EXPECT_EQ(w.lvSlowa->findItems("TATA\nPacjent usunięty", Qt::MatchExactly).size(), 1);

    w.EditWord(orphan.Id);
    EXPECT_EQ(w.cbPacjent->currentText(), "Pacjent usunięty");
    Click(w.cbKat[2]);
    Click(w.btZapisz);
    // The save keeps patient 5 while the category changes to box 2, which is 0x4.
    EXPECT_EQ(store.Find(orphan.Id)->Pacjent, 5);
    EXPECT_EQ(store.Find(orphan.Id)->Grupy, 0x4);
    // The next word offers the patients there are.
    w.EditWord(mama.Id);
    // For a word of an existing patient, the combo offers everyone plus the two patients, with no
    // entry for the missing one.
    EXPECT_EQ(w.cbPacjent->count(), 3);
    EXPECT_EQ(w.cbPacjent->currentText(), "Wszyscy pacjenci");
    Click(w.btAnuluj);

    A answerer;
    // The export succeeds but warns, counting only MAMA and naming the word it left out.
    ASSERT_TRUE(w.ExportTo(dir.file("materialy.lqw")));
    ASSERT_EQ(answerer.shown.size(), 1);
    EXPECT_EQ(answerer.shown[0].kind, TFormMessage::KindWarning);
    // Filled drops the empty rows, so the check does not depend on how many blank rows pad the
    // message.
    EXPECT_EQ(Filled(answerer.shown[0].rows),
              QStringList({"Zapisano 1 własnych słów do pliku.",
                           "Pominięto słowa usuniętego pacjenta: TATA."}));
}

// Export and import through the window, with the report in the message
// window.
TEST_F(MaterialWindowTest, ExportAndImportReportWhatWasDone)
{
    COwnWord mama;
    mama.Nazwa = "MAMA";
    ASSERT_TRUE(store.Save(mama, {}));
    TFormMaterial& w = Open();
    const QString file = dir.file("materialy.lqw");
    {
        A answerer;
        ASSERT_TRUE(w.ExportTo(file));
        ASSERT_EQ(answerer.shown.size(), 1);
        // The report is compared as one trimmed text, whatever rows it is spread over.
        EXPECT_EQ(answerer.shown[0].rows.join("").trimmed(), "Zapisano 1 własnych słów do pliku.");
    }
    A answerer;
    ASSERT_TRUE(w.ImportFrom(file));
    ASSERT_EQ(answerer.shown.size(), 1);
    // Importing the window's own export adds nothing and lists MAMA as already present.
    EXPECT_EQ(answerer.shown[0].rows[0], "Dodane (0): —");
    EXPECT_EQ(answerer.shown[0].rows[1], "Już były (1): MAMA");
    // A file that is not an export, here the content database, fails and is reported as an error.
    EXPECT_FALSE(w.ImportFrom(dir.file("sdrow.qp")));
    ASSERT_EQ(answerer.shown.size(), 2);
    EXPECT_EQ(answerer.shown[1].kind, TFormMessage::KindError);
    EXPECT_TRUE(answerer.shown[1].rows.join(" ").contains("uszkodzony"));
}

// The two previews of a framed picture stand apart from each other and from
// the rows around them at every design size.
TEST_F(MaterialWindowTest, ThePreviewsOverlapNothingAtEveryDesignSize)
{
    const QString photograph = Photograph();
    // Each size builds a fresh window, because the layout is made for the design size in force
    // when the window is built.
    for (const QSize design : {QSize(1280, 960), QSize(1024, 768), QSize(800, 600)}) {
        SCOPED_TRACE(design.width());
        SetDisplayModeFor(design.width(), design.height());
        TFormMaterial& w = Open();
        Click(w.btDodaj);
        ASSERT_TRUE(w.LoadPictureFile(photograph));
        // Lets the layout settle after the picture loads, before any geometry is read.
        QApplication::processEvents();
        const auto in = [&](QWidget* widget) {
            // All rectangles are mapped into gbSlowo's coordinates, so widgets in different
            // sub-layouts can be compared with each other.
            return QRect(widget->mapTo(w.gbSlowo, QPoint(0, 0)), widget->size());
        };
        const QRect large = in(w.lbPodgladDuzy);
        const QRect small = in(w.lbPodgladMaly);
        EXPECT_FALSE(large.intersects(small)) << large.bottom() << " " << small.top();
        for (QWidget* other :
             {static_cast<QWidget*>(w.pbKadr), static_cast<QWidget*>(w.btNagrajGlos),
              static_cast<QWidget*>(w.btPowieksz)}) {
            EXPECT_FALSE(large.intersects(in(other))) << other->objectName().toStdString();
            EXPECT_FALSE(small.intersects(in(other))) << other->objectName().toStdString();
        }
        // Both previews must also lie wholly inside the word form.
        EXPECT_TRUE(w.gbSlowo->rect().contains(large) && w.gbSlowo->rect().contains(small));
    }
}

// A click in the list shows the word for reading, in a form that looks
// disabled; the voices say whether they are recordings or the synthesizer's.
TEST_F(MaterialWindowTest, AChosenWordIsShownWithWhatItsVoicesAre)
{
    const COwnWord mama = Stored("MAMA");
    Stored("TATA", 8, "Nasz tata.", QColor(40, 80, 220));
    // Stored reports failures with EXPECT only, so this stops the test if either word was not
    // saved.
    ASSERT_FALSE(HasFailure());
    TFormMaterial& w = Open();
    const struct
    {
        const char* name;
        const char* patient;
        const char* voices;
    } cases[] = {
        {"TATA", "Zieliński Jan",
         "nazwa: syntezator mowy (espeak-ng); zagadka: syntezator mowy (espeak-ng)."},
        {"MAMA", "Wszyscy pacjenci", "nazwa: nagranie."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QList<QListWidgetItem*> items =
            w.lvSlowa->findItems(QString::fromUtf8(c.name), Qt::MatchStartsWith);
        ASSERT_EQ(items.size(), 1);
        const QRect row = w.lvSlowa->visualItemRect(items[0]);
        // Clicking the row shows the word for reading without entering editing.
        QTest::mouseClick(w.lvSlowa->viewport(), Qt::LeftButton, {}, row.center());
        EXPECT_FALSE(w.Editing());
        EXPECT_FALSE(w.gbSlowo->isEnabled());
        EXPECT_EQ(w.edNazwa->text(), c.name);
        EXPECT_EQ(w.cbPacjent->currentText(), QString::fromUtf8(c.patient));
        EXPECT_EQ(w.lbGlos->text(), QString::fromUtf8(c.voices));
    }
    // The picture of the word shown keeps its colours in the disabled form.
    const QList<QListWidgetItem*> tataRow = w.lvSlowa->findItems("TATA", Qt::MatchStartsWith);
    QTest::mouseClick(w.lvSlowa->viewport(), Qt::LeftButton, {},
                      w.lvSlowa->visualItemRect(tataRow[0]).center());
    // The preview is grabbed as it is drawn, so the check covers the disabled form's look and not
    // only the stored image.
    const QImage preview = w.lbPodgladDuzy->grab().toImage();
    const QColor middle = preview.pixelColor(preview.width() / 2, preview.height() / 2);
    // The picture colour (40, 80, 220) must come through mostly blue; a greyed or tinted preview
    // would fail these bounds.
    EXPECT_GT(middle.blue(), 180);
    EXPECT_LT(middle.red(), 90);
    // Disabled, the fields and captions are greyed, not the enabled look.
    for (const QPalette::ColorRole role : {QPalette::Text, QPalette::WindowText, QPalette::Base}) {
        const QPalette& look = w.edNazwa->palette();
        EXPECT_NE(look.color(QPalette::Disabled, role), look.color(QPalette::Active, role)) << role;
    }
    const QList<QListWidgetItem*> mamaRow = w.lvSlowa->findItems("MAMA", Qt::MatchStartsWith);
    QTest::mouseClick(w.lvSlowa->viewport(), Qt::LeftButton, {},
                      w.lvSlowa->visualItemRect(mamaRow[0]).center());
    Click(w.btEdytuj);
    ASSERT_EQ(w.EditedId(), mama.Id);
    w.SetVoice(MakeWave(22050, 1, 16, 3000, 4));
    // Once a recording is set, the label calls it a new recording, and with an empty riddle the
    // riddle part is left out.
    EXPECT_EQ(w.lbGlos->text(), "nazwa: nowe nagranie.");
    KeyIn(w.edZagadka, "Moja mama.");
    // Typing a riddle with no riddle recording makes the label say the synthesizer will speak it.
    EXPECT_EQ(w.lbGlos->text(),
              "nazwa: nowe nagranie; zagadka: powie ją syntezator mowy (espeak-ng).");
}

// A reason under the name moves nothing: the picture's hint stays under the
// frame, clear of its border, and each preview has its caption.
TEST_F(MaterialWindowTest, ANameReasonLeavesTheHintClearOfTheFrame)
{
    for (const QSize design : {QSize(1280, 960), QSize(1024, 768), QSize(800, 600)}) {
        SCOPED_TRACE(design.width());
        SetDisplayModeFor(design.width(), design.height());
        TFormMaterial& w = Open();
        Click(w.btDodaj);
        // The long name fills the field to its limit before "kot" replaces it; "kot" is the
        // shipped word, so a reason must then show.
        Type("kotkotkotkotkotkot");
        Type("kot");
        ASSERT_FALSE(w.lbNazwaUwaga->text().isEmpty());
        QApplication::processEvents();
        QLabel* hint = nullptr;
        QStringList captions;
        for (QLabel* label : w.gbSlowo->findChildren<QLabel*>()) {
            if (label->text() == "Przesuń obrazek myszą, kółkiem powiększ.")
                hint = label;
            if (label->text().startsWith("Ekran "))
                captions << label->text();
        }
        ASSERT_NE(hint, nullptr);
        const auto in = [&](QWidget* widget) {
            return QRect(widget->mapTo(w.gbSlowo, QPoint(0, 0)), widget->size());
        };
        // The hint must lie below the frame and be tall enough for its wrapped text.
        EXPECT_GT(in(hint).top(), in(w.pbKadr).bottom());
        EXPECT_GE(hint->height(), hint->heightForWidth(hint->width()));
        // The previews carry one caption per design size; the large preview covers 1280 x 960 and
        // 800 x 600.
        EXPECT_EQ(captions, QStringList({"Ekran 1280×960 i 800×600:", "Ekran 1024×768:"}));
        EXPECT_LT(in(captions.isEmpty() ? hint : w.lbPodgladDuzy).top(), in(w.lbPodgladMaly).top());
    }
    // Leaves the default design size in place once the loop has changed it.
    SetDisplayModeFor(1280, 960);
}

// In grey the list's pictures are the program's grey, chosen or not, as
// every other picture; never tinted by the desktop's selection colour.
TEST_F(MaterialWindowTest, TheListsPictureIsGreyInGreyWhenChosen)
{
    COwnWord word;
    word.Nazwa = "TATA";
    COwnMaterial::SMedia media;
    media.Large = QImage(PhotoSize1280, QImage::Format_RGB888);
    media.Large.fill(QColor(230, 160, 60));
    media.Small = media.Large.scaled(PhotoSize1024);
    ASSERT_TRUE(store.Save(word, media));
    // The colour mode is set before Open, so the window and its list are built grey.
    ColorMode = CM_MONO;
    TFormMaterial& w = Open();
    ASSERT_EQ(w.lvSlowa->count(), 1);
    const QRect row = w.lvSlowa->visualItemRect(w.lvSlowa->item(0));
    QTest::mouseClick(w.lvSlowa->viewport(), Qt::LeftButton, {}, row.center());
    ASSERT_TRUE(w.lvSlowa->item(0)->isSelected());
    const QImage shown = w.lvSlowa->viewport()->grab().toImage();
    // The middle of the picture at the row's left.
    const QColor picture = shown.pixelColor(row.left() + 40, row.center().y());
    // Equal channels mean the pixel is grey, even though the row is selected.
    EXPECT_EQ(picture.red(), picture.green());
    EXPECT_EQ(picture.green(), picture.blue());
    QImage grey(1, 1, QImage::Format_BGR888);
    grey.fill(QColor(230, 160, 60));
    // The expected grey is found by running the program's own MonoBitmap on one pixel of the same
    // colour; a difference of 2 is allowed.
    MonoBitmap(&grey);
    EXPECT_NEAR(picture.red(), grey.pixelColor(0, 0).red(), 2);
}

// The window in colour and in grey, for the eye (LOQUENA_SHOTS=folder).
TEST_F(MaterialWindowTest, Screenshots)
{
    // With the variable unset, shots are only taken and checked for size; nothing is written.
    const QString shots = qEnvironmentVariable("LOQUENA_SHOTS");
    const struct
    {
        const char* name;
        QColor colour;
        int patient;
    } stored[] = {{"MAMA", QColor(230, 160, 60), -1},
                  {"OGRÓDEK", QColor(60, 170, 80), -1},
                  {"TATA", QColor(70, 110, 210), 3}};
    for (const auto& s : stored) {
        COwnWord word;
        word.Nazwa = QString::fromUtf8(s.name);
        word.Pacjent = s.patient;
        COwnMaterial::SMedia media;
        media.Large = QImage(PhotoSize1280, QImage::Format_RGB888);
        media.Large.fill(s.colour);
        media.Small = media.Large.scaled(PhotoSize1024);
        media.Voice = MakeWave(22050, 1, 16, 4000);
        ASSERT_TRUE(store.Save(word, media));
    }
    // Each mode builds a new window, so the grey shots come from a window built in grey.
    for (const int mode : {CM_COLOR, CM_MONO}) {
        ColorMode = mode;
        TFormMaterial& w = Open();
        const auto save = [&](const char* what) {
            const QImage shot = w.grab().toImage();
            EXPECT_EQ(shot.size(), w.size());
            if (!shots.isEmpty())
                shot.save(QStringLiteral("%1/material-window-%2-%3.png")
                              .arg(shots, what, mode == CM_COLOR ? "colour" : "grey"));
        };
        // A word chosen in the list, shown for reading.
        const QRect row = w.lvSlowa->visualItemRect(w.lvSlowa->item(2));
        QTest::mouseClick(w.lvSlowa->viewport(), Qt::LeftButton, {}, row.center());
        save("chosen");
        Click(w.btDodaj);
        QTest::keyClicks(w.edNazwa, "burek");
        Click(w.cbKat[1]);
        ASSERT_TRUE(w.LoadPictureFile(Photograph()));
        // Zooming in makes the framing visible in the shot.
        w.pbKadr->ZoomBy(1.25);
        save("new");
        // Typing the shipped word adds the name reason to the last shot.
        Type("kot");
        save("name-reason");
    }
}

} // namespace
