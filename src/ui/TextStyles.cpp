#include "ui/TextStyles.h"

#include <QGuiApplication>

namespace orvanta {

int TextStyles::pixelSize(TextStyle style)
{
    switch (style) {
    case TextStyle::largeTitle:
        return 26;
    case TextStyle::title:
        return 22;
    case TextStyle::title2:
        return 17;
    case TextStyle::title3:
        return 15;
    case TextStyle::headline:
    case TextStyle::body:
        return 13;
    case TextStyle::callout:
        return 12;
    case TextStyle::subheadline:
        return 11;
    case TextStyle::footnote:
    case TextStyle::caption:
    case TextStyle::caption2:
        return 10;
    }
    return 13;
}

QFont::Weight TextStyles::weight(TextStyle style)
{
    return style == TextStyle::headline ? QFont::Bold : QFont::Normal;
}

QFont TextStyles::font(TextStyle style)
{
    return system(pixelSize(style), weight(style));
}

QFont TextStyles::font(TextStyle style, QFont::Weight weight)
{
    return system(pixelSize(style), weight);
}

QFont TextStyles::system(int pixelSize, QFont::Weight weight)
{
    QFont f = QGuiApplication::font();
    f.setPixelSize(pixelSize);
    f.setWeight(weight);
    return f;
}

} // namespace orvanta
