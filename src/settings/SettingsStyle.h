#pragma once

// The settings window's dark look: text styles, system colours and the small builders every section
// uses (labels, symbols, horizontal and vertical stacks).

#include <QColor>
#include <QFont>
#include <QLabel>
#include <QString>

class QBoxLayout;
class QHBoxLayout;
class QVBoxLayout;
class QWidget;

namespace orvanta::settings {

enum class Tone { primary, secondary, tertiary, plain };

// Hierarchical text colours on the dark background.
QColor toneColor(Tone tone);

namespace colors {
QColor blue();
QColor green();
QColor orange();
QColor pink();
QColor purple();
QColor gray();
QColor yellow();
QColor white(double opacity);
QColor black(double opacity);
} // namespace colors

// A font of the given pixel size; the sizes in the settings window are the design's points at 1x.
QFont font(int size, QFont::Weight weight = QFont::Normal, bool rounded = false, bool monospaced = false);

QLabel *label(const QString &text, int size, QFont::Weight weight = QFont::Normal, Tone tone = Tone::plain,
    QWidget *parent = nullptr);
QLabel *label(const QString &text, int size, QFont::Weight weight, const QColor &color, QWidget *parent = nullptr);
void setLabelColor(QLabel *label, const QColor &color);

// A symbol glyph by its name in the design ("clock", "key.fill", ...), at the given size and colour.
QLabel *symbol(const QString &name, int size, const QColor &color, QWidget *parent = nullptr);
QString symbolGlyph(const QString &name);

QVBoxLayout *vstack(int spacing, QWidget *owner = nullptr);
QHBoxLayout *hstack(int spacing, QWidget *owner = nullptr);
// A widget holding the layout, for nesting stacks inside stacks.
QWidget *wrap(QBoxLayout *layout);

} // namespace orvanta::settings
