#include "widget/FloatingWidgetView.h"

#include "shell/AccessibilitySettings.h"
#include "shell/AppEvents.h"
#include "narration/SpeechManager.h"
#include "narration/TimeFormat.h"
#include "narration/WidgetTheme.h"
#include "platform/clock/Clock.h"
#include "ui/Palette.h"
#include "widget/ControlsPainter.h"
#include "widget/ErrorBannerPainter.h"
#include "widget/FloatingWidgetViewModel.h"
#include "widget/PillBackgroundPainter.h"
#include "widget/Pixels.h"
#include "widget/ProgressSliderPainter.h"
#include "widget/WaveformPainter.h"
#include "widget/WidgetLayout.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QCursor>
#include <QEnterEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPaintEngine>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace orvanta {

namespace {

using L = WidgetLayout;
using namespace std::chrono_literals;

// Springs and curves of the pill's changes, as response and damping fraction.
const Animation kPillSpring = Animation::spring(0.35, 0.85);
const Animation kStateSpring = Animation::spring(0.45, 0.85);
const Animation kActivitySpring = Animation::spring(0.3, 0.8);
const Animation kInsertSpring = Animation::spring(0.4, 0.8);
// The toggle's own action animates, and with it its symbol's replacement.
const Animation kToggleSpring = Animation::spring(0.4, 0.85);
const Animation kContentFade = Animation::easeInOut(PillSequencer::kContentFadeDuration);
const Animation kFlashIn = Animation::easeIn(BorderEffects::kFlashFadeIn);
const Animation kFlashOut = Animation::easeOut(BorderEffects::kFlashFadeOut);
const Animation kSweep = Animation::easeInOut(BorderEffects::kSweepDuration);
const Animation kHoverFade = Animation::easeInOut(150ms);
const Animation kPressFade = Animation::easeInOut(100ms);

// The most rows one copy may cover before Qt spreads it over its painting threads.
constexpr int kSingleThreadRows = 30;
// How far inside the pill's edge the ring's antialiased pixels may reach, and the slack around the
// other regions a frame repaints.
constexpr double kRingReach = 3;
constexpr double kRegionSlack = 2;
// Where the controls' insertion starts: the small ones, and the play/pause button.
constexpr double kControlInsertScale = 0.8;
constexpr double kPlayInsertScale = 0.5;
// How far the progress row travels in from the bottom as it enters.
constexpr double kProgressRowTravel = 10;
// The slider's groove and the time line, as shares of the ink.
constexpr double kGrooveOpacity = 0.18;
constexpr double kTimeOpacity = 0.5;

QString hoverKey(FloatingWidgetView::Control c)
{
    return QStringLiteral("hover%1").arg(int(c));
}

QString pressKey(FloatingWidgetView::Control c)
{
    return QStringLiteral("press%1").arg(int(c));
}

QPainterPath roundedPath(const QRectF &r, double radius)
{
    QPainterPath path;
    const double clamped = std::min({radius, r.width() / 2, r.height() / 2});
    path.addRoundedRect(r, clamped, clamped);
    return path;
}

double clampedRadius(const QSizeF &size, double radius)
{
    return std::min({radius, size.width() / 2, size.height() / 2});
}


} // namespace

void FloatingWidgetView::aim(const QString &name, double target, const Animation &animation)
{
    // Asking again for the target a value already heads to would restart its motion (and its frames).
    if (m_animator.target(name) == target && (m_animator.isAnimating(name) || m_animator.value(name) == target))
        return;
    m_animator.animateTo(name, target, animation);
}

void FloatingWidgetView::place(const QString &name, double value)
{
    if (m_animator.value(name) != value || m_animator.isAnimating(name))
        m_animator.setValue(name, value);
}

FloatingWidgetView::FloatingWidgetView(FloatingWidgetViewModel &viewModel, Clock &clock, Scheduler &scheduler,
                                       QWidget *parent)
    : QWidget(parent), m_viewModel(viewModel), m_clock(clock), m_sequencer(scheduler), m_effects(scheduler),
      m_scrubber(viewModel), m_animator(clock, scheduler), m_frameTimer(scheduler.createTimer())
{
    const QSizeF panel = L::panelSize();
    setFixedSize(int(std::ceil(panel.width())), int(std::ceil(panel.height())));
    setMouseTracking(true);
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);

    const QSizeF pill = L::collapsedSize(false);
    m_animator.setValue(QStringLiteral("w"), pill.width());
    m_animator.setValue(QStringLiteral("h"), pill.height());
    m_animator.setValue(QStringLiteral("radius"), clampedRadius(pill, L::collapsedCornerRadius));
    m_animator.setValue(QStringLiteral("shadow"), L::collapsedShadowRadius);
    m_animator.setValue(QStringLiteral("full"), 1);
    m_animator.setValue(QStringLiteral("playIn"), 1);
    m_animator.setValue(QStringLiteral("replace"), 1);

    connect(&m_animator, &Animator::frame, this, [this] {
        invalidateLayers();
        repaintPill();
        if (pillRect() != m_lastShape) {
            m_lastShape = pillRect();
            Q_EMIT pillShapeChanged();
            // A pill that grows under a resting pointer (or shrinks from under it) changes the hover too.
            if (m_pointerOverWidget)
                updatePointer(m_lastPointer);
        }
    });
    connect(&m_animator, &Animator::animatingChanged, this, [this] { updateContinuousFrames(); });

    connect(&m_viewModel, &FloatingWidgetViewModel::isExpandedChanged, this,
            [this] { m_sequencer.setExpanded(m_viewModel.isExpanded()); });
    connect(&m_viewModel, &FloatingWidgetViewModel::changed, this, &FloatingWidgetView::engineChanged);
    connect(&m_sequencer, &PillSequencer::pillExpandedChanged, this, [this] {
        retarget(kPillSpring);
        if (m_sequencer.pillExpanded()) {
            // The controls row is inserted: its controls grow, fade in and sharpen.
            m_animator.setValue(QStringLiteral("playIn"), 0);
            aim(QStringLiteral("playIn"), 1, kInsertSpring);
            if (m_viewModel.showFullControls()) {
                m_animator.setValue(QStringLiteral("full"), 0);
                aim(QStringLiteral("full"), 1, kInsertSpring);
            }
        }
        engineChanged();
    });
    connect(&m_sequencer, &PillSequencer::contentVisibleChanged, this, [this](bool visible) {
        aim(QStringLiteral("content"), visible ? 1 : 0, kContentFade);
        aim(QStringLiteral("compact"), showsCompactRow() ? 1 : 0, kContentFade);
        engineChanged();
    });
    connect(&m_effects, &BorderEffects::sweepStarted, this, [this] {
        const double now = m_clock.mediaTime();
        m_sweep.set(-1);
        m_sweep.animateTo(1, kSweep, now);
        updateContinuousFrames();
    });
    connect(&m_effects, &BorderEffects::borderOpacityChanged, this, [this](double opacity) {
        if (m_inputs.isPlaying || m_inputs.isProcessing)
            return;
        if (opacity > 0)
            restartRotation();
        m_ring.animateTo(opacity, opacity > 0 ? kFlashIn : kFlashOut, m_clock.mediaTime());
        updateContinuousFrames();
    });
    connect(&m_scrubber, &ProgressScrubber::changed, this, [this] {
        invalidateLayers();
        repaintPill();
    });

    SpeechManager &s = speech();
    // Levels go straight to the bars: the next frame draws them.
    connect(&s, &SpeechManager::lastLevelTimestampChanged, this, [this] {
        m_compactWave.pushLevel(speech().rawAudioLevel(), speech().lastLevelTimestamp());
        m_buttonWave.pushLevel(speech().rawAudioLevel(), speech().lastLevelTimestamp());
        updateContinuousFrames();
    });
    connect(&s, &SpeechManager::isPlayingChanged, this, [this] {
        if (!speech().isPlaying()) {
            m_compactWave.reset();
            m_buttonWave.reset();
        }
    });
    engineChanged();
}

