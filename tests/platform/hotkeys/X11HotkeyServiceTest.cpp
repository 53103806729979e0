// The X11 grabs on the test display, pressed with xdotool: every press fires once whatever locks
// are on and however long the keys are held, grabs are counted per combination, another program's
// grab is reported and leaves the rest working, a keyboard mapping change moves the grabs along.

#include "platform/hotkeys/X11HotkeyService.h"
#include "TestSupport.h"
#include "XTools.h"
#include "platform/hotkeys/KeyTable.h"

#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QLineEdit>
#include <QSignalSpy>
#include <QWindow>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

// Last: Xlib's macros (None, Bool, ...) would break the headers above.
#include <X11/Xlib.h>
#include <X11/keysym.h>
#include <xcb/xcb.h>

using namespace orvanta;
using namespace orvanta::test;

namespace {

constexpr unsigned kAltSuper = kHotkeyAlt | kHotkeySuper;
constexpr std::uint32_t kS = 0x01, kE = 0x0E, kQ = 0x0C, kW = 0x0D, kR = 0x0F, kT = 0x11;
constexpr std::uint32_t kF12 = 0x6F;

// Sees the raw key events on the root window before the service does (filters installed later run first).
class RawKeys : public QAbstractNativeEventFilter {
public:
    RawKeys() { QCoreApplication::instance()->installNativeEventFilter(this); }
    ~RawKeys() override { QCoreApplication::instance()->removeNativeEventFilter(this); }

    bool nativeEventFilter(const QByteArray &, void *message, qintptr *) override
    {
        const auto *event = static_cast<const xcb_generic_event_t *>(message);
        const std::uint8_t type = event->response_type & 0x7f;
        if (type == XCB_KEY_PRESS)
            ++presses[reinterpret_cast<const xcb_key_press_event_t *>(event)->detail];
        else if (type == XCB_KEY_RELEASE)
            ++releases[reinterpret_cast<const xcb_key_release_event_t *>(event)->detail];
        else if (type == XCB_MAPPING_NOTIFY || type >= 64)
            ++mappingNotifies; // core or XKB (extension events come above the core ones)
        return false;
    }

    std::map<int, int> presses;
    std::map<int, int> releases;
    int mappingNotifies = 0;
};

// A connection of the test's own, to look at and change the server's keyboard state.
class Xlib {
public:
    Xlib() : m_display(XOpenDisplay(nullptr)) { }
    ~Xlib()
    {
        if (m_display)
            XCloseDisplay(m_display);
    }
    Display *display() const { return m_display; }
    int keyCode(KeySym sym) const { return XKeysymToKeycode(m_display, sym); }
    unsigned modifierState() const
    {
        Window root, child;
        int rx, ry, wx, wy;
        unsigned mask = 0;
        XQueryPointer(m_display, DefaultRootWindow(m_display), &root, &child, &rx, &ry, &wx, &wy, &mask);
        return mask;
    }

private:
    Display *m_display;
};

class X11HotkeyServiceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
        ASSERT_NE(m_x.display(), nullptr);
        // Presses of the marker come after whatever a press before it caused: the events are ordered.
        m_marker = service.registerHotkey(kF12, kHotkeyControl | kHotkeyShift);
        ASSERT_TRUE(service.isRegistered(m_marker));
    }
    void TearDown() override
    {
        // Locks a test turned on go off again, for the next test.
        const unsigned state = m_x.modifierState();
        if (state & LockMask)
            xdotool({ QStringLiteral("key"), QStringLiteral("Caps_Lock") });
        if (state & Mod2Mask)
            xdotool({ QStringLiteral("key"), QStringLiteral("Num_Lock") });
    }

    // Presses the keys, then the marker; the ids that fired before the marker.
    std::vector<int> press(const QString &keys)
    {
        spy.clear();
        EXPECT_TRUE(xdotool({ QStringLiteral("key"), keys }));
        return firedUntilMarker();
    }
    std::vector<int> firedUntilMarker()
    {
        EXPECT_TRUE(xdotool({ QStringLiteral("key"), QStringLiteral("ctrl+shift+F12") }));
        const bool marked = spinUntil([&] {
            return std::any_of(
                spy.begin(), spy.end(), [&](const QList<QVariant> &a) { return a[0].toInt() == m_marker; });
        });
        EXPECT_TRUE(marked) << "the marker did not fire";
        std::vector<int> ids;
        for (const auto &args : spy) {
            if (args[0].toInt() == m_marker)
                break;
            ids.push_back(args[0].toInt());
        }
        spy.clear();
        return ids;
    }

    Xlib m_x;
    X11HotkeyService service;
    QSignalSpy spy { &service, &HotkeyService::pressed };
    int m_marker = 0;
};

