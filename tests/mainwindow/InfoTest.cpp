/*
 * Checks the information and help windows against skins written by a shared fixture: the
 * information window's label texts, colours and positions at 1280x960, how they scale in other
 * display modes, and the background and close button that both windows build only while shown.
 * Each test opens the skin containers for a display mode through Open and builds a window on them.
 * ShowAndClose drives the modal display: a zero-delay timer inspects the window inside the modal
 * loop, then clicks its close button. The colour mode is a global, so TearDown puts it back to
 * colour for the next test.
 */
#include "SkinFixture.h"
#include "app/DisplayMode.h"
#include "app/ProgramVersion.h"
#include "graphics/CTransButton.h"
#include "mainwindow/TFormInfo.h"
#include "mainwindow/TFormPomoc.h"

#include <QLabel>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

class InfoTest : public ::testing::Test
{
protected:
    // Every test starts in the 1280x960 mode; tests for other modes call Open again, which
    // replaces both containers with ones read for the new size.
    void SetUp() override { Open(1280, 960); }
    void TearDown() override { ColorMode = CM_COLOR; }
    void Open(int w, int h)
    {
        // The display mode is set before the containers are opened, so the skins are read for this
        // size. The colour mode is reset so that grey skins are not picked up from an earlier
        // switch.
        SetDisplayModeFor(w, h);
        ColorMode = CM_COLOR;
        windows = SkinFixture::Get().OpenWindows();
        buttons = SkinFixture::Get().OpenButtons();
        // A fatal failure here ends only Open. When Open runs from SetUp, gtest then skips the
        // test body; a test body that calls Open itself keeps running after the failure is
        // recorded.
        ASSERT_TRUE(windows && buttons);
    }
    // Shows the window modally, lets `look` see it, then closes it with its
    // close button.
    void ShowAndClose(TFormFullScreen& form, const std::function<void()>& look)
    {
        bool looked = false;
        // The timer fires only once ShowModal's loop is running, so the window is visible and its
        // show-time background and button exist when `look` runs.
        QTimer::singleShot(0, &form, [&] {
            form.grab(); // painted once, as on the screen
            look();
            looked = true;
            // Closing by a real click also checks that the button reacts; if it does not, reject
            // ends the modal loop so the test cannot hang in ShowModal.
            CTransButton* close = form.CloseButton();
            QTest::mouseClick(close, Qt::LeftButton, {}, close->rect().center());
            if (form.isVisible()) {
                ADD_FAILURE() << "the close button did not close the window";
                form.reject();
            }
        });
        // Blocks until the window closes. `looked` and `form` are captured by reference and stay
        // alive, because the timer can only fire inside this call.
        form.ShowModal();
        EXPECT_TRUE(looked);
        // Closed, it gives back its screen-sized buffer.
        EXPECT_EQ(form.backingStore(), nullptr);
    }
    // Reads the background the window keeps while shown; callers check that it is not null before
    // using this.
    static QColor Under(const TFormFullScreen& form, QPoint at)
    {
        return form.Background()->pixelColor(at);
    }

    std::unique_ptr<CBitmapsContainer> windows;
    std::unique_ptr<CBitmapsContainer> buttons;
};

