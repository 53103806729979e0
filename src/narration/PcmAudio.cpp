#include "narration/PcmAudio.h"

#include <algorithm>
#include <cmath>

namespace orvanta::pcm {

std::vector<float> floatSamples(QByteArrayView bytes)
{
    const auto frames = std::size_t(frameCount(bytes.size()));
    std::vector<float> samples(frames);
    const auto *data = reinterpret_cast<const unsigned char *>(bytes.data());
    for (std::size_t i = 0; i < frames; ++i) {
        const auto value = std::int16_t(std::uint16_t(data[2 * i] | (data[2 * i + 1] << 8)));
        samples[i] = float(value) * kSampleScale;
    }
    return samples;
}

float audioLevel(const float *samples, qsizetype frameCount)
{
    if (!samples || frameCount <= 0)
        return 0.0f;
    float sum = 0.0f;
    for (qsizetype i = 0; i < frameCount; ++i)
        sum += samples[i] * samples[i];
    const float rms = std::sqrt(sum / float(frameCount));
    return std::min(rms * kLevelGain, kLevelCeiling);
}

} // namespace orvanta::pcm
