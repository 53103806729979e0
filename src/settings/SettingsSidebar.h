#pragma once

// The settings window's sidebar: the collapse toggle and one row per section, symbol and title.

#include "shell/SettingsSection.h"

#include <QHash>
#include <QWidget>

#include <optional>

class QLabel;

namespace orvanta {

class FilledButton;

class SettingsSidebar : public QWidget {
    Q_OBJECT

public:
    explicit SettingsSidebar(QWidget *parent = nullptr);

    void setSelected(std::optional<SettingsSection> section);
    // Lays the rows out for the collapsed (symbols only) or expanded mode.
    void setCollapsed(bool collapsed);
    FilledButton *row(SettingsSection section) const { return m_rows.value(section); }
    FilledButton *toggle() const { return m_toggle; }

Q_SIGNALS:
    void sectionClicked(orvanta::SettingsSection section);
    void toggleClicked();

private:
    void restyle();

    FilledButton *m_toggle;
    QWidget *m_header;
    QHash<SettingsSection, FilledButton *> m_rows;
    QHash<SettingsSection, QLabel *> m_icons;
    QHash<SettingsSection, QLabel *> m_titles;
    std::optional<SettingsSection> m_selected;
    bool m_collapsed = false;
};

} // namespace orvanta
