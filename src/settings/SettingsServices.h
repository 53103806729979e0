#pragma once

// The shared services the settings window observes and acts on; tests pass their own.

#include <functional>

namespace orvanta {

class AuthManager;
class BalanceManager;
class Browser;
class Clock;
class Config;
class HistoryManager;
class HotkeyManager;
class HotkeyService;
class KeychainHelper;
class Scheduler;
class SpeechManager;

struct SettingsServices {
    SpeechManager &speech;
    HistoryManager &history;
    AuthManager &auth;
    BalanceManager &balance;
    KeychainHelper &keychain;
    HotkeyManager &hotkeys;
    // Maps the X key codes of key events to the key table.
    const HotkeyService &hotkeyService;
    Browser &browser;
    const Config &config;
    Clock &clock;
    Scheduler &scheduler;
    // Whether the selection of other programs can be read.
    std::function<bool()> selectionReadable;
    // Shows what reading the selection needs.
    std::function<void()> explainSelectionReading;
    // The user-initiated update check.
    std::function<void()> checkForUpdates;

    static SettingsServices shared();
};

} // namespace orvanta
