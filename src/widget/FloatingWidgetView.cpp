#include "widget/FloatingWidgetView.h"

#include "shell/AccessibilitySettings.h"
#include "shell/AppEvents.h"
#include "narration/SpeechManager.h"
#include "narration/TimeFormat.h"
#include "narration/WidgetTheme.h"
#include "platform/clock/Clock.h"
#include "ui/Palette.h"
#include "ui/Symbols.h"
#include "ui/TextStyles.h"
#include "widget/FloatingWidgetViewModel.h"
#include "widget/WidgetLayout.h"

#include <QApplication>
#include <QConicalGradient>
#include <QContextMenuEvent>
#include <QFontMetricsF>
#include <QLinearGradient>
#include <QMenu>
#include <QMouseEvent>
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
const Animation kContentFade = Animation::easeInOut(PillSequencer::kContentFadeDuration);
const Animation kFlashIn = Animation::easeIn(BorderEffects::kFlashFadeIn);
const Animation kFlashOut = Animation::easeOut(BorderEffects::kFlashFadeOut);
const Animation kSweep = Animation::easeInOut(BorderEffects::kSweepDuration);
const Animation kHoverFade = Animation::easeInOut(150ms);
const Animation kPressFade = Animation::easeInOut(100ms);

// The pill's material: there is no blur behind windows on X11, so it is a tint of the appearance.
const QColor kDarkMaterial(24, 24, 27, 200);
const QColor kLightMaterial(246, 246, 248, 210);
// What the tint sits on when nothing behind the panel can show through.
const QColor kDarkOpaqueBase(16, 16, 18);
const QColor kLightOpaqueBase(232, 232, 236);
// The banner's ink per appearance.
const QColor kBannerLightInk = QColor::fromRgbF(0.7f, 0.2f, 0.15f);
const QColor kBannerDarkInk = QColor::fromRgbF(1.0f, 0.6f, 0.5f);
// Layers of the soft shadow, from the edge outwards.
constexpr int kShadowLayers = 6;
constexpr double kShadowOpacity = 0.25;
// The shimmer border's line, and the most rows one fill may cover before Qt spreads it over threads.
constexpr double kShimmerLineWidth = 2.5;
constexpr double kSingleThreadRows = 30;
// How far inside the pill's edge the ring's antialiased pixels may reach, and the slack around the
// other regions a frame repaints.
constexpr double kRingReach = 3;
constexpr double kRegionSlack = 2;
// Press feedback of the controls.
constexpr double kPressedScale = 0.95;
constexpr double kPressedOpacity = 0.8;
constexpr double kHoverDiscOpacity = 0.2;
// Where the controls' insertion starts.
constexpr double kControlInsertScale = 0.8;
// How far the progress row travels in from the bottom as it enters.
constexpr double kProgressRowTravel = 10;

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

