#pragma once

// What the single-instance socket is called and says, free of Qt for the hotkey command.

namespace orvanta::InstanceSocket {

inline constexpr char kSocketName[] = "orvanta.socket";
inline constexpr char kHotkeyMessagePrefix[] = "hotkey ";
inline constexpr char kAcceptedAnswer[] = "ok";

} // namespace orvanta::InstanceSocket
