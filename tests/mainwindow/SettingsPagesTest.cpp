// The exercise settings pages: task counts bounded by the content, the
// categories and "Wszystkie", the shared naming setting, the automated
// sequences and the paging time, and filling from a patient.
#include "app/DisplayMode.h"
#include "common/TempDir.h"
#include "common/WaveFixture.h"
#include "content/COwnMaterial.h"
#include "content/CWords.h"
#include "mainwindow/CMainPage.h"
#include "mainwindow/CSettingsPages.h"
#include "patients/CPatient.h"
#include "platform/CDbConnection.h"
#include "platform/DatabaseSchema.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QScrollBar>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using TS = CTherapySettings;

// Content: 7 pictures of "Dom i mieszkanie" (3 with a description), 60 of
// "Zwierzęta", 120 proverbs "Znane", 5 activities "Sport".
class SettingsPagesTest : public ::testing::Test
{
protected:
    // Builds one content database for the whole suite. It holds 7 words in group "D", the first 3
    // with a description, 60 words in "Z", 120 proverbs in "Z" and 5 activities in "S". A shared
    // CWords then opens it.
    static void SetUpTestSuite()
    {
        dir = new TempDir;
        const QString path = dir->file("sdrow.qp");
        ASSERT_TRUE(CreateContentDatabase(path));
        {
            // The connection is scoped, so it is gone before CWords opens the same file.
            CDbConnection db;
            db.Connect(path);
            auto word = [&](int n, const QString& grupy, const QString& opis) {
                // Two letters from n: n%26, then n/26. n=0 gives "SLOWOAA" and n=27 gives
                // "SLOWOBB". The names stay distinct for n below 676, which covers 0..66.
                const QString nazwa =
                    QStringLiteral("SLOWO") + QChar('A' + n % 26) + QChar('A' + n / 26);
                db.Execute("INSERT INTO Slowa (Nazwa, Slowo, BCIndex, Grupy, Opis, Jest) "
                           "VALUES (?, ?, ?, ?, ?, ?)",
                           {nazwa, nazwa.toLower(), n, grupy, opis, true});
            };
            // Indices 0..6 form the 7 "Dom i mieszkanie" pictures. Only n<3 get "opis", which
            // gives ZO its 3 described pictures.
            for (int n = 0; n < 7; ++n)
                word(n, "D", n < 3 ? "opis" : "");
            // Indices 7..66 add the 60 "Z" pictures, 67 in all, which is above the cap of 50.
            for (int n = 7; n < 67; ++n)
                word(n, "Z", "");
            // 120 proverbs, IDs 1..120, all in group "Z".
            for (int n = 0; n < 120; ++n)
                db.Execute("INSERT INTO Przyslowia (ID, Pocz, Kon, Grupy, Jest) "
                           "VALUES (?, ?, ?, ?, ?)",
                           {n + 1, "pocz", "kon", "Z", true});
            // 5 activities, IDs 1..5, all in group "S"; DC and PNC draw from these.
            for (int n = 0; n < 5; ++n)
                db.Execute("INSERT INTO Czynnosci (ID, Nazwa, Podpis1, Podpis2, Grupy, Jest) "
                           "VALUES (?, ?, ?, ?, ?, ?)",
                           {n + 1, "c", "p1", "p2", "S", true});
        }
        words = new CWords;
        ASSERT_TRUE(words->Open(path)) << words->LastError().toStdString();
    }
    // Deletes words before dir, the reverse of creation, so the reader goes before the folder
    // holding its database.
    static void TearDownTestSuite()
    {
        delete words;
        delete dir;
    }

    // Each test gets a fresh patient, sizes for the 1024x768 design, and PageCount page widgets of
    // 574x544 parented to host. The CSettingsPages built on them shares the suite's CWords and
    // reports through updatingCount.
    void SetUp() override
    {
        SetDisplayModeFor(1024, 768);
        host.resize(574, 544);
        for (int i = 0; i < CSettingsPages::PageCount; ++i) {
            pageWidgets[i] = new QWidget(&host);
            pageWidgets[i]->resize(574, 544);
        }
        pages = std::make_unique<CSettingsPages>(pageWidgets, &patient, words, &updatingCount);
    }

