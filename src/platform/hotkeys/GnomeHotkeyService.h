#pragma once

// HotkeyService on GNOME Wayland: one custom keybinding of gsd-media-keys per action's registration,
// under a path of the program's own, each running `orvanta --hotkey NAME`, which hands the press to the
// running program (HotkeyManager::handleCommand). GNOME grabs the keys in the compositor, so
// they fire whichever window has the focus, Wayland or X11. A combination GNOME's own binding lists
// hold is not bound and reported as not registered. The user's other custom keybindings are left as
// they are; entries a previous run left behind are cleared at the start.

#include "platform/hotkeys/GnomeKeybindings.h"
#include "platform/hotkeys/HotkeyService.h"
#include "platform/hotkeys/X11HotkeyService.h"

#include <map>
#include <memory>

namespace orvanta {

class GnomeHotkeyService : public HotkeyService {
    Q_OBJECT

public:
    // Where the program's entries live; one folder per action name.
    static constexpr char kPathPrefix[] = "/org/orvanta/keybindings/";

    explicit GnomeHotkeyService(QObject *parent = nullptr);
    ~GnomeHotkeyService() override;

    Id registerHotkey(std::uint32_t carbonCode, unsigned modifiers) override;
    Id registerHotkey(std::uint32_t carbonCode, unsigned modifiers, const HotkeyAction &action) override;
    void unregisterHotkey(Id id) override;
    bool isRegistered(Id id) const override;
    // The entries keep their place in the list; only their keys are emptied, then written again.
    void suspend() override;
    void resume() override;
    std::optional<std::uint32_t> carbonCodeForKeyCode(std::uint32_t keyCode) const override;

    static QString pathFor(const QString &name);
    // Drops every entry under the program's path from the list, and the entries themselves.
    void removeAll();

private:
    struct Registration {
        std::uint32_t carbonCode;
        unsigned modifiers;
        HotkeyAction action;
        bool registered = false;
    };

    bool heldByDesktop(std::uint32_t carbonCode, unsigned modifiers) const;
    void bind(const Registration &registration, bool withKeys);
    void unbind(const QString &name);

    GnomeKeybindings m_settings;
    // Keyboard mapping only, for the recorder: this one never grabs.
    X11HotkeyService m_keymap;
    Id m_nextId = 1;
    std::map<Id, Registration> m_registrations;
    // Which registration a name's entry belongs to: the latest.
    std::map<QString, Id> m_holders;
    bool m_suspended = false;
};

} // namespace orvanta
