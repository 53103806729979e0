// The view in its states: the pill's geometry in the panel, the controls present and what they
// say, the banner's message and action, clicks on the controls and the slider, the idle effects on
// the real view, and which timers run while nothing moves. Also the window controller's placement
// and its following of the sign-in state.

#include "WidgetFixture.h"

#include "account/AuthState.h"
#include "shell/AppEvents.h"
#include "widget/FloatingWidgetView.h"
#include "widget/FloatingWindowController.h"
#include "widget/WidgetLayout.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QCursor>
#include <QEnterEvent>
#include <QImage>
#include <QPaintEvent>
#include <QSignalSpy>
#include <QTest>

using namespace orvanta;
using namespace orvanta::test;
using namespace std::chrono_literals;
using Control = FloatingWidgetView::Control;

namespace {

class ViewTest : public WidgetViewTest
{
protected:
    void click(QPointF at)
    {
        QTest::mouseClick(&view(), Qt::LeftButton, {}, at.toPoint());
        drainEvents();
    }
};

} // namespace

TEST_F(ViewTest, ThePillTakesItsSizeAndRadiusFromTheState)
{
    struct Case
    {
        const char *what;
        std::function<void()> prepare;
        QSizeF size;
        double radius; // as drawn: clamped to half the shorter side
    };
    const double compactWidth = WidgetLayout::controlsRowWidth(false) + 32;
    const Case cases[] = {
        {"idle", [] {}, {64, 10}, 5},
        {"processing", [this] { speech().beginStream(); }, {80, 40}, 20},
        {"playing", [this] { speech().load(pcmOf(96000)); }, {80, 40}, 20},
        {"paused", [this] { speech().load(pcmOf(96000)); speech().pausePlayback(); }, {64, 10}, 5},
        {"compact card", [this] { open(false); }, {compactWidth, 44}, 22},
        {"full controls", [this] { open(true); }, {382, 32 + 12 + 33 + 20}, 18},
        {"full controls with an error",
         [this] {
             speech().publishError(SpeechError::noTextSelected());
             open(true);
         },
         {382, 32 + 12 + 33 + 12 + 29 + 20}, 18},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        m_view.reset();
        m_viewModel.reset();
        speech().stop();
        speech().setCurrentError(std::nullopt);
        view();
        c.prepare();
        run(1500ms);
        const QRectF pill = view().pillRect();
        EXPECT_NEAR(pill.width(), c.size.width(), 0.5);
        EXPECT_NEAR(pill.height(), c.size.height(), 0.5);
        EXPECT_NEAR(view().pillCornerRadius(), c.radius, 0.5);
        // Centred in the panel with the shadow inside it.
        EXPECT_NEAR(pill.center().x(), view().width() / 2.0, 0.5);
        EXPECT_NEAR(pill.center().y(), view().height() / 2.0, 0.5);
        const double reach = view().shadowRadius();
        EXPECT_TRUE(QRectF(view().rect()).contains(pill.adjusted(-reach, -reach, reach, reach + WidgetLayout::shadowOffsetY)));
    }
}

TEST_F(ViewTest, TheControlsRowHasThreeOrSevenControls)
{
    open(false);
    EXPECT_EQ(view().controls(), (std::vector<Control>{Control::settings, Control::playPause, Control::toggle}));
    EXPECT_EQ(view().accessibleLabel(Control::toggle), QStringLiteral("Expand controls"));
    EXPECT_EQ(view().accessibleLabel(Control::playPause), QStringLiteral("Play"));

    click(view().controlRect(Control::toggle).center());
    run(1s);
    EXPECT_TRUE(viewModel().showFullControls());
    EXPECT_EQ(view().controls(), (std::vector<Control>{Control::settings, Control::stop, Control::skipBack,
                                                       Control::playPause, Control::skipForward, Control::speed,
                                                       Control::toggle}));
    EXPECT_EQ(view().accessibleLabel(Control::toggle), QStringLiteral("Collapse controls"));
    // The row's controls stand 20 apart, all inside the card.
    const QRectF pill = view().pillRect();
    QRectF previous;
    for (Control c : view().controls()) {
        const QRectF r = view().controlRect(c);
        EXPECT_TRUE(pill.contains(r)) << int(c);
        if (!previous.isNull()) {
            EXPECT_NEAR(r.left() - previous.right(), WidgetLayout::controlSpacing, 0.01);
        }
        previous = r;
    }

    struct Speed
    {
        float speed;
        const char *text;
    };
    for (const Speed s : {Speed{1.0f, "1.0x"}, Speed{1.25f, "1.2x"}, Speed{0.5f, "0.5x"}, Speed{2.0f, "2.0x"}}) {
        speech().setPlaybackSpeed(s.speed);
        EXPECT_EQ(view().speedText(), QLatin1String(s.text));
        EXPECT_EQ(view().accessibleLabel(Control::speed), QStringLiteral("Playback speed ") + QLatin1String(s.text));
    }
}

