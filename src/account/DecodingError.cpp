#include "account/DecodingError.h"

namespace orvanta {

namespace {

const char *caseName(DecodingError::Kind kind)
{
    switch (kind) {
    case DecodingError::Kind::dataCorrupted:
        return "dataCorrupted";
    case DecodingError::Kind::keyNotFound:
        return "keyNotFound";
    case DecodingError::Kind::valueNotFound:
        return "valueNotFound";
    case DecodingError::Kind::typeMismatch:
        return "typeMismatch";
    }
    return "";
}

} // namespace

DecodingError::DecodingError(Kind kind, QString key)
    : std::runtime_error(QStringLiteral("%1(\"%2\")").arg(QLatin1String(caseName(kind)), key).toStdString()),
      m_kind(kind), m_key(std::move(key))
{
}

QString DecodingError::text() const
{
    if (m_kind == Kind::keyNotFound || m_kind == Kind::valueNotFound)
        return QStringLiteral("The data couldn't be read because it is missing.");
    return QStringLiteral("The data couldn't be read because it isn't in the correct format.");
}

QString DecodingError::plainDescription() const
{
    if (m_key.isEmpty())
        return QLatin1String(caseName(m_kind));
    return QStringLiteral("%1(\"%2\")").arg(QLatin1String(caseName(m_kind)), m_key);
}

} // namespace orvanta
