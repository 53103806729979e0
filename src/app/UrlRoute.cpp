#include "app/UrlRoute.h"

#include <QRegularExpression>
#include <QUrl>

namespace orvanta {

bool hasScheme(const QString &url, const QString &scheme)
{
    return !scheme.isEmpty() && url.size() > scheme.size() && url.at(scheme.size()) == QLatin1Char(':')
        && url.startsWith(scheme, Qt::CaseInsensitive);
}

UrlRoute routeUrl(const QString &url, const QString &scheme)
{
    if (!hasScheme(url, scheme))
        return UrlRoute::ignored;
    const QUrl parsed(url, QUrl::StrictMode);
    if (!parsed.isValid())
        return UrlRoute::ignored;

    // The host as written: after "scheme://", up to the path, query or fragment, without the user
    // part and the port.
    const QString rest = url.mid(scheme.size() + 1);
    if (!rest.startsWith(QLatin1String("//")))
        return UrlRoute::ignored;
    QString authority = rest.mid(2);
    const qsizetype end = authority.indexOf(QRegularExpression(QStringLiteral("[/?#]")));
    if (end >= 0)
        authority.truncate(end);
    const qsizetype at = authority.lastIndexOf(QLatin1Char('@'));
    if (at >= 0)
        authority.remove(0, at + 1);
    const qsizetype colon = authority.lastIndexOf(QLatin1Char(':'));
    if (colon >= 0 && !authority.endsWith(QLatin1Char(']')))
        authority.truncate(colon);
    const QString &host = authority;
    if (host.isEmpty())
        return UrlRoute::ignored;

    const QString path = parsed.path();
    if (host == QLatin1String("auth")) {
        if (path == QLatin1String("/callback"))
            return UrlRoute::authCallback;
        if (path == QLatin1String("/error"))
            return UrlRoute::authError;
    } else if (host == QLatin1String("purchase") && path == QLatin1String("/success")) {
        return UrlRoute::purchaseSuccess;
    }
    return UrlRoute::ignored;
}

} // namespace orvanta
