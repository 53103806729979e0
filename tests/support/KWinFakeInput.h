#pragma once

// Keys and pointer input injected into a KWin Wayland session through KWin's fake-input protocol, as
// if from a device of the seat: what reaches the focused window and KWin's global shortcuts alike.
// KWin only accepts it when started with KWIN_WAYLAND_NO_PERMISSION_CHECKS=1 (scripts/test does).

#include <cstdint>
#include <optional>
#include <string>

struct wl_display;
struct wl_registry;
struct org_kde_kwin_fake_input;

namespace orvanta::test {

class KWinFakeInput
{
public:
    // socket: the compositor's Wayland socket (an absolute path or a name under XDG_RUNTIME_DIR).
    explicit KWinFakeInput(const std::string &socket);
    ~KWinFakeInput();
    KWinFakeInput(const KWinFakeInput &) = delete;
    KWinFakeInput &operator=(const KWinFakeInput &) = delete;

    // Connected, and the compositor offers fake input.
    bool isReady() const { return m_fakeInput != nullptr; }

    // A key by its evdev code, down or up; sent at once.
    bool key(std::uint32_t evdevCode, bool down);
    // A combination such as "alt+super+s": pressed in order, released in reverse.
    bool pressCombination(const std::string &combination);
    // The pointer to a position in the compositor's global coordinates.
    bool moveTo(double x, double y);
    // A button (evdev code, BTN_LEFT by default) pressed and released.
    bool click(std::uint32_t button = 0x110);

    // The evdev code of a key name: letters, digits, "super", "alt", "ctrl", "shift", "escape",
    // "return", "tab", "space", "f1" to "f12", "up", "down", "left", "right", "home", "end".
    static std::optional<std::uint32_t> evdevCode(const std::string &name);

private:
    bool flush();

    wl_display *m_display = nullptr;
    wl_registry *m_registry = nullptr;
    org_kde_kwin_fake_input *m_fakeInput = nullptr;
};

} // namespace orvanta::test
