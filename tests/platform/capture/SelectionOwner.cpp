// Another program holding an X selection, for the capture tests:
//   selection_owner primary TEXT        owns PRIMARY and answers with TEXT (UTF8_STRING, STRING, TARGETS)
//   selection_owner large N             owns PRIMARY and answers with N bytes of text, in pieces (INCR)
//   selection_owner hung primary|clipboard  owns the selection and never answers a request
//   selection_owner listing all|one     owns CLIPBOARD, lists five formats and never sends the data
//                                       of any of them (all) or of text/html alone (one)
// It prints "ready" once it owns the selection, a line "request TARGET" for every request it
// answers, and keeps the selection until stdin closes.

#include "HelperLines.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

using namespace orvanta::test::helper;

// A transfer in pieces: each next piece goes out when the requestor deleted the last one.
struct Transfer {
    Window requestor = None;
    Atom property = None;
    Atom type = None;
    std::size_t sent = 0;
    bool done = true;
};
constexpr std::size_t kPiece = 65536;

void sendPiece(Display *display, Transfer &transfer, const std::string &text)
{
    const std::size_t n = std::min(kPiece, text.size() - transfer.sent);
    XChangeProperty(display, transfer.requestor, transfer.property, transfer.type, 8, PropModeReplace,
        reinterpret_cast<const unsigned char *>(text.data() + transfer.sent), int(n));
    transfer.sent += n;
    transfer.done = n == 0;
    XFlush(display);
}

// What a listing owner offers besides TARGETS.
const char *const kListed[] = { "UTF8_STRING", "STRING", "text/plain", "text/html", "application/x-orvanta-test" };

void answer(Display *display, const XSelectionRequestEvent &request, const std::string &text, bool inPieces,
    Transfer &transfer, const std::string &silentOn)
{
    const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
    const Atom targets = XInternAtom(display, "TARGETS", False);
    XSelectionEvent reply {};
    reply.type = SelectionNotify;
    reply.requestor = request.requestor;
    reply.selection = request.selection;
    reply.target = request.target;
    reply.time = request.time;
    reply.property = request.property;
    char *name = XGetAtomName(display, request.target);
    const std::string target = name;
    XFree(name);
    say("request " + target);
    if (!silentOn.empty()) {
        if (request.target == targets) {
            std::vector<Atom> offered { targets };
            for (const char *listed : kListed)
                offered.push_back(XInternAtom(display, listed, False));
            XChangeProperty(display, request.requestor, request.property, XA_ATOM, 32, PropModeReplace,
                reinterpret_cast<const unsigned char *>(offered.data()), int(offered.size()));
        } else if (silentOn == "all" || target == silentOn) {
            return; // the requestor waits for an answer that never comes
        } else {
            XChangeProperty(display, request.requestor, request.property, request.target, 8, PropModeReplace,
                reinterpret_cast<const unsigned char *>(text.data()), int(text.size()));
        }
        XSendEvent(display, request.requestor, False, NoEventMask, reinterpret_cast<XEvent *>(&reply));
        XFlush(display);
        return;
    }
    if (request.target == targets) {
        const Atom offered[] = { targets, utf8, XA_STRING };
        XChangeProperty(display, request.requestor, request.property, XA_ATOM, 32, PropModeReplace,
            reinterpret_cast<const unsigned char *>(offered), 3);
    } else if (inPieces && (request.target == utf8 || request.target == XA_STRING)) {
        const Atom incr = XInternAtom(display, "INCR", False);
        const long size = long(text.size());
        XSelectInput(display, request.requestor, PropertyChangeMask);
        XChangeProperty(display, request.requestor, request.property, incr, 32, PropModeReplace,
            reinterpret_cast<const unsigned char *>(&size), 1);
        transfer = Transfer { request.requestor, request.property, request.target, 0, false };
    } else if (request.target == utf8 || request.target == XA_STRING) {
        XChangeProperty(display, request.requestor, request.property, request.target, 8, PropModeReplace,
            reinterpret_cast<const unsigned char *>(text.data()), int(text.size()));
    } else {
        reply.property = None;
    }
    XSendEvent(display, request.requestor, False, NoEventMask, reinterpret_cast<XEvent *>(&reply));
    XFlush(display);
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 3)
        return 2;
    const std::string mode = argv[1];
    Display *display = XOpenDisplay(nullptr);
    if (!display)
        return 3;
    const Window window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
    const bool hung = mode == "hung";
    const bool listing = mode == "listing";
    const std::string silentOn = listing ? (std::strcmp(argv[2], "all") == 0 ? "all" : "text/html") : "";
    const Atom selection = (hung && std::strcmp(argv[2], "clipboard") == 0) || listing
        ? XInternAtom(display, "CLIPBOARD", False)
        : XA_PRIMARY;
    XSetSelectionOwner(display, selection, window, CurrentTime);
    XSync(display, False);
    if (XGetSelectionOwner(display, selection) != window)
        return 4;
    say("ready");

    const bool inPieces = mode == "large";
    std::string text = hung ? std::string() : listing ? std::string("listed text") : argv[2];
    if (inPieces) {
        text.clear();
        for (std::size_t i = 0, n = std::stoul(argv[2]); i < n; ++i)
            text += char('a' + i % 26);
    }
    Transfer transfer;
    while (stdinOpen()) {
        if (!hung) {
            while (XPending(display)) {
                XEvent event;
                XNextEvent(display, &event);
                if (event.type == SelectionRequest)
                    answer(display, event.xselectionrequest, text, inPieces, transfer, silentOn);
                else if (event.type == PropertyNotify && !transfer.done && event.xproperty.state == PropertyDelete
                    && event.xproperty.window == transfer.requestor && event.xproperty.atom == transfer.property)
                    sendPiece(display, transfer, text);
            }
        }
        waitForStdinOr(hung ? -1 : ConnectionNumber(display), -1);
    }
    XCloseDisplay(display);
    return 0;
}
