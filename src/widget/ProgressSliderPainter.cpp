#include "widget/ProgressSliderPainter.h"

#include "ui/Palette.h"
#include "ui/TextStyles.h"
#include "widget/WidgetLayout.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace orvanta {

namespace {
using L = WidgetLayout;
// The thumb's hairline.
constexpr double kThumbOutline = 0.5;
constexpr double kThumbOutlineOpacity = 0.15;
} // namespace

void ProgressSliderPainter::paint(QPainter &p, const Look &look)
{
    if (look.opacity <= 0.001)
        return;
    const QRectF &slider = look.slider;
    p.save();
    p.setOpacity(p.opacity() * look.opacity);
    const double thumbR = L::sliderThumbDiameter / 2;
    const double left = slider.left() + thumbR, right = slider.right() - thumbR;
    const double cy = slider.center().y();
    const double x = left + std::clamp(look.fraction, 0.0, 1.0) * (right - left);
    const QRectF groove(slider.left(), cy - L::sliderGrooveHeight / 2, slider.width(), L::sliderGrooveHeight);
    const double round = L::sliderGrooveHeight / 2;
    p.setPen(Qt::NoPen);
    p.setBrush(look.groove);
    p.drawRoundedRect(groove, round, round);
    p.setBrush(look.accent);
    p.drawRoundedRect(QRectF(groove.left(), groove.top(), x - groove.left(), groove.height()), round, round);
    p.setBrush(QColor(Qt::white));
    p.setPen(QPen(Palette::black(kThumbOutlineOpacity), kThumbOutline));
    p.drawEllipse(QPointF(x, cy), thumbR, thumbR);

    const QRectF line(slider.left(), slider.bottom() + L::progressSpacing, slider.width(), L::timeLineHeight);
    p.setFont(TextStyles::system(int(std::lround(L::timeFontSize)), QFont::Medium));
    p.setPen(look.timeInk);
    p.drawText(line, Qt::AlignLeft | Qt::AlignVCenter, look.elapsed);
    p.drawText(line, Qt::AlignRight | Qt::AlignVCenter, look.remaining);
    p.restore();
}

} // namespace orvanta
