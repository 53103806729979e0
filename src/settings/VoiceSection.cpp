#include "settings/VoiceSection.h"

#include "narration/SpeechManager.h"
#include "settings/ChipGroup.h"
#include "settings/FilledButton.h"
#include "ui/FlowLayout.h"
#include "settings/HistoryText.h"
#include "settings/SettingsButtons.h"
#include "settings/SettingsCard.h"
#include "settings/SettingsServices.h"
#include "settings/SettingsStyle.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>
#include <cstdio>

namespace orvanta {

using namespace settings;

namespace {

constexpr int kChipSpacing = 6;

struct StyleInfo {
    const char *icon;
    const char *description;
};

StyleInfo styleInfo(VoiceStyle style)
{
    switch (style) {
    case VoiceStyle::Standard:
        return { "bolt.fill", "Efficient and natural" };
    case VoiceStyle::Calm:
        return { "leaf.fill", "Composed and reassuring" };
    case VoiceStyle::Friendly:
        return { "face.smiling.fill", "Warm and approachable" };
    case VoiceStyle::Professional:
        return { "briefcase.fill", "Clear and authoritative" };
    case VoiceStyle::BedtimeStory:
        return { "moon.stars.fill", "Gentle and magical" };
    case VoiceStyle::Dramatic:
        return { "theatermasks.fill", "Suspenseful and intense" };
    case VoiceStyle::Cheerful:
        break;
    }
    return { "sun.max.fill", "Upbeat and encouraging" };
}

} // namespace

const QList<float> &VoiceSection::availableSpeeds()
{
    static const QList<float> speeds { 0.5f, 1.0f, 1.25f, 1.5f, 2.0f };
    return speeds;
}

bool VoiceSection::isRecommendedVoice(const QString &voice)
{
    return voice == QLatin1String("marin") || voice == QLatin1String("cedar");
}

QString VoiceSection::speedLabel(float speed)
{
    if (speed == 1.0f)
        return QStringLiteral("1x");
    if (speed == 0.5f)
        return QStringLiteral("0.5x");
    // The C library rounds a half to even, so 1.25 reads 1.2x.
    char text[16];
    std::snprintf(text, sizeof text, "%.2gx", double(speed));
    return QString::fromLatin1(text);
}

VoiceSection::VoiceSection(SettingsServices &services, QWidget *parent) : SectionPage(services, parent)
{
    // Built once; a change of a choice fades the chips' colours.
    m_chips = new ChipGroup(services.clock, services.scheduler, this);
    SpeechManager &speech = services.speech;
    for (auto signal : { &SpeechManager::selectedVoiceChanged, &SpeechManager::selectedVoiceStyleChanged,
             &SpeechManager::playbackSpeedChanged })
        connect(&speech, signal, m_chips, &ChipGroup::refresh);
    rebuild();
}

void VoiceSection::selectVoice(const QString &voice)
{
    const QString previous = m_services.speech.selectedVoice();
    m_services.speech.setSelectedVoice(voice);
    if (previous != voice)
        m_services.speech.previewVoice(voice);
}

void VoiceSection::build(QVBoxLayout *column)
{
    SpeechManager &speech = m_services.speech;

    auto *voices = new FlowLayout(kChipSpacing);
    for (const QString &voice : SpeechManager::availableVoices()) {
        auto *chip = chipButton({ 10, 6, 6, system(SystemColor::blue) });
        chip->content()->setSpacing(4);
        chip->addContent(label(capitalizedWords(voice), 11, QFont::Medium));
        QLabel *star = nullptr;
        if (isRecommendedVoice(voice)) {
            star = symbol(QStringLiteral("star.fill"), 8, system(SystemColor::yellow));
            star->setProperty("ownColor", true);
            chip->addContent(star);
        }
        chip->setAccessibleName(capitalizedWords(voice));
        m_chips->add(
            chip, system(SystemColor::blue), [&speech, voice] { return speech.selectedVoice() == voice; },
            [star](bool selected) {
                if (star)
                    setSymbolColor(star, selected ? Palette::white(0.9) : system(SystemColor::yellow));
            });
        connect(chip, &QAbstractButton::clicked, this, [this, voice] { selectVoice(voice); });
        voices->addWidget(chip);
    }
    column->addWidget(SettingsCard::chipRow(
        QStringLiteral("Voice"), voices, QStringLiteral("The voice used for text-to-speech narration.")));

    auto *styles = new FlowLayout(kChipSpacing);
    for (VoiceStyle style : allCases<VoiceStyle>()) {
        const StyleInfo info = styleInfo(style);
        auto *chip = describedChip(QString::fromLatin1(info.icon), rawValue(style),
            QString::fromLatin1(info.description), speech.selectedVoiceStyle() == style);
        m_chips->add(
            chip, system(SystemColor::blue), [&speech, style] { return speech.selectedVoiceStyle() == style; });
        connect(
            chip, &QAbstractButton::clicked, this, [this, style] { m_services.speech.setSelectedVoiceStyle(style); });
        styles->addWidget(chip);
    }
    column->addWidget(SettingsCard::chipRow(QStringLiteral("Voice Style"), styles,
        QStringLiteral("Choose a speaking style that affects tone, pacing, and delivery.")));

    auto *speeds = hstack(kChipSpacing);
    for (float speed : availableSpeeds()) {
        auto *chip = chipButton({ 12, 6, 6, system(SystemColor::blue) });
        chip->addContent(label(speedLabel(speed), 12, QFont::Medium));
        chip->setAccessibleName(speedLabel(speed));
        m_chips->add(chip, system(SystemColor::blue), [&speech, speed] { return speech.playbackSpeed() == speed; });
        connect(chip, &QAbstractButton::clicked, this, [this, speed] { m_services.speech.setPlaybackSpeed(speed); });
        speeds->addWidget(chip);
    }
    speeds->addStretch();
    column->addWidget(SettingsCard::chipRow(QStringLiteral("Default Speed"), speeds,
        QStringLiteral("Playback speed for narrations. Can be changed during playback.")));
}

} // namespace orvanta