TEST_F(X11HotkeyServiceTest, EachDefaultFiresOnceWhateverLocksAreOn)
{
    struct Key {
        std::uint32_t code;
        const char *name;
    };
    const Key keys[] = { { kS, "s" }, { kE, "e" }, { kQ, "q" }, { kW, "w" }, { kR, "r" }, { kT, "t" } };
    std::map<std::uint32_t, int> ids;
    for (const auto &k : keys) {
        ids[k.code] = service.registerHotkey(k.code, kAltSuper);
        ASSERT_TRUE(service.isRegistered(ids[k.code])) << k.name;
    }

    struct Locks {
        const char *name;
        std::vector<const char *> toggles;
        unsigned expected;
    };
    const Locks states[] = {
        { "no lock", {}, 0 },
        { "NumLock", { "Num_Lock" }, Mod2Mask },
        { "NumLock and Caps Lock", { "Caps_Lock" }, Mod2Mask | LockMask },
        { "Caps Lock", { "Num_Lock" }, LockMask },
    };
    for (const auto &locks : states) {
        for (const char *toggle : locks.toggles)
            ASSERT_TRUE(xdotool({ QStringLiteral("key"), QString::fromLatin1(toggle) }));
        ASSERT_EQ(m_x.modifierState() & (Mod2Mask | LockMask), locks.expected) << locks.name;
        for (const auto &k : keys)
            EXPECT_EQ(
                press(QStringLiteral("super+alt+%1").arg(QLatin1String(k.name))), std::vector<int> { ids[k.code] })
                << k.name << " with " << locks.name;
    }
}

TEST_F(X11HotkeyServiceTest, OtherModifiersDoNotFireTheCombination)
{
    const int id = service.registerHotkey(kS, kAltSuper);
    EXPECT_EQ(press(QStringLiteral("super+alt+shift+s")), std::vector<int> {});
    EXPECT_EQ(press(QStringLiteral("alt+s")), std::vector<int> {});
    EXPECT_EQ(press(QStringLiteral("super+alt+s")), std::vector<int> { id });
}

TEST_F(X11HotkeyServiceTest, HeldKeysFireOnce)
{
    const int id = service.registerHotkey(kS, kAltSuper);
    RawKeys raw;
    const int s = m_x.keyCode(XK_s);
    ASSERT_TRUE(xdotool({ QStringLiteral("keydown"), QStringLiteral("super+alt+s") }));
    // The server's auto-repeat: wait until the held key has repeated a few times.
    const bool repeated = spinUntil([&] { return raw.presses[s] >= 4; });
    ASSERT_TRUE(xdotool({ QStringLiteral("keyup"), QStringLiteral("super+alt+s") }));
    ASSERT_TRUE(repeated) << "the held key did not repeat";
    EXPECT_EQ(firedUntilMarker(), std::vector<int> { id });
    // Released, it fires again on the next press.
    EXPECT_EQ(press(QStringLiteral("super+alt+s")), std::vector<int> { id });
}

