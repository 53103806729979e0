#pragma once

// HotkeyService through KDE Plasma's shortcut service, kglobalaccel, over D-Bus: a component of this
// program's own with one action per shortcut, its key set from the stored combination. KDE reports a
// press of it to the component, also while a Wayland window has the focus (where no X grab fires),
// and lists the shortcuts in System Settings. A key KDE or another program already holds is refused.

#include "platform/hotkeys/HotkeyService.h"

#include <QDBusConnection>
#include <QStringList>

#include <chrono>
#include <map>
#include <memory>
#include <optional>
#include <utility>

namespace orvanta {

class X11HotkeyService;

class KGlobalAccelHotkeyService : public HotkeyService {
    Q_OBJECT

public:
    static constexpr char kService[] = "org.kde.kglobalaccel";
    // The component the shortcuts are listed under.
    static constexpr char kComponent[] = "orvanta";
    static constexpr char kComponentTitle[] = "Orvanta";
    // A local service that answers in milliseconds; this only bounds a hung one.
    static constexpr std::chrono::milliseconds kCallTimeout { 2000 };

    // Whether the bus carries kglobalaccel.
    static bool isOffered(const QDBusConnection &bus);

    explicit KGlobalAccelHotkeyService(
        const QDBusConnection &bus = QDBusConnection::sessionBus(), QObject *parent = nullptr);
    // The actions are left inactive, so their keys are free again while the program is not running.
    ~KGlobalAccelHotkeyService() override;

    bool isAvailable() const override;
    // Without an action, the combination names one of its own.
    Id registerHotkey(std::uint32_t carbonCode, unsigned modifiers) override;
    Id registerHotkey(std::uint32_t carbonCode, unsigned modifiers, const HotkeyAction &action) override;
    void unregisterHotkey(Id id) override;
    bool isRegistered(Id id) const override;
    // The actions are made inactive (KDE stops listening for their keys) and active again.
    void suspend() override;
    void resume() override;
    // Keys are recorded on the X11 display the program runs on (XWayland under Wayland).
    std::optional<std::uint32_t> carbonCodeForKeyCode(std::uint32_t keyCode) const override;

private Q_SLOTS:
    void shortcutPressed(const QString &component, const QString &action, qlonglong timestamp);

private:
    struct Registration {
        std::uint32_t carbonCode = 0;
        unsigned modifiers = 0;
        HotkeyAction action;
        bool registered = false;
    };

    QStringList actionId(const HotkeyAction &action) const;
    // Sets the action's key (none clears it); true when kglobalaccel took it.
    bool assign(const HotkeyAction &action, std::optional<int> key, bool active);
    std::optional<QList<int>> setShortcut(const HotkeyAction &action, const QList<int> &keys, unsigned flags);
    // A key held by an action of this component that no registration uses any more (left from an
    // earlier run with other settings) is let go of; true when that freed it.
    bool releaseStaleHolder(int key);
    void deactivateAll();
    QDBusMessage call(const QString &method, const QVariantList &arguments) const;

    QDBusConnection m_bus;
    std::unique_ptr<X11HotkeyService> m_keyboard;
    Id m_nextId = 1;
    std::map<Id, Registration> m_registrations;
    // Each action's key is set by its latest registration.
    std::map<QString, Id> m_current;
    bool m_suspended = false;
};

} // namespace orvanta
