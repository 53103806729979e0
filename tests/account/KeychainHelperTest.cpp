#include "ManualTime.h"
#include "MemorySecretStore.h"
#include "TestSupport.h"
#include "account/KeychainHelper.h"

#include <gtest/gtest.h>

using namespace orvanta;
using namespace std::chrono_literals;

namespace {

const QString kService = QStringLiteral("test.orvanta.keychain");
const QString kAccessAccount = QStringLiteral("access-token");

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
        EXPECT_EQ(store.item(kService, QStringLiteral("openai-api-key")), value.toUtf8());
        // A later start reads the same value back.
        KeychainHelper restarted(store, kService);
        EXPECT_EQ(restarted.get(KeychainKey::openAIKey), value);
    }
    // An empty value is a value, not an absence.
    ASSERT_TRUE(keychain.save(QString(), KeychainKey::accessToken));
    EXPECT_EQ(keychain.get(KeychainKey::accessToken), QString());

    EXPECT_TRUE(keychain.save(QStringLiteral("r"), KeychainKey::refreshToken));
    EXPECT_TRUE(store.contains(kService, kAccessAccount));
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
    EXPECT_EQ(test::settled(keychain.fetch(KeychainKey::refreshToken)).status, KeychainValue::Status::absent);
    EXPECT_TRUE(keychain.remove(KeychainKey::refreshToken));
}

TEST(KeychainHelper, FailuresShowAsFalseAndAFailedSaveKeepsTheOldValueStored)
{
    test::MemorySecretStore store;
    KeychainHelper keychain(store, kService);
    keychain.save(QStringLiteral("kept"), KeychainKey::openAIKey);

    store.failWrites = true;
    EXPECT_FALSE(keychain.save(QStringLiteral("new"), KeychainKey::openAIKey));
    EXPECT_FALSE(test::settled(keychain.saveAsync(QStringLiteral("new"), KeychainKey::openAIKey)));
    // The keyring kept the earlier value, and so does what is held.
    EXPECT_EQ(keychain.get(KeychainKey::openAIKey), QStringLiteral("kept"));
    store.failWrites = false;
    EXPECT_EQ(store.item(kService, QStringLiteral("openai-api-key")), QByteArray("kept"));

    // A removal that leaves the item in place is a failure; the value counts as gone here all the same.
    store.failRemoves = true;
    EXPECT_FALSE(keychain.remove(KeychainKey::openAIKey));
    EXPECT_FALSE(test::settled(keychain.removeAsync(KeychainKey::openAIKey)));
    EXPECT_TRUE(store.contains(kService, QStringLiteral("openai-api-key")));
    EXPECT_EQ(keychain.get(KeychainKey::openAIKey), std::nullopt);
}

TEST(KeychainHelper, BytesThatAreNotUtf8ReadAsAbsentAndTextWithoutUtf8FormIsRefused)
{
    test::MemorySecretStore store;
    for (const QByteArray &bytes : {QByteArray("\xff\xfe"), QByteArray("ab\xE2\x82"), QByteArray("\xC0\xAF")}) {
        store.put(kService, kAccessAccount, bytes);
        KeychainHelper keychain(store, kService);
        EXPECT_EQ(keychain.get(KeychainKey::accessToken), std::nullopt) << bytes.toHex().toStdString();
        EXPECT_EQ(test::settled(keychain.fetch(KeychainKey::accessToken)).status, KeychainValue::Status::absent);
    }

    KeychainHelper keychain(store, kService);
    QString loneSurrogate = QStringLiteral("key");
    loneSurrogate.append(QChar(0xD800));
    const int writesBefore = store.writes;
    EXPECT_FALSE(keychain.save(loneSurrogate, KeychainKey::openAIKey));
    EXPECT_EQ(store.writes, writesBefore);
}

