// The view's timed behaviour on hand-driven time: the two-step opening and closing of the pill, the
// idle sweep and border flash schedule, and scrubbing the progress slider.

#include "WidgetFixture.h"

#include "widget/BorderEffects.h"
#include "widget/PillSequencer.h"
#include "widget/ProgressScrubber.h"
#include "widget/WidgetLayout.h"

#include <QSignalSpy>

using namespace orvanta;
using namespace orvanta::test;
using namespace std::chrono_literals;

namespace {

constexpr auto kExpand = PillSequencer::kExpandDuration;
constexpr auto kFade = PillSequencer::kContentFadeDuration;

} // namespace

TEST(PillSequencer, OpensCardFirstAndClosesContentFirst)
{
    ManualTime time;
    PillSequencer pill(time);
    pill.setExpanded(true);
    EXPECT_TRUE(pill.pillExpanded());
    EXPECT_FALSE(pill.contentVisible());
    time.advance(kExpand - 1ms);
    EXPECT_FALSE(pill.contentVisible());
    time.advance(1ms);
    EXPECT_TRUE(pill.contentVisible());

    pill.setExpanded(false);
    EXPECT_FALSE(pill.contentVisible());
    EXPECT_TRUE(pill.pillExpanded());
    time.advance(kFade);
    EXPECT_FALSE(pill.pillExpanded());
    EXPECT_FALSE(pill.hasPendingStep());
    EXPECT_EQ(time.activeTimerCount(), 0);
}

