#include "narration/WidgetTheme.h"

namespace orvanta {

namespace {

QColor rgb(double r, double g, double b)
{
    return QColor::fromRgbF(float(r), float(g), float(b), 1.0f);
}

} // namespace

QList<QColor> colors(WidgetTheme theme)
{
    switch (theme) {
    case WidgetTheme::Default:
        return {QColor(Qt::white), rgb(0.8, 0.8, 0.8), rgb(0.6, 0.6, 0.6)};
    case WidgetTheme::Aurora:
        return {rgb(0, 0.9, 0.9), rgb(0.2, 0.8, 0.5), rgb(0, 0.7, 0.6)};
    case WidgetTheme::Sunset:
        return {rgb(1, 0.5, 0.2), rgb(1, 0.4, 0.5), rgb(1, 0.6, 0.5)};
    case WidgetTheme::Ocean:
        return {rgb(0.1, 0.3, 0.8), rgb(0, 0.6, 0.7), rgb(0.3, 0.8, 0.9)};
    case WidgetTheme::Violet:
        return {rgb(0.6, 0.2, 0.9), rgb(0.9, 0.3, 0.7), rgb(1, 0.5, 0.7)};
    case WidgetTheme::Amber:
        return {rgb(1, 0.75, 0.2), rgb(1, 0.55, 0.2), rgb(1, 0.85, 0.4)};
    case WidgetTheme::Mint:
        return {rgb(0.5, 0.95, 0.75), rgb(0.2, 0.8, 0.7), rgb(0.3, 0.9, 0.9)};
    case WidgetTheme::Crimson:
        return {rgb(0.9, 0.15, 0.25), rgb(0.95, 0.35, 0.45), rgb(1, 0.5, 0.6)};
    }
    return {};
}

} // namespace orvanta