TEST(KeychainHelper, TheThreeValuesAreReadOnceAndThenHeld)
{
    test::MemorySecretStore store;
    store.put(kService, kAccessAccount, "access");
    KeychainHelper keychain(store, kService);
    ASSERT_TRUE(keychain.loaded().isDone());
    EXPECT_EQ(store.reads, 3);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(keychain.get(KeychainKey::accessToken), QStringLiteral("access"));
        EXPECT_EQ(test::settled(keychain.fetch(KeychainKey::refreshToken)).status, KeychainValue::Status::absent);
    }
    keychain.save(QStringLiteral("access-2"), KeychainKey::accessToken);
    EXPECT_EQ(test::settled(keychain.fetch(KeychainKey::accessToken)).value(), QStringLiteral("access-2"));
    EXPECT_EQ(store.reads, 3);
}

TEST(KeychainHelper, AStoreThatCannotAnswerIsUnavailableNotAbsentAndIsAskedAgain)
{
    test::MemorySecretStore store;
    store.put(kService, kAccessAccount, "access");
    store.failReads = true;
    KeychainHelper keychain(store, kService);
    EXPECT_EQ(keychain.get(KeychainKey::accessToken), std::nullopt);
    EXPECT_TRUE(test::settled(keychain.fetch(KeychainKey::accessToken)).isUnavailable());

    // The keyring is back (unlocked, restarted).
    store.failReads = false;
    EXPECT_EQ(test::settled(keychain.fetch(KeychainKey::accessToken)).value(), QStringLiteral("access"));
    EXPECT_EQ(keychain.get(KeychainKey::accessToken), QStringLiteral("access"));
}

TEST(KeychainHelper, ASlowStoreIsAwaitedAndChangesReachItInOrder)
{
    test::MemorySecretStore store;
    store.put(kService, kAccessAccount, "old");
    store.hold();
    KeychainHelper keychain(store, kService);
    EXPECT_FALSE(keychain.loaded().isDone());
    EXPECT_EQ(keychain.get(KeychainKey::accessToken), std::nullopt);
    auto fetched = keychain.fetch(KeychainKey::accessToken);

    // A sign-in saves while the first read is still out, then a sign-out removes.
    keychain.save(QStringLiteral("new"), KeychainKey::accessToken);
    EXPECT_EQ(keychain.get(KeychainKey::accessToken), QStringLiteral("new"));
    auto removed = keychain.removeAsync(KeychainKey::accessToken);
    EXPECT_EQ(keychain.get(KeychainKey::accessToken), std::nullopt);

    store.release(true);
    ASSERT_TRUE(keychain.loaded().isDone());
    ASSERT_TRUE(removed.isDone());
    EXPECT_TRUE(removed.result());
    // The late answers of the reads do not bring the old value back.
    EXPECT_EQ(keychain.get(KeychainKey::accessToken), std::nullopt);
    ASSERT_TRUE(fetched.isDone());
    EXPECT_FALSE(store.contains(kService, kAccessAccount));
}

TEST(KeychainHelper, AStoreThatNeverAnswersTimesOutAsUnavailable)
{
    test::ManualTime time;
    test::MemorySecretStore store;
    store.hold();
    KeychainHelper keychain(store, kService, time);
    time.advance(KeychainHelper::kStoreTimeout - 1ms);
    EXPECT_FALSE(keychain.loaded().isDone());
    time.advance(1ms);
    // Each read waits its own turn: three time-outs in a row.
    time.advance(2 * KeychainHelper::kStoreTimeout);
    ASSERT_TRUE(keychain.loaded().isDone());
    auto fetched = keychain.fetch(KeychainKey::accessToken);
    time.advance(KeychainHelper::kStoreTimeout);
    ASSERT_TRUE(fetched.isDone());
    EXPECT_TRUE(fetched.result().isUnavailable());

    auto saved = keychain.saveAsync(QStringLiteral("v"), KeychainKey::openAIKey);
    time.advance(KeychainHelper::kStoreTimeout);
    ASSERT_TRUE(saved.isDone());
    EXPECT_FALSE(saved.result());
    store.release(true);
}

TEST(KeychainHelper, AnswersThatComeAfterTheHelperIsGoneTouchNothing)
{
    test::MemorySecretStore store;
    store.hold();
    {
        KeychainHelper keychain(store, kService);
        keychain.save(QStringLiteral("v"), KeychainKey::accessToken);
        (void)keychain.fetch(KeychainKey::refreshToken);
    }
    // Under the address sanitizer a touch of the freed helper fails here.
    store.release(true);
    test::drainEvents();
}
