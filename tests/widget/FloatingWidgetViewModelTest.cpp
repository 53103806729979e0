// The view model: hover and its delayed collapse, forced expansion, the play button's choices,
// the skips and seek, and the engine's changes passed on.

#include "WidgetFixture.h"

#include <QSignalSpy>

using namespace orvanta;
using namespace orvanta::test;
using namespace std::chrono_literals;

TEST_F(WidgetTest, HoverExpandsAtOnceAndCollapsesOnlyAfterTheDelay)
{
    auto &vm = viewModel();
    vm.setHovered(true);
    EXPECT_TRUE(vm.isHovered());
    EXPECT_TRUE(vm.isExpanded());
    EXPECT_FALSE(vm.showFullControls());

    // Out and back in before the delay runs out, several times: never collapsed.
    for (int i = 0; i < 3; ++i) {
        vm.setHovered(false);
        EXPECT_FALSE(vm.isHovered());
        m_time.advance(FloatingWidgetViewModel::kCollapseDelay - 10ms);
        EXPECT_TRUE(vm.isExpanded());
        vm.setHovered(true);
    }
    m_time.advance(1s);
    EXPECT_TRUE(vm.isExpanded());

    vm.setHovered(false);
    m_time.advance(FloatingWidgetViewModel::kCollapseDelay - 1ms);
    EXPECT_TRUE(vm.isExpanded());
    m_time.advance(1ms);
    EXPECT_FALSE(vm.isExpanded());
}

TEST_F(WidgetTest, ForcedExpansionHoldsThroughHoverOut)
{
    struct Case
    {
        const char *what;
        bool collapsePending; // the pointer left just before the widget was forced open
    };
    for (const Case c : {Case{"forced, then the pointer leaves", false}, Case{"forced while a collapse waits", true}}) {
        SCOPED_TRACE(c.what);
        m_viewModel.reset();
        auto &vm = viewModel();
        vm.setHovered(true);
        if (c.collapsePending) {
            vm.setHovered(false);
            m_time.advance(FloatingWidgetViewModel::kCollapseDelay / 2);
        }
        QSignalSpy forced(&vm, &FloatingWidgetViewModel::forceExpandedChanged);
        vm.setForceExpanded(true);
        EXPECT_EQ(forced.count(), 1);
        EXPECT_TRUE(vm.isExpanded());
        EXPECT_TRUE(vm.showFullControls());
        vm.setHovered(false);
        m_time.advance(1s);
        EXPECT_TRUE(vm.isExpanded());

        // Letting go changes nothing by itself; the next hover-out collapses.
        vm.setForceExpanded(false);
        m_time.advance(1s);
        EXPECT_TRUE(vm.isExpanded());
        EXPECT_TRUE(vm.showFullControls());
        vm.setHovered(true);
        vm.setHovered(false);
        m_time.advance(FloatingWidgetViewModel::kCollapseDelay);
        EXPECT_FALSE(vm.isExpanded());
        EXPECT_TRUE(vm.showFullControls()) << "collapsing keeps the choice of controls";
    }
}

TEST_F(WidgetTest, TheToggleFlipsFullControlsOnly)
{
    auto &vm = viewModel();
    vm.toggleFullControls();
    EXPECT_TRUE(vm.showFullControls());
    EXPECT_FALSE(vm.isExpanded());
    vm.toggleFullControls();
    EXPECT_FALSE(vm.showFullControls());
}

TEST_F(WidgetTest, EngineChangesArriveAsTheirOwnEvent)
{
    auto &vm = viewModel();
    QSignalSpy changed(&vm, &FloatingWidgetViewModel::changed);
    speech().setWidgetTheme(WidgetTheme::Ocean);
    speech().setPlaybackSpeed(1.5f);
    EXPECT_EQ(changed.count(), 0) << "announced inside the engine's own update";
    drainEvents();
    EXPECT_EQ(changed.count(), 2);
}

TEST_F(WidgetTest, WidgetStateFollowsTheEngine)
{
    auto &vm = viewModel();
    auto &s = speech();
    EXPECT_EQ(vm.widgetState(), WidgetState::idle);
    s.beginStream();
    EXPECT_EQ(vm.widgetState(), WidgetState::processing);
    s.receive(pcmOf(4800));
    EXPECT_EQ(vm.widgetState(), WidgetState::processing) << "not enough to start";
    s.receiveBody(pcmOf(24000));
    EXPECT_TRUE(s.isPlaying());
    EXPECT_EQ(vm.widgetState(), WidgetState::playing);
    s.endStream();
    EXPECT_EQ(vm.widgetState(), WidgetState::playing);
    s.pausePlayback();
    EXPECT_EQ(vm.widgetState(), WidgetState::paused);
    s.stop();
    EXPECT_EQ(vm.widgetState(), WidgetState::idle);
}

