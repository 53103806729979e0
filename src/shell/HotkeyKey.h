#pragma once

// The key of a shortcut: one of the 114 keys of the key table, stored as its Carbon virtual key code.

#include <QMetaType>
#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

namespace orvanta {

class HotkeyService;

class HotkeyKey {
public:
    // A (code 0), for containers and the meta-type system.
    constexpr HotkeyKey() = default;

    // The key with that code, or none for a code outside the table.
    static std::optional<HotkeyKey> fromCarbonCode(std::uint32_t carbonCode);
    // The key an X key code (QKeyEvent::nativeScanCode()) produces in the current keyboard mapping.
    static std::optional<HotkeyKey> fromNativeKeyCode(std::uint32_t keyCode);
    static std::optional<HotkeyKey> fromNativeKeyCode(std::uint32_t keyCode, const HotkeyService &service);
    // Every key, in the table's order.
    static std::vector<HotkeyKey> allKeys();

    constexpr std::uint32_t carbonCode() const { return m_code; }
    // The letter in upper case, the digit, "Space", a symbol for tab, return, the arrows, escape and
    // delete, and "?" for every other key.
    QString displayName() const;

    friend constexpr bool operator==(HotkeyKey, HotkeyKey) = default;

    static const HotkeyKey a, b, c, d, e, f, g, h, i, j, k, l, m, n, o, p, q, r, s, t, u, v, w, x, y, z;
    static const HotkeyKey space, tab, returnKey, escape, deleteKey, upArrow, rightArrow, downArrow, leftArrow;

private:
    constexpr explicit HotkeyKey(std::uint32_t code) : m_code(code) { }

    std::uint32_t m_code = 0;
};

inline constexpr HotkeyKey HotkeyKey::a { 0x00 }, HotkeyKey::b { 0x0B }, HotkeyKey::c { 0x08 }, HotkeyKey::d { 0x02 },
    HotkeyKey::e { 0x0E }, HotkeyKey::f { 0x03 }, HotkeyKey::g { 0x05 }, HotkeyKey::h { 0x04 }, HotkeyKey::i { 0x22 },
    HotkeyKey::j { 0x26 }, HotkeyKey::k { 0x28 }, HotkeyKey::l { 0x25 }, HotkeyKey::m { 0x2E }, HotkeyKey::n { 0x2D },
    HotkeyKey::o { 0x1F }, HotkeyKey::p { 0x23 }, HotkeyKey::q { 0x0C }, HotkeyKey::r { 0x0F }, HotkeyKey::s { 0x01 },
    HotkeyKey::t { 0x11 }, HotkeyKey::u { 0x20 }, HotkeyKey::v { 0x09 }, HotkeyKey::w { 0x0D }, HotkeyKey::x { 0x07 },
    HotkeyKey::y { 0x10 }, HotkeyKey::z { 0x06 };
inline constexpr HotkeyKey HotkeyKey::space { 0x31 }, HotkeyKey::tab { 0x30 }, HotkeyKey::returnKey { 0x24 },
    HotkeyKey::escape { 0x35 }, HotkeyKey::deleteKey { 0x33 }, HotkeyKey::upArrow { 0x7E },
    HotkeyKey::rightArrow { 0x7C }, HotkeyKey::downArrow { 0x7D }, HotkeyKey::leftArrow { 0x7B };

} // namespace orvanta

Q_DECLARE_METATYPE(orvanta::HotkeyKey)