FloatingWidgetView::~FloatingWidgetView() = default;

SpeechManager &FloatingWidgetView::speech() const
{
    return m_viewModel.speechManager();
}

void FloatingWidgetView::setTranslucent(bool translucent)
{
    if (m_translucent == translucent)
        return;
    m_translucent = translucent;
    invalidateLayers();
    update();
}

bool FloatingWidgetView::isLightMode() const
{
    return speech().widgetAppearance() == WidgetAppearance::Light;
}

bool FloatingWidgetView::isActive() const
{
    const WidgetState state = m_viewModel.widgetState();
    return state == WidgetState::processing || state == WidgetState::playing;
}

bool FloatingWidgetView::showsCompactRow() const
{
    return isActive() && !m_sequencer.contentVisible();
}

bool FloatingWidgetView::isSweepEligible() const
{
    return !m_sequencer.pillExpanded() && !speech().isPlaying() && m_viewModel.widgetState() != WidgetState::processing;
}

QList<QColor> FloatingWidgetView::themeColors() const
{
    return colors(speech().widgetTheme());
}

QColor FloatingWidgetView::accentColor() const
{
    const QList<QColor> c = themeColors();
    return c.isEmpty() ? QColor(Qt::white) : c.front();
}

QColor FloatingWidgetView::ink(double opacity) const
{
    return Palette::withOpacity(Palette::widgetInk(isLightMode()), opacity);
}

std::optional<QString> FloatingWidgetView::bannerMessage() const
{
    const std::optional<SpeechError> error = speech().currentError();
    if (!error)
        return std::nullopt;
    const QString text = error->errorDescription();
    if (!text.isEmpty())
        return text;
    return error->kind() == SpeechError::Kind::AccessibilityPermissionMissing ? QStringLiteral("Permission required")
                                                                               : QStringLiteral("Something went wrong.");
}

bool FloatingWidgetView::bannerIsAction() const
{
    const std::optional<SpeechError> error = speech().currentError();
    return error && error->kind() == SpeechError::Kind::AccessibilityPermissionMissing;
}

QSizeF FloatingWidgetView::bannerSize() const
{
    const std::optional<QString> message = bannerMessage();
    return message ? ErrorBannerPainter::size(*message) : QSizeF();
}

QSizeF FloatingWidgetView::targetPillSize() const
{
    if (!m_sequencer.pillExpanded())
        return L::collapsedSize(isActive());
    return L::cardSize(m_viewModel.showFullControls(), bannerSize());
}

double FloatingWidgetView::targetCornerRadius() const
{
    return L::cornerRadius(m_sequencer.pillExpanded(), m_viewModel.showFullControls(),
                           speech().currentError().has_value());
}

double FloatingWidgetView::shadowRadius() const
{
    return m_animator.value(QStringLiteral("shadow"));
}

QRectF FloatingWidgetView::pillRect() const
{
    const double w = m_animator.value(QStringLiteral("w"));
    const double h = m_animator.value(QStringLiteral("h"));
    return {width() / 2.0 - w / 2, height() / 2.0 - h / 2, w, h};
}

double FloatingWidgetView::pillCornerRadius() const
{
    const QRectF r = pillRect();
    return std::clamp(m_animator.value(QStringLiteral("radius")), 0.0, std::min(r.width(), r.height()) / 2);
}

QPainterPath FloatingWidgetView::pillPath() const
{
    return roundedPath(pillRect(), pillCornerRadius());
}

void FloatingWidgetView::retarget(const Animation &animation)
{
    const QSizeF size = targetPillSize();
    aim(QStringLiteral("w"), size.width(), animation);
    aim(QStringLiteral("h"), size.height(), animation);
    aim(QStringLiteral("radius"), clampedRadius(size, targetCornerRadius()), animation);
    aim(QStringLiteral("shadow"), m_sequencer.pillExpanded() ? L::expandedShadowRadius : L::collapsedShadowRadius,
        animation);
}

