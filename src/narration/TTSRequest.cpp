#include "narration/TTSRequest.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace orvanta {

namespace {

void appendJsonString(QByteArray &out, const QString &value)
{
    static constexpr char kHex[] = "0123456789abcdef";
    out += '"';
    for (const char c : value.toUtf8()) {
        const auto u = static_cast<unsigned char>(c);
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\b':
            out += "\\b";
            break;
        case '\f':
            out += "\\f";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            if (u < 0x20) {
                out += "\\u00";
                out += kHex[u >> 4];
                out += kHex[u & 0xf];
            } else {
                out += c;
            }
        }
    }
    out += '"';
}

void appendMember(QByteArray &out, TTSRequest::CodingKey key, const QString &value)
{
    if (out.size() > 1)
        out += ',';
    appendJsonString(out, rawValue(key));
    out += ':';
    appendJsonString(out, value);
}

} // namespace

QByteArray TTSRequest::toJson() const
{
    QByteArray out("{");
    appendMember(out, CodingKey::Model, model);
    appendMember(out, CodingKey::Input, input);
    appendMember(out, CodingKey::Voice, voice);
    appendMember(out, CodingKey::ResponseFormat, responseFormat);
    if (instructions)
        appendMember(out, CodingKey::Instructions, *instructions);
    out += '}';
    return out;
}

std::optional<TTSRequest> TTSRequest::fromJson(const QByteArray &json)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return std::nullopt;
    const QJsonObject object = doc.object();
    const auto field = [&](CodingKey key) { return object.value(rawValue(key)); };

    TTSRequest request;
    QString *required[] = {&request.model, &request.input, &request.voice, &request.responseFormat};
    const CodingKey requiredKeys[] = {CodingKey::Model, CodingKey::Input, CodingKey::Voice,
                                      CodingKey::ResponseFormat};
    for (int i = 0; i < 4; ++i) {
        const QJsonValue v = field(requiredKeys[i]);
        if (!v.isString())
            return std::nullopt;
        *required[i] = v.toString();
    }
    const QJsonValue instructions = field(CodingKey::Instructions);
    if (instructions.isString())
        request.instructions = instructions.toString();
    else if (!instructions.isUndefined() && !instructions.isNull())
        return std::nullopt;
    return request;
}

} // namespace orvanta
