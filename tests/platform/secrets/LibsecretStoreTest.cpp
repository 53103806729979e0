#include "ChildProcess.h"
#include "SecretStoreCalls.h"
#include "TestSupport.h"
#include "platform/secrets/LibsecretStore.h"

#include <QUuid>

#include <gtest/gtest.h>

using namespace orvanta;
using orvanta::test::readNow;
using orvanta::test::removeNow;
using orvanta::test::writeNow;

namespace {

QString freshService()
{
    return QStringLiteral("test.orvanta.secrets.") + QUuid::createUuid().toString(QUuid::WithoutBraces);
}

// What the desktop's own tool finds under the two attributes.
QStringList secretTool(const QStringList &args)
{
    // Its errors too, in the same stream.
    const auto tool = orvanta::test::ChildProcess::run(
        QStringLiteral("sh"), QStringList { QStringLiteral("-c"), QStringLiteral("exec secret-tool \"$@\" 2>&1"),
                                  QStringLiteral("sh") } + args);
    EXPECT_TRUE(tool.exitCode.has_value());
    return QString::fromUtf8(tool.output).split('\n', Qt::SkipEmptyParts);
}

} // namespace

TEST(LibsecretStore, StoresBytesUnderServiceAndAccount)
{
    LibsecretStore store;
    const QString service = freshService();
    const std::vector<QByteArray> values = {
        QByteArray("plain"),
        QByteArray(),
        QByteArray("\x00\x01\xff binary", 10),
        QByteArray(" spaced\n"),
        QByteArray(64 * 1024, 'k'),
    };
    for (const QByteArray &value : values) {
        ASSERT_TRUE(writeNow(store, service, QStringLiteral("access-token"), value))
            << value.toHex().left(20).toStdString();
        EXPECT_EQ(readNow(store, service, QStringLiteral("access-token")), value) << value.toHex().left(20).toStdString();
    }
    removeNow(store, service, QStringLiteral("access-token"));
}

TEST(LibsecretStore, ASecondWriteReplacesTheItemInPlace)
{
    LibsecretStore store;
    const QString service = freshService();
    ASSERT_TRUE(writeNow(store, service, QStringLiteral("refresh-token"), "first"));
    ASSERT_TRUE(writeNow(store, service, QStringLiteral("refresh-token"), "second"));
    EXPECT_EQ(readNow(store, service, QStringLiteral("refresh-token")), QByteArray("second"));

    const QStringList found = secretTool({ "search", "--all", "service", service, "account", "refresh-token" })
                                  .filter(QStringLiteral("secret = "));
    EXPECT_EQ(found, QStringList{"secret = second"});
    EXPECT_EQ(secretTool({"lookup", "service", service, "account", "refresh-token"}), QStringList{"second"});
    removeNow(store, service, QStringLiteral("refresh-token"));
}

TEST(LibsecretStore, AbsentItemsReadAsAbsentAndRemoveAsSuccess)
{
    LibsecretStore store;
    const QString service = freshService();
    EXPECT_EQ(readNow(store, service, QStringLiteral("openai-api-key")), std::nullopt);
    EXPECT_TRUE(removeNow(store, service, QStringLiteral("openai-api-key")));

    ASSERT_TRUE(writeNow(store, service, QStringLiteral("openai-api-key"), "sk"));
    EXPECT_TRUE(removeNow(store, service, QStringLiteral("openai-api-key")));
    EXPECT_EQ(readNow(store, service, QStringLiteral("openai-api-key")), std::nullopt);
}

TEST(LibsecretStore, ServicesAndAccountsAreIndependent)
{
    LibsecretStore store;
    const QString a = freshService();
    const QString b = freshService();
    ASSERT_TRUE(writeNow(store, a, QStringLiteral("access-token"), "a-access"));
    ASSERT_TRUE(writeNow(store, a, QStringLiteral("openai-api-key"), "a-key"));
    ASSERT_TRUE(writeNow(store, b, QStringLiteral("access-token"), "b-access"));
    ASSERT_TRUE(removeNow(store, a, QStringLiteral("access-token")));
    EXPECT_EQ(readNow(store, a, QStringLiteral("openai-api-key")), QByteArray("a-key"));
    EXPECT_EQ(readNow(store, b, QStringLiteral("access-token")), QByteArray("b-access"));
    removeNow(store, a, QStringLiteral("openai-api-key"));
    removeNow(store, b, QStringLiteral("access-token"));
}

TEST(LibsecretStore, AReadRacingAWriteOfTheSameItemIsNeverUnavailable)
{
    // The read asks while the item does not exist yet and looks again once the write has landed: it
    // must not take the item it then finds for a locked one.
    LibsecretStore store;
    for (int round = 0; round < 10; ++round) {
        SCOPED_TRACE(round);
        const QString service = freshService();
        Task<SecretRead> read = store.read(service, QStringLiteral("openai-api-key"));
        Task<bool> written = store.write(service, QStringLiteral("openai-api-key"), "sk-raced");
        const SecretRead answer = test::settled(read);
        EXPECT_TRUE(test::settled(written));
        EXPECT_NE(answer.status, SecretRead::Status::unavailable);
        if (answer.status == SecretRead::Status::found) {
            EXPECT_EQ(answer.value, QByteArray("sk-raced"));
        }
        removeNow(store, service, QStringLiteral("openai-api-key"));
    }
}
