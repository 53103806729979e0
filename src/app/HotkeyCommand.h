#pragma once

// `orvanta --hotkey NAME`: what a desktop's keybinding runs for one of the shortcuts. A press is a
// process start, so this is free of Qt and of the program's libraries: it hands "hotkey NAME" to the
// running program over the single-instance socket and exits.

#include <chrono>
#include <string>
#include <string_view>

namespace orvanta {

class HotkeyCommand
{
public:
    static constexpr char kOption[] = "--hotkey";
    // The running program answers at once; a program that does not is not worth waiting for long.
    static constexpr std::chrono::milliseconds kAnswerTimeout{2000};

    // The exit status: 0 when the running program took the press, 1 when none runs or it refused,
    // 2 for a name that is no shortcut's.
    static int run(std::string_view name, const std::string &directory);
    // run() in the single-instance socket's usual place.
    static int run(std::string_view name);
};

} // namespace orvanta