TEST_F(ViewTest, ControlsActOnClick)
{
    speech().load(pcmOf(24000 * 30));
    speech().pausePlayback();
    open(true);
    QSignalSpy settings(&AppEvents::shared(), &AppEvents::openSettingsWindow);

    click(view().controlRect(Control::skipForward).center());
    EXPECT_DOUBLE_EQ(speech().currentTime(), 5);
    click(view().controlRect(Control::skipBack).center());
    EXPECT_DOUBLE_EQ(speech().currentTime(), 0);
    const float before = speech().playbackSpeed();
    click(view().controlRect(Control::speed).center());
    EXPECT_NE(speech().playbackSpeed(), before);
    click(view().controlRect(Control::settings).center());
    EXPECT_TRUE(spinUntil([&] { return settings.count() == 1; }));

    // Play answers up to 8 points outside its button.
    keyboard.copies = std::nullopt;
    const QRectF play = view().controlRect(Control::playPause);
    click(QPointF(play.center().x(), play.bottom() + WidgetLayout::playHitOutset - 1));
    m_time.advance(TextCaptureManager::kCopyWait);
    EXPECT_TRUE(spinUntil([&] { return speech().isPlaying(); })) << "the play button did not resume";

    click(view().controlRect(Control::stop).center());
    EXPECT_FALSE(speech().hasContent());
}

TEST_F(ViewTest, AClickOnTheGrooveIsOneDragThatSeeksThere)
{
    speech().load(pcmOf(24000 * 20));
    open(true);
    ASSERT_TRUE(speech().isPlaying());
    const QRectF slider = view().sliderRect();
    ASSERT_FALSE(slider.isNull());
    int starts = 0, ends = 0;
    bool wasScrubbing = false;
    QObject::connect(&view().scrubber(), &ProgressScrubber::changed, [&] {
        const bool now = view().scrubber().isScrubbing();
        starts += now && !wasScrubbing;
        ends += !now && wasScrubbing;
        wasScrubbing = now;
    });
    click(QPointF(slider.center().x(), slider.center().y()));
    EXPECT_EQ(starts, 1);
    EXPECT_EQ(ends, 1);
    EXPECT_NEAR(speech().currentTime(), 10, 0.3);
    EXPECT_TRUE(speech().isPlaying()) << "it played before the click";

    // Dragging: paused on the way, resumed where it was let go.
    QTest::mousePress(&view(), Qt::LeftButton, {}, QPoint(int(slider.left() + 30), int(slider.center().y())));
    EXPECT_FALSE(speech().isPlaying());
    QMouseEvent move(QEvent::MouseMove, QPointF(slider.right() - 6, slider.center().y()),
                     view().mapToGlobal(QPointF(slider.right() - 6, slider.center().y())), Qt::NoButton,
                     Qt::LeftButton, {});
    QApplication::sendEvent(&view(), &move);
    QTest::mouseRelease(&view(), Qt::LeftButton, {}, QPoint(int(slider.right() - 6), int(slider.center().y())));
    drainEvents();
    EXPECT_EQ(starts, 2);
    EXPECT_EQ(ends, 2);
    EXPECT_NEAR(speech().currentTime(), 20, 0.1);
    EXPECT_EQ(view().elapsedText(), QStringLiteral("0:20"));
    EXPECT_EQ(view().remainingText(), QStringLiteral("- 0:00"));
}

