#pragma once

// A hotkey service in memory: records what is registered and whether grabs are suspended, reports
// chosen combinations as held by another program, and maps the X key codes of a US keyboard.

#include "platform/capture/SyntheticKeyboard.h"
#include "platform/hotkeys/HotkeyService.h"

#include <map>
#include <set>
#include <utility>

namespace orvanta::test {

// X key codes of a US keyboard under the evdev rules, as a real X server reports them.
namespace xkey {
inline constexpr std::uint32_t escape = 9;
inline constexpr std::uint32_t e = 26;
inline constexpr std::uint32_t controlLeft = 37;
inline constexpr std::uint32_t s = 39;
inline constexpr std::uint32_t k = 45;
inline constexpr std::uint32_t shiftLeft = 50;
inline constexpr std::uint32_t altLeft = 64;
inline constexpr std::uint32_t f5 = 71;
inline constexpr std::uint32_t superLeft = 133;
// A key code no key of the table sits on.
inline constexpr std::uint32_t unmapped = 255;
} // namespace xkey

class FakeHotkeyService final : public HotkeyService {
public:
    Id registerHotkey(std::uint32_t carbonCode, unsigned modifiers) override
    {
        const Id id = ++m_lastId;
        m_registrations[id] = { carbonCode, modifiers };
        return id;
    }
    void unregisterHotkey(Id id) override { m_registrations.erase(id); }
    bool isRegistered(Id id) const override
    {
        const auto it = m_registrations.find(id);
        return it != m_registrations.end() && !heldElsewhere.count(it->second);
    }
    void suspend() override { ++suspends; }
    void resume() override { ++resumes; }
    std::optional<std::uint32_t> carbonCodeForKeyCode(std::uint32_t keyCode) const override
    {
        static const std::map<std::uint32_t, std::uint32_t> table {
            { xkey::escape, 53 },
            { xkey::e, 0x0E },
            { xkey::controlLeft, 59 },
            { xkey::s, 0x01 },
            { xkey::k, 0x28 },
            { xkey::shiftLeft, 56 },
            { xkey::altLeft, 58 },
            { xkey::f5, 96 },
            { xkey::superLeft, 55 },
        };
        const auto it = table.find(keyCode);
        return it == table.end() ? std::nullopt : std::optional<std::uint32_t>(it->second);
    }

    // Whether any registration holds the combination (Carbon code, HotkeyModifier bits).
    bool holds(std::uint32_t carbonCode, unsigned modifiers) const
    {
        for (const auto &[id, combination] : m_registrations) {
            if (combination == std::make_pair(carbonCode, modifiers))
                return true;
        }
        return false;
    }
    // Tells the manager that a registration's state changed (as after a keyboard mapping change).
    void announceAll()
    {
        for (const auto &[id, combination] : m_registrations)
            Q_EMIT registeredChanged(id);
    }

    std::set<std::pair<std::uint32_t, unsigned>> heldElsewhere;
    int suspends = 0;
    int resumes = 0;

private:
    std::map<Id, std::pair<std::uint32_t, unsigned>> m_registrations;
    Id m_lastId = 0;
};

// A keyboard that never reaches another program.
class NoSyntheticKeyboard final : public SyntheticKeyboard {
public:
    bool isAvailable() const override { return available; }
    void releaseHeldKeys() override { }
    bool anyKeyDown() const override { return false; }
    void sendCopy() override { }

    bool available = false;
};

} // namespace orvanta::test
