// Input for a KWin Wayland session from the command line, in the session's environment:
//   kwin_fake_input keys alt+super+s | down NAME | up NAME | move X Y | click [BUTTON]
// Exits 0 once the compositor has taken the input, 1 otherwise.

#include "KWinFakeInput.h"

#include <cstdio>
#include <cstdlib>
#include <string>

using orvanta::test::KWinFakeInput;

int main(int argc, char **argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: kwin_fake_input keys COMBINATION | down KEY | up KEY | move X Y | click [BUTTON]\n");
        return 2;
    }
    const char *socket = std::getenv("WAYLAND_DISPLAY");
    KWinFakeInput input(socket ? socket : "");
    if (!input.isReady()) {
        std::fprintf(stderr, "kwin_fake_input: no compositor offering fake input at WAYLAND_DISPLAY\n");
        return 1;
    }
    const std::string command = argv[1];
    bool done = false;
    if (command == "keys" && argc == 3) {
        done = input.pressCombination(argv[2]);
    } else if ((command == "down" || command == "up") && argc == 3) {
        const auto code = KWinFakeInput::evdevCode(argv[2]);
        done = code && input.key(*code, command == "down");
    } else if (command == "move" && argc == 4) {
        done = input.moveTo(std::atof(argv[2]), std::atof(argv[3]));
    } else if (command == "click") {
        done = argc == 3 ? input.click(std::uint32_t(std::strtoul(argv[2], nullptr, 0))) : input.click();
    } else {
        std::fprintf(stderr, "kwin_fake_input: unknown command\n");
        return 2;
    }
    return done ? 0 : 1;
}
