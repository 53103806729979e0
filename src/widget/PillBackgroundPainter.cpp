#include "widget/PillBackgroundPainter.h"

#include "ui/Palette.h"
#include "widget/WidgetLayout.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace orvanta {

namespace {
using L = WidgetLayout;
// The pill's material: there is no blur behind windows on X11, so it is a tint of the appearance.
const QColor kDarkMaterial(24, 24, 27, 200);
const QColor kLightMaterial(246, 246, 248, 210);
// What the tint sits on when nothing behind the panel can show through.
const QColor kDarkOpaqueBase(16, 16, 18);
const QColor kLightOpaqueBase(232, 232, 236);
// Layers of the soft shadow, from the edge outwards.
constexpr int kShadowLayers = 6;
constexpr double kShadowOpacity = 0.25;
constexpr double kThemeOpacity = 0.2;
constexpr double kHairlineOpacity = 0.12;
constexpr double kHairlineWidth = 2;
constexpr double kLightVeil = 0.6, kDarkVeil = 0.18;

QPainterPath roundedPath(const QRectF &r, double radius)
{
    QPainterPath path;
    const double clamped = std::max(0.0, std::min({radius, r.width() / 2, r.height() / 2}));
    path.addRoundedRect(r, clamped, clamped);
    return path;
}
} // namespace

void PillBackgroundPainter::paintShadow(QPainter &p, const QRectF &pill, double radius, double reach)
{
    p.save();
    p.setPen(Qt::NoPen);
    for (int i = kShadowLayers; i >= 1; --i) {
        const double grow = reach * i / kShadowLayers;
        const QRectF r = pill.adjusted(-grow, -grow, grow, grow).translated(0, L::shadowOffsetY);
        p.setBrush(QColor(0, 0, 0, int(255 * kShadowOpacity / kShadowLayers)));
        p.drawPath(roundedPath(r, radius + grow));
    }
    p.restore();
}

void PillBackgroundPainter::paintMaterial(QPainter &p, const QRectF &pill, double radius, bool light, bool translucent,
                                          const QList<QColor> &theme)
{
    p.save();
    p.setPen(Qt::NoPen);
    if (!translucent) {
        p.setBrush(light ? kLightOpaqueBase : kDarkOpaqueBase);
        p.drawRect(pill);
    }
    // Rearmost: the theme's colours from the top, slightly left, to the bottom, slightly right.
    if (!theme.isEmpty()) {
        QLinearGradient g(pill.left() + 0.3 * pill.width(), pill.top(), pill.left() + 0.7 * pill.width(), pill.bottom());
        for (qsizetype i = 0; i < theme.size(); ++i)
            g.setColorAt(theme.size() == 1 ? 0 : double(i) / double(theme.size() - 1),
                         Palette::withOpacity(theme[i], kThemeOpacity));
        p.setBrush(g);
        p.drawRect(pill);
    }
    p.setBrush(light ? kLightMaterial : kDarkMaterial);
    p.drawRect(pill);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(Palette::withOpacity(Palette::widgetInk(light), kHairlineOpacity), kHairlineWidth));
    p.drawPath(roundedPath(pill, radius));
    p.restore();
}

void PillBackgroundPainter::paintVeil(QPainter &p, const QRectF &pill, bool light)
{
    p.save();
    p.setPen(Qt::NoPen);
    p.setBrush(light ? Palette::white(kLightVeil) : Palette::black(kDarkVeil));
    p.drawRect(pill);
    p.restore();
}

} // namespace orvanta
