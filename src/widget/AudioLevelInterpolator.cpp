#include "widget/AudioLevelInterpolator.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace orvanta {

void AudioLevelInterpolator::pushLevel(float level, double time)
{
    m_lastUpdateTime = time;
    m_levelHistory[std::size_t(m_historyIndex)] = level;
    m_historyIndex = (m_historyIndex + 1) % kHistorySize;
}

float AudioLevelInterpolator::barLevel(int bar, bool isPlaying, double time)
{
    if (bar < 0 || bar >= kBarCount)
        return 0;
    const auto i = std::size_t(bar);
    const double elapsed = time - m_lastUpdateTime;
    float &level = m_barLevels[i];
    if (isPlaying && !std::isnan(elapsed)) {
        if (elapsed < kStalenessThreshold) {
            // The slot at m_historyIndex is the oldest sample: a delay of 0 reads it, 1 the newest.
            const int delay = int(kPhaseOffsets[i] * 60.0f);
            const float h = m_levelHistory[std::size_t((m_historyIndex - delay + kHistorySize) % kHistorySize)];
            level += kSmoothingFactors[i] * (h * kFrequencyWeights[i] - level);
        } else {
            const double wave = std::sin(2 * std::numbers::pi * kIdleFrequency * time + kIdleBarShift * bar);
            level = float(kIdleBase + kIdleSpan * (wave + 1) / 2);
        }
    } else {
        level = std::max(0.0f, level - kDecayMultipliers[i] * kDecayRate * kFrameSeconds);
    }
    return level;
}

void AudioLevelInterpolator::reset()
{
    m_barLevels.fill(0);
    m_levelHistory.fill(0);
    m_historyIndex = 0;
    m_lastUpdateTime = 0;
}

bool AudioLevelInterpolator::isMoving() const
{
    return std::any_of(m_barLevels.begin(), m_barLevels.end(), [](float l) { return l > kVisibleLevel; });
}

} // namespace orvanta
