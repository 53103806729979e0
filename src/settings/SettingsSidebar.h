#pragma once

// The settings window's sidebar: the collapse toggle and one row per section, symbol and title.

#include "shell/SettingsSection.h"

#include <QHash>
#include <QWidget>

#include <chrono>
#include <optional>

class QLabel;

namespace orvanta {

class Animator;
class Clock;
class FilledButton;
class Scheduler;

class SettingsSidebar : public QWidget {
    Q_OBJECT

public:
    // A change of the selection cross-fades the rows' highlight over this long.
    static constexpr std::chrono::milliseconds kHighlightDuration { 150 };

    SettingsSidebar(Clock &clock, Scheduler &scheduler, QWidget *parent = nullptr);

    void setSelected(std::optional<SettingsSection> section);
    // How far each row is highlighted (0..1): 1 on the selected row once its fade has settled.
    double highlight(SettingsSection section) const;
    // Lays the rows out for the collapsed (symbols only) or expanded mode.
    void setCollapsed(bool collapsed);
    FilledButton *row(SettingsSection section) const { return m_rows.value(section); }
    FilledButton *toggle() const { return m_toggle; }

Q_SIGNALS:
    void sectionClicked(orvanta::SettingsSection section);
    void toggleClicked();

private:
    void restyle();
    void paintHighlight(SettingsSection section);

    Animator *m_animator;
    FilledButton *m_toggle;
    QWidget *m_header;
    QHash<SettingsSection, FilledButton *> m_rows;
    QHash<SettingsSection, QLabel *> m_icons;
    QHash<SettingsSection, QLabel *> m_titles;
    std::optional<SettingsSection> m_selected;
    bool m_collapsed = false;
};

} // namespace orvanta
