#include "widget/ControlsPainter.h"

#include "ui/GaussianBlur.h"
#include "ui/Palette.h"
#include "ui/Symbols.h"
#include "ui/TextStyles.h"
#include "widget/WaveformPainter.h"
#include "widget/WidgetLayout.h"

#include <QImage>
#include <QPaintDevice>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace orvanta {

namespace {
using L = WidgetLayout;
// Below this blur an inserted control is drawn straight, without its offscreen pass.
constexpr double kLeastBlur = 0.05;

void paintSymbol(QPainter &p, const QRectF &r, const QString &name, double size, const QColor &ink,
                 QFont::Weight weight, double scale, double opacity)
{
    if (opacity <= 0.001 || scale <= 0)
        return;
    p.save();
    p.setOpacity(p.opacity() * std::min(opacity, 1.0));
    p.translate(r.center());
    p.scale(scale, scale);
    p.translate(-r.center());
    Symbols::paint(p, r, name, size, ink, weight);
    p.restore();
}
} // namespace

double ControlsPainter::insertedScale(const Look &look)
{
    return look.insertScale + (1 - look.insertScale) * look.insertion;
}

double ControlsPainter::insertedOpacity(const Look &look)
{
    return std::clamp(look.insertion, 0.0, 1.0);
}

void ControlsPainter::paintContent(QPainter &p, const Look &look)
{
    const QRectF &r = look.rect;
    if (look.hover > 0.001) {
        p.setPen(Qt::NoPen);
        p.setBrush(Palette::withOpacity(look.accent, kHoverDiscOpacity * look.hover));
        p.drawEllipse(r);
    }
    switch (look.label) {
    case Label::symbol:
        if (look.replace < 1 && !look.previousSymbol.isEmpty()) {
            // The symbol replacement: the old one shrinks away as the new one grows in.
            const double f = std::clamp(look.replace, 0.0, 1.0);
            paintSymbol(p, r, look.previousSymbol, look.size, look.ink, look.weight, 1 - (1 - kReplaceScale) * f, 1 - f);
            paintSymbol(p, r, look.symbol, look.size, look.ink, look.weight, kReplaceScale + (1 - kReplaceScale) * f, f);
        } else {
            Symbols::paint(p, r, look.symbol, look.size, look.ink, look.weight);
        }
        break;
    case Label::text:
        p.setFont(TextStyles::system(int(std::lround(look.size)), look.weight));
        p.setPen(look.ink);
        p.drawText(r, Qt::AlignCenter, look.symbol);
        break;
    case Label::playSymbol: {
        const QRectF label(r.center().x() - L::playLabelWidth / 2, r.center().y() - L::controlRowHeight / 2,
                           L::playLabelWidth, L::controlRowHeight);
        Symbols::paint(p, label, QStringLiteral("play.fill"), look.size, look.ink, look.weight);
        break;
    }
    case Label::flatBars:
        WaveformPainter::paintFlat(p, r.center(), look.themeColors);
        break;
    case Label::none:
        break;
    }
}

void ControlsPainter::paint(QPainter &p, const Look &look)
{
    const double opacity = look.opacity * insertedOpacity(look) * (1 - (1 - kPressedOpacity) * look.pressed);
    if (opacity <= 0.001)
        return;
    const double scale = insertedScale(look) * (1 - (1 - kPressedScale) * look.pressed);
    const double blur = kInsertBlurRadius * std::clamp(1 - look.insertion, 0.0, 1.0);
    const QRectF &r = look.rect;
    p.save();
    p.setOpacity(p.opacity() * opacity);
    if (blur <= kLeastBlur) {
        p.translate(r.center());
        p.scale(scale, scale);
        p.translate(-r.center());
        paintContent(p, look);
        p.restore();
        return;
    }
    // Blurred: drawn apart with room for the blur's tail, then placed.
    const qreal dpr = p.device() ? p.device()->devicePixelRatioF() : 1.0;
    const double margin = GaussianBlur::margin(blur);
    const QRectF area = r.adjusted(-margin, -margin, margin, margin);
    QImage image((area.size() * dpr).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(dpr);
    image.fill(Qt::transparent);
    {
        QPainter q(&image);
        q.setRenderHint(QPainter::Antialiasing);
        q.translate(-area.topLeft());
        q.translate(r.center());
        q.scale(scale, scale);
        q.translate(-r.center());
        paintContent(q, look);
    }
    GaussianBlur::apply(image, blur * dpr);
    p.drawImage(area.topLeft(), image);
    p.restore();
}

} // namespace orvanta
