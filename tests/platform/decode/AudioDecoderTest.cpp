#include "ChildProcess.h"
#include "TestSupport.h"
#include "platform/decode/AudioDecoder.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThread>
#include <QtEndian>

#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

using namespace orvanta;

namespace {

constexpr int kBytesPerFrame = 2;

std::vector<int16_t> samplesOf(const QByteArray &pcm)
{
    std::vector<int16_t> out(size_t(pcm.size() / kBytesPerFrame));
    for (size_t i = 0; i < out.size(); ++i)
        out[i] = qFromLittleEndian<int16_t>(pcm.constData() + 2 * i);
    return out;
}

double rms(const std::vector<int16_t> &s)
{
    double sum = 0;
    for (int16_t v : s)
        sum += double(v) * v;
    return s.empty() ? 0 : std::sqrt(sum / double(s.size()));
}

// Upward zero crossings per second of the middle of the signal (clear of the edges).
double frequencyOf(const std::vector<int16_t> &s, int rate)
{
    const size_t from = s.size() / 4;
    const size_t to = s.size() * 3 / 4;
    int crossings = 0;
    for (size_t i = from + 1; i < to; ++i)
        crossings += (s[i - 1] < 0 && s[i] >= 0) ? 1 : 0;
    return crossings * double(rate) / double(to - from);
}

// Encodes a mono 16-bit sine with lame, as the voice samples are made. lame writes to a file, not
// a pipe: only there can it go back and fill in the header that tells the exact length.
QByteArray encodeSine(int rate, int frames, double hz, int channels = 1)
{
    QTemporaryDir dir;
    const QString out = dir.filePath(QStringLiteral("sine.mp3"));
    QByteArray raw(frames * channels * kBytesPerFrame, Qt::Uninitialized);
    for (int i = 0; i < frames * channels; ++i) {
        const double v = 0.5 * std::sin(2 * std::numbers::pi * hz * (i / channels) / rate);
        qToLittleEndian(int16_t(std::lrint(v * 32767)), raw.data() + 2 * i);
    }
    // Through a file: lame reads it to the end and exits.
    const QString in = dir.filePath(QStringLiteral("sine.raw"));
    QFile rawFile(in);
    if (!rawFile.open(QIODevice::WriteOnly) || rawFile.write(raw) != raw.size())
        return {};
    rawFile.close();
    const auto lame = orvanta::test::ChildProcess::run(QStringLiteral("lame"), {QStringLiteral("--quiet"), QStringLiteral("-r"), QStringLiteral("-s"),
                                         QString::number(rate / 1000.0), QStringLiteral("--bitwidth"),
                                         QStringLiteral("16"), QStringLiteral("--signed"),
                                         QStringLiteral("--little-endian"), QStringLiteral("-m"),
                                         channels == 1 ? QStringLiteral("m") : QStringLiteral("j"),
                                         QStringLiteral("-V"), QStringLiteral("5"), QStringLiteral("--resample"),
                                         QString::number(rate / 1000.0), in, out});
    QFile file(out);
    if (lame.exitCode != 0 || !file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

} // namespace

TEST(AudioDecoder, EveryShippedVoiceSampleDecodesToSpeechAt24kHz)
{
    for (const char *name : {"marin", "cedar", "alloy", "echo", "fable", "nova", "onyx", "shimmer"}) {
        SCOPED_TRACE(name);
        const QByteArray pcm = AudioDecoder::decodeFile(QStringLiteral(":/voices/%1.mp3").arg(QLatin1String(name)));
        ASSERT_EQ(pcm.size() % kBytesPerFrame, 0);
        const double seconds = double(pcm.size()) / kBytesPerFrame / AudioDecoder::kTargetRate;
        EXPECT_GT(seconds, 1.5);
        EXPECT_LT(seconds, 10.0);
        EXPECT_GT(rms(samplesOf(pcm)), 300.0); // speech, not silence
    }
}

TEST(AudioDecoder, KeepsLengthAndPitchAcrossRatesAndChannels)
{
    struct Case
    {
        int rate;
        int channels;
        int frames;
        int expectedFrames;
    };
    // 24 kHz stays as it is, 48 kHz halves; 22.05 kHz (what espeak-ng renders) grows by 24000/22050;
    // stereo becomes mono.
    const Case cases[] = {
        {24000, 1, 36000, 36000}, {48000, 1, 72000, 36000}, {22050, 1, 33075, 36000}, {44100, 2, 66150, 36000}};
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.rate << " Hz, " << c.channels << " channels");
        const QByteArray mp3 = encodeSine(c.rate, c.frames, 440, c.channels);
        ASSERT_FALSE(mp3.isEmpty()) << "lame failed";
        const auto samples = samplesOf(AudioDecoder::decode(mp3));
        EXPECT_NEAR(double(samples.size()), c.expectedFrames, 1.0);
        EXPECT_NEAR(frequencyOf(samples, AudioDecoder::kTargetRate), 440.0, 5.0);
        EXPECT_NEAR(rms(samples), 0.5 * 32767 / std::sqrt(2.0), 1500.0);
    }
}

TEST(AudioDecoder, DamagedInputIsAnErrorNotACrash)
{
    QFile sample(QStringLiteral(":/voices/marin.mp3"));
    ASSERT_TRUE(sample.open(QIODevice::ReadOnly));
    const QByteArray real = sample.readAll();
    ASSERT_FALSE(real.isEmpty());

    QByteArray noise(20000, Qt::Uninitialized);
    QRandomGenerator rng(42);
    for (auto &b : noise)
        b = char(rng.generate() & 0xff);

    struct Case
    {
        const char *what;
        QByteArray bytes;
    };
    const Case cases[] = {
        {"empty", QByteArray()},
        {"text", QByteArray("this is not an mp3 file at all\n").repeated(100)},
        {"noise", noise},
        {"header only", real.left(60)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_THROW(AudioDecoder::decode(c.bytes), DecodeError);
    }
    EXPECT_THROW(AudioDecoder::decodeFile(QStringLiteral(":/voices/nobody.mp3")), DecodeError);
}

TEST(AudioDecoder, DecodesInTheBackgroundAndFinishesOnTheMainThread)
{
    auto ok = AudioDecoder::decodeFileInBackground(QStringLiteral(":/voices/nova.mp3"));
    QThread *finishedOn = nullptr;
    ok.onDone([&] { finishedOn = QThread::currentThread(); });
    ASSERT_TRUE(test::waitFor(ok));
    EXPECT_EQ(finishedOn, QThread::currentThread());
    EXPECT_EQ(ok.result(), AudioDecoder::decodeFile(QStringLiteral(":/voices/nova.mp3")));

    auto missing = AudioDecoder::decodeFileInBackground(QStringLiteral("/nonexistent/voice.mp3"));
    ASSERT_TRUE(test::waitFor(missing));
    EXPECT_THROW(missing.result(), DecodeError);
}
