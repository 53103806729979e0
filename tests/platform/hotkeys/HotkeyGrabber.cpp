// Another program holding a shortcut: grabs one combination on the root window of $DISPLAY (with
// every lock variant, as a desktop would), prints "grabbed" and keeps the grab until stdin closes.
// Usage: hotkey_grabber <keysym-name> <modifier-mask>

#include <X11/Xlib.h>

#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <unistd.h>

int main(int argc, char **argv)
{
    if (argc != 3)
        return 2;
    Display *display = XOpenDisplay(nullptr);
    if (!display)
        return 3;
    const KeySym keysym = XStringToKeysym(argv[1]);
    const KeyCode code = XKeysymToKeycode(display, keysym);
    if (code == 0)
        return 4;
    const unsigned modifiers = unsigned(std::strtoul(argv[2], nullptr, 0));
    const Window root = DefaultRootWindow(display);
    for (const unsigned locks : { 0u, unsigned(LockMask), unsigned(Mod2Mask), unsigned(LockMask | Mod2Mask) })
        XGrabKey(display, code, modifiers | locks, root, True, GrabModeAsync, GrabModeAsync);
    XSync(display, False);
    std::puts("grabbed");
    std::fflush(stdout);
    char buffer[64];
    while (read(STDIN_FILENO, buffer, sizeof buffer) > 0) { }
    XCloseDisplay(display);
    return 0;
}