QRect FloatingWidgetView::pillPaintRect() const
{
    const double reach = std::max(shadowRadius(), 2.0) + L::shadowOffsetY + 2;
    return pillRect().adjusted(-reach, -reach, reach, reach).toAlignedRect();
}

void FloatingWidgetView::repaintPill()
{
    // The pill and its shadow, where it is now and where it was: the rest of the panel stays clear.
    const QRect now = pillPaintRect();
    update(now.united(m_lastPaintRect));
    m_lastPaintRect = now;
}

void FloatingWidgetView::engineChanged()
{
    SpeechManager &s = speech();
    Inputs now;
    now.isPlaying = s.isPlaying();
    now.isProcessing = s.isProcessing();
    const WidgetState state = m_viewModel.widgetState();
    now.playingOrPaused = state == WidgetState::playing || state == WidgetState::paused;
    now.hasError = s.currentError().has_value();
    now.showFullControls = m_viewModel.showFullControls();
    now.sweepEligible = isSweepEligible();
    const Inputs before = m_inputs;
    m_inputs = now;

    // The changed value's own animation, as the view binds them.
    if (now.playingOrPaused != before.playingOrPaused || now.showFullControls != before.showFullControls
        || now.hasError != before.hasError)
        retarget(kStateSpring);
    else if (now.isPlaying != before.isPlaying || now.isProcessing != before.isProcessing)
        retarget(kActivitySpring);
    else if (m_sequencer.pillExpanded() && now.hasError)
        retarget(kStateSpring); // another message may need another banner size

    if (now.showFullControls && !before.showFullControls) {
        m_animator.setValue(QStringLiteral("full"), 0);
        aim(QStringLiteral("full"), 1, kInsertSpring);
    }
    if (now.showFullControls != before.showFullControls && m_sequencer.pillExpanded()) {
        m_animator.setValue(QStringLiteral("replace"), 0);
        aim(QStringLiteral("replace"), 1, kToggleSpring);
    }

    const bool busy = now.isPlaying || now.isProcessing;
    if ((now.isPlaying && !before.isPlaying) || (now.isProcessing && !before.isProcessing))
        restartRotation();
    if (busy != (before.isPlaying || before.isProcessing))
        m_ring.animateTo(busy ? 1 : m_effects.borderOpacity(), kActivitySpring, m_clock.mediaTime());

    aim(QStringLiteral("compact"), showsCompactRow() ? 1 : 0, kActivitySpring);

    if (isVisible())
        m_effects.setEligible(now.sweepEligible);
    if (!now.sweepEligible)
        m_sweep.set(-1);

    // A waveform that appears starts from flat bars.
    const bool compactWave = showsCompactRow() && !now.isProcessing;
    if (compactWave && !m_compactWaveShown)
        m_compactWave.reset();
    m_compactWaveShown = compactWave;
    const bool buttonWave = m_sequencer.pillExpanded() && now.isPlaying && !now.isProcessing;
    if (buttonWave && !m_buttonWaveShown)
        m_buttonWave.reset();
    m_buttonWaveShown = buttonWave;

    updateContinuousFrames();

    // Level announcements alone change nothing drawn here: the waveform's own frames draw them.
    const Drawn drawn{now.isPlaying, now.isProcessing, now.playingOrPaused, now.showFullControls,
                      s.currentError() ? s.currentError()->id() : QString(), s.playbackSpeed(),
                      int(s.widgetAppearance()), int(s.widgetTheme())};
    const std::pair<double, double> times{s.currentTime(), s.displayedTotalTime()};
    if (drawn != m_drawn) {
        m_drawn = drawn;
        invalidateLayers();
        repaintPill();
    } else if (times != m_times && !sliderRect().isNull()) {
        refreshProgressRow(); // the progress row is not cached
    }
    m_times = times;
    Q_EMIT accessibleItemsChanged();
}

void FloatingWidgetView::restartRotation()
{
    m_rotationStart = m_clock.mediaTime();
}

bool FloatingWidgetView::wantsFrames()
{
    const double now = m_clock.mediaTime();
    const bool ring = m_ring.valueAt(now) > 0.001 || m_ring.target() > 0;
    const bool sweep = m_sweep.isMoving();
    const auto waveMoves = [this](const AudioLevelInterpolator &wave) {
        return m_inputs.isPlaying || m_inputs.isProcessing || wave.isMoving();
    };
    const bool waves = (m_compactWaveShown && waveMoves(m_compactWave)) || (m_buttonWaveShown && waveMoves(m_buttonWave));
    return isVisible() && (waves || ring || sweep);
}

void FloatingWidgetView::updateContinuousFrames()
{
    if (!wantsFrames()) {
        m_frameTimer->stop();
    } else if (!m_frameTimer->isActive()) {
        m_wallAtFrameStart = double(m_clock.now().toMSecsSinceEpoch()) / 1000.0;
        m_mediaAtFrameStart = m_clock.mediaTime();
        m_frameEpoch = m_clock.monotonicNow();
        m_framesSinceEpoch = 0;
        scheduleFrame();
    }
}

void FloatingWidgetView::scheduleFrame()
{
    // Frames on the 1/60 s grid from the first one, so whole-millisecond timers keep the pace.
    using namespace std::chrono;
    const auto due = m_frameEpoch
        + duration_cast<steady_clock::duration>(duration<double>(double(m_framesSinceEpoch + 1) / kFramesPerSecond));
    auto wait = duration_cast<milliseconds>(due - m_clock.monotonicNow() + microseconds(999));
    if (wait < 1ms) {
        // Late (a busy machine): a new grid from here rather than a burst to catch up.
        m_frameEpoch = m_clock.monotonicNow();
        m_framesSinceEpoch = 0;
        wait = duration_cast<milliseconds>(duration<double>(1.0 / kFramesPerSecond));
    }
    m_frameTimer->start(wait, false, [this] { frameTick(); });
}

void FloatingWidgetView::frameTick()
{
    ++m_framesSinceEpoch;
    update(advanceFrame());
    if (wantsFrames())
        scheduleFrame();
}

