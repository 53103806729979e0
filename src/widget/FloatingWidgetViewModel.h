#pragma once

// The state and commands behind the floating widget: hover and expansion with the delayed collapse,
// the forced expansion onboarding uses, the narration engine's changes passed on, and the play button,
// skips and seek.

// QObject before the task header: moc cannot parse <concepts> without Qt's own prelude first.
#include <QObject>

#include "platform/async/Task.h"
#include "widget/WidgetState.h"

#include <chrono>
#include <memory>

namespace orvanta {

class Scheduler;
class SpeechManager;
class TextCaptureManager;
class Timer;

class FloatingWidgetViewModel : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool isHovered READ isHovered NOTIFY isHoveredChanged)
    Q_PROPERTY(bool isDragging READ isDragging WRITE setDragging NOTIFY isDraggingChanged)
    Q_PROPERTY(bool isExpanded READ isExpanded NOTIFY isExpandedChanged)
    Q_PROPERTY(bool showFullControls READ showFullControls NOTIFY showFullControlsChanged)
    Q_PROPERTY(bool forceExpanded READ forceExpanded WRITE setForceExpanded NOTIFY forceExpandedChanged)
    Q_PROPERTY(orvanta::WidgetState widgetState READ widgetState NOTIFY changed)

public:
    // Time between the pointer leaving the widget and its collapse.
    static constexpr std::chrono::milliseconds kCollapseDelay{200};

    // The managers and the scheduler must outlive the view model.
    FloatingWidgetViewModel(SpeechManager &speechManager, TextCaptureManager &textCaptureManager,
                            Scheduler &scheduler, QObject *parent = nullptr);
    ~FloatingWidgetViewModel() override;

    // Built on first use with the shared engine and capture, kept for the life of the process.
    static FloatingWidgetViewModel &shared();

    bool isHovered() const { return m_isHovered; }
    bool isDragging() const { return m_isDragging; }
    bool isExpanded() const { return m_isExpanded; }
    bool showFullControls() const { return m_showFullControls; }
    bool forceExpanded() const { return m_forceExpanded; }
    WidgetState widgetState() const;

    SpeechManager &speechManager() const { return m_speechManager; }
    TextCaptureManager &textCaptureManager() const { return m_textCaptureManager; }

    void setDragging(bool dragging);
    // True expands at once and keeps the widget open until the next hover-out; false does nothing by itself.
    void setForceExpanded(bool forced);
    // Expands at once on true; on false collapses after kCollapseDelay unless forced or hovered again.
    void setHovered(bool hovered);
    void toggleFullControls();

    // The play button: narrates a newly selected text, otherwise pauses, resumes or replays what is
    // loaded. A press while an earlier one is still capturing or starting its narration does nothing.
    // Finishes when the capture and the narration's start are over.
    Task<void> devivurSelection();
    bool isStartingNarration() const { return m_isStarting; }
    void skipBackward();
    void skipForward();
    // Seeks to that time of the received audio (times past its end go to the end); nothing before any audio.
    void seekToTime(double seconds);

Q_SIGNALS:
    void isHoveredChanged();
    void isDraggingChanged();
    void isExpandedChanged();
    void showFullControlsChanged();
    void forceExpandedChanged();
    // Any change of the view model or of the narration engine; the engine's arrive as queued calls.
    void changed();

private Q_SLOTS:
    void announce();

private:
    Task<void> runDevivur();
    void setExpanded(bool expanded);
    void setShowFullControls(bool show);

    SpeechManager &m_speechManager;
    TextCaptureManager &m_textCaptureManager;
    Scheduler &m_scheduler;
    bool m_isHovered = false;
    bool m_isDragging = false;
    bool m_isExpanded = false;
    bool m_showFullControls = false;
    bool m_forceExpanded = false;
    bool m_isStarting = false;
    std::unique_ptr<Timer> m_collapseTimer;
};

} // namespace orvanta
