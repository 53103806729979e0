#include "platform/window/PanelWindow.h"

#include <QGuiApplication>
#include <QPolygonF>
#include <QRegion>
#include <QWindow>

#include <xcb/shape.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace orvanta {

namespace {

struct FreeDeleter
{
    void operator()(void *p) const { std::free(p); }
};
template <typename T>
using Reply = std::unique_ptr<T, FreeDeleter>;

// _NET_WM_STATE client message actions.
constexpr std::uint32_t kStateAdd = 1;
// Source indication of a message from an ordinary application.
constexpr std::uint32_t kSourceApplication = 1;

xcb_connection_t *connection()
{
    auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

xcb_screen_t *defaultScreen(xcb_connection_t *c)
{
    // The screen number of the display name (":0.1" is screen 1); Qt runs on that one.
    int preferred = 0;
    if (const char *display = std::getenv("DISPLAY")) {
        const char *dot = std::strrchr(display, '.');
        if (dot && dot > std::strrchr(display, ':'))
            preferred = std::atoi(dot + 1);
    }
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(c));
    for (int i = 0; it.rem; ++i, xcb_screen_next(&it))
        if (i == preferred)
            return it.data;
    return xcb_setup_roots_iterator(xcb_get_setup(c)).data;
}

xcb_atom_t atom(xcb_connection_t *c, const char *name)
{
    const Reply<xcb_intern_atom_reply_t> reply(
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, std::uint16_t(std::strlen(name)), name), nullptr));
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

bool check(xcb_connection_t *c, xcb_void_cookie_t cookie, const char *what)
{
    const Reply<xcb_generic_error_t> error(xcb_request_check(c, cookie));
    if (error)
        std::fprintf(stderr, "panel window: %s failed (X error %d)\n", what, int(error->error_code));
    return !error;
}

void sendToRoot(xcb_connection_t *c, xcb_window_t window, xcb_atom_t type, std::uint32_t d0, std::uint32_t d1 = 0,
                std::uint32_t d2 = 0)
{
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = window;
    event.type = type;
    event.data.data32[0] = d0;
    event.data.data32[1] = d1;
    event.data.data32[2] = d2;
    event.data.data32[3] = kSourceApplication;
    const xcb_window_t root = defaultScreen(c)->root;
    check(c,
          xcb_send_event_checked(c, 0, root,
                                 XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                                 reinterpret_cast<const char *>(&event)),
          "a window manager message");
}

std::vector<xcb_rectangle_t> rectanglesOf(const QPainterPath &shape, qreal scale)
{
    std::vector<xcb_rectangle_t> out;
    if (shape.isEmpty())
        return out;
    QTransform t;
    t.scale(scale, scale);
    const QRegion region(t.map(shape.toFillPolygon()).toPolygon(), Qt::WindingFill);
    for (const QRect &r : region)
        out.push_back({std::int16_t(r.x()), std::int16_t(r.y()), std::uint16_t(r.width()), std::uint16_t(r.height())});
    return out;
}

void applyShape(QWindow &window, const QPainterPath &shape, xcb_shape_kind_t kind, const char *what)
{
    xcb_connection_t *c = connection();
    if (!c)
        return;
    const auto id = xcb_window_t(window.winId());
    if (shape.isEmpty() && kind == XCB_SHAPE_SK_BOUNDING) {
        check(c, xcb_shape_mask_checked(c, XCB_SHAPE_SO_SET, kind, id, 0, 0, XCB_NONE), what);
        return;
    }
    const std::vector<xcb_rectangle_t> rects = rectanglesOf(shape, window.devicePixelRatio());
    check(c,
          xcb_shape_rectangles_checked(c, XCB_SHAPE_SO_SET, kind, XCB_CLIP_ORDERING_UNSORTED, id, 0, 0,
                                       std::uint32_t(rects.size()), rects.data()),
          what);
}

} // namespace

bool PanelWindow::isAvailable()
{
    return connection() != nullptr;
}

