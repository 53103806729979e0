// The entry of a narration: blank texts, the repeat test, the choice of source, the two speech
// requests as they go out, the refusals of each source and the duration shown before any audio.

#include "NarrationFixture.h"

#include "narration/NarrationText.h"
#include "narration/VoiceStyle.h"

#include <QSignalSpy>

using namespace orvanta;
using namespace orvanta::test;
using namespace std::chrono_literals;

namespace {

std::string expectedBody(const char *model, const std::string &jsonInput, const char *voice)
{
    return std::string(R"({"model":")") + model + R"(","input":)" + jsonInput + R"(,"voice":")" + voice
        + R"(","response_format":"pcm","instructions":")" + instructions(VoiceStyle::Standard).toStdString() + "\"}";
}

} // namespace

TEST_F(NarrationTest, BlankTextLeavesWhatPlaysAlone)
{
    services.keychain.save(QString::fromLatin1(kOwnKey), KeychainKey::openAIKey);
    auto &s = speech();
    s.load(pcmOf(48000));
    ASSERT_TRUE(s.isPlaying());

    for (const QString &blank : { QString(), QStringLiteral(" \n\t "), QStringLiteral("\u2003\r\n") }) {
        speak(blank);
        EXPECT_FALSE(s.isNewText(blank));
    }
    EXPECT_TRUE(s.isPlaying());
    EXPECT_EQ(s.loadedBytes(), 96000);
    EXPECT_FALSE(s.currentError().has_value());
    drainEvents();
    EXPECT_TRUE(server.requests().empty());
}

TEST_F(NarrationTest, TheRepeatTestForgivesCaseSpacingAndPunctuation)
{
    services.keychain.save(QString::fromLatin1(kOwnKey), KeychainKey::openAIKey);
    auto &s = speech();
    EXPECT_TRUE(s.isNewText(QStringLiteral("Anything at all")));

    speak(QStringLiteral("Hello, world. Read this"));
    struct Case {
        const char *text;
        bool isNew;
    };
    const Case cases[] = {
        { "Hello, world. Read this", false },
        { "HELLO, WORLD. read THIS", false },
        { "  Hello,\n world.\t\tRead   this ", false },
        { "Hello world Read this", false },
        { "Hello, world! Read this.", false },
        { "Hello, world. Read this twice", true },
        { "Hello,world. Read this", true }, // joined by the comma: one word less
        { "", false },
    };
    for (const Case &c : cases)
        EXPECT_EQ(s.isNewText(QString::fromUtf8(c.text)), c.isNew) << c.text;

    s.stop();
    EXPECT_FALSE(s.isNewText(QStringLiteral("hello, world. read this")));

    // Punctuation alone compares as nothing, so any other punctuation repeats it.
    speak(QStringLiteral("?!"));
    EXPECT_FALSE(s.isNewText(QStringLiteral("...")));
    EXPECT_TRUE(s.isNewText(QStringLiteral("... a")));
    s.stop();
}

TEST_F(NarrationTest, BothSourcesSendTheTextUnchangedAndDifferOnlyInModelAddressAndBearer)
{
    services.keychain.save(QString::fromLatin1(kOwnKey), KeychainKey::openAIKey);
    auto &s = speech();
    s.setSelectedVoice(QStringLiteral("cedar"));
    s.setSelectedVoiceStyle(VoiceStyle::Standard);
    const QString text = QStringLiteral("  Read \"this\"\n\ttwice \u2014 caf\u00e9/bar  ");
    const std::string jsonInput = R"("  Read \"this\"\n\ttwice )"
                                  "\u2014"
                                  R"( caf)"
                                  "\u00e9"
                                  R"(/bar  ")";

    speak(text);
    ASSERT_TRUE(requestsArrived(1));
    s.stop();
    const std::string access = services.signIn();
    // With a session the own key is not used.
    speak(text);
    ASSERT_TRUE(requestsArrived(2));
    s.stop();

    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 2u);
    const SpeechRequest &openAi = requests[0];
    EXPECT_EQ(openAi.endpoint, SpeechEndpoint::OpenAi);
    EXPECT_EQ(openAi.authorization, std::string("Bearer ") + kOwnKey);
    EXPECT_EQ(openAi.contentType, "application/json");
    EXPECT_EQ(openAi.body, expectedBody("gpt-4o-mini-tts-2025-12-15", jsonInput, "cedar"));

    const SpeechRequest &backend = requests[1];
    EXPECT_EQ(backend.endpoint, SpeechEndpoint::Backend);
    EXPECT_EQ(backend.authorization, "Bearer " + access);
    EXPECT_EQ(backend.contentType, "application/json");
    EXPECT_EQ(backend.body, expectedBody("gpt-4o-mini-tts", jsonInput, "cedar"));
}

