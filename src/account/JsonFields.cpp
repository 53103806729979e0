#include "account/JsonFields.h"

#include "account/DecodingError.h"

#include <QJsonDocument>
#include <QJsonParseError>

#include <cmath>

namespace orvanta {

namespace {

// Doubles at or beyond 2^63 have no 64-bit integer form.
constexpr double kInt64Limit = 9223372036854775808.0;

} // namespace

JsonFields::JsonFields(const QByteArray &body)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(body, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        throw DecodingError(DecodingError::Kind::dataCorrupted, {});
    m_object = document.object();
}

QJsonValue JsonFields::member(const char *key) const
{
    const QString name = QString::fromLatin1(key);
    if (!m_object.contains(name))
        throw DecodingError(DecodingError::Kind::keyNotFound, name);
    const QJsonValue value = m_object.value(name);
    if (value.isNull())
        throw DecodingError(DecodingError::Kind::valueNotFound, name);
    return value;
}

QString JsonFields::string(const char *key) const
{
    const QJsonValue value = member(key);
    if (!value.isString())
        throw DecodingError(DecodingError::Kind::typeMismatch, QString::fromLatin1(key));
    return value.toString();
}

qint64 JsonFields::int64(const char *key) const
{
    const QJsonValue value = member(key);
    const double d = value.toDouble();
    if (!value.isDouble() || d != std::trunc(d) || d >= kInt64Limit || d < -kInt64Limit)
        throw DecodingError(DecodingError::Kind::typeMismatch, QString::fromLatin1(key));
    return value.toInteger();
}

double JsonFields::number(const char *key) const
{
    const QJsonValue value = member(key);
    if (!value.isDouble())
        throw DecodingError(DecodingError::Kind::typeMismatch, QString::fromLatin1(key));
    return value.toDouble();
}

} // namespace orvanta
