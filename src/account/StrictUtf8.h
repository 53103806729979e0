#pragma once

// UTF-8 read strictly: invalid or truncated sequences fail instead of turning into replacement characters,
// and a leading byte-order mark stays part of the text.

#include <QByteArray>
#include <QString>
#include <QStringDecoder>

#include <optional>

namespace orvanta {

inline std::optional<QString> decodeUtf8Strictly(const QByteArray &bytes)
{
    QStringDecoder decoder(QStringConverter::Utf8,
                           QStringConverter::Flag::ConvertInitialBom | QStringConverter::Flag::Stateless);
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

} // namespace orvanta
