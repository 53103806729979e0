#include "MemorySecretStore.h"
#include "account/KeychainHelper.h"

#include <gtest/gtest.h>

using namespace orvanta;

namespace {

const QString kService = QStringLiteral("test.orvanta.keychain");

} // namespace

TEST(KeychainHelper, StoresEachKeyUnderItsAccountAndReturnsValuesByteForByte)
{
    test::MemorySecretStore store;
    KeychainHelper keychain(store, kService);

    const std::vector<QString> values = {
        QString(),
        QStringLiteral(" sk-with spaces and\ttabs \n"),
        QStringLiteral("Grüße, 世界 🎧"),
        QString::fromUtf8("\xEF\xBB\xBF" "bom-first"),
        QString(5000, QLatin1Char('x')),
        QStringLiteral("MixedCase"),
    };
    for (const QString &value : values) {
        ASSERT_TRUE(keychain.save(value, KeychainKey::openAIKey));
        const auto got = keychain.get(KeychainKey::openAIKey);
        ASSERT_TRUE(got.has_value()) << value.toStdString();
        EXPECT_EQ(*got, value);
        EXPECT_EQ(store.read(kService, QStringLiteral("openai-api-key")), value.toUtf8());
    }
    // An empty value is a value, not an absence.
    ASSERT_TRUE(keychain.save(QString(), KeychainKey::accessToken));
    EXPECT_EQ(keychain.get(KeychainKey::accessToken), QString());

    EXPECT_TRUE(keychain.save(QStringLiteral("r"), KeychainKey::refreshToken));
    EXPECT_TRUE(store.contains(kService, QStringLiteral("access-token")));
    EXPECT_TRUE(store.contains(kService, QStringLiteral("refresh-token")));
}

TEST(KeychainHelper, SavingAgainKeepsOnlyTheLatestValueAndKeysAreIndependent)
{
    test::MemorySecretStore store;
    KeychainHelper keychain(store, kService);
    keychain.save(QStringLiteral("own-key"), KeychainKey::openAIKey);
    keychain.save(QStringLiteral("first"), KeychainKey::accessToken);
    keychain.save(QStringLiteral("second"), KeychainKey::accessToken);
    EXPECT_EQ(keychain.get(KeychainKey::accessToken), QStringLiteral("second"));
    EXPECT_EQ(store.size(), 2u);

    EXPECT_TRUE(keychain.remove(KeychainKey::accessToken));
    EXPECT_EQ(keychain.get(KeychainKey::accessToken), std::nullopt);
    EXPECT_EQ(keychain.get(KeychainKey::openAIKey), QStringLiteral("own-key"));
}

TEST(KeychainHelper, AbsentKeysReadAsAbsentAndRemoveAsSuccess)
{
    test::MemorySecretStore store;
    KeychainHelper keychain(store, kService);
    EXPECT_EQ(keychain.get(KeychainKey::refreshToken), std::nullopt);
    EXPECT_TRUE(keychain.remove(KeychainKey::refreshToken));
}

TEST(KeychainHelper, FailuresShowAsFalseOrAbsentAndAFailedSaveKeepsTheOldValue)
{
    test::MemorySecretStore store;
    KeychainHelper keychain(store, kService);
    keychain.save(QStringLiteral("kept"), KeychainKey::openAIKey);

    store.failWrites = true;
    EXPECT_FALSE(keychain.save(QStringLiteral("new"), KeychainKey::openAIKey));
    store.failWrites = false;
    EXPECT_EQ(keychain.get(KeychainKey::openAIKey), QStringLiteral("kept"));

    store.failRemoves = true;
    EXPECT_FALSE(keychain.remove(KeychainKey::openAIKey));
    store.failRemoves = false;

    store.failReads = true;
    EXPECT_EQ(keychain.get(KeychainKey::openAIKey), std::nullopt);
}

TEST(KeychainHelper, BytesThatAreNotUtf8ReadAsAbsentAndTextWithoutUtf8FormIsRefused)
{
    test::MemorySecretStore store;
    KeychainHelper keychain(store, kService);
    for (const QByteArray &bytes : {QByteArray("\xff\xfe"), QByteArray("ab\xE2\x82"), QByteArray("\xC0\xAF")}) {
        store.write(kService, QStringLiteral("access-token"), bytes);
        EXPECT_EQ(keychain.get(KeychainKey::accessToken), std::nullopt) << bytes.toHex().toStdString();
    }

    QString loneSurrogate = QStringLiteral("key");
    loneSurrogate.append(QChar(0xD800));
    const int writesBefore = store.writes;
    EXPECT_FALSE(keychain.save(loneSurrogate, KeychainKey::openAIKey));
    EXPECT_EQ(store.writes, writesBefore);
}
