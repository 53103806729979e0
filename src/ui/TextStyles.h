#pragma once

// The text styles the views name (body, headline, caption, ...) and plain system fonts of a size and
// weight. Sizes are logical pixels. The family is the application's font, so one setting (the
// screenshots fix DejaVu Sans) changes every view.

#include <QFont>

namespace orvanta {

enum class TextStyle {
    largeTitle,
    title,
    title2,
    title3,
    headline,
    subheadline,
    body,
    callout,
    footnote,
    caption,
    caption2
};

class TextStyles
{
public:
    static QFont font(TextStyle style);
    static QFont font(TextStyle style, QFont::Weight weight);
    static QFont system(int pixelSize, QFont::Weight weight = QFont::Normal);

    static int pixelSize(TextStyle style);
    static QFont::Weight weight(TextStyle style);
};

} // namespace orvanta
