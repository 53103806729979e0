#include "ManualTime.h"
#include "MemorySecretStore.h"
#include "StderrCapture.h"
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

TEST(KeychainHelper, AFailedWriteIsHeldAndTriedAgainUntilTheKeyringHasIt)
{
    test::ManualTime time;
    test::MemorySecretStore store;
    KeychainHelper keychain(store, kService, time);
    keychain.save(QStringLiteral("kept"), KeychainKey::openAIKey);

    store.failWrites = true;
    EXPECT_FALSE(keychain.save(QStringLiteral("new"), KeychainKey::openAIKey));
    // What was last written is held, whatever the keyring answered.
    EXPECT_EQ(keychain.get(KeychainKey::openAIKey), QStringLiteral("new"));
    EXPECT_EQ(store.item(kService, QStringLiteral("openai-api-key")), QByteArray("kept"));
    const int writes = store.writes;
    time.advance(KeychainHelper::kRetryInterval - 1ms);
    EXPECT_EQ(store.writes, writes);
    time.advance(1ms);
    EXPECT_EQ(store.writes, writes + 1);

    // The keyring takes it at a later attempt.
    store.failWrites = false;
    time.advance(KeychainHelper::kRetryInterval);
    EXPECT_EQ(store.item(kService, QStringLiteral("openai-api-key")), QByteArray("new"));
    time.advance(10 * KeychainHelper::kRetryInterval);
    EXPECT_EQ(store.writes, writes + 2);

    // A removal that leaves the item in place is a failure; the value counts as gone here all the
    // same, and the removal is tried again.
    store.failRemoves = true;
    EXPECT_FALSE(keychain.remove(KeychainKey::openAIKey));
    EXPECT_FALSE(test::settled(keychain.removeAsync(KeychainKey::openAIKey)));
    EXPECT_TRUE(store.contains(kService, QStringLiteral("openai-api-key")));
    EXPECT_EQ(keychain.get(KeychainKey::openAIKey), std::nullopt);
    store.failRemoves = false;
    time.advance(KeychainHelper::kRetryInterval);
    EXPECT_FALSE(store.contains(kService, QStringLiteral("openai-api-key")));
    EXPECT_EQ(keychain.get(KeychainKey::openAIKey), std::nullopt);
}

TEST(KeychainHelper, AWriteThatKeepsFailingIsReportedOnce)
{
    test::ManualTime time;
    test::MemorySecretStore store;
    KeychainHelper keychain(store, kService, time);
    test::StderrCapture log;
    store.failWrites = true;
    keychain.save(QStringLiteral("access"), KeychainKey::accessToken);
    time.advance(20 * KeychainHelper::kRetryInterval);
    EXPECT_GE(store.writes, 20);
    const QStringList lines = log.linesFrom(QStringLiteral("[KeychainHelper] "));
    EXPECT_EQ(lines, QStringList{QStringLiteral("The keyring has refused access-token 3 times; trying again every 15 "
                                                "seconds")});
    store.failWrites = false;
    time.advance(KeychainHelper::kRetryInterval);
    EXPECT_EQ(store.item(kService, kAccessAccount), QByteArray("access"));
    EXPECT_EQ(log.linesFrom(QStringLiteral("[KeychainHelper] ")).size(), 2);
    EXPECT_FALSE(log.text().contains(QStringLiteral("access\n")));
}

