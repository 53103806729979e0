#include "X11Selection.h"

#include "platform/clock/Clock.h"

#include <QGuiApplication>
#include <QSocketNotifier>

#include <X11/Xlib.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <set>
#include <unistd.h>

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
// Longest WM_CLIENT_MACHINE read, in 32-bit units.
constexpr std::uint32_t kMaxMachineNameLength = 64;

// Targets that are no data: the selection protocol's own, answered by whoever owns the selection,
// and server resources (a pixmap id means nothing once its owner is gone).
bool isDataTarget(const QByteArray &name)
{
    static const std::set<QByteArray> notData = { "TARGETS", "MULTIPLE", "TIMESTAMP", "DELETE", "INSERT_SELECTION",
        "INSERT_PROPERTY", "SAVE_TARGETS", "INCR", "PIXMAP", "BITMAP", "DRAWABLE", "COLORMAP" };
    return !name.isEmpty() && !notData.count(name);
}

// A terminal emulator holds the master side of the pseudo-terminal its shell runs on. None when the
// process's open files cannot be seen (it is gone, or another user's).
std::optional<bool> holdsPseudoTerminalMaster(std::uint32_t pid)
{
    const QByteArray path = "/proc/" + QByteArray::number(pid) + "/fd";
    DIR *fds = opendir(path.constData());
    if (!fds)
        return std::nullopt;
    bool holds = false;
    while (const dirent *entry = readdir(fds)) {
        if (entry->d_name[0] == '.')
            continue;
        char target[PATH_MAX];
        const ssize_t n = readlinkat(dirfd(fds), entry->d_name, target, sizeof target - 1);
        if (n <= 0)
            continue;
        target[n] = '\0';
        if (std::strcmp(target, "/dev/ptmx") == 0 || std::strcmp(target, "/dev/pts/ptmx") == 0) {
            holds = true;
            break;
        }
    }
    closedir(fds);
    return holds;
}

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
    const Completion<std::optional<QByteArray>> done = request(selectionAtom(kind), atom(target.constData()), property);
    if (!done.isDone()) {
        const auto it = m_requests.find(property);
        it->second->timeout = scheduler.createTimer();
        it->second->timeout->start(timeout, false, [this, property] { finish(property, std::nullopt); });
    }
    co_return co_await done;
}

Task<std::optional<SelectionTargets>> X11Selection::readAll(
    SelectionKind kind, std::chrono::milliseconds bound, Scheduler &scheduler)
{
    if (!m_connection)
        co_return std::nullopt;
    if (!hasOwner(kind))
        co_return SelectionTargets {};
    const std::uint32_t selection = selectionAtom(kind);

    // One bound for the whole read: when it runs out, every answer still missing is given up.
    struct Bound {
        std::unique_ptr<Timer> timer;
        std::vector<std::uint32_t> properties;
        bool expired = false;
    };
    const auto limit = std::make_shared<Bound>();
    limit->timer = scheduler.createTimer();
    limit->timer->start(bound, false, [this, weak = std::weak_ptr<Bound>(limit)] {
        const auto held = weak.lock();
        if (!held)
            return;
        held->expired = true;
        for (const std::uint32_t property : std::vector<std::uint32_t>(held->properties))
            finish(property, std::nullopt);
    });

    limit->properties.push_back(readAllProperty(0));
    const auto listed = co_await request(selection, atom("TARGETS"), limit->properties.back());
    // An owner that cannot list what it holds cannot have it saved either.
    if (limit->expired || !listed || listed->size() % 4 != 0)
        co_return std::nullopt;

    std::vector<std::uint32_t> atoms;
    for (int i = 0; i + 4 <= listed->size(); i += 4) {
        std::uint32_t value = 0;
        std::memcpy(&value, listed->constData() + i, 4);
        if (value != XCB_ATOM_NONE && std::find(atoms.begin(), atoms.end(), value) == atoms.end())
            atoms.push_back(value);
    }
    const std::vector<QByteArray> names = atomNames(atoms);
    std::vector<std::pair<QByteArray, Completion<std::optional<QByteArray>>>> pending;
    for (std::size_t i = 0; i < atoms.size(); ++i) {
        if (!isDataTarget(names[i]))
            continue;
        // All asked at once: the owner answers them in turn, and one bound covers them all.
        limit->properties.push_back(readAllProperty(pending.size() + 1));
        pending.emplace_back(names[i], request(selection, atoms[i], limit->properties.back()));
    }

    SelectionTargets out;
    for (const auto &[name, done] : pending) {
        const std::optional<QByteArray> data = co_await done;
        if (limit->expired)
            co_return std::nullopt;
        if (data)
            out.emplace_back(name, *data);
    }
    limit->timer->stop();
    co_return out;
}

std::uint32_t X11Selection::readAllProperty(std::size_t index)
{
    while (m_readAllProperties.size() <= index) {
        const QByteArray name = "ORVANTA_TARGET_" + QByteArray::number(qulonglong(m_readAllProperties.size()));
        m_readAllProperties.push_back(atom(name.constData()));
    }
    return m_readAllProperties[index];
}

