#include "onboarding/OnboardingLook.h"

#include "onboarding/CapsuleButton.h"
#include "ui/GlowingIcon.h"
#include "ui/RoundedPanel.h"

#include <QLabel>
#include <QVBoxLayout>

namespace orvanta::onboarding {

namespace {

const QMargins kPrimaryPadding(32, 14, 32, 14);
constexpr int kGlowDiameter = 100;
constexpr double kGlowOpacity = 0.15;
constexpr qreal kPanelRadius = 12;
constexpr double kPanelFill = 0.05;
constexpr double kPanelStroke = 0.1;

} // namespace

QFont styleFont(TextStyle style, QFont::Weight weight)
{
    QFont f = TextStyles::font(style);
    if (weight != QFont::Normal)
        f.setWeight(weight);
    return f;
}

QFont styleFont(int pixelSize, QFont::Weight weight)
{
    return TextStyles::system(pixelSize, weight);
}

void setLabelColor(QLabel *label, const QColor &color)
{
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    palette.setColor(QPalette::Text, color);
    label->setPalette(palette);
}

QLabel *label(
    const QString &text, const QFont &font, const QColor &color, QWidget *parent, bool wrap, Qt::Alignment alignment)
{
    auto *l = new QLabel(text, parent);
    // Inside a button a label would take the button's text role instead.
    l->setForegroundRole(QPalette::WindowText);
    l->setFont(font);
    l->setWordWrap(wrap);
    l->setAlignment(alignment | Qt::AlignVCenter);
    l->setTextFormat(Qt::PlainText);
    setLabelColor(l, color);
    return l;
}

CapsuleButton *primaryButton(const QString &title, const QColor &color, QWidget *parent)
{
    auto *button = new CapsuleButton(title, styleFont(TextStyle::headline), kPrimaryPadding, parent);
    setPrimaryLook(button, color, Qt::white);
    return button;
}

void setPrimaryLook(CapsuleButton *button, const QColor &fill, const QColor &text)
{
    CapsuleButton::Look look;
    look.fill = fill;
    look.text = text;
    button->setLook(look);
}

CapsuleButton *secondaryButton(const QString &title, QWidget *parent)
{
    auto *button = new CapsuleButton(title, styleFont(TextStyle::caption), QMargins(), parent);
    CapsuleButton::Look look;
    look.text = Palette::tertiary();
    button->setLook(look);
    return button;
}

GlowingIcon *glowingIcon(const QColor &color, const QString &symbol, int size, QWidget *parent)
{
    GlowingIcon::Look look;
    look.symbol = symbol;
    look.symbolColor = color;
    look.symbolSize = size;
    look.glowColor = Palette::withOpacity(color, kGlowOpacity);
    look.glowDiameter = kGlowDiameter;
    return new GlowingIcon(look, parent);
}

QWidget *phaseHeader(const QString &title, const QString &subtitle, int spacing, QWidget *parent)
{
    auto *header = new QWidget(parent);
    auto *column = centredColumn(header, spacing);
    column->addWidget(label(title, styleFont(TextStyle::title3, QFont::DemiBold), Palette::white(), header));
    column->addWidget(label(subtitle, styleFont(TextStyle::body), Palette::secondary(), header));
    return header;
}

RoundedPanel *tutorialPanel(QWidget *parent)
{
    return new RoundedPanel(kPanelRadius, Palette::white(kPanelFill), Palette::white(kPanelStroke), 1, parent);
}

QVBoxLayout *centredColumn(QWidget *owner, int spacing)
{
    auto *column = new QVBoxLayout(owner);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(spacing);
    return column;
}

void addCentred(QBoxLayout *layout, QWidget *widget)
{
    layout->addWidget(widget, 0, Qt::AlignHCenter);
}

} // namespace orvanta::onboarding