    // Shows one page, as the page control would.
    CSettingsPages::SPage& Show(int exercise)
    {
        for (QWidget* w : pageWidgets)
            w->hide();
        pageWidgets[exercise]->show();
        host.show();
        return pages->Page(exercise);
    }
    // Clicks 6 pixels from the left edge at mid-height, where a check box's or radio button's
    // indicator sits, so the click toggles it. The ASSERT returns only from this helper.
    static void Click(QAbstractButton* button)
    {
        ASSERT_TRUE(button->isVisible());
        QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2));
    }
    // Returns a reference into the patient's stored settings, so tests can both preset and inspect
    // the stored values.
    ExeSet& Block(int exercise) { return patient.Settings().Get_ExeSet(exercise); }

    static TempDir* dir;
    static CWords* words;
    CPatient patient;
    // Handed to CSettingsPages; every test that checks it expects it to end at 0.
    int updatingCount = 0;
    QWidget host;
    // The page widgets are children of host and go with it, so nothing deletes them here.
    std::array<QWidget*, CSettingsPages::PageCount> pageWidgets{};
    std::unique_ptr<CSettingsPages> pages;
};

TempDir* SettingsPagesTest::dir = nullptr;
CWords* SettingsPagesTest::words = nullptr;

TEST_F(SettingsPagesTest, FormNamesAndCaptions)
{
    EXPECT_EQ(pageWidgets[0]->objectName(), "tshWybieranieNazwy");
    EXPECT_EQ(pageWidgets[10]->objectName(), "tshPowtarzanieNazwCzynnosci");
    const char* const names[] = {
        "WY_sbLZ",       "WY_cbDom",     "WY_cbWszystkie",  "UK_rbDodLiteryTak",   "PWP_cbTrudne",
        "PWY_rbCztery",  "DC_cbI",       "DC_rbCoRobi",     "WYL_cbCyfry",         "WYL_rbLosowo",
        "PP_sbAutoTime", "PNO_rbCoRobi", "PNC_cbWszystkie", "PNO_gbSposobNazwania"};
    for (const char* name : names)
        EXPECT_NE(host.findChild<QWidget*>(name), nullptr) << name;
    EXPECT_EQ(host.findChild<QGroupBox*>("PWY_gbNazwyDoWyboru")->title(), "Zdania do wyboru:");
    EXPECT_EQ(host.findChild<QCheckBox*>("ZO_cbOwoce")->text(), "Owoce i warzywa");
    EXPECT_EQ(host.findChild<QCheckBox*>("PNC_cbU")->text(), "Poruszanie się");
    EXPECT_EQ(pages->Page(TS::WYL).lbTitle->text(), "Zautomatyzowane ciągi słowne");
    EXPECT_TRUE(pages->Page(TS::WYL).sbLZ->isHidden());
}

