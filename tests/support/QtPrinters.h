#pragma once

// Readable GoogleTest output for Qt values.

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <ostream>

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
