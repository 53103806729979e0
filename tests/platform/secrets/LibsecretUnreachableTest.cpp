#include "StderrCapture.h"
#include "TestSupport.h"
#include "platform/secrets/LibsecretStore.h"

#include <gtest/gtest.h>

using namespace orvanta;

namespace {

// The store's answers, awaited on the event loop.
std::optional<QByteArray> readNow(SecretStore &store, const QString &service, const QString &account)
{
    return test::settled(store.read(service, account)).bytes();
}
bool writeNow(SecretStore &store, const QString &service, const QString &account, const QByteArray &value)
{
    return test::settled(store.write(service, account, value));
}
bool removeNow(SecretStore &store, const QString &service, const QString &account)
{
    return test::settled(store.remove(service, account));
}

} // namespace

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
