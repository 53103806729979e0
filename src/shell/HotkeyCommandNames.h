#pragma once

// The names `orvanta --hotkey NAME` takes, in the order of HotkeyManager::Shortcut. Free of Qt: the
// command that forwards a press loads nothing beyond the C++ library.

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

namespace orvanta {

inline constexpr std::array<std::string_view, 6> kHotkeyCommandNames = {
    "trigger", "play-pause", "stop", "skip-back", "skip-forward", "cycle-speed",
};

// The place of the name in kHotkeyCommandNames.
constexpr std::optional<std::size_t> hotkeyCommandIndex(std::string_view name)
{
    for (std::size_t i = 0; i < kHotkeyCommandNames.size(); ++i)
        if (kHotkeyCommandNames[i] == name)
            return i;
    return std::nullopt;
}

} // namespace orvanta
