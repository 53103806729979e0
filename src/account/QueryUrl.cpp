#include "account/QueryUrl.h"

namespace orvanta {

namespace {

// Query characters kept readable besides the unreserved ones.
const QByteArray kKeptInQuery = QByteArrayLiteral(":/?@");

} // namespace

QUrl queryUrl(const QString &base, const QString &path, const QueryItems &items)
{
    QByteArray query;
    for (const auto &[key, value] : items) {
        if (!query.isEmpty())
            query += '&';
        query += QUrl::toPercentEncoding(key, kKeptInQuery) + '=' + QUrl::toPercentEncoding(value, kKeptInQuery);
    }
    QUrl url(base + path, QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty())
        return {};
    url.setQuery(QString::fromLatin1(query), QUrl::StrictMode);
    return url;
}

} // namespace orvanta
