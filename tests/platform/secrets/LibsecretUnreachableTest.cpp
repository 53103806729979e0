#include "StderrCapture.h"
#include "platform/secrets/LibsecretStore.h"

#include <gtest/gtest.h>

using namespace orvanta;

TEST(LibsecretStoreUnreachable, ReadsAreAbsentWritesFalseAndOneLineSaysWhy)
{
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/orvanta-test-bus");
    test::StderrCapture log;
    LibsecretStore store;
    const QString service = QStringLiteral("test.orvanta.unreachable");
    EXPECT_EQ(store.read(service, QStringLiteral("access-token")), std::nullopt);
    EXPECT_FALSE(store.write(service, QStringLiteral("access-token"), "value"));
    EXPECT_FALSE(store.write(service, QStringLiteral("refresh-token"), "value"));
    EXPECT_FALSE(store.remove(service, QStringLiteral("access-token")));
    EXPECT_EQ(store.read(service, QStringLiteral("access-token")), std::nullopt);

    const QStringList lines = log.lines().filter(QStringLiteral("[SecretStore]"));
    ASSERT_EQ(lines.size(), 1) << log.text().toStdString();
    EXPECT_TRUE(lines[0].contains(QStringLiteral("cannot be used"))) << lines[0].toStdString();
}
