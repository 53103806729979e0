#pragma once

// The narration voice (with a preview of a newly chosen one), the speaking style and the speed.

#include "settings/SectionPage.h"

namespace orvanta {

class ChipGroup;

class VoiceSection : public SectionPage {
    Q_OBJECT

public:
    // The speeds offered, in chip order.
    static const QList<float> &availableSpeeds();
    // Voices marked with a star.
    static bool isRecommendedVoice(const QString &voice);
    // "1x", "0.5x", otherwise two significant digits: 1.25 reads "1.2x".
    static QString speedLabel(float speed);

    explicit VoiceSection(SettingsServices &services, QWidget *parent = nullptr);

    void selectVoice(const QString &voice);

protected:
    void build(QVBoxLayout *column) override;

private:
    ChipGroup *m_chips;
};

} // namespace orvanta
