#pragma once

// HotkeyService on the application's own X11 connection: passive key grabs on the root window and
// a native event filter that turns their key presses into pressed(). The xcb headers stay in the
// source file, away from everything that includes this one.

#include "platform/hotkeys/HotkeyService.h"

#include <QAbstractNativeEventFilter>

#include <chrono>
#include <map>
#include <optional>
#include <utility>
#include <vector>

struct xcb_connection_t;

namespace orvanta {

class X11HotkeyService : public HotkeyService, public QAbstractNativeEventFilter {
    Q_OBJECT

public:
    // Longer than the delay before a held key starts repeating (660 ms by default) and than any
    // gap between its repeats.
    static constexpr std::chrono::milliseconds kLongestRepeatGap { 1000 };

    // On the application's X11 connection; without one (another platform) nothing is ever registered.
    explicit X11HotkeyService(QObject *parent = nullptr);
    ~X11HotkeyService() override;

    bool isAvailable() const override { return m_connection != nullptr; }
    Id registerHotkey(std::uint32_t carbonCode, unsigned modifiers) override;
    void unregisterHotkey(Id id) override;
    bool isRegistered(Id id) const override;
    void suspend() override;
    void resume() override;
    std::optional<std::uint32_t> carbonCodeForKeyCode(std::uint32_t keyCode) const override;

    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *result) override;

private:
    using Combination = std::pair<std::uint32_t, unsigned>; // Carbon code, HotkeyModifier bits

    struct Grab {
        int count = 0;
        bool grabbed = false;
        std::vector<std::uint8_t> keyCodes;
        std::uint16_t modifierMask = 0;
        // The lock variants taken, so they are let go of as taken even after the keymap changed.
        std::vector<std::uint16_t> lockMasks;
    };

    void loadKeyboardMapping();
    std::vector<std::uint8_t> keyCodesFor(std::uint32_t keysym) const;
    std::vector<std::uint16_t> lockMasks() const;
    bool grab(const Combination &combination, Grab &grab);
    void ungrab(Grab &grab);
    // After a keymap change only grabs whose key codes or lock modifiers moved are taken again;
    // after a suspension all of them.
    void regrabAll(bool afterSuspension);
    void scheduleRegrab();
    bool keyPressed(std::uint8_t keyCode, std::uint16_t state, std::uint32_t time);
    bool keyReleased(std::uint8_t keyCode, std::uint32_t time);

    xcb_connection_t *m_connection = nullptr;
    std::uint32_t m_root = 0;
    std::uint8_t m_xkbFirstEvent = 0;

    std::uint8_t m_minKeyCode = 0;
    int m_keysymsPerKeyCode = 0;
    std::vector<std::uint32_t> m_keysyms;
    std::uint16_t m_numLockMask = 0;
    std::uint16_t m_scrollLockMask = 0;

    Id m_nextId = 1;
    std::map<Id, Combination> m_registrations;
    std::map<Combination, Grab> m_grabs;
    bool m_suspended = false;
    bool m_regrabPending = false;

    // Auto-repeat: the keys pressed and not yet released, with the server time of their last press;
    // a release followed by a press at the same time is the classic repeat pair.
    std::map<std::uint8_t, std::uint32_t> m_down;
    std::optional<std::pair<std::uint8_t, std::uint32_t>> m_lastRelease;
};

} // namespace orvanta