// Unticking every category leaves 0..0 and no tasks; ticking one brings back
// the wanted count within what the category holds and 50.
TEST_F(SettingsPagesTest, TaskCountFollowsTheCategories)
{
    Block(TS::WY).LZ = 15;
    pages->ShowSettings();
    // With all categories, 67 pictures match, so the bar tops out at the cap of 50 and the stored
    // 15 is shown.
    auto& p = Show(TS::WY);
    EXPECT_EQ(p.sbLZ->minimum(), 1);
    EXPECT_EQ(p.sbLZ->maximum(), 50); // 67 matching, at most 50
    EXPECT_EQ(p.lbLZ->text(), "15");
    EXPECT_TRUE(p.cbWszystkie->isChecked());

    // Unticking "Wszystkie" clears the nine category bits (0x1FF). The 0x1000 bit under
    // ChoicesMask stays.
    Click(p.cbWszystkie);
    EXPECT_EQ(Block(TS::WY).Flags & 0x1FF, 0);
    EXPECT_EQ(Block(TS::WY).Flags & TS::ChoicesMask, 0x1000); // options untouched
    for (int t = 0; t < 9; ++t)
        EXPECT_FALSE(p.cbKat[t]->isChecked());
    // With no category the range collapses to 0..0 and the stored count is forced to 0.
    EXPECT_EQ(p.sbLZ->minimum(), 0);
    EXPECT_EQ(p.sbLZ->maximum(), 0);
    EXPECT_EQ(Block(TS::WY).LZ, 0);
    EXPECT_EQ(p.lbLZ->text(), "0");

    // Bit 0 alone gives 7 pictures. The range becomes 1..7 and the count 7, because the wanted 15
    // does not fit.
    Click(p.cbKat[0]); // "Dom i mieszkanie": 7 pictures
    EXPECT_EQ(Block(TS::WY).Flags & 0x1FF, 1);
    EXPECT_EQ(p.sbLZ->maximum(), 7);
    EXPECT_EQ(Block(TS::WY).LZ, 7);
    EXPECT_EQ(p.lbLZ->text(), "7");
    EXPECT_FALSE(p.cbWszystkie->isChecked());

    // 7 + 60 = 67 pictures hold 15 again, so the count returns to the wanted value, which WantedLZ
    // kept apart from LZ.
    Click(p.cbKat[1]); // 67 in all: the wanted 15 comes back
    EXPECT_EQ(Block(TS::WY).LZ, 15);
    EXPECT_EQ(p.sbLZ->value(), 15);
    EXPECT_EQ(pages->WantedLZ(TS::WY), 15);

    // Ticking the last ones ticks "Wszystkie".
    for (int t = 2; t < 9; ++t)
        Click(p.cbKat[t]);
    EXPECT_TRUE(p.cbWszystkie->isChecked());
    // 0x11FF: all nine category bits plus the untouched 0x1000.
    EXPECT_EQ(Block(TS::WY).Flags, 0x11FF);

    // The bar sets the count and the wanted count.
    p.sbLZ->setValue(33);
    EXPECT_EQ(Block(TS::WY).LZ, 33);
    EXPECT_EQ(p.lbLZ->text(), "33");
    EXPECT_EQ(pages->WantedLZ(TS::WY), 33);
    EXPECT_EQ(updatingCount, 0);
}

TEST_F(SettingsPagesTest, ContentCapsTheCountByKind)
{
    Block(TS::WY).Flags = 0x1001; // "Dom" only: 7 pictures
    Block(TS::WY).LZ = 15;
    // ZO counts only pictures with a description: 3 of the 7.
    Block(TS::ZO).Flags = 0x0001; // 3 described pictures
    Block(TS::PWP).Flags = 0x0001;
    // 120 proverbs are capped at 50, so the stored 40 stays.
    Block(TS::PWP).LZ = 40;       // 120 proverbs
    Block(TS::DC).Flags = 0x5008; // "Sport": 5 activities
    pages->ShowSettings();
    EXPECT_EQ(pages->Page(TS::WY).sbLZ->minimum(), 1);
    EXPECT_EQ(pages->Page(TS::WY).sbLZ->maximum(), 7);
    EXPECT_EQ(pages->Page(TS::WY).lbLZ->text(), "7");
    EXPECT_EQ(Block(TS::WY).LZ, 7);
    // The stored count is clamped to 7, while the wanted 15 is kept for when more material is
    // chosen.
    EXPECT_EQ(pages->WantedLZ(TS::WY), 15);
    EXPECT_EQ(pages->Page(TS::ZO).sbLZ->maximum(), 3);
    EXPECT_EQ(Block(TS::ZO).LZ, 3);
    EXPECT_EQ(pages->Page(TS::PWP).sbLZ->maximum(), 50);
    EXPECT_EQ(Block(TS::PWP).LZ, 40);
    EXPECT_EQ(pages->Page(TS::DC).sbLZ->maximum(), 5);
    EXPECT_EQ(Block(TS::DC).LZ, 5);

    QScrollBar bar;
    QLabel label;
    // The bar and label here belong to no page; the call is expected to throw.
    EXPECT_THROW(pages->SetMinMax_LZ(&bar, &label, 4, 10, Block(TS::WY)), std::exception);
}

