// The GNOME hotkey service against the headless session's real settings store and gsd-media-keys'
// schemas: entries of the program's own under its path, the user's entries untouched, GNOME's own
// combinations refused, and the recorder's suspension.

#include "DesktopSession.h"
#include "TestSupport.h"

#include "platform/hotkeys/GnomeHotkeyService.h"
#include "platform/hotkeys/GnomeKeybindings.h"

#include <gtest/gtest.h>

using namespace orvanta;
using namespace orvanta::test;

namespace {

constexpr std::uint32_t kD = 0x02;
constexpr std::uint32_t kS = 0x01;
constexpr std::uint32_t kJ = 0x26;
constexpr unsigned kAltSuper = kHotkeyAlt | kHotkeySuper;
const QString kUserPath = QStringLiteral("/org/gnome/settings-daemon/plugins/media-keys/custom-keybindings/custom0/");

class GnomeHotkeyServiceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!m_session.isPresent())
            return;
        // The user's own entry, which the program must leave as it is.
        m_settings.writeCustomKeybinding(kUserPath, QStringLiteral("Terminal"), QStringLiteral("xterm"),
                                         QStringLiteral("<Control><Alt>j"));
        m_settings.setCustomKeybindings({kUserPath});
        m_settings.sync();
    }
    void TearDown() override
    {
        if (!m_session.isPresent())
            return;
        m_settings.resetCustomKeybinding(kUserPath);
        m_settings.setCustomKeybindings({});
        m_settings.sync();
    }

    DesktopSession m_session = DesktopSession::gnome();
    GnomeKeybindings m_settings;
};

TEST_F(GnomeHotkeyServiceTest, ARegistrationIsAnEntryOfItsOwnBesideTheUsersAndGoesAgain)
{
    ORVANTA_REQUIRE_DESKTOP_SESSION(m_session);
    ASSERT_TRUE(GnomeKeybindings::isAvailable());
    GnomeHotkeyService service;
    const QString path = GnomeHotkeyService::pathFor(QStringLiteral("trigger"));

    const auto id = service.registerHotkey(kD, kAltSuper, {QStringLiteral("trigger"), QStringLiteral("Read")});
    EXPECT_TRUE(service.isRegistered(id));
    EXPECT_EQ(m_settings.customKeybindings(), QStringList({kUserPath, path}));
    EXPECT_EQ(m_settings.customKeybindingBinding(path), QStringLiteral("<Alt><Super>d"));
    EXPECT_TRUE(m_settings.customKeybindingCommand(path).endsWith(QStringLiteral(" --hotkey trigger")));
    EXPECT_EQ(m_settings.customKeybindingBinding(kUserPath), QStringLiteral("<Control><Alt>j"));

    // Recording a new combination registers it before the old registration goes: the entry stays.
    const auto again = service.registerHotkey(kD, kHotkeyControl | kHotkeyShift, {QStringLiteral("trigger"), QStringLiteral("Read")});
    service.unregisterHotkey(id);
    EXPECT_EQ(m_settings.customKeybindingBinding(path), QStringLiteral("<Shift><Control>d"));
    EXPECT_EQ(m_settings.customKeybindings(), QStringList({kUserPath, path}));

    service.unregisterHotkey(again);
    EXPECT_EQ(m_settings.customKeybindings(), QStringList({kUserPath}));
    EXPECT_EQ(m_settings.customKeybindingBinding(path), QString());
    EXPECT_EQ(m_settings.customKeybindingCommand(kUserPath), QStringLiteral("xterm"));
}

TEST_F(GnomeHotkeyServiceTest, CombinationsTheDesktopHoldsAreNotRegistered)
{
    ORVANTA_REQUIRE_DESKTOP_SESSION(m_session);
    GnomeHotkeyService service;
    struct Case {
        std::uint32_t code;
        unsigned modifiers;
        bool registered;
        const char *why;
    };
    const Case cases[] = {
        {kS, kAltSuper, false, "GNOME's screen reader switch"},
        {0x18, kAltSuper, false, "the magnifier's zoom in (<Alt><Super>equal)"},
        {kJ, kHotkeyControl | kHotkeyAlt, false, "the user's own custom keybinding"},
        {kD, kAltSuper, true, "free"},
        {0x0E, kAltSuper, true, "free"},
    };
    for (const Case &c : cases) {
        const auto id = service.registerHotkey(c.code, c.modifiers, {QStringLiteral("case"), QStringLiteral("Case")});
        EXPECT_EQ(service.isRegistered(id), c.registered) << c.why;
        EXPECT_EQ(m_settings.customKeybindings().contains(GnomeHotkeyService::pathFor(QStringLiteral("case"))),
                  c.registered)
            << c.why;
        service.unregisterHotkey(id);
    }
}

TEST_F(GnomeHotkeyServiceTest, RecordingEmptiesTheBindingsAndResumingWritesThemAgain)
{
    ORVANTA_REQUIRE_DESKTOP_SESSION(m_session);
    GnomeHotkeyService service;
    const QString path = GnomeHotkeyService::pathFor(QStringLiteral("stop"));
    service.registerHotkey(0x0C, kAltSuper, {QStringLiteral("stop"), QStringLiteral("Stop")});
    service.suspend();
    EXPECT_EQ(m_settings.customKeybindingBinding(path), QString());
    EXPECT_TRUE(m_settings.customKeybindings().contains(path));
    service.resume();
    EXPECT_EQ(m_settings.customKeybindingBinding(path), QStringLiteral("<Alt><Super>q"));

    // Entries a run left behind go when the next one starts.
    GnomeHotkeyService next;
    EXPECT_EQ(m_settings.customKeybindings(), QStringList({kUserPath}));
}

} // namespace
