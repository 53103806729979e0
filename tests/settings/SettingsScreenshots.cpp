// Renders the settings window in each of its states to <state>.png in the directory given as the
// only argument.

#include "SettingsRig.h"

#include "settings/AboutSection.h"
#include "settings/ApiKeysSection.h"
#include "settings/HistorySection.h"
#include "settings/ShortcutRecorder.h"
#include "settings/ShortcutsSection.h"
#include "settings/UsageSection.h"

#include "ui/screenshots/Screenshots.h"

#include <QLineEdit>
#include <QPixmap>

#include <functional>

using namespace orvanta;
using namespace orvanta::test;

namespace {

Screenshots *g_shots = nullptr;

void shoot(SettingsRig &rig, const QString &state)
{
    // Lets the page fade and the sidebar spring settle on the rig's clock.
    for (int i = 0; i < 40; ++i)
        rig.time.advance(std::chrono::milliseconds(16));
    drainEvents();
    g_shots->save(rig.view->grab(), state);
}

void scene(const QString &state, std::optional<SettingsSection> section,
    const std::function<void(SettingsRig &)> &before = {}, const std::function<void(SettingsRig &)> &after = {})
{
    SettingsRig rig;
    if (before)
        before(rig);
    rig.open(section);
    if (after)
        after(rig);
    shoot(rig, state);
}

void addHistory(SettingsRig &rig)
{
    rig.history.addSession(
        QStringLiteral("The quick brown fox jumps over the lazy dog."), QStringLiteral("marin"), pcmOf(24000 * 5), 5);
    rig.time.advance(std::chrono::minutes(3));
    rig.history.addSession(
        QStringLiteral("Settings is where a user manages the account and balance, the own API key, voice, style, "
                       "speed, the widget's look, the six shortcuts, the history with replay, the account's usage "
                       "and the about page.\nEverything in it acts on the real parts."),
        QStringLiteral("cedar"), pcmOf(24000 * 75), 75);
    rig.time.advance(std::chrono::minutes(1));
    rig.history.addSession(QStringLiteral("Short one."), QStringLiteral("alloy"), pcmOf(24000), 42.9);
}

void renderAll(Screenshots &shots);

} // namespace

int main(int argc, char **argv)
{
    return Screenshots::run(argc, argv, [](Screenshots &shots) { renderAll(shots); });
}

namespace {

void renderAll(Screenshots &shots)
{
    g_shots = &shots;
    scene(QStringLiteral("placeholder"), std::nullopt);
    scene(QStringLiteral("sidebar-collapsed"), SettingsSection::voice, {},
        [](SettingsRig &rig) { rig.view->setSidebarCollapsed(true); });
    scene(QStringLiteral("account-signed-out"), SettingsSection::account);
    scene(QStringLiteral("account-no-browser"), SettingsSection::account, {}, [](SettingsRig &rig) {
        rig.account.browser.succeed = false;
        rig.account.authManager->startSignIn(AuthProvider::google);
    });
    scene(
        QStringLiteral("account-signed-in"), SettingsSection::account, [](SettingsRig &rig) { rig.account.signIn(); });
    // A stored session the service has not confirmed yet.
    scene(QStringLiteral("account-checking"), SettingsSection::account, [](SettingsRig &rig) {
        rig.account.settle();
        const std::string access = rig.account.tokenExpiringIn(3600);
        rig.account.keychain.save(QString::fromStdString(access), KeychainKey::accessToken);
        rig.account.auth.addAccessToken(access, kReaderEmail);
        ScriptedResponse slow = ScriptedResponse::json(401, R"({"msg":"slow"})");
        slow.delay = std::chrono::seconds(2);
        rig.account.auth.http().enqueue("GET", FakeAuthServer::kUserPath, slow);
        rig.account.restartAccount();
    });
    scene(QStringLiteral("voice"), SettingsSection::voice);
    scene(QStringLiteral("appearance"), SettingsSection::appearance);
    scene(QStringLiteral("shortcuts"), SettingsSection::shortcuts);
    scene(QStringLiteral("shortcuts-recording"), SettingsSection::shortcuts, {}, [](SettingsRig &rig) {
        rig.view->section<ShortcutsSection>(SettingsSection::shortcuts)
            ->recorder(HotkeyManager::Shortcut::stop)
            ->setRecording(true);
    });
    scene(QStringLiteral("shortcuts-in-use"), SettingsSection::shortcuts, [](SettingsRig &rig) {
        rig.hotkeyService.taken.insert({ 0x01, kHotkeyAlt | kHotkeySuper });
        rig.hotkeys.updateHotkey(HotkeyKey::s, HotkeyManager::defaultModifiers);
    });
    scene(QStringLiteral("apikeys-empty"), SettingsSection::apiKeys);
    scene(QStringLiteral("apikeys-stored"), SettingsSection::apiKeys, [](SettingsRig &rig) {
        rig.keychain().save(QStringLiteral("sk-proj-abcdefghijklmnop1234"), KeychainKey::openAIKey);
    });
    scene(QStringLiteral("apikeys-editing"), SettingsSection::apiKeys, {}, [](SettingsRig &rig) {
        auto *keys = rig.view->section<ApiKeysSection>(SettingsSection::apiKeys);
        keys->toggleKeyEditing();
        keys->findChild<QLineEdit *>()->setText(QStringLiteral("sk-typed"));
    });
    scene(QStringLiteral("apikeys-refused"), SettingsSection::apiKeys, {}, [](SettingsRig &rig) {
        auto *keys = rig.view->section<ApiKeysSection>(SettingsSection::apiKeys);
        keys->toggleKeyEditing();
        auto *field = keys->findChild<QLineEdit *>();
        field->setText(QStringLiteral("sk-has space"));
        Q_EMIT field->textEdited(field->text());
        keys->toggleKeyEditing();
    });
    scene(QStringLiteral("history-empty"), SettingsSection::history);
    scene(QStringLiteral("history"), SettingsSection::history, addHistory, [](SettingsRig &rig) {
        auto *history = rig.view->section<HistorySection>(SettingsSection::history);
        history->toggleExpanded(rig.history.sessions().at(1).id);
    });
    scene(QStringLiteral("usage-own-key"), SettingsSection::usage);
    scene(QStringLiteral("usage-loading"), SettingsSection::usage, [](SettingsRig &rig) {
        rig.account.signIn();
        ScriptedResponse slow = ScriptedResponse::json(200, R"({"narrations":1,"minutes":1,"seconds":60})");
        slow.delay = std::chrono::seconds(2);
        rig.account.backend.http().enqueue("GET", FakeBackendServer::kUsagePath, slow);
    });
    scene(
        QStringLiteral("usage-account"), SettingsSection::usage,
        [](SettingsRig &rig) {
            rig.account.signIn();
            rig.account.backend.setUsage("all", 1234, 90.5, 5430);
        },
        [](SettingsRig &rig) {
            auto *usage = rig.view->section<UsageSection>(SettingsSection::usage);
            spinUntil([&] { return !usage->isLoading(); });
        });
    scene(
        QStringLiteral("usage-failed"), SettingsSection::usage,
        // The backend knows no figures for the period: the request fails.
        [](SettingsRig &rig) { rig.account.signIn(); },
        [](SettingsRig &rig) {
            auto *usage = rig.view->section<UsageSection>(SettingsSection::usage);
            spinUntil([&] { return !usage->isLoading(); });
        });
    scene(QStringLiteral("about"), SettingsSection::about);
    scene(QStringLiteral("about-granted"), SettingsSection::about,
        [](SettingsRig &rig) { rig.selectionReadable = true; });
}

} // namespace