TEST_F(InfoTest, VersionNoticeAndCreditsLabels)
{
    // Built but never shown, so only what the constructor places is checked here.
    TFormInfo form(windows.get(), buttons.get());
    // The version of the build, its first two numbers.
    EXPECT_EQ(form.Version()->text(), "wersja " + ProgramShortVersion());
    EXPECT_EQ(form.VersionShadow()->text(), form.Version()->text());
    EXPECT_EQ(form.Version()->palette().color(QPalette::WindowText), QColor(75, 1, 175));
    EXPECT_EQ(form.Version()->font().pixelSize(), 19);
    EXPECT_EQ(form.Version()->pos(), QPoint(36, 40));
    // The shadow is the same text drawn one pixel right and one pixel down: (36,40) against
    // (37,41).
    EXPECT_EQ(form.VersionShadow()->pos(), QPoint(37, 41));
    // The first notice line sits on the text block's top, all of them
    // centred over its width.
    for (int i = 0; i < TFormInfo::NoticeCount; ++i) {
        EXPECT_EQ(form.Notice(i)->x(), 260) << i;
        EXPECT_EQ(form.Notice(i)->width(), 640) << i;
        EXPECT_TRUE(form.Notice(i)->alignment() & Qt::AlignHCenter) << i;
    }
    EXPECT_EQ(form.Notice(0)->y(), 326);
    // All notice, role and name texts are joined, so each required phrase may sit on any line of
    // any group.
    QString all;
    for (int i = 0; i < TFormInfo::NoticeCount; ++i)
        all += form.Notice(i)->text() + "\n";
    for (int i = 0; i < TFormInfo::RoleCount; ++i)
        all += form.Role(i)->text() + "\n";
    for (int i = 0; i < TFormInfo::NameCount; ++i)
        all += form.Name(i)->text() + "\n";
    for (const char* needed : {"Varentis", "prawa zastrzeżone", "Kontakt", "Fluent UI Emoji",
                               "licencja MIT", "eSpeak NG"})
        EXPECT_TRUE(all.contains(QString::fromUtf8(needed))) << needed;
    // Every line stays inside the block and above the close button.
    const QRect block(260, 326, 640, 450);
    // The version labels are left out because they sit at the top-left, outside the text block.
    for (QObject* child : form.children())
        if (auto* label = qobject_cast<QLabel*>(child);
            label && label != form.Version() && label != form.VersionShadow()) {
            EXPECT_TRUE(block.contains(label->geometry())) << label->objectName().toStdString();
            // 765 is the top of the close button in this mode, as
            // BackgroundAndCloseButtonComeAtShowAndGoAtClose checks.
            EXPECT_LT(label->geometry().bottom(), 765) << label->objectName().toStdString();
        }
}

TEST_F(InfoTest, LabelsKeepTheirRelativeLayoutScaledInSmallerModes)
{
    auto relative = [](const TFormInfo& f) {
        QList<QPoint> r;
        // Positions are taken relative to the first notice, so the layout inside the block is
        // checked apart from where the block itself lands.
        const QPoint origin = f.Notice(0)->pos();
        for (int i = 0; i < TFormInfo::RoleCount; ++i)
            r << f.Role(i)->pos() - origin;
        for (int i = 0; i < TFormInfo::NameCount; ++i)
            r << f.Name(i)->pos() - origin;
        for (int i = 0; i < TFormInfo::NoticeCount; ++i)
            r << f.Notice(i)->pos() - origin;
        return r;
    };
    // The reference layout uses the 1280x960 containers from SetUp, before the loop reopens them
    // for each case.
    const QList<QPoint> big = relative(TFormInfo(windows.get(), buttons.get()));
    struct Case
    {
        int w, h, num, den;
        QPoint block;
    };
    // num/den is the expected scale against 1280x960. At 1024x768 it is 8/10: 260*8/10=208,
    // 326*8/10=260. At 800x600 it is 5/8: 162 and 203. At 1920x1080 there is no scaling; the block
    // moves by the centring offset, 260+320=580 and 326+60=386.
    for (const Case c : {Case{1024, 768, 8, 10, {208, 260}}, Case{800, 600, 5, 8, {162, 203}},
                         Case{1920, 1080, 1, 1, {580, 386}}}) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h);
        Open(c.w, c.h);
        TFormInfo form(windows.get(), buttons.get());
        EXPECT_EQ(form.Notice(0)->pos(), c.block);
        EXPECT_EQ(form.geometry(), QRect(0, 0, c.w, c.h));
        const QList<QPoint> small = relative(form);
        ASSERT_EQ(small.size(), big.size());
        for (int i = 0; i < big.size(); ++i) {
            // One pixel of slack is allowed because each position may be rounded on its own. For
            // example, an offset of 75 at 5/8 is 46.875, which the integer division expects as 46.
            EXPECT_NEAR(small[i].x(), big[i].x() * c.num / c.den, 1) << i;
            EXPECT_NEAR(small[i].y(), big[i].y() * c.num / c.den, 1) << i;
        }
        // The second notice's 17-pixel font scales with the same integer division: 17*8/10 = 13
        // and 17*5/8 = 10.
        EXPECT_EQ(form.Notice(1)->font().pixelSize(), 17 * c.num / c.den);
    }
}

