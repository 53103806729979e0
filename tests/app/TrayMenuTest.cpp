// The tray menu rendered from the engine's and the widget's real state.

#include "CopyingKeyboard.h"
#include "NoSelection.h"
#include "SpeechManagerHarness.h"

#include "shell/AppEvents.h"
#include "app/OrvantaApp.h"
#include "app/TrayMenu.h"
#include "narration/TextCaptureManager.h"
#include "widget/FloatingWidgetViewModel.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace orvanta;
using namespace orvanta::test;

namespace {

class TrayMenuTest : public SpeechManagerTest
{
protected:
    TrayMenuTest()
        : m_capture(m_keyboard, m_time, m_time, m_selection), m_widget(speech(), m_capture, m_time),
          m_targets{speech(), m_widget, m_capture, [this] { ++m_updateChecks; }, [this] { ++m_quits; }},
          m_tray([this] { return menuFlags(speech(), m_widget); },
                 [this](MenuAction action) { performMenuAction(action, m_targets); })
    {
        m_keyboard.available = false;
        followMenuFlags(m_tray, speech(), m_widget);
    }

    void expectShows(const MenuFlags &flags, const char *state)
    {
        const auto shown = m_tray.shownEntries();
        const auto expected = MenuModel::entries(flags);
        ASSERT_EQ(shown.size(), expected.size()) << state;
        for (std::size_t i = 0; i < shown.size(); ++i) {
            EXPECT_EQ(shown[i].action, expected[i].action) << state << " #" << i;
            EXPECT_EQ(shown[i].title, expected[i].title) << state << " #" << i;
            EXPECT_EQ(shown[i].keyEquivalent, expected[i].keyEquivalent) << state << " #" << i;
            EXPECT_EQ(shown[i].enabled, expected[i].enabled) << state << " #" << i;
        }
        EXPECT_EQ(m_tray.iconName(), MenuModel::iconName(flags)) << state;
    }

    // No way to read another program's selection: the capture yields nothing.
    CopyingKeyboard m_keyboard;
    NoSelection m_selection;
    TextCaptureManager m_capture;
    FloatingWidgetViewModel m_widget;
    MenuTargets m_targets;
    TrayMenu m_tray;
    int m_updateChecks = 0;
    int m_quits = 0;
};

} // namespace

TEST_F(TrayMenuTest, TheMenuFollowsTheNarrationAsItGoes)
{
    auto &s = speech();
    expectShows({false, false, false}, "idle");

    s.beginStream();
    drainEvents();
    expectShows({false, true, false}, "generating");

    s.receiveBody(pcmOf(24000));
    s.endStream();
    drainEvents();
    ASSERT_TRUE(s.isPlaying());
    expectShows({true, false, false}, "playing");

    m_tray.action(MenuAction::togglePlayPause)->trigger();
    EXPECT_FALSE(s.isPlaying());
    EXPECT_TRUE(s.hasContent());
    expectShows({false, false, false}, "paused");

    m_tray.action(MenuAction::expandWidget)->trigger();
    EXPECT_TRUE(m_widget.isExpanded());
    expectShows({false, false, true}, "expanded");
}

TEST_F(TrayMenuTest, StopWhileTheMenuIsOpenKeepsItsActions)
{
    auto &s = speech();
    s.load(pcmOf(48000));
    ASSERT_TRUE(s.isPlaying());
    m_tray.menu().popup(QPoint(10, 10));
    ASSERT_TRUE(spinUntil([&] { return m_tray.menu().isVisible(); }));
    const QList<QAction *> before = m_tray.menu().actions();
    QAction *stop = m_tray.action(MenuAction::stopNarration);
    ASSERT_TRUE(stop->isVisible());

    // The stop changes the flags while its own triggered signal runs.
    stop->trigger();
    EXPECT_FALSE(s.isPlaying() || s.hasContent());
    EXPECT_EQ(m_tray.menu().actions(), before);
    EXPECT_FALSE(stop->isVisible());
    expectShows({false, false, false}, "after stop");
    drainEvents();
    m_tray.menu().hide();

    // And the menu keeps working afterwards.
    m_tray.action(MenuAction::checkForUpdates)->trigger();
    m_tray.action(MenuAction::quit)->trigger();
    EXPECT_EQ(m_updateChecks, 1);
    EXPECT_EQ(m_quits, 1);
}

TEST_F(TrayMenuTest, AboutAndSettingsAreAskedForThroughTheEvents)
{
    QSignalSpy about(&AppEvents::shared(), &AppEvents::openAboutSection);
    QSignalSpy settings(&AppEvents::shared(), &AppEvents::openSettingsWindow);
    m_tray.action(MenuAction::about)->trigger();
    m_tray.action(MenuAction::settings)->trigger();
    drainEvents();
    EXPECT_EQ(about.count(), 1);
    EXPECT_EQ(settings.count(), 1);
}

TEST_F(TrayMenuTest, DevivurWithNothingCapturedAsksTheEngineForNothing)
{
    m_tray.action(MenuAction::devivurSelection)->trigger();
    drainEvents();
    EXPECT_FALSE(speech().isProcessing());
    EXPECT_FALSE(speech().currentError().has_value());
}

TEST_F(TrayMenuTest, TheIconIsPaintedInEveryTraySize)
{
    for (const char *name : {"waveform", "waveform.circle.fill"}) {
        const QIcon icon = TrayMenu::paintIcon(QString::fromLatin1(name));
        for (const int size : TrayMenu::kIconSizes) {
            const QImage image = icon.pixmap(size, size).toImage();
            ASSERT_EQ(image.size(), QSize(size, size)) << name;
            // Light strokes and a dark rim, on a transparent ground.
            int light = 0, dark = 0, clear = 0;
            for (int y = 0; y < size; ++y)
                for (int x = 0; x < size; ++x) {
                    const QColor c = image.pixelColor(x, y);
                    if (c.alpha() < 10)
                        ++clear;
                    else if (c.alpha() > 200 && c.lightness() > 200)
                        ++light;
                    else if (c.lightness() < 90)
                        ++dark;
                }
            EXPECT_GT(light, 0) << name << " " << size;
            EXPECT_GT(dark, 0) << name << " " << size;
            EXPECT_GT(clear, 0) << name << " " << size;
        }
    }
}
