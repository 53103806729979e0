#include "ui/PillButton.h"
#include "ui/VisualEffectView.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

using namespace orvanta;

namespace {

PillLook settingsLook()
{
    PillLook look;
    look.fill = QColor(10, 132, 255);
    look.cornerRadius = 8;
    look.font.setPixelSize(13);
    look.symbol = "arrow.triangle.2.circlepath";
    return look;
}

QImage paintPill(const PillLook &look, const QString &text, QSize size)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    PillButton::paintPill(p, QRectF(QPointF(0, 0), size), look, text);
    return image;
}

} // namespace

TEST(PillButton, SizeIsContentPlusPadding)
{
    struct Case
    {
        const char *text;
        bool symbol;
    };
    for (const Case c : {Case{"Check for Updates", true}, Case{"Back", false}, Case{"", true}}) {
        SCOPED_TRACE(c.text);
        PillLook look = settingsLook();
        if (!c.symbol)
            look.symbol.clear();
        const QString text = QString::fromUtf8(c.text);
        const QFontMetricsF fm(look.font);
        qreal width = text.isEmpty() ? 0 : fm.horizontalAdvance(text);
        if (c.symbol)
            width += 14 + (text.isEmpty() ? 0 : 6);
        const qreal height = std::max<qreal>(text.isEmpty() ? 0 : fm.height(), c.symbol ? 14 : 0);
        const QSizeF size = PillButton::pillSize(look, text);
        EXPECT_DOUBLE_EQ(size.width(), width + 32);
        EXPECT_DOUBLE_EQ(size.height(), height + 20);
    }
}

TEST(PillButton, CapsuleRoundsToHalfItsHeightAndRectangleToItsRadius)
{
    PillLook look = settingsLook();
    look.symbol.clear();
    const QSize size(120, 40);
    // Corner pixel (1,1) lies outside a capsule of radius 20 but inside a rectangle of radius 2.
    look.cornerRadius = PillLook::kCapsule;
    EXPECT_EQ(qAlpha(paintPill(look, {}, size).pixel(1, 1)), 0);
    EXPECT_GT(qAlpha(paintPill(look, {}, size).pixel(20, 1)), 200);
    look.cornerRadius = 2;
    EXPECT_GT(qAlpha(paintPill(look, {}, size).pixel(1, 1)), 200);
}

TEST(PillButton, ContentStaysCentredWhenStretched)
{
    PillLook look = settingsLook();
    look.fill = Qt::transparent;
    look.foreground = Qt::white;
    const QImage image = paintPill(look, "Go", QSize(300, 40));
    int left = image.width(), right = -1;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(image.pixel(x, y)) > 128) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
        }
    }
    ASSERT_GE(right, 0);
    EXPECT_NEAR((left + right) / 2.0, 150, 3);
}

TEST(PillButton, BorderIsDrawnOnlyWithAWidth)
{
    PillLook look = settingsLook();
    look.symbol.clear();
    look.fill = Qt::transparent;
    look.border = Qt::white;
    look.borderWidth = 1;
    EXPECT_GT(qAlpha(paintPill(look, {}, QSize(100, 30)).pixel(50, 0)), 100);
    look.borderWidth = 0;
    EXPECT_EQ(qAlpha(paintPill(look, {}, QSize(100, 30)).pixel(50, 0)), 0);
}

TEST(PillButton, ClickRunsItsActionAndNewLookResizesIt)
{
    PillButton button("Add Minutes", settingsLook());
    button.resize(button.sizeHint());
    QSignalSpy clicked(&button, &PillButton::clicked);
    QTest::mouseClick(&button, Qt::LeftButton, {}, button.rect().center());
    EXPECT_EQ(clicked.count(), 1);
    const QSize before = button.sizeHint();
    PillLook bigger = settingsLook();
    bigger.padding = QMargins(32, 14, 32, 14);
    button.setLook(bigger);
    EXPECT_EQ(button.sizeHint(), before + QSize(32, 8));
}

TEST(VisualEffectView, PaintsEveryPixelOpaque)
{
    // Without a compositor a transparent pixel would show black, so the tint covers everything.
    VisualEffectView view;
    view.resize(200, 150);
    const QImage image = view.grab().toImage();
    for (int y = 0; y < image.height(); y += 7) {
        for (int x = 0; x < image.width(); x += 7)
            ASSERT_EQ(qAlpha(image.pixel(x, y)), 255) << x << "," << y;
    }
    EXPECT_EQ(image.pixelColor(100, 0).rgb(), VisualEffectView::topTint(view.material()).rgb());
}