QFont mediumRounded(double pixelSize, QFont::Weight weight = QFont::Medium)
{
    return TextStyles::system(int(std::lround(pixelSize)), weight);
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

    connect(&m_animator, &Animator::frame, this, [this] {
        invalidateLayers();
        repaintPill();
        if (pillRect() != m_lastShape) {
            m_lastShape = pillRect();
            Q_EMIT pillShapeChanged();
        }
    });
    connect(&m_animator, &Animator::animatingChanged, this, [this] { updateContinuousFrames(); });

    connect(&m_viewModel, &FloatingWidgetViewModel::isExpandedChanged, this,
            [this] { m_sequencer.setExpanded(m_viewModel.isExpanded()); });
    connect(&m_viewModel, &FloatingWidgetViewModel::changed, this, &FloatingWidgetView::engineChanged);
    connect(&m_sequencer, &PillSequencer::pillExpandedChanged, this, [this] {
        retarget(kPillSpring);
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
    if (!message)
        return {};
    const QFontMetricsF fm(mediumRounded(L::bannerFontSize));
    const double chrome = 2 * L::bannerHorizontalPadding + L::bannerSymbolSize + L::bannerSpacing;
    const double maxText = L::bannerMaxWidth() - chrome;
    const double oneLine = std::ceil(fm.horizontalAdvance(*message));
    if (oneLine <= maxText)
        return {oneLine + chrome, L::bannerLineHeight + 2 * L::bannerVerticalPadding};
    // Longer messages wrap onto a second line (and are cut after it) so the card keeps its width.
    return {L::bannerMaxWidth(), 2 * L::bannerLineHeight + 2 * L::bannerVerticalPadding};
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
        update(progressRowRect()); // the progress row is not cached
    }
    m_times = times;
    Q_EMIT accessibleItemsChanged();
}

void FloatingWidgetView::restartRotation()
{
    m_rotationStart = m_clock.mediaTime();
}

void FloatingWidgetView::updateContinuousFrames()
{
    const double now = m_clock.mediaTime();
    const bool ring = m_ring.valueAt(now) > 0.001 || m_ring.target() > 0;
    const bool sweep = m_sweep.isMoving();
    const auto waveMoves = [this](const AudioLevelInterpolator &wave) {
        return m_inputs.isPlaying || m_inputs.isProcessing || wave.isMoving();
    };
    const bool waves = (m_compactWaveShown && waveMoves(m_compactWave)) || (m_buttonWaveShown && waveMoves(m_buttonWave));
    // Busy, the bars and the ring move at full pace; the idle pill's effects are slow and small.
    std::optional<std::chrono::milliseconds> interval;
    if (isVisible() && (waves || (ring && (m_inputs.isPlaying || m_inputs.isProcessing))))
        interval = kFrameInterval;
    else if (isVisible() && (ring || sweep))
        interval = kIdleFrameInterval;
    if (interval && (!m_frameTimer->isActive() || *interval != m_frameInterval)) {
        m_frameInterval = *interval;
        m_frameTimer->start(*interval, true, [this] { frameTick(); });
    } else if (!interval && m_frameTimer->isActive()) {
        m_frameTimer->stop();
    }
}

void FloatingWidgetView::frameTick()
{
    update(frameRegion());
    updateContinuousFrames();
}

QRegion FloatingWidgetView::frameRegion()
{
    // Only what moves: the open card's border alone would otherwise repaint its whole rectangle.
    const double now = m_clock.mediaTime();
    QRegion region;
    const bool ring = m_ring.valueAt(now) > 0.001 || m_ring.target() > 0;
    if (ring || m_ringOnScreen)
        region += ringRegion();
    m_ringOnScreen = ring;
    const bool sweep = m_sweep.isMoving();
    if (sweep || m_sweepOnScreen)
        region += pillRect().adjusted(-kRegionSlack, -kRegionSlack, kRegionSlack, kRegionSlack).toAlignedRect();
    m_sweepOnScreen = sweep;
    if (m_compactWaveShown)
        region += barsRect(compactWaveCentre());
    if (m_buttonWaveShown && m_sequencer.pillExpanded())
        region += barsRect(controlRect(Control::playPause).center());
    return region;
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
    const double w = WaveformBars::width(), h = L::waveformMaxHeight;
    return QRectF(centre.x() - w / 2, centre.y() - h / 2, w, h)
        .adjusted(-kRegionSlack, -kRegionSlack, kRegionSlack, kRegionSlack)
        .toAlignedRect();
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
                                QStringLiteral("full")})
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

std::vector<FloatingWidgetView::Control> FloatingWidgetView::controls() const
{
    if (!m_sequencer.pillExpanded())
        return {};
    if (m_viewModel.showFullControls())
        return {Control::settings, Control::stop,  Control::skipBack, Control::playPause,
                Control::skipForward, Control::speed, Control::toggle};
    return {Control::settings, Control::playPause, Control::toggle};
}

QRectF FloatingWidgetView::controlRect(Control control) const
{
    const std::vector<Control> row = controls();
    const double rowWidth = L::controlsRowWidth(m_viewModel.showFullControls());
    const QPointF origin = contentOrigin();
    double x = origin.x() + (contentSize().width() - rowWidth) / 2;
    const double midY = origin.y() + L::controlRowHeight / 2;
    for (Control c : row) {
        const double side = c == Control::playPause ? L::playButtonSize : L::controlButtonSize;
        if (c == control)
            return {x, midY - side / 2, side, side};
        x += side + L::controlSpacing;
    }
    return {};
}

