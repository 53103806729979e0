#include "ui/GaussianBlur.h"

#include <QImage>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace orvanta {

namespace {

constexpr int kPasses = 3;
// The tail past three standard deviations holds well under 1 % of the curve.
constexpr double kTailDeviations = 3;

// Box widths whose three passes make a curve of that deviation.
std::array<int, kPasses> boxWidths(double sigma)
{
    const double ideal = std::sqrt(12 * sigma * sigma / kPasses + 1);
    int lower = int(std::floor(ideal));
    if (lower % 2 == 0)
        --lower;
    const int upper = lower + 2;
    const double m = std::round((12 * sigma * sigma - kPasses * lower * lower - 4 * kPasses * lower - 3 * kPasses)
                                / (-4 * lower - 4));
    std::array<int, kPasses> widths{};
    for (int i = 0; i < kPasses; ++i)
        widths[std::size_t(i)] = i < m ? lower : upper;
    return widths;
}

// One running-sum box pass along a line of `count` pixels `step` apart; outside the line is transparent.
void boxLine(quint32 *line, int count, int step, int half, std::vector<quint32> &scratch)
{
    scratch.resize(std::size_t(count));
    for (int i = 0; i < count; ++i)
        scratch[std::size_t(i)] = line[i * step];
    const int width = 2 * half + 1;
    std::array<int, 4> sum{};
    const auto add = [&](quint32 px, int sign) {
        sum[0] += sign * int(px >> 24);
        sum[1] += sign * int((px >> 16) & 0xff);
        sum[2] += sign * int((px >> 8) & 0xff);
        sum[3] += sign * int(px & 0xff);
    };
    for (int i = 0; i < std::min(half, count); ++i)
        add(scratch[std::size_t(i)], 1);
    for (int i = 0; i < count; ++i) {
        if (i + half < count)
            add(scratch[std::size_t(i + half)], 1);
        if (i - half - 1 >= 0)
            add(scratch[std::size_t(i - half - 1)], -1);
        const auto avg = [&](int s) { return quint32((s + width / 2) / width); };
        line[i * step] = (avg(sum[0]) << 24) | (avg(sum[1]) << 16) | (avg(sum[2]) << 8) | avg(sum[3]);
    }
}

} // namespace

int GaussianBlur::margin(double radius)
{
    return radius <= 0 ? 0 : int(std::ceil(kTailDeviations * radius));
}

void GaussianBlur::apply(QImage &image, double radius)
{
    if (radius <= 0.05 || image.isNull())
        return;
    if (image.format() != QImage::Format_ARGB32_Premultiplied)
        image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const int w = image.width(), h = image.height();
    const int stride = int(image.bytesPerLine() / 4);
    auto *pixels = reinterpret_cast<quint32 *>(image.bits());
    std::vector<quint32> scratch;
    for (int box : boxWidths(radius)) {
        const int half = (box - 1) / 2;
        if (half <= 0)
            continue;
        for (int y = 0; y < h; ++y)
            boxLine(pixels + qsizetype(y) * stride, w, 1, half, scratch);
        for (int x = 0; x < w; ++x)
            boxLine(pixels + x, h, stride, half, scratch);
    }
}

} // namespace orvanta
