// Which shortcut service a session gets, from its environment.

#include "platform/hotkeys/HotkeyBackend.h"

#include <gtest/gtest.h>

using namespace orvanta;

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
        EXPECT_EQ(hotkeyBackendFor(env), c.expected)
            << (c.currentDesktop ? c.currentDesktop : "-") << " " << (c.sessionType ? c.sessionType : "-");
    }
}
