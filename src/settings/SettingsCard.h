#pragma once

// A block of settings: its content on a faintly lighter rounded panel with a hairline border, as wide
// as the page, 16 points inside.

#include "ui/RoundedPanel.h"

class QLayout;

namespace orvanta {

class SettingsCard : public RoundedPanel {
    Q_OBJECT

public:
    static constexpr int kPadding = 16;
    static constexpr qreal kCornerRadius = 10;

    // Takes the content layout over as the card's own.
    explicit SettingsCard(QLayout *content, QWidget *parent = nullptr);

    // The card of a chip row: its title, the chips and a note below them.
    static SettingsCard *chipRow(const QString &title, QLayout *chips, const QString &description);
};

} // namespace orvanta