TEST_F(ViewTest, TheBannerShowsTheErrorAndOnlyTheAccessibilityOneIsAnAction)
{
    struct Case
    {
        SpeechError error;
        bool action;
    };
    const Case cases[] = {
        {SpeechError::accessibilityPermissionMissing(), true},
        {SpeechError::noTextSelected(), false},
        {SpeechError::apiError(500, QStringLiteral("Internal Server Error")), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.error.id().toStdString());
        speech().publishError(c.error);
        drainEvents();
        EXPECT_EQ(view().bannerMessage(), c.error.errorDescription());
        EXPECT_EQ(view().bannerIsAction(), c.action);
    }
    // Collapsed, the banner is nowhere; open, it sits inside the card under the controls.
    EXPECT_TRUE(view().bannerRect().isNull());
    open(false);
    const QRectF banner = view().bannerRect();
    EXPECT_TRUE(view().pillRect().contains(banner));
    EXPECT_GT(banner.top(), view().controlRect(Control::playPause).bottom());
    EXPECT_NEAR(view().pillCornerRadius(), WidgetLayout::fullControlsCornerRadius, 0.5);

    // A message too long for one line wraps: the card grows no wider than the full controls.
    speech().publishError(SpeechError::apiError(
        500, QStringLiteral("The server had an error while processing your request. Sorry about that, do retry.")));
    run(1s);
    EXPECT_LE(view().pillRect().width(), WidgetLayout::cardSize(true, {}).width() + 0.5);
}

TEST_F(ViewTest, TheIdlePillSweepsAndNothingTicksWhenNothingMoves)
{
    view();
    EXPECT_TRUE(view().isSweepEligible());
    QSignalSpy sweeps(&view().effects(), &BorderEffects::sweepStarted);
    run(2100ms);
    EXPECT_EQ(sweeps.count(), 1);
    run(1500ms);
    EXPECT_FALSE(view().isAnimating()) << "frames still run after the sweep crossed";

    // Hovered during the wait for the flash: no flash, and once open and settled, no timer at all.
    viewModel().setHovered(true);
    run(6s);
    EXPECT_EQ(view().effects().borderOpacity(), 0);
    EXPECT_FALSE(view().isAnimating());
    EXPECT_EQ(m_time.activeTimerCount(), 0) << "a timer runs in an open, idle widget";

    // Playing: the waveform's frames run; paused, they stop again once the bars have fallen.
    speech().load(pcmOf(24000 * 20));
    drainEvents();
    EXPECT_TRUE(view().isAnimating());
    speech().pausePlayback();
    run(1s);
    EXPECT_FALSE(view().isAnimating());

    // Hidden, the schedule stops with it.
    viewModel().setHovered(false);
    run(1s);
    view().hide();
    drainEvents();
    EXPECT_EQ(m_time.activeTimerCount(), 0);
}

namespace {

// Collects the regions the view repaints on its own (not the full renders of grab()).
class PaintRecorder : public QObject
{
public:
    explicit PaintRecorder(QWidget &widget) { widget.installEventFilter(this); }
    bool recording = false;
    QRegion painted;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (recording && event->type() == QEvent::Paint)
            painted += static_cast<QPaintEvent *>(event)->region();
        return false;
    }
};

qint64 areaOf(const QRegion &region)
{
    qint64 area = 0;
    for (const QRect &r : region)
        area += qint64(r.width()) * r.height();
    return area;
}

} // namespace

