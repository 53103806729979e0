#include "ui/Palette.h"

namespace orvanta {

namespace {
// Shares of white for the hierarchical colours on a dark background.
constexpr double kPrimaryOpacity = 0.85;
constexpr double kSecondaryOpacity = 0.55;
constexpr double kTertiaryOpacity = 0.25;
constexpr double kQuaternaryOpacity = 0.1;
// The widget's ink in the light look: a dark grey rather than black.
constexpr double kLightInkWhiteLevel = 0.25;
} // namespace

QColor Palette::system(SystemColor color)
{
    switch (color) {
    case SystemColor::blue:
        return QColor(10, 132, 255);
    case SystemColor::green:
        return QColor(48, 209, 88);
    case SystemColor::orange:
        return QColor(255, 159, 10);
    case SystemColor::purple:
        return QColor(191, 90, 242);
    case SystemColor::pink:
        return QColor(255, 55, 95);
    case SystemColor::red:
        return QColor(255, 69, 58);
    case SystemColor::yellow:
        return QColor(255, 214, 10);
    case SystemColor::gray:
        return QColor(152, 152, 157);
    }
    return QColor(Qt::white);
}

QList<SystemColor> Palette::allSystemColors()
{
    return {SystemColor::blue, SystemColor::green, SystemColor::orange, SystemColor::purple,
            SystemColor::pink, SystemColor::red,   SystemColor::yellow, SystemColor::gray};
}

QString Palette::name(SystemColor color)
{
    switch (color) {
    case SystemColor::blue:
        return QStringLiteral("blue");
    case SystemColor::green:
        return QStringLiteral("green");
    case SystemColor::orange:
        return QStringLiteral("orange");
    case SystemColor::purple:
        return QStringLiteral("purple");
    case SystemColor::pink:
        return QStringLiteral("pink");
    case SystemColor::red:
        return QStringLiteral("red");
    case SystemColor::yellow:
        return QStringLiteral("yellow");
    case SystemColor::gray:
        return QStringLiteral("gray");
    }
    return {};
}

QColor Palette::primary()
{
    return white(kPrimaryOpacity);
}

QColor Palette::secondary()
{
    return white(kSecondaryOpacity);
}

QColor Palette::tertiary()
{
    return white(kTertiaryOpacity);
}

QColor Palette::quaternary()
{
    return white(kQuaternaryOpacity);
}

QColor Palette::white(double opacity)
{
    return withOpacity(QColor(Qt::white), opacity);
}

QColor Palette::black(double opacity)
{
    return withOpacity(QColor(Qt::black), opacity);
}

QColor Palette::mix(const QColor &from, const QColor &to, double amount)
{
    const auto between = [amount](float a, float b) { return a + (b - a) * float(amount); };
    QColor c;
    c.setRgbF(between(from.redF(), to.redF()), between(from.greenF(), to.greenF()), between(from.blueF(), to.blueF()),
        between(from.alphaF(), to.alphaF()));
    return c;
}

QColor Palette::withOpacity(QColor color, double opacity)
{
    color.setAlphaF(float(color.alphaF() * opacity));
    return color;
}

QColor Palette::widgetInk(bool lightMode)
{
    if (lightMode)
        return QColor::fromRgbF(float(kLightInkWhiteLevel), float(kLightInkWhiteLevel), float(kLightInkWhiteLevel));
    return QColor(Qt::white);
}

} // namespace orvanta