TEST_F(NarrationTest, TheVoiceAndStyleSentAreThoseSetWhenTheRequestIsBuilt)
{
    services.keychain.save(QString::fromLatin1(kOwnKey), KeychainKey::openAIKey);
    auto &s = speech();
    s.setSelectedVoice(QStringLiteral("onyx"));
    s.setSelectedVoiceStyle(VoiceStyle::Dramatic);
    speak(QStringLiteral("Once upon a time"));
    ASSERT_TRUE(requestsArrived(1));
    s.stop();
    const SpeechRequest request = server.requests().at(0);
    EXPECT_EQ(request.field("voice"), QStringLiteral("onyx"));
    EXPECT_EQ(request.field("instructions"), instructions(VoiceStyle::Dramatic));
    EXPECT_EQ(request.field("input"), QStringLiteral("Once upon a time"));
}

TEST_F(NarrationTest, TheOwnKeyIsSentOnlyWhenHeaderSafe)
{
    struct Case {
        std::optional<QString> key;
        bool sent;
    };
    const Case cases[] = {
        { std::nullopt, false },
        { QString(), false },
        { QStringLiteral(" "), false },
        { QStringLiteral("sk key"), false },
        { QStringLiteral("sk-key\n"), false },
        { QStringLiteral("\tsk-key"), false },
        { QStringLiteral("sk-\u043a\u043b\u044e\u0447"), false },
        { QStringLiteral("sk-\u007f"), false },
        // Stored by hand or by an earlier version: invisible characters are not sent either.
        { QStringLiteral("sk-key\u200B"), false },
        { QStringLiteral("\uFEFFsk-key"), false },
        { QStringLiteral("sk-A_b.9~!#$%&*+/=?^`|"), true },
    };
    for (const Case &c : cases) {
        restart();
        server.clearRequests();
        if (c.key)
            services.keychain.save(*c.key, KeychainKey::openAIKey);
        else
            services.keychain.remove(KeychainKey::openAIKey);
        auto &s = speech();
        s.load(pcmOf(48000)); // a narration playing: stopped first in any case
        const QString text = QStringLiteral("Some text");
        speak(text);
        const std::string label = c.key ? c.key->toStdString() : "<no key>";
        EXPECT_FALSE(s.isNewText(text)) << label;
        if (c.sent) {
            EXPECT_FALSE(s.currentError().has_value()) << label;
            EXPECT_TRUE(s.isProcessing()) << label;
            ASSERT_TRUE(requestsArrived(1)) << label;
            EXPECT_EQ(server.requests().at(0).authorization, "Bearer " + c.key->toStdString());
            s.stop();
            continue;
        }
        EXPECT_EQ(s.currentError(), SpeechError::apiKeyMissing()) << label;
        EXPECT_EQ(errorText(), "OpenAI API key is missing. Please add it in Settings.");
        EXPECT_FALSE(s.isProcessing()) << label;
        EXPECT_FALSE(s.hasContent()) << label;
        EXPECT_FALSE(s.isPlaying()) << label;
        EXPECT_EQ(s.loadedBytes(), 0) << label;
        drainEvents();
        EXPECT_TRUE(server.requests().empty()) << label;
    }
}

