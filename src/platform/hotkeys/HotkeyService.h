#pragma once

// System-wide keyboard shortcuts: a combination of one key (by its Carbon code, see KeyTable) and
// modifier keys is grabbed for this program, and every physical press of it is reported once.
// The system one is chosen from the session (HotkeyBackend): KDE Plasma's kglobalaccel, GNOME custom
// keybindings that run `orvanta --hotkey NAME`, key grabs on the X11 root window, or, where the
// desktop offers none of these, only that command for the user to bind. Tests substitute their own.

#include <QObject>
#include <QString>

#include <cstdint>
#include <optional>

namespace orvanta {

// Modifier keys a combination can hold.
enum HotkeyModifier : unsigned {
    kHotkeyShift = 1u << 0,
    kHotkeyControl = 1u << 1,
    kHotkeyAlt = 1u << 2,
    kHotkeySuper = 1u << 3,
};

// What a combination does, for services that bind or list shortcuts by action.
struct HotkeyAction {
    // Stable across runs: the action's command name ("trigger", "play-pause"), the one
    // `orvanta --hotkey NAME` takes; services keep the action's key under it.
    QString name;
    // Shown to the user in the desktop's shortcut settings.
    QString title;
};

class HotkeyService : public QObject {
    Q_OBJECT

public:
    using Id = int;

    using QObject::QObject;

    // False where no combination can ever be grabbed (no X11 display).
    virtual bool isAvailable() const { return true; }

    // Grabs the combination and returns its registration. The id is given also when the grab failed
    // (another program holds the combination, or no key produces it): isRegistered() tells. The same
    // combination may be registered more than once; it stays grabbed while any registration holds it.
    virtual Id registerHotkey(std::uint32_t carbonCode, unsigned modifiers) = 0;
    // The same for the action it serves: services that bind through the desktop run
    // `orvanta --hotkey NAME` for it or list it under its title, and a registration for an action
    // replaces the desktop's binding of that action. Services without actions ignore it.
    virtual Id registerHotkey(std::uint32_t carbonCode, unsigned modifiers, const HotkeyAction &action)
    {
        Q_UNUSED(action);
        return registerHotkey(carbonCode, modifiers);
    }
    // Drops a registration; unknown ids are ignored.
    virtual void unregisterHotkey(Id id) = 0;
    // Whether the registration's combination is grabbed and fires.
    virtual bool isRegistered(Id id) const = 0;

    // Lets go of every grab while the user records a new shortcut, keeping the registrations and
    // their registered state; resume() grabs them again.
    virtual void suspend() = 0;
    virtual void resume() = 0;

    // The Carbon code of the key with this X key code (QKeyEvent::nativeScanCode()) in the current
    // keyboard mapping, or none for a key outside the key table.
    virtual std::optional<std::uint32_t> carbonCodeForKeyCode(std::uint32_t keyCode) const = 0;

    // True where nothing is bound for the program: the user binds the command of each action
    // (commandFor) in the desktop's own keyboard settings.
    virtual bool bindsThroughDesktopSettings() const { return false; }

    // The command line that presses the named action in the running program.
    static QString commandFor(const QString &name);

    // The hotkeys of the session the application runs in.
    static HotkeyService &system();

Q_SIGNALS:
    // Once per physical press of a registered combination, for each registration holding it.
    void pressed(int id);
    // A registration's isRegistered() changed (after a keyboard mapping change or a resume).
    void registeredChanged(int id);
};

} // namespace orvanta
