#pragma once

// The button looks of the settings window, each a FilledButton.

#include "settings/FilledButton.h"

#include <QColor>
#include <QString>

namespace orvanta::settings {

// A coloured action: white symbol at 14 and text at 13 medium on an 8-point rounded rectangle.
FilledButton *pillButton(const QColor &color, const QString &symbolName, const QString &text);

// A bare text button (no fill): "Reset", "Clear All", footer links.
FilledButton *textButton(const QString &text, int size, QFont::Weight weight, const QColor &color);

// Chips: white on system blue when selected, secondary on faint white otherwise.
struct ChipLook {
    int horizontalPadding = 10;
    int verticalPadding = 6;
    qreal cornerRadius = 6;
    QColor selectedFill;
};
FilledButton *chipButton(const ChipLook &look);
void setChipSelected(FilledButton *chip, bool selected, const QColor &selectedFill);
// The colours part of the way (selection 0..1) from the unselected to the selected look.
void paintChip(FilledButton *chip, double selection, const QColor &selectedFill);

// A blue chip of an icon beside a title and a dimmer description (speaking styles, widget styles).
FilledButton *describedChip(const QString &icon, const QString &title, const QString &description, bool selected);

} // namespace orvanta::settings