void PanelWindow::makeFloatingPanel(QWindow &window)
{
    xcb_connection_t *c = connection();
    if (!c)
        return;
    const auto id = xcb_window_t(window.winId());
    const xcb_atom_t desktop = atom(c, "_NET_WM_DESKTOP");
    const xcb_atom_t netState = atom(c, "_NET_WM_STATE");
    const xcb_atom_t states[] = {atom(c, "_NET_WM_STATE_STICKY"), atom(c, "_NET_WM_STATE_SKIP_TASKBAR"),
                                 atom(c, "_NET_WM_STATE_SKIP_PAGER")};
    if (!window.isVisible()) {
        // Read by the window manager when the window is mapped.
        const std::uint32_t all = kAllDesktops;
        check(c, xcb_change_property_checked(c, XCB_PROP_MODE_REPLACE, id, desktop, XCB_ATOM_CARDINAL, 32, 1, &all),
              "setting the desktop");
        check(c,
              xcb_change_property_checked(c, XCB_PROP_MODE_APPEND, id, netState, XCB_ATOM_ATOM, 32, 3, states),
              "setting the window state");
        return;
    }
    // A mapped window asks the window manager instead.
    sendToRoot(c, id, desktop, kAllDesktops);
    sendToRoot(c, id, netState, kStateAdd, states[0], states[1]);
    sendToRoot(c, id, netState, kStateAdd, states[2]);
    xcb_flush(c);
}

void PanelWindow::setInputShape(QWindow &window, const QPainterPath &shape)
{
    applyShape(window, shape, XCB_SHAPE_SK_INPUT, "setting the input shape");
}

void PanelWindow::setBoundingShape(QWindow &window, const QPainterPath &shape)
{
    applyShape(window, shape, XCB_SHAPE_SK_BOUNDING, "setting the window shape");
}

void PanelWindow::keepContentsCentred(QWindow &window)
{
    xcb_connection_t *c = connection();
    if (!c)
        return;
    // Pixel 0 is clear in a window with an alpha channel; where there is none the bounding shape
    // hides what is not painted.
    const std::uint32_t values[] = {0, XCB_GRAVITY_CENTER};
    check(c,
          xcb_change_window_attributes_checked(c, xcb_window_t(window.winId()), XCB_CW_BACK_PIXEL | XCB_CW_BIT_GRAVITY,
                                               values),
          "setting the window's gravity");
}

bool PanelWindow::hasCompositingManager()
{
    xcb_connection_t *c = connection();
    if (!c)
        return false;
    int screen = 0;
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(c));
    for (; it.rem && it.data != defaultScreen(c); xcb_screen_next(&it))
        ++screen;
    const QByteArray name = "_NET_WM_CM_S" + QByteArray::number(screen);
    const xcb_atom_t selection = atom(c, name.constData());
    const Reply<xcb_get_selection_owner_reply_t> owner(
        xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, selection), nullptr));
    return owner && owner->owner != XCB_NONE;
}

std::optional<std::uint32_t> PanelWindow::desktopOf(std::uint32_t windowId)
{
    xcb_connection_t *c = connection();
    if (!c)
        return std::nullopt;
    const Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
        c, xcb_get_property(c, 0, windowId, atom(c, "_NET_WM_DESKTOP"), XCB_ATOM_CARDINAL, 0, 1), nullptr));
    if (!reply || xcb_get_property_value_length(reply.get()) < 4)
        return std::nullopt;
    return *static_cast<const std::uint32_t *>(xcb_get_property_value(reply.get()));
}

bool PanelWindow::hasState(std::uint32_t windowId, const char *stateAtom)
{
    xcb_connection_t *c = connection();
    if (!c)
        return false;
    const xcb_atom_t wanted = atom(c, stateAtom);
    const Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
        c, xcb_get_property(c, 0, windowId, atom(c, "_NET_WM_STATE"), XCB_ATOM_ATOM, 0, 64), nullptr));
    if (!reply)
        return false;
    const auto *atoms = static_cast<const xcb_atom_t *>(xcb_get_property_value(reply.get()));
    const int n = xcb_get_property_value_length(reply.get()) / int(sizeof(xcb_atom_t));
    return std::find(atoms, atoms + n, wanted) != atoms + n;
}

} // namespace orvanta