QRectF FloatingWidgetView::controlHitRect(Control control) const
{
    const QRectF r = controlRect(control);
    if (control == Control::playPause && !r.isNull())
        return r.adjusted(-L::playHitOutset, -L::playHitOutset, L::playHitOutset, L::playHitOutset);
    return r;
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

// Painting.

void FloatingWidgetView::paintEvent(QPaintEvent *event)
{
    // What stays put between frames comes from two cached layers; only the turning border, the
    // sweep and the live bars are drawn anew for each frame, and only where the frame repaints.
    const qreal dpr = devicePixelRatioF();
    if (!m_cacheValid || m_bottomLayer.size() != size() * dpr) {
        renderLayers(dpr);
        m_cacheValid = true;
    }
    const QRegion &region = event->region();
    QPainter p(this);
    drawLayer(p, m_bottomLayer, region);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF pill = pillRect();
    const double radius = pillCornerRadius();
    paintShimmer(p, pill, radius);
    if (m_inputs.sweepEligible && m_sweep.isMoving()) {
        p.save();
        p.setClipPath(roundedPath(pill, radius));
        paintSweep(p, pill, radius);
        p.restore();
    }
    drawLayer(p, m_topLayer, region);
    paintLiveLayer(p, region);
}

void FloatingWidgetView::drawLayer(QPainter &p, const QImage &layer, const QRegion &region)
{
    // Rectangle by rectangle in bands of a few rows: one blend over the whole region would go out
    // to Qt's painting threads.
    const qreal dpr = layer.devicePixelRatio();
    for (const QRect &r : region) {
        for (int y = r.top(); y <= r.bottom(); y += int(kSingleThreadRows)) {
            const QRect band(r.left(), y, r.width(), std::min(int(kSingleThreadRows), r.bottom() + 1 - y));
            const QRectF source(band.left() * dpr, band.top() * dpr, band.width() * dpr, band.height() * dpr);
            p.drawImage(QRectF(band), layer, source);
        }
    }
}

void FloatingWidgetView::invalidateLayers()
{
    m_cacheValid = false;
}

void FloatingWidgetView::renderLayers(qreal dpr)
{
    const QRectF pill = pillRect();
    const double radius = pillCornerRadius();
    for (QImage *layer : {&m_bottomLayer, &m_topLayer}) {
        *layer = QImage(size() * dpr, QImage::Format_ARGB32_Premultiplied);
        layer->setDevicePixelRatio(dpr);
        layer->fill(Qt::transparent);
    }

    QPainter bottom(&m_bottomLayer);
    bottom.setRenderHint(QPainter::Antialiasing);
    if (m_translucent) {
        // A soft shadow under the pill, fading outwards.
        const double reach = shadowRadius();
        bottom.setPen(Qt::NoPen);
        for (int i = kShadowLayers; i >= 1; --i) {
            const double grow = reach * i / kShadowLayers;
            const QRectF r = pill.adjusted(-grow, -grow, grow, grow).translated(0, L::shadowOffsetY);
            bottom.setBrush(QColor(0, 0, 0, int(255 * kShadowOpacity / kShadowLayers)));
            bottom.drawPath(roundedPath(r, radius + grow));
        }
    }
    bottom.setClipPath(roundedPath(pill, radius));
    paintBackground(bottom, pill, radius);
    bottom.end();

    QPainter top(&m_topLayer);
    top.setRenderHint(QPainter::Antialiasing);
    top.setClipPath(roundedPath(pill, radius));
    const bool light = isLightMode();
    top.setPen(Qt::NoPen);
    top.setBrush(light ? Palette::white(0.6) : Palette::black(0.18));
    top.drawRect(pill);
    const double content = m_animator.value(QStringLiteral("content"));
    paintCompactRow(top);
    if (m_sequencer.pillExpanded()) {
        paintControls(top, content);
        if (bannerMessage())
            paintBanner(top, content);
    }
}

void FloatingWidgetView::paintLiveLayer(QPainter &p, const QRegion &region)
{
    const bool progress = m_sequencer.pillExpanded() && m_viewModel.showFullControls()
        && region.intersects(progressRowRect());
    const bool compactWave = m_compactWaveShown && region.intersects(barsRect(compactWaveCentre()));
    const bool buttonWave = m_buttonWaveShown && region.intersects(barsRect(controlRect(Control::playPause).center()));
    if (!compactWave && !buttonWave && !progress)
        return;
    const QRectF pill = pillRect();
    p.save();
    p.setClipPath(roundedPath(pill, pillCornerRadius()));
    // The slider and its times move with the narration: drawn here rather than cached.
    if (progress)
        paintProgressRow(p, m_animator.value(QStringLiteral("content")) * m_animator.value(QStringLiteral("full")));
    const double compact = m_animator.value(QStringLiteral("compact"));
    if (compactWave && compact > 0.001) {
        p.setOpacity(compact);
        paintLiveBars(p, compactWaveCentre(), m_compactWave);
    }
    const double content = m_animator.value(QStringLiteral("content"));
    if (buttonWave && content > 0.001) {
        p.setOpacity(content);
        paintLiveBars(p, controlRect(Control::playPause).center(), m_buttonWave);
    }
    p.restore();
}

void FloatingWidgetView::paintBackground(QPainter &p, const QRectF &pill, double radius)
{
    const bool light = isLightMode();
    p.setPen(Qt::NoPen);
    if (!m_translucent) {
        p.setBrush(light ? kLightOpaqueBase : kDarkOpaqueBase);
        p.drawRect(pill);
    }
    // Rearmost: the theme's colours from the top, slightly left, to the bottom, slightly right.
    const QList<QColor> theme = themeColors();
    if (!theme.isEmpty()) {
        QLinearGradient g(pill.left() + 0.3 * pill.width(), pill.top(), pill.left() + 0.7 * pill.width(), pill.bottom());
        for (qsizetype i = 0; i < theme.size(); ++i)
            g.setColorAt(theme.size() == 1 ? 0 : double(i) / double(theme.size() - 1), Palette::withOpacity(theme[i], 0.2));
        p.setBrush(g);
        p.drawRect(pill);
    }
    // The material and its hairline border.
    p.setBrush(light ? kLightMaterial : kDarkMaterial);
    p.drawRect(pill);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(Palette::withOpacity(Palette::widgetInk(light), 0.12), 2));
    p.drawPath(roundedPath(pill, radius));
}