TEST_F(NarrationTest, AStoredAccessTokenChoosesTheBackendEvenWhenEmpty)
{
    services.keychain.save(QString::fromLatin1(kOwnKey), KeychainKey::openAIKey);
    services.keychain.save(QString(), KeychainKey::accessToken);
    auto &s = speech();
    speak(QStringLiteral("Some text"));
    // Signed out: the backend refuses before anything is sent.
    EXPECT_EQ(s.currentError(), SpeechError::notSignedIn());
    EXPECT_EQ(errorText(), "Please sign in to use narration.");
    EXPECT_FALSE(s.isProcessing());
    EXPECT_FALSE(s.hasContent());
    drainEvents();
    EXPECT_TRUE(server.requests().empty());
    EXPECT_TRUE(services.auth.http().requests().empty());
}

TEST_F(NarrationTest, AKeyringThatCannotBeReadRefusesThatNarrationOnly)
{
    services.signIn();
    // The engine of a start at which the keyring did not answer.
    services.store.failReads = true;
    KeychainHelper locked(services.store, services.keychain.service());
    auto &s = speech();
    s.setSpeechSources(locked, *services.authManager, *services.balance, services.speechConfig);
    speak(QStringLiteral("Some text"));
    EXPECT_EQ(s.currentError(), SpeechError::notSignedIn());
    EXPECT_FALSE(s.hasContent());
    drainEvents();
    EXPECT_TRUE(server.requests().empty());
    EXPECT_TRUE(services.authManager->state().isSignedIn());

    // It answers again: the next narration reads the token and goes to the backend.
    services.store.failReads = false;
    server.streamPcm(SpeechEndpoint::Backend, sinePcm(9600));
    speak(QStringLiteral("Other text"));
    ASSERT_TRUE(requestsArrived(1));
    EXPECT_EQ(server.requests()[0].endpoint, SpeechEndpoint::Backend);
    s.stop();
    services.attach(s);
}

TEST_F(NarrationTest, WithoutTheAuthenticationServiceTheOwnKeyNarrates)
{
    services.keychain.save(QString::fromLatin1(kOwnKey), KeychainKey::openAIKey);
    services.keychain.save(QStringLiteral("a-stored-token"), KeychainKey::accessToken);
    services.speechConfig.authAnonKey.clear();
    server.streamPcm(SpeechEndpoint::OpenAi, sinePcm(9600));
    speak(QStringLiteral("Some text"));
    ASSERT_TRUE(requestsArrived(1));
    EXPECT_EQ(server.requests()[0].endpoint, SpeechEndpoint::OpenAi);
    EXPECT_EQ(services.keychain.get(KeychainKey::accessToken), QStringLiteral("a-stored-token"));
}

TEST_F(NarrationTest, TheBackendRefusesWhileTheSessionIsBeingChecked)
{
    services.signIn();
    services.restartAccount(); // the stored session is checked anew: unknown until the service answers
    ASSERT_EQ(services.authManager->state().kind(), AuthState::Kind::unknown);
    auto &s = speech();
    speak(QStringLiteral("Some text"));
    EXPECT_EQ(s.currentError(), SpeechError::notSignedIn());
    EXPECT_FALSE(s.hasContent());
    ASSERT_TRUE(spinUntil([&] { return services.authManager->state().isSignedIn(); }));
    EXPECT_TRUE(server.requests().empty());
}

TEST_F(NarrationTest, TheBackendChecksTheBalanceBeforeAskingForAToken)
{
    struct Case {
        qint64 seconds;
        qint64 minutes;
        bool sent;
    };
    const QString access = QString::fromStdString(services.signIn());
    for (const Case &c : { Case { 59, 0, false }, Case { 60, 1, true } }) {
        restart();
        server.clearRequests();
        services.keychain.save(access, KeychainKey::accessToken);
        services.backend.setBalance(c.seconds, c.minutes);
        m_time.advance(BalanceManager::kMinimumRefreshInterval + 1s);
        ASSERT_TRUE(waitFor(services.balance->refreshBalance()));
        ASSERT_EQ(services.balance->balanceSeconds(), c.seconds);
        // A token about to expire: asking for one would refresh it.
        services.keychain.save(QString::fromStdString(services.tokenExpiringIn(30)), KeychainKey::accessToken);
        const auto refreshesBefore = services.auth.refreshTokensSent().size();
        auto &s = speech();
        speak(QStringLiteral("Some text"));
        if (c.sent) {
            EXPECT_FALSE(s.currentError().has_value()) << errorText();
            ASSERT_TRUE(requestsArrived(1));
            EXPECT_EQ(services.auth.refreshTokensSent().size(), refreshesBefore + 1);
            s.stop();
            continue;
        }
        EXPECT_EQ(s.currentError(), SpeechError::insufficientBalance(0));
        EXPECT_EQ(errorText(), "Low balance (0 min remaining). Add more minutes to continue.");
        EXPECT_FALSE(s.hasContent());
        drainEvents();
        EXPECT_EQ(services.auth.refreshTokensSent().size(), refreshesBefore);
        EXPECT_TRUE(server.requests().empty());
    }
}

