#include "settings/SettingsButtons.h"

#include "settings/SettingsStyle.h"

#include <QHBoxLayout>
#include <QLabel>

namespace orvanta::settings {

FilledButton *pillButton(const QColor &color, const QString &symbolName, const QString &text)
{
    auto *button = new FilledButton;
    button->setFill(color);
    button->setCornerRadius(8);
    button->setPadding(16, 10);
    button->content()->setSpacing(6);
    button->addContent(symbol(symbolName, 14, Qt::white));
    button->addContent(label(text, 13, QFont::Medium, QColor(Qt::white)));
    button->setAccessibleName(text);
    return button;
}

FilledButton *textButton(const QString &text, int size, QFont::Weight weight, const QColor &color)
{
    auto *button = new FilledButton;
    button->addContent(label(text, size, weight, color));
    button->setAccessibleName(text);
    return button;
}

FilledButton *chipButton(const ChipLook &look)
{
    auto *chip = new FilledButton;
    chip->setPadding(look.horizontalPadding, look.verticalPadding);
    chip->setCornerRadius(look.cornerRadius);
    // Checked is how a screen reader hears which chip is chosen.
    chip->setCheckable(true);
    setChipSelected(chip, false, look.selectedFill);
    return chip;
}

void setChipSelected(FilledButton *chip, bool selected, const QColor &selectedFill)
{
    chip->setProperty("selected", selected);
    chip->setChecked(selected);
    paintChip(chip, selected ? 1 : 0, selectedFill);
}

void paintChip(FilledButton *chip, double selection, const QColor &selectedFill)
{
    chip->setFill(Palette::mix(Palette::white(0.08), selectedFill, selection));
    const QColor text = Palette::mix(toneColor(Tone::secondary), QColor(Qt::white), selection);
    for (QLabel *l : chip->findChildren<QLabel *>()) {
        // A label that carries its own colour (a star) keeps it; a description is dimmer.
        if (l->property("ownColor").toBool())
            continue;
        QColor c = text;
        if (l->property("dimmed").toBool())
            c.setAlphaF(c.alphaF() * 0.7f);
        setLabelColor(l, c);
    }
}

FilledButton *describedChip(const QString &icon, const QString &title, const QString &description, bool selected)
{
    auto *chip = chipButton({ 10, 8, 8, system(SystemColor::blue) });
    chip->content()->setSpacing(5);
    chip->addContent(symbol(icon, 10, toneColor(Tone::secondary)));
    auto *texts = vstack(1);
    texts->addWidget(label(title, 11, QFont::Medium));
    auto *note = label(description, 9);
    note->setProperty("dimmed", true);
    texts->addWidget(note);
    chip->addContent(wrap(texts));
    chip->setAccessibleName(title);
    setChipSelected(chip, selected, system(SystemColor::blue));
    return chip;
}

} // namespace orvanta::settings
