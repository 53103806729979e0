#pragma once

// The settings window on test services: the narration engine on the manual output, the account
// against the loopback fakes, credentials in a chosen store, the shortcuts on a fake hotkey service
// and hand-driven time.

#include "KeyCodes.h"
#include "NarrationStack.h"

#include "shell/HotkeyManager.h"
#include "narration/TextCaptureManager.h"
#include "settings/SettingsServices.h"
#include "settings/SettingsView.h"

#include <QAbstractButton>
#include <QLabel>

#include <memory>
#include <type_traits>

namespace orvanta::test {

// The texts of the labels under root that are on screen, in tree order.
inline QStringList visibleTexts(const QWidget *root)
{
    QStringList texts;
    for (const QLabel *label : root->findChildren<QLabel *>()) {
        if (label->isVisibleTo(root->window()) && label->isVisible() && !label->text().isEmpty())
            texts.append(label->text());
    }
    return texts;
}

// The visible button under root with that accessible name, or null.
inline QAbstractButton *button(const QWidget *root, const QString &name)
{
    for (QAbstractButton *b : root->findChildren<QAbstractButton *>()) {
        if (b->isVisible() && b->accessibleName() == name)
            return b;
    }
    return nullptr;
}

// Clicks the visible button with that accessible name; false when there is none.
inline bool click(const QWidget *root, const QString &name)
{
    QAbstractButton *b = button(root, name);
    if (!b)
        return false;
    b->click();
    drainEvents();
    return true;
}

template <typename Service> class BasicSettingsRig : public NarrationStack {
public:
    BasicSettingsRig() : BasicSettingsRig(nullptr) { }
    // keychain: the credential store the window uses (the rig's in-memory one when null).
    explicit BasicSettingsRig(KeychainHelper *keychain) : m_keychain(keychain ? keychain : &account.keychain)
    {
        if constexpr (std::is_same_v<Service, FakeHotkeyService>)
            mapUsKeyboard(hotkeyService);
    }
    ~BasicSettingsRig()
    {
        view.reset();
        // A trigger's capture still waiting for its copy ends before the manager goes.
        time.advance(TextCaptureManager::kCopyWait);
        drainEvents();
        account.settle();
    }

    SettingsServices services()
    {
        return SettingsServices { speech, history, *account.authManager, *account.balance, *m_keychain, hotkeys,
            hotkeyService, account.browser, account.accountConfig, time, time, [this] { return selectionReadable; },
            [this] { ++explanations; }, [this] { ++updateChecks; } };
    }
    SettingsView &open(std::optional<SettingsSection> section)
    {
        view = std::make_unique<SettingsView>(services(), section);
        view->resize(900, 600);
        view->show();
        drainEvents();
        return *view;
    }
    KeychainHelper &keychain() { return *m_keychain; }

    Service hotkeyService;
    NoKeyboard keyboard;
    TextCaptureManager capture { keyboard, time, time };
    HotkeyManager hotkeys { hotkeyService, capture, speech };
    bool selectionReadable = false;
    int explanations = 0;
    int updateChecks = 0;
    std::unique_ptr<SettingsView> view;

private:
    KeychainHelper *m_keychain;
};

using SettingsRig = BasicSettingsRig<FakeHotkeyService>;

} // namespace orvanta::test
