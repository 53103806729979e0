#pragma once

// What the tests over the test's own gnome-keyring start from, a keyring they stop (a keyring that
// waits for its unlock password answers nothing, then everything at once) or lock: the account's
// configuration pointed at loopback fakes of the authentication and backend servers, a service name
// of the test's own, and a manual clock. Each test leaves the keyring answering and unlocked.

#include "FakeAuthServer.h"
#include "FakeBackendServer.h"
#include "ManualTime.h"
#include "ManualWakeSource.h"
#include "PrivateKeyring.h"
#include "RecordingBrowser.h"
#include "TestSupport.h"

#include "platform/config/Config.h"

#include <QUuid>

#include <gtest/gtest.h>

namespace orvanta::test {

class PrivateKeyringTest : public ::testing::Test
{
protected:
    static constexpr const char *kAnonKey = "test-anon-key.not-a-real-one";
    static constexpr const char *kEmail = "reader@example.com";

    // The service name: this prefix and a fresh id, so no test sees another's items.
    explicit PrivateKeyringTest(const QString &servicePrefix)
        : ring(PrivateKeyring::shared()), service(servicePrefix + QUuid::createUuid().toString(QUuid::WithoutBraces)),
          auth(kAnonKey)
    {
        config.authUrl = QString::fromStdString(auth.baseUrl());
        config.backendUrl = QString::fromStdString(backend.baseUrl());
        config.authAnonKey = QString::fromLatin1(kAnonKey);
        config.openAiUrl = QStringLiteral("http://127.0.0.1:9");
        config.secretService = service;
    }
    void SetUp() override { ASSERT_TRUE(ring.isRunning()) << ring.log().toStdString(); }
    void TearDown() override
    {
        ring.resume();
        ring.unlockDefaultCollection();
        drainEvents();
    }

    PrivateKeyring &ring;
    const QString service;
    ManualTime time;
    FakeAuthServer auth;
    FakeBackendServer backend;
    Config config;
    RecordingBrowser browser;
    ManualWakeSource wake;
};

} // namespace orvanta::test
