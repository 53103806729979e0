#include "X11Selection.h"

#include "platform/clock/Clock.h"

#include <QGuiApplication>
#include <QSocketNotifier>

#include <X11/Xlib.h>
#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>

namespace orvanta {

namespace {

template <typename T> using Reply = std::unique_ptr<T, decltype(&std::free)>;

template <typename T> Reply<T> reply(T *raw)
{
    return Reply<T>(raw, &std::free);
}

// Windows between the focused one and the top-level window that carries WM_CLASS.
constexpr int kMaxWindowDepth = 16;
// Largest property read at once, in 32-bit units (the server caps it at its own limit).
constexpr std::uint32_t kMaxPropertyLength = 0x1fffffff;

} // namespace

X11Selection::X11Selection()
{
    auto *app = qGuiApp;
    auto *x11 = app ? app->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!x11 || !x11->display())
        return;
    xcb_connection_t *connection = xcb_connect(XDisplayString(x11->display()), nullptr);
    if (xcb_connection_has_error(connection)) {
        xcb_disconnect(connection);
        return;
    }
    m_connection = connection;
    m_root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
    m_clipboard = atom("CLIPBOARD");
    m_incr = atom("INCR");
    m_primaryProperty = atom("ORVANTA_PRIMARY");
    m_clipboardProperty = atom("ORVANTA_CLIPBOARD");

    // A hidden window for the answers; property changes carry the pieces of a large one.
    m_window = xcb_generate_id(m_connection);
    const std::uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_create_window(m_connection, XCB_COPY_FROM_PARENT, m_window, m_root, 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
        XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &events);
    xcb_flush(m_connection);

    m_notifier = std::make_unique<QSocketNotifier>(xcb_get_file_descriptor(m_connection), QSocketNotifier::Read);
    QObject::connect(m_notifier.get(), &QSocketNotifier::activated, m_notifier.get(), [this] { readEvents(); });
}

X11Selection::~X11Selection()
{
    m_notifier.reset();
    if (m_connection)
        xcb_disconnect(m_connection);
}

bool X11Selection::isAvailable() const
{
    return m_connection != nullptr;
}

std::uint32_t X11Selection::atom(const char *name) const
{
    auto answer = reply(
        xcb_intern_atom_reply(m_connection, xcb_intern_atom(m_connection, 0, std::strlen(name), name), nullptr));
    return answer ? answer->atom : std::uint32_t(XCB_ATOM_NONE);
}

std::uint32_t X11Selection::selectionAtom(SelectionKind kind) const
{
    return kind == SelectionKind::primary ? std::uint32_t(XCB_ATOM_PRIMARY) : m_clipboard;
}

std::uint32_t X11Selection::propertyAtom(SelectionKind kind) const
{
    return kind == SelectionKind::primary ? m_primaryProperty : m_clipboardProperty;
}

bool X11Selection::hasOwner(SelectionKind kind) const
{
    if (!m_connection)
        return false;
    auto owner = reply(xcb_get_selection_owner_reply(
        m_connection, xcb_get_selection_owner(m_connection, selectionAtom(kind)), nullptr));
    return owner && owner->owner != XCB_WINDOW_NONE;
}

Task<std::optional<QByteArray>> X11Selection::convert(
    SelectionKind kind, QByteArray target, std::chrono::milliseconds timeout, Scheduler &scheduler)
{
    if (!m_connection)
        co_return std::nullopt;
    const std::uint32_t property = propertyAtom(kind);
    // A conversion still waiting on the same selection has lost its answer to this one.
    if (m_requests.count(property))
        finish(property, std::nullopt);

    auto request = std::make_shared<Request>();
    request->timeout = scheduler.createTimer();
    request->timeout->start(timeout, false, [this, property] { finish(property, std::nullopt); });
    m_requests[property] = request;
    xcb_delete_property(m_connection, m_window, property);
    xcb_convert_selection(
        m_connection, m_window, selectionAtom(kind), atom(target.constData()), property, XCB_CURRENT_TIME);
    xcb_flush(m_connection);
    readEvents();

    const Completion<std::optional<QByteArray>> done = request->done;
    co_return co_await done;
}

void X11Selection::readEvents()
{
    if (!m_connection)
        return;
    while (xcb_generic_event_t *raw = xcb_poll_for_event(m_connection)) {
        const Reply<xcb_generic_event_t> event = reply(raw);
        switch (event->response_type & 0x7f) {
        case XCB_SELECTION_NOTIFY: {
            const auto *notify = reinterpret_cast<const xcb_selection_notify_event_t *>(event.get());
            if (notify->requestor == m_window)
                selectionNotified(notify->selection, notify->property);
            break;
        }
        case XCB_PROPERTY_NOTIFY: {
            const auto *change = reinterpret_cast<const xcb_property_notify_event_t *>(event.get());
            if (change->window == m_window && change->state == XCB_PROPERTY_NEW_VALUE)
                propertyChanged(change->atom);
            break;
        }
        default:
            break;
        }
    }
}

