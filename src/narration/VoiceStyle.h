#pragma once

// Speaking style of a narration, and the instruction text each style sends with the speech request.

#include "narration/RawValueEnum.h"

#include <QHashFunctions>

namespace orvanta {

enum class VoiceStyle {
    Standard = 0,
    Calm = 1,
    Friendly = 2,
    Professional = 3,
    BedtimeStory = 4,
    Dramatic = 5,
    Cheerful = 6,
};

template <>
struct RawValues<VoiceStyle>
{
    static constexpr std::array<std::string_view, 7> strings{"Standard", "Calm",     "Friendly", "Professional",
                                                             "Bedtime Story", "Dramatic", "Cheerful"};
};

inline size_t qHash(VoiceStyle value, size_t seed = 0)
{
    return qHash(rawValue(value), seed);
}

// The paragraphs of the style joined by two line feeds.
QString instructions(VoiceStyle style);

} // namespace orvanta
