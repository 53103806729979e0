#include "platform/config/Config.h"

#include <QHostAddress>

#include <cstdio>

namespace orvanta {

namespace {

bool isLoopbackHost(const QString &host)
{
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        return true;
    QHostAddress address;
    return address.setAddress(host) && address.isLoopback();
}

QString baseUrlFromEnvironment(const char *var, const char *fallback)
{
    const QString value = qEnvironmentVariable(var);
    if (value.isEmpty())
        return QString::fromLatin1(fallback);
    QString why;
    const QString url = Config::normaliseBaseUrl(value, &why);
    if (url.isEmpty()) {
        // The value itself is not echoed: a refused URL may carry a user and password.
        std::fprintf(stderr, "%s refused: %s; using %s\n", var, qPrintable(why), fallback);
        return QString::fromLatin1(fallback);
    }
    return url;
}

QString feedUrlFromEnvironment(const char *var, const QString &fallback)
{
    const QString value = qEnvironmentVariable(var).trimmed();
    if (value.isEmpty())
        return fallback;
    QString why;
    if (!Config::isSecureUrl(QUrl(value, QUrl::StrictMode), &why)) {
        std::fprintf(stderr, "%s refused: %s; using %s\n", var, qPrintable(why), qPrintable(fallback));
        return fallback;
    }
    return value;
}

QString textFromEnvironment(const char *var, const char *fallback)
{
    return qEnvironmentVariableIsSet(var) ? qEnvironmentVariable(var) : QString::fromLatin1(fallback);
}

} // namespace

QString Config::normaliseBaseUrl(const QString &value, QString *why)
{
    QString text = value.trimmed();
    while (text.endsWith(QLatin1Char('/')))
        text.chop(1);
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty()) {
        *why = QStringLiteral("not an absolute URL");
        return {};
    }
    if (!url.query().isEmpty() || !url.fragment().isEmpty() || !url.userInfo().isEmpty()) {
        *why = QStringLiteral("a base URL carries no query, fragment or user");
        return {};
    }
    if (!isSecureUrl(url, why))
        return {};
    return text;
}

bool Config::isSecureUrl(const QUrl &url, QString *why)
{
    QString reason;
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty())
        reason = QStringLiteral("not an absolute URL");
    else if (!url.userInfo().isEmpty())
        reason = QStringLiteral("the address carries a user or password");
    else if (scheme == QLatin1String("http") && !isLoopbackHost(url.host()))
        reason = QStringLiteral("plain http is accepted only for loopback hosts");
    else if (scheme != QLatin1String("http") && scheme != QLatin1String("https"))
        reason = QStringLiteral("the scheme must be https");
    if (why)
        *why = reason;
    return reason.isEmpty();
}

QString Config::normaliseUrlScheme(const QString &value)
{
    const QString scheme = value.trimmed().toLower();
    if (scheme.isEmpty() || scheme.front() < QLatin1Char('a') || scheme.front() > QLatin1Char('z'))
        return {};
    for (const QChar c : scheme) {
        const bool allowed = (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            || (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('+') || c == QLatin1Char('-')
            || c == QLatin1Char('.');
        if (!allowed)
            return {};
    }
    return scheme;
}

Config Config::fromEnvironment()
{
    Config c;
    c.backendUrl = baseUrlFromEnvironment(kBackendUrlVar, kDefaultBackendUrl);
    c.authUrl = baseUrlFromEnvironment(kAuthUrlVar, kDefaultAuthUrl);
    c.openAiUrl = baseUrlFromEnvironment(kOpenAiUrlVar, kDefaultOpenAiUrl);
    c.openAiAccountUrl = baseUrlFromEnvironment(kOpenAiAccountUrlVar, kDefaultOpenAiAccountUrl);
    c.authAnonKey = textFromEnvironment(kAuthAnonKeyVar, kDefaultAuthAnonKey);
    c.secretService = textFromEnvironment(kSecretServiceVar, kDefaultSecretService);
    c.updateFeedUrl = feedUrlFromEnvironment(kUpdateFeedUrlVar, c.backendUrl + QLatin1String(kDefaultUpdateFeedPath));
    if (c.secretService.isEmpty())
        c.secretService = QString::fromLatin1(kDefaultSecretService);
    c.urlScheme = QString::fromLatin1(kDefaultUrlScheme);
    if (qEnvironmentVariableIsSet(kUrlSchemeVar)) {
        const QString scheme = normaliseUrlScheme(qEnvironmentVariable(kUrlSchemeVar));
        if (scheme.isEmpty())
            std::fprintf(stderr, "%s refused: not a URL scheme; using %s\n", kUrlSchemeVar, kDefaultUrlScheme);
        else
            c.urlScheme = scheme;
    }
    return c;
}

const Config &Config::instance()
{
    static const Config config = fromEnvironment();
    return config;
}

} // namespace orvanta
