#pragma once

// A loud tone whose loudness swells and fades like speech (24 kHz, 16-bit mono), so the widget's live
// bars have something to show.

#include <QByteArray>

#include <cmath>

namespace orvanta::test {

inline QByteArray speechLikePcm(qsizetype frames)
{
    QByteArray bytes(frames * 2, Qt::Uninitialized);
    for (qsizetype i = 0; i < frames; ++i) {
        const double envelope = 0.5 + 0.5 * std::sin(double(i) / 2400.0);
        const auto v = qint16(12000 * envelope * std::sin(double(i) * 0.07));
        bytes[2 * i] = char(v & 0xff);
        bytes[2 * i + 1] = char((v >> 8) & 0xff);
    }
    return bytes;
}

} // namespace orvanta::test
