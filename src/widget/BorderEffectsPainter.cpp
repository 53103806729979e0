#include "widget/BorderEffectsPainter.h"

#include "ui/GaussianBlur.h"
#include "ui/Palette.h"
#include "widget/Pixels.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace orvanta {

namespace {

QPainterPath roundedPath(const QRectF &r, double radius)
{
    QPainterPath path;
    const double clamped = std::max(0.0, std::min({radius, r.width() / 2, r.height() / 2}));
    path.addRoundedRect(r, clamped, clamped);
    return path;
}

struct Stop
{
    double at;
    QColor color;
};

// Straight (not premultiplied) interpolation between stops, as gradients blend.
quint32 colorAt(const std::vector<Stop> &stops, double at)
{
    std::size_t i = 1;
    while (i + 1 < stops.size() && stops[i].at < at)
        ++i;
    const Stop &a = stops[i - 1], &b = stops[i];
    const double f = b.at > a.at ? std::clamp((at - a.at) / (b.at - a.at), 0.0, 1.0) : 0.0;
    const auto mix = [f](double x, double y) { return x + (y - x) * f; };
    const QColor c = QColor::fromRgbF(float(mix(a.color.redF(), b.color.redF())),
                                      float(mix(a.color.greenF(), b.color.greenF())),
                                      float(mix(a.color.blueF(), b.color.blueF())),
                                      float(mix(a.color.alphaF(), b.color.alphaF())));
    return qPremultiply(c.rgba());
}

} // namespace

void BorderEffectsPainter::setGeometry(const QRectF &pill, double radius, qreal dpr, QSize imageSize)
{
    if (pill == m_pill && radius == m_radius && dpr == m_dpr && imageSize == m_imageSize)
        return;
    m_pill = pill;
    m_radius = radius;
    m_dpr = dpr;
    m_imageSize = imageSize;
    m_stride = imageSize.width();
    const QRect device = QRectF(pill.topLeft() * dpr, pill.size() * dpr).toAlignedRect().adjusted(-1, -1, 1, 1);
    m_bounds = device.intersected(QRect(QPoint(), imageSize));
    m_ringValid = m_sweepValid = false;
}

void BorderEffectsPainter::setColors(const QList<QColor> &theme)
{
    if (theme == m_theme && !m_gradient.empty())
        return;
    m_theme = theme;
    const QColor c1 = theme.value(0, QColor(Qt::white));
    const QColor c2 = theme.size() >= 2 ? theme[1] : c1;
    const QColor c3 = theme.size() >= 3 ? theme[2] : c1;
    // Clear from 300 degrees past the start through the seam to 60: an arc opposite the start angle.
    const std::vector<Stop> stops{{0, Palette::withOpacity(c1, 0)},        {1 / 6.0, Palette::withOpacity(c1, 0)},
                                  {2 / 6.0, Palette::withOpacity(c1, 0.35)}, {3 / 6.0, Palette::withOpacity(c2, 0.5)},
                                  {4 / 6.0, Palette::withOpacity(c3, 0.35)}, {5 / 6.0, Palette::withOpacity(c1, 0)},
                                  {1, Palette::withOpacity(c1, 0)}};
    m_gradient.resize(kAngleSteps);
    for (int i = 0; i < kAngleSteps; ++i)
        m_gradient[std::size_t(i)] = colorAt(stops, double(i) / kAngleSteps);
    m_sweepValid = false;
}

void BorderEffectsPainter::buildRing()
{
    m_ringValid = true;
    m_ring.clear();
    m_ringOffsets.clear();
    if (m_bounds.isEmpty())
        return;
    QImage mask(m_bounds.size(), QImage::Format_ARGB32_Premultiplied);
    mask.fill(Qt::transparent);
    {
        QPainter p(&mask);
        p.setRenderHint(QPainter::Antialiasing);
        p.translate(-m_bounds.topLeft());
        p.scale(m_dpr, m_dpr);
        const double half = kLineWidth / 4;
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(Qt::white, kLineWidth / 2));
        p.drawPath(roundedPath(m_pill.adjusted(half, half, -half, -half), m_radius - half));
    }
    const QPointF centre = m_pill.center();
    for (int y = 0; y < mask.height(); ++y) {
        const auto *line = reinterpret_cast<const quint32 *>(mask.constScanLine(y));
        for (int x = 0; x < mask.width(); ++x) {
            const quint32 coverage = line[x] >> 24;
            if (coverage == 0)
                continue;
            const int dx = m_bounds.left() + x, dy = m_bounds.top() + y;
            // Clockwise from three o'clock, as the screen's y axis points down.
            double degrees = std::atan2((dy + 0.5) / m_dpr - centre.y(), (dx + 0.5) / m_dpr - centre.x()) * 180
                / std::numbers::pi;
            if (degrees < 0)
                degrees += 360;
            m_ring.push_back({quint16(int(degrees / 360 * kAngleSteps) % kAngleSteps), quint8(coverage)});
            m_ringOffsets.push_back(qint32(dy * m_stride + dx));
        }
    }
}