QRegion FloatingWidgetView::ringRegion() const
{
    // Strips along the edges and squares over the rounded corners: few rectangles (each is its own
    // transfer to the X server), none tall, and clear of the content between them.
    const QRectF pill = pillRect();
    const QRectF outer = pill.adjusted(-kRegionSlack, -kRegionSlack, kRegionSlack, kRegionSlack);
    const double corner = std::max(pillCornerRadius(), kRingReach);
    if (2 * corner >= pill.height() || 2 * corner >= pill.width())
        return outer.toAlignedRect();
    const double side = kRegionSlack + kRingReach, square = kRegionSlack + corner;
    QRegion region;
    region += QRectF(outer.left(), outer.top(), outer.width(), side).toAlignedRect();
    region += QRectF(outer.left(), outer.bottom() - side, outer.width(), side).toAlignedRect();
    region += QRectF(outer.left(), outer.top(), side, outer.height()).toAlignedRect();
    region += QRectF(outer.right() - side, outer.top(), side, outer.height()).toAlignedRect();
    for (const QPointF &at : {outer.topLeft(), QPointF(outer.right() - square, outer.top()),
                              QPointF(outer.left(), outer.bottom() - square),
                              QPointF(outer.right() - square, outer.bottom() - square)})
        region += QRectF(at, QSizeF(square, square)).toAlignedRect();
    return region;
}

QRect FloatingWidgetView::barsRect(QPointF centre) const
{
    // A spring's overshoot may scale the play button's bars a little past their height.
    return WaveformPainter::bounds(centre, 2 * kRegionSlack);
}

QPointF FloatingWidgetView::compactWaveCentre() const
{
    return {pillRect().center().x(), contentOrigin().y() + L::controlRowHeight / 2};
}

QRect FloatingWidgetView::progressRowRect() const
{
    const QRectF slider = sliderRect();
    // The groove's ends are round and the times sit inside the slider's width: a pixel of slack at
    // the sides keeps the row clear of the border's corner squares.
    return slider.adjusted(-1, -kRegionSlack, 1, L::progressSpacing + L::timeLineHeight + kRegionSlack)
        .toAlignedRect();
}

bool FloatingWidgetView::isAnimating() const
{
    return m_frameTimer->isActive() || m_animator.isAnimating();
}

void FloatingWidgetView::settle()
{
    for (const QString &name : {QStringLiteral("w"), QStringLiteral("h"), QStringLiteral("radius"),
                                QStringLiteral("shadow"), QStringLiteral("content"), QStringLiteral("compact"),
                                QStringLiteral("full"), QStringLiteral("playIn"), QStringLiteral("replace")})
        m_animator.setValue(name, m_animator.target(name));
    m_ring.set(m_ring.target());
    m_sweep.set(-1);
    invalidateLayers();
}

// Layout of the content, relative to the pill's centre.

QSizeF FloatingWidgetView::contentSize() const
{
    const QSizeF card = L::cardSize(m_viewModel.showFullControls(), bannerSize());
    const QSizeF padding = L::contentPadding(m_viewModel.showFullControls());
    return {card.width() - 2 * padding.width(), card.height() - 2 * padding.height()};
}

QPointF FloatingWidgetView::contentOrigin() const
{
    const QPointF centre = pillRect().center();
    if (!m_sequencer.pillExpanded())
        return {centre.x() - contentSize().width() / 2, centre.y() - L::controlRowHeight / 2};
    const QSizeF content = contentSize();
    return {centre.x() - content.width() / 2, centre.y() - content.height() / 2};
}

std::vector<FloatingWidgetView::ControlSlot> FloatingWidgetView::controlLayout() const
{
    if (!m_sequencer.pillExpanded())
        return {};
    const bool full = m_viewModel.showFullControls();
    const std::vector<Control> row = full ? std::vector<Control>{Control::settings, Control::stop, Control::skipBack,
                                                                 Control::playPause, Control::skipForward,
                                                                 Control::speed, Control::toggle}
                                          : std::vector<Control>{Control::settings, Control::playPause, Control::toggle};
    const QPointF origin = contentOrigin();
    double x = origin.x() + (contentSize().width() - L::controlsRowWidth(full)) / 2;
    const double midY = origin.y() + L::controlRowHeight / 2;
    std::vector<ControlSlot> slots;
    for (Control c : row) {
        const double side = c == Control::playPause ? L::playButtonSize : L::controlButtonSize;
        const QRectF rect(x, midY - side / 2, side, side);
        // Clicks just outside the play button still count.
        const QRectF hit = c == Control::playPause
            ? rect.adjusted(-L::playHitOutset, -L::playHitOutset, L::playHitOutset, L::playHitOutset)
            : rect;
        slots.push_back({c, rect, hit});
        x += side + L::controlSpacing;
    }
    return slots;
}

std::vector<FloatingWidgetView::Control> FloatingWidgetView::controls() const
{
    std::vector<Control> row;
    for (const ControlSlot &slot : controlLayout())
        row.push_back(slot.control);
    return row;
}

QRectF FloatingWidgetView::controlRect(Control control) const
{
    for (const ControlSlot &slot : controlLayout())
        if (slot.control == control)
            return slot.rect;
    return {};
}

QRectF FloatingWidgetView::controlHitRect(Control control) const
{
    for (const ControlSlot &slot : controlLayout())
        if (slot.control == control)
            return slot.hitRect;
    return {};
}

QString FloatingWidgetView::speedText() const
{
    // C's formatting, whose rounding of the binary value gives 1.25 as "1.2" (Qt's own gives "1.3").
    char text[32];
    std::snprintf(text, sizeof text, "%.1fx", double(speech().playbackSpeed()));
    return QString::fromLatin1(text);
}

QString FloatingWidgetView::accessibleLabel(Control control) const
{
    switch (control) {
    case Control::settings:
        return QStringLiteral("Open settings");
    case Control::stop:
        return QStringLiteral("Stop narration");
    case Control::skipBack:
        return QStringLiteral("Skip back 5 seconds");
    case Control::playPause:
        return speech().isPlaying() ? QStringLiteral("Pause") : QStringLiteral("Play");
    case Control::skipForward:
        return QStringLiteral("Skip forward 5 seconds");
    case Control::speed:
        return QStringLiteral("Playback speed ") + speedText();
    case Control::toggle:
        return m_viewModel.showFullControls() ? QStringLiteral("Collapse controls") : QStringLiteral("Expand controls");
    }
    return {};
}

