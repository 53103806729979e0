// A window for the capture's terminal tests, in a process of its own:
//   terminal_window INSTANCE CLASS [pty] [nopid] [machine=NAME]
// It maps a window whose WM_CLASS is INSTANCE, CLASS, with _NET_WM_PID (unless nopid) and
// WM_CLIENT_MACHINE (this host's name, or NAME), and with pty holds the master side of a
// pseudo-terminal as a terminal emulator does. It prints "ready" once its window has the keyboard
// focus, a line "key Ctrl+C" (say) for every key press it receives, and ends when stdin closes.

#include "HelperLines.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <cctype>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <unistd.h>

namespace {

using namespace orvanta::test::helper;

// How often the window asks for the focus until it has it.
constexpr int kFocusRetryMs = 20;

bool isModifier(KeySym sym)
{
    return sym == XK_Control_L || sym == XK_Control_R || sym == XK_Shift_L || sym == XK_Shift_R || sym == XK_Alt_L
        || sym == XK_Alt_R || sym == XK_Super_L || sym == XK_Super_R || sym == XK_Meta_L || sym == XK_Meta_R;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 3)
        return 2;
    bool pty = false;
    bool pid = true;
    char host[HOST_NAME_MAX + 1] = {};
    gethostname(host, sizeof host - 1);
    std::string machine = host;
    for (int i = 3; i < argc; ++i) {
        const std::string option = argv[i];
        if (option == "pty")
            pty = true;
        else if (option == "nopid")
            pid = false;
        else if (option.rfind("machine=", 0) == 0)
            machine = option.substr(8);
        else
            return 2;
    }
    if (pty && posix_openpt(O_RDWR | O_NOCTTY) < 0)
        return 3;

    Display *display = XOpenDisplay(nullptr);
    if (!display)
        return 4;
    const Window window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 300, 100, 0, 0, 0xffffff);
    XClassHint hint { argv[1], argv[2] };
    XSetClassHint(display, window, &hint);
    XWMHints wmHints {};
    wmHints.flags = InputHint;
    wmHints.input = True;
    XSetWMHints(display, window, &wmHints);
    XChangeProperty(display, window, XA_WM_CLIENT_MACHINE, XA_STRING, 8, PropModeReplace,
        reinterpret_cast<const unsigned char *>(machine.data()), int(machine.size()));
    if (pid) {
        const long id = getpid();
        XChangeProperty(display, window, XInternAtom(display, "_NET_WM_PID", False), XA_CARDINAL, 32, PropModeReplace,
            reinterpret_cast<const unsigned char *>(&id), 1);
    }
    XSelectInput(display, window, KeyPressMask | StructureNotifyMask | FocusChangeMask);
    XMapWindow(display, window);
    XFlush(display);

    bool mapped = false;
    bool ready = false;
    while (stdinOpen()) {
        while (XPending(display)) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type == MapNotify)
                mapped = true;
            if (event.type == KeyPress) {
                const KeySym sym = XLookupKeysym(&event.xkey, 0);
                if (isModifier(sym))
                    continue;
                const char *name = XKeysymToString(sym);
                std::string key = name ? name : "?";
                if (key.size() == 1)
                    key[0] = char(std::toupper(static_cast<unsigned char>(key[0])));
                say(std::string("key ") + ((event.xkey.state & ControlMask) ? "Ctrl+" : "") + key);
            }
        }
        if (mapped && !ready) {
            // No window manager need give the focus: take it until it is there.
            Window focus = None;
            int revert = 0;
            XGetInputFocus(display, &focus, &revert);
            if (focus == window) {
                ready = true;
                say("ready");
            } else {
                XSetInputFocus(display, window, RevertToParent, CurrentTime);
                XSync(display, False);
                usleep(kFocusRetryMs * 1000);
                continue;
            }
        }
        waitForStdinOr(ConnectionNumber(display), ready ? -1 : kFocusRetryMs);
    }
    XCloseDisplay(display);
    return 0;
}