// Showing a patient changes nothing stored but the counts beyond the content
// and the times beyond their bars.
TEST_F(SettingsPagesTest, ShowingChangesNothingButClamping)
{
    TS& s = patient.Settings();
    s.Get_ExeSet(TS::UK).Flags = 0x3002; // "Zwierzęta", hint, extra letters
    s.Get_ExeSet(TS::PWY).Flags = 0x2003;
    s.Get_ExeSet(TS::WYL).Flags = 0x1A000; // days and digits, random, automatic
    s.Get_ExeSet(TS::WYL).LZ = 17;
    s.Get_ExeSet(TS::PP).AutoTime = 3;    // below 6
    s.Get_ExeSet(TS::PNO).AutoTime = 500; // above 240
    s.SetSelected(TS::PP, true);
    // Copies every block before showing, to prove that ShowSettings writes back only the clamped
    // values.
    ExeSet before[TS::ExerciseCount];
    for (int i = 0; i < TS::ExerciseCount; ++i)
        before[i] = s.Get_ExeSet(i);
    pages->ShowSettings();
    for (int i = 0; i < TS::ExerciseCount; ++i) {
        SCOPED_TRACE(i);
        const ExeSet& now = s.Get_ExeSet(i);
        EXPECT_EQ(now.Flags, before[i].Flags);
        // DC and PNC both draw from the 5 activities, so their counts clamp to 5; ZO clamps to its
        // 3 described pictures.
        if (i == TS::DC || i == TS::PNC)
            EXPECT_EQ(now.LZ, 5); // 5 activities
        else if (i == TS::ZO)
            EXPECT_EQ(now.LZ, 3); // 3 pictures with a description
        else
            EXPECT_EQ(now.LZ, before[i].LZ);
        // Paging times clamp to their bar's range: 3 rises to 6, and 500 falls to 240.
        if (i == TS::PP)
            EXPECT_EQ(now.AutoTime, 6);
        else if (i == TS::PNO)
            EXPECT_EQ(now.AutoTime, 240);
        else
            EXPECT_EQ(now.AutoTime, before[i].AutoTime);
    }
    // Selected is a bit mask of exercises; only PP's bit is set.
    EXPECT_EQ(s.Selected(), 1 << TS::PP);

    // The controls show the bits.
    EXPECT_TRUE(pages->Page(TS::UK).rbPodpowiedzTak->isChecked());
    EXPECT_TRUE(pages->Page(TS::UK).rbDodLiteryTak->isChecked());
    EXPECT_TRUE(pages->Page(TS::PWY).rbCztery->isChecked());
    EXPECT_TRUE(pages->Page(TS::WY).rbTrzy->isChecked());
    EXPECT_TRUE(pages->Page(TS::WP).rbPodpowiedzNie->isChecked());
    auto& wyl = pages->Page(TS::WYL);
    EXPECT_EQ(wyl.lbLZ->text(), "17");
    EXPECT_TRUE(wyl.cbDni->isChecked());
    EXPECT_FALSE(wyl.cbMiesiace->isChecked());
    EXPECT_TRUE(wyl.cbCyfry->isChecked());
    EXPECT_TRUE(wyl.rbLosowo->isChecked());
    EXPECT_TRUE(wyl.rbAuto->isChecked());
    // The automatic radio's caption carries WYL's paging time in seconds.
    EXPECT_EQ(wyl.rbAuto->text(), "Automatycznie co 10 sek.");
    EXPECT_TRUE(pages->Page(TS::PP).rbReczne->isChecked());
    EXPECT_EQ(pages->Page(TS::PP).rbAuto->text(), "Automatycznie co 6 sek.");
    EXPECT_TRUE(pages->Page(TS::DC).rbCoRobi->isChecked());
    EXPECT_TRUE(pages->Page(TS::PNC).rbCoRobi->isChecked());
    EXPECT_EQ(updatingCount, 0);
}

