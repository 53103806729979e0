#include "account/KeychainHelper.h"
#include "platform/secrets/LibsecretStore.h"

#include <QCoreApplication>
#include <QUuid>

#include <gtest/gtest.h>

using namespace orvanta;

// Through the desktop's secret service, as the program runs.
TEST(KeychainSecrets, KeepsTheThreeKeysApartAndValuesUnchanged)
{
    LibsecretStore store;
    const QString service
        = QStringLiteral("test.orvanta.keychain.") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    KeychainHelper keychain(store, service);

    ASSERT_TRUE(keychain.save(QStringLiteral("sk-own key"), KeychainKey::openAIKey));
    ASSERT_TRUE(keychain.save(QStringLiteral("access"), KeychainKey::accessToken));
    ASSERT_TRUE(keychain.save(QStringLiteral("refresh"), KeychainKey::refreshToken));
    ASSERT_TRUE(keychain.save(QStringLiteral("access-2 ✓"), KeychainKey::accessToken));
    EXPECT_EQ(keychain.get(KeychainKey::accessToken), QStringLiteral("access-2 ✓"));
    EXPECT_EQ(keychain.get(KeychainKey::refreshToken), QStringLiteral("refresh"));

    EXPECT_TRUE(keychain.remove(KeychainKey::accessToken));
    EXPECT_TRUE(keychain.remove(KeychainKey::refreshToken));
    EXPECT_TRUE(keychain.remove(KeychainKey::refreshToken));
    EXPECT_EQ(keychain.get(KeychainKey::accessToken), std::nullopt);
    EXPECT_EQ(keychain.get(KeychainKey::openAIKey), QStringLiteral("sk-own key"));

    ASSERT_TRUE(keychain.save(QString(), KeychainKey::openAIKey));
    EXPECT_EQ(keychain.get(KeychainKey::openAIKey), QString());

    // Bytes that some other program left there and that are not UTF-8 read as absent.
    ASSERT_TRUE(store.write(service, QStringLiteral("refresh-token"), QByteArray("\xff\x00\xfe", 3)));
    EXPECT_EQ(keychain.get(KeychainKey::refreshToken), std::nullopt);

    for (auto key : {KeychainKey::openAIKey, KeychainKey::refreshToken})
        keychain.remove(key);
}
