#pragma once

// The engine's PCM: mono, signed 16-bit little-endian, 24000 frames per second. Frame f starts at
// byte 2f; a trailing odd byte belongs to no frame.

#include <QByteArrayView>

#include <cstdint>
#include <vector>

namespace orvanta::pcm {

inline constexpr int kFramesPerSecond = 24000;
inline constexpr int kBytesPerFrame = 2;
// From a 16-bit sample to a float sample: -32768 becomes -1.0.
inline constexpr float kSampleScale = 1.0f / 32768.0f;
// Gain on the RMS of a block, and the ceiling of a level.
inline constexpr float kLevelGain = 8.0f;
inline constexpr float kLevelCeiling = 1.0f;

inline std::int64_t frameCount(qsizetype byteCount)
{
    return byteCount / kBytesPerFrame;
}

inline double seconds(std::int64_t frames)
{
    return double(frames) / kFramesPerSecond;
}

// One float per whole frame of the bytes.
std::vector<float> floatSamples(QByteArrayView bytes);

// Loudness of a block from 0 to 1: the RMS times the gain, capped; 0 for an empty block.
float audioLevel(const float *samples, qsizetype frameCount);

} // namespace orvanta::pcm
