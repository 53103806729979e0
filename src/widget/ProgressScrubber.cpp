#include "widget/ProgressScrubber.h"

#include "narration/SpeechManager.h"
#include "widget/FloatingWidgetViewModel.h"

#include <algorithm>

namespace orvanta {

ProgressScrubber::ProgressScrubber(FloatingWidgetViewModel &viewModel, QObject *parent)
    : QObject(parent), m_viewModel(viewModel), m_speech(viewModel.speechManager())
{
    // Stop, every new narration and every replay announce what is loaded, also when it stays empty.
    connect(&m_speech, &SpeechManager::hasContentChanged, this, [this] { ++m_contentGeneration; });
}

double ProgressScrubber::progressValue() const
{
    return m_isScrubbing ? m_scrubPosition : m_speech.currentTime();
}

double ProgressScrubber::progressUpperBound() const
{
    return std::max({m_speech.displayedTotalTime(), m_speech.currentTime(), kMinimumUpperBound});
}

double ProgressScrubber::remainingTime() const
{
    return std::max(0.0, progressUpperBound() - m_speech.currentTime());
}

void ProgressScrubber::scrubEditingChanged(bool editing)
{
    if (editing == m_isScrubbing)
        return;
    if (editing)
        begin();
    else
        end();
}

void ProgressScrubber::begin()
{
    m_isScrubbing = true;
    m_scrubPosition = m_speech.currentTime();
    m_wasPlayingBeforeScrub = m_speech.isPlaying();
    m_scrubGeneration = m_contentGeneration;
    m_leftDuringScrub = false;
    m_speech.pausePlayback();
    Q_EMIT changed();
}

void ProgressScrubber::end()
{
    const bool sameContent = m_scrubGeneration == m_contentGeneration;
    if (sameContent)
        m_viewModel.seekToTime(m_scrubPosition);
    m_isScrubbing = false;
    // A drag to the very end has finished the narration: resuming would leave it "playing" with
    // nothing scheduled, never to end.
    const bool atEnd = m_speech.totalTime() > 0 && m_speech.currentTime() >= m_speech.totalTime();
    if (sameContent && m_wasPlayingBeforeScrub && !atEnd)
        m_speech.resumePlayback();
    Q_EMIT changed();
    if (m_leftDuringScrub) {
        m_leftDuringScrub = false;
        m_viewModel.setHovered(false);
    }
}

void ProgressScrubber::setScrubPosition(double seconds)
{
    m_scrubPosition = seconds;
    Q_EMIT changed();
}

void ProgressScrubber::setPointerInside(bool inside)
{
    if (m_isScrubbing && !inside) {
        m_leftDuringScrub = true;
        return;
    }
    if (m_isScrubbing)
        m_leftDuringScrub = false;
    m_viewModel.setHovered(inside);
}

} // namespace orvanta
