#include "X11HotkeyService.h"

#include "platform/hotkeys/KeyTable.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QTimer>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace orvanta {

namespace {

constexpr std::uint32_t kNumLockKeysym = 0xff7f;
constexpr std::uint32_t kScrollLockKeysym = 0xff14;
// The modifiers a combination is matched on; the lock modifiers never count.
constexpr std::uint16_t kMatchedModifiers = XCB_MOD_MASK_SHIFT | XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1 | XCB_MOD_MASK_4;
// XKB's event codes under its first event: the keyboard or its mapping was replaced.
constexpr std::uint8_t kXkbNewKeyboardNotify = 0;
constexpr std::uint8_t kXkbMapNotify = 1;

template <typename T> using Reply = std::unique_ptr<T, decltype(&std::free)>;

template <typename T> Reply<T> reply(T *raw)
{
    return Reply<T>(raw, &std::free);
}

std::uint16_t xModifiers(unsigned modifiers)
{
    std::uint16_t mask = 0;
    if (modifiers & kHotkeyShift)
        mask |= XCB_MOD_MASK_SHIFT;
    if (modifiers & kHotkeyControl)
        mask |= XCB_MOD_MASK_CONTROL;
    if (modifiers & kHotkeyAlt)
        mask |= XCB_MOD_MASK_1;
    if (modifiers & kHotkeySuper)
        mask |= XCB_MOD_MASK_4;
    return mask;
}

xcb_connection_t *applicationConnection()
{
    auto *app = qGuiApp;
    if (!app)
        return nullptr;
    auto *x11 = app->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

} // namespace

X11HotkeyService::X11HotkeyService(QObject *parent) : HotkeyService(parent), m_connection(applicationConnection())
{
    if (!m_connection)
        return;
    const xcb_setup_t *setup = xcb_get_setup(m_connection);
    m_root = xcb_setup_roots_iterator(setup).data->root;

    static const char xkbName[] = "XKEYBOARD";
    auto xkb = reply(xcb_query_extension_reply(
        m_connection, xcb_query_extension(m_connection, std::strlen(xkbName), xkbName), nullptr));
    if (xkb && xkb->present)
        m_xkbFirstEvent = xkb->first_event;

    loadKeyboardMapping();
    QCoreApplication::instance()->installNativeEventFilter(this);
}

X11HotkeyService::~X11HotkeyService()
{
    if (!m_connection)
        return;
    if (auto *app = QCoreApplication::instance())
        app->removeNativeEventFilter(this);
    if (!m_suspended)
        for (auto &[combination, grab] : m_grabs)
            ungrab(grab);
    xcb_flush(m_connection);
}

void X11HotkeyService::loadKeyboardMapping()
{
    const xcb_setup_t *setup = xcb_get_setup(m_connection);
    m_minKeyCode = setup->min_keycode;
    const int count = setup->max_keycode - setup->min_keycode + 1;
    auto mapping = reply(xcb_get_keyboard_mapping_reply(
        m_connection, xcb_get_keyboard_mapping(m_connection, setup->min_keycode, std::uint8_t(count)), nullptr));
    m_keysyms.clear();
    m_keysymsPerKeyCode = 0;
    if (mapping) {
        m_keysymsPerKeyCode = mapping->keysyms_per_keycode;
        const xcb_keysym_t *syms = xcb_get_keyboard_mapping_keysyms(mapping.get());
        m_keysyms.assign(syms, syms + xcb_get_keyboard_mapping_keysyms_length(mapping.get()));
    }

    // NumLock and ScrollLock sit on whichever modifier the keymap gives them (usually Mod2 and none).
    m_numLockMask = 0;
    m_scrollLockMask = 0;
    auto modmap = reply(xcb_get_modifier_mapping_reply(m_connection, xcb_get_modifier_mapping(m_connection), nullptr));
    if (!modmap)
        return;
    const xcb_keycode_t *codes = xcb_get_modifier_mapping_keycodes(modmap.get());
    const int perModifier = modmap->keycodes_per_modifier;
    const auto numLock = keyCodesFor(kNumLockKeysym);
    const auto scrollLock = keyCodesFor(kScrollLockKeysym);
    for (int modifier = 0; modifier < 8; ++modifier) {
        for (int i = 0; i < perModifier; ++i) {
            const xcb_keycode_t code = codes[modifier * perModifier + i];
            if (code == 0)
                continue;
            if (std::find(numLock.begin(), numLock.end(), code) != numLock.end())
                m_numLockMask |= std::uint16_t(1u << modifier);
            if (std::find(scrollLock.begin(), scrollLock.end(), code) != scrollLock.end())
                m_scrollLockMask |= std::uint16_t(1u << modifier);
        }
    }
}

std::vector<std::uint8_t> X11HotkeyService::keyCodesFor(std::uint32_t keysym) const
{
    // The two levels of the first group: a keypad digit is the second level of its key.
    std::vector<std::uint8_t> codes;
    if (keysym == 0 || m_keysymsPerKeyCode == 0)
        return codes;
    const int levels = std::min(m_keysymsPerKeyCode, 2);
    const std::size_t keys = m_keysyms.size() / std::size_t(m_keysymsPerKeyCode);
    for (std::size_t key = 0; key < keys; ++key)
        for (int level = 0; level < levels; ++level)
            if (m_keysyms[key * std::size_t(m_keysymsPerKeyCode) + std::size_t(level)] == keysym) {
                codes.push_back(std::uint8_t(m_minKeyCode + key));
                break;
            }
    return codes;
}

std::optional<std::uint32_t> X11HotkeyService::carbonCodeForKeyCode(std::uint32_t keyCode) const
{
    if (m_keysymsPerKeyCode == 0 || keyCode < m_minKeyCode)
        return std::nullopt;
    const std::size_t key = keyCode - m_minKeyCode;
    if ((key + 1) * std::size_t(m_keysymsPerKeyCode) > m_keysyms.size())
        return std::nullopt;
    const int levels = std::min(m_keysymsPerKeyCode, 2);
    for (int level = 0; level < levels; ++level)
        if (const auto entry = hotkeys::entryForKeysym(m_keysyms[key * std::size_t(m_keysymsPerKeyCode) + level]))
            return entry->carbonCode;
    return std::nullopt;
}

std::vector<std::uint16_t> X11HotkeyService::lockMasks() const
{
    // Every combination of the locks, so Caps Lock or NumLock being on does not hide the shortcut.
    std::vector<std::uint16_t> locks { XCB_MOD_MASK_LOCK };
    for (const std::uint16_t mask : { m_numLockMask, m_scrollLockMask })
        if (mask != 0 && (mask & ~XCB_MOD_MASK_LOCK) != 0 && !(mask & kMatchedModifiers))
            locks.push_back(mask);
    std::vector<std::uint16_t> masks { 0 };
    for (const std::uint16_t lock : locks) {
        const std::size_t n = masks.size();
        for (std::size_t i = 0; i < n; ++i)
            if (!(masks[i] & lock))
                masks.push_back(std::uint16_t(masks[i] | lock));
    }
    return masks;
}

bool X11HotkeyService::grab(const Combination &combination, Grab &grab)
{
    const auto entry = hotkeys::entryForCarbonCode(combination.first);
    grab.keyCodes = entry ? keyCodesFor(entry->keysym) : std::vector<std::uint8_t> {};
    grab.modifierMask = xModifiers(combination.second);
    grab.lockMasks = lockMasks();
    grab.grabbed = false;
    if (grab.keyCodes.empty())
        return false;

    // Checked grabs: another client's grab of the same combination answers with BadAccess. Without
    // owner events the presses come to the root window also while one of this program's windows
    // has the focus.
    std::vector<xcb_void_cookie_t> cookies;
    for (const std::uint8_t code : grab.keyCodes)
        for (const std::uint16_t locks : grab.lockMasks)
            cookies.push_back(xcb_grab_key_checked(m_connection, 0, m_root, std::uint16_t(grab.modifierMask | locks),
                code, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
    bool refused = false;
    for (const auto cookie : cookies)
        if (auto error = reply(xcb_request_check(m_connection, cookie)))
            refused = true;
    if (refused) {
        // Half a shortcut would fire only with some locks on; let go of the variants we did get.
        ungrab(grab);
        return false;
    }
    grab.grabbed = true;
    return true;
}

void X11HotkeyService::ungrab(Grab &grab)
{
    // Only this client's own grabs are released; another program's stay.
    for (const std::uint8_t code : grab.keyCodes)
        for (const std::uint16_t locks : grab.lockMasks)
            xcb_ungrab_key(m_connection, code, m_root, std::uint16_t(grab.modifierMask | locks));
    xcb_flush(m_connection);
}

HotkeyService::Id X11HotkeyService::registerHotkey(std::uint32_t carbonCode, unsigned modifiers)
{
    const Id id = m_nextId++;
    const Combination combination { carbonCode,
        modifiers & (kHotkeyShift | kHotkeyControl | kHotkeyAlt | kHotkeySuper) };
    m_registrations.emplace(id, combination);
    Grab &entry = m_grabs[combination];
    if (++entry.count > 1 || !m_connection)
        return id;
    grab(combination, entry);
    if (m_suspended) {
        // Taken only to learn whether it can be had; resume() takes it again.
        ungrab(entry);
    }
    return id;
}

void X11HotkeyService::unregisterHotkey(Id id)
{
    const auto it = m_registrations.find(id);
    if (it == m_registrations.end())
        return;
    const Combination combination = it->second;
    m_registrations.erase(it);
    const auto grabIt = m_grabs.find(combination);
    if (--grabIt->second.count > 0)
        return;
    if (m_connection && grabIt->second.grabbed && !m_suspended)
        ungrab(grabIt->second);
    m_grabs.erase(grabIt);
}

bool X11HotkeyService::isRegistered(Id id) const
{
    const auto it = m_registrations.find(id);
    return it != m_registrations.end() && m_grabs.at(it->second).grabbed;
}

void X11HotkeyService::suspend()
{
    if (m_suspended)
        return;
    m_suspended = true;
    if (!m_connection)
        return;
    for (auto &[combination, grab] : m_grabs)
        if (grab.grabbed)
            ungrab(grab);
}

void X11HotkeyService::resume()
{
    if (!m_suspended)
        return;
    m_suspended = false;
    if (m_connection)
        regrabAll(true);
}

void X11HotkeyService::regrabAll(bool afterSuspension)
{
    m_regrabPending = false;
    if (m_suspended)
        return;
    // Keys held now keep their state: their releases still come to this client.
    loadKeyboardMapping();
    const std::vector<std::uint16_t> locks = lockMasks();
    std::vector<Combination> changed;
    for (auto &[combination, entry] : m_grabs) {
        const bool before = entry.grabbed;
        if (!afterSuspension && entry.grabbed) {
            const auto key = hotkeys::entryForCarbonCode(combination.first);
            if (key && keyCodesFor(key->keysym) == entry.keyCodes && locks == entry.lockMasks)
                continue; // a grab let go of and taken again could miss a press in between
            ungrab(entry);
        }
        grab(combination, entry);
        if (entry.grabbed != before)
            changed.push_back(combination);
    }
    for (const auto &[id, combination] : m_registrations)
        if (std::find(changed.begin(), changed.end(), combination) != changed.end())
            Q_EMIT registeredChanged(id);
}

void X11HotkeyService::scheduleRegrab()
{
    // A keymap change comes as a burst of notifications; one re-grab after them is enough.
    if (m_regrabPending)
        return;
    m_regrabPending = true;
    QTimer::singleShot(0, this, [this] { regrabAll(false); });
}

bool X11HotkeyService::nativeEventFilter(const QByteArray &eventType, void *message, qintptr *)
{
    if (eventType != "xcb_generic_event_t" || !m_connection)
        return false;
    const auto *event = static_cast<const xcb_generic_event_t *>(message);
    const std::uint8_t type = event->response_type & 0x7f;
    switch (type) {
    case XCB_KEY_PRESS: {
        const auto *key = reinterpret_cast<const xcb_key_press_event_t *>(event);
        return key->event == m_root && keyPressed(key->detail, key->state, key->time);
    }
    case XCB_KEY_RELEASE: {
        const auto *key = reinterpret_cast<const xcb_key_release_event_t *>(event);
        return key->event == m_root && keyReleased(key->detail, key->time);
    }
    case XCB_MAPPING_NOTIFY: {
        const auto *mapping = reinterpret_cast<const xcb_mapping_notify_event_t *>(event);
        if (mapping->request != XCB_MAPPING_POINTER)
            scheduleRegrab();
        return false;
    }
    default:
        // Qt listens to XKB, which then sends its own notifications instead of the core one.
        if (m_xkbFirstEvent != 0 && type == m_xkbFirstEvent) {
            const std::uint8_t xkbType = reinterpret_cast<const std::uint8_t *>(event)[1];
            if (xkbType == kXkbNewKeyboardNotify || xkbType == kXkbMapNotify)
                scheduleRegrab();
        }
        return false;
    }
}

bool X11HotkeyService::keyPressed(std::uint8_t keyCode, std::uint16_t state, std::uint32_t time)
{
    const std::uint16_t modifiers = state & kMatchedModifiers;
    std::vector<Combination> matches;
    for (const auto &[combination, entry] : m_grabs)
        if (entry.grabbed && entry.modifierMask == modifiers
            && std::find(entry.keyCodes.begin(), entry.keyCodes.end(), keyCode) != entry.keyCodes.end())
            matches.push_back(combination);
    if (matches.empty())
        return false;

    // Held keys repeat: with detectable auto-repeat as presses only, otherwise as a release and a
    // press at the same time. A press long after the last one is new even without its release
    // having been seen (another client's grab can take it).
    const auto down = m_down.find(keyCode);
    const bool repeat = (down != m_down.end() && time - down->second <= std::uint32_t(kLongestRepeatGap.count()))
        || (m_lastRelease && m_lastRelease->first == keyCode && m_lastRelease->second == time);
    m_down[keyCode] = time;
    m_lastRelease.reset();
    if (repeat)
        return true;

    std::vector<Id> ids;
    for (const auto &[id, combination] : m_registrations)
        if (std::find(matches.begin(), matches.end(), combination) != matches.end())
            ids.push_back(id);
    for (const Id id : ids)
        Q_EMIT pressed(id);
    return true;
}

bool X11HotkeyService::keyReleased(std::uint8_t keyCode, std::uint32_t time)
{
    if (!m_down.erase(keyCode))
        return false;
    m_lastRelease = std::make_pair(keyCode, time);
    return true;
}

} // namespace orvanta
