#pragma once

// The idle pill's schedule of effects: a sweep of the accent colours across it a while after it
// becomes idle and then at a steady period, each sweep followed by a short flash of the shimmer
// border. Every delayed step belongs to the latest start and goes when the schedule stops.

#include <QObject>

#include <chrono>
#include <memory>

namespace orvanta {

class Scheduler;
class Timer;

class BorderEffects : public QObject
{
    Q_OBJECT

public:
    // From the start of the idle state to the first sweep, and between sweeps after that.
    static constexpr std::chrono::milliseconds kFirstSweepDelay{2000};
    static constexpr std::chrono::milliseconds kSweepPeriod{9000};
    // How long a sweep takes to cross the pill.
    static constexpr std::chrono::milliseconds kSweepDuration{1200};
    // From the start of a sweep to the border flash.
    static constexpr std::chrono::milliseconds kFlashDelay{4500};
    // The flash: fade in, hold, fade out.
    static constexpr std::chrono::milliseconds kFlashFadeIn{300};
    static constexpr std::chrono::milliseconds kFlashHold{2500};
    static constexpr std::chrono::milliseconds kFlashFadeOut{500};

    explicit BorderEffects(Scheduler &scheduler, QObject *parent = nullptr);
    ~BorderEffects() override;

    // Starts the schedule afresh when eligible turns true, stops it when it turns false.
    void setEligible(bool eligible);
    bool isEligible() const { return m_eligible; }
    bool isRunning() const;
    // The border's opacity the flashes aim at (0 or 1).
    double borderOpacity() const { return m_borderOpacity; }

Q_SIGNALS:
    // A sweep starts: the band goes from fully left of the pill to fully right in kSweepDuration.
    void sweepStarted();
    // The border's opacity moves to `opacity`, fading in (kFlashFadeIn, ease-in) or out (kFlashFadeOut, ease-out).
    void borderOpacityChanged(double opacity);

private:
    void start();
    void stop();
    void runSweep();
    void flashBorder();
    void setBorderOpacity(double opacity);

    std::unique_ptr<Timer> m_firstSweep;
    std::unique_ptr<Timer> m_sweepTimer;
    std::unique_ptr<Timer> m_flash;
    std::unique_ptr<Timer> m_fadeOut;
    bool m_eligible = false;
    double m_borderOpacity = 0;
};

} // namespace orvanta
