#pragma once

// The settings window's root: a collapsing sidebar of the eight sections beside the selected section's
// page, or a placeholder until a section is chosen. It keeps what the sections share for the life of
// the window (the selection, the sidebar mode, each section's state once it has been shown).

#include "shell/SettingsSection.h"
#include "settings/SettingsServices.h"

#include <QHash>
#include <QWidget>

#include <chrono>
#include <memory>
#include <optional>

class QLabel;
class QScrollArea;
class QStackedWidget;

namespace orvanta {

class Animator;
class FilledButton;
class SettingsSidebar;

class SettingsView : public QWidget {
    Q_OBJECT
    Q_PROPERTY(bool sidebarCollapsed READ sidebarCollapsed WRITE setSidebarCollapsed NOTIFY sidebarCollapsedChanged)

public:
    static constexpr int kSidebarExpandedWidth = 180;
    static constexpr int kSidebarCollapsedWidth = 72;
    static constexpr int kMinimumWidth = 550;
    static constexpr int kMinimumHeight = 450;
    static constexpr std::chrono::milliseconds kNavigationDuration { 150 };
    static constexpr double kSidebarSpringResponse = 0.3;
    static constexpr double kSidebarSpringDamping = 0.8;

    // On the program's shared services.
    explicit SettingsView(std::optional<SettingsSection> initialSection, QWidget *parent = nullptr);
    SettingsView(SettingsServices services, std::optional<SettingsSection> initialSection, QWidget *parent = nullptr);
    ~SettingsView() override;

    // Selects a section with a short ease-in-out fade of its page.
    void navigateTo(SettingsSection section);

    std::optional<SettingsSection> initialSection() const { return m_initialSection; }
    std::optional<SettingsSection> selectedSection() const { return m_selectedSection; }
    bool isPlaceholderShown() const;
    bool sidebarCollapsed() const { return m_sidebarCollapsed; }
    void setSidebarCollapsed(bool collapsed);

    // The section's content (built on first use), for the shell's and the tests' inspection.
    QWidget *sectionContent(SettingsSection section);
    template <typename T> T *section(SettingsSection s) { return qobject_cast<T *>(sectionContent(s)); }

Q_SIGNALS:
    void selectedSectionChanged();
    void sidebarCollapsedChanged(bool collapsed);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QWidget *buildPlaceholder();
    QScrollArea *page(SettingsSection section);
    QWidget *buildContent(SettingsSection section);
    void showSelection();

    SettingsServices m_services;
    std::optional<SettingsSection> m_initialSection;
    std::optional<SettingsSection> m_selectedSection;
    bool m_sidebarCollapsed = false;

    std::unique_ptr<Animator> m_animator;
    SettingsSidebar *m_sidebar;
    QStackedWidget *m_detail;
    QWidget *m_placeholder;
    QHash<SettingsSection, QScrollArea *> m_pages;
    QHash<SettingsSection, QWidget *> m_contents;
};

} // namespace orvanta