std::vector<QByteArray> X11Selection::atomNames(const std::vector<std::uint32_t> &atoms) const
{
    std::vector<xcb_get_atom_name_cookie_t> cookies;
    for (const std::uint32_t a : atoms)
        cookies.push_back(xcb_get_atom_name(m_connection, a));
    std::vector<QByteArray> names;
    for (const xcb_get_atom_name_cookie_t cookie : cookies) {
        auto name = reply(xcb_get_atom_name_reply(m_connection, cookie, nullptr));
        names.push_back(name ? QByteArray(xcb_get_atom_name_name(name.get()), xcb_get_atom_name_name_length(name.get()))
                             : QByteArray());
    }
    return names;
}

Completion<std::optional<QByteArray>> X11Selection::request(
    std::uint32_t selection, std::uint32_t target, std::uint32_t property)
{
    // A conversion still waiting on the same property has lost its answer to this one.
    if (m_requests.count(property))
        finish(property, std::nullopt);
    auto pending = std::make_shared<Request>();
    pending->selection = selection;
    pending->target = target;
    m_requests[property] = pending;
    const Completion<std::optional<QByteArray>> done = pending->done;
    xcb_delete_property(m_connection, m_window, property);
    xcb_convert_selection(m_connection, m_window, selection, target, property, XCB_CURRENT_TIME);
    xcb_flush(m_connection);
    readEvents();
    return done;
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
                selectionNotified(notify->selection, notify->target, notify->property);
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

void X11Selection::selectionNotified(std::uint32_t selection, std::uint32_t target, std::uint32_t property)
{
    if (property == XCB_ATOM_NONE) {
        // A refusal names no property: it answers the request for that selection and target.
        for (const auto &[key, pending] : m_requests) {
            if (pending->selection == selection && pending->target == target) {
                finish(key, std::nullopt);
                return;
            }
        }
        return;
    }
    const auto it = m_requests.find(property);
    if (it == m_requests.end()) {
        xcb_delete_property(m_connection, m_window, property); // a late answer
        xcb_flush(m_connection);
        return;
    }
    std::uint32_t type = 0;
    std::optional<QByteArray> data = takeProperty(property, &type);
    if (data && type == m_incr) {
        // A large answer comes in pieces: deleting the property asks for each next one.
        it->second->incremental = true;
        return;
    }
    finish(property, std::move(data));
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
    if (request->timeout)
        request->timeout->stop();
    request->done.resolve(std::move(result));
}

std::uint32_t X11Selection::focusedTopLevel() const
{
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
    // The application's own window is the one that carries WM_CLASS, at or above the focused one.
    for (int depth = 0; depth < kMaxWindowDepth && window != XCB_WINDOW_NONE && window != m_root; ++depth) {
        auto value = reply(xcb_get_property_reply(m_connection,
            xcb_get_property(m_connection, 0, window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 0, 0), nullptr));
        if (value && value->type != XCB_ATOM_NONE)
            return window;
        auto tree = reply(xcb_query_tree_reply(m_connection, xcb_query_tree(m_connection, window), nullptr));
        window = tree ? tree->parent : std::uint32_t(XCB_WINDOW_NONE);
    }
    return XCB_WINDOW_NONE;
}

QStringList X11Selection::focusedWindowClass() const
{
    if (!m_connection)
        return {};
    const std::uint32_t window = focusedTopLevel();
    if (window == XCB_WINDOW_NONE)
        return {};
    auto value = reply(xcb_get_property_reply(m_connection,
        xcb_get_property(m_connection, 0, window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 0, 256), nullptr));
    if (!value)
        return {};
    const QByteArray raw(
        static_cast<const char *>(xcb_get_property_value(value.get())), xcb_get_property_value_length(value.get()));
    QStringList names;
    for (const QByteArray &name : raw.split('\0'))
        if (!name.isEmpty())
            names << QString::fromLocal8Bit(name);
    return names;
}

std::optional<bool> X11Selection::focusedWindowHoldsPseudoTerminal() const
{
    if (!m_connection)
        return std::nullopt;
    const std::uint32_t window = focusedTopLevel();
    if (window == XCB_WINDOW_NONE)
        return std::nullopt;
    // A process id names a process only on the machine the window's client runs on.
    auto machine = reply(xcb_get_property_reply(m_connection,
        xcb_get_property(
            m_connection, 0, window, XCB_ATOM_WM_CLIENT_MACHINE, XCB_ATOM_STRING, 0, kMaxMachineNameLength),
        nullptr));
    char host[HOST_NAME_MAX + 1] = {};
    if (!machine || gethostname(host, sizeof host - 1) != 0)
        return std::nullopt;
    const QByteArray machineName(
        static_cast<const char *>(xcb_get_property_value(machine.get())), xcb_get_property_value_length(machine.get()));
    if (machineName.isEmpty() || machineName != QByteArray(host))
        return std::nullopt;
    auto pid = reply(xcb_get_property_reply(m_connection,
        xcb_get_property(m_connection, 0, window, atom("_NET_WM_PID"), XCB_ATOM_CARDINAL, 0, 1), nullptr));
    if (!pid || xcb_get_property_value_length(pid.get()) != 4)
        return std::nullopt;
    const std::uint32_t id = *static_cast<const std::uint32_t *>(xcb_get_property_value(pid.get()));
    if (id == 0)
        return std::nullopt;
    return holdsPseudoTerminalMaster(id);
}

} // namespace orvanta
