#include "app/ProgramScreen.h"

#include "app/DisplayMode.h"
#include "app/ScreenWatch.h"
#include "common/ChildProcess.h"
#include "common/TempDir.h"

#include <QFile>
#include <QGuiApplication>
#include <QScreen>
#include <QSettings>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

// two monitors side by side, the primary one on the right, so
// that the desktop's corner is not on it: GLOWNY at 1280,0 and LEWY at 0,56
// (the offscreen platform takes them in the order of their names).
QString TwoMonitors(const TempDir& dir)
{
    const QString path = dir.file("screens.json");
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(R"({"screens": [
        {"name": "GLOWNY", "x": 1280, "y": 0, "width": 1920, "height": 1080, "logicalDpi": 96},
        {"name": "LEWY", "x": 0, "y": 56, "width": 1280, "height": 1024, "logicalDpi": 96}]})");
    return path;
}

bool RunOnTwoMonitors(const char* test, QString* output)
{
    static TempDir dir;
    QProcessEnvironment env;
    env.insert("QT_QPA_PLATFORM", "offscreen:configfile=" + TwoMonitors(dir));
    return RunChildTest(QStringLiteral("ProgramScreenTest.") + test, env, output);
}

class ProgramScreenTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_dir.path());
    }
    void TearDown() override { SetDisplayModeFor(1280, 960); }

    TempDir m_dir;
};

} // namespace

TEST_F(ProgramScreenTest, WindowsGoOnThePrimaryOrTheChosenMonitorWhereverItLies)
{
    QString output;
    EXPECT_TRUE(RunOnTwoMonitors("PlacedOnTwoMonitors", &output)) << output.toStdString();
}

TEST_F(ProgramScreenTest, PlacedOnTwoMonitors)
{
    SKIP_UNLESS_CHILD();
    ASSERT_EQ(QGuiApplication::screens().size(), 2);
    ASSERT_EQ(ProgramScreen::Names(), (QStringList{"GLOWNY", "LEWY"}));
    const struct
    {
        QStringList arguments;
        QRect shown;
        QString design; // the layout the monitor gets
    } cases[] = {
        {{}, {1280, 0, 1920, 1080}, "1280x960"},
        {{"--ekran=LEWY"}, {0, 56, 1280, 1024}, "1280x960"},
        {{}, {0, 56, 1280, 1024}, "1280x960"},                         // remembered
        {{"--ekran=GDZIEINDZIEJ"}, {1280, 0, 1920, 1080}, "1280x960"}, // not connected
        {{"--ekran="}, {1280, 0, 1920, 1080}, "1280x960"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        ProgramScreen::StoreChoice(QStringList{"loquena"} + c.arguments);
        ASSERT_TRUE(DetermineDisplayMode());
        EXPECT_EQ(ScreenRect(), c.shown);
        EXPECT_EQ(QStringLiteral("%1x%2").arg(DesignWidth).arg(DesignHeight), c.design);
        // A full-screen window put there lies on that monitor.
        QWidget window(nullptr, Qt::FramelessWindowHint);
        window.setGeometry(ScreenRect());
        window.show();
        EXPECT_EQ(window.screen()->geometry(), c.shown);
    }
}

TEST_F(ProgramScreenTest, AChangedScreenIsToldOnce)
{
    SetDisplayModeFor(1280, 960);
    int told = 0;
    // Started for a screen other than the one there now: changed.
    ScreenWatch changed(QRect(0, 0, 1, 1), [&] { ++told; });
    changed.Check();
    changed.Check();
    EXPECT_EQ(told, 1);
    // The same screen as at the start: nothing to tell.
    ScreenWatch same(ProgramScreen::Get()->geometry(), [&] { ++told; });
    same.Check();
    EXPECT_EQ(told, 1);
}
