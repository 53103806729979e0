#include "widget/WidgetLayout.h"

#include <algorithm>

namespace orvanta {

double WidgetLayout::controlsRowWidth(bool fullControls)
{
    // Settings, play/pause and the toggle; full controls add stop, two skips and the speed.
    const int small = fullControls ? 6 : 2;
    const int gaps = fullControls ? 6 : 2;
    return small * controlButtonSize + playButtonSize + gaps * controlSpacing;
}

double WidgetLayout::progressRowHeight()
{
    return sliderHeight + progressSpacing + timeLineHeight;
}

double WidgetLayout::bannerMaxWidth()
{
    return controlsRowWidth(true);
}

QSizeF WidgetLayout::cardSize(bool fullControls, const QSizeF &bannerSize)
{
    const QSizeF padding = contentPadding(fullControls);
    double width = controlsRowWidth(fullControls);
    double height = controlRowHeight;
    if (fullControls)
        height += contentSpacing + progressRowHeight();
    if (!bannerSize.isEmpty()) {
        width = std::max(width, bannerSize.width());
        height += contentSpacing + bannerSize.height();
    }
    return {width + 2 * padding.width(), height + 2 * padding.height()};
}

QSizeF WidgetLayout::collapsedSize(bool isActive)
{
    return isActive ? QSizeF(activePillWidth, activePillHeight) : QSizeF(idlePillWidth, idlePillHeight);
}

double WidgetLayout::cornerRadius(bool pillExpanded, bool fullControls, bool hasError)
{
    if (!pillExpanded)
        return collapsedCornerRadius;
    return fullControls || hasError ? fullControlsCornerRadius : compactCornerRadius;
}

QSizeF WidgetLayout::contentPadding(bool fullControls)
{
    return {expandedHorizontalPadding, fullControls ? fullControlsVerticalPadding : compactVerticalPadding};
}

QSizeF WidgetLayout::panelSize()
{
    const QSizeF banner(bannerMaxWidth(), 2 * bannerLineHeight + 2 * bannerVerticalPadding);
    const QSizeF card = cardSize(true, banner);
    // The card sits in the middle, so the shadow's reach counts on both sides.
    return {std::max(panelWidth, card.width() + 2 * shadowReach),
            std::max(panelHeight, card.height() + 2 * shadowReach)};
}

} // namespace orvanta
