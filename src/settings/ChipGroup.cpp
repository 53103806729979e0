#include "settings/ChipGroup.h"

#include "settings/FilledButton.h"
#include "settings/SettingsButtons.h"
#include "ui/Animator.h"

namespace orvanta {

using namespace settings;

namespace {

QString channel(int index)
{
    return QStringLiteral("chip%1").arg(index);
}

} // namespace

ChipGroup::ChipGroup(Clock &clock, Scheduler &scheduler, QObject *parent)
    : QObject(parent), m_animator(new Animator(clock, scheduler, this))
{
    connect(m_animator, &Animator::frame, this, [this] {
        for (int i = 0; i < m_entries.size(); ++i)
            paint(m_entries[i], m_animator->value(channel(i)));
    });
}

ChipGroup::~ChipGroup() = default;

void ChipGroup::add(
    FilledButton *chip, QColor selectedFill, std::function<bool()> isSelected, std::function<void(bool)> onSelection)
{
    Entry entry { chip, selectedFill, std::move(isSelected), std::move(onSelection) };
    entry.selected = entry.isSelected();
    m_animator->setValue(channel(int(m_entries.size())), entry.selected ? 1 : 0);
    setChipSelected(chip, entry.selected, selectedFill);
    if (entry.onSelection)
        entry.onSelection(entry.selected);
    m_entries.append(std::move(entry));
}

void ChipGroup::refresh()
{
    for (int i = 0; i < m_entries.size(); ++i) {
        Entry &entry = m_entries[i];
        const bool selected = entry.isSelected();
        if (selected == entry.selected)
            continue;
        entry.selected = selected;
        entry.chip->setProperty("selected", selected);
        entry.chip->setChecked(selected);
        if (entry.onSelection)
            entry.onSelection(selected);
        m_animator->animateTo(channel(i), selected ? 1 : 0, Animation::easeInOut(kFadeDuration));
    }
}

void ChipGroup::paint(const Entry &entry, double amount)
{
    paintChip(entry.chip, amount, entry.selectedFill);
}

} // namespace orvanta
