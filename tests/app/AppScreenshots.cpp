// The shell's pictures: the tray menu in each narration state, the tray icon on dark and light
// panels, and the onboarding and settings windows as the delegate builds them: app_screenshots DIR.

#include "ManualTime.h"
#include "ManualWakeSource.h"
#include "MemorySecretStore.h"
#include "RecordingBrowser.h"
#include "TestSupport.h"

#include "account/AuthManager.h"
#include "account/BalanceManager.h"
#include "account/KeychainHelper.h"
#include "app/AppDelegate.h"
#include "app/TrayMenu.h"
#include "onboarding/OnboardingView.h"
#include "platform/config/Config.h"
#include "settings/SettingsView.h"
#include "ui/screenshots/Screenshots.h"

#include <QPainter>
#include <QSettings>

using namespace orvanta;
using namespace orvanta::test;

namespace {

struct MenuState
{
    const char *name;
    MenuFlags flags;
};

// Both tray symbols at the sizes panels use, on a dark and on a light panel.
QPixmap trayIcons()
{
    const int sizes[] = {16, 22, 24, 32};
    const QColor panels[] = {QColor(32, 32, 36), QColor(238, 238, 236)};
    const char *names[] = {"waveform", "waveform.circle.fill"};
    constexpr int kCell = 44;
    QPixmap sheet(kCell * int(std::size(sizes)) * 2, kCell * 2);
    QPainter p(&sheet);
    for (int row = 0; row < 2; ++row) {
        p.fillRect(QRect(0, row * kCell, sheet.width(), kCell), panels[row]);
        int x = 0;
        for (const char *name : names) {
            const QIcon icon = TrayMenu::paintIcon(QString::fromLatin1(name));
            for (const int size : sizes) {
                p.drawPixmap(x + (kCell - size) / 2, row * kCell + (kCell - size) / 2, icon.pixmap(size, size));
                x += kCell;
            }
        }
    }
    return sheet;
}

} // namespace

int main(int argc, char **argv)
{
    return Screenshots::run(argc, argv, [](Screenshots &shots) {
        const MenuState states[] = {
            {"menu-idle-collapsed", {false, false, false}},
            {"menu-idle-expanded", {false, false, true}},
            {"menu-generating", {false, true, false}},
            {"menu-playing", {true, false, false}},
            {"menu-paused", {false, false, false}},
        };
        MenuFlags current;
        TrayMenu tray([&] { return current; }, [](MenuAction) {});
        for (const auto &state : states) {
            current = state.flags;
            tray.refresh();
            tray.menu().adjustSize();
            shots.render(tray.menu(), QString::fromLatin1(state.name));
            tray.menu().hide();
        }
        shots.save(trayIcons(), QStringLiteral("tray-icons"));

        // The windows around the views on hand, as the delegate builds them.
        ManualTime time;
        MemorySecretStore store;
        KeychainHelper keychain(store, QStringLiteral("screenshots.orvanta"));
        Config config;
        config.authUrl = config.backendUrl = QStringLiteral("http://127.0.0.1:9");
        RecordingBrowser browser;
        ManualWakeSource wake;
        AuthManager auth(keychain, config, time, time, browser, wake);
        BalanceManager balance(auth, config, time, time, browser, wake);
        AppDelegate::Environment env;
        env.keychain = &keychain;
        env.authManager = &auth;
        env.balanceManager = &balance;
        env.urlScheme = QStringLiteral("orvanta");
        env.startHotkeys = env.requestAccessibility = env.subscribeWidgetToAuthState = env.showWidget = [] {};
        env.makeOnboardingView = [] { return new OnboardingView; };
        env.makeSettingsView = [](std::optional<SettingsSection> section) { return new SettingsView(section); };
        AppDelegate delegate(env);
        QSettings().remove(QStringLiteral("hasCompletedOnboarding"));
        waitFor(delegate.applicationDidFinishLaunching());
        shots.render(*delegate.onboardingWindow(), QStringLiteral("onboarding-window"));
        delegate.openSettings(SettingsSection::about);
        shots.render(*delegate.settingsWindow(), QStringLiteral("settings-window-about"));
    });
}
