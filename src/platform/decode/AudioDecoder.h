#pragma once

// Decodes audio files (MP3) into the engine's PCM: mono, signed 16-bit little-endian, 24000 frames
// per second. The file is decoded at its own rate and then resampled, so the result has exactly the
// length of the recording at 24 kHz.

#include "platform/async/Task.h"

#include <QByteArray>
#include <QString>

#include <stdexcept>

namespace orvanta {

// What went wrong, as a short text ("Conversion failed: ...", "Failed to read file: ...").
class DecodeError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

class AudioDecoder
{
public:
    static constexpr int kTargetRate = 24000;

    // The whole file's audio as engine PCM. Throws DecodeError. Safe to call from any thread.
    static QByteArray decode(const QByteArray &encoded);
    // Reads the file (a path or a ":/" resource) and decodes it. Throws DecodeError.
    static QByteArray decodeFile(const QString &path);
    // decodeFile on a worker thread; the task finishes on the main thread (with the DecodeError, if any).
    static Task<QByteArray> decodeFileInBackground(QString path);
};

} // namespace orvanta
