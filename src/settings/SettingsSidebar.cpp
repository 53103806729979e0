#include "settings/SettingsSidebar.h"

#include "settings/FilledButton.h"
#include "settings/SettingsStyle.h"
#include "ui/Animator.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace orvanta {

using namespace settings;

namespace {

QString channel(SettingsSection section)
{
    return QStringLiteral("highlight%1").arg(int(section));
}

} // namespace

SettingsSidebar::SettingsSidebar(Clock &clock, Scheduler &scheduler, QWidget *parent)
    : QWidget(parent), m_animator(new Animator(clock, scheduler, this)), m_toggle(new FilledButton),
      m_header(new QWidget)
{
    connect(m_animator, &Animator::frame, this, [this] {
        for (SettingsSection section : allSettingsSections())
            paintHighlight(section);
    });
    auto *column = vstack(0, this);

    auto *header = hstack(8, m_header);
    m_toggle->addContent(symbol(QStringLiteral("sidebar.left"), 14, toneColor(Tone::secondary), QFont::Medium));
    m_toggle->setFixedSize(28, 28);
    m_toggle->setAccessibleName(QStringLiteral("Sidebar"));
    connect(m_toggle, &QAbstractButton::clicked, this, &SettingsSidebar::toggleClicked);
    header->addWidget(m_toggle);
    header->addStretch();
    column->addWidget(m_header);

    auto *list = vstack(4);
    list->setContentsMargins(12, 0, 12, 0);
    for (SettingsSection section : allSettingsSections()) {
        auto *row = new FilledButton;
        row->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        row->setCornerRadius(8);
        row->content()->setSpacing(10);
        auto *icon = symbol(settingsSectionIcon(section), 15, toneColor(Tone::secondary), QFont::Medium);
        icon->setFixedWidth(24);
        auto *title = label(displayName(section), 13, QFont::Normal, Tone::secondary);
        row->addContent(icon);
        row->addContent(title);
        row->setAccessibleName(displayName(section));
        row->setCheckable(true);
        row->setToolTip(displayName(section));
        connect(row, &QAbstractButton::clicked, this, [this, section] { Q_EMIT sectionClicked(section); });
        list->addWidget(row);
        m_rows.insert(section, row);
        m_icons.insert(section, icon);
        m_titles.insert(section, title);
    }
    column->addLayout(list);
    column->addStretch();
    restyle();
}

void SettingsSidebar::setSelected(std::optional<SettingsSection> section)
{
    if (section == m_selected)
        return;
    m_selected = section;
    for (SettingsSection s : allSettingsSections()) {
        const double target = s == section ? 1 : 0;
        // Before the window shows there is nothing to fade from.
        if (isVisible())
            m_animator->animateTo(channel(s), target, Animation::easeInOut(kHighlightDuration));
        else
            m_animator->setValue(channel(s), target);
    }
    restyle();
}

double SettingsSidebar::highlight(SettingsSection section) const
{
    return m_animator->value(channel(section));
}

void SettingsSidebar::paintHighlight(SettingsSection section)
{
    const double amount = highlight(section);
    m_rows.value(section)->setFill(Palette::mix(Palette::white(0), Palette::white(0.1), amount));
    const QColor sectionColor = Palette::system(settingsSectionColor(section));
    setSymbolColor(m_icons.value(section), Palette::mix(toneColor(Tone::secondary), sectionColor, amount));
    setLabelColor(m_titles.value(section), Palette::mix(toneColor(Tone::secondary), toneColor(Tone::primary), amount));
}

void SettingsSidebar::setCollapsed(bool collapsed)
{
    m_collapsed = collapsed;
    restyle();
}

void SettingsSidebar::restyle()
{
    const int side = m_collapsed ? 22 : 16;
    m_header->layout()->setContentsMargins(side, 12, side, 8);
    m_toggle->setToolTip(m_collapsed ? QStringLiteral("Show Sidebar") : QStringLiteral("Hide Sidebar"));
    for (SettingsSection section : allSettingsSections()) {
        const bool selected = m_selected == section;
        FilledButton *row = m_rows.value(section);
        row->setPadding(m_collapsed ? 12 : 10, 8);
        row->content()->setAlignment(m_collapsed ? Qt::AlignCenter : Qt::AlignLeft | Qt::AlignVCenter);
        row->setProperty("selected", selected);
        row->setChecked(selected);
        m_titles.value(section)->setVisible(!m_collapsed);
        paintHighlight(section);
    }
}

} // namespace orvanta
