#pragma once

// Readable GoogleTest messages for Qt values (without it a QString prints as UTF-16 code units).

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <ostream>

QT_BEGIN_NAMESPACE
inline void PrintTo(const QString &value, std::ostream *os)
{
    *os << '"' << value.toStdString() << '"';
}

inline void PrintTo(const QByteArray &value, std::ostream *os)
{
    *os << "bytes \"" << value.toStdString() << "\" (" << value.toHex().toStdString() << ')';
}

inline void PrintTo(const QUrl &value, std::ostream *os)
{
    *os << value.toString(QUrl::FullyEncoded).toStdString();
}
QT_END_NAMESPACE