TEST(PillSequencer, AQuickCrossingLeavesNoStepBehind)
{
    // In and out (and back) faster than the steps: whatever the order, the pill ends in the state
    // of the last change, with content shown exactly when it is open.
    struct Case
    {
        const char *what;
        std::vector<std::pair<bool, std::chrono::milliseconds>> changes; // value, then time passing
        bool open;
    };
    const Case cases[] = {
        {"in, out within the opening", {{true, 100ms}, {false, 1s}}, false},
        {"in, out just before the fade-in", {{true, kExpand - 1ms}, {false, 1s}}, false},
        {"out, in within the closing", {{true, 1s}, {false, 50ms}, {true, 1s}}, true},
        {"in, out, in, out quickly", {{true, 50ms}, {false, 50ms}, {true, 50ms}, {false, 1s}}, false},
        {"out and in again at once", {{true, 1s}, {false, 0ms}, {true, 1s}}, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ManualTime time;
        PillSequencer pill(time);
        for (const auto &[value, wait] : c.changes) {
            pill.setExpanded(value);
            time.advance(wait);
        }
        EXPECT_EQ(pill.pillExpanded(), c.open);
        EXPECT_EQ(pill.contentVisible(), c.open) << "content visible on a collapsed pill, or hidden on an open one";
        EXPECT_FALSE(pill.hasPendingStep());
    }
}

TEST(BorderEffects, SweepsAtTwoSecondsThenEveryNineWithAFlashAfterEach)
{
    ManualTime time;
    BorderEffects effects(time);
    std::vector<std::chrono::milliseconds> sweeps, flashes, fades;
    const auto start = time.monotonicNow();
    auto at = [&] { return std::chrono::duration_cast<std::chrono::milliseconds>(time.monotonicNow() - start); };
    QObject::connect(&effects, &BorderEffects::sweepStarted, [&] { sweeps.push_back(at()); });
    QObject::connect(&effects, &BorderEffects::borderOpacityChanged,
                     [&](double o) { (o > 0 ? flashes : fades).push_back(at()); });

    effects.setEligible(true);
    time.advance(28s);
    using V = std::vector<std::chrono::milliseconds>;
    EXPECT_EQ(sweeps, (V{2s, 9s, 18s, 27s}));
    EXPECT_EQ(flashes, (V{6500ms, 13500ms, 22500ms}));
    EXPECT_EQ(fades, (V{9s, 16s, 25s}));

    effects.setEligible(false);
    EXPECT_EQ(time.activeTimerCount(), 0) << "a stopped schedule leaves a timer running";
}

TEST(BorderEffects, OnlyTheLatestStartActs)
{
    struct Case
    {
        const char *what;
        std::chrono::milliseconds hoverAt; // eligibility drops here ...
        std::chrono::milliseconds backAfter; // ... and returns this much later
        bool flashBeforeRestart;
    };
    const Case cases[] = {
        // Hovered while waiting for the flash: no flash, and the old 4.5 s step stays quiet.
        {"hovered in the wait after a sweep", 4s, 1s, false},
        // Hovered before the first sweep and back: the early 2 s call from the first start is gone.
        {"back before the first sweep", 1s, 500ms, false},
        // Hovered during a flash: its fade-out goes with the schedule.
        {"hovered during a flash", 7s, 100ms, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ManualTime time;
        BorderEffects effects(time);
        int sweeps = 0, flashes = 0;
        QObject::connect(&effects, &BorderEffects::sweepStarted, [&] { ++sweeps; });
        QObject::connect(&effects, &BorderEffects::borderOpacityChanged, [&](double o) { flashes += o > 0; });
        effects.setEligible(true);
        time.advance(c.hoverAt);
        const int sweepsBefore = sweeps;
        EXPECT_EQ(flashes > 0, c.flashBeforeRestart);
        effects.setEligible(false);
        EXPECT_EQ(effects.borderOpacity(), 0);
        time.advance(c.backAfter);
        effects.setEligible(true);
        const int flashesAtRestart = flashes;
        // Nothing may happen until the new schedule's own first sweep 2 s after the restart.
        time.advance(BorderEffects::kFirstSweepDelay - 1ms);
        EXPECT_EQ(sweeps, sweepsBefore);
        EXPECT_EQ(flashes, flashesAtRestart);
        time.advance(1ms);
        EXPECT_EQ(sweeps, sweepsBefore + 1);
        time.advance(BorderEffects::kFlashDelay - 1ms);
        EXPECT_EQ(flashes, flashesAtRestart);
        time.advance(1ms);
        EXPECT_EQ(flashes, flashesAtRestart + 1);
    }
}

class ScrubTest : public WidgetTest
{
protected:
    ProgressScrubber &scrubber()
    {
        if (!m_scrubber)
            m_scrubber = std::make_unique<ProgressScrubber>(viewModel());
        return *m_scrubber;
    }
    // Twenty seconds of audio at position `at`, playing or paused.
    void loadAt(double at, bool playing)
    {
        speech().load(pcmOf(24000 * 20));
        speech().seekToProgress(at / 20);
        if (!playing)
            speech().pausePlayback();
    }
    ~ScrubTest() override { m_scrubber.reset(); }
    std::unique_ptr<ProgressScrubber> m_scrubber;
};

TEST_F(ScrubTest, ADragPausesSeeksOnReleaseAndResumesWhatPlayed)
{
    struct Case
    {
        const char *what;
        bool playing;
        std::optional<double> dragTo;
        double endsAt;
    };
    const Case cases[] = {
        {"while playing", true, 12.0, 12.0},
        {"while paused", false, 3.5, 3.5},
        {"playing, released without moving", true, std::nullopt, 6.0},
        {"past the end", true, 45.0, 20.0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        loadAt(6, c.playing);
        auto &s = speech();
        s.publishError(SpeechError::invalidResponse());
        scrubber().scrubEditingChanged(true);
        EXPECT_TRUE(scrubber().isScrubbing());
        EXPECT_FALSE(s.isPlaying()) << "paused during the drag";
        EXPECT_DOUBLE_EQ(scrubber().progressValue(), 6);
        if (c.dragTo) {
            scrubber().setScrubPosition(*c.dragTo);
            EXPECT_DOUBLE_EQ(scrubber().progressValue(), *c.dragTo);
            EXPECT_DOUBLE_EQ(s.currentTime(), 6) << "the time line keeps the narration's time";
        }
        scrubber().scrubEditingChanged(false);
        EXPECT_FALSE(scrubber().isScrubbing());
        EXPECT_DOUBLE_EQ(s.currentTime(), c.endsAt);
        EXPECT_EQ(s.isPlaying(), c.playing && c.endsAt < 20) << "nothing is left to resume at the end";
        if (s.isPlaying()) {
            EXPECT_FALSE(s.currentError().has_value()) << "resuming clears the error";
        }
        s.stop();
    }
}

TEST_F(ScrubTest, ADragOverAStopOrANewNarrationResumesNothing)
{
    struct Case
    {
        const char *what;
        bool newNarration;
    };
    for (const Case c : {Case{"stopped during the drag", false}, Case{"another narration loaded", true}}) {
        SCOPED_TRACE(c.what);
        loadAt(8, true);
        auto &s = speech();
        scrubber().scrubEditingChanged(true);
        scrubber().setScrubPosition(15);
        s.stop();
        if (c.newNarration) {
            s.load(pcmOf(24000 * 30));
            s.pausePlayback();
        }
        scrubber().scrubEditingChanged(false);
        EXPECT_FALSE(s.isPlaying());
        EXPECT_DOUBLE_EQ(s.currentTime(), 0) << "the new content was moved to the old drag's place";
        s.stop();
    }
}

TEST_F(ScrubTest, LeavingThePillMidDragCollapsesOnlyAfterTheDrag)
{
    auto &vm = viewModel();
    loadAt(4, true);
    scrubber().setPointerInside(true);
    ASSERT_TRUE(vm.isExpanded());
    scrubber().scrubEditingChanged(true);
    scrubber().setPointerInside(false);
    m_time.advance(1s);
    EXPECT_TRUE(vm.isExpanded()) << "the row under the drag collapsed";
    scrubber().setScrubPosition(10);
    scrubber().scrubEditingChanged(false);
    EXPECT_TRUE(speech().isPlaying());
    EXPECT_DOUBLE_EQ(speech().currentTime(), 10);
    m_time.advance(FloatingWidgetViewModel::kCollapseDelay);
    EXPECT_FALSE(vm.isExpanded()) << "the pointer left, so the pill collapses once the drag is over";

    // Out and back in during a drag: nothing collapses afterwards.
    scrubber().setPointerInside(true);
    scrubber().scrubEditingChanged(true);
    scrubber().setPointerInside(false);
    scrubber().setPointerInside(true);
    scrubber().scrubEditingChanged(false);
    m_time.advance(1s);
    EXPECT_TRUE(vm.isExpanded());
}

TEST_F(ScrubTest, TheSliderRangeFollowsTheNarration)
{
    auto &s = speech();
    EXPECT_DOUBLE_EQ(scrubber().progressUpperBound(), ProgressScrubber::kMinimumUpperBound);
    EXPECT_DOUBLE_EQ(scrubber().remainingTime(), 0.1);
    s.load(pcmOf(24000 * 4));
    EXPECT_DOUBLE_EQ(scrubber().progressUpperBound(), 4);
    s.setDisplayedTotalTime(3);
    s.seekToProgress(1);
    EXPECT_DOUBLE_EQ(scrubber().progressUpperBound(), 4) << "follows the time past the shown total";
    EXPECT_DOUBLE_EQ(scrubber().remainingTime(), 0);
}

TEST(WidgetLayout, EveryCardAndItsShadowFitTheCentredPanel)
{
    const QSizeF panel = WidgetLayout::panelSize();
    EXPECT_GE(panel.width(), WidgetLayout::panelWidth);
    EXPECT_GE(panel.height(), WidgetLayout::panelHeight);
    struct Case
    {
        const char *what;
        QSizeF card;
        double radius;
    };
    const QSizeF oneLine(200, WidgetLayout::bannerLineHeight + 2 * WidgetLayout::bannerVerticalPadding);
    const QSizeF twoLines(WidgetLayout::bannerMaxWidth(), 2 * WidgetLayout::bannerLineHeight
                                                              + 2 * WidgetLayout::bannerVerticalPadding);
    const Case cases[] = {
        {"idle pill", WidgetLayout::collapsedSize(false), WidgetLayout::cornerRadius(false, false, false)},
        {"active pill", WidgetLayout::collapsedSize(true), WidgetLayout::cornerRadius(false, true, true)},
        {"compact card", WidgetLayout::cardSize(false, {}), WidgetLayout::cornerRadius(true, false, false)},
        {"compact card with error", WidgetLayout::cardSize(false, oneLine), WidgetLayout::cornerRadius(true, false, true)},
        {"full controls", WidgetLayout::cardSize(true, {}), WidgetLayout::cornerRadius(true, true, false)},
        {"full controls with a long error", WidgetLayout::cardSize(true, twoLines),
         WidgetLayout::cornerRadius(true, true, true)},
    };
    const QSizeF expected[] = {{64, 10}, {80, 40}, {38 + 2 * 32 + 2 * 20 + 32, 32 + 12},
                               {200 + 32, 32 + 12 + 12 + 29}, {382, 32 + 12 + 33 + 20},
                               {382, 32 + 12 + 33 + 12 + 42 + 20}};
    const double radii[] = {999, 999, 99, 18, 18, 18};
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case &c = cases[i];
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.card, expected[i]);
        EXPECT_EQ(c.radius, radii[i]);
        // Centred in the panel, with the shadow's blur and offset inside it.
        EXPECT_LE(c.card.width() + 2 * (WidgetLayout::expandedShadowRadius), panel.width());
        EXPECT_LE(c.card.height() / 2 + WidgetLayout::expandedShadowRadius + WidgetLayout::shadowOffsetY,
                  panel.height() / 2);
    }
}
