// Which hotkey service a session gets, and GNOME's accelerator notation both ways.

#include "platform/hotkeys/GnomeAccelerator.h"
#include "platform/hotkeys/HotkeyBackend.h"
#include "platform/hotkeys/HotkeyService.h"

#include <gtest/gtest.h>

using namespace orvanta;

TEST(HotkeyBackend, TheSessionChoosesTheService)
{
    struct Case {
        const char *type;
        const char *wayland;
        const char *desktop;
        bool gnomeSchemas;
        HotkeyBackend backend;
    };
    const Case cases[] = {
        {"x11", "", "GNOME", true, HotkeyBackend::x11},
        {"", "", "", true, HotkeyBackend::x11},
        {"wayland", "wayland-0", "GNOME", true, HotkeyBackend::gnome},
        {"wayland", "", "ubuntu:GNOME", true, HotkeyBackend::gnome},
        {"", "wayland-0", "gnome", true, HotkeyBackend::gnome},
        {"wayland", "wayland-0", "GNOME", false, HotkeyBackend::command},
        {"wayland", "wayland-1", "sway", true, HotkeyBackend::command},
        {"wayland", "wayland-1", "GNOME-Flashback", true, HotkeyBackend::command},
    };
    for (const Case &c : cases) {
        QProcessEnvironment env;
        env.insert(QStringLiteral("XDG_SESSION_TYPE"), QLatin1String(c.type));
        env.insert(QStringLiteral("WAYLAND_DISPLAY"), QLatin1String(c.wayland));
        env.insert(QStringLiteral("XDG_CURRENT_DESKTOP"), QLatin1String(c.desktop));
        EXPECT_EQ(hotkeyBackendFor(env, c.gnomeSchemas), c.backend) << c.type << " " << c.wayland << " " << c.desktop;
    }
}

TEST(GnomeAccelerator, WrittenInGnomesNotationAndReadBack)
{
    constexpr unsigned altSuper = kHotkeyAlt | kHotkeySuper;
    EXPECT_EQ(gnomeAccelerator(0x02, altSuper), QStringLiteral("<Alt><Super>d"));
    EXPECT_EQ(gnomeAccelerator(0x01, kHotkeyShift | kHotkeyControl | kHotkeyAlt | kHotkeySuper),
              QStringLiteral("<Shift><Control><Alt><Super>s"));
    EXPECT_EQ(gnomeAccelerator(0x18, altSuper), QStringLiteral("<Alt><Super>equal"));
    EXPECT_EQ(gnomeAccelerator(0x60, kHotkeyControl), QStringLiteral("<Control>F5"));
    EXPECT_EQ(gnomeAccelerator(0x3F, kHotkeySuper), QString()) << "the function key has no X key";

    struct Case {
        const char *stored;
        std::uint32_t code;
        unsigned modifiers;
        bool same;
    };
    const Case cases[] = {
        {"<Alt><Super>s", 0x01, altSuper, true},
        {"<Super><Alt>S", 0x01, altSuper, true},
        {"<Mod4><Mod1>s", 0x01, altSuper, true},
        {"<Primary><Shift>d", 0x02, kHotkeyControl | kHotkeyShift, true},
        {"<Ctrl>d", 0x02, kHotkeyControl, true},
        {"<Alt><Super>s", 0x02, altSuper, false},
        {"<Super>s", 0x01, altSuper, false},
        {"<Alt><Super>equal", 0x18, altSuper, true},
        {"<Hyper>s", 0x01, altSuper, false},
        {"<Alt><Super>", 0x01, altSuper, false},
        {"", 0x01, altSuper, false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(parseGnomeAccelerator(QLatin1String(c.stored)) == gnomeCombination(c.code, c.modifiers), c.same)
            << c.stored;
}

TEST(HotkeyBackend, KdePlasmaGetsKGlobalAccelOnWaylandAndX11AndEverythingElseTheXGrabs)
{
    struct Case {
        const char *currentDesktop;
        const char *sessionType;
        const char *kdeFullSession;
        HotkeyBackend expected;
    };
    const Case cases[] = {
        { "KDE", "wayland", nullptr, HotkeyBackend::kglobalaccel },
        { "KDE", "x11", nullptr, HotkeyBackend::kglobalaccel },
        { "kde", nullptr, nullptr, HotkeyBackend::kglobalaccel },
        // A list names the most specific desktop first.
        { "Plasma:KDE", "wayland", nullptr, HotkeyBackend::kglobalaccel },
        { nullptr, "x11", "true", HotkeyBackend::kglobalaccel },
        { "XFCE", "x11", nullptr, HotkeyBackend::x11 },
        { "KDEConnect", "x11", nullptr, HotkeyBackend::x11 },
        { nullptr, nullptr, nullptr, HotkeyBackend::x11 },
    };
    for (const Case &c : cases) {
        QProcessEnvironment env;
        if (c.currentDesktop)
            env.insert(QStringLiteral("XDG_CURRENT_DESKTOP"), QString::fromLatin1(c.currentDesktop));
        if (c.sessionType)
            env.insert(QStringLiteral("XDG_SESSION_TYPE"), QString::fromLatin1(c.sessionType));
        if (c.kdeFullSession)
            env.insert(QStringLiteral("KDE_FULL_SESSION"), QString::fromLatin1(c.kdeFullSession));
        // GNOME's settings being installed beside Plasma change nothing.
        EXPECT_EQ(hotkeyBackendFor(env, true), c.expected)
            << (c.currentDesktop ? c.currentDesktop : "-") << " " << (c.sessionType ? c.sessionType : "-");
    }
}
