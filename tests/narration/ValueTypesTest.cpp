#include "narration/PcmAudio.h"
#include "narration/SpeechError.h"
#include "narration/TTSRequest.h"
#include "narration/TimeFormat.h"
#include "narration/VoiceStyle.h"
#include "narration/WidgetAppearance.h"
#include "narration/WidgetTheme.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <vector>

using namespace orvanta;

namespace {

template <typename E, bool hashed = true>
void expectRawValuesRoundTrip(const QStringList &expected)
{
    const QList<E> cases = allCases<E>();
    ASSERT_EQ(cases.size(), expected.size());
    std::set<E> set;
    for (int i = 0; i < cases.size(); ++i) {
        EXPECT_EQ(int(cases[i]), i);
        EXPECT_EQ(rawValue(cases[i]), expected[i]);
        EXPECT_EQ(fromRawValue<E>(expected[i]), cases[i]);
        if constexpr (hashed) {
            EXPECT_EQ(qHash(cases[i], 7), qHash(expected[i], 7));
        }
        // Near misses never name a case.
        for (const QString &miss : {expected[i].toLower(), expected[i].toUpper(), QLatin1Char(' ') + expected[i],
                                    expected[i] + QLatin1Char(' '), QString(expected[i]).remove(QLatin1Char(' '))}) {
            if (miss != expected[i]) {
                EXPECT_FALSE(fromRawValue<E>(miss).has_value()) << miss.toStdString();
            }
        }
        set.insert(cases[i]);
    }
    EXPECT_EQ(set.size(), cases.size());
    EXPECT_FALSE(fromRawValue<E>(QString()).has_value());
}


} // namespace

TEST(ChoiceEnumerations, HashLikeTheirRawValues)
{
    const QSet<WidgetTheme> themes{WidgetTheme::Aurora, WidgetTheme::Aurora, WidgetTheme::Mint};
    EXPECT_EQ(themes.size(), 2);
    EXPECT_EQ(qHash(VoiceStyle::BedtimeStory, 3), qHash(QStringLiteral("Bedtime Story"), 3));
}

TEST(ChoiceEnumerations, RawValuesAreExactAndInDeclarationOrder)
{
    expectRawValuesRoundTrip<WidgetAppearance>({"Dark", "Light"});
    expectRawValuesRoundTrip<WidgetTheme>({"Default", "Aurora", "Sunset", "Ocean", "Violet", "Amber", "Mint", "Crimson"});
    expectRawValuesRoundTrip<VoiceStyle>(
        {"Standard", "Calm", "Friendly", "Professional", "Bedtime Story", "Dramatic", "Cheerful"});
    expectRawValuesRoundTrip<TTSRequest::CodingKey, false>({"model", "input", "voice", "response_format", "instructions"});
}

TEST(WidgetTheme, EveryThemeHasThreeOpaqueSrgbColours)
{
    struct Case
    {
        WidgetTheme theme;
        float rgb[3][3];
    };
    const Case cases[] = {
        {WidgetTheme::Default, {{1, 1, 1}, {0.8f, 0.8f, 0.8f}, {0.6f, 0.6f, 0.6f}}},
        {WidgetTheme::Aurora, {{0, 0.9f, 0.9f}, {0.2f, 0.8f, 0.5f}, {0, 0.7f, 0.6f}}},
        {WidgetTheme::Sunset, {{1, 0.5f, 0.2f}, {1, 0.4f, 0.5f}, {1, 0.6f, 0.5f}}},
        {WidgetTheme::Ocean, {{0.1f, 0.3f, 0.8f}, {0, 0.6f, 0.7f}, {0.3f, 0.8f, 0.9f}}},
        {WidgetTheme::Violet, {{0.6f, 0.2f, 0.9f}, {0.9f, 0.3f, 0.7f}, {1, 0.5f, 0.7f}}},
        {WidgetTheme::Amber, {{1, 0.75f, 0.2f}, {1, 0.55f, 0.2f}, {1, 0.85f, 0.4f}}},
        {WidgetTheme::Mint, {{0.5f, 0.95f, 0.75f}, {0.2f, 0.8f, 0.7f}, {0.3f, 0.9f, 0.9f}}},
        {WidgetTheme::Crimson, {{0.9f, 0.15f, 0.25f}, {0.95f, 0.35f, 0.45f}, {1, 0.5f, 0.6f}}},
    };
    ASSERT_EQ(std::size(cases), std::size_t(allCases<WidgetTheme>().size()));
    for (const Case &c : cases) {
        const QList<QColor> got = colors(c.theme);
        ASSERT_EQ(got.size(), 3) << rawValue(c.theme).toStdString();
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(got[i].spec(), QColor::Rgb);
            EXPECT_FLOAT_EQ(got[i].alphaF(), 1.0f);
            EXPECT_NEAR(got[i].redF(), c.rgb[i][0], 1e-4) << rawValue(c.theme).toStdString() << " colour " << i + 1;
            EXPECT_NEAR(got[i].greenF(), c.rgb[i][1], 1e-4) << rawValue(c.theme).toStdString() << " colour " << i + 1;
            EXPECT_NEAR(got[i].blueF(), c.rgb[i][2], 1e-4) << rawValue(c.theme).toStdString() << " colour " << i + 1;
        }
    }
    EXPECT_EQ(colors(WidgetTheme::Default).first(), QColor(Qt::white));
}

