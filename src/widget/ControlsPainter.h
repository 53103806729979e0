#pragma once

// One control of the open card's row: its hover disc, its symbol or text, the press feedback, and
// its insertion (a blur that sharpens from 12 points with a scale and a fade), and for the
// expand/collapse toggle the replacement of one symbol by the other.

#include <QColor>
#include <QFont>
#include <QList>
#include <QRectF>
#include <QString>

class QPainter;

namespace orvanta {

class ControlsPainter
{
public:
    // The blur an inserted control starts from, in points.
    static constexpr double kInsertBlurRadius = 12;
    // Press feedback, and the hover disc at full hover.
    static constexpr double kPressedScale = 0.95;
    static constexpr double kPressedOpacity = 0.8;
    static constexpr double kHoverDiscOpacity = 0.2;
    // How far the outgoing symbol of a replacement shrinks and where the incoming one starts.
    static constexpr double kReplaceScale = 0.5;

    enum class Label { symbol, text, playSymbol, flatBars, none };

    struct Look
    {
        QRectF rect; // the button's square
        Label label = Label::symbol;
        QString symbol; // or the text
        QString previousSymbol; // the toggle's outgoing symbol while `replace` < 1
        double replace = 1;
        double size = 16;
        QFont::Weight weight = QFont::Bold;
        QColor ink;
        QColor accent;
        QList<QColor> themeColors; // of the flat bars
        double hover = 0;
        double pressed = 0;
        double insertion = 1;   // 0 → 1 while the control is inserted
        double insertScale = 1; // the scale the insertion starts from
        double opacity = 1;
    };

    // The scale and opacity an inserted control has at `insertion` (0 ... 1, a spring may overshoot).
    static double insertedScale(const Look &look);
    static double insertedOpacity(const Look &look);
    static void paint(QPainter &painter, const Look &look);

private:
    static void paintContent(QPainter &painter, const Look &look);
};

} // namespace orvanta
