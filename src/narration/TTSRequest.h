#pragma once

// The JSON body of a speech request, sent to the backend and to OpenAI alike.

#include "narration/RawValueEnum.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace orvanta {

struct TTSRequest
{
    enum class CodingKey { Model = 0, Input = 1, Voice = 2, ResponseFormat = 3, Instructions = 4 };

    QString model;
    QString input;
    QString voice;
    QString responseFormat;
    std::optional<QString> instructions;

    // One compact JSON object, the keys in field order; instructions only when present. Strings
    // keep "/" and non-ASCII as they are and escape only quotes, backslashes and control characters.
    QByteArray toJson() const;
    // No value unless the four strings are there; a missing (or null) instructions stays absent.
    static std::optional<TTSRequest> fromJson(const QByteArray &json);

    friend bool operator==(const TTSRequest &, const TTSRequest &) = default;
};

template <>
struct RawValues<TTSRequest::CodingKey>
{
    static constexpr std::array<std::string_view, 5> strings{"model", "input", "voice", "response_format",
                                                             "instructions"};
};

} // namespace orvanta
