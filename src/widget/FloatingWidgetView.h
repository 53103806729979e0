#pragma once

// The whole content of the floating panel: one widget the size of the panel that paints the pill in
// its middle. Collapsed the pill is a thin capsule (a wider one with the live waveform while a
// narration is prepared or played); under the pointer it opens into a card with the controls, the
// progress row with full controls, and the error banner. The rest of the panel is transparent and
// takes no clicks.
//
// Every motion runs on the injected clock and scheduler; nothing ticks while nothing visible moves.

#include "ui/Animator.h"
#include "widget/AudioLevelInterpolator.h"
#include "widget/BorderEffects.h"
#include "widget/BorderEffectsPainter.h"
#include "widget/ControlsPainter.h"
#include "widget/FrameValue.h"
#include "widget/PillSequencer.h"
#include "widget/ProgressScrubber.h"
#include "widget/WaveformBars.h"

#include <QAccessible>
#include <QImage>
#include <QPainterPath>
#include <QRegion>
#include <QWidget>

class QMenu;

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace orvanta {

class Clock;
class FloatingWidgetViewModel;
class Scheduler;
class SpeechManager;
class Timer;

class FloatingWidgetView : public QWidget
{
    Q_OBJECT

public:
    enum class Control { settings, stop, skipBack, playPause, skipForward, speed, toggle };

    // Every motion runs at 60 frames a second; timers count whole milliseconds, so the frames come
    // 17, 17 and 16 ms apart, and kFrameInterval is the longest gap between two of them.
    static constexpr int kFramesPerSecond = 60;
    static constexpr std::chrono::milliseconds kFrameInterval{17};
    // One turn of the shimmer border.
    static constexpr double kShimmerTurnSeconds = 3.0;

    FloatingWidgetView(FloatingWidgetViewModel &viewModel, Clock &clock, Scheduler &scheduler,
                       QWidget *parent = nullptr);
    ~FloatingWidgetView() override;

    // Without a compositing manager nothing behind the panel shows through: the pill is painted
    // opaque and without its shadow (the panel is shaped to it).
    void setTranslucent(bool translucent);
    bool isTranslucent() const { return m_translucent; }

    // The pill as it is drawn now (mid-animation too), in widget coordinates, and its corner radius.
    QRectF pillRect() const;
    double pillCornerRadius() const;
    QPainterPath pillPath() const;
    // Where the pill is heading in the current state.
    QSizeF targetPillSize() const;
    double targetCornerRadius() const;
    double shadowRadius() const;

    // One control of the row as laid out now: its button's square and the area its clicks count in.
    struct ControlSlot
    {
        Control control;
        QRectF rect;
        QRectF hitRect;
    };
    // The row's layout, left to right: the one place the controls' positions come from.
    std::vector<ControlSlot> controlLayout() const;
    // The controls present now, left to right, with their rectangles and click areas.
    std::vector<Control> controls() const;
    QRectF controlRect(Control control) const;
    QRectF controlHitRect(Control control) const;
    QString accessibleLabel(Control control) const;
    QString speedText() const;
    QRectF sliderRect() const;
    QRectF bannerRect() const;
    // The banner's message and whether it is a button, for the current error; nothing without one.
    std::optional<QString> bannerMessage() const;
    bool bannerIsAction() const;
    QString elapsedText() const;
    QString remainingText() const;

    // What assistive tools are told of the painted pill: each control, the progress slider and the
    // error banner while they show (the card open and its content faded in), in widget coordinates.
    struct AccessibleItem
    {
        enum class Kind { control, slider, banner, bannerAction };
        Kind kind = Kind::control;
        Control control = Control::settings; // which one, for Kind::control
        QAccessible::Role role = QAccessible::Button;
        QRectF rect;
        QString name;
        QString description;
        // The slider's position and range in seconds, and its value as words.
        double value = 0, minimum = 0, maximum = 0;
        QString valueText;
        // What a click does; the slider moves as a drag to that many seconds would.
        std::function<void()> activate;
        std::function<void(double)> setValue;
    };
    std::vector<AccessibleItem> accessibleItems();

    PillSequencer &sequencer() { return m_sequencer; }
    BorderEffects &effects() { return m_effects; }
    ProgressScrubber &scrubber() { return m_scrubber; }
    bool isSweepEligible() const;
    // True while the continuous frames or an animation run.
    bool isAnimating() const;
    // Waits for every animation under way to arrive (screenshots).
    void settle();
    // The pill's context menu is up.
    bool isMenuShown() const;

Q_SIGNALS:
    // The pill's drawn shape changed: the panel's input shape follows it.
    void pillShapeChanged();
    // The user dragged the pill by hand: move the panel by that much.
    void dragMoved(QPoint delta);
    // What accessibleItems() reports may have changed (besides the slider's drag).
    void accessibleItemsChanged();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    struct Inputs
    {
        bool isPlaying = false;
        bool isProcessing = false;
        bool playingOrPaused = false;
        bool hasError = false;
        bool showFullControls = false;
        bool sweepEligible = false;
    };

    // What the pill shows of the engine besides the waveform: a change of it repaints the pill.
    struct Drawn
    {
        bool isPlaying = false, isProcessing = false, playingOrPaused = false, showFullControls = false;
        QString error;
        float speed = 0;
        int appearance = -1, theme = -1;
        bool operator==(const Drawn &) const = default;
    };

    SpeechManager &speech() const;
    void aim(const QString &name, double target, const Animation &animation);
    void place(const QString &name, double value);
    QRect pillPaintRect() const;
    void repaintPill();
    // What a frame of the continuous motions changes: the border's strip along the pill's edge, the
    // sweep, the live bars; and what a progress tick changes.
    QRegion advanceFrame();
    QRegion ringRegion() const;
    QRect barsRect(QPointF centre) const;
    QPointF compactWaveCentre() const;
    QRect progressRowRect() const;
    bool isLightMode() const;
    bool isActive() const;
    bool showsCompactRow() const;
    QList<QColor> themeColors() const;
    QColor accentColor() const;
    QColor ink(double opacity) const;
    QSizeF bannerSize() const;
    QSizeF contentSize() const;
    QPointF contentOrigin() const;

    void engineChanged();
    void retarget(const Animation &animation);
    bool wantsFrames();
    void updateContinuousFrames();
    void scheduleFrame();
    void frameTick();
    void restartRotation();
    void setHoveredControl(std::optional<Control> control);
    std::optional<Control> controlAt(QPointF pos) const;
    void trigger(Control control);
    double sliderValueAt(QPointF pos) const;

    void invalidateLayers();
    void rebuildFrame(qreal dpr);
    void composeRect(const QRect &device);
    // Draws the live bars (and the progress row when asked) into the frame; returns where.
    QRegion paintLive(bool progress);
    void refreshProgressRow();
    double ringAngle() const;
    bool sweepShown(double offset) const;
    QRect toDevice(const QRectF &logical) const;
    QRect toLogical(const QRect &device) const;
    ControlsPainter::Look controlLook(const ControlSlot &slot, double contentOpacity) const;
    static QString toggleSymbol(bool fullControls);
    void updatePointer(QPointF pos);
    void menuClosed();

    FloatingWidgetViewModel &m_viewModel;
    Clock &m_clock;
    PillSequencer m_sequencer;
    BorderEffects m_effects;
    ProgressScrubber m_scrubber;
    Animator m_animator;
    std::unique_ptr<Timer> m_frameTimer;
    // The 1/60 s grid the frames keep to.
    std::chrono::steady_clock::time_point m_frameEpoch;
    qint64 m_framesSinceEpoch = 0;
    double m_wallAtFrameStart = 0;
    double m_mediaAtFrameStart = 0;
    // The turning border's opacity and the sweep band's position, moved on the frame clock.
    FrameValue m_ring{0};
    FrameValue m_sweep{-1};
    // The two live waveforms (compact row and play button), each fresh when it appears.
    AudioLevelInterpolator m_compactWave;
    AudioLevelInterpolator m_buttonWave;
    bool m_compactWaveShown = false;
    bool m_buttonWaveShown = false;
    // Whether the last frame drew the ring or the sweep: the frame after them clears what they left.
    bool m_ringOnScreen = false;
    bool m_sweepOnScreen = false;
    double m_rotationStart = 0;
    Inputs m_inputs;
    Drawn m_drawn;
    std::pair<double, double> m_times{-1, -1};
    // Everything under the border effects (shadow, tint, hairline), the effects, everything over
    // them but the live bars, and the frame on screen: their composition with the live parts.
    QImage m_bottom;
    QImage m_mid;
    QImage m_top;
    QImage m_frame;
    qreal m_layerDpr = 1;
    bool m_cacheValid = false;
    BorderEffectsPainter m_borderPainter;
    QRect m_lastSweep; // device pixels
    QRect m_lastPaintRect;
    bool m_translucent = true;
    QRectF m_lastShape;

    std::optional<Control> m_hoveredControl;
    std::optional<Control> m_pressedControl;
    bool m_pressedBanner = false;
    bool m_pointerInPill = false;
    bool m_pointerOverWidget = false;
    QPointF m_lastPointer{-1, -1};
    std::unique_ptr<QMenu> m_menu;
    bool m_pressedBackground = false;
    bool m_draggingPanel = false;
    QPoint m_pressGlobal;
    QPoint m_lastDragGlobal;
};

} // namespace orvanta
