#pragma once

// The narration engine wired to its speech sources: the speech fake answers both endpoints, the
// sign-in session and the balance run against fakes of the authentication service and the
// backend's credits, and the credentials live in a store in memory.

#include "FakeAuthServer.h"
#include "FakeBackendServer.h"
#include "FakeSpeechServer.h"
#include "ManualWakeSource.h"
#include "MemorySecretStore.h"
#include "QtPrinters.h"
#include "RecordingBrowser.h"
#include "SpeechManagerHarness.h"

#include "account/AuthManager.h"
#include "account/BalanceManager.h"
#include "account/KeychainHelper.h"
#include "platform/config/Config.h"
#include "platform/net/Http.h"

#include <QDateTime>

#include <memory>
#include <string>

namespace orvanta::test {

inline constexpr const char *kNarrationAnonKey = "narration-anon-key";
inline constexpr const char *kReaderEmail = "reader@example.com";
inline constexpr const char *kOwnKey = "sk-test_Key.0123456789";

class SpeechServices {
public:
    SpeechServices(Clock &clock, Scheduler &scheduler)
        : auth(kNarrationAnonKey), keychain(store, QStringLiteral("test.orvanta.narration")), m_clock(clock),
          m_scheduler(scheduler)
    {
        accountConfig.authUrl = QString::fromStdString(auth.baseUrl());
        accountConfig.backendUrl = QString::fromStdString(backend.baseUrl());
        accountConfig.authAnonKey = QString::fromLatin1(kNarrationAnonKey);
        accountConfig.openAiUrl = QString::fromStdString(speechServer.baseUrl());
        accountConfig.secretService = keychain.service();
        // The credits come from the backend fake, the speech stream from the speech fake.
        speechConfig = accountConfig;
        speechConfig.backendUrl = QString::fromStdString(speechServer.baseUrl());
        restartAccount();
    }

    void attach(SpeechManager &speech) { speech.setSpeechSources(keychain, *authManager, *balance, speechConfig); }

    ~SpeechServices() { settle(); }

    // A new session and credits client, as at start-up: they check what the store holds now.
    void restartAccount()
    {
        settle();
        balance.reset();
        authManager = std::make_unique<AuthManager>(keychain, accountConfig, m_clock, m_scheduler, browser, wake);
        balance = std::make_unique<BalanceManager>(*authManager, accountConfig, m_clock, m_scheduler, browser, wake);
    }

    std::string tokenExpiringIn(double seconds) const
    {
        return FakeAuthServer::makeToken(double(m_clock.now().toSecsSinceEpoch()) + seconds, "reader");
    }

    // Signs in through the browser callback and waits for the first balance; returns the access token.
    std::string signIn(qint64 balanceSeconds = 5400, qint64 minutes = 90)
    {
        const std::string access = tokenExpiringIn(3600);
        const std::string refresh = "refresh-" + std::to_string(++m_sessions);
        auth.addAccessToken(access, kReaderEmail);
        auth.addRefreshToken(refresh, kReaderEmail);
        backend.acceptToken(access);
        backend.setBalance(balanceSeconds, minutes);
        const std::size_t polls = balancePolls();
        authManager->startSignIn(AuthProvider::google);
        authManager->handleAuthCallback(QStringLiteral("orvanta://auth/callback#access_token=%1&refresh_token=%2")
                                            .arg(QString::fromStdString(access), QString::fromStdString(refresh)));
        EXPECT_TRUE(spinUntil([&] {
            return authManager->state().isSignedIn() && balancePolls() > polls && !balance->isLoading();
        })) << "not signed in";
        EXPECT_EQ(balance->balanceSeconds(), balanceSeconds);
        return access;
    }

    // Lets the session check and a balance poll under way finish: their coroutines resume on the objects.
    void settle()
    {
        if (!authManager)
            return;
        EXPECT_TRUE(spinUntil([&] {
            return authManager->state().kind() != AuthState::Kind::unknown && !authManager->isLoading()
                && !balance->isLoading();
        })) << "the account did not settle";
        drainEvents();
    }

    std::size_t balancePolls() const { return backend.http().requests("GET", FakeBackendServer::kBalancePath).size(); }

    FakeSpeechServer speechServer;
    FakeAuthServer auth;
    FakeBackendServer backend;
    MemorySecretStore store;
    KeychainHelper keychain;
    Config accountConfig;
    Config speechConfig;
    RecordingBrowser browser;
    ManualWakeSource wake;
    std::unique_ptr<AuthManager> authManager;
    std::unique_ptr<BalanceManager> balance;

private:
    Clock &m_clock;
    Scheduler &m_scheduler;
    int m_sessions = 0;
};

// The manager on the manual output and hand-driven time, with its sources.
class NarrationTest : public SpeechManagerTest {
protected:
    ~NarrationTest() override
    {
        // The engine goes first: it refers to the account objects.
        restart();
        Http::setTransferTimeout(Http::kDefaultTransferTimeout);
    }

    void prepare(TestSpeechManager &s) override { services.attach(s); }

    // Runs speak() until the narration is refused or under way.
    void speak(const QString &text)
    {
        auto task = speech().speak(text);
        ASSERT_TRUE(waitFor(task)) << "speak() did not return";
    }
    // The request goes out from the event loop: spin until the fake has seen n of them.
    bool requestsArrived(std::size_t n)
    {
        return spinUntil([&] { return services.speechServer.requests().size() >= n; });
    }
    std::string errorText() const
    {
        const auto error = m_speech->currentError();
        return error ? error->errorDescription().toStdString() : "<none>";
    }

    SpeechServices services { m_time, m_time };
    FakeSpeechServer &server = services.speechServer;
};

} // namespace orvanta::test