TEST_F(SettingsPagesTest, SequencesAddUpTheirCards)
{
    pages->ShowSettings();
    auto& p = Show(TS::WYL);
    // The sequences' count is the sum of the ticked kinds. Dropping days takes 29 to 22, and
    // months alone give 12. So the kinds count 7 days, 12 months and 10 digits.
    EXPECT_EQ(p.lbLZ->text(), "29");
    Click(p.cbDni);
    EXPECT_EQ(Block(TS::WYL).LZ, 22);
    EXPECT_EQ(p.lbLZ->text(), "22");
    Click(p.cbMiesiace);
    Click(p.cbCyfry);
    EXPECT_EQ(Block(TS::WYL).LZ, 0);
    EXPECT_EQ(p.lbLZ->text(), "0");
    // With no kind ticked, the count is 0 and all three kind bits under 0xE000 are clear.
    EXPECT_EQ(Block(TS::WYL).Flags & 0xE000, 0);
    Click(p.cbMiesiace);
    EXPECT_EQ(p.lbLZ->text(), "12");

    // The order radios set or clear WylRandomBit, and the paging radios clear or set
    // ManualPagingBit.
    Click(p.rbLosowo);
    EXPECT_TRUE(Block(TS::WYL).Flags & TS::WylRandomBit);
    Click(p.rbKolejno);
    EXPECT_FALSE(Block(TS::WYL).Flags & TS::WylRandomBit);
    Click(p.rbAuto);
    EXPECT_FALSE(Block(TS::WYL).Flags & TS::ManualPagingBit);
    Click(p.rbReczne);
    EXPECT_TRUE(Block(TS::WYL).Flags & TS::ManualPagingBit);
}

// The naming of activities is one setting, kept in PNC's block.
TEST_F(SettingsPagesTest, NamingIsSharedByBothActivityPages)
{
    // Presets the two blocks to disagree, to show that the DC page reads PNC's bit and ignores
    // DC's own.
    Block(TS::PNC).Flags &= ~TS::ActionWhatDoesBit;
    Block(TS::DC).Flags |= TS::ActionWhatDoesBit; // DC's own bit means nothing
    pages->ShowSettings();
    EXPECT_TRUE(pages->Page(TS::DC).rbCoPrzedstawia->isChecked());
    auto& dc = Show(TS::DC);
    // A click on DC's radio writes PNC's block and updates PNC's radios to match.
    Click(dc.rbCoRobi);
    EXPECT_TRUE(Block(TS::PNC).Flags & TS::ActionWhatDoesBit);
    EXPECT_TRUE(pages->Page(TS::PNC).rbCoRobi->isChecked());
    EXPECT_FALSE(pages->Page(TS::PNC).rbCoPrzedstawia->isChecked());

    auto& pnc = Show(TS::PNC);
    Click(pnc.rbCoPrzedstawia);
    EXPECT_FALSE(Block(TS::PNC).Flags & TS::ActionWhatDoesBit);
    EXPECT_TRUE(pages->Page(TS::DC).rbCoPrzedstawia->isChecked());

    // The choices of DC go into DC's own block.
    Click(Show(TS::DC).rbDwa);
    EXPECT_EQ(Block(TS::DC).Flags & TS::ChoicesMask, 0);
    Click(Show(TS::DC).rbCztery);
    EXPECT_EQ(Block(TS::DC).Flags & TS::ChoicesMask, 0x2000);
}

