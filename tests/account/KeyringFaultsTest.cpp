// The credential store and the session over a real gnome-keyring of the test's own, which the test
// stops (a keyring waiting for its unlock password answers nothing, then everything at once) or locks.

#include "PrivateKeyringTest.h"
#include "QtPrinters.h"
#include "StderrCapture.h"
#include "account/AuthManager.h"
#include "account/BalanceManager.h"
#include "account/KeychainHelper.h"
#include "platform/secrets/LibsecretStore.h"

#include <gtest/gtest.h>

using namespace orvanta;
using namespace orvanta::test;
using namespace std::chrono_literals;

namespace {

// The real store, counting the writes it has answered, so a test knows when a retry has been answered.
class CountingStore final : public SecretStore {
public:
    Task<SecretRead> read(QString service, QString account) override { return m_store.read(service, account); }
    Task<bool> write(QString service, QString account, QByteArray value) override
    {
        const bool stored = co_await m_store.write(service, account, value);
        ++writesAnswered;
        co_return stored;
    }
    Task<bool> remove(QString service, QString account) override { return m_store.remove(service, account); }

    int writesAnswered = 0;

private:
    LibsecretStore m_store;
};

class KeyringFaults : public PrivateKeyringTest {
protected:
    KeyringFaults() : PrivateKeyringTest(QStringLiteral("test.orvanta.faults.")) { }

    // What the keyring itself holds, asked without the helper.
    std::optional<QByteArray> inKeyring(const QString &account)
    {
        LibsecretStore plain;
        return settled(plain.read(service, account)).bytes();
    }
};

} // namespace

TEST_F(KeyringFaults, ASaveTheKeyringAnswersLateIsHeldAndNobodyIsSignedOut)
{
    CountingStore store;
    KeychainHelper keychain(store, service, time);
    ASSERT_TRUE(waitFor(keychain.loaded()));
    AuthManager manager(keychain, config, time, time, browser, wake);
    BalanceManager balance(manager, config, time, time, browser, wake);
    ASSERT_EQ(manager.state(), AuthState::signedOut());
    const std::string access = FakeAuthServer::makeToken(double(time.now().toSecsSinceEpoch()) + 3600, "fresh");
    auth.addAccessToken(access, kEmail);
    backend.acceptToken(access);
    backend.setBalance(600, 10);

    // The user signs in while the keyring waits for its unlock password.
    manager.startSignIn(AuthProvider::google);
    ring.pause();
    manager.handleAuthCallback(
        QStringLiteral("orvanta://auth/callback#access_token=%1&refresh_token=RT").arg(QString::fromStdString(access)));
    ASSERT_TRUE(spinUntil([&] { return manager.state().isSignedIn(); }));
    ASSERT_TRUE(spinUntil([&] { return balance.balanceSeconds() == 600 && !balance.isLoading(); }));

    // Longer than the bound; then the next poll.
    time.advance(KeychainHelper::kStoreTimeout);
    drainEvents();
    EXPECT_EQ(keychain.get(KeychainKey::accessToken), QString::fromStdString(access));
    backend.setBalance(1200, 20);
    StderrCapture log;
    time.advance(BalanceManager::kRefreshInterval);
    ASSERT_TRUE(spinUntil([&] { return !balance.isLoading() && balance.balanceSeconds() != 600; }))
        << log.text().toStdString();
    EXPECT_EQ(balance.balanceSeconds(), 1200);
    EXPECT_EQ(manager.state(), AuthState::signedIn(kEmail));
    EXPECT_FALSE(log.text().contains(QStringLiteral("Signing out")));

    // Unlocked at last: the keyring stores what was written, and the held values are the same.
    ring.resume();
    ASSERT_TRUE(spinUntil([&] { return store.writesAnswered == 2; }));
    EXPECT_EQ(inKeyring(QStringLiteral("access-token")), QByteArray::fromStdString(access));
    EXPECT_EQ(inKeyring(QStringLiteral("refresh-token")), QByteArray("RT"));
    EXPECT_EQ(keychain.get(KeychainKey::refreshToken), QStringLiteral("RT"));
    manager.signOut();
    ASSERT_TRUE(spinUntil([&] { return !inKeyring(QStringLiteral("access-token")); }));
}

