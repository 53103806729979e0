#pragma once

// The program's name and version, the update check, whether the selection can be read, and the footer.

#include "settings/SectionPage.h"

#include <memory>

namespace orvanta {

class Timer;

class AboutSection : public SectionPage {
    Q_OBJECT

public:
    // Between checks of whether the selection can be read, while the section is shown.
    static constexpr std::chrono::seconds kPermissionCheckInterval { 1 };

    explicit AboutSection(SettingsServices &services, QWidget *parent = nullptr);
    ~AboutSection() override;

    bool hasAccessibilityPermission() const { return m_hasAccessibilityPermission; }
    // "Version 0.1.0 (1)": the build's version and build number.
    static QString versionLine();

protected:
    void build(QVBoxLayout *column) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void checkAccessibilityPermission();

    bool m_hasAccessibilityPermission = false;
    std::unique_ptr<Timer> m_permissionTimer;
};

} // namespace orvanta
