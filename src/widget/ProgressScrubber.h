#pragma once

// Dragging the progress slider: the narration pauses for the drag, seeks on release and resumes if
// it was playing when the drag began. What was loaded at the start of the drag is remembered: a
// Stop or another narration during the drag ends it without a seek or resume. It also holds the
// pointer's hover-out back until the drag ends, so the row under the drag is not collapsed away.

#include <QObject>

namespace orvanta {

class FloatingWidgetViewModel;
class SpeechManager;

class ProgressScrubber : public QObject
{
    Q_OBJECT

public:
    explicit ProgressScrubber(FloatingWidgetViewModel &viewModel, QObject *parent = nullptr);

    // The slider reports the start (true) and the end (false) of a change by the user.
    void scrubEditingChanged(bool editing);
    // A value written by the slider, in seconds.
    void setScrubPosition(double seconds);
    // The pointer entered or left the pill.
    void setPointerInside(bool inside);

    bool isScrubbing() const { return m_isScrubbing; }
    double scrubPosition() const { return m_scrubPosition; }
    bool wasPlayingBeforeScrub() const { return m_wasPlayingBeforeScrub; }
    // The slider's value and range: the drag's position while dragging, else the narration's.
    double progressValue() const;
    double progressUpperBound() const;
    // The remaining time the time line shows, never below 0.
    double remainingTime() const;

    // The least upper bound of the slider, in seconds.
    static constexpr double kMinimumUpperBound = 0.1;

Q_SIGNALS:
    void changed();

private:
    void begin();
    void end();

    FloatingWidgetViewModel &m_viewModel;
    SpeechManager &m_speech;
    bool m_isScrubbing = false;
    double m_scrubPosition = 0;
    bool m_wasPlayingBeforeScrub = false;
    // Counts every change of what is loaded; a drag remembers the count it began with.
    quint64 m_contentGeneration = 0;
    quint64 m_scrubGeneration = 0;
    bool m_leftDuringScrub = false;
};

} // namespace orvanta