TEST_F(KeyringFaults, AWriteTheLockedKeyringRefusesIsTriedAgainAndReportedOnce)
{
    CountingStore store;
    KeychainHelper keychain(store, service, time);
    ASSERT_TRUE(waitFor(keychain.loaded()));
    ASSERT_TRUE(settled(keychain.saveAsync(QStringLiteral("RT-1"), KeychainKey::refreshToken)));
    ASSERT_TRUE(ring.lockDefaultCollection());
    StderrCapture log;

    // A refreshed pair while the collection is locked: refused, and held all the same.
    EXPECT_FALSE(settled(keychain.saveAsync(QStringLiteral("RT-2"), KeychainKey::refreshToken)));
    EXPECT_EQ(keychain.get(KeychainKey::refreshToken), QStringLiteral("RT-2"));
    int answered = store.writesAnswered;
    for (int retry = 1; retry <= 2 * KeychainHelper::kReportAfterFailures; ++retry) {
        time.advance(KeychainHelper::kRetryInterval);
        ASSERT_TRUE(spinUntil([&] { return store.writesAnswered == answered + 1; })) << "retry " << retry;
        answered = store.writesAnswered;
    }
    EXPECT_EQ(log.linesFrom(QStringLiteral("[KeychainHelper] ")),
        QStringList { QStringLiteral("The keyring has refused refresh-token 3 times; trying again every 15 seconds") });
    EXPECT_EQ(keychain.get(KeychainKey::refreshToken), QStringLiteral("RT-2"));

    ASSERT_TRUE(ring.unlockDefaultCollection());
    EXPECT_EQ(inKeyring(QStringLiteral("refresh-token")), QByteArray("RT-1"));
    time.advance(KeychainHelper::kRetryInterval);
    ASSERT_TRUE(spinUntil([&] { return store.writesAnswered == answered + 1; }));
    EXPECT_EQ(inKeyring(QStringLiteral("refresh-token")), QByteArray("RT-2"));
    EXPECT_TRUE(log.linesFrom(QStringLiteral("[KeychainHelper] "))
                    .contains(QStringLiteral("The keyring has stored refresh-token now")));
    EXPECT_FALSE(log.text().contains(QStringLiteral("RT-")));
    time.advance(3 * KeychainHelper::kRetryInterval);
    drainEvents();
    EXPECT_EQ(store.writesAnswered, answered + 1);
    EXPECT_TRUE(settled(keychain.removeAsync(KeychainKey::refreshToken)));
}

TEST_F(KeyringFaults, ALockedKeyringAtStartIsNoEmptyOneAndTheSessionIsCheckedOnceItIsUnlocked)
{
    {
        LibsecretStore plain;
        const std::string access = FakeAuthServer::makeToken(double(time.now().toSecsSinceEpoch()) + 3600, "stored");
        auth.addAccessToken(access, kEmail);
        ASSERT_TRUE(settled(plain.write(service, QStringLiteral("access-token"), QByteArray::fromStdString(access))));
        ASSERT_TRUE(settled(plain.write(service, QStringLiteral("refresh-token"), "RT-stored")));
    }
    ASSERT_TRUE(ring.lockDefaultCollection());
    CountingStore store;
    KeychainHelper keychain(store, service, time);
    ASSERT_TRUE(waitFor(keychain.loaded()));
    EXPECT_TRUE(keychain.held(KeychainKey::accessToken).isUnavailable());
    EXPECT_TRUE(keychain.held(KeychainKey::refreshToken).isUnavailable());
    // Nothing was stored under the own key's name: that the keyring can say even while locked.
    EXPECT_EQ(keychain.held(KeychainKey::openAIKey).status, KeychainValue::Status::absent);

    StderrCapture log;
    AuthManager manager(keychain, config, time, time, browser, wake);
    drainEvents();
    EXPECT_EQ(manager.state(), AuthState::unknown());
    EXPECT_EQ(auth.http().requestCount(), 0u);

    // Unlocked: the next read finds the session, and the manager checks it at once.
    ASSERT_TRUE(ring.unlockDefaultCollection());
    // A read still on its way when the collection was unlocked may answer as locked: the next one
    // comes an interval later.
    for (int retry = 0; retry < 3 && !keychain.isKnown(); ++retry) {
        time.advance(KeychainHelper::kRetryInterval);
        spinUntil([&] { return keychain.isKnown(); }, 2s);
    }
    ASSERT_TRUE(keychain.isKnown());
    ASSERT_TRUE(spinUntil([&] { return manager.state().isSignedIn(); })) << log.text().toStdString();
    EXPECT_FALSE(log.text().contains(QStringLiteral("Signing out")));
    EXPECT_EQ(keychain.get(KeychainKey::refreshToken), QStringLiteral("RT-stored"));
    manager.signOut();
    ASSERT_TRUE(spinUntil([&] { return !inKeyring(QStringLiteral("access-token")); }));
}
