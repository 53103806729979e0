#pragma once

// The program's notifications between windows and the shell, one signal each. Posts may come from
// any thread; the signals are always emitted later, from the main thread's event loop.

#include "shell/SettingsSection.h"

#include <QObject>

namespace orvanta {

class AppEvents : public QObject
{
    Q_OBJECT

public:
    static AppEvents &shared();

    void postOpenSettingsWindow();
    void postOpenAboutSection();
    void postNavigateToSettingsSection(SettingsSection section);
    void postOnboardingPurchaseSuccess();
    void postOnboardingCompleted();

Q_SIGNALS:
    void openSettingsWindow();
    void openAboutSection();
    void navigateToSettingsSection(orvanta::SettingsSection section);
    void onboardingPurchaseSuccess();
    void onboardingCompleted();

private:
    AppEvents();
};

} // namespace orvanta
