#include "ui/ContentTransition.h"

#include "ManualTime.h"
#include "ui/Animation.h"
#include "ui/ScaleFadeEffect.h"

#include <QImage>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

using namespace orvanta;
using namespace std::chrono_literals;

namespace {

// A window with one content area that shows a flat colour: what is on screen tells the two looks apart.
struct ContentTransitionFixture : testing::Test {
    ContentTransitionFixture()
    {
        window.setFixedSize(200, 200);
        QPalette p = window.palette();
        p.setColor(QPalette::Window, Qt::black);
        window.setPalette(p);
        window.setAutoFillBackground(true);
        auto *layout = new QVBoxLayout(&window);
        layout->setContentsMargins(50, 50, 50, 50);
        content = new QWidget;
        content->setAutoFillBackground(true);
        paint(Qt::blue);
        layout->addWidget(content);
        transition = std::make_unique<ContentTransition>(content, time, time);
        window.show();
    }

    void paint(QColor colour)
    {
        QPalette p = content->palette();
        p.setColor(QPalette::Window, colour);
        content->setPalette(p);
    }

    QColor pixel(int x, int y) { return window.grab().toImage().pixelColor(x, y); }

    ScaleFadeEffect *effect() const { return qobject_cast<ScaleFadeEffect *>(content->graphicsEffect()); }

    test::ManualTime time;
    QWidget window;
    QWidget *content = nullptr;
    std::unique_ptr<ContentTransition> transition;
};

} // namespace

TEST_F(ContentTransitionFixture, TheOutgoingLookShrinksAndFadesWhileTheNewOneGrowsIn)
{
    transition->prepare();
    paint(Qt::red);
    transition->run(0.98, Animation::spring(0.4, 0.8));

    // At the start only the old look shows, at full size.
    EXPECT_TRUE(transition->isRunning());
    EXPECT_TRUE(transition->showsOutgoing());
    EXPECT_EQ(pixel(100, 100), QColor(Qt::blue));
    EXPECT_EQ(pixel(50, 50), QColor(Qt::blue));
    ASSERT_NE(effect(), nullptr);
    EXPECT_DOUBLE_EQ(effect()->scale(), 0.98);
    EXPECT_DOUBLE_EQ(effect()->opacity(), 0.0);

    // Part of the way: both are smaller than the area, so its corner shows what lies behind.
    time.advance(100ms);
    EXPECT_GT(effect()->scale(), 0.98);
    EXPECT_LT(effect()->scale(), 1.0);
    const QColor corner = pixel(50, 50);
    EXPECT_NE(corner, QColor(Qt::blue));
    EXPECT_NE(corner, QColor(Qt::red));
    const QColor centre = pixel(100, 100);
    EXPECT_GT(centre.red(), 0);
    EXPECT_GT(centre.blue(), 0);

    // Settled: the new look alone, drawn directly, and nothing keeps ticking.
    time.advance(2s);
    EXPECT_FALSE(transition->isRunning());
    EXPECT_FALSE(transition->showsOutgoing());
    EXPECT_FALSE(effect()->isEnabled());
    EXPECT_EQ(pixel(50, 50), QColor(Qt::red));
    EXPECT_EQ(time.activeTimerCount(), 0);
}

TEST_F(ContentTransitionFixture, ThePassingSnapshotTakesNoClicks)
{
    transition->prepare();
    transition->run(0.98, Animation::spring(0.4, 0.8));
    ASSERT_TRUE(transition->showsOutgoing());
    EXPECT_EQ(window.childAt(100, 100), content);
}

TEST_F(ContentTransitionFixture, ACrossFadeWithoutScaleKeepsTheSize)
{
    transition->prepare();
    paint(Qt::red);
    transition->run(1.0, Animation::spring(0.5, 1.0));
    time.advance(100ms);
    EXPECT_DOUBLE_EQ(effect()->scale(), 1.0);
    EXPECT_GT(effect()->opacity(), 0.0);
    EXPECT_LT(effect()->opacity(), 1.0);
    // Neither look shrinks, so the very corner holds both of them.
    const QColor corner = pixel(50, 50);
    EXPECT_GT(corner.red(), 0);
    EXPECT_GT(corner.blue(), 0);
}
