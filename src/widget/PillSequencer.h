#pragma once

// Opens and closes the pill in two steps: opening springs the pill to its card first and fades the
// content in once the card has grown; closing fades the content out first and shrinks the pill
// after. Only one second step is ever pending, and it acts only if the expansion it belongs to
// still holds when it runs, so a pointer that crosses the pill quickly leaves no step behind.

#include <QObject>

#include <chrono>
#include <memory>

namespace orvanta {

class Scheduler;
class Timer;

class PillSequencer : public QObject
{
    Q_OBJECT

public:
    // Spring response of the pill's shape change, and the wait before the content fades in.
    static constexpr std::chrono::milliseconds kExpandDuration{350};
    // Length of the content fade, and the wait before the pill shrinks.
    static constexpr std::chrono::milliseconds kContentFadeDuration{150};

    explicit PillSequencer(Scheduler &scheduler, QObject *parent = nullptr);
    ~PillSequencer() override;

    // The view model's expansion changed.
    void setExpanded(bool expanded);

    bool pillExpanded() const { return m_pillExpanded; }
    bool contentVisible() const { return m_contentVisible; }
    bool hasPendingStep() const;

Q_SIGNALS:
    void pillExpandedChanged(bool expanded);
    void contentVisibleChanged(bool visible);

private:
    void setPillExpanded(bool value);
    void setContentVisible(bool value);

    std::unique_ptr<Timer> m_pendingStep;
    bool m_expanded = false;
    bool m_pillExpanded = false;
    bool m_contentVisible = false;
};

} // namespace orvanta
