#pragma once

// Combinations in GNOME's accelerator notation ("<Alt><Super>s"), both ways: what the program
// writes into a custom keybinding, and GNOME's own bindings read back to see which combinations the
// desktop holds.

#include <QString>

#include <cstdint>
#include <optional>

namespace orvanta {

struct GnomeCombination {
    // The key's keysym with letters in lower case; HotkeyModifier bits.
    std::uint32_t keysym = 0;
    unsigned modifiers = 0;

    friend bool operator==(const GnomeCombination &, const GnomeCombination &) = default;
};

// "<Shift><Control><Alt><Super>name"; empty for a key outside the key table or without an X key.
QString gnomeAccelerator(std::uint32_t carbonCode, unsigned modifiers);

// A stored accelerator; none for one this program cannot hold (unknown key, Hyper, Meta).
std::optional<GnomeCombination> parseGnomeAccelerator(const QString &accelerator);

// The same for one of the program's combinations.
std::optional<GnomeCombination> gnomeCombination(std::uint32_t carbonCode, unsigned modifiers);

} // namespace orvanta
