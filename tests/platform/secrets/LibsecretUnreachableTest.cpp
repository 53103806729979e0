#include "StderrCapture.h"
#include "SecretStoreCalls.h"
#include "TestSupport.h"
#include "platform/secrets/LibsecretStore.h"

#include <gtest/gtest.h>

using namespace orvanta;
using orvanta::test::readNow;
using orvanta::test::removeNow;
using orvanta::test::writeNow;

TEST(LibsecretStoreUnreachable, ReadsAreUnavailableWritesFalseAndOneLineSaysWhy)
{
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/orvanta-test-bus");
    test::StderrCapture log;
    LibsecretStore store;
    const QString service = QStringLiteral("test.orvanta.unreachable");
    // Unavailable, not absent: nothing says the item is not there.
    EXPECT_EQ(test::settled(store.read(service, QStringLiteral("access-token"))).status,
              SecretRead::Status::unavailable);
    EXPECT_FALSE(writeNow(store, service, QStringLiteral("access-token"), "value"));
    EXPECT_FALSE(writeNow(store, service, QStringLiteral("refresh-token"), "value"));
    EXPECT_FALSE(removeNow(store, service, QStringLiteral("access-token")));
    EXPECT_EQ(readNow(store, service, QStringLiteral("access-token")), std::nullopt);

    const QStringList lines = log.lines().filter(QStringLiteral("[SecretStore]"));
    ASSERT_EQ(lines.size(), 1) << log.text().toStdString();
    EXPECT_TRUE(lines[0].contains(QStringLiteral("cannot be used"))) << lines[0].toStdString();
}
