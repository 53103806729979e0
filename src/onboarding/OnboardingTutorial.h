#pragma once

// The tutorial step's five phases: intro, try-it (the sample text read aloud with the real shortcut),
// voice, the widget's look, and the shortcut. The phase is view state; it survives step changes.

#include <QHash>
#include <QList>
#include <QString>
#include <QWidget>

class QGridLayout;
class QLabel;

namespace orvanta {

class CapsuleButton;
class ChoiceTile;
class Clock;
class HotkeyManager;
class OnboardingViewModel;
class Scheduler;
class SelectableTextView;
class SpeechManager;
class SymbolView;

class OnboardingTutorial : public QWidget {
    Q_OBJECT

public:
    static constexpr int kFirstPhase = 1;
    static constexpr int kLastPhase = 5;
    // The try-it text and the voices marked with a star.
    static const QString &sampleText();
    static const QStringList &recommendedVoices();
    // Swatch columns are at least this wide, this far apart.
    static constexpr int kSwatchMinimumWidth = 90;
    static constexpr int kSwatchSpacing = 8;

    OnboardingTutorial(OnboardingViewModel &viewModel, HotkeyManager &hotkeyManager, Clock &clock, Scheduler &scheduler,
        QWidget *parent = nullptr);

    int phase() const { return m_phase; }
    // A value outside 1 to 5 shows nothing.
    void setPhase(int phase);
    // Reads everything shown from the view model, the engine and the shortcuts again.
    void refresh();

    SelectableTextView *sampleField() const { return m_sampleField; }

Q_SIGNALS:
    // Just before a change of phase shows, while the outgoing phase is still on screen.
    void phaseAboutToChange(int phase);
    // After every change of phase (not for the phase the tutorial starts with).
    void phaseChanged(int phase);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QWidget *buildIntro();
    QWidget *buildTryIt();
    QWidget *buildVoice();
    QWidget *buildAppearance();
    QWidget *buildShortcut();
    ChoiceTile *voiceChip(const QString &voice);
    void chooseVoice(const QString &voice);
    void toPricing();
    void layOutSwatches();
    void rebuildKeycaps();

    OnboardingViewModel &m_viewModel;
    SpeechManager &m_speech;
    HotkeyManager &m_hotkeys;
    Clock &m_clock;
    Scheduler &m_scheduler;
    int m_phase = kFirstPhase;
    QList<QWidget *> m_phases;

    QLabel *m_tryItSubtitle = nullptr;
    SelectableTextView *m_sampleField = nullptr;
    SymbolView *m_statusSymbol = nullptr;
    QLabel *m_statusText = nullptr;
    CapsuleButton *m_tryItNext = nullptr;
    bool m_shownTryIt = false;

    struct VoiceChip {
        ChoiceTile *tile;
        QLabel *name;
        SymbolView *star;
    };
    QHash<QString, VoiceChip> m_voiceChips;
    struct StyleCard {
        ChoiceTile *tile;
        SymbolView *symbol;
        QLabel *title;
        QLabel *caption;
    };
    QList<StyleCard> m_styleCards;
    QList<ChoiceTile *> m_swatches;
    QGridLayout *m_swatchGrid = nullptr;
    int m_swatchColumns = 0;
    QWidget *m_keycapRow = nullptr;
    // Shown instead of the invitation to press when another program holds the trigger.
    QLabel *m_shortcutInUse = nullptr;
    QStringList m_keycapParts;
};

} // namespace orvanta
