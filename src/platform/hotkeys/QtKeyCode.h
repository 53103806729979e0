#pragma once

// A combination as Qt's key code with its modifier bits (Qt::Key | Qt::KeyboardModifier), the form
// KDE's kglobalaccel stores shortcuts in. The key comes from the shared key table's keysym.

#include <cstdint>
#include <optional>

namespace orvanta::hotkeys {

// None for a key outside the table or one Qt has no code for (the function key).
std::optional<int> qtKeyCode(std::uint32_t carbonCode, unsigned modifiers);

} // namespace orvanta::hotkeys
