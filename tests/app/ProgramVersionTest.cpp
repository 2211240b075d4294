#include "app/ProgramVersion.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

// The build's version, three numbers as the packages name it; the
// information window's text is its first two.
TEST(ProgramVersionTest, ThreeNumbersAndTheShortFormTheFirstTwo)
{
    const QRegularExpressionMatch match =
        QRegularExpression(QStringLiteral("^(\\d+\\.\\d+)\\.\\d+$")).match(ProgramVersion());
    ASSERT_TRUE(match.hasMatch()) << ProgramVersion().toStdString();
    EXPECT_EQ(ProgramShortVersion(), match.captured(1));
}
