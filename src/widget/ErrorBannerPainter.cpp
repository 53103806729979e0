#include "widget/ErrorBannerPainter.h"

#include "ui/Palette.h"
#include "ui/Symbols.h"
#include "ui/TextStyles.h"
#include "widget/WidgetLayout.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace orvanta {

namespace {
using L = WidgetLayout;
const QColor kLightInk = QColor::fromRgbF(0.7f, 0.2f, 0.15f);
const QColor kDarkInk = QColor::fromRgbF(1.0f, 0.6f, 0.5f);
constexpr double kLightFill = 0.15, kDarkFill = 0.12;
constexpr double kLightOutline = 0.3, kDarkOutline = 0.2;
constexpr double kOutlineWidth = 0.5;

QFont bannerFont()
{
    return TextStyles::system(int(std::lround(L::bannerFontSize)), QFont::Medium);
}
} // namespace

QSizeF ErrorBannerPainter::size(const QString &message)
{
    const QFontMetricsF fm(bannerFont());
    const double chrome = 2 * L::bannerHorizontalPadding + L::bannerSymbolSize + L::bannerSpacing;
    const double maxText = L::bannerMaxWidth() - chrome;
    const double oneLine = std::ceil(fm.horizontalAdvance(message));
    if (oneLine <= maxText)
        return {oneLine + chrome, L::bannerLineHeight + 2 * L::bannerVerticalPadding};
    // Longer messages wrap onto a second line (and are cut after it) so the card keeps its width.
    return {L::bannerMaxWidth(), 2 * L::bannerLineHeight + 2 * L::bannerVerticalPadding};
}

void ErrorBannerPainter::paint(QPainter &p, const QRectF &r, const QString &message, bool isAction, bool light,
                               double opacity)
{
    if (opacity <= 0.001)
        return;
    const QColor red = Palette::system(SystemColor::red);
    p.save();
    p.setOpacity(p.opacity() * opacity);
    p.setBrush(Palette::withOpacity(red, light ? kLightFill : kDarkFill));
    p.setPen(QPen(Palette::withOpacity(red, light ? kLightOutline : kDarkOutline), kOutlineWidth));
    p.drawRoundedRect(r, L::bannerCornerRadius, L::bannerCornerRadius);

    const QColor ink = light ? kLightInk : kDarkInk;
    const QRectF inner = r.adjusted(L::bannerHorizontalPadding, L::bannerVerticalPadding, -L::bannerHorizontalPadding,
                                    -L::bannerVerticalPadding);
    const QRectF symbol(inner.left(), inner.center().y() - L::bannerSymbolSize / 2, L::bannerSymbolSize,
                        L::bannerSymbolSize);
    Symbols::paint(p, symbol, QStringLiteral("exclamationmark.triangle.fill"), L::bannerSymbolSize, ink, QFont::Medium);
    QFont font = bannerFont();
    font.setUnderline(isAction);
    p.setFont(font);
    p.setPen(ink);
    const QRectF text = inner.adjusted(L::bannerSymbolSize + L::bannerSpacing, 0, 0, 0);
    p.drawText(text, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap, message);
    p.restore();
}

} // namespace orvanta