TEST_F(InfoTest, BackgroundAndCloseButtonComeAtShowAndGoAtClose)
{
    TFormInfo form(windows.get(), buttons.get());
    // Before the first show there is no background; showing builds it.
    EXPECT_EQ(form.Background(), nullptr);
    ShowAndClose(form, [&] {
        ASSERT_NE(form.Background(), nullptr);
        EXPECT_EQ(form.Background()->size(), QSize(1280, 960));
        // Skin colour 40 is the information window's picture, and the button's skin centre is
        // colour 48.
        EXPECT_EQ(Under(form, {5, 5}), SkinFixture::SkinColour(40));
        EXPECT_EQ(form.CloseButton()->geometry(), QRect(855, 765, 64, 64));
        const QImage shot = form.grab().toImage();
        // Sampled from a grab, so the button is checked as drawn over the background. Its centre
        // shows the button's skin, and its corner pixel lets the background through.
        EXPECT_EQ(shot.pixelColor(855 + 32, 765 + 32), SkinFixture::SkinColour(48));
        EXPECT_EQ(shot.pixelColor(855 + 1, 765 + 1), SkinFixture::SkinColour(40));
    });
    EXPECT_FALSE(form.isVisible());
    // After closing, the background is gone again, so a window that is not shown holds no
    // screen-sized image.
    EXPECT_EQ(form.Background(), nullptr);
}

TEST_F(InfoTest, HelpWindowPlacesItsButtonAndBackgroundPerMode)
{
    struct Case
    {
        int w, h;
        QRect button;
        int image;     // -1: derived from the 1280 image
        QPoint origin; // where the design area starts
    };
    // At 1920x1080 the 1280x960 design area is centred at (320,60): (1920-1280)/2 and
    // (1080-960)/2. The area around it is black, while the 1024x768 mode uses its own image 34.
    for (const Case c : {Case{1280, 960, {1174, 860, 64, 64}, 35, {0, 0}},
                         Case{1024, 768, {936, 684, 64, 64}, 34, {0, 0}},
                         Case{800, 600, {733, 537, 64, 64}, 35, {0, 0}},
                         Case{1920, 1080, {1494, 920, 64, 64}, 35, {320, 60}}}) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h);
        Open(c.w, c.h);
        TFormPomoc form(windows.get(), buttons.get());
        EXPECT_EQ(form.geometry(), QRect(0, 0, c.w, c.h));
        ShowAndClose(form, [&] {
            EXPECT_EQ(form.CloseButton()->geometry(), c.button);
            ASSERT_NE(form.Background(), nullptr);
            EXPECT_EQ(form.Background()->size(), QSize(c.w, c.h));
            // Sampled 100 pixels into the design area, so the point lies on the skin picture in
            // every mode.
            EXPECT_EQ(Under(form, c.origin + QPoint(100, 100)), SkinFixture::SkinColour(c.image));
            if (c.origin.x() > 0) {
                EXPECT_EQ(Under(form, {5, 5}), QColor(Qt::black));
            }
        });
    }
}

// The colour mode is read at each show. Switching to grey between shows changes the next
// background and button, and switching back restores the colour button.
TEST_F(InfoTest, AColourSwitchShowsGreyBackgroundAndButtonAtTheNextShow)
{
    TFormPomoc form(windows.get(), buttons.get());
    ShowAndClose(form, [&] {
        EXPECT_EQ(Under(form, {5, 5}), SkinFixture::SkinColour(35));
        EXPECT_EQ(form.CloseButton()->CurrentComposite()->pixelColor(32, 32),
                  SkinFixture::SkinColour(48));
    });
    ColorMode = CM_MONO;
    // The grey checks run twice, so a show that starts already in grey mode is covered as well as
    // the first one after the switch.
    for (int round = 0; round < 2; ++round)
        ShowAndClose(form, [&] {
            const QColor bg = Under(form, {5, 5});
            EXPECT_TRUE(bg.red() == bg.green() && bg.green() == bg.blue());
            const QColor b = form.CloseButton()->CurrentComposite()->pixelColor(32, 32);
            EXPECT_TRUE(b.red() == b.green() && b.green() == b.blue());
            // In grey the button and the background still differ, so the button stays visible.
            EXPECT_NE(b, bg);
        });
    ColorMode = CM_COLOR;
    ShowAndClose(form, [&] {
        EXPECT_EQ(form.CloseButton()->CurrentComposite()->pixelColor(32, 32),
                  SkinFixture::SkinColour(48));
    });
}

} // namespace