QRectF FloatingWidgetView::sliderRect() const
{
    if (!m_sequencer.pillExpanded() || !m_viewModel.showFullControls())
        return {};
    const QPointF origin = contentOrigin();
    const double travel = (1 - m_animator.value(QStringLiteral("full"))) * kProgressRowTravel;
    return {origin.x() + L::progressHorizontalPadding, origin.y() + L::controlRowHeight + L::contentSpacing + travel,
            contentSize().width() - 2 * L::progressHorizontalPadding, L::sliderHeight};
}

QRectF FloatingWidgetView::bannerRect() const
{
    const QSizeF size = bannerSize();
    if (!m_sequencer.pillExpanded() || size.isEmpty())
        return {};
    const QPointF origin = contentOrigin();
    const QSizeF content = contentSize();
    return {origin.x() + (content.width() - size.width()) / 2, origin.y() + content.height() - size.height(),
            size.width(), size.height()};
}

QString FloatingWidgetView::elapsedText() const
{
    return formatTime(speech().currentTime());
}

QString FloatingWidgetView::remainingText() const
{
    return QStringLiteral("- ") + formatTime(m_scrubber.remainingTime());
}

double FloatingWidgetView::sliderValueAt(QPointF pos) const
{
    const QRectF groove = sliderRect().adjusted(L::sliderThumbDiameter / 2, 0, -L::sliderThumbDiameter / 2, 0);
    const double f = groove.width() > 0 ? std::clamp((pos.x() - groove.left()) / groove.width(), 0.0, 1.0) : 0.0;
    return f * m_scrubber.progressUpperBound();
}

// Painting. The screen shows m_frame: the still layers (under the border effects, over them) are
// rendered on change only, and a frame writes just the pixels that move into the frame and the
// layer between, then hands X the strips they lie in.

void FloatingWidgetView::paintEvent(QPaintEvent *event)
{
    QPainter p(this);
    // The device painted on: the backing store, or the picture of a grab or a screenshot.
    const QPaintDevice *target = p.paintEngine() ? p.paintEngine()->paintDevice() : nullptr;
    const qreal dpr = target ? target->devicePixelRatioF() : devicePixelRatioF();
    if (!m_cacheValid || m_layerDpr != dpr || m_frame.size() != size() * dpr)
        rebuildFrame(dpr);
    // Rectangle by rectangle in bands of a few rows: one copy over the whole region would go out
    // to Qt's painting threads.
    for (const QRect &r : event->region()) {
        for (int y = r.top(); y <= r.bottom(); y += kSingleThreadRows) {
            const QRect band(r.left(), y, r.width(), std::min(kSingleThreadRows, r.bottom() + 1 - y));
            const QRectF source(band.left() * dpr, band.top() * dpr, band.width() * dpr, band.height() * dpr);
            p.drawImage(QRectF(band), m_frame, source);
        }
    }
}

void FloatingWidgetView::invalidateLayers()
{
    m_cacheValid = false;
}

double FloatingWidgetView::ringAngle() const
{
    const double elapsed = std::fmod(m_clock.mediaTime() - m_rotationStart, kShimmerTurnSeconds);
    return 360.0 * elapsed / kShimmerTurnSeconds;
}

bool FloatingWidgetView::sweepShown(double offset) const
{
    return m_inputs.sweepEligible && m_sweep.isMoving() && offset > -1 && offset < 1;
}

QRect FloatingWidgetView::toDevice(const QRectF &r) const
{
    return QRectF(r.topLeft() * m_layerDpr, r.size() * m_layerDpr).toAlignedRect().intersected(m_frame.rect());
}

QRect FloatingWidgetView::toLogical(const QRect &r) const
{
    return QRectF(QPointF(r.topLeft()) / m_layerDpr, QSizeF(r.size()) / m_layerDpr).toAlignedRect();
}

void FloatingWidgetView::rebuildFrame(qreal dpr)
{
    m_layerDpr = dpr;
    const QSize device = size() * dpr;
    for (QImage *layer : {&m_bottom, &m_mid, &m_top, &m_frame}) {
        if (layer->size() != device)
            *layer = QImage(device, QImage::Format_ARGB32_Premultiplied);
        layer->setDevicePixelRatio(dpr);
        layer->fill(Qt::transparent);
    }
    const QRectF pill = pillRect();
    const double radius = pillCornerRadius();
    const bool light = isLightMode();
    const QList<QColor> theme = themeColors();
    const QPainterPath shape = roundedPath(pill, radius);

    QPainter bottom(&m_bottom);
    bottom.setRenderHint(QPainter::Antialiasing);
    if (m_translucent)
        PillBackgroundPainter::paintShadow(bottom, pill, radius, shadowRadius());
    bottom.setClipPath(shape);
    PillBackgroundPainter::paintMaterial(bottom, pill, radius, light, m_translucent, theme);
    bottom.end();

    QPainter top(&m_top);
    top.setRenderHint(QPainter::Antialiasing);
    top.setClipPath(shape);
    PillBackgroundPainter::paintVeil(top, pill, light);
    const double compact = m_animator.value(QStringLiteral("compact"));
    if (compact > 0.001 && speech().isProcessing()) {
        top.setOpacity(compact);
        WaveformPainter::paintFlat(top, compactWaveCentre(), theme);
        top.setOpacity(1);
    }
    if (m_sequencer.pillExpanded()) {
        const double content = m_animator.value(QStringLiteral("content"));
        for (const ControlSlot &slot : controlLayout())
            ControlsPainter::paint(top, controlLook(slot, content));
        if (const std::optional<QString> message = bannerMessage())
            ErrorBannerPainter::paint(top, bannerRect(), *message, bannerIsAction(), light, content);
    }
    top.end();

    m_borderPainter.setGeometry(pill, radius, dpr, device);
    m_borderPainter.setColors(theme);
    const double ring = m_ring.valueAt(m_clock.mediaTime());
    m_ringOnScreen = ring > 0.001;
    if (m_ringOnScreen)
        m_borderPainter.writeRing(m_mid, ringAngle(), ring);
    const double offset = m_sweep.valueAt(m_clock.mediaTime());
    m_sweepOnScreen = sweepShown(offset);
    m_lastSweep = QRect();
    if (m_sweepOnScreen) {
        m_lastSweep = m_borderPainter.sweepRect(offset);
        m_borderPainter.writeSweep(m_mid, offset);
    }

    QPainter frame(&m_frame);
    frame.setCompositionMode(QPainter::CompositionMode_Source);
    frame.drawImage(QPointF(), m_bottom);
    frame.setCompositionMode(QPainter::CompositionMode_SourceOver);
    frame.drawImage(QPointF(), m_mid);
    frame.drawImage(QPointF(), m_top);
    frame.end();
    m_cacheValid = true;
    paintLive(true);
}