TEST_F(X11HotkeyServiceTest, RepeatsOfEitherKindAreDropped)
{
    // Fed straight to the filter: detectable auto-repeat sends presses only, the classic one a
    // release and a press with the same time.
    const int id = service.registerHotkey(kS, kAltSuper);
    const std::uint8_t s = std::uint8_t(m_x.keyCode(XK_s));
    xcb_connection_t *connection = qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->connection();
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    const auto feed = [&](std::uint8_t type, std::uint32_t time) {
        xcb_key_press_event_t event {};
        event.response_type = type;
        event.detail = s;
        event.event = root;
        event.root = root;
        event.state = XCB_MOD_MASK_1 | XCB_MOD_MASK_4;
        event.time = time;
        return service.nativeEventFilter(QByteArrayLiteral("xcb_generic_event_t"), &event, nullptr);
    };
    constexpr std::uint8_t kMappingChange = 0;
    struct Step {
        std::uint8_t type;
        std::uint32_t time;
        int firedAfter;
    };
    const Step steps[] = {
        { XCB_KEY_PRESS, 1000, 1 }, { XCB_KEY_PRESS, 1500, 1 }, { XCB_KEY_PRESS, 1530, 1 }, // detectable
        { XCB_KEY_RELEASE, 1560, 1 }, { XCB_KEY_PRESS, 1560, 1 }, // classic pair
        { kMappingChange, 0, 1 }, // the re-grab keeps the held key's state
        { XCB_KEY_RELEASE, 1590, 1 }, { XCB_KEY_PRESS, 1590, 1 }, { XCB_KEY_RELEASE, 1600, 1 },
        { XCB_KEY_PRESS, 1800, 2 }, // a new press
        { XCB_KEY_RELEASE, 1900, 2 }, { XCB_KEY_PRESS, 1901, 3 },
        { XCB_KEY_PRESS, 3500, 4 }, // its release went elsewhere: long after, a press is new
    };
    spy.clear();
    for (const auto &step : steps) {
        if (step.type == kMappingChange) {
            xcb_mapping_notify_event_t notify {};
            notify.response_type = XCB_MAPPING_NOTIFY;
            notify.request = XCB_MAPPING_KEYBOARD;
            service.nativeEventFilter(QByteArrayLiteral("xcb_generic_event_t"), &notify, nullptr);
            drainEvents();
            continue;
        }
        EXPECT_TRUE(feed(step.type, step.time)) << "the grabbed key's event is this service's";
        EXPECT_EQ(spy.count(), step.firedAfter) << "after the event at " << step.time;
    }
    for (const auto &args : spy)
        EXPECT_EQ(args[0].toInt(), id);
    feed(XCB_KEY_RELEASE, 3600);
}

TEST_F(X11HotkeyServiceTest, GrabsAreCountedPerCombination)
{
    // Re-recording the same shortcut: the new registration first, then the old one goes.
    const int first = service.registerHotkey(kS, kAltSuper);
    const int second = service.registerHotkey(kS, kAltSuper);
    EXPECT_TRUE(service.isRegistered(second));
    EXPECT_EQ(press(QStringLiteral("super+alt+s")), (std::vector<int> { first, second }));
    service.unregisterHotkey(first);
    EXPECT_TRUE(service.isRegistered(second));
    EXPECT_FALSE(service.isRegistered(first));
    EXPECT_EQ(press(QStringLiteral("super+alt+s")), std::vector<int> { second });

    // A changed one frees the old combination.
    const int changed = service.registerHotkey(kE, kAltSuper);
    service.unregisterHotkey(second);
    EXPECT_EQ(press(QStringLiteral("super+alt+s")), std::vector<int> {});
    EXPECT_EQ(press(QStringLiteral("super+alt+e")), std::vector<int> { changed });
    service.unregisterHotkey(changed);
    service.unregisterHotkey(changed); // twice is harmless
    EXPECT_EQ(press(QStringLiteral("super+alt+e")), std::vector<int> {});
}

TEST_F(X11HotkeyServiceTest, AnotherProgramsGrabIsReportedAndTheRestWork)
{
    orvanta::test::ChildProcess grabber(QStringLiteral(HOTKEY_GRABBER), { QStringLiteral("s"), QString::number(Mod1Mask | Mod4Mask) });
    ASSERT_TRUE(grabber.started());
    ASSERT_TRUE(spinUntil([&] { return grabber.output().contains('\n'); })) << "the helper did not grab";
    ASSERT_EQ(grabber.output().trimmed(), QByteArray("grabbed"));

    const int held = service.registerHotkey(kS, kAltSuper);
    const int free = service.registerHotkey(kE, kAltSuper);
    EXPECT_FALSE(service.isRegistered(held));
    EXPECT_TRUE(service.isRegistered(free));
    EXPECT_EQ(press(QStringLiteral("super+alt+s")), std::vector<int> {});
    EXPECT_EQ(press(QStringLiteral("super+alt+e")), std::vector<int> { free });

    // Dropping the failed registration does not take the other program's grab away.
    service.unregisterHotkey(held);
    grabber.closeInput();
    ASSERT_TRUE(spinUntil([&] { return !grabber.isRunning(); }));
    EXPECT_EQ(grabber.exitCode(), 0);
}

