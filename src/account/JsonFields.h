#pragma once

// Reads required members of a JSON object reply. Members not asked for are ignored; a missing
// member, a null or a value of another type throws DecodingError.

#include <QByteArray>
#include <QJsonObject>
#include <QString>

namespace orvanta {

class JsonFields
{
public:
    // Throws DecodingError when the body is not a JSON object.
    explicit JsonFields(const QByteArray &body);

    QString string(const char *key) const;
    // A whole number; one with a fractional part is a type mismatch.
    qint64 int64(const char *key) const;
    // Any number, whole or not.
    double number(const char *key) const;

private:
    QJsonValue member(const char *key) const;

    QJsonObject m_object;
};

} // namespace orvanta