TEST_F(SettingsPagesTest, TimeBarSelectsAutomaticPaging)
{
    pages->ShowSettings();
    auto& p = Show(TS::PNC);
    EXPECT_TRUE(p.rbReczne->isChecked());
    // PNC's time bar runs from 12 to 240 seconds.
    EXPECT_EQ(p.sbAutoTime->minimum(), 12);
    EXPECT_EQ(p.sbAutoTime->maximum(), 240);
    // Moving the bar stores the time, rewrites the caption and selects automatic paging by
    // clearing ManualPagingBit.
    p.sbAutoTime->setValue(30);
    EXPECT_EQ(Block(TS::PNC).AutoTime, 30);
    EXPECT_EQ(p.rbAuto->text(), "Automatycznie co 30 sek.");
    EXPECT_TRUE(p.rbAuto->isChecked());
    EXPECT_FALSE(Block(TS::PNC).Flags & TS::ManualPagingBit);
    EXPECT_TRUE(Block(TS::PNC).Flags & TS::ActionWhatDoesBit); // naming untouched

    // The hints and extra letters of UK.
    auto& uk = Show(TS::UK);
    Click(uk.rbPodpowiedzTak);
    Click(uk.rbDodLiteryTak);
    // 0x1000 is UK's hint bit and 0x2000 its extra-letters bit. Answering "Nie" to the hint clears
    // only 0x1000.
    EXPECT_EQ(Block(TS::UK).Flags & 0x3000, 0x3000);
    Click(uk.rbPodpowiedzNie);
    EXPECT_EQ(Block(TS::UK).Flags & 0x3000, 0x2000);
}

// 800x600: everything shrinks with the page; the task count goes up under
// the title, the categories under it, the paging group beside it, and the
// other right-hand groups stay in line with the left-hand column.
TEST_F(SettingsPagesTest, SmallScreenLayout)
{
    // The pages must be resized to the 800x600 design's 448x424 before AdjustForDisplayMode lays
    // them out again.
    SetDisplayModeFor(800, 600);
    for (QWidget* w : pageWidgets)
        w->resize(448, 424);
    pages->AdjustForDisplayMode();
    for (int e = 0; e < CSettingsPages::PageCount; ++e) {
        SCOPED_TRACE(e);
        auto& p = pages->Page(e);
        // WYL has no category group; its kinds group takes that place under the count.
        QGroupBox* below = p.gbKat ? p.gbKat : p.gbTypyWyliczanek;
        // The task-count group sits 25 pixels in, 10 below the title rule, and is 144 by 94
        // pixels.
        EXPECT_EQ(p.gbLZ->geometry(), QRect(25, p.bevTitle->y() + 10, 144, 94));
        EXPECT_EQ(below->y(), p.gbLZ->geometry().bottom() + 1);
        EXPECT_EQ(p.gbLZ->font().pixelSize(), 13);
        EXPECT_EQ(p.lbLZ->font().pixelSize(), 23);
        if (p.gbPrzewijanie) {
            // The paging group starts at x 170 and runs to the page edge: 448 - 170 = 278 wide.
            EXPECT_EQ(p.gbPrzewijanie->geometry(), QRect(170, p.gbLZ->y(), 448 - 170, 94));
            // The time bar keeps its distances to the group's edges.
            EXPECT_EQ(p.sbAutoTime->geometry(), QRect(25, 68, 448 - 170 - 25 - 19, 13));
        }
        for (QGroupBox* g :
             {p.gbNazwyDoWyboru, p.gbPodpowiedz, p.gbDodLitery, p.gbSposobNazwania, p.gbKolejnosc})
            if (g) {
                EXPECT_TRUE(g->y() == p.gbLZ->y() || g->y() == below->y())
                    << g->objectName().toStdString();
            }
    }
    EXPECT_EQ(pages->Page(TS::DC).gbSposobNazwania->y(), pages->Page(TS::DC).gbKat->y());
    EXPECT_EQ(pages->Page(TS::UK).gbDodLitery->y(), pages->Page(TS::UK).gbKat->y());
    EXPECT_EQ(pages->Page(TS::WY).gbNazwyDoWyboru->y(), pages->Page(TS::WY).gbLZ->y());
    // The display mode is global, so it is put back for the tests that follow.
    SetDisplayModeFor(1024, 768);
}