void FloatingWidgetView::paintShimmer(QPainter &p, const QRectF &pill, double radius)
{
    const double opacity = m_ring.valueAt(m_clock.mediaTime());
    if (opacity <= 0.001)
        return;
    const QList<QColor> theme = themeColors();
    const QColor c1 = theme.value(0, QColor(Qt::white));
    const QColor c2 = theme.size() >= 2 ? theme[1] : c1;
    const QColor c3 = theme.size() >= 3 ? theme[2] : c1;
    const double elapsed = std::fmod(m_clock.mediaTime() - m_rotationStart, kShimmerTurnSeconds);
    const double angle = 360.0 * elapsed / kShimmerTurnSeconds;
    // Qt's conical gradient turns counter-clockwise; the ring turns clockwise from its start angle.
    QConicalGradient g(pill.center(), -angle);
    const std::pair<double, QColor> stops[] = {
        {0, Palette::withOpacity(c1, 0)},    {1 / 6.0, Palette::withOpacity(c1, 0)},
        {2 / 6.0, Palette::withOpacity(c1, 0.35)}, {3 / 6.0, Palette::withOpacity(c2, 0.5)},
        {4 / 6.0, Palette::withOpacity(c3, 0.35)}, {5 / 6.0, Palette::withOpacity(c1, 0)},
        {1, Palette::withOpacity(c1, 0)},
    };
    for (const auto &[at, color] : stops)
        g.setColorAt(1 - at, color);
    // The inner half of a 2.5-point stroke on the edge: what shows inside the pill's clip.
    const double half = kShimmerLineWidth / 4;
    const QPainterPath ring = roundedPath(pill.adjusted(half, half, -half, -half), radius - half);
    p.save();
    p.setOpacity(opacity);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QBrush(g), kShimmerLineWidth / 2));
    // In bands of a few rows: a fill over many rows goes out to Qt's painting threads, and waking
    // them for every frame costs more than the ring's pixels.
    for (double y = pill.top(); y < pill.bottom(); y += kSingleThreadRows) {
        p.setClipRect(QRectF(pill.left(), y, pill.width(), kSingleThreadRows));
        p.drawPath(ring);
    }
    p.restore();
}

void FloatingWidgetView::paintSweep(QPainter &p, const QRectF &pill, double)
{
    const double offset = m_sweep.valueAt(m_clock.mediaTime());
    if (!m_inputs.sweepEligible || offset <= -1 || offset >= 1)
        return;
    const QList<QColor> theme = themeColors();
    const QColor c1 = theme.value(0, QColor(Qt::white));
    const QColor c2 = theme.size() >= 2 ? theme[1] : c1;
    const QColor c3 = theme.size() >= 3 ? theme[2] : c1;
    const double w = pill.width();
    const double left = pill.left() + 1.6 * w * offset - 0.3 * w;
    const QRectF band(left, pill.top(), 0.6 * w, pill.height());
    QLinearGradient g(band.left(), 0, band.right(), 0);
    g.setColorAt(0, Qt::transparent);
    g.setColorAt(0.25, Palette::withOpacity(c1, 0.2));
    g.setColorAt(0.5, Palette::withOpacity(c2, 0.35));
    g.setColorAt(0.75, Palette::withOpacity(c3, 0.2));
    g.setColorAt(1, Qt::transparent);
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawRect(band);
}