TEST(VoiceStyle, InstructionTextsHaveTheirLengthsAndParagraphs)
{
    struct Case
    {
        VoiceStyle style;
        int paragraphs;
        int bytes;
        int characters; // -1: all ASCII, same as bytes
        const char *start;
    };
    const Case cases[] = {
        {VoiceStyle::Standard, 1, 173, 169, "Speak in an efficient and natural tone."},
        {VoiceStyle::Calm, 6, 447, -1, "Voice Affect: Calm, composed"},
        {VoiceStyle::Friendly, 5, 472, -1, "Affect/personality: A cheerful guide."},
        {VoiceStyle::Professional, 4, 392, -1, "Voice: Clear, authoritative"},
        {VoiceStyle::BedtimeStory, 5, 477, -1, "Affect: A gentle, curious narrator"},
        {VoiceStyle::Dramatic, 7, 559, 557, "Voice Affect: Low, hushed"},
        {VoiceStyle::Cheerful, 6, 453, -1, "Personality/affect: High-energy"},
    };
    for (const Case &c : cases) {
        const QString text = instructions(c.style);
        const std::string name = rawValue(c.style).toStdString();
        EXPECT_EQ(text.toUtf8().size(), c.bytes) << name;
        EXPECT_EQ(text.size(), c.characters < 0 ? c.bytes : c.characters) << name;
        EXPECT_TRUE(text.startsWith(QLatin1String(c.start))) << name;
        EXPECT_FALSE(text.startsWith(QLatin1Char('\n')) || text.endsWith(QLatin1Char('\n'))) << name;
        const QStringList paragraphs = text.split(QStringLiteral("\n\n"));
        EXPECT_EQ(paragraphs.size(), c.paragraphs) << name;
        for (const QString &p : paragraphs) {
            EXPECT_TRUE(!p.isEmpty() && !p.contains(QLatin1Char('\n'))) << name;
        }
    }
    EXPECT_TRUE(instructions(VoiceStyle::Standard).contains(QStringLiteral(u"pace\u2014roughly")));
    EXPECT_TRUE(instructions(VoiceStyle::Standard).contains(QStringLiteral("don't")));
}

