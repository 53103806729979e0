#pragma once

// URLs with a query built from items, each value encoded so it cannot end the item or the query early.

#include <QList>
#include <QPair>
#include <QString>
#include <QUrl>

namespace orvanta {

using QueryItems = QList<QPair<QString, QString>>;

// base + path + "?" + the items in order. "&", "=", "+", "#" and spaces are escaped; ":", "/", "?"
// and "@", which a query allows, stay as they are. The result is invalid when the base is.
QUrl queryUrl(const QString &base, const QString &path, const QueryItems &items);

} // namespace orvanta
