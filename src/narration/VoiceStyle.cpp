#include "narration/VoiceStyle.h"

#include <QStringList>

namespace orvanta {

namespace {

QString paragraphs(const QStringList &lines)
{
    return lines.join(QStringLiteral("\n\n"));
}

} // namespace

QString instructions(VoiceStyle style)
{
    switch (style) {
    case VoiceStyle::Standard:
        return QStringLiteral(u"Speak in an efficient and natural tone. Speak at a brisk, efficient pace\u2014roughly "
                              u"20% faster than normal conversational speed\u2014but maintain clarity and don't "
                              u"sound rushed.");
    case VoiceStyle::Calm:
        return paragraphs({
            QStringLiteral("Voice Affect: Calm, composed, and reassuring; project quiet authority and confidence."),
            QStringLiteral("Tone: Sincere, empathetic, and gently authoritative."),
            QStringLiteral("Pacing: Steady and moderate; unhurried enough to communicate care, yet efficient enough "
                           "to demonstrate professionalism."),
            QStringLiteral("Emotion: Genuine empathy and understanding; speak with warmth."),
            QStringLiteral("Pronunciation: Clear and precise."),
            QStringLiteral("Pauses: Brief pauses after key points, highlighting willingness to listen and support."),
        });
    case VoiceStyle::Friendly:
        return paragraphs({
            QStringLiteral("Affect/personality: A cheerful guide."),
            QStringLiteral("Tone: Friendly, clear, and reassuring, creating a calm atmosphere and making the listener "
                           "feel confident and comfortable."),
            QStringLiteral("Pronunciation: Clear, articulate, and steady, ensuring each instruction is easily "
                           "understood while maintaining a natural, conversational flow."),
            QStringLiteral("Pause: Brief, purposeful pauses after key points to allow time for the listener to "
                           "process the information."),
            QStringLiteral("Emotion: Warm and supportive, conveying empathy and care."),
        });
    case VoiceStyle::Professional:
        return paragraphs({
            QStringLiteral("Voice: Clear, authoritative, and composed, projecting confidence and professionalism."),
            QStringLiteral("Tone: Neutral and informative, maintaining a balance between formality and "
                           "approachability."),
            QStringLiteral("Punctuation: Structured with commas and pauses for clarity, ensuring information is "
                           "digestible and well-paced."),
            QStringLiteral("Delivery: Steady and measured, with slight emphasis on key points to highlight critical "
                           "information."),
        });
    case VoiceStyle::BedtimeStory:
        return paragraphs({
            QStringLiteral("Affect: A gentle, curious narrator, guiding through content with warmth."),
            QStringLiteral("Tone: Magical, warm, and inviting, creating a sense of wonder for listeners."),
            QStringLiteral("Pacing: Steady and measured, with slight pauses to emphasize key moments and maintain "
                           "flow."),
            QStringLiteral("Emotion: Wonder, curiosity, and a sense of calm, with a lighthearted and positive vibe "
                           "throughout."),
            QStringLiteral("Pronunciation: Clear and precise, with an emphasis on storytelling, ensuring the words are "
                           "easy to follow and pleasant to listen to."),
        });
    case VoiceStyle::Dramatic:
        return paragraphs({
            QStringLiteral("Voice Affect: Low, hushed, and suspenseful; convey tension and intrigue."),
            QStringLiteral("Tone: Deeply serious and mysterious, maintaining an undercurrent of intensity "
                           "throughout."),
            QStringLiteral("Pacing: Slow, deliberate, pausing slightly after key moments to heighten drama."),
            QStringLiteral(u"Emotion: Restrained yet intense\u2014voice should subtly tighten at key points."),
            QStringLiteral("Emphasis: Highlight sensory descriptions to amplify atmosphere."),
            QStringLiteral("Pronunciation: Slightly elongated vowels and softened consonants for an atmospheric "
                           "effect."),
            QStringLiteral("Pauses: Insert meaningful pauses after important phrases to enhance suspense."),
        });
    case VoiceStyle::Cheerful:
        return paragraphs({
            QStringLiteral("Personality/affect: High-energy and encouraging."),
            QStringLiteral("Voice: Enthusiastic and bubbly, with an uplifting and motivational quality."),
            QStringLiteral("Tone: Encouraging and playful, making content feel exciting and engaging."),
            QStringLiteral("Dialect: Casual and upbeat, using informal phrasing."),
            QStringLiteral("Pronunciation: Crisp and lively, with exaggerated emphasis on positive words to keep the "
                           "energy high."),
            QStringLiteral("Features: Uses motivational energy and an enthusiastic rhythm to create a sense of "
                           "excitement."),
        });
    }
    return {};
}

} // namespace orvanta
