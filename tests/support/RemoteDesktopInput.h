#pragma once

// Keys and pointer for a headless GNOME session, through mutter's remote-desktop D-Bus API: a
// session of its own on the desktop's bus, started on creation and stopped on destruction. What it
// sends is what a physical keyboard and mouse would: mutter's keybindings see the keys, and the
// focused window (Wayland or X11) gets what they leave.
//
// The pointer has no absolute position without a screen-cast stream (and PipeWire), so move()
// pushes it into the top-left corner first and then goes the distance in logical pixels.

#include <QDBusConnection>
#include <QString>

#include <chrono>
#include <cstdint>
#include <vector>

namespace orvanta::test {

class RemoteDesktopInput
{
public:
    static constexpr int kLeftButton = 0x110; // BTN_LEFT
    static constexpr std::chrono::milliseconds kCallTimeout{5000};

    // On the session bus at this address (DBUS_SESSION_BUS_ADDRESS of the desktop).
    explicit RemoteDesktopInput(const QString &busAddress);
    ~RemoteDesktopInput();
    RemoteDesktopInput(const RemoteDesktopInput &) = delete;
    RemoteDesktopInput &operator=(const RemoteDesktopInput &) = delete;

    // False when mutter's remote desktop could not be reached; error() says why.
    bool isReady() const { return !m_session.isEmpty(); }
    QString error() const { return m_error; }

    bool key(std::uint32_t keysym, bool pressed);
    // Presses the keys in order and lets go of them in reverse: a chord such as Super+Alt+D.
    bool chord(const std::vector<std::uint32_t> &keysyms);
    bool tap(std::uint32_t keysym) { return chord({keysym}); }
    bool moveBy(double dx, double dy);
    bool moveTo(double x, double y);
    bool button(int button, bool pressed);
    bool click(int button = kLeftButton);

    // An X keysym by its name ("Super_L", "d", "Escape"); 0 for none.
    static std::uint32_t keysym(const QString &name);

private:
    bool call(const QString &method, const QList<QVariant> &arguments);

    QDBusConnection m_bus;
    QString m_connectionName;
    QString m_session;
    QString m_error;
};

} // namespace orvanta::test