TEST_F(ViewTest, AFrameRepaintsAllThatMovesAndNoMoreThanThat)
{
    struct Case
    {
        const char *what;
        std::function<void()> prepare;
        std::chrono::milliseconds frame;
        bool playing;
        // The open card repaints its border's strip, its waveform and its progress row: well under itself.
        double largestShareOfPill;
    };
    const Case cases[] = {
        {"idle, mid-sweep", [this] { run(2700ms); }, FloatingWidgetView::kFrameInterval, false, 2.0},
        {"idle, border flash", [this] { run(7500ms); }, FloatingWidgetView::kFrameInterval, false, 2.0},
        {"playing, collapsed", [this] { speech().load(pcmOf(24000 * 20, 8000)); render(24000); run(1500ms); },
         FloatingWidgetView::kFrameInterval, true, 2.0},
        {"playing, full controls",
         [this] { speech().load(pcmOf(24000 * 20, 8000)); render(24000); open(true); render(24000); },
         FloatingWidgetView::kFrameInterval, true, 0.75},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        m_view.reset();
        m_viewModel.reset();
        restart();
        view();
        c.prepare();
        PaintRecorder recorder(view());
        bool anyChange = false;
        for (int step = 0; step < 4; ++step) {
            const QImage before = view().grab().toImage();
            recorder.painted = QRegion();
            recorder.recording = true;
            if (c.playing)
                render(int(24 * c.frame.count()));
            m_time.advance(c.frame);
            drainEvents();
            recorder.recording = false;
            const QImage after = view().grab().toImage();
            ASSERT_EQ(before.size(), after.size());
            int outside = 0;
            for (int y = 0; y < after.height(); ++y)
                for (int x = 0; x < after.width(); ++x)
                    if (before.pixel(x, y) != after.pixel(x, y)) {
                        anyChange = true;
                        if (!recorder.painted.contains(QPoint(x, y)))
                            ++outside;
                    }
            EXPECT_EQ(outside, 0) << "pixels changed outside the repainted region at step " << step;
            const QRectF pill = view().pillRect();
            EXPECT_LE(double(areaOf(recorder.painted)), c.largestShareOfPill * pill.width() * pill.height())
                << "step " << step;
        }
        EXPECT_TRUE(anyChange) << "nothing moved";
    }
}

namespace {

void sendEnter(QWidget &widget, QPointF at)
{
    QEnterEvent enter(at, widget.mapToGlobal(at), widget.mapToGlobal(at));
    QCoreApplication::sendEvent(&widget, &enter);
}

void sendLeave(QWidget &widget)
{
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(&widget, &leave);
}

} // namespace

TEST_F(ViewTest, HoverFollowsEnterAndLeaveAndAPillGrowingUnderARestingPointer)
{
    // A pointer that comes in on the pill without moving opens it; leaving closes it after the delay.
    sendEnter(view(), view().pillRect().center());
    EXPECT_TRUE(viewModel().isHovered());
    run(1s);
    EXPECT_TRUE(view().sequencer().contentVisible());
    sendLeave(view());
    run(1500ms);
    EXPECT_FALSE(viewModel().isHovered());
    EXPECT_FALSE(viewModel().isExpanded());

    // Over the panel just below the thin idle pill: nothing, until the pill grows to the active
    // size under the resting pointer.
    const QPointF below = view().pillRect().center() + QPointF(0, 12);
    sendEnter(view(), below);
    EXPECT_FALSE(viewModel().isHovered());
    speech().beginStream();
    run(600ms);
    EXPECT_TRUE(view().pillPath().contains(below));
    EXPECT_TRUE(viewModel().isHovered()) << "the pill grew under the pointer without opening";
}

TEST_F(ViewTest, TheCardStaysOpenWhileItsContextMenuIsUp)
{
    sendEnter(view(), view().pillRect().center());
    run(1s);
    ASSERT_TRUE(view().sequencer().contentVisible());
    const QPoint centre = view().pillRect().center().toPoint();
    QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, centre, view().mapToGlobal(centre));
    QCoreApplication::sendEvent(&view(), &menuEvent);
    drainEvents();
    ASSERT_TRUE(view().isMenuShown());
    // The menu's grab takes the pointer from the panel: that is not the user leaving the card.
    sendLeave(view());
    run(2s);
    EXPECT_TRUE(viewModel().isExpanded());
    EXPECT_TRUE(view().sequencer().contentVisible());

    // Closed with the pointer elsewhere, the card goes after the usual delay.
    QCursor::setPos(view().mapToGlobal(QPoint(1, 1)));
    if (QWidget *popup = QApplication::activePopupWidget())
        popup->close();
    drainEvents();
    EXPECT_FALSE(view().isMenuShown());
    run(1500ms);
    EXPECT_FALSE(viewModel().isExpanded()) << "cursor " << QCursor::pos().x() << "," << QCursor::pos().y() << " view at "
                                           << view().mapToGlobal(QPoint()).x() << "," << view().mapToGlobal(QPoint()).y();
}