TEST(SpeechError, DisplayTextsAndIdentifiers)
{
    struct Case
    {
        SpeechError error;
        const char *description;
        const char *id;
    };
    const Case cases[] = {
        {SpeechError::audioEngineFailure("no device"), "Audio engine failed: no device", "audioEngineFailure-no device"},
        {SpeechError::apiError(401, "unauthorized"), "API error (401): unauthorized", "apiError-401-unauthorized"},
        {SpeechError::apiError(-1, "odd"), "API error (-1): odd", "apiError--1-odd"},
        {SpeechError::networkError(""), "Network error: ", "networkError-"},
        {SpeechError::networkError("timed out"), "Network error: timed out", "networkError-timed out"},
        {SpeechError::insufficientBalance(0), "Low balance (0 min remaining). Add more minutes to continue.",
         "insufficientBalance"},
        {SpeechError::insufficientBalance(12), "Low balance (12 min remaining). Add more minutes to continue.",
         "insufficientBalance"},
        {SpeechError::apiKeyMissing(), "OpenAI API key is missing. Please add it in Settings.", "apiKeyMissing"},
        {SpeechError::invalidResponse(), "Received invalid response from server", "invalidResponse"},
        {SpeechError::noTextSelected(), "No text selected. Highlight text and try again.", "noTextSelected"},
        {SpeechError::notSignedIn(), "Please sign in to use narration.", "notSignedIn"},
        {SpeechError::accessibilityPermissionMissing(), "Accessibility access required",
         "accessibilityPermissionMissing"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(c.error.errorDescription().toStdString(), c.description);
        EXPECT_EQ(c.error.id().toStdString(), c.id);
        EXPECT_STREQ(c.error.what(), c.description);
    }
}

TEST(SpeechError, EqualityComparesCaseAndValues)
{
    EXPECT_EQ(SpeechError::apiError(401, "m"), SpeechError::apiError(401, "m"));
    EXPECT_NE(SpeechError::apiError(401, "m"), SpeechError::apiError(402, "m"));
    EXPECT_NE(SpeechError::apiError(401, "m"), SpeechError::apiError(401, "n"));
    // Same identifier, different values.
    EXPECT_NE(SpeechError::insufficientBalance(0), SpeechError::insufficientBalance(5));
    EXPECT_EQ(SpeechError::insufficientBalance(0).id(), SpeechError::insufficientBalance(5).id());
    EXPECT_NE(SpeechError::audioEngineFailure("x"), SpeechError::networkError("x"));
    EXPECT_EQ(SpeechError::notSignedIn(), SpeechError::notSignedIn());
    EXPECT_NE(SpeechError::notSignedIn(), SpeechError::invalidResponse());

    try {
        throw SpeechError::invalidResponse();
    } catch (const std::exception &e) {
        EXPECT_STREQ(e.what(), "Received invalid response from server");
    }
}

TEST(TTSRequest, EncodesCompactlyInFieldOrderWithoutEscapingSlashes)
{
    TTSRequest request{"gpt-4o-mini-tts", "Say \"hi\"\\ to a/b\n\t\x01 caf\xc3\xa9", "marin", "pcm",
                       QStringLiteral(u"pace\u2014roughly")};
    EXPECT_EQ(request.toJson().toStdString(),
              "{\"model\":\"gpt-4o-mini-tts\",\"input\":\"Say \\\"hi\\\"\\\\ to a/b\\n\\t\\u0001 caf\xc3\xa9\","
              "\"voice\":\"marin\",\"response_format\":\"pcm\",\"instructions\":\"pace\xe2\x80\x94roughly\"}");
    EXPECT_EQ(TTSRequest::fromJson(request.toJson()), request);

    request.instructions.reset();
    const QByteArray without = request.toJson();
    EXPECT_EQ(QJsonDocument::fromJson(without).object().keys(),
              (QStringList{"input", "model", "response_format", "voice"}));
    EXPECT_FALSE(without.contains("null"));
    EXPECT_EQ(TTSRequest::fromJson(without), request);
}

TEST(TTSRequest, DecodingNeedsTheFourStrings)
{
    EXPECT_FALSE(TTSRequest::fromJson(R"({"model":"m","input":"i","voice":"v"})").has_value());
    EXPECT_FALSE(TTSRequest::fromJson(R"({"model":"m","input":1,"voice":"v","response_format":"pcm"})").has_value());
    EXPECT_FALSE(TTSRequest::fromJson("[]").has_value());
    const auto withNull = TTSRequest::fromJson(R"({"model":"m","input":"i","voice":"v","response_format":"pcm",
                                                   "instructions":null,"extra":3})");
    ASSERT_TRUE(withNull.has_value());
    EXPECT_FALSE(withNull->instructions.has_value());
}

TEST(Pcm, SixteenBitLittleEndianBecomesScaledFloats)
{
    const char bytes[] = {'\x00', '\x80', '\xff', '\x7f', '\x00', '\x00', '\x01', '\x00', '\xff', '\xff', '\x42'};
    const std::vector<float> samples = pcm::floatSamples(QByteArrayView(bytes, sizeof bytes));
    ASSERT_EQ(samples.size(), 5u); // the odd last byte is no frame
    EXPECT_EQ(samples[0], -1.0f);
    EXPECT_EQ(samples[1], 32767.0f / 32768.0f);
    EXPECT_EQ(samples[2], 0.0f);
    EXPECT_EQ(samples[3], 1.0f / 32768.0f);
    EXPECT_EQ(samples[4], -1.0f / 32768.0f);

    EXPECT_EQ(pcm::floatSamples(QByteArray(9601, '\x10')).size(), 4800u);
    EXPECT_TRUE(pcm::floatSamples(QByteArray(1, '\x10')).empty());
}

TEST(Pcm, LevelIsEightTimesTheRmsCappedAtOne)
{
    struct Case
    {
        float value;
        int frames;
        float level;
    };
    const Case cases[] = {{0.125f, 1024, 1.0f}, {0.05f, 1024, 0.4f}, {0.5f, 1024, 1.0f},
                          {-0.05f, 1024, 0.4f}, {0.01f, 100, 0.08f}, {0.3f, 0, 0.0f}};
    for (const Case &c : cases) {
        const std::vector<float> block(std::size_t(c.frames), c.value);
        EXPECT_NEAR(pcm::audioLevel(block.data(), c.frames), c.level, 1e-5) << c.value << " x " << c.frames;
    }
    EXPECT_EQ(pcm::audioLevel(nullptr, 10), 0.0f);
}

TEST(FormatTime, MinutesAndTwoDigitSeconds)
{
    struct Case
    {
        double seconds;
        const char *text;
    };
    const Case cases[] = {{0, "0:00"},     {65.4, "1:05"},    {59.5, "1:00"},     {59.49, "0:59"},
                          {600, "10:00"},  {-3.2, "0:03"},    {-0.5, "0:01"},     {3599.6, "60:00"},
                          {7384, "123:04"}, {NAN, "0:00"},    {INFINITY, "0:00"}};
    for (const Case &c : cases)
        EXPECT_EQ(formatTime(c.seconds).toStdString(), c.text) << c.seconds;
}
