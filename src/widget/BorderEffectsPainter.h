#pragma once

// The pill's border effects, drawn ahead so a frame only moves colours: the shimmer ring's pixels
// and how much of each the ring covers are found once per pill shape, and each frame looks their
// colour up in the turned gradient; the sweep's blurred band is rendered once per pill shape and
// each frame places it. Both write into the layer between the pill's material and its tint.

#include <QColor>
#include <QImage>
#include <QList>
#include <QRectF>

#include <vector>

namespace orvanta {

class BorderEffectsPainter
{
public:
    // The ring: a 2.5-point stroke on the pill's edge, of which the inner half shows inside the pill.
    static constexpr double kLineWidth = 2.5;
    // Steps of the gradient's table over a full turn.
    static constexpr int kAngleSteps = 1440;
    // The sweep band: its width as a share of the pill's, its travel, and its blur.
    static constexpr double kBandWidth = 0.6;
    static constexpr double kBandTravel = 1.6;
    static constexpr double kBandStart = -0.3;
    static constexpr double kSweepBlurRadius = 4;

    // The pill in widget coordinates, on layers of `imageSize` device pixels at `dpr`.
    void setGeometry(const QRectF &pill, double radius, qreal dpr, QSize imageSize);
    void setColors(const QList<QColor> &theme);

    // Offsets into the layers of the pixels the ring touches.
    const std::vector<qint32> &ringOffsets() const { return m_ringOffsets; }
    // The ring turned to `angle` degrees at `opacity`, written into `layer` at its pixels.
    void writeRing(QImage &layer, double angle, double opacity) const;
    // What the band at `offset` (-1 left of the pill ... 1 right of it) covers, in device pixels.
    QRect sweepRect(double offset);
    // The band at `offset`, clipped to the pill, drawn over `layer`.
    void writeSweep(QImage &layer, double offset);

private:
    struct RingPixel
    {
        quint16 angle;
        quint8 coverage;
    };
    void buildRing();
    void buildSweep();
    QRect bandRect(double offset) const;

    QRectF m_pill;
    double m_radius = 0;
    qreal m_dpr = 1;
    QSize m_imageSize;
    int m_stride = 0;
    QRect m_bounds; // the pill in device pixels
    QList<QColor> m_theme;
    std::vector<quint32> m_gradient; // premultiplied, one per angle step
    std::vector<qint32> m_ringOffsets;
    std::vector<RingPixel> m_ring;
    bool m_ringValid = false;
    QImage m_pillMask; // over m_bounds
    QImage m_band;
    bool m_sweepValid = false;
};

} // namespace orvanta