TEST(FloatingWindowControllerPlacement, TopCentreOfTheAvailableArea)
{
    // The nominal 340 x 140 panel on a 1440 x 875 area sits at (550, 40); a larger panel keeps its centre.
    EXPECT_EQ(FloatingWindowController::placement(QRect(0, 0, 1440, 875), QSize(340, 140)), QPoint(550, 40));
    EXPECT_EQ(FloatingWindowController::placement(QRect(0, 0, 1440, 875), QSize(420, 180)), QPoint(510, 20));
    EXPECT_EQ(FloatingWindowController::placement(QRect(1920, 30, 1280, 994), QSize(340, 140)), QPoint(2390, 70));
}

TEST_F(WidgetTest, TheControllerFollowsTheSignInStateWithoutMovingAShownPanel)
{
    FloatingWindowController controller(viewModel(), m_time, m_time);
    QWidget &panel = *controller.panel();
    controller.applyAuthState(AuthState::unknown());
    EXPECT_FALSE(controller.isWidgetShown());
    controller.applyAuthState(AuthState::signedIn(QStringLiteral("reader@example.com")));
    EXPECT_TRUE(controller.isWidgetShown());
    const QPoint placed = panel.pos();

    Q_EMIT controller.view().dragMoved(QPoint(-200, 300)); // the user moved it
    controller.applyAuthState(AuthState::signedIn(QStringLiteral("reader@example.com")));
    controller.applyAuthState(AuthState::unknown());
    EXPECT_EQ(panel.pos(), placed + QPoint(-200, 300)) << "a repeated signedIn moved the panel back";

    controller.applyAuthState(AuthState::signedOut());
    EXPECT_FALSE(controller.isWidgetShown());
    controller.applyAuthState(AuthState::signedIn(QStringLiteral("reader@example.com")));
    EXPECT_TRUE(controller.isWidgetShown());
    EXPECT_EQ(panel.pos(), placed) << "signing in again places it anew";

    Q_EMIT controller.view().dragMoved(QPoint(10, 10));
    controller.showWidget();
    EXPECT_EQ(panel.pos(), placed) << "showWidget() always places it";
    EXPECT_FALSE(panel.isActiveWindow());
}

TEST(FloatingWindowControllerBounds, ThePillAndItsShadowAboutThePanelsCentre)
{
    // Reach past the pill: shadow radius + the shadow's offset (4) + 2 of antialiasing.
    struct Case
    {
        QSizeF pill;
        double shadow;
        QSize panel;
        QRect bounds;
    };
    const Case cases[] = {
        {{64, 10}, 4, {340, 140}, {128, 55, 84, 30}},     // the idle capsule
        {{80, 40}, 4, {340, 140}, {120, 40, 100, 60}},    // the active capsule
        {{63.4, 9.2}, 4, {341, 141}, {128, 55, 85, 31}},  // fractions round outwards, odd panels stay centred
        {{300, 130}, 12, {340, 140}, {2, 0, 336, 140}},   // never past the panel
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.pill.width() << "x" << c.pill.height() << " in " << c.panel.width());
        const QRect bounds = FloatingWindowController::boundsFor(c.pill, c.shadow, c.panel);
        EXPECT_EQ(bounds, c.bounds);
        // Symmetric: a change of size keeps the centre.
        EXPECT_EQ(bounds.left() + bounds.right() + 1, c.panel.width());
        EXPECT_EQ(bounds.top() + bounds.bottom() + 1, c.panel.height());
    }
}

