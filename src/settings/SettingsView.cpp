#include "settings/SettingsView.h"

namespace orvanta {

SettingsView::SettingsView(std::optional<SettingsSection> initialSection, QWidget *parent)
    : QWidget(parent), m_initialSection(initialSection), m_selectedSection(initialSection)
{
}

SettingsView::~SettingsView() = default;

void SettingsView::navigateTo(SettingsSection section)
{
    if (m_selectedSection == section)
        return;
    m_selectedSection = section;
    Q_EMIT selectedSectionChanged();
}

} // namespace orvanta
