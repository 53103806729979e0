#pragma once

// Service endpoints and identifiers. Compiled-in defaults, each overridable by one environment
// variable so tests and staging builds can point the program elsewhere.

#include <QString>
#include <QUrl>

namespace orvanta {

class Config
{
public:
    static constexpr const char *kBackendUrlVar = "ORVANTA_BACKEND_URL";
    static constexpr const char *kAuthUrlVar = "ORVANTA_AUTH_URL";
    static constexpr const char *kAuthAnonKeyVar = "ORVANTA_AUTH_ANON_KEY";
    static constexpr const char *kOpenAiUrlVar = "ORVANTA_OPENAI_URL";
    static constexpr const char *kOpenAiAccountUrlVar = "ORVANTA_OPENAI_ACCOUNT_URL";
    static constexpr const char *kSecretServiceVar = "ORVANTA_SECRET_SERVICE";
    static constexpr const char *kUpdateFeedUrlVar = "ORVANTA_UPDATE_FEED_URL";
    static constexpr const char *kUrlSchemeVar = "ORVANTA_URL_SCHEME";

    static constexpr const char *kDefaultBackendUrl = "https://orvanta.app";
    static constexpr const char *kDefaultAuthUrl = "https://auth.orvanta.app";
    static constexpr const char *kDefaultAuthAnonKey = "";
    static constexpr const char *kDefaultOpenAiUrl = "https://api.openai.com";
    // Where the user creates API keys and reads the key's usage.
    static constexpr const char *kDefaultOpenAiAccountUrl = "https://platform.openai.com";
    static constexpr const char *kDefaultSecretService = "app.orvanta.Orvanta";
    // The update feed sits on the backend unless the environment names another address.
    static constexpr const char *kDefaultUpdateFeedPath = "/appcast.xml";
    static constexpr const char *kDefaultUrlScheme = "orvanta";

    // Base URLs without a trailing slash; request paths are appended to them.
    QString backendUrl;
    QString authUrl;
    QString authAnonKey;
    QString openAiUrl;
    QString openAiAccountUrl;
    QString secretService;
    // The whole address of the update feed.
    QString updateFeedUrl;
    // The scheme of the callbacks the browser hands back (lower case, without ":").
    QString urlScheme;

    // Without the authentication service's public key no session can be checked or started.
    bool isAuthConfigured() const { return !authAnonKey.isEmpty(); }

    // The defaults with the process environment applied (refused overrides are reported on stderr).
    static Config fromEnvironment();
    // The process-wide configuration, read from the environment on first use.
    static const Config &instance();

    // Checks one base-URL override: https anywhere, plain http only for loopback hosts.
    // Returns the normalised URL, or an empty string and the reason in *why.
    static QString normaliseBaseUrl(const QString &value, QString *why);
    // https anywhere, plain http only to a loopback host; no user or password in it.
    static bool isSecureUrl(const QUrl &url, QString *why = nullptr);
    // Checks one URL scheme override (a letter, then letters, digits, "+", "-" or "."); returns it in
    // lower case, or an empty string.
    static QString normaliseUrlScheme(const QString &value);
};

} // namespace orvanta
