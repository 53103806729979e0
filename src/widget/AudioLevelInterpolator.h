#pragma once

// Turns the sparse, jumpy level measurements of the narration into six smooth bar levels: each bar
// follows the recent levels with its own delay, weight and smoothing, drifts in a slow wave when the
// measurements stop, and falls back to zero when playback does not run.

#include <array>

namespace orvanta {

class AudioLevelInterpolator
{
public:
    static constexpr int kBarCount = 6;
    static constexpr int kHistorySize = 10;
    // Per-bar character, left to right.
    static constexpr std::array<float, kBarCount> kSmoothingFactors{0.18f, 0.24f, 0.32f, 0.38f, 0.30f, 0.22f};
    static constexpr std::array<float, kBarCount> kPhaseOffsets{0.f, 0.02f, 0.04f, 0.01f, 0.03f, 0.05f};
    static constexpr std::array<float, kBarCount> kFrequencyWeights{0.85f, 1.0f, 0.9f, 0.95f, 1.0f, 0.88f};
    static constexpr std::array<float, kBarCount> kDecayMultipliers{0.7f, 0.85f, 1.0f, 1.0f, 0.9f, 0.75f};
    // Fall per second while not playing, applied one 60 Hz frame per call.
    static constexpr float kDecayRate = 2.5f;
    static constexpr float kFrameSeconds = 0.016f;
    // Levels older than this count as stopped: the bars drift instead.
    static constexpr double kStalenessThreshold = 0.15;
    // The drift: between kIdleBase and kIdleBase + kIdleSpan, at kIdleFrequency, shifted per bar.
    static constexpr double kIdleBase = 0.2;
    static constexpr double kIdleSpan = 0.15;
    static constexpr double kIdleFrequency = 1.2;
    static constexpr double kIdleBarShift = 0.4;
    // A bar above this level still moves, so its drawing still animates.
    static constexpr float kVisibleLevel = 0.01f;

    // A measurement at media time `time` (seconds).
    void pushLevel(float level, double time);
    // Advances bar `bar` to media time `time` and returns its level; 0 for a bar outside the six.
    float barLevel(int bar, bool isPlaying, double time);
    // Flat bars and an empty history, as after a pause or stop.
    void reset();
    // Whether some bar is still visibly above zero.
    bool isMoving() const;

    double lastUpdateTime() const { return m_lastUpdateTime; }
    float level(int bar) const { return m_barLevels[std::size_t(bar)]; }

private:
    double m_lastUpdateTime = 0;
    std::array<float, kBarCount> m_barLevels{};
    std::array<float, kHistorySize> m_levelHistory{};
    int m_historyIndex = 0;
};

} // namespace orvanta