void FloatingWidgetView::paintCompactRow(QPainter &p)
{
    const double opacity = m_animator.value(QStringLiteral("compact"));
    if (opacity <= 0.001)
        return;
    p.save();
    p.setOpacity(opacity);
    // The live bars are drawn for each frame on top of the cached layers.
    if (speech().isProcessing())
        paintFlatBars(p, compactWaveCentre());
    p.restore();
}

void FloatingWidgetView::paintLiveBars(QPainter &p, QPointF centre, AudioLevelInterpolator &interpolator)
{
    const double now = m_clock.mediaTime();
    const WaveformBars::Row &row = WaveformBars::rowAt(double(m_clock.now().toMSecsSinceEpoch()) / 1000.0);
    WaveformBars::Row fractions{};
    for (int i = 0; i < WidgetLayout::waveformBarCount; ++i) {
        const float level = interpolator.barLevel(i, speech().isPlaying(), now);
        fractions[std::size_t(i)] = WaveformBars::fraction(row[std::size_t(i)], level, i);
    }
    WaveformBars::paint(p, centre, fractions, themeColors());
}

void FloatingWidgetView::paintFlatBars(QPainter &p, QPointF centre)
{
    // While a request is prepared the level is 0: flat bars at the least height.
    WaveformBars::paint(p, centre, WaveformBars::Row{}, themeColors());
}

void FloatingWidgetView::paintControls(QPainter &p, double opacity)
{
    if (opacity <= 0.001)
        return;
    for (Control c : controls()) {
        const bool inserted = c == Control::stop || c == Control::skipBack || c == Control::skipForward
            || c == Control::speed;
        paintControl(p, c, inserted ? opacity * m_animator.value(QStringLiteral("full")) : opacity);
    }
}

void FloatingWidgetView::paintControl(QPainter &p, Control control, double opacity)
{
    if (opacity <= 0.001)
        return;
    const QRectF r = controlRect(control);
    const bool inserted = control == Control::stop || control == Control::skipBack
        || control == Control::skipForward || control == Control::speed;
    const double pressed = m_animator.value(pressKey(control));
    double scale = 1 - (1 - kPressedScale) * pressed;
    if (inserted)
        scale *= kControlInsertScale + (1 - kControlInsertScale) * m_animator.value(QStringLiteral("full"));
    p.save();
    p.setOpacity(p.opacity() * opacity * (1 - (1 - kPressedOpacity) * pressed));
    p.translate(r.center());
    p.scale(scale, scale);
    p.translate(-r.center());

    const double hover = m_animator.value(hoverKey(control));
    if (hover > 0.001) {
        p.setPen(Qt::NoPen);
        p.setBrush(Palette::withOpacity(accentColor(), kHoverDiscOpacity * hover));
        p.drawEllipse(r);
    }
    switch (control) {
    case Control::settings:
        Symbols::paint(p, r, QStringLiteral("gearshape.fill"), L::controlIconSize, ink(0.55), QFont::Bold);
        break;
    case Control::stop:
        Symbols::paint(p, r, QStringLiteral("stop.fill"), L::controlIconSize, ink(0.7), QFont::Bold);
        break;
    case Control::skipBack:
        Symbols::paint(p, r, QStringLiteral("gobackward.5"), L::controlIconSize, ink(0.85), QFont::Medium);
        break;
    case Control::skipForward:
        Symbols::paint(p, r, QStringLiteral("goforward.5"), L::controlIconSize, ink(0.85), QFont::Medium);
        break;
    case Control::speed:
        p.setFont(mediumRounded(L::speedFontSize, QFont::Bold));
        p.setPen(ink(0.8));
        p.drawText(r, Qt::AlignCenter, speedText());
        break;
    case Control::toggle:
        Symbols::paint(p, r,
                       m_viewModel.showFullControls() ? QStringLiteral("arrow.down.right.and.arrow.up.left")
                                                      : QStringLiteral("arrow.up.left.and.arrow.down.right"),
                       L::controlIconSize, ink(0.55), QFont::Bold);
        break;
    case Control::playPause:
        paintPlayLabel(p, QRectF(r.center().x() - L::playLabelWidth / 2, r.center().y() - L::controlRowHeight / 2,
                                 L::playLabelWidth, L::controlRowHeight));
        break;
    }
    p.restore();
}

