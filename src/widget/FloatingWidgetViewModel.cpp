#include "widget/FloatingWidgetViewModel.h"

#include "narration/SpeechManager.h"
#include "narration/TextCaptureManager.h"
#include "platform/clock/Clock.h"

#include <QMetaMethod>
#include <QMetaProperty>

namespace orvanta {

FloatingWidgetViewModel::FloatingWidgetViewModel(SpeechManager &speechManager, TextCaptureManager &textCaptureManager,
                                                 Scheduler &scheduler, QObject *parent)
    : QObject(parent), m_speechManager(speechManager), m_textCaptureManager(textCaptureManager),
      m_scheduler(scheduler), m_collapseTimer(scheduler.createTimer())
{
    // Every published change of the engine reaches the widget as its own event, also one made on
    // this thread, so an observer never runs inside the engine's own update.
    const QMetaMethod announcement = metaObject()->method(metaObject()->indexOfSlot("announce()"));
    const QMetaObject *engine = m_speechManager.metaObject();
    for (int i = engine->propertyOffset(); i < engine->propertyCount(); ++i) {
        const QMetaProperty property = engine->property(i);
        if (property.hasNotifySignal())
            connect(&m_speechManager, property.notifySignal(), this, announcement, Qt::QueuedConnection);
    }
}

FloatingWidgetViewModel::~FloatingWidgetViewModel() = default;

FloatingWidgetViewModel &FloatingWidgetViewModel::shared()
{
    static auto *instance
        = new FloatingWidgetViewModel(SpeechManager::shared(), TextCaptureManager::shared(), Scheduler::system());
    return *instance;
}

WidgetState FloatingWidgetViewModel::widgetState() const
{
    if (m_speechManager.isProcessing())
        return WidgetState::processing;
    if (!m_speechManager.hasContent())
        return WidgetState::idle;
    return m_speechManager.isPlaying() ? WidgetState::playing : WidgetState::paused;
}

void FloatingWidgetViewModel::announce()
{
    Q_EMIT changed();
}

void FloatingWidgetViewModel::setDragging(bool dragging)
{
    if (m_isDragging == dragging)
        return;
    m_isDragging = dragging;
    Q_EMIT isDraggingChanged();
    Q_EMIT changed();
}

void FloatingWidgetViewModel::setExpanded(bool expanded)
{
    if (m_isExpanded == expanded)
        return;
    m_isExpanded = expanded;
    Q_EMIT isExpandedChanged();
    Q_EMIT changed();
}

void FloatingWidgetViewModel::setShowFullControls(bool show)
{
    if (m_showFullControls == show)
        return;
    m_showFullControls = show;
    Q_EMIT showFullControlsChanged();
    Q_EMIT changed();
}

void FloatingWidgetViewModel::setForceExpanded(bool forced)
{
    const bool was = m_forceExpanded;
    m_forceExpanded = forced;
    if (was != forced)
        Q_EMIT forceExpandedChanged();
    if (!forced) {
        if (was != forced)
            Q_EMIT changed();
        return;
    }
    m_collapseTimer->stop();
    setExpanded(true);
    setShowFullControls(true);
    if (was != forced)
        Q_EMIT changed();
}

void FloatingWidgetViewModel::setHovered(bool hovered)
{
    m_collapseTimer->stop();
    if (m_isHovered != hovered) {
        m_isHovered = hovered;
        Q_EMIT isHoveredChanged();
        Q_EMIT changed();
    }
    if (hovered) {
        setExpanded(true);
        return;
    }
    if (m_forceExpanded)
        return;
    m_collapseTimer->start(kCollapseDelay, false, [this] {
        if (!m_forceExpanded)
            setExpanded(false);
    });
}

void FloatingWidgetViewModel::toggleFullControls()
{
    setShowFullControls(!m_showFullControls);
}

Task<void> FloatingWidgetViewModel::devivurSelection()
{
    // The capture waits for the copy and the narration for its request: a second press meanwhile
    // would capture our own cleared clipboard or start the same text twice.
    if (m_isStarting)
        co_return;
    m_isStarting = true;
    try {
        co_await runDevivur();
    } catch (...) {
        m_isStarting = false;
        throw;
    }
    m_isStarting = false;
}

Task<void> FloatingWidgetViewModel::runDevivur()
{
    if (!m_textCaptureManager.checkAccessibilityPermission()) {
        m_speechManager.publishError(SpeechError::accessibilityPermissionMissing());
        co_return;
    }
    const std::optional<QString> captured = co_await m_textCaptureManager.captureSelectedText();
    const QString trimmed = captured ? captured->trimmed() : QString();
    if (!trimmed.isEmpty() && m_speechManager.isNewText(trimmed)) {
        co_await m_speechManager.speak(trimmed);
        co_return;
    }
    if (m_speechManager.hasContent()) {
        m_speechManager.togglePlayPause();
        co_return;
    }
    if (trimmed.isEmpty())
        m_speechManager.publishError(SpeechError::noTextSelected());
}

void FloatingWidgetViewModel::skipBackward()
{
    m_speechManager.seekToFrame(m_speechManager.currentFrame() - SpeechManager::kSkipFrames);
}

void FloatingWidgetViewModel::skipForward()
{
    m_speechManager.seekToFrame(m_speechManager.currentFrame() + SpeechManager::kSkipFrames);
}

void FloatingWidgetViewModel::seekToTime(double seconds)
{
    const double total = m_speechManager.totalTime();
    if (total > 0)
        m_speechManager.seekToProgress(std::min(seconds, total) / total);
}

} // namespace orvanta