TEST_F(WidgetTest, ThePanelsWindowHoldsThePillWhereverItIsDrawn)
{
    FloatingWindowController controller(viewModel(), m_time, m_time);
    controller.showWidget();
    FloatingWidgetView &view = controller.view();
    QWidget &window = *controller.panel();
    const QPointF pillCentre = view.mapToGlobal(view.pillRect().center());
    auto check = [&](int step) {
        SCOPED_TRACE(testing::Message() << "step " << step);
        const QRectF pill = view.pillRect();
        const QRect onScreen = QRect(view.mapToGlobal(pill.topLeft().toPoint()), pill.size().toSize());
        EXPECT_TRUE(window.geometry().contains(onScreen)) << "the window cut the pill";
        EXPECT_EQ(view.mapToGlobal(pill.center()), pillCentre) << "the pill moved on screen";
        EXPECT_EQ(window.geometry(), QRect(controller.panelOrigin() + controller.windowBounds().topLeft(),
                                           controller.windowBounds().size()));
    };
    const QSize collapsed = window.size();
    EXPECT_LT(collapsed.width(), view.width());
    viewModel().setHovered(true);
    QSize first;
    for (int step = 0; step < 40; ++step) {
        m_time.advance(20ms);
        check(step);
        if (step == 0)
            first = window.size();
    }
    EXPECT_GT(window.width(), collapsed.width());
    // Growing, the window takes the card's final size at once (only the spring's overshoot adds to it).
    EXPECT_GE(first.width(), window.width());
    EXPECT_GE(first.height(), window.height());
    viewModel().setHovered(false);
    for (int step = 40; step < 100; ++step) {
        m_time.advance(20ms);
        check(step);
    }
    EXPECT_EQ(window.size(), collapsed);
}

TEST_F(WidgetTest, LeftDragsInTheProgramsWindowsAreReported)
{
    FloatingWindowController controller(viewModel(), m_time, m_time);
    QWidget other;
    other.resize(200, 100);
    other.show();
    QTest::mousePress(&other, Qt::LeftButton, {}, QPoint(10, 10));
    QMouseEvent move(QEvent::MouseMove, QPointF(40, 10), other.mapToGlobal(QPointF(40, 10)), Qt::NoButton,
                     Qt::LeftButton, {});
    QApplication::sendEvent(&other, &move);
    EXPECT_TRUE(viewModel().isDragging());
    QTest::mouseRelease(&other, Qt::LeftButton, {}, QPoint(40, 10));
    EXPECT_FALSE(viewModel().isDragging());

    controller.removeLocalMonitor();
    QApplication::sendEvent(&other, &move);
    EXPECT_FALSE(viewModel().isDragging());
}

TEST_F(ViewTest, ThePillIsDraggedByHandOnlyPastTheDragDistance)
{
    open(false);
    QPoint moved;
    QObject::connect(&view(), &FloatingWidgetView::dragMoved, [&](QPoint delta) { moved += delta; });
    // Between the settings button and play: the card's own background.
    const QRectF settings = view().controlRect(Control::settings);
    const QPoint start(int(settings.right() + 6), int(settings.center().y()));
    auto moveTo = [&](QPoint local) {
        QMouseEvent move(QEvent::MouseMove, QPointF(local), view().mapToGlobal(QPointF(local)), Qt::NoButton,
                         Qt::LeftButton, {});
        QApplication::sendEvent(&view(), &move);
    };
    QTest::mousePress(&view(), Qt::LeftButton, {}, start);
    moveTo(start + QPoint(1, 1));
    EXPECT_EQ(moved, QPoint()) << "a twitch moved the panel";
    const int far = QApplication::startDragDistance() + 5;
    moveTo(start + QPoint(far, 3));
    moveTo(start + QPoint(far + 10, 3));
    EXPECT_EQ(moved, QPoint(far + 10, 3)) << "the panel follows the pointer from where the press was";
    QTest::mouseRelease(&view(), Qt::LeftButton, {}, start + QPoint(far + 10, 3));

    // A press on a control never drags (and, let go off the control, does not press it either).
    moved = {};
    const QRectF play = view().controlHitRect(Control::playPause);
    const QPoint onPlay = play.center().toPoint();
    const QPoint offPlay(int(play.right() + 4), onPlay.y());
    QTest::mousePress(&view(), Qt::LeftButton, {}, onPlay);
    moveTo(offPlay);
    QTest::mouseRelease(&view(), Qt::LeftButton, {}, offPlay);
    EXPECT_EQ(moved, QPoint());
    EXPECT_FALSE(viewModel().isStartingNarration());
}