// Categories that hold nothing to draw from ("Własne" alone with no own
// words, riddles in a category without any): the page says the exercise will
// be left out, beside its groups at both layouts, until a category with
// material is chosen.
TEST_F(SettingsPagesTest, AnExerciseWithoutMaterialIsSaidToBeLeftOut)
{
    struct Case
    {
        int exercise, flags;
        bool material;
    };
    // Cases without material: "Własne" alone with no own words, ZO or PWY on "Zwierzęta" (no
    // described pictures or riddles there), and DC on "Dom" (no activities). WYL with no flags
    // still has material.
    const Case cases[] = {
        {TS::WY, CWords::OwnCategory, false},
        {TS::WY, 0x1, true},
        {TS::PNO, CWords::OwnCategory, false},
        {TS::ZO, 0x2, false},
        {TS::ZO, 0x1, true},
        {TS::PWY, 0x2, false},
        {TS::PWY, 0x1, true},
        {TS::DC, 0x1, false},
        {TS::DC, 0x8, true},
        {TS::WYL, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.exercise << " " << c.flags);
        Block(c.exercise).Flags = c.flags;
        pages->ShowSettings();
        auto& p = Show(c.exercise);
        // HasMaterial and the notice's visibility must agree for each case.
        EXPECT_EQ(pages->HasMaterial(c.exercise), c.material);
        EXPECT_EQ(p.lbBrakMaterialu->isVisible(), !c.material);
        EXPECT_EQ(p.lbBrakMaterialu->text(), CSettingsPages::NoMaterialText);
    }
    // Ticking "Wszystkie" gives WY material again, and the notice goes.
    Block(TS::WY).Flags = CWords::OwnCategory;
    pages->ShowSettings();
    auto& wy = Show(TS::WY);
    ASSERT_TRUE(wy.lbBrakMaterialu->isVisible());
    // For the eye (LOQUENA_SHOTS=folder).
    if (const QString shots = qEnvironmentVariable("LOQUENA_SHOTS"); !shots.isEmpty())
        wy.tsh->grab().save(shots + "/settings-wy-no-material.png");
    Click(wy.cbWszystkie);
    EXPECT_FALSE(wy.lbBrakMaterialu->isVisible());

    // At both layouts the notice must lie inside its page and overlap none of the page's direct
    // group boxes.
    for (const QSize design : {QSize(1024, 768), QSize(800, 600)}) {
        SetDisplayModeFor(design.width(), design.height());
        if (design.width() == 800) {
            for (QWidget* w : pageWidgets)
                w->resize(448, 424);
            pages->AdjustForDisplayMode();
        }
        for (int e = 0; e < CSettingsPages::PageCount; ++e) {
            SCOPED_TRACE(testing::Message() << design.width() << " " << e);
            const auto& p = pages->Page(e);
            const QRect notice = p.lbBrakMaterialu->geometry();
            EXPECT_TRUE(p.tsh->rect().contains(notice));
            for (QGroupBox* g : p.tsh->findChildren<QGroupBox*>(Qt::FindDirectChildrenOnly))
                EXPECT_FALSE(notice.intersects(g->geometry())) << g->objectName().toStdString();
        }
    }
    // Restores the default design for later tests, since the display mode is global.
    SetDisplayModeFor(1024, 768);
}

// Pages of the window's page control bring their own title and rule.
TEST_F(SettingsPagesTest, PagesWithTheirOwnTitles)
{
    QWidget control;
    // Each page is a CMainPage that brings its own title label "lb<code>_Title" and rule
    // "bev<code>_Title".
    std::array<QWidget*, CSettingsPages::PageCount> own{};
    const char* const codes[] = {"WY", "UK",  "WP", "ZO",  "PWP", "PWY",
                                 "DC", "WYL", "PP", "PNO", "PNC"};
    for (int i = 0; i < CSettingsPages::PageCount; ++i) {
        const QByteArray title = QByteArray("lb") + codes[i] + "_Title";
        const QByteArray rule = QByteArray("bev") + codes[i] + "_Title";
        own[i] = new CMainPage(&control, "tshPage", QStringLiteral("Tytuł"), title.constData(),
                               rule.constData());
    }
    // Built without an update counter. It must adopt the page's title and rule rather than add its
    // own, so only one label carries the title's name and the page keeps its object name.
    CSettingsPages other(own, &patient, words);
    for (int i = 0; i < CSettingsPages::PageCount; ++i) {
        SCOPED_TRACE(i);
        auto* page = static_cast<CMainPage*>(own[i]);
        EXPECT_EQ(other.Page(i).lbTitle, page->Title());
        EXPECT_EQ(other.Page(i).bevTitle, page->Rule());
        EXPECT_EQ(page->findChildren<QLabel*>(page->Title()->objectName()).size(), 1);
        EXPECT_EQ(page->objectName(), "tshPage");
    }
}

} // namespace

