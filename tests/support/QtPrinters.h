#pragma once

// Readable GoogleTest messages for Qt values (without it a QString prints as UTF-16 code units).

#include <QString>

#include <ostream>

QT_BEGIN_NAMESPACE
inline void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"' << s.toStdString() << '"';
}
QT_END_NAMESPACE
