#include "settings/SettingsServices.h"

#include "account/AuthManager.h"
#include "account/BalanceManager.h"
#include "account/KeychainHelper.h"
#include "shell/AccessibilitySettings.h"
#include "shell/HotkeyManager.h"
#include "shell/UpdateChecker.h"
#include "narration/HistoryManager.h"
#include "narration/SpeechManager.h"
#include "narration/TextCaptureManager.h"
#include "platform/browser/Browser.h"
#include "platform/clock/Clock.h"
#include "platform/config/Config.h"
#include "platform/hotkeys/HotkeyService.h"

namespace orvanta {

SettingsServices SettingsServices::shared()
{
    return SettingsServices {
        SpeechManager::shared(),
        HistoryManager::shared(),
        AuthManager::shared(),
        BalanceManager::shared(),
        KeychainHelper::shared(),
        HotkeyManager::shared(),
        HotkeyService::system(),
        Browser::system(),
        Config::instance(),
        Clock::system(),
        Scheduler::system(),
        [] { return TextCaptureManager::shared().checkAccessibilityPermission(); },
        [] { openAccessibilitySettings(); },
        [] { UpdateChecker::shared().checkForUpdates(); },
    };
}

} // namespace orvanta
