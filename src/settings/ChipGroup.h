#pragma once

// The chips of one row of choices: each knows when it is selected, and a change of the selection
// fades its colours over a short ease-in-out.

#include <QColor>
#include <QList>
#include <QObject>

#include <chrono>
#include <functional>

namespace orvanta {

class Animator;
class Clock;
class FilledButton;
class Scheduler;

class ChipGroup : public QObject {
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds kFadeDuration { 150 };

    ChipGroup(Clock &clock, Scheduler &scheduler, QObject *parent = nullptr);
    ~ChipGroup() override;

    // isSelected is asked at every refresh; onSelection (when given) restyles what the fade does
    // not cover, such as a star that changes colour.
    void add(FilledButton *chip, QColor selectedFill, std::function<bool()> isSelected,
        std::function<void(bool)> onSelection = {});
    // Restyles the chips whose selection changed, fading them.
    void refresh();

private:
    struct Entry {
        FilledButton *chip;
        QColor selectedFill;
        std::function<bool()> isSelected;
        std::function<void(bool)> onSelection;
        bool selected = false;
    };
    void paint(const Entry &entry, double amount);

    Animator *m_animator;
    QList<Entry> m_entries;
};

} // namespace orvanta