TEST_F(WidgetTest, ThePlayButtonNarratesTogglesOrComplains)
{
    enum class Before { nothing, playing, paused, stoppedAfter };
    enum class Outcome { narrates, pauses, resumes, noTextError, nothing };
    struct Case
    {
        const char *what;
        Before before;
        std::optional<QString> selection;
        Outcome outcome;
    };
    const QString earlier = QStringLiteral("The earlier text.");
    const Case cases[] = {
        {"a new text, nothing loaded", Before::nothing, QStringLiteral("  Read this, please.\n"), Outcome::narrates},
        {"a new text while playing", Before::playing, QStringLiteral("Something else"), Outcome::narrates},
        {"the same text while playing", Before::playing, earlier, Outcome::pauses},
        {"the same text, other spacing", Before::playing, QStringLiteral("the  earlier text"), Outcome::pauses},
        {"the same text while paused", Before::paused, earlier, Outcome::resumes},
        {"no selection while playing", Before::playing, std::nullopt, Outcome::pauses},
        {"blanks while paused", Before::paused, QStringLiteral(" \n\t "), Outcome::resumes},
        {"no selection, nothing loaded", Before::nothing, std::nullopt, Outcome::noTextError},
        {"blanks, nothing loaded", Before::nothing, QStringLiteral("  \n "), Outcome::noTextError},
        {"the stopped text again", Before::stoppedAfter, earlier, Outcome::nothing},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        auto &s = speech();
        s.stop();
        if (c.before != Before::nothing)
            narrateAndStop(earlier);
        if (c.before == Before::playing || c.before == Before::paused)
            s.load(pcmOf(96000));
        if (c.before == Before::paused)
            s.pausePlayback();
        server.clearRequests();
        s.publishError(SpeechError::invalidResponse());
        keyboard.copies = c.selection;

        pressPlay();
        if (c.outcome == Outcome::narrates) {
            ASSERT_TRUE(requestsArrived(1));
        }
        drainEvents();

        const bool requested = !server.requests().empty();
        EXPECT_EQ(requested, c.outcome == Outcome::narrates);
        if (requested) {
            EXPECT_EQ(server.requests().front().field("input"), c.selection->trimmed());
        }
        if (c.outcome == Outcome::pauses) {
            EXPECT_FALSE(s.isPlaying());
        }
        if (c.outcome == Outcome::resumes) {
            EXPECT_TRUE(s.isPlaying());
        }
        if (c.outcome == Outcome::pauses || c.outcome == Outcome::resumes) {
            EXPECT_EQ(s.loadedBytes(), 192000) << "the loaded audio was replaced";
        }
        if (c.outcome == Outcome::noTextError) {
            EXPECT_EQ(s.currentError(), SpeechError::noTextSelected());
        }
        if (c.outcome == Outcome::nothing) {
            EXPECT_EQ(s.currentError(), SpeechError::invalidResponse());
            EXPECT_FALSE(s.hasContent());
        }
    }
}

TEST_F(WidgetTest, WithoutSyntheticInputThePlayButtonCapturesNothing)
{
    keyboard.available = false;
    keyboard.copies = QStringLiteral("Selected text");
    pressPlay();
    EXPECT_EQ(keyboard.copiesSent, 0);
    EXPECT_EQ(speech().currentError(), SpeechError::accessibilityPermissionMissing());
    drainEvents();
    EXPECT_TRUE(server.requests().empty());
}

TEST_F(WidgetTest, ASecondPressWhileTheFirstIsCapturingStartsNothing)
{
    auto &vm = viewModel();
    keyboard.copies = QStringLiteral("Read me once");
    auto first = vm.devivurSelection();
    EXPECT_TRUE(vm.isStartingNarration());
    auto second = vm.devivurSelection();
    EXPECT_TRUE(second.isDone()) << "the second press waited for the first";
    m_time.advance(TextCaptureManager::kCopyWait);
    ASSERT_TRUE(waitFor(first));
    EXPECT_FALSE(vm.isStartingNarration());
    EXPECT_EQ(keyboard.copiesSent, 1);
    ASSERT_TRUE(requestsArrived(1));
    drainEvents();
    EXPECT_EQ(server.requests().size(), 1u);

    // Once the first is under way, a press works again: the same text now pauses or resumes.
    pressPlay();
    EXPECT_EQ(keyboard.copiesSent, 2);
    drainEvents();
    EXPECT_EQ(server.requests().size(), 1u);
}

TEST_F(WidgetTest, SkipsMoveFiveSecondsAndSeekTakesATimeOfTheAudio)
{
    auto &vm = viewModel();
    auto &s = speech();
    vm.seekToTime(3);
    EXPECT_EQ(s.currentTime(), 0) << "no audio yet";

    s.load(pcmOf(24000 * 20));
    s.pausePlayback();
    vm.skipForward();
    EXPECT_DOUBLE_EQ(s.currentTime(), 5);
    m_time.advance(SpeechManager::kSeekDebounce);
    vm.skipForward();
    vm.skipBackward();
    vm.skipBackward();
    m_time.advance(SpeechManager::kSeekDebounce);
    EXPECT_DOUBLE_EQ(s.currentTime(), 0) << "a skip back does not go before the start";

    vm.seekToTime(12.5);
    EXPECT_DOUBLE_EQ(s.currentTime(), 12.5);
    vm.seekToTime(400);
    EXPECT_DOUBLE_EQ(s.currentTime(), 20) << "past the end goes to the end";
}
