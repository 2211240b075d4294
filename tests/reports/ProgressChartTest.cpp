// The progress chart's axes: round values on the value axis and dates below
// the plot that never touch, at the smallest window size.
#include "reports/CProgressChart.h"

#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <cmath>
#include <gtest/gtest.h>

namespace {

// `count` therapies a day apart from 2020-01-01, with figures up to `largest`.
std::vector<CTherapyHistory::SPoint> Points(int count, double largest)
{
    std::vector<CTherapyHistory::SPoint> points;
    for (int i = 0; i < count; ++i)
        points.push_back({QDate(2020, 1, 1).addDays(i), largest * (i % 7 + 1) / 7});
    return points;
}

// 1, 2 or 5 times a power of ten.
bool Round(double step)
{
    const double power = std::pow(10.0, std::floor(std::log10(step) + 1e-9));
    const double factor = step / power;
    return std::abs(factor - 1) < 1e-9 || std::abs(factor - 2) < 1e-9 ||
           std::abs(factor - 5) < 1e-9;
}

} // namespace

TEST(ProgressChartTest, TicksAreRoundSteps)
{
    struct SCase
    {
        double largest;
        int maxSteps;
        std::vector<double> ticks;
    };
    const SCase cases[] = {
        {100, 5, {0, 20, 40, 60, 80, 100}},
        {100, 4, {0, 50, 100}},
        {100, 1, {0, 100}},
        {50, 4, {0, 20, 40, 60}}, // not 12.5 apart
        {12.5, 5, {0, 5, 10, 15}},
        {47, 5, {0, 10, 20, 30, 40, 50}},
        {10, 5, {0, 2, 4, 6, 8, 10}},
        {1000, 5, {0, 200, 400, 600, 800, 1000}},
        {1001, 5, {0, 500, 1000, 1500}},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.largest << " in " << c.maxSteps);
        EXPECT_EQ(CProgressChart::Ticks(c.largest, c.maxSteps), c.ticks);
    }
}

// The chart view of the progress window at 800x600 is 723x320 pixels,
// shared by the three measures or given to one.
TEST(ProgressChartTest, LabelsNeverTouchAtTheSmallestSize)
{
    const QSizeF areas[] = {{723, 320 / 3.0}, {723, 320}};
    for (int count : {2, 30, 100}) {
        for (const QSizeF& area : areas) {
            for (int m = 0; m < CExerciseFigures::MeasureCount; ++m) {
                SCOPED_TRACE(testing::Message() << count << " therapies, " << area.width() << "x"
                                                << area.height() << ", measure " << m);
                const auto points = Points(count, m == 2 ? 50 : 100);
                double largest = 0;
                for (const auto& p : points)
                    largest = std::max(largest, *p.Value);
                const CProgressChart chart(points, CExerciseFigures::EMeasure(m));
                const CProgressChart::SLayout layout = chart.Layout(QRectF(QPointF(), area), 1.0);
                const auto& dates = layout.Dates;
                ASSERT_GE(dates.size(), 2u);
                EXPECT_EQ(dates.front().Index, 0);
                EXPECT_EQ(dates.back().Index, count - 1);
                EXPECT_EQ(dates.front().Text, QStringLiteral("01.01.2020"));
                for (std::size_t i = 0; i < dates.size(); ++i) {
                    EXPECT_GE(dates[i].Box.left(), 0);
                    EXPECT_LE(dates[i].Box.right(), area.width());
                    for (std::size_t j = i + 1; j < dates.size(); ++j)
                        EXPECT_FALSE(dates[i].Box.intersects(dates[j].Box))
                            << dates[i].Text.toStdString() << " " << dates[j].Text.toStdString();
                }
                // The value axis: from 0 to at least the largest figure in
                // round steps, its labels a line apart at least.
                const auto& ticks = layout.Ticks;
                ASSERT_GE(ticks.size(), 2u);
                EXPECT_EQ(ticks.front(), 0);
                EXPECT_GE(ticks.back(), largest);
                EXPECT_TRUE(Round(ticks[1])) << ticks[1];
                QFont font(QStringLiteral("Liberation Sans"));
                font.setPixelSize(11);
                EXPECT_GE(layout.Plot.height() / (ticks.size() - 1), QFontMetricsF(font).height());
            }
        }
    }
}

// Therapies stand evenly along the axis however far apart they were: a long
// pause is marked between its two therapies, a usual rhythm is not.
TEST(ProgressChartTest, LongPausesAreMarkedOnTheAxis)
{
    auto days = [](std::initializer_list<int> offsets) {
        std::vector<CTherapyHistory::SPoint> points;
        for (int d : offsets)
            points.push_back({QDate(2025, 1, 1).addDays(d), 50.0});
        return points;
    };
    struct SCase
    {
        const char* name;
        std::vector<CTherapyHistory::SPoint> points;
        std::vector<int> gaps;
    };
    const SCase cases[] = {
        {"weekly, then half a year away", days({0, 7, 14, 21, 200, 207}), {4}},
        {"weekly", days({0, 7, 14, 21, 28}), {}},
        {"daily, then two weeks and a day", days({0, 1, 2, 3, 18, 19}), {4}},
        {"daily, then ten days", days({0, 1, 2, 3, 13, 14}), {}},
        {"monthly, evenly", days({0, 30, 61, 91}), {}},
        {"two pauses", days({0, 2, 4, 100, 102, 300}), {3, 5}},
        {"one therapy", days({0}), {}},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CProgressChart::Gaps(c.points), c.gaps);
        const CProgressChart chart(c.points, CExerciseFigures::MeasureFaultless);
        const auto layout = chart.Layout(QRectF(0, 0, 723, 320), 1.0);
        ASSERT_EQ(layout.Breaks.size(), c.gaps.size());
        // Each mark between the points of its pause.
        const qreal step =
            c.points.size() > 1 ? layout.Plot.width() / double(c.points.size() - 1) : 0;
        for (std::size_t i = 0; i < c.gaps.size(); ++i)
            EXPECT_NEAR(layout.Breaks[i], layout.Plot.left() + (c.gaps[i] - 0.5) * step, 0.01);
    }
    // A therapy of a damaged date breaks no rhythm.
    auto damaged = days({0, 7, 14, 21});
    damaged[2].Day = QDate();
    EXPECT_TRUE(CProgressChart::Gaps(damaged).empty());
}

// The mark as drawn: the axis is cut where the pause is and whole elsewhere.
// With LOQUENA_SCREENSHOTS set the chart goes there as chart-pause.png.
TEST(ProgressChartTest, ThePauseCutsTheAxis)
{
    std::vector<CTherapyHistory::SPoint> points;
    for (int d : {0, 7, 14, 21, 200, 207, 214})
        points.push_back({QDate(2025, 1, 1).addDays(d), 40.0 + d / 10.0});
    const CProgressChart chart(points, CExerciseFigures::MeasureFaultless);
    const QRectF area(0, 0, 723, 320);
    QImage image(area.size().toSize(), QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        chart.Paint(painter, area, 1.0);
    }
    const auto layout = chart.Layout(area, 1.0);
    ASSERT_EQ(layout.Breaks.size(), 1u);
    const int axis = int(std::lround(layout.Plot.bottom()));
    const int cut = int(std::lround(layout.Breaks[0]));
    EXPECT_EQ(image.pixelColor(cut, axis), chart.BackColour());
    EXPECT_NE(image.pixelColor(cut - 40, axis), chart.BackColour());
    const QString shots = qEnvironmentVariable("LOQUENA_SCREENSHOTS");
    if (!shots.isEmpty())
        image.save(shots + QStringLiteral("/chart-pause.png"));
}
