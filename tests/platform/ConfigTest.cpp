#include "platform/config/Config.h"

#include <gtest/gtest.h>

using orvanta::Config;

TEST(Config, BaseUrlOverridesAreCheckedAndNormalised)
{
    struct Case
    {
        const char *value;
        const char *expected; // "" = refused
    };
    const Case cases[] = {
        {"https://api.example.com", "https://api.example.com"},
        {"https://api.example.com/", "https://api.example.com"},
        {"https://api.example.com:8443//", "https://api.example.com:8443"},
        {"http://127.0.0.1:5555", "http://127.0.0.1:5555"},
        {"http://localhost:80/", "http://localhost:80"},
        {"http://[::1]:9000", "http://[::1]:9000"},
        {"http://example.com", ""},
        {"http://10.0.0.1:80", ""},
        {"ftp://127.0.0.1", ""},
        {"not a url", ""},
        {"https://user:pw@example.com", ""},
        {"https://example.com/?a=b", ""},
    };
    for (const auto &c : cases) {
        QString why;
        const QString got = Config::normaliseBaseUrl(QString::fromLatin1(c.value), &why);
        EXPECT_EQ(got.toStdString(), c.expected) << c.value;
        if (got.isEmpty()) {
            EXPECT_FALSE(why.isEmpty()) << c.value;
        }
    }
}

TEST(Config, EnvironmentOverridesApplyAndRefusedOnesKeepTheDefault)
{
    qputenv(Config::kBackendUrlVar, "http://127.0.0.1:1234/");
    qputenv(Config::kOpenAiUrlVar, "http://api.example.org");
    qputenv(Config::kAuthAnonKeyVar, "anon");
    qputenv(Config::kSecretServiceVar, "test.orvanta");
    qunsetenv(Config::kAuthUrlVar);
    const Config c = Config::fromEnvironment();
    EXPECT_EQ(c.backendUrl, QStringLiteral("http://127.0.0.1:1234"));
    EXPECT_EQ(c.openAiUrl, QString::fromLatin1(Config::kDefaultOpenAiUrl));
    EXPECT_EQ(c.authUrl, QString::fromLatin1(Config::kDefaultAuthUrl));
    EXPECT_EQ(c.authAnonKey, QStringLiteral("anon"));
    EXPECT_EQ(c.secretService, QStringLiteral("test.orvanta"));
    for (auto *v : {Config::kBackendUrlVar, Config::kOpenAiUrlVar, Config::kAuthAnonKeyVar, Config::kSecretServiceVar})
        qunsetenv(v);
    const Config d = Config::fromEnvironment();
    EXPECT_EQ(d.backendUrl, QString::fromLatin1(Config::kDefaultBackendUrl));
    EXPECT_TRUE(d.authAnonKey.isEmpty());
}

TEST(Config, UpdateFeedFollowsTheBackendUnlessNamedAndMustBeSecure)
{
    struct Case
    {
        const char *backend;  // nullptr = unset
        const char *feed;     // nullptr = unset
        const char *expected;
    };
    const Case cases[] = {
        {nullptr, nullptr, "https://orvanta.app/appcast.xml"},
        {"http://127.0.0.1:4000/", nullptr, "http://127.0.0.1:4000/appcast.xml"},
        {nullptr, "https://updates.example.com/feed.xml?channel=stable", "https://updates.example.com/feed.xml?channel=stable"},
        {nullptr, "http://127.0.0.1:9/appcast.xml", "http://127.0.0.1:9/appcast.xml"},
        // Refused: the feed decides what the user is offered, so it comes only over https.
        {nullptr, "http://updates.example.com/appcast.xml", "https://orvanta.app/appcast.xml"},
        {nullptr, "https://user:secret@updates.example.com/appcast.xml", "https://orvanta.app/appcast.xml"},
        {nullptr, "file:///tmp/appcast.xml", "https://orvanta.app/appcast.xml"},
        {nullptr, "appcast.xml", "https://orvanta.app/appcast.xml"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.feed ? c.feed : "(no feed override)");
        c.backend ? qputenv(Config::kBackendUrlVar, c.backend) : qunsetenv(Config::kBackendUrlVar);
        c.feed ? qputenv(Config::kUpdateFeedUrlVar, c.feed) : qunsetenv(Config::kUpdateFeedUrlVar);
        EXPECT_EQ(Config::fromEnvironment().updateFeedUrl.toStdString(), c.expected);
    }
    qunsetenv(Config::kBackendUrlVar);
    qunsetenv(Config::kUpdateFeedUrlVar);
}

TEST(Config, UrlSchemeOverridesAreCheckedAndLowerCased)
{
    struct Case
    {
        const char *value; // nullptr = unset
        const char *expected;
    };
    const Case cases[] = {
        {nullptr, "orvanta"},
        {"orvanta-test", "orvanta-test"},
        {"Orvanta+Dev.2", "orvanta+dev.2"},
        {"", "orvanta"},
        {"2orvanta", "orvanta"},
        {"orvanta://", "orvanta"},
        {"or vanta", "orvanta"},
        {"https:", "orvanta"},
    };
    for (const auto &c : cases) {
        if (c.value)
            qputenv(Config::kUrlSchemeVar, c.value);
        else
            qunsetenv(Config::kUrlSchemeVar);
        EXPECT_EQ(Config::fromEnvironment().urlScheme.toStdString(), c.expected) << (c.value ? c.value : "(unset)");
    }
    qunsetenv(Config::kUrlSchemeVar);
}