void FloatingWidgetView::composeRect(const QRect &device)
{
    const int stride = m_frame.width();
    const auto *b = reinterpret_cast<const quint32 *>(m_bottom.constBits());
    const auto *m = reinterpret_cast<const quint32 *>(m_mid.constBits());
    const auto *t = reinterpret_cast<const quint32 *>(m_top.constBits());
    auto *f = reinterpret_cast<quint32 *>(m_frame.bits());
    for (int y = device.top(); y <= device.bottom(); ++y)
        for (int x = device.left(); x <= device.right(); ++x) {
            const qsizetype i = qsizetype(y) * stride + x;
            f[i] = Pixels::over(t[i], Pixels::over(m[i], b[i]));
        }
}

QRegion FloatingWidgetView::advanceFrame()
{
    if (!m_cacheValid)
        return pillPaintRect();
    // Only what moves: the open card's border alone would otherwise repaint its whole rectangle.
    const double now = m_clock.mediaTime();
    QRegion region;
    std::vector<QRect> rects;
    if (m_sweepOnScreen) {
        // The band's last place holds the effects only: cleared, then the ring is written again.
        for (int y = m_lastSweep.top(); y <= m_lastSweep.bottom(); ++y)
            std::fill_n(reinterpret_cast<quint32 *>(m_mid.scanLine(y)) + m_lastSweep.left(), m_lastSweep.width(), 0u);
        rects.push_back(m_lastSweep);
    }
    const double ring = m_ring.valueAt(now);
    const bool ringShown = ring > 0.001;
    if (ringShown || m_ringOnScreen || m_sweepOnScreen) {
        m_borderPainter.writeRing(m_mid, ringAngle(), ringShown ? ring : 0);
        if (ringShown || m_ringOnScreen) {
            const auto *b = reinterpret_cast<const quint32 *>(m_bottom.constBits());
            const auto *m = reinterpret_cast<const quint32 *>(m_mid.constBits());
            const auto *t = reinterpret_cast<const quint32 *>(m_top.constBits());
            auto *f = reinterpret_cast<quint32 *>(m_frame.bits());
            for (const qint32 i : m_borderPainter.ringOffsets())
                f[i] = Pixels::over(t[i], Pixels::over(m[i], b[i]));
            region += ringRegion();
        }
    }
    m_ringOnScreen = ringShown;
    const double offset = m_sweep.valueAt(now);
    const bool sweep = sweepShown(offset);
    if (sweep) {
        const QRect band = m_borderPainter.sweepRect(offset);
        m_borderPainter.writeSweep(m_mid, offset);
        rects.push_back(band);
        m_lastSweep = band;
    }
    m_sweepOnScreen = sweep;
    for (const QRect &r : rects) {
        composeRect(r);
        region += toLogical(r);
    }
    region += paintLive(false);
    return region;
}

QRegion FloatingWidgetView::paintLive(bool progress)
{
    // The live bars move each frame and the progress row with the narration: drawn over the
    // composed layers, each in its own rectangle.
    QRegion region;
    const QList<QColor> theme = themeColors();
    const double now = m_clock.mediaTime();
    // The wall clock only picks the bars' row of variations: read once per run of frames (it is
    // dear, a time zone lookup each time) and carried on by the media clock.
    const double wall = m_wallAtFrameStart + (now - m_mediaAtFrameStart);
    QPainter p;
    QRect drawn;
    const auto prepare = [&](const QRect &logical) {
        composeRect(toDevice(logical));
        region += logical;
        drawn = logical;
    };
    // Each part lies inside the pill: clipped to its own rectangle only, as a path clip would cost
    // more than the part itself.
    const auto begin = [&] {
        if (!p.isActive()) {
            p.begin(&m_frame);
            p.setRenderHint(QPainter::Antialiasing);
        }
        p.setClipRect(drawn);
    };
    const double compact = m_animator.value(QStringLiteral("compact"));
    if (m_compactWaveShown) {
        prepare(barsRect(compactWaveCentre()));
        if (compact > 0.001) {
            begin();
            p.setOpacity(compact);
            WaveformPainter::paintLive(p, compactWaveCentre(), m_compactWave, m_inputs.isPlaying, now, wall, theme);
        }
    }
    if (m_buttonWaveShown && m_sequencer.pillExpanded()) {
        const QRectF button = controlRect(Control::playPause);
        prepare(barsRect(button.center()));
        const ControlsPainter::Look look = controlLook({Control::playPause, button, {}},
                                                        m_animator.value(QStringLiteral("content")));
        const double opacity = look.opacity * ControlsPainter::insertedOpacity(look);
        if (opacity > 0.001) {
            begin();
            p.setOpacity(opacity);
            const double scale = ControlsPainter::insertedScale(look);
            p.save();
            p.translate(button.center());
            p.scale(scale, scale);
            p.translate(-button.center());
            WaveformPainter::paintLive(p, button.center(), m_buttonWave, m_inputs.isPlaying, now, wall, theme);
            p.restore();
        }
    }
    if (progress && m_sequencer.pillExpanded() && m_viewModel.showFullControls()) {
        prepare(progressRowRect());
        begin();
        // Wider than the card while it grows: cut at the card's edge (a progress tick is rare
        // enough for a path clip).
        p.setClipPath(roundedPath(pillRect(), pillCornerRadius()), Qt::IntersectClip);
        p.setOpacity(1);
        const double bound = m_scrubber.progressUpperBound();
        ProgressSliderPainter::paint(
            p, {sliderRect(), m_scrubber.progressValue() / bound, accentColor(), ink(kGrooveOpacity),
                ink(kTimeOpacity), elapsedText(), remainingText(),
                m_animator.value(QStringLiteral("content")) * m_animator.value(QStringLiteral("full"))});
    }
    return region;
}

