// Pictures of the shared look: every symbol at both sizes the views use most, the colours and text
// styles on the window background, and the pill buttons.

#include "ui/Palette.h"
#include "ui/PillButton.h"
#include "ui/Symbols.h"
#include "ui/TextStyles.h"
#include "ui/VisualEffectView.h"
#include "ui/screenshots/Screenshots.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include <functional>

using namespace orvanta;

namespace {

// A widget that paints with a function, on the window background.
class Sheet : public VisualEffectView
{
public:
    Sheet(QSize size, std::function<void(QPainter &)> paint) : m_paint(std::move(paint)) { resize(size); }

protected:
    void paintEvent(QPaintEvent *event) override
    {
        VisualEffectView::paintEvent(event);
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        m_paint(p);
    }

private:
    std::function<void(QPainter &)> m_paint;
};

constexpr int kColumnWidth = 300;
constexpr int kRowHeight = 34;
constexpr int kColumns = 3;

void symbolSheet(Screenshots &shots)
{
    const QStringList names = Symbols::names();
    const int rows = int((names.size() + kColumns - 1) / kColumns);
    Sheet sheet(QSize(kColumns * kColumnWidth, rows * kRowHeight + 20), [&](QPainter &p) {
        for (int i = 0; i < names.size(); ++i) {
            const int col = i / rows;
            const int row = i % rows;
            const QPointF origin(10 + col * kColumnWidth, 10 + row * kRowHeight);
            // A faint square shows each symbol's box.
            p.setPen(Palette::white(0.12));
            p.setBrush(Qt::NoBrush);
            p.drawRect(QRectF(origin, QSizeF(16, 16)).translated(0, 4));
            p.drawRect(QRectF(origin + QPointF(24, 0), QSizeF(24, 24)));
            Symbols::paint(p, QRectF(origin, QSizeF(16, 16)).translated(0, 4), names[i], 16, Palette::primary());
            Symbols::paint(p, QRectF(origin + QPointF(24, 0), QSizeF(24, 24)), names[i], 24,
                           Palette::system(SystemColor::blue));
            p.setFont(TextStyles::system(11));
            p.setPen(Symbols::isPainted(names[i]) ? Palette::system(SystemColor::orange) : Palette::secondary());
            p.drawText(QRectF(origin + QPointF(56, 0), QSizeF(kColumnWidth - 60, 24)), Qt::AlignVCenter, names[i]);
        }
    });
    shots.render(sheet, QStringLiteral("symbols"));
}

// The painted symbols large, where a fault in their drawing shows.
void paintedSymbolSheet(Screenshots &shots)
{
    QStringList painted;
    for (const QString &name : Symbols::names()) {
        if (Symbols::isPainted(name))
            painted.append(name);
    }
    Sheet sheet(QSize(int(painted.size()) * 96 + 16, 200), [&](QPainter &p) {
        for (int i = 0; i < painted.size(); ++i) {
            const QRectF box(16 + i * 96, 16, 64, 64);
            p.setPen(Palette::white(0.12));
            p.drawRect(box);
            Symbols::paint(p, box, painted[i], 64, Palette::primary());
            Symbols::paint(p, QRectF(box.left() + 16, 100, 32, 32), painted[i], 32, Palette::primary(), QFont::Bold);
            p.setPen(Palette::secondary());
            p.setFont(TextStyles::system(9));
            p.drawText(QRectF(box.left() - 12, 150, 88, 40), Qt::AlignHCenter | Qt::TextWrapAnywhere, painted[i]);
        }
    });
    shots.render(sheet, QStringLiteral("painted-symbols"));
}

// The widget's controls at their weights: regular, medium and bold side by side.
void weightSheet(Screenshots &shots)
{
    const QStringList names{"gearshape.fill", "stop.fill", "gobackward.5", "goforward.5", "play.fill",
                            "arrow.up.left.and.arrow.down.right", "exclamationmark.triangle.fill"};
    const QList<QFont::Weight> weights{QFont::Normal, QFont::Medium, QFont::Bold};
    Sheet sheet(QSize(int(names.size()) * 100 + 16, 60), [&](QPainter &p) {
        for (int i = 0; i < names.size(); ++i) {
            for (int w = 0; w < weights.size(); ++w) {
                const QRectF box(16 + i * 100 + w * 28, 18, 24, 24);
                Symbols::paint(p, box, names[i], 16, Palette::widgetInk(false), weights[w]);
            }
        }
    });
    shots.render(sheet, QStringLiteral("symbol-weights"));
}

void paletteSheet(Screenshots &shots)
{
    const QList<SystemColor> colours = Palette::allSystemColors();
    const QList<std::pair<QString, TextStyle>> styles{{"largeTitle", TextStyle::largeTitle},
                                                      {"title", TextStyle::title},
                                                      {"title2", TextStyle::title2},
                                                      {"title3", TextStyle::title3},
                                                      {"headline", TextStyle::headline},
                                                      {"subheadline", TextStyle::subheadline},
                                                      {"body", TextStyle::body},
                                                      {"callout", TextStyle::callout},
                                                      {"footnote", TextStyle::footnote},
                                                      {"caption", TextStyle::caption},
                                                      {"caption2", TextStyle::caption2}};
    Sheet sheet(QSize(640, 520), [&](QPainter &p) {
        for (int i = 0; i < colours.size(); ++i) {
            const QRectF swatch(20 + i * 74, 20, 64, 40);
            p.setPen(Qt::NoPen);
            p.setBrush(Palette::system(colours[i]));
            p.drawRoundedRect(swatch, 8, 8);
            p.setBrush(Palette::withOpacity(Palette::system(colours[i]), 0.15));
            p.drawEllipse(QRectF(swatch.left() + 12, 68, 40, 40));
            p.setPen(Palette::secondary());
            p.setFont(TextStyles::font(TextStyle::caption));
            p.drawText(QRectF(swatch.left(), 112, 64, 16), Qt::AlignHCenter, Palette::name(colours[i]));
        }
        const QList<std::pair<QString, QColor>> inks{{"primary", Palette::primary()},
                                                     {"secondary", Palette::secondary()},
                                                     {"tertiary", Palette::tertiary()},
                                                     {"quaternary", Palette::quaternary()}};
        for (int i = 0; i < inks.size(); ++i) {
            p.setPen(inks[i].second);
            p.setFont(TextStyles::font(TextStyle::body));
            p.drawText(QPointF(20 + i * 150, 156), inks[i].first + QStringLiteral(" text"));
        }
        qreal y = 190;
        for (const auto &[name, style] : styles) {
            const QFont f = TextStyles::font(style);
            p.setFont(f);
            p.setPen(Palette::primary());
            p.drawText(QPointF(20, y + QFontMetricsF(f).ascent()), name + QStringLiteral(" — Read aloud"));
            y += QFontMetricsF(f).height() + 6;
        }
        // The widget's ink on both looks.
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(236, 236, 236));
        p.drawRoundedRect(QRectF(440, 190, 180, 40), 20, 20);
        Symbols::paint(p, QRectF(452, 198, 24, 24), "play.fill", 20, Palette::widgetInk(true));
        p.setBrush(QColor(28, 28, 30));
        p.drawRoundedRect(QRectF(440, 240, 180, 40), 20, 20);
        Symbols::paint(p, QRectF(452, 248, 24, 24), "play.fill", 20, Palette::widgetInk(false));
    });
    shots.render(sheet, QStringLiteral("palette"));
}

