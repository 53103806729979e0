#pragma once

// HotkeyService where the desktop offers the program no shortcut service and X grabs never see a
// key aimed at a Wayland window (Wayland compositors other than GNOME's and KDE's): nothing is
// bound here. The user binds `orvanta --hotkey NAME` in the desktop's own keyboard settings, and
// the running program takes the press from that command (HotkeyManager::handleCommand).

#include "platform/hotkeys/HotkeyService.h"
#include "platform/hotkeys/X11HotkeyService.h"

#include <map>

namespace orvanta {

class CommandHotkeyService : public HotkeyService {
    Q_OBJECT

public:
    using HotkeyService::HotkeyService;

    // Nothing is ever held elsewhere here: the desktop's settings say what is bound.
    bool isAvailable() const override { return false; }
    bool bindsThroughDesktopSettings() const override { return true; }
    Id registerHotkey(std::uint32_t, unsigned) override { return m_nextId++; }
    void unregisterHotkey(Id) override { }
    bool isRegistered(Id) const override { return false; }
    void suspend() override { }
    void resume() override { }
    std::optional<std::uint32_t> carbonCodeForKeyCode(std::uint32_t keyCode) const override
    {
        return m_keymap.carbonCodeForKeyCode(keyCode);
    }

private:
    // Keyboard mapping only, for the recorder: this one never grabs.
    X11HotkeyService m_keymap;
    Id m_nextId = 1;
};

} // namespace orvanta
