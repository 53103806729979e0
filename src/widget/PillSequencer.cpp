#include "widget/PillSequencer.h"

#include "platform/clock/Clock.h"

namespace orvanta {

PillSequencer::PillSequencer(Scheduler &scheduler, QObject *parent)
    : QObject(parent), m_pendingStep(scheduler.createTimer())
{
}

PillSequencer::~PillSequencer() = default;

bool PillSequencer::hasPendingStep() const
{
    return m_pendingStep->isActive();
}

void PillSequencer::setExpanded(bool expanded)
{
    if (expanded == m_expanded)
        return;
    m_expanded = expanded;
    // Starting the timer again replaces the step of the previous change.
    if (expanded) {
        setPillExpanded(true);
        m_pendingStep->start(kExpandDuration, false, [this] {
            if (m_expanded)
                setContentVisible(true);
        });
    } else {
        setContentVisible(false);
        m_pendingStep->start(kContentFadeDuration, false, [this] {
            if (!m_expanded)
                setPillExpanded(false);
        });
    }
}

void PillSequencer::setPillExpanded(bool value)
{
    if (m_pillExpanded == value)
        return;
    m_pillExpanded = value;
    Q_EMIT pillExpandedChanged(value);
}

void PillSequencer::setContentVisible(bool value)
{
    if (m_contentVisible == value)
        return;
    m_contentVisible = value;
    Q_EMIT contentVisibleChanged(value);
}

} // namespace orvanta
