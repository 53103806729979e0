#include "AudioDecoder.h"

#include <QCoreApplication>
#include <QFile>
#include <QThreadPool>
#include <QtEndian>

#include <mpg123.h>
#include <syn123.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <exception>
#include <memory>
#include <vector>

namespace orvanta {

namespace {

// Input handed to the resampler per call, well below its limit for any sane rate.
constexpr size_t kResampleBlock = 16384;

struct Mpg123Deleter
{
    void operator()(mpg123_handle *h) const { mpg123_delete(h); }
};
struct Syn123Deleter
{
    void operator()(syn123_handle *h) const { syn123_del(h); }
};

struct DecodedAudio
{
    long rate = 0;
    std::vector<float> samples; // mono
};

DecodedAudio decodeMp3(const QByteArray &encoded)
{
    int err = MPG123_OK;
    std::unique_ptr<mpg123_handle, Mpg123Deleter> mh(mpg123_new(nullptr, &err));
    if (!mh)
        throw DecodeError(std::string("Failed to create audio converter: ") + mpg123_plain_strerror(err));
    // Mono float at whatever rate the file has: the rate and the sample format are settled afterwards.
    mpg123_param(mh.get(), MPG123_ADD_FLAGS, MPG123_QUIET | MPG123_MONO_MIX | MPG123_FORCE_FLOAT, 0);
    mpg123_format_none(mh.get());
    const long *rates = nullptr;
    size_t rateCount = 0;
    mpg123_rates(&rates, &rateCount);
    for (size_t i = 0; i < rateCount; ++i)
        mpg123_format(mh.get(), rates[i], MPG123_MONO, MPG123_ENC_FLOAT_32);

    if (mpg123_open_feed(mh.get()) != MPG123_OK
        || mpg123_feed(mh.get(), reinterpret_cast<const unsigned char *>(encoded.constData()), size_t(encoded.size()))
            != MPG123_OK)
        throw DecodeError(std::string("Conversion failed: ") + mpg123_strerror(mh.get()));

    DecodedAudio out;
    std::vector<unsigned char> buffer(64 * 1024);
    for (;;) {
        size_t done = 0;
        const int rc = mpg123_read(mh.get(), buffer.data(), buffer.size(), &done);
        if (rc == MPG123_NEW_FORMAT) {
            long rate = 0;
            int channels = 0;
            int encoding = 0;
            mpg123_getformat(mh.get(), &rate, &channels, &encoding);
            if (channels != 1 || encoding != MPG123_ENC_FLOAT_32)
                throw DecodeError("Failed to create audio converter");
            if (out.rate != 0 && rate != out.rate)
                throw DecodeError("Conversion failed: the sample rate changes within the file");
            out.rate = rate;
        }
        if (done > 0) {
            const size_t n = done / sizeof(float);
            const size_t at = out.samples.size();
            out.samples.resize(at + n);
            std::memcpy(out.samples.data() + at, buffer.data(), n * sizeof(float));
        }
        if (rc == MPG123_OK || rc == MPG123_NEW_FORMAT)
            continue;
        if (rc == MPG123_NEED_MORE || rc == MPG123_DONE)
            break; // everything was fed at once: the end of the input is the end of the stream
        throw DecodeError(std::string("Conversion failed: ") + mpg123_strerror(mh.get()));
    }
    if (out.rate == 0 || out.samples.empty())
        throw DecodeError("Conversion failed: no audio found");
    return out;
}

std::vector<float> resample(const std::vector<float> &in, long inRate, long outRate)
{
    if (inRate == outRate)
        return in;
    int err = SYN123_OK;
    std::unique_ptr<syn123_handle, Syn123Deleter> sh(syn123_new(outRate, 1, MPG123_ENC_FLOAT_32, 0, &err));
    if (!sh || syn123_setup_resample(sh.get(), inRate, outRate, 1, 0, 0) != SYN123_OK)
        throw DecodeError("Failed to create audio converter");
    const size_t block = std::min(kResampleBlock, syn123_resample_maxincount(inRate, outRate));
    if (block == 0)
        throw DecodeError("Failed to create audio converter");

    const off_t total = syn123_resample_total(inRate, outRate, off_t(in.size()));
    if (total < 0)
        throw DecodeError("Failed to create output buffer");
    std::vector<float> out;
    out.reserve(size_t(total));
    std::vector<float> src(block);
    std::vector<float> dst(syn123_resample_count(inRate, outRate, block));
    for (size_t at = 0; at < in.size(); at += block) {
        const size_t n = std::min(block, in.size() - at);
        std::copy_n(in.data() + at, n, src.data());
        const size_t produced = syn123_resample(sh.get(), dst.data(), src.data(), n);
        out.insert(out.end(), dst.begin(), dst.begin() + std::ptrdiff_t(produced));
    }
    return out;
}

QByteArray toInt16(const std::vector<float> &samples)
{
    QByteArray pcm(qsizetype(samples.size() * 2), Qt::Uninitialized);
    auto *dst = reinterpret_cast<uchar *>(pcm.data());
    for (size_t i = 0; i < samples.size(); ++i) {
        const long v = std::lrint(double(samples[i]) * 32768.0);
        qToLittleEndian(int16_t(std::clamp(v, -32768L, 32767L)), dst + 2 * i);
    }
    return pcm;
}

} // namespace

QByteArray AudioDecoder::decode(const QByteArray &encoded)
{
    const DecodedAudio audio = decodeMp3(encoded);
    return toInt16(resample(audio.samples, audio.rate, kTargetRate));
}

QByteArray AudioDecoder::decodeFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw DecodeError("Failed to read file: " + file.errorString().toStdString());
    return decode(file.readAll());
}

Task<QByteArray> AudioDecoder::decodeFileInBackground(QString path)
{
    Completion<QByteArray> done;
    QThreadPool::globalInstance()->start([done, path] {
        QByteArray pcm;
        std::exception_ptr error;
        try {
            pcm = decodeFile(path);
        } catch (...) {
            error = std::current_exception();
        }
        // Completions resume their awaiters inline: hand the result to the main thread first.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [done, pcm = std::move(pcm), error] {
                if (error)
                    done.reject(error);
                else
                    done.resolve(pcm);
            },
            Qt::QueuedConnection);
    });
    co_return co_await done;
}

} // namespace orvanta