void FloatingWidgetView::refreshProgressRow()
{
    if (!m_cacheValid) {
        repaintPill();
        return;
    }
    update(paintLive(true));
}

ControlsPainter::Look FloatingWidgetView::controlLook(const ControlSlot &slot, double contentOpacity) const
{
    using Label = ControlsPainter::Label;
    ControlsPainter::Look look;
    look.rect = slot.rect;
    look.accent = accentColor();
    look.hover = m_animator.value(hoverKey(slot.control));
    look.pressed = m_animator.value(pressKey(slot.control));
    look.opacity = contentOpacity;
    look.size = L::controlIconSize;
    const bool inserted = slot.control == Control::stop || slot.control == Control::skipBack
        || slot.control == Control::skipForward || slot.control == Control::speed;
    if (inserted) {
        look.insertion = m_animator.value(QStringLiteral("full"));
        look.insertScale = kControlInsertScale;
    }
    switch (slot.control) {
    case Control::settings:
        look.symbol = QStringLiteral("gearshape.fill");
        look.ink = ink(0.55);
        break;
    case Control::stop:
        look.symbol = QStringLiteral("stop.fill");
        look.ink = ink(0.7);
        break;
    case Control::skipBack:
        look.symbol = QStringLiteral("gobackward.5");
        look.ink = ink(0.85);
        look.weight = QFont::Medium;
        break;
    case Control::skipForward:
        look.symbol = QStringLiteral("goforward.5");
        look.ink = ink(0.85);
        look.weight = QFont::Medium;
        break;
    case Control::speed:
        look.label = Label::text;
        look.symbol = speedText();
        look.size = L::speedFontSize;
        look.ink = ink(0.8);
        break;
    case Control::toggle:
        look.symbol = toggleSymbol(m_viewModel.showFullControls());
        look.previousSymbol = toggleSymbol(!m_viewModel.showFullControls());
        look.replace = m_animator.value(QStringLiteral("replace"));
        look.ink = ink(0.55);
        break;
    case Control::playPause:
        look.insertion = m_animator.value(QStringLiteral("playIn"));
        look.insertScale = kPlayInsertScale;
        look.size = L::playIconSize;
        look.ink = ink(1);
        look.themeColors = themeColors();
        // Playing, the live bars are the label; they are drawn for each frame over the layers.
        look.label = speech().isProcessing() ? Label::flatBars : speech().isPlaying() ? Label::none : Label::playSymbol;
        break;
    }
    return look;
}

QString FloatingWidgetView::toggleSymbol(bool fullControls)
{
    return fullControls ? QStringLiteral("arrow.down.right.and.arrow.up.left")
                        : QStringLiteral("arrow.up.left.and.arrow.down.right");
}

// Pointer handling.

std::optional<FloatingWidgetView::Control> FloatingWidgetView::controlAt(QPointF pos) const
{
    if (m_animator.target(QStringLiteral("content")) <= 0)
        return std::nullopt;
    for (Control c : controls())
        if (controlHitRect(c).contains(pos))
            return c;
    return std::nullopt;
}

void FloatingWidgetView::setHoveredControl(std::optional<Control> control)
{
    if (control == m_hoveredControl)
        return;
    if (m_hoveredControl)
        aim(hoverKey(*m_hoveredControl), 0, kHoverFade);
    m_hoveredControl = control;
    if (control)
        aim(hoverKey(*control), 1, kHoverFade);
}

void FloatingWidgetView::updatePointer(QPointF pos)
{
    m_lastPointer = pos;
    const bool inside = pillPath().contains(pos);
    // The pill's own menu takes the pointer while it is up: that is no hover-out.
    if (inside != m_pointerInPill && !(m_menu && m_menu->isVisible() && !inside)) {
        m_pointerInPill = inside;
        m_scrubber.setPointerInside(inside);
    }
    setHoveredControl(inside ? controlAt(pos) : std::nullopt);
}

void FloatingWidgetView::enterEvent(QEnterEvent *event)
{
    // The pointer may come in without moving: the pill grew under it, or a window above it went.
    m_pointerOverWidget = true;
    updatePointer(event->position());
}

void FloatingWidgetView::mouseMoveEvent(QMouseEvent *event)
{
    m_pointerOverWidget = true;
    const QPointF pos = event->position();
    updatePointer(pos);

    if (!(event->buttons() & Qt::LeftButton))
        return;
    if (m_scrubber.isScrubbing()) {
        m_scrubber.setScrubPosition(sliderValueAt(pos));
        return;
    }
    const QPoint global = event->globalPosition().toPoint();
    if (m_pressedBackground && !m_draggingPanel
        && (global - m_pressGlobal).manhattanLength() >= QApplication::startDragDistance()) {
        m_draggingPanel = true;
        m_lastDragGlobal = m_pressGlobal;
    }
    if (m_draggingPanel) {
        Q_EMIT dragMoved(global - m_lastDragGlobal);
        m_lastDragGlobal = global;
    }
}