void X11Selection::selectionNotified(std::uint32_t selection, std::uint32_t property)
{
    // A refusal comes with no property; find the request by its selection then.
    std::uint32_t key = property;
    if (property == XCB_ATOM_NONE)
        key = selection == std::uint32_t(XCB_ATOM_PRIMARY) ? m_primaryProperty : m_clipboardProperty;
    const auto it = m_requests.find(key);
    if (it == m_requests.end()) {
        if (property != XCB_ATOM_NONE)
            xcb_delete_property(m_connection, m_window, property); // a late answer
        return;
    }
    if (property == XCB_ATOM_NONE) {
        finish(key, std::nullopt);
        return;
    }
    std::uint32_t type = 0;
    std::optional<QByteArray> data = takeProperty(property, &type);
    if (data && type == m_incr) {
        // A large answer comes in pieces: deleting the property asks for each next one.
        it->second->incremental = true;
        return;
    }
    finish(key, std::move(data));
}

void X11Selection::propertyChanged(std::uint32_t property)
{
    const auto it = m_requests.find(property);
    if (it == m_requests.end() || !it->second->incremental)
        return;
    std::uint32_t type = 0;
    const std::optional<QByteArray> piece = takeProperty(property, &type);
    if (!piece) {
        finish(property, std::nullopt);
        return;
    }
    if (piece->isEmpty()) {
        const QByteArray whole = it->second->data;
        finish(property, whole);
        return;
    }
    it->second->data.append(*piece);
}

std::optional<QByteArray> X11Selection::takeProperty(std::uint32_t property, std::uint32_t *type) const
{
    auto value = reply(xcb_get_property_reply(m_connection,
        xcb_get_property(m_connection, 1, m_window, property, XCB_GET_PROPERTY_TYPE_ANY, 0, kMaxPropertyLength),
        nullptr));
    xcb_flush(m_connection);
    if (!value)
        return std::nullopt;
    *type = value->type;
    const int length = xcb_get_property_value_length(value.get());
    return QByteArray(static_cast<const char *>(xcb_get_property_value(value.get())), length);
}

void X11Selection::finish(std::uint32_t property, std::optional<QByteArray> result)
{
    const auto it = m_requests.find(property);
    if (it == m_requests.end())
        return;
    const std::shared_ptr<Request> request = it->second;
    m_requests.erase(it);
    request->timeout->stop();
    request->done.resolve(std::move(result));
}

QStringList X11Selection::focusedWindowClass() const
{
    if (!m_connection)
        return {};
    auto focus = reply(xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr));
    std::uint32_t window = focus ? focus->focus : std::uint32_t(XCB_WINDOW_NONE);
    if (window == XCB_WINDOW_NONE || window == XCB_INPUT_FOCUS_POINTER_ROOT || window == m_root) {
        // Focus follows the pointer here: the window manager's idea of the active window is all there is.
        const std::uint32_t active = atom("_NET_ACTIVE_WINDOW");
        auto value = reply(xcb_get_property_reply(
            m_connection, xcb_get_property(m_connection, 0, m_root, active, XCB_ATOM_WINDOW, 0, 1), nullptr));
        window = value && xcb_get_property_value_length(value.get()) == 4
            ? *static_cast<const std::uint32_t *>(xcb_get_property_value(value.get()))
            : std::uint32_t(XCB_WINDOW_NONE);
    }
    for (int depth = 0; depth < kMaxWindowDepth && window != XCB_WINDOW_NONE && window != m_root; ++depth) {
        auto value = reply(xcb_get_property_reply(m_connection,
            xcb_get_property(m_connection, 0, window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 0, 256), nullptr));
        if (value && xcb_get_property_value_length(value.get()) > 0) {
            const QByteArray raw(static_cast<const char *>(xcb_get_property_value(value.get())),
                xcb_get_property_value_length(value.get()));
            QStringList names;
            for (const QByteArray &name : raw.split('\0'))
                if (!name.isEmpty())
                    names << QString::fromLocal8Bit(name);
            return names;
        }
        auto tree = reply(xcb_query_tree_reply(m_connection, xcb_query_tree(m_connection, window), nullptr));
        window = tree ? tree->parent : std::uint32_t(XCB_WINDOW_NONE);
    }
    return {};
}

} // namespace orvanta
