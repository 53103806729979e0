#include "X11Keyboard.h"

#include <QGuiApplication>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <vector>

namespace orvanta {

namespace {

// Qt's connection: a grab taken by the hotkeys lives there, and only its holder can end it.
Display *applicationDisplay()
{
    auto *app = qGuiApp;
    if (!app)
        return nullptr;
    auto *x11 = app->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->display() : nullptr;
}

constexpr int kFirstKeycode = 8; // X keycodes run from 8 to 255

// Key codes the server reports as down.
std::vector<unsigned> heldKeys(Display *display)
{
    char keys[32] = {};
    XQueryKeymap(display, keys);
    std::vector<unsigned> held;
    for (int code = kFirstKeycode; code < 256; ++code)
        if (keys[code / 8] & (1 << (code % 8)))
            held.push_back(unsigned(code));
    return held;
}

bool hasXTest(Display *display)
{
    int event = 0, error = 0, major = 0, minor = 0;
    return XTestQueryExtension(display, &event, &error, &major, &minor) == True;
}

// Swallows the X errors of the requests sent while it lives instead of letting the default handler
// end the program: a failed fake key event only means a failed copy. The server's answers are awaited
// (XSync) before the previous handler is put back.
class ErrorTrap
{
public:
    explicit ErrorTrap(Display *display) : m_display(display)
    {
        XSync(m_display, False);
        m_previous = XSetErrorHandler(&ErrorTrap::ignore);
    }
    ~ErrorTrap()
    {
        XSync(m_display, False);
        XSetErrorHandler(m_previous);
    }
    ErrorTrap(const ErrorTrap &) = delete;
    ErrorTrap &operator=(const ErrorTrap &) = delete;

private:
    static int ignore(Display *, XErrorEvent *) { return 0; }

    Display *m_display;
    XErrorHandler m_previous;
};

} // namespace

bool X11Keyboard::isAvailable() const
{
    Display *display = applicationDisplay();
    return display && hasXTest(display);
}

void X11Keyboard::releaseHeldKeys()
{
    Display *display = applicationDisplay();
    if (!display || !hasXTest(display))
        return;
    ErrorTrap trap(display);
    XUngrabKeyboard(display, CurrentTime);
    for (const unsigned code : heldKeys(display))
        XTestFakeKeyEvent(display, code, False, CurrentTime);
}

bool X11Keyboard::anyKeyDown() const
{
    Display *display = applicationDisplay();
    if (!display)
        return false;
    return !heldKeys(display).empty();
}

void X11Keyboard::sendCopy()
{
    Display *display = applicationDisplay();
    if (!display || !hasXTest(display))
        return;
    const KeyCode control = XKeysymToKeycode(display, XK_Control_L);
    const KeyCode c = XKeysymToKeycode(display, XK_c);
    if (control == 0 || c == 0)
        return; // a keymap without them: the copy fails like an unanswered one
    ErrorTrap trap(display);
    XTestFakeKeyEvent(display, control, True, CurrentTime);
    XTestFakeKeyEvent(display, c, True, CurrentTime);
    XTestFakeKeyEvent(display, c, False, CurrentTime);
    XTestFakeKeyEvent(display, control, False, CurrentTime);
}

} // namespace orvanta
