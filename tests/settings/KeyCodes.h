#pragma once

// The X key codes of a US keyboard under the evdev rules, as a real X server reports them, with the
// Carbon codes of their keys; and a keyboard that never reaches another program.

#include "FakeHotkeyService.h"
#include "NoKeyboard.h"
#include "platform/capture/SyntheticKeyboard.h"

namespace orvanta::test {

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

// Teaches the fake service the key codes above.
inline void mapUsKeyboard(FakeHotkeyService &service)
{
    service.carbonCodes = {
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
}


} // namespace orvanta::test
