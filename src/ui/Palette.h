#pragma once

// The colours the views name, in one place: the system's named colours (as they look on the dark
// window backgrounds of onboarding and settings), the hierarchical text colours, and the
// floating widget's ink.

#include <QColor>
#include <QList>

namespace orvanta {

enum class SystemColor { blue, green, orange, purple, pink, red, yellow, gray };

class Palette
{
public:
    static QColor system(SystemColor color);
    static QList<SystemColor> allSystemColors();
    static QString name(SystemColor color);

    // Text and symbols on the dark window backgrounds, strongest to faintest.
    static QColor primary();
    static QColor secondary();
    static QColor tertiary();
    static QColor quaternary();

    static QColor white(double opacity = 1.0);
    static QColor black(double opacity = 1.0);
    static QColor withOpacity(QColor color, double opacity);
    // Part of the way (amount 0..1) from one colour to the other, alpha included: the frames of a cross-fade.
    static QColor mix(const QColor &from, const QColor &to, double amount);

    // The floating widget draws its symbols and texts in this colour at a per-element opacity.
    static QColor widgetInk(bool lightMode);
};

} // namespace orvanta
