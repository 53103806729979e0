#include "widget/BorderEffects.h"

#include "platform/clock/Clock.h"

namespace orvanta {

BorderEffects::BorderEffects(Scheduler &scheduler, QObject *parent)
    : QObject(parent), m_firstSweep(scheduler.createTimer()), m_sweepTimer(scheduler.createTimer()),
      m_flash(scheduler.createTimer()), m_fadeOut(scheduler.createTimer())
{
}

BorderEffects::~BorderEffects() = default;

bool BorderEffects::isRunning() const
{
    return m_firstSweep->isActive() || m_sweepTimer->isActive() || m_flash->isActive() || m_fadeOut->isActive();
}

void BorderEffects::setEligible(bool eligible)
{
    if (eligible == m_eligible)
        return;
    m_eligible = eligible;
    if (eligible)
        start();
    else
        stop();
}

void BorderEffects::start()
{
    stop();
    m_firstSweep->start(kFirstSweepDelay, false, [this] {
        if (m_eligible)
            runSweep();
    });
    m_sweepTimer->start(kSweepPeriod, true, [this] {
        if (m_eligible)
            runSweep();
    });
}

void BorderEffects::stop()
{
    // The delayed steps of an earlier start would otherwise sweep early or flash twice later on.
    m_firstSweep->stop();
    m_sweepTimer->stop();
    m_flash->stop();
    m_fadeOut->stop();
    setBorderOpacity(0);
}

void BorderEffects::runSweep()
{
    Q_EMIT sweepStarted();
    m_flash->start(kFlashDelay, false, [this] {
        if (m_eligible)
            flashBorder();
    });
}

void BorderEffects::flashBorder()
{
    setBorderOpacity(1);
    m_fadeOut->start(kFlashHold, false, [this] { setBorderOpacity(0); });
}

void BorderEffects::setBorderOpacity(double opacity)
{
    if (m_borderOpacity == opacity)
        return;
    m_borderOpacity = opacity;
    Q_EMIT borderOpacityChanged(opacity);
}

} // namespace orvanta