void BorderEffectsPainter::writeRing(QImage &layer, double angle, double opacity) const
{
    if (!m_ringValid)
        const_cast<BorderEffectsPainter *>(this)->buildRing();
    auto *pixels = reinterpret_cast<quint32 *>(layer.bits());
    const quint32 alpha = quint32(std::lround(std::clamp(opacity, 0.0, 1.0) * 255));
    const int turn = int(std::lround(std::fmod(angle, 360.0) / 360 * kAngleSteps));
    for (std::size_t i = 0; i < m_ring.size(); ++i) {
        if (alpha == 0 || m_gradient.empty()) {
            pixels[m_ringOffsets[i]] = 0;
            continue;
        }
        const int at = ((int(m_ring[i].angle) - turn) % kAngleSteps + kAngleSteps) % kAngleSteps;
        const quint32 cover = (quint32(m_ring[i].coverage) * alpha + 127) / 255;
        pixels[m_ringOffsets[i]] = Pixels::scaled(m_gradient[std::size_t(at)], cover);
    }
}

void BorderEffectsPainter::buildSweep()
{
    m_sweepValid = true;
    m_pillMask = QImage(m_bounds.size(), QImage::Format_ARGB32_Premultiplied);
    m_pillMask.fill(Qt::transparent);
    {
        QPainter p(&m_pillMask);
        p.setRenderHint(QPainter::Antialiasing);
        p.translate(-m_bounds.topLeft());
        p.scale(m_dpr, m_dpr);
        p.fillPath(roundedPath(m_pill, m_radius), Qt::white);
    }
    const QColor c1 = m_theme.value(0, QColor(Qt::white));
    const QColor c2 = m_theme.size() >= 2 ? m_theme[1] : c1;
    const QColor c3 = m_theme.size() >= 3 ? m_theme[2] : c1;
    const int margin = GaussianBlur::margin(kSweepBlurRadius * m_dpr);
    const double width = kBandWidth * m_pill.width() * m_dpr;
    const double height = m_pill.height() * m_dpr;
    m_band = QImage(int(std::ceil(width)) + 2 * margin, int(std::ceil(height)) + 2 * margin,
                    QImage::Format_ARGB32_Premultiplied);
    m_band.fill(Qt::transparent);
    {
        QPainter p(&m_band);
        QLinearGradient g(margin, 0, margin + width, 0);
        g.setColorAt(0, Qt::transparent);
        g.setColorAt(0.25, Palette::withOpacity(c1, 0.2));
        g.setColorAt(0.5, Palette::withOpacity(c2, 0.35));
        g.setColorAt(0.75, Palette::withOpacity(c3, 0.2));
        g.setColorAt(1, Qt::transparent);
        p.fillRect(QRectF(margin, margin, width, height), g);
    }
    GaussianBlur::apply(m_band, kSweepBlurRadius * m_dpr);
}

QRect BorderEffectsPainter::bandRect(double offset) const
{
    const double w = m_pill.width();
    const double left = (m_pill.left() + kBandTravel * w * offset + kBandStart * w) * m_dpr;
    const int margin = GaussianBlur::margin(kSweepBlurRadius * m_dpr);
    return {int(std::lround(left)) - margin, int(std::lround(m_pill.top() * m_dpr)) - margin, m_band.width(),
            m_band.height()};
}

QRect BorderEffectsPainter::sweepRect(double offset)
{
    if (!m_sweepValid)
        buildSweep();
    return bandRect(offset).intersected(m_bounds);
}

void BorderEffectsPainter::writeSweep(QImage &layer, double offset)
{
    if (!m_sweepValid)
        buildSweep();
    const QRect band = bandRect(offset);
    const QRect area = band.intersected(m_bounds);
    auto *pixels = reinterpret_cast<quint32 *>(layer.bits());
    for (int y = area.top(); y <= area.bottom(); ++y) {
        const auto *mask = reinterpret_cast<const quint32 *>(m_pillMask.constScanLine(y - m_bounds.top()));
        const auto *source = reinterpret_cast<const quint32 *>(m_band.constScanLine(y - band.top()));
        quint32 *line = pixels + qsizetype(y) * m_stride;
        for (int x = area.left(); x <= area.right(); ++x) {
            const quint32 cover = mask[x - m_bounds.left()] >> 24;
            if (cover == 0)
                continue;
            line[x] = Pixels::over(Pixels::scaled(source[x - band.left()], cover), line[x]);
        }
    }
}

} // namespace orvanta
