#pragma once

// Small builders every settings section uses: labels in the window's text styles, symbols, and
// horizontal and vertical stacks without margins.

#include "ui/Palette.h"

#include <QColor>
#include <QFont>
#include <QLabel>
#include <QString>

class QBoxLayout;
class QHBoxLayout;
class QVBoxLayout;
class QWidget;

namespace orvanta {
class GlowingIcon;
}

namespace orvanta::settings {

enum class Tone { primary, secondary, tertiary, plain };

// Hierarchical text colours on the dark background; plain is the default foreground.
QColor toneColor(Tone tone);
inline QColor system(SystemColor color)
{
    return Palette::system(color);
}

// Fonts of the given pixel size; the sizes in the settings window are the design's points at 1x.
// This desktop has no rounded face, so the regular one stands in for it.
QFont font(int size, QFont::Weight weight = QFont::Normal, bool monospaced = false);

QLabel *label(const QString &text, int size, QFont::Weight weight = QFont::Normal, Tone tone = Tone::plain,
    QWidget *parent = nullptr);
QLabel *label(const QString &text, int size, QFont::Weight weight, const QColor &color, QWidget *parent = nullptr);
void setLabelColor(QLabel *label, const QColor &color);

// A symbol by its name ("clock", "key.fill", ...) at the given size and colour.
QLabel *symbol(const QString &name, int size, const QColor &color, QFont::Weight weight = QFont::Normal,
    QWidget *parent = nullptr);
// Paints the symbol again in another colour (a chip changing its selection).
void setSymbolColor(QLabel *symbol, const QColor &color);
// A symbol centred on a faintly filled circle of its colour (the avatar, the permission badge).
GlowingIcon *symbolBadge(
    const QString &name, int diameter, int symbolSize, QFont::Weight weight, const QColor &color, double fillOpacity);

QVBoxLayout *vstack(int spacing, QWidget *owner = nullptr);
QHBoxLayout *hstack(int spacing, QWidget *owner = nullptr);
// A widget holding the layout, for nesting stacks inside stacks.
QWidget *wrap(QBoxLayout *layout);

} // namespace orvanta::settings
