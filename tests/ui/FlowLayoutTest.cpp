#include "ui/FlowLayout.h"

#include <QWidget>

#include <gtest/gtest.h>

#include <limits>
#include <ostream>

QT_BEGIN_NAMESPACE
inline void PrintTo(const QPoint &p, std::ostream *os)
{
    *os << '(' << p.x() << ", " << p.y() << ')';
}
inline void PrintTo(const QSize &s, std::ostream *os)
{
    *os << s.width() << 'x' << s.height();
}
QT_END_NAMESPACE

using namespace orvanta;

namespace {

constexpr int kSpacing = 6;

struct Case {
    const char *name;
    std::optional<int> width;
    QList<QSize> sizes;
    QList<QPoint> positions;
    QSize size;
};

// Three 50 x 20 chips in a flow layout on a host widget.
class FlowLayoutWidgets : public ::testing::Test {
protected:
    FlowLayoutWidgets()
    {
        host.setLayout(layout);
        for (int i = 0; i < 3; ++i) {
            auto *chip = new QWidget;
            chip->setFixedSize(50, 20);
            layout->addWidget(chip);
            chips.append(chip);
        }
    }

    QWidget host;
    FlowLayout *layout = new FlowLayout(kSpacing);
    QList<QWidget *> chips;
};

} // namespace

TEST(FlowLayoutArrangement, RowsForEachWidth)
{
    const QSize chip(50, 20);
    const QList<QSize> three { chip, chip, chip };
    const Case cases[] = {
        { "no children", 300, {}, {}, QSize(0, 0) },
        { "no limit gives one row", std::nullopt, three, { { 0, 0 }, { 56, 0 }, { 112, 0 } }, QSize(162, 20) },
        { "huge limit gives one row", std::numeric_limits<int>::max(), three, { { 0, 0 }, { 56, 0 }, { 112, 0 } },
            QSize(162, 20) },
        { "right edge exactly on the limit stays", 106, three, { { 0, 0 }, { 56, 0 }, { 0, 26 } }, QSize(106, 46) },
        { "one point short wraps", 105, three, { { 0, 0 }, { 0, 26 }, { 0, 52 } }, QSize(50, 72) },
        { "zero width: one child a row", 0, three, { { 0, 0 }, { 0, 26 }, { 0, 52 } }, QSize(50, 72) },
        { "a child wider than the limit sits alone", 60, { QSize(80, 20), chip }, { { 0, 0 }, { 0, 26 } },
            QSize(80, 46) },
        { "rows are top-aligned below the tallest child", 106, { QSize(50, 20), QSize(50, 30), chip },
            { { 0, 0 }, { 56, 0 }, { 0, 36 } }, QSize(106, 56) },
        { "width is the widest row", 100, { QSize(100, 10), QSize(30, 10), QSize(30, 10), QSize(30, 10) },
            { { 0, 0 }, { 0, 16 }, { 36, 16 }, { 0, 32 } }, QSize(100, 42) },
    };
    for (const Case &c : cases) {
        const FlowLayout::Arrangement a = FlowLayout::arrange(c.width, c.sizes, kSpacing);
        EXPECT_EQ(a.positions, c.positions) << c.name;
        EXPECT_EQ(a.size, c.size) << c.name;
    }
}

TEST_F(FlowLayoutWidgets, PlacesChildrenFromTheRectangleOriginAndReportsHeightForWidth)
{
    EXPECT_TRUE(layout->hasHeightForWidth());
    EXPECT_EQ(layout->heightForWidth(106), 46);
    EXPECT_EQ(layout->heightForWidth(105), 72);
    EXPECT_EQ(layout->sizeHint(), QSize(162, 20));

    // Bounds wider than needed do not re-flow, and an offset origin shifts every child.
    layout->setGeometry(QRect(10, 5, 106, 100));
    EXPECT_EQ(chips[0]->geometry(), QRect(10, 5, 50, 20));
    EXPECT_EQ(chips[1]->geometry(), QRect(66, 5, 50, 20));
    EXPECT_EQ(chips[2]->geometry(), QRect(10, 31, 50, 20));
}

TEST_F(FlowLayoutWidgets, KeepsItsMarginsClear)
{
    layout->setContentsMargins(16, 8, 16, 8);
    // 106 inside the margins holds two chips a row.
    EXPECT_EQ(layout->heightForWidth(138), 62);
    EXPECT_EQ(layout->heightForWidth(137), 88);
    EXPECT_EQ(layout->sizeHint(), QSize(194, 36));
    EXPECT_EQ(layout->minimumSize(), QSize(82, 16));

    layout->setGeometry(QRect(0, 0, 138, 100));
    EXPECT_EQ(chips[0]->geometry(), QRect(16, 8, 50, 20));
    EXPECT_EQ(chips[1]->geometry(), QRect(72, 8, 50, 20));
    EXPECT_EQ(chips[2]->geometry(), QRect(16, 34, 50, 20));
}
