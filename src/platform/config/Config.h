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
    static constexpr const char *kSecretServiceVar = "ORVANTA_SECRET_SERVICE";

    static constexpr const char *kDefaultBackendUrl = "https://orvanta.app";
    static constexpr const char *kDefaultAuthUrl = "https://auth.orvanta.app";
    static constexpr const char *kDefaultAuthAnonKey = "";
    static constexpr const char *kDefaultOpenAiUrl = "https://api.openai.com";
    static constexpr const char *kDefaultSecretService = "app.orvanta.Orvanta";

    // Base URLs without a trailing slash; request paths are appended to them.
    QString backendUrl;
    QString authUrl;
    QString authAnonKey;
    QString openAiUrl;
    QString secretService;

    // Without the authentication service's public key no session can be checked or started.
    bool isAuthConfigured() const { return !authAnonKey.isEmpty(); }

    // The defaults with the process environment applied (refused overrides are reported on stderr).
    static Config fromEnvironment();
    // The process-wide configuration, read from the environment on first use.
    static const Config &instance();

    // Checks one base-URL override: https anywhere, plain http only for loopback hosts.
    // Returns the normalised URL, or an empty string and the reason in *why.
    static QString normaliseBaseUrl(const QString &value, QString *why);
};

} // namespace orvanta
