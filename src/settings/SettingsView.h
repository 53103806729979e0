#pragma once

#include <QWidget>

#include <optional>

namespace orvanta {

enum class SettingsSection;

// Root of the settings window: a collapsing sidebar of the sections beside the selected section's page.
class SettingsView : public QWidget {
    Q_OBJECT

public:
    explicit SettingsView(std::optional<SettingsSection> initialSection, QWidget *parent = nullptr);
    ~SettingsView() override;

    // Selects a section with a short ease-in-out transition.
    void navigateTo(SettingsSection section);

    std::optional<SettingsSection> selectedSection() const { return m_selectedSection; }

Q_SIGNALS:
    void selectedSectionChanged();

private:
    std::optional<SettingsSection> m_initialSection;
    std::optional<SettingsSection> m_selectedSection;
};

} // namespace orvanta
