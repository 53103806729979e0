// The waveform's level interpolation (fresh levels with per-bar delays, the stale drift, the decay)
// and the bar colours spread over the theme.

#include "widget/AudioLevelInterpolator.h"
#include "widget/BarColors.h"

#include "narration/WidgetTheme.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

using namespace orvanta;
using I = AudioLevelInterpolator;

TEST(AudioLevelInterpolator, FreshLevelsReachEachBarAfterItsDelay)
{
    // One loud push into a quiet history: bars with a delay of 1 read it at once; bar 2 (delay 2)
    // reads the sample before it, bars 0 and 3 (delay 0) the oldest of the ring.
    I interp;
    interp.pushLevel(1.0f, 10.0);
    const double now = 10.05;
    const float expectedFirst[I::kBarCount] = {0, 0.24f, 0, 0, 0.30f, 0};
    for (int bar = 0; bar < I::kBarCount; ++bar)
        EXPECT_NEAR(interp.barLevel(bar, true, now), expectedFirst[bar], 1e-6) << "bar " << bar;

    // Keep pushing 1: the delayed bars pick it up as it moves through the ring, bar 1 converges
    // with its factor 0.24 towards its weight 1.0.
    for (int push = 1; push < I::kHistorySize - 1; ++push) {
        interp.pushLevel(1.0f, 10.0 + 0.01 * push);
        for (int bar = 0; bar < I::kBarCount; ++bar)
            interp.barLevel(bar, true, 10.0 + 0.01 * push);
    }
    EXPECT_NEAR(interp.level(1), 1 - std::pow(1 - 0.24, 9), 1e-5);
    EXPECT_EQ(interp.level(0), 0) << "the oldest sample is still the quiet one";
    interp.pushLevel(1.0f, 10.1);
    EXPECT_NEAR(interp.barLevel(0, true, 10.1), 0.18f * 0.85f, 1e-6) << "ten pushes later the oldest is loud";
}

TEST(AudioLevelInterpolator, StaleLevelsDriftInASlowWave)
{
    // With nothing pushed (lastUpdateTime 0) and once the last push is 0.15 s old.
    struct Case
    {
        const char *what;
        double pushAt;
        double now;
    };
    for (const Case c : {Case{"never pushed", -1, 3.7}, Case{"stale by the threshold", 5.0, 5.0 + I::kStalenessThreshold},
                         Case{"long stale", 5.0, 61.3}}) {
        SCOPED_TRACE(c.what);
        I interp;
        if (c.pushAt >= 0)
            interp.pushLevel(0.9f, c.pushAt);
        for (int bar = 0; bar < I::kBarCount; ++bar) {
            const float level = interp.barLevel(bar, true, c.now);
            const double wave = std::sin(2 * std::numbers::pi * 1.2 * c.now + 0.4 * bar);
            EXPECT_FLOAT_EQ(level, float(0.2 + 0.15 * (wave + 1) / 2)) << "bar " << bar;
            EXPECT_GE(level, 0.2f);
            EXPECT_LE(level, 0.35f);
        }
    }
}

TEST(AudioLevelInterpolator, BarsDecayWhileNotPlayingAndResetFlattensThem)
{
    I interp;
    for (int bar = 0; bar < I::kBarCount; ++bar)
        interp.barLevel(bar, true, 1.0); // the drift lifts every bar to at least 0.2
    ASSERT_TRUE(interp.isMoving());
    const float bar2 = interp.level(2), bar0 = interp.level(0), bar1 = interp.level(1);
    EXPECT_FLOAT_EQ(interp.barLevel(2, false, 1.0), bar2 - 1.0f * 2.5f * 0.016f);
    EXPECT_FLOAT_EQ(interp.barLevel(0, false, 1.0), bar0 - 0.7f * 2.5f * 0.016f);
    EXPECT_FLOAT_EQ(interp.barLevel(1, true, std::nan("")), bar1 - 0.85f * 2.5f * 0.016f)
        << "a time that is no number decays too";

    int frames = 0;
    while (interp.isMoving() && frames < 1000) {
        for (int bar = 0; bar < I::kBarCount; ++bar)
            interp.barLevel(bar, false, 2.0);
        ++frames;
    }
    EXPECT_LT(frames, 20) << "the bars should settle within a third of a second";
    for (int bar = 0; bar < I::kBarCount; ++bar)
        EXPECT_EQ(interp.level(bar), 0) << "never below zero";

    interp.pushLevel(0.7f, 3.0);
    interp.barLevel(1, true, 3.0);
    interp.reset();
    EXPECT_FALSE(interp.isMoving());
    EXPECT_EQ(interp.lastUpdateTime(), 0);
    EXPECT_EQ(interp.barLevel(7, true, 3.0), 0) << "a bar outside the six";
    EXPECT_EQ(interp.barLevel(-1, true, 3.0), 0);
}

TEST(BarColors, SpreadTheThemeOverTheBars)
{
    const QColor red = QColor::fromRgbF(1, 0, 0), green = QColor::fromRgbF(0, 1, 0), blue = QColor::fromRgbF(0, 0, 1);
    struct Case
    {
        const char *what;
        QList<QColor> colors;
        int count;
        QList<QColor> expected;
    };
    auto rgb = [](double r, double g, double b) { return QColor::fromRgbF(float(r), float(g), float(b)); };
    const Case cases[] = {
        {"no colours", {}, 3, {Qt::white, Qt::white, Qt::white}},
        {"one colour", {red}, 2, {red, red}},
        {"no bars", {red, green}, 0, {}},
        {"one bar of two colours", {red, green}, 1, {red}},
        {"one bar of three colours", {blue, red, green}, 1, {blue}},
        {"two colours over three bars", {red, blue}, 3, {red, rgb(0.5, 0, 0.5), blue}},
        {"three colours over six bars", {red, green, blue}, 6,
         {red, rgb(0.6, 0.4, 0), rgb(0.2, 0.8, 0), rgb(0, 0.8, 0.2), rgb(0, 0.4, 0.6), blue}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const QList<QColor> got = barColors(c.colors, c.count);
        ASSERT_EQ(got.size(), c.expected.size());
        for (qsizetype i = 0; i < got.size(); ++i) {
            EXPECT_NEAR(got[i].redF(), c.expected[i].redF(), 1e-3) << "bar " << i;
            EXPECT_NEAR(got[i].greenF(), c.expected[i].greenF(), 1e-3) << "bar " << i;
            EXPECT_NEAR(got[i].blueF(), c.expected[i].blueF(), 1e-3) << "bar " << i;
            EXPECT_EQ(got[i].alphaF(), 1.0f);
        }
    }
    EXPECT_EQ(barColors({red, blue}, 2).size(), 2) << "the cache keeps counts apart";
}

TEST(BarColors, EveryThemeStartsAndEndsOnItsOwnColours)
{
    for (int t = 0; t < 8; ++t) {
        const QList<QColor> theme = colors(WidgetTheme(t));
        const QList<QColor> bars = barColors(theme, 6);
        ASSERT_EQ(bars.size(), 6);
        EXPECT_EQ(bars.front().rgb(), theme.front().rgb()) << "theme " << t;
        EXPECT_EQ(bars.back().rgb(), theme.back().rgb()) << "theme " << t;
    }
}