void FloatingWidgetView::mousePressEvent(QMouseEvent *event)
{
    const QPointF pos = event->position();
    if (event->button() != Qt::LeftButton || !pillPath().contains(pos)) {
        event->ignore();
        return;
    }
    m_pressGlobal = event->globalPosition().toPoint();
    if (const std::optional<Control> c = controlAt(pos)) {
        m_pressedControl = c;
        aim(pressKey(*c), 1, kPressFade);
        return;
    }
    const QRectF slider = sliderRect();
    if (!slider.isNull() && m_animator.target(QStringLiteral("content")) > 0
        && slider.adjusted(0, -2, 0, 2).contains(pos)) {
        m_scrubber.scrubEditingChanged(true);
        m_scrubber.setScrubPosition(sliderValueAt(pos));
        return;
    }
    if (bannerIsAction() && bannerRect().contains(pos) && m_animator.target(QStringLiteral("content")) > 0) {
        m_pressedBanner = true;
        return;
    }
    m_pressedBackground = true;
}

void FloatingWidgetView::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const QPointF pos = event->position();
    if (m_pressedControl) {
        const Control c = *m_pressedControl;
        m_pressedControl.reset();
        aim(pressKey(c), 0, kPressFade);
        if (controlHitRect(c).contains(pos))
            trigger(c);
    }
    if (m_scrubber.isScrubbing()) {
        m_scrubber.setScrubPosition(sliderValueAt(pos));
        m_scrubber.scrubEditingChanged(false);
    }
    if (m_pressedBanner) {
        m_pressedBanner = false;
        if (bannerRect().contains(pos))
            openAccessibilitySettings();
    }
    m_pressedBackground = false;
    m_draggingPanel = false;
}

void FloatingWidgetView::leaveEvent(QEvent *)
{
    m_pointerOverWidget = false;
    setHoveredControl(std::nullopt);
    // The menu's pointer grab ends the hover as far as X is concerned; the card stays open for it.
    if (m_menu && m_menu->isVisible())
        return;
    if (m_pointerInPill) {
        m_pointerInPill = false;
        m_scrubber.setPointerInside(false);
    }
}

void FloatingWidgetView::contextMenuEvent(QContextMenuEvent *event)
{
    if (!pillPath().contains(event->pos())) {
        event->ignore();
        return;
    }
    if (!m_menu) {
        m_menu = std::make_unique<QMenu>();
        m_menu->addAction(QStringLiteral("Open Settings"), [] { AppEvents::shared().postOpenSettingsWindow(); });
        connect(m_menu.get(), &QMenu::aboutToHide, this, [this] {
            // Once the menu goes, the pointer counts where it is now.
            QMetaObject::invokeMethod(this, [this] { menuClosed(); }, Qt::QueuedConnection);
        });
    }
    m_menu->popup(event->globalPos());
}

void FloatingWidgetView::menuClosed()
{
    if (m_menu && m_menu->isVisible())
        return;
    const QPointF local = mapFromGlobal(QCursor::pos());
    m_pointerOverWidget = rect().contains(local.toPoint());
    updatePointer(m_pointerOverWidget ? local : QPointF(-1, -1));
}

bool FloatingWidgetView::isMenuShown() const
{
    return m_menu && m_menu->isVisible();
}

void FloatingWidgetView::trigger(Control control)
{
    switch (control) {
    case Control::settings:
        AppEvents::shared().postOpenSettingsWindow();
        break;
    case Control::stop:
        speech().stop();
        break;
    case Control::skipBack:
        m_viewModel.skipBackward();
        break;
    case Control::playPause:
        detach(m_viewModel.devivurSelection());
        break;
    case Control::skipForward:
        m_viewModel.skipForward();
        break;
    case Control::speed:
        speech().cycleSpeed();
        break;
    case Control::toggle:
        m_viewModel.toggleFullControls();
        break;
    }
}

void FloatingWidgetView::showEvent(QShowEvent *)
{
    restartRotation();
    m_effects.setEligible(isSweepEligible());
    updateContinuousFrames();
}

void FloatingWidgetView::hideEvent(QHideEvent *)
{
    m_effects.setEligible(false);
    m_frameTimer->stop();
}

// Assistive tools.

std::vector<FloatingWidgetView::AccessibleItem> FloatingWidgetView::accessibleItems()
{
    // Clicks reach the content only once it fades in; the same holds for a screen reader.
    if (!isVisible() || !m_sequencer.pillExpanded() || m_animator.target(QStringLiteral("content")) <= 0)
        return {};
    std::vector<AccessibleItem> items;
    for (Control c : controls()) {
        AccessibleItem item;
        item.control = c;
        item.rect = controlRect(c);
        item.name = accessibleLabel(c);
        if (c == Control::speed)
            item.description = QStringLiteral("Tap to cycle through speeds");
        item.activate = [this, c] { trigger(c); };
        items.push_back(std::move(item));
    }
    if (const QRectF slider = sliderRect(); !slider.isNull()) {
        AccessibleItem item;
        item.kind = AccessibleItem::Kind::slider;
        item.role = QAccessible::Slider;
        item.rect = slider;
        item.name = QStringLiteral("Playback progress");
        item.value = m_scrubber.progressValue();
        item.maximum = m_scrubber.progressUpperBound();
        item.valueText = formatTime(speech().currentTime()) + QStringLiteral(" of ") + formatTime(item.maximum);
        item.setValue = [this](double seconds) {
            m_scrubber.scrubEditingChanged(true);
            m_scrubber.setScrubPosition(std::clamp(seconds, 0.0, m_scrubber.progressUpperBound()));
            m_scrubber.scrubEditingChanged(false);
        };
        items.push_back(std::move(item));
    }
    if (const std::optional<QString> message = bannerMessage()) {
        AccessibleItem banner;
        banner.kind = AccessibleItem::Kind::banner;
        banner.role = QAccessible::AlertMessage;
        banner.rect = bannerRect();
        banner.name = *message;
        items.push_back(banner);
        if (bannerIsAction()) {
            AccessibleItem action = banner;
            action.kind = AccessibleItem::Kind::bannerAction;
            action.role = QAccessible::Button;
            action.activate = [] { openAccessibilitySettings(); };
            items.push_back(std::move(action));
        }
    }
    return items;
}

} // namespace orvanta
