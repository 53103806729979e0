#include "StderrCapture.h"
#include "TestSupport.h"
#include "platform/wake/LogindWakeSource.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace orvanta;

namespace {

void sendPrepareForSleep(QDBusConnection &connection, bool sleeping)
{
    QDBusMessage signal = QDBusMessage::createSignal(QString::fromLatin1(LogindWakeSource::kPath),
        QString::fromLatin1(LogindWakeSource::kInterface), QString::fromLatin1(LogindWakeSource::kSignal));
    signal << sleeping;
    ASSERT_TRUE(connection.send(signal));
    // A round trip, so the bus has routed the signal before anything sent later.
    connection.interface()->isServiceRegistered(QStringLiteral("org.freedesktop.DBus"));
}

} // namespace

TEST(LogindWakeSource, ResumeFromLogindIsAWakeAndNothingElseIs)
{
    QDBusConnection listener
        = QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("wake-listener"));
    QDBusConnection logind = QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("wake-logind"));
    QDBusConnection impostor
        = QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("wake-impostor"));
    ASSERT_TRUE(listener.isConnected() && logind.isConnected() && impostor.isConnected())
        << "needs the session bus of scripts/test";
    ASSERT_TRUE(logind.registerService(QString::fromLatin1(LogindWakeSource::kService)));
    {
        LogindWakeSource source(listener);
        ASSERT_TRUE(source.isListening());
        QSignalSpy woke(&source, &WakeSource::woke);

        sendPrepareForSleep(logind, true); // going to sleep: not a wake
        sendPrepareForSleep(impostor, false); // not from logind
        sendPrepareForSleep(logind, false);
        ASSERT_TRUE(test::spinUntil([&] { return woke.count() >= 1; }));
        sendPrepareForSleep(logind, false);
        ASSERT_TRUE(test::spinUntil([&] { return woke.count() >= 2; }));
        test::drainEvents();
        EXPECT_EQ(woke.count(), 2);
    }
    logind.unregisterService(QString::fromLatin1(LogindWakeSource::kService));
    for (const char *name : {"wake-listener", "wake-logind", "wake-impostor"})
        QDBusConnection::disconnectFromBus(QString::fromLatin1(name));
}

TEST(LogindWakeSource, WithoutABusItSaysSoOnceAndStaysQuiet)
{
    test::StderrCapture log;
    {
        LogindWakeSource source(QDBusConnection::connectToBus(
            QStringLiteral("unix:path=/nonexistent/orvanta-system-bus"), QStringLiteral("no-bus")));
        EXPECT_FALSE(source.isListening());
    }
    QDBusConnection::disconnectFromBus(QStringLiteral("no-bus"));
    const QStringList lines = log.lines().filter(QStringLiteral("[Wake]"));
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines[0].contains(QStringLiteral("resume from sleep will not be noticed")));
}
