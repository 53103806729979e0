#pragma once

// The one table of the keys a hotkey can use: the Carbon virtual key code a shortcut is stored
// under, and the X keysym the key produces. The order is the order in which keys are listed.

#include <cstdint>
#include <optional>
#include <span>

namespace orvanta::hotkeys {

struct KeyTableEntry {
    std::uint32_t carbonCode;
    // 0 where X has no key of its own (the function key).
    std::uint32_t keysym;
};

std::span<const KeyTableEntry> keyTable();

std::optional<KeyTableEntry> entryForCarbonCode(std::uint32_t carbonCode);
std::optional<KeyTableEntry> entryForKeysym(std::uint32_t keysym);

} // namespace orvanta::hotkeys
