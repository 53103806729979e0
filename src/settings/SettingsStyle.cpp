#include "settings/SettingsStyle.h"

#include <QHBoxLayout>
#include <QHash>
#include <QVBoxLayout>
#include <QWidget>

namespace orvanta::settings {

QColor toneColor(Tone tone)
{
    switch (tone) {
    case Tone::primary:
        return colors::white(0.85);
    case Tone::secondary:
        return colors::white(0.55);
    case Tone::tertiary:
        return colors::white(0.3);
    case Tone::plain:
        break;
    }
    return colors::white(0.9);
}

namespace colors {
QColor blue()
{
    return QColor(10, 132, 255);
}
QColor green()
{
    return QColor(48, 209, 88);
}
QColor orange()
{
    return QColor(255, 159, 10);
}
QColor pink()
{
    return QColor(255, 55, 95);
}
QColor purple()
{
    return QColor(191, 90, 242);
}
QColor gray()
{
    return QColor(152, 152, 157);
}
QColor yellow()
{
    return QColor(255, 214, 10);
}
QColor white(double opacity)
{
    QColor c(255, 255, 255);
    c.setAlphaF(float(opacity));
    return c;
}
QColor black(double opacity)
{
    QColor c(0, 0, 0);
    c.setAlphaF(float(opacity));
    return c;
}
} // namespace colors

QFont font(int size, QFont::Weight weight, bool rounded, bool monospaced)
{
    QFont f;
    if (monospaced) {
        f.setFamily(QStringLiteral("DejaVu Sans Mono"));
        f.setStyleHint(QFont::Monospace);
    }
    Q_UNUSED(rounded) // no rounded face on this desktop: the regular one stands in
    f.setPixelSize(size);
    f.setWeight(weight);
    return f;
}

void setLabelColor(QLabel *label, const QColor &color)
{
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, color);
    p.setColor(QPalette::Text, color);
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

QString symbolGlyph(const QString &name)
{
    // Glyphs the desktop's standard fonts carry for the design's symbol names.
    static const QHash<QString, QString> glyphs {
        { QStringLiteral("person.circle.fill"), QStringLiteral("\u263A") },
        { QStringLiteral("person.circle"), QStringLiteral("\u263A") },
        { QStringLiteral("person.fill"), QStringLiteral("\u263B") },
        { QStringLiteral("waveform"), QStringLiteral("\u223F") },
        { QStringLiteral("paintbrush.fill"), QStringLiteral("\u270E") },
        { QStringLiteral("command"), QStringLiteral("\u2318") },
        { QStringLiteral("key.fill"), QStringLiteral("\u26BF") },
        { QStringLiteral("clock.fill"), QStringLiteral("\u231A") },
        { QStringLiteral("clock"), QStringLiteral("\u23F1") },
        { QStringLiteral("chart.bar.fill"), QStringLiteral("\u2587") },
        { QStringLiteral("chart.bar.xaxis"), QStringLiteral("\u2587") },
        { QStringLiteral("info.circle.fill"), QStringLiteral("\u24D8") },
        { QStringLiteral("sidebar.left"), QStringLiteral("\u25E7") },
        { QStringLiteral("plus.circle.fill"), QStringLiteral("\u2295") },
        { QStringLiteral("apple.logo"), QStringLiteral("\u25CF") },
        { QStringLiteral("g.circle.fill"), QStringLiteral("\u24BC") },
        { QStringLiteral("star.fill"), QStringLiteral("\u2605") },
        { QStringLiteral("bolt.fill"), QStringLiteral("\u26A1") },
        { QStringLiteral("leaf.fill"), QStringLiteral("\u2766") },
        { QStringLiteral("face.smiling.fill"), QStringLiteral("\u263A") },
        { QStringLiteral("briefcase.fill"), QStringLiteral("\u2692") },
        { QStringLiteral("moon.stars.fill"), QStringLiteral("\u263D") },
        { QStringLiteral("theatermasks.fill"), QStringLiteral("\u2680") },
        { QStringLiteral("sun.max.fill"), QStringLiteral("\u2600") },
        { QStringLiteral("moon.fill"), QStringLiteral("\u263E") },
        { QStringLiteral("arrow.up.right"), QStringLiteral("\u2197") },
        { QStringLiteral("arrow.up.right.square"), QStringLiteral("\u2197") },
        { QStringLiteral("arrow.triangle.2.circlepath"), QStringLiteral("\u21BB") },
        { QStringLiteral("hand.tap.fill"), QStringLiteral("\u261D") },
        { QStringLiteral("checkmark.circle.fill"), QStringLiteral("\u2714") },
        { QStringLiteral("play.circle.fill"), QStringLiteral("\u25B6") },
        { QStringLiteral("pause.circle.fill"), QStringLiteral("\u23F8") },
        { QStringLiteral("trash"), QStringLiteral("\u2716") },
        { QStringLiteral("exclamationmark.triangle.fill"), QStringLiteral("\u26A0") },
    };
    return glyphs.value(name, QStringLiteral("\u25CF"));
}

QLabel *symbol(const QString &name, int size, const QColor &color, QWidget *parent)
{
    auto *l = label(symbolGlyph(name), size, QFont::Normal, color, parent);
    l->setAlignment(Qt::AlignCenter);
    return l;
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