namespace {

// "Własne": a tenth box on the picture pages, outside "Wszystkie", that
// stands for bit 9 and counts the own words (here two for everyone and one
// for another patient).
TEST_F(SettingsPagesTest, OwnCategoryBoxOnThePicturePages)
{
    TempDir ownDir;
    COwnMaterial own(ownDir.path());
    ASSERT_TRUE(own.Open());
    // Two own words for every patient (-1) and one for patient 999, each saved with a short
    // generated voice recording.
    for (const auto& [name, patient] :
         {std::pair{"MAMA", -1}, std::pair{"TATA", -1}, std::pair{"BUREK", 999}}) {
        COwnWord word;
        word.Nazwa = name;
        word.Pacjent = patient;
        COwnMaterial::SMedia media;
        media.Voice = MakeWave(22050, 1, 16, 4000);
        ASSERT_TRUE(own.Save(word, media)) << own.LastError().toStdString();
    }
    // Installs the own words on the suite's shared CWords. Restore's destructor puts back an empty
    // set when the test ends, even on a failed ASSERT, so later tests see no own words.
    words->SetOwnWords(own);
    struct Restore
    {
        ~Restore()
        {
            TempDir empty;
            COwnMaterial none(empty.path());
            none.Open();
            words->SetOwnWords(none);
        }
    } restore;

    // Only the picture pages get the tenth box; the others have none.
    for (int e : {TS::WY, TS::UK, TS::WP, TS::ZO, TS::PNO})
        EXPECT_EQ(pages->Page(e).cbWlasne->text(), "Własne") << e;
    for (int e : {TS::DC, TS::PNC, TS::PWP, TS::PP})
        EXPECT_EQ(pages->Page(e).cbWlasne, nullptr) << e;

    Block(TS::WY) = {15, 0, 0x11FF}; // stored before "Własne" existed
    pages->ShowSettings();
    auto& p = Show(TS::WY);
    EXPECT_TRUE(p.cbWszystkie->isChecked());
    EXPECT_FALSE(p.cbWlasne->isChecked());
    EXPECT_EQ(p.sbLZ->maximum(), 50);

    // "Wszystkie" covers only the nine categories, so unticking it leaves the "Własne" bit (0x200)
    // as it was.
    Click(p.cbWszystkie); // all nine off: "Własne" keeps its state
    EXPECT_FALSE(p.cbWlasne->isChecked());
    EXPECT_EQ(p.sbLZ->maximum(), 0);
    Click(p.cbWlasne);
    // 0x1200: the "Własne" bit plus the untouched 0x1000.
    EXPECT_EQ(Block(TS::WY).Flags, 0x1200);
    EXPECT_FALSE(p.cbWszystkie->isChecked());
    // Only MAMA and TATA count for this patient, so the range tops out at 2.
    EXPECT_EQ(p.sbLZ->maximum(), 2); // BUREK belongs to another patient
    EXPECT_EQ(p.lbLZ->text(), "2");
    Click(p.cbWszystkie);
    // Ticking "Wszystkie" sets the nine bits; 0x200 was already set, giving 0x13FF.
    EXPECT_EQ(Block(TS::WY).Flags, 0x13FF);
    EXPECT_TRUE(p.cbWlasne->isChecked());
    Click(p.cbWlasne);
    // Unticking "Własne" drops only 0x200, and "Wszystkie" stays ticked because all nine
    // categories still are.
    EXPECT_EQ(Block(TS::WY).Flags, 0x11FF);
    EXPECT_TRUE(p.cbWszystkie->isChecked());
}

} // namespace