void FloatingWidgetView::paintPlayLabel(QPainter &p, const QRectF &label)
{
    if (speech().isProcessing())
        paintFlatBars(p, label.center());
    else if (!speech().isPlaying()) // playing: the live layer draws the bars
        Symbols::paint(p, label, QStringLiteral("play.fill"), L::playIconSize, ink(1), QFont::Bold);
}

void FloatingWidgetView::paintProgressRow(QPainter &p, double opacity)
{
    if (opacity <= 0.001)
        return;
    const QRectF slider = sliderRect();
    p.save();
    p.setOpacity(p.opacity() * opacity);
    const double bound = m_scrubber.progressUpperBound();
    const double f = std::clamp(m_scrubber.progressValue() / bound, 0.0, 1.0);
    const double thumbR = L::sliderThumbDiameter / 2;
    const double left = slider.left() + thumbR, right = slider.right() - thumbR;
    const double cy = slider.center().y();
    const double x = left + f * (right - left);
    const QRectF groove(slider.left(), cy - L::sliderGrooveHeight / 2, slider.width(), L::sliderGrooveHeight);
    p.setPen(Qt::NoPen);
    p.setBrush(ink(0.18));
    p.drawRoundedRect(groove, L::sliderGrooveHeight / 2, L::sliderGrooveHeight / 2);
    p.setBrush(accentColor());
    p.drawRoundedRect(QRectF(groove.left(), groove.top(), x - groove.left(), groove.height()), L::sliderGrooveHeight / 2,
                      L::sliderGrooveHeight / 2);
    p.setBrush(QColor(Qt::white));
    p.setPen(QPen(Palette::black(0.15), 0.5));
    p.drawEllipse(QPointF(x, cy), thumbR, thumbR);

    const QRectF line(slider.left(), slider.bottom() + L::progressSpacing, slider.width(), L::timeLineHeight);
    p.setFont(mediumRounded(L::timeFontSize));
    p.setPen(ink(0.5));
    p.drawText(line, Qt::AlignLeft | Qt::AlignVCenter, elapsedText());
    p.drawText(line, Qt::AlignRight | Qt::AlignVCenter, remainingText());
    p.restore();
}

void FloatingWidgetView::paintBanner(QPainter &p, double opacity)
{
    const std::optional<QString> message = bannerMessage();
    if (!message || opacity <= 0.001)
        return;
    const bool light = isLightMode();
    const QRectF r = bannerRect();
    const QColor red = Palette::system(SystemColor::red);
    p.save();
    p.setOpacity(p.opacity() * opacity);
    p.setBrush(Palette::withOpacity(red, light ? 0.15 : 0.12));
    p.setPen(QPen(Palette::withOpacity(red, light ? 0.3 : 0.2), 0.5));
    p.drawRoundedRect(r, L::bannerCornerRadius, L::bannerCornerRadius);

    const QColor inkColor = light ? kBannerLightInk : kBannerDarkInk;
    const QRectF inner = r.adjusted(L::bannerHorizontalPadding, L::bannerVerticalPadding, -L::bannerHorizontalPadding,
                                    -L::bannerVerticalPadding);
    const QRectF symbol(inner.left(), inner.center().y() - L::bannerSymbolSize / 2, L::bannerSymbolSize,
                        L::bannerSymbolSize);
    Symbols::paint(p, symbol, QStringLiteral("exclamationmark.triangle.fill"), L::bannerSymbolSize, inkColor,
                   QFont::Medium);
    QFont font = mediumRounded(L::bannerFontSize);
    font.setUnderline(bannerIsAction());
    p.setFont(font);
    p.setPen(inkColor);
    const QRectF text = inner.adjusted(L::bannerSymbolSize + L::bannerSpacing, 0, 0, 0);
    p.drawText(text, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap, *message);
    p.restore();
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

void FloatingWidgetView::mouseMoveEvent(QMouseEvent *event)
{
    const QPointF pos = event->position();
    const bool inside = pillPath().contains(pos);
    if (inside != m_pointerInPill) {
        m_pointerInPill = inside;
        m_scrubber.setPointerInside(inside);
    }
    setHoveredControl(inside ? controlAt(pos) : std::nullopt);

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
    setHoveredControl(std::nullopt);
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
    QMenu menu;
    menu.addAction(QStringLiteral("Open Settings"), [] { AppEvents::shared().postOpenSettingsWindow(); });
    menu.exec(event->globalPos());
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
