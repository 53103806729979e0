#pragma once

// The account code wired to loopback fakes of the hosted authentication service and the backend,
// an in-memory secret store, a recording browser, manual wake events and hand-driven time.

#include "FakeAuthServer.h"
#include "FakeBackendServer.h"
#include "ManualTime.h"
#include "ManualWakeSource.h"
#include "MemorySecretStore.h"
#include "QtPrinters.h"
#include "RecordingBrowser.h"
#include "StderrCapture.h"
#include "TestSupport.h"
#include "account/AuthManager.h"
#include "account/KeychainHelper.h"
#include "platform/config/Config.h"

#include <QTcpServer>

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace orvanta {

inline void PrintTo(const AuthState &state, std::ostream *os)
{
    switch (state.kind()) {
    case AuthState::Kind::signedIn:
        *os << "signedIn(" << state.email().toStdString() << ')';
        break;
    case AuthState::Kind::unknown:
        *os << "unknown";
        break;
    case AuthState::Kind::signedOut:
        *os << "signedOut";
        break;
    }
}

inline void PrintTo(const AuthError &error, std::ostream *os)
{
    *os << error.plainDescription().toStdString();
}

} // namespace orvanta

namespace orvanta::test {

inline constexpr const char *kAnonKey = "test-anon-key.not-a-real-one";
inline constexpr const char *kEmail = "reader@example.com";

class AccountFixture : public ::testing::Test
{
protected:
    AccountFixture() : auth(kAnonKey), keychain(store, QStringLiteral("test.orvanta.account"))
    {
        config.authUrl = QString::fromStdString(auth.baseUrl());
        config.backendUrl = QString::fromStdString(backend.baseUrl());
        config.authAnonKey = QString::fromLatin1(kAnonKey);
        config.openAiUrl = QStringLiteral("http://127.0.0.1:9");
        config.secretService = keychain.service();
    }

    // Seconds since 1970 on the manual clock.
    double now() const { return double(time.now().toSecsSinceEpoch()); }
    std::string tokenExpiringIn(double seconds, const std::string &subject = "stored") const
    {
        return FakeAuthServer::makeToken(now() + seconds, subject);
    }

    // Stores a session the fake service knows: an access token good for an hour and a refresh token.
    void storeSession(const std::string &access, const std::string &refresh = "refresh-stored")
    {
        keychain.save(QString::fromStdString(access), KeychainKey::accessToken);
        keychain.save(QString::fromStdString(refresh), KeychainKey::refreshToken);
        auth.addAccessToken(access, kEmail);
        auth.addRefreshToken(refresh, kEmail);
        backend.acceptToken(access);
    }
    std::string storeValidSession()
    {
        const std::string access = tokenExpiringIn(3600);
        storeSession(access);
        return access;
    }

    std::unique_ptr<AuthManager> makeAuthManager()
    {
        return std::make_unique<AuthManager>(keychain, config, time, time, browser, wake);
    }
    // A manager whose stored session the fake service has confirmed.
    std::unique_ptr<AuthManager> signedInAuthManager()
    {
        storeValidSession();
        auto manager = makeAuthManager();
        EXPECT_TRUE(spinUntil([&] { return manager->state().isSignedIn(); }));
        return manager;
    }

    std::optional<std::string> stored(KeychainKey key) const
    {
        const auto value = keychain.get(key);
        return value ? std::optional<std::string>(value->toStdString()) : std::nullopt;
    }

    // Lets time pass once the given number of timers is armed (a retry wait has begun).
    void advanceOnceWaiting(int timers, std::chrono::milliseconds by)
    {
        ASSERT_TRUE(spinUntil([&] { return time.activeTimerCount() >= timers; })) << "no wait began";
        time.advance(by);
    }

    // A base URL where nothing listens: requests fail without a response.
    static QString unreachableUrl()
    {
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost);
        return QStringLiteral("http://127.0.0.1:%1").arg(probe.serverPort());
    }

    ManualTime time;
    FakeAuthServer auth;
    FakeBackendServer backend;
    MemorySecretStore store;
    KeychainHelper keychain;
    Config config;
    RecordingBrowser browser;
    ManualWakeSource wake;
};

} // namespace orvanta::test