TEST_F(X11HotkeyServiceTest, SuspendedGrabsFireNothingUntilResumed)
{
    const int id = service.registerHotkey(kS, kAltSuper);
    service.suspend();
    spy.clear();
    ASSERT_TRUE(xdotool({ QStringLiteral("key"), QStringLiteral("super+alt+s") }));
    const int added = service.registerHotkey(kT, kAltSuper);
    EXPECT_TRUE(service.isRegistered(id)) << "the registered state stays while suspended";
    EXPECT_TRUE(service.isRegistered(added));
    service.resume();
    EXPECT_EQ(firedUntilMarker(), std::vector<int> {});
    EXPECT_EQ(press(QStringLiteral("super+alt+s")), std::vector<int> { id });
    EXPECT_EQ(press(QStringLiteral("super+alt+t")), std::vector<int> { added });
}

TEST_F(X11HotkeyServiceTest, AKeyboardMappingChangeMovesTheGrabs)
{
    const int id = service.registerHotkey(kS, kAltSuper);
    Display *display = m_x.display();
    const int oldCode = m_x.keyCode(XK_s);
    // A key code with nothing on it takes over "s"; the old key types "x".
    int minCode = 0, maxCode = 0, perCode = 0;
    XDisplayKeycodes(display, &minCode, &maxCode);
    KeySym *map = XGetKeyboardMapping(display, KeyCode(minCode), maxCode - minCode + 1, &perCode);
    int spare = 0;
    for (int code = maxCode; code >= minCode && !spare; --code) {
        const KeySym *syms = map + (code - minCode) * perCode;
        if (std::all_of(syms, syms + perCode, [](KeySym k) { return k == NoSymbol; }))
            spare = code;
    }
    std::vector<KeySym> saved(map + (oldCode - minCode) * perCode, map + (oldCode - minCode + 1) * perCode);
    XFree(map);
    ASSERT_NE(spare, 0);

    RawKeys raw;
    const auto remap = [&](int code, std::vector<KeySym> syms) {
        syms.resize(std::size_t(perCode), NoSymbol);
        const int seen = raw.mappingNotifies;
        XChangeKeyboardMapping(display, code, perCode, syms.data(), 1);
        XSync(display, False);
        EXPECT_TRUE(spinUntil([&] { return raw.mappingNotifies > seen; }));
        drainEvents();
    };
    remap(spare, { XK_s, XK_S });
    remap(oldCode, { XK_x, XK_X });
    ASSERT_EQ(m_x.keyCode(XK_s), spare);

    EXPECT_TRUE(service.isRegistered(id));
    EXPECT_EQ(press(QStringLiteral("super+alt+s")), std::vector<int> { id });
    EXPECT_EQ(service.carbonCodeForKeyCode(std::uint32_t(spare)), std::optional<std::uint32_t>(kS));

    remap(oldCode, saved);
    remap(spare, {});
    EXPECT_EQ(press(QStringLiteral("super+alt+s")), std::vector<int> { id });
}

TEST_F(X11HotkeyServiceTest, KeyCodesMapToTheirCarbonCodes)
{
    struct Case {
        KeySym sym;
        std::optional<std::uint32_t> carbonCode;
    };
    const Case cases[] = { { XK_s, kS }, { XK_a, 0x00u }, { XK_1, 0x12u }, { XK_KP_Insert, 0x52u }, { XK_F12, kF12 },
        { XK_Return, 0x24u }, { XK_Left, 0x7Bu }, { XK_Num_Lock, {} }, { XK_Super_L, 0x37u } };
    for (const auto &c : cases) {
        const int code = m_x.keyCode(c.sym);
        ASSERT_NE(code, 0) << XKeysymToString(c.sym);
        EXPECT_EQ(service.carbonCodeForKeyCode(std::uint32_t(code)), c.carbonCode) << XKeysymToString(c.sym);
    }
    EXPECT_EQ(service.carbonCodeForKeyCode(0), std::nullopt);
    EXPECT_EQ(service.carbonCodeForKeyCode(300), std::nullopt);
}

} // namespace

TEST_F(X11HotkeyServiceTest, FiresWhileOneOfThisProgramsWindowsHasTheFocus)
{
    const int id = service.registerHotkey(kS, kAltSuper);
    QLineEdit field;
    field.show();
    ASSERT_TRUE(spinUntil([&] {
        if (field.windowHandle() && field.windowHandle()->isExposed())
            field.activateWindow();
        return QApplication::focusWidget() == &field;
    }));
    EXPECT_EQ(press(QStringLiteral("super+alt+s")), std::vector<int> { id });
    EXPECT_EQ(field.text(), QString()) << "the shortcut's key did not type into the field";
}
