// kglobalaccel in the headless KDE session, on that session's bus, with keys pressed through KWin's
// fake input: the component's actions fire, a key KWin holds is refused, a replaced or suspended
// action stops firing, and the keys are listed under the component.

#include "platform/hotkeys/KGlobalAccelHotkeyService.h"

#include "DesktopSession.h"
#include "KWinFakeInput.h"
#include "TestSupport.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <memory>

using namespace orvanta;
using namespace orvanta::test;
using namespace std::chrono_literals;

namespace {

constexpr unsigned kAltSuper = kHotkeyAlt | kHotkeySuper;
constexpr std::uint32_t kS = 0x01, kE = 0x0E, kQ = 0x0C, kF4 = 0x76;
constexpr auto kPressWait = 5s;

class KGlobalAccelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ORVANTA_REQUIRE_DESKTOP_SESSION(m_session);
        m_bus = std::make_unique<QDBusConnection>(QDBusConnection::connectToBus(
            m_session.value(QStringLiteral("DBUS_SESSION_BUS_ADDRESS")), QStringLiteral("kde")));
        ASSERT_TRUE(m_bus->isConnected());
        m_input = std::make_unique<KWinFakeInput>(m_session.waylandSocket().toStdString());
        ASSERT_TRUE(m_input->isReady()) << "KWin offers no fake input";
        m_service = std::make_unique<KGlobalAccelHotkeyService>(*m_bus);
        ASSERT_TRUE(m_service->isAvailable());
    }
    void TearDown() override
    {
        m_service.reset();
        m_input.reset();
        m_bus.reset();
        QDBusConnection::disconnectFromBus(QStringLiteral("kde"));
    }

    // Presses each combination in turn, then waits until the last one's registration fired; returns
    // the registrations that fired, in order.
    std::vector<int> press(const std::vector<std::string> &combinations, int lastId)
    {
        QSignalSpy spy(m_service.get(), &HotkeyService::pressed);
        for (const std::string &combination : combinations)
            EXPECT_TRUE(m_input->pressCombination(combination)) << combination;
        spinUntil(
            [&] {
                for (const auto &signal : spy)
                    if (signal.at(0).toInt() == lastId)
                        return true;
                return false;
            },
            kPressWait);
        std::vector<int> fired;
        for (const auto &signal : spy)
            fired.push_back(signal.at(0).toInt());
        return fired;
    }

    QStringList keysOf(const QString &action)
    {
        QDBusMessage call = QDBusMessage::createMethodCall(QStringLiteral("org.kde.kglobalaccel"),
            QStringLiteral("/kglobalaccel"), QStringLiteral("org.kde.KGlobalAccel"), QStringLiteral("shortcut"));
        call.setArguments({ QStringList { QStringLiteral("orvanta"), action, QString(), QString() } });
        const QDBusMessage reply = m_bus->call(call);
        QStringList keys;
        if (reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty())
            for (int key : qdbus_cast<QList<int>>(reply.arguments().constFirst()))
                keys << QString::number(key);
        return keys;
    }

    DesktopSession m_session = DesktopSession::kde();
    std::unique_ptr<QDBusConnection> m_bus;
    std::unique_ptr<KWinFakeInput> m_input;
    std::unique_ptr<KGlobalAccelHotkeyService> m_service;
};

} // namespace

TEST_F(KGlobalAccelTest, AnActionFiresOncePerPressAndTheKeyIsSetUnderTheComponent)
{
    const int trigger = m_service->registerHotkey(kS, kAltSuper, { QStringLiteral("trigger"), QStringLiteral("Read") });
    const int stop = m_service->registerHotkey(kQ, kAltSuper, { QStringLiteral("stop"), QStringLiteral("Stop") });
    ASSERT_TRUE(m_service->isRegistered(trigger));
    ASSERT_TRUE(m_service->isRegistered(stop));
    EXPECT_EQ(keysOf(QStringLiteral("trigger")),
        QStringList { QString::number(int(Qt::AltModifier) | int(Qt::MetaModifier) | Qt::Key_S) });

    EXPECT_EQ(press({ "alt+super+s", "alt+super+q" }, stop), (std::vector<int> { trigger, stop }));
    m_service->unregisterHotkey(trigger);
    m_service->unregisterHotkey(stop);
}

TEST_F(KGlobalAccelTest, AKeyKWinHoldsIsNotRegisteredAndTheOthersStillFire)
{
    // Alt+F4 closes windows in KWin.
    const int taken = m_service->registerHotkey(kF4, kHotkeyAlt, { QStringLiteral("stop"), QStringLiteral("Stop") });
    EXPECT_FALSE(m_service->isRegistered(taken));
    const int trigger = m_service->registerHotkey(kS, kAltSuper, { QStringLiteral("trigger"), QStringLiteral("Read") });
    EXPECT_TRUE(m_service->isRegistered(trigger));
    EXPECT_EQ(press({ "alt+super+s" }, trigger), std::vector<int> { trigger });
    m_service->unregisterHotkey(taken);
    m_service->unregisterHotkey(trigger);
}

TEST_F(KGlobalAccelTest, AReplacedCombinationStopsFiringAndTheNewOneFires)
{
    const HotkeyAction action { QStringLiteral("play-pause"), QStringLiteral("Play or pause") };
    const int first = m_service->registerHotkey(kE, kAltSuper, action);
    // The manager registers the new combination before it drops the old one.
    const int second = m_service->registerHotkey(kQ, kAltSuper, action);
    m_service->unregisterHotkey(first);
    ASSERT_TRUE(m_service->isRegistered(second));
    EXPECT_EQ(press({ "alt+super+e", "alt+super+q" }, second), std::vector<int> { second });

    // The same combination again, as when the user records what was there.
    const int third = m_service->registerHotkey(kQ, kAltSuper, action);
    m_service->unregisterHotkey(second);
    EXPECT_TRUE(m_service->isRegistered(third));
    EXPECT_EQ(press({ "alt+super+q" }, third), std::vector<int> { third });
    m_service->unregisterHotkey(third);
}

TEST_F(KGlobalAccelTest, SuspendedActionsDoNotFireUntilResumed)
{
    const int trigger = m_service->registerHotkey(kS, kAltSuper, { QStringLiteral("trigger"), QStringLiteral("Read") });
    const int stop = m_service->registerHotkey(kQ, kAltSuper, { QStringLiteral("stop"), QStringLiteral("Stop") });
    m_service->suspend();
    // While suspended the keys reach no action; a press made after resume() is the only one heard.
    EXPECT_TRUE(m_input->pressCombination("alt+super+s"));
    m_service->resume();
    EXPECT_TRUE(m_service->isRegistered(trigger));
    EXPECT_EQ(press({ "alt+super+q" }, stop), std::vector<int> { stop });
    m_service->unregisterHotkey(trigger);
    m_service->unregisterHotkey(stop);
}

TEST_F(KGlobalAccelTest, ADroppedActionNoLongerFires)
{
    const int trigger = m_service->registerHotkey(kS, kAltSuper, { QStringLiteral("trigger"), QStringLiteral("Read") });
    const int stop = m_service->registerHotkey(kQ, kAltSuper, { QStringLiteral("stop"), QStringLiteral("Stop") });
    m_service->unregisterHotkey(trigger);
    EXPECT_TRUE(keysOf(QStringLiteral("trigger")).isEmpty());
    EXPECT_EQ(press({ "alt+super+s", "alt+super+q" }, stop), std::vector<int> { stop });
    m_service->unregisterHotkey(stop);
}
