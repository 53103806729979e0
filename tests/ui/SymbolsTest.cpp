#include "ui/Symbols.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QRawFont>

#include <gtest/gtest.h>

using namespace orvanta;

namespace {

// Every symbol name the views draw.
const QStringList kViewSymbols{
    "apple.logo", "arrow.down.right.and.arrow.up.left", "arrow.triangle.2.circlepath",
    "arrow.up.left.and.arrow.down.right", "arrow.up.right", "arrow.up.right.square", "bolt.fill", "briefcase.fill",
    "chart.bar.fill", "chart.bar.xaxis", "checkmark.circle.fill", "clock", "clock.fill", "command",
    "exclamationmark.circle.fill", "exclamationmark.triangle.fill", "face.smiling.fill", "g.circle.fill",
    "gearshape.fill", "gift.fill", "gobackward.5", "goforward.5", "hand.point.up.left.fill", "hand.tap.fill",
    "headphones", "info.circle.fill", "key.fill", "leaf.fill", "moon.fill", "moon.stars.fill", "paintbrush.fill",
    "pause.circle.fill", "person.circle", "person.circle.fill", "person.fill", "play.circle.fill", "play.fill",
    "plus.circle.fill", "sidebar.left", "sparkles", "star.fill", "stop.fill", "sun.max.fill", "theatermasks.fill",
    "trash", "waveform", "waveform.and.mic", "waveform.circle.fill"};

struct Ink
{
    int pixels = 0;
    QRect bounds;
    bool onlyInColour = true;
};

Ink inkOf(const QImage &image, QColor colour)
{
    Ink ink;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c.alpha() < 128)
                continue;
            ++ink.pixels;
            ink.bounds |= QRect(x, y, 1, 1);
            if (std::abs(c.red() - colour.red()) > 8 || std::abs(c.green() - colour.green()) > 8
                || std::abs(c.blue() - colour.blue()) > 8)
                ink.onlyInColour = false;
        }
    }
    return ink;
}

} // namespace

TEST(Symbols, IconFontComesFromTheResources)
{
    const QString family = Symbols::iconFontFamily();
    ASSERT_FALSE(family.isEmpty());
    QFont font(family);
    font.setPixelSize(16);
    EXPECT_EQ(QFontInfo(font).family(), family);
    // Every font-backed symbol has its glyph in the font: no boxes.
    const QRawFont raw = QRawFont::fromFont(font);
    for (const QString &name : Symbols::names()) {
        if (Symbols::isPainted(name))
            continue;
        const char32_t cp = Symbols::codePoint(name);
        EXPECT_TRUE(raw.supportsCharacter(cp)) << qPrintable(name);
    }
}

TEST(Symbols, EveryViewSymbolDrawsInItsColourWithinItsSize)
{
    const QColor colour(20, 160, 240);
    for (const int size : {16, 24}) {
        for (const QString &name : kViewSymbols) {
            SCOPED_TRACE(testing::Message() << qPrintable(name) << " at " << size);
            ASSERT_TRUE(Symbols::contains(name));
            // Drawn in the middle of a larger canvas so spill-over would show.
            QImage image(size * 2, size * 2, QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::transparent);
            {
                QPainter p(&image);
                p.setRenderHint(QPainter::Antialiasing);
                EXPECT_TRUE(Symbols::paint(p, QRectF(0, 0, size * 2, size * 2), name, size, colour));
            }
            const Ink ink = inkOf(image, colour);
            EXPECT_GT(ink.pixels, size * size / 12);
            EXPECT_TRUE(ink.onlyInColour);
            const QRect box(size / 2, size / 2, size, size);
            EXPECT_TRUE(box.adjusted(-1, -1, 1, 1).contains(ink.bounds))
                << "ink " << ink.bounds.x() << "," << ink.bounds.y() << " " << ink.bounds.width() << "x"
                << ink.bounds.height();
            // Neither a speck nor a sliver: it uses a fair part of its square.
            EXPECT_GE(std::max(ink.bounds.width(), ink.bounds.height()), size * 6 / 10);
        }
    }
}

TEST(Symbols, WidgetControlsAreToldApart)
{
    // The widget's controls and the states of its toggles each need a glyph of their own.
    const QStringList controls{"gearshape.fill", "stop.fill",  "gobackward.5", "goforward.5", "play.fill",
                               "arrow.down.right.and.arrow.up.left", "arrow.up.left.and.arrow.down.right",
                               "waveform", "waveform.circle.fill", "exclamationmark.triangle.fill"};
    QList<QImage> images;
    for (const QString &name : controls)
        images.append(Symbols::pixmap(name, 24, Qt::white).toImage());
    for (int i = 0; i < images.size(); ++i) {
        for (int j = i + 1; j < images.size(); ++j)
            EXPECT_NE(images[i], images[j]) << qPrintable(controls[i]) << " vs " << qPrintable(controls[j]);
    }
}

TEST(Symbols, UnknownNameDrawsNothing)
{
    QImage image(32, 32, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    EXPECT_FALSE(Symbols::contains("no.such.symbol"));
    EXPECT_FALSE(Symbols::paint(p, QRectF(0, 0, 32, 32), "no.such.symbol", 16, Qt::white));
    p.end();
    EXPECT_EQ(inkOf(image, Qt::white).pixels, 0);
}

TEST(Symbols, IconCarriesSharpPixmapsForHighDensityScreens)
{
    const QIcon icon = Symbols::icon("waveform", Qt::black, 16);
    ASSERT_FALSE(icon.isNull());
    const QList<QSize> sizes = icon.availableSizes();
    EXPECT_TRUE(sizes.contains(QSize(16, 16)));
    EXPECT_TRUE(sizes.contains(QSize(32, 32)));
}

TEST(Symbols, HeavierWeightsDrawMoreInk)
{
    // One glyph from the icon font and one painted: bold must read heavier than regular for both.
    for (const QString name : {"stop.fill", "gobackward.5"}) {
        const auto inkAt = [&](QFont::Weight weight) {
            return inkOf(Symbols::pixmap(name, 24, Qt::white, 1.0, weight).toImage(), Qt::white).pixels;
        };
        EXPECT_GT(inkAt(QFont::Bold), inkAt(QFont::Normal) * 1.05) << qPrintable(name);
        EXPECT_GE(inkAt(QFont::Medium), inkAt(QFont::Normal)) << qPrintable(name);
    }
}
