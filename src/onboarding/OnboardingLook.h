#pragma once

// The pieces every onboarding screen is built from: labels in the window's text styles, the filled
// and text-only buttons, glowing symbols, phase headers and the tutorial's panels.

#include "ui/Palette.h"
#include "ui/TextStyles.h"

#include <QColor>
#include <QFont>
#include <QString>

class QBoxLayout;
class QLabel;
class QVBoxLayout;
class QWidget;

namespace orvanta {

class CapsuleButton;
class GlowingIcon;
class RoundedPanel;

namespace onboarding {

// The step spring and the content spring of the window: every change of step and tutorial phase.
inline constexpr double kStepSpringResponse = 0.5;
inline constexpr double kStepSpringDamping = 1.0;
inline constexpr double kContentSpringResponse = 0.4;
inline constexpr double kContentSpringDamping = 0.8;
// Steps come in from, and go out to, this share of their size.
inline constexpr double kStepTransitionScale = 0.98;

QFont styleFont(TextStyle style, QFont::Weight weight = QFont::Normal);
QFont styleFont(int pixelSize, QFont::Weight weight = QFont::Normal);

// A label in a font and colour; wrapped lines are centred unless an alignment is given.
QLabel *label(const QString &text, const QFont &font, const QColor &color, QWidget *parent = nullptr, bool wrap = true,
    Qt::Alignment alignment = Qt::AlignHCenter);
void setLabelColor(QLabel *label, const QColor &color);

// A filled capsule with white headline text.
CapsuleButton *primaryButton(const QString &title, const QColor &color, QWidget *parent = nullptr);
// The same label's shape in colours of the caller's choosing (dimmed states).
void setPrimaryLook(CapsuleButton *button, const QColor &fill, const QColor &text);
// Caption text in the tertiary colour, nothing around it.
CapsuleButton *secondaryButton(const QString &title, QWidget *parent = nullptr);
// A symbol on a soft glow of its colour, 100 points across.
GlowingIcon *glowingIcon(const QColor &color, const QString &symbol, int size, QWidget *parent = nullptr);

// A title with a subtitle under it, centred.
QWidget *phaseHeader(const QString &title, const QString &subtitle, int spacing, QWidget *parent = nullptr);
// The box behind the tutorial's panels: white at 0.05, outlined at 0.1.
RoundedPanel *tutorialPanel(QWidget *parent = nullptr);

// A vertical stack centred horizontally with the given spacing.
QVBoxLayout *centredColumn(QWidget *owner, int spacing);
// Adds a widget centred in the column (at its own width).
void addCentred(QBoxLayout *layout, QWidget *widget);

} // namespace onboarding
} // namespace orvanta