TEST(KeychainHelper, ALateWriteIsHeldAndTheNewerValueFollowsItIntoTheKeyring)
{
    test::ManualTime time;
    test::MemorySecretStore store;
    KeychainHelper keychain(store, kService, time);
    ASSERT_TRUE(keychain.loaded().isDone());
    store.hold();
    // A refreshed pair, then another one, while the keyring waits for its unlock password.
    auto first = keychain.saveAsync(QStringLiteral("refresh-2"), KeychainKey::refreshToken);
    time.advance(KeychainHelper::kStoreTimeout);
    ASSERT_TRUE(first.isDone());
    EXPECT_FALSE(first.result());
    EXPECT_EQ(keychain.get(KeychainKey::refreshToken), QStringLiteral("refresh-2"));
    auto second = keychain.saveAsync(QStringLiteral("refresh-3"), KeychainKey::refreshToken);
    EXPECT_EQ(keychain.get(KeychainKey::refreshToken), QStringLiteral("refresh-3"));
    // One write at a time per key: the second waits for the keyring's answer to the first.
    EXPECT_EQ(store.held(), 1u);

    store.release(true);
    EXPECT_EQ(store.item(kService, QStringLiteral("refresh-token")), QByteArray("refresh-3"));
    ASSERT_TRUE(second.isDone());
    EXPECT_TRUE(second.result());
    EXPECT_EQ(keychain.get(KeychainKey::refreshToken), QStringLiteral("refresh-3"));
    EXPECT_EQ(store.writes, 2);
    time.advance(KeychainHelper::kRetryInterval);
    EXPECT_EQ(store.writes, 2);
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

TEST(KeychainHelper, AStoreThatDoesNotAnswerCostsOneBoundAndItsLateAnswersAreUsed)
{
    test::ManualTime time;
    test::MemorySecretStore store;
    store.put(kService, kAccessAccount, "access");
    store.hold();
    KeychainHelper keychain(store, kService, time);
    // The three reads are asked for together.
    EXPECT_EQ(store.held(), 3u);
    time.advance(KeychainHelper::kStoreTimeout - 1ms);
    EXPECT_FALSE(keychain.loaded().isDone());
    time.advance(1ms);
    ASSERT_TRUE(keychain.loaded().isDone());
    EXPECT_FALSE(keychain.isKnown());
    EXPECT_TRUE(keychain.held(KeychainKey::accessToken).isUnavailable());

    // A fetch joins the read in flight instead of asking again, and gives up after the bound.
    auto fetched = keychain.fetch(KeychainKey::accessToken);
    EXPECT_EQ(store.reads, 3);
    time.advance(KeychainHelper::kStoreTimeout);
    ASSERT_TRUE(fetched.isDone());
    EXPECT_TRUE(fetched.result().isUnavailable());
    auto saved = keychain.saveAsync(QStringLiteral("v"), KeychainKey::openAIKey);
    time.advance(KeychainHelper::kStoreTimeout);
    ASSERT_TRUE(saved.isDone());
    EXPECT_FALSE(saved.result());
    EXPECT_EQ(keychain.get(KeychainKey::openAIKey), QStringLiteral("v"));

    // The keyring answers at last: what it holds is used, what was written since stays.
    store.release(true);
    ASSERT_TRUE(keychain.isKnown());
    EXPECT_EQ(keychain.get(KeychainKey::accessToken), QStringLiteral("access"));
    EXPECT_EQ(keychain.held(KeychainKey::refreshToken).status, KeychainValue::Status::absent);
    EXPECT_EQ(keychain.get(KeychainKey::openAIKey), QStringLiteral("v"));
    EXPECT_EQ(store.item(kService, QStringLiteral("openai-api-key")), QByteArray("v"));
}

TEST(KeychainHelper, AReadTheStoreCouldNotAnswerIsAskedAgainUntilItDoes)
{
    test::ManualTime time;
    test::MemorySecretStore store;
    store.put(kService, kAccessAccount, "access");
    store.failReads = true;
    KeychainHelper keychain(store, kService, time);
    ASSERT_TRUE(keychain.loaded().isDone());
    EXPECT_FALSE(keychain.isKnown());
    time.advance(3 * KeychainHelper::kRetryInterval);
    EXPECT_EQ(store.reads, 12);
    store.failReads = false;
    time.advance(KeychainHelper::kRetryInterval);
    ASSERT_TRUE(keychain.isKnown());
    EXPECT_EQ(keychain.get(KeychainKey::accessToken), QStringLiteral("access"));
    time.advance(3 * KeychainHelper::kRetryInterval);
    EXPECT_EQ(store.reads, 15);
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