TEST_F(NarrationTest, TheBackendRefusesWhenNoUsableTokenComes)
{
    services.signIn();
    struct Case {
        const char *name;
        std::function<void()> breakToken;
        // Waits the refresh retries out, where there are any.
        bool retries;
    };
    const Case cases[] = {
        { "no refresh token",
            [&] {
                services.keychain.save(QString::fromStdString(services.tokenExpiringIn(30)), KeychainKey::accessToken);
                services.keychain.remove(KeychainKey::refreshToken);
            },
            false },
        { "token not header-safe",
            [&] {
                services.keychain.save(QString::fromStdString(services.tokenExpiringIn(3600)) + QStringLiteral(" x"),
                    KeychainKey::accessToken);
            },
            false },
        // Last: the session ends with the refused refresh.
        { "refresh refused",
            [&] {
                services.keychain.save(QString::fromStdString(services.tokenExpiringIn(30)), KeychainKey::accessToken);
                services.keychain.save(QStringLiteral("refresh-unknown"), KeychainKey::refreshToken);
            },
            true },
    };
    for (const Case &c : cases) {
        restart();
        c.breakToken();
        auto &s = speech();
        const int timers = m_time.activeTimerCount();
        auto task = s.speak(QStringLiteral("Some text"));
        if (c.retries) {
            for (auto wait : { 2s, 4s }) {
                ASSERT_TRUE(spinUntil([&] { return m_time.activeTimerCount() > timers; })) << c.name;
                m_time.advance(wait);
            }
        }
        ASSERT_TRUE(waitFor(task)) << c.name;
        EXPECT_EQ(s.currentError(), SpeechError::notSignedIn()) << c.name;
        EXPECT_FALSE(s.hasContent()) << c.name;
        EXPECT_FALSE(s.isProcessing()) << c.name;
        drainEvents();
        EXPECT_TRUE(server.requests().empty()) << c.name;
    }
}

TEST_F(NarrationTest, TheEstimateIsShownBeforeTheFirstByte)
{
    services.keychain.save(QString::fromLatin1(kOwnKey), KeychainKey::openAIKey);
    struct Case {
        QString text;
        float speed;
        double shown;
    };
    const QString thousand(1000, QLatin1Char('a'));
    QString accented;
    for (int i = 0; i < 600; ++i)
        accented += QStringLiteral("e\u0301");
    const Case cases[] = {
        { thousand, 1.0f, 1000 / 6.0 / 2.75 },
        { thousand, 2.0f, 1000 / 6.0 / 2.75 / 2 },
        { thousand, 0.05f, 1000 / 6.0 / 2.75 / 0.1 },
        { accented, 1.0f, 600 / 6.0 / 2.75 },
        { QStringLiteral("a"), 1.0f, 0.1 },
    };
    for (const Case &c : cases) {
        restart();
        auto &s = speech();
        s.setPlaybackSpeed(c.speed);
        s.setCurrentError(SpeechError::networkError(QStringLiteral("before")));
        speak(c.text);
        EXPECT_NEAR(s.displayedTotalTime(), c.shown, 1e-9) << c.speed;
        EXPECT_TRUE(s.isProcessing());
        EXPECT_TRUE(s.hasContent());
        EXPECT_TRUE(s.isStreamActive());
        EXPECT_FALSE(s.isPlaying());
        EXPECT_FALSE(s.currentError().has_value());
        s.stop();
    }
}
