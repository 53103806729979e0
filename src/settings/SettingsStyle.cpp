#include "settings/SettingsStyle.h"

#include "ui/GlowingIcon.h"
#include "ui/Symbols.h"
#include "ui/TextStyles.h"

#include <QHBoxLayout>
#include <QVBoxLayout>
#include <QWidget>

namespace orvanta::settings {

namespace {

constexpr char kSymbolName[] = "symbolName";
constexpr char kSymbolSize[] = "symbolSize";
constexpr char kSymbolWeight[] = "symbolWeight";

} // namespace

QColor toneColor(Tone tone)
{
    switch (tone) {
    case Tone::primary:
        return Palette::primary();
    case Tone::secondary:
        return Palette::secondary();
    case Tone::tertiary:
        return Palette::tertiary();
    case Tone::plain:
        break;
    }
    return Palette::white();
}

QFont font(int size, QFont::Weight weight, bool monospaced)
{
    QFont f = TextStyles::system(size, weight);
    if (monospaced) {
        f.setFamily(QStringLiteral("DejaVu Sans Mono"));
        f.setStyleHint(QFont::Monospace);
    }
    return f;
}

void setLabelColor(QLabel *label, const QColor &color)
{
    if (label->property(kSymbolName).isValid()) {
        setSymbolColor(label, color);
        return;
    }
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, color);
    p.setColor(QPalette::Text, color);
    // Inside a button a label draws with the button's text role.
    p.setColor(QPalette::ButtonText, color);
    label->setPalette(p);
}

QLabel *label(const QString &text, int size, QFont::Weight weight, const QColor &color, QWidget *parent)
{
    auto *l = new QLabel(text, parent);
    l->setFont(font(size, weight));
    l->setTextFormat(Qt::PlainText);
    setLabelColor(l, color);
    return l;
}

QLabel *label(const QString &text, int size, QFont::Weight weight, Tone tone, QWidget *parent)
{
    return label(text, size, weight, toneColor(tone), parent);
}

QLabel *symbol(const QString &name, int size, const QColor &color, QFont::Weight weight, QWidget *parent)
{
    auto *l = new QLabel(parent);
    l->setProperty(kSymbolName, name);
    l->setProperty(kSymbolSize, size);
    l->setProperty(kSymbolWeight, int(weight));
    l->setAlignment(Qt::AlignCenter);
    l->setAccessibleName(name);
    setSymbolColor(l, color);
    return l;
}

void setSymbolColor(QLabel *symbol, const QColor &color)
{
    const int size = symbol->property(kSymbolSize).toInt();
    const qreal ratio = symbol->devicePixelRatioF();
    QPixmap pixmap = Symbols::pixmap(symbol->property(kSymbolName).toString(), size, color, ratio,
        QFont::Weight(symbol->property(kSymbolWeight).toInt()));
    symbol->setPixmap(pixmap);
    symbol->setMinimumSize(size, size);
}

GlowingIcon *symbolBadge(
    const QString &name, int diameter, int symbolSize, QFont::Weight weight, const QColor &color, double fillOpacity)
{
    GlowingIcon::Look look;
    look.symbol = name;
    look.symbolColor = color;
    look.symbolSize = symbolSize;
    look.glowColor = Palette::withOpacity(color, fillOpacity);
    look.glowDiameter = diameter;
    look.solid = true;
    look.symbolWeight = weight;
    return new GlowingIcon(look);
}

QVBoxLayout *vstack(int spacing, QWidget *owner)
{
    auto *l = new QVBoxLayout(owner);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(spacing);
    return l;
}

QHBoxLayout *hstack(int spacing, QWidget *owner)
{
    auto *l = new QHBoxLayout(owner);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(spacing);
    return l;
}

QWidget *wrap(QBoxLayout *layout)
{
    auto *w = new QWidget;
    w->setLayout(layout);
    return w;
}

} // namespace orvanta::settings