void backgroundSheet(Screenshots &shots)
{
    VisualEffectView view;
    view.resize(550, 520);
    auto *layout = new QVBoxLayout(&view);
    auto *title = new QLabel(QStringLiteral("Orvanta"));
    title->setFont(TextStyles::system(28, QFont::Bold));
    title->setStyleSheet(QStringLiteral("color: white"));
    title->setAlignment(Qt::AlignCenter);
    layout->addWidget(title);
    shots.render(view, QStringLiteral("background"));
}

void pillSheet(Screenshots &shots)
{
    VisualEffectView view;
    view.resize(560, 260);
    auto *layout = new QVBoxLayout(&view);
    layout->setContentsMargins(24, 24, 24, 24);
    layout->setSpacing(14);
    const auto row = [&](std::initializer_list<QWidget *> widgets) {
        auto *h = new QHBoxLayout;
        h->setSpacing(12);
        for (QWidget *w : widgets)
            h->addWidget(w);
        h->addStretch();
        layout->addLayout(h);
    };
    const auto settingsPill = [](const QString &symbol, const QString &text, SystemColor colour) {
        PillLook look;
        look.fill = Palette::system(colour);
        look.cornerRadius = 8;
        look.font = TextStyles::system(13, QFont::Medium);
        look.symbol = symbol;
        return new PillButton(text, look);
    };
    row({settingsPill("plus.circle.fill", "Add Minutes", SystemColor::green),
         settingsPill("arrow.triangle.2.circlepath", "Check for Updates", SystemColor::blue)});
    row({settingsPill("arrow.up.right.square", "View OpenAI Usage Dashboard", SystemColor::orange)});

    PillLook primary;
    primary.fill = Palette::system(SystemColor::blue);
    primary.padding = QMargins(32, 14, 32, 14);
    primary.font = TextStyles::font(TextStyle::headline);
    PillLook enabled = primary;
    enabled.fill = Qt::white;
    enabled.foreground = Qt::black;
    PillLook disabled = primary;
    disabled.fill = Palette::white(0.1);
    disabled.foreground = Palette::white(0.3);
    PillLook back;
    back.fill = Palette::white(0.05);
    back.foreground = Palette::secondary();
    back.padding = QMargins(16, 8, 16, 8);
    back.font = TextStyles::font(TextStyle::body);
    row({new PillButton("Back", back), new PillButton("Continue", enabled), new PillButton("Continue", disabled),
         new PillButton("Let's try it", primary)});

    PillLook google;
    google.fill = Palette::white(0.1);
    google.border = Palette::white(0.2);
    google.borderWidth = 1;
    google.cornerRadius = 8;
    google.font = TextStyles::system(13, QFont::Medium);
    google.symbol = "g.circle.fill";
    google.symbolWeight = QFont::Medium;
    PillLook apple = google;
    apple.fill = Qt::white;
    apple.foreground = Qt::black;
    apple.borderWidth = 0;
    apple.symbol = "apple.logo";
    row({new PillButton("Apple", apple), new PillButton("Google", google)});
    layout->addStretch();
    shots.render(view, QStringLiteral("pill-buttons"));
}

} // namespace

int main(int argc, char **argv)
{
    return Screenshots::run(argc, argv, [](Screenshots &shots) {
        symbolSheet(shots);
        paintedSymbolSheet(shots);
        weightSheet(shots);
        paletteSheet(shots);
        backgroundSheet(shots);
        pillSheet(shots);
    });
}
