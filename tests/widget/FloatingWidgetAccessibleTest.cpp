// The pill's painted parts as Qt's accessibility layer hands them to a screen reader: one child
// interface for each control, the slider and the banner, with the names, hint, roles, states and
// screen rectangles of the state shown; presses and value changes that act like clicks and drags.
// (What the bus is told of changes is checked where Qt is on the bus: FloatingWidgetAtspiTest.)

#include "WidgetFixture.h"

#include "shell/AppEvents.h"
#include "widget/FloatingWidgetAccessible.h"
#include "widget/FloatingWidgetView.h"

#include <QAccessible>
#include <QAccessibleEvent>
#include <QSignalSpy>

#include <algorithm>
#include <limits>

using namespace orvanta;
using namespace orvanta::test;
using namespace std::chrono_literals;
using Control = FloatingWidgetView::Control;
using Slot = FloatingWidgetItemAccessible::Slot;

namespace {

class AccessibleTest : public WidgetViewTest {
protected:
    AccessibleTest() { FloatingWidgetAccessible::installFactory(); }

    FloatingWidgetAccessible &panel()
    {
        auto *iface = dynamic_cast<FloatingWidgetAccessible *>(QAccessible::queryAccessibleInterface(&view()));
        EXPECT_NE(iface, nullptr) << "the factory did not build the panel's interface";
        return *iface;
    }
    QAccessibleInterface *part(Slot slot) { return panel().part(slot); }
    bool shows(Slot slot) { return !part(slot)->state().invisible; }
    void press(Slot slot)
    {
        QAccessibleActionInterface *action = part(slot)->actionInterface();
        ASSERT_NE(action, nullptr);
        ASSERT_EQ(action->actionNames(), QStringList { QAccessibleActionInterface::pressAction() });
        action->doAction(QAccessibleActionInterface::pressAction());
        drainEvents();
    }
};

const Slot kControls[]
    = { Slot::settings, Slot::stop, Slot::skipBack, Slot::playPause, Slot::skipForward, Slot::speed, Slot::toggle };

} // namespace

TEST_F(AccessibleTest, EachPaintedPartIsAChildWithItsRoleAndShowsOnlyWithTheOpenCard)
{
    FloatingWidgetAccessible &p = panel();
    EXPECT_EQ(p.role(), QAccessible::Window);
    ASSERT_EQ(p.childCount(), 9);
    for (int i = 0; i < p.childCount(); ++i) {
        EXPECT_EQ(p.child(i)->parent(), &p);
        EXPECT_EQ(p.indexOfChild(p.child(i)), i);
        EXPECT_TRUE(p.child(i)->state().invisible) << "collapsed, nothing shows: " << i;
        EXPECT_TRUE(p.child(i)->rect().isEmpty()) << i;
    }
    for (Slot s : kControls)
        EXPECT_EQ(part(s)->role(), QAccessible::Button);
    EXPECT_EQ(part(Slot::slider)->role(), QAccessible::Slider);
    EXPECT_EQ(part(Slot::banner)->role(), QAccessible::AlertMessage);
    ASSERT_EQ(part(Slot::banner)->childCount(), 1);
    EXPECT_EQ(part(Slot::banner)->child(0), part(Slot::bannerAction));
    EXPECT_EQ(part(Slot::bannerAction)->parent(), part(Slot::banner));
    EXPECT_EQ(part(Slot::bannerAction)->role(), QAccessible::Button);
    EXPECT_NE(part(Slot::slider)->valueInterface(), nullptr);
    EXPECT_EQ(part(Slot::banner)->actionInterface(), nullptr);

    // While the card springs open its content is still transparent and takes no clicks.
    viewModel().setHovered(true);
    run(100ms);
    EXPECT_FALSE(shows(Slot::playPause));
    run(1500ms);
    for (Slot s : kControls) {
        const bool compact = s == Slot::settings || s == Slot::playPause || s == Slot::toggle;
        EXPECT_EQ(shows(s), compact) << int(s);
    }
    EXPECT_FALSE(shows(Slot::slider));

    // Where a control is painted, on the screen.
    const QRect play = view().controlRect(Control::playPause).toAlignedRect();
    EXPECT_EQ(part(Slot::playPause)->rect(), QRect(view().mapToGlobal(play.topLeft()), play.size()));
    EXPECT_EQ(p.childAt(part(Slot::toggle)->rect().center().x(), part(Slot::toggle)->rect().center().y()),
        part(Slot::toggle));

    viewModel().toggleFullControls();
    run(1s);
    for (Slot s : kControls)
        EXPECT_TRUE(shows(s)) << int(s);
    EXPECT_TRUE(shows(Slot::slider));

    viewModel().setHovered(false);
    run(1500ms);
    for (int i = 0; i < p.childCount(); ++i)
        EXPECT_TRUE(p.child(i)->state().invisible) << "collapsed again: " << i;
}

TEST_F(AccessibleTest, NamesHintAndSliderValueFollowTheState)
{
    speech().load(pcmOf(24000 * 200));
    speech().pausePlayback();
    speech().seekToFrame(24000 * 65);
    drainEvents();
    open(true);

    struct Case {
        Slot slot;
        const char *name;
    };
    const Case names[] = {
        { Slot::settings, "Open settings" },
        { Slot::stop, "Stop narration" },
        { Slot::skipBack, "Skip back 5 seconds" },
        { Slot::playPause, "Play" },
        { Slot::skipForward, "Skip forward 5 seconds" },
        { Slot::speed, "Playback speed 1.0x" },
        { Slot::toggle, "Collapse controls" },
        { Slot::slider, "Playback progress" },
    };
    for (const Case &c : names)
        EXPECT_EQ(part(c.slot)->text(QAccessible::Name), QLatin1String(c.name)) << int(c.slot);
    EXPECT_EQ(part(Slot::speed)->text(QAccessible::Description), QStringLiteral("Tap to cycle through speeds"));
    EXPECT_TRUE(part(Slot::stop)->text(QAccessible::Description).isEmpty());

    QAccessibleInterface *slider = part(Slot::slider);
    EXPECT_NEAR(slider->valueInterface()->currentValue().toDouble(), 65, 0.01);
    EXPECT_DOUBLE_EQ(slider->valueInterface()->minimumValue().toDouble(), 0);
    EXPECT_NEAR(slider->valueInterface()->maximumValue().toDouble(), 200, 0.01);
    EXPECT_EQ(slider->text(QAccessible::Value), QStringLiteral("1:05 of 3:20"));

    speech().setPlaybackSpeed(1.25f);
    speech().resumePlayback();
    drainEvents();
    EXPECT_EQ(part(Slot::speed)->text(QAccessible::Name), QStringLiteral("Playback speed 1.2x"));
    EXPECT_EQ(part(Slot::playPause)->text(QAccessible::Name), QStringLiteral("Pause"));
}

TEST_F(AccessibleTest, BeforeAnyAudioTheSliderSpansAFractionOfASecond)
{
    open(true);
    QAccessibleValueInterface *value = part(Slot::slider)->valueInterface();
    EXPECT_DOUBLE_EQ(value->currentValue().toDouble(), 0);
    EXPECT_DOUBLE_EQ(value->maximumValue().toDouble(), 0.1);
    EXPECT_EQ(part(Slot::slider)->text(QAccessible::Value), QStringLiteral("0:00 of 0:00"));
}

TEST_F(AccessibleTest, APressDoesWhatAClickDoes)
{
    speech().load(pcmOf(24000 * 30));
    speech().pausePlayback();
    open(false);

    press(Slot::toggle);
    run(1s);
    EXPECT_TRUE(viewModel().showFullControls());
    EXPECT_TRUE(shows(Slot::stop));

    press(Slot::skipForward);
    EXPECT_DOUBLE_EQ(speech().currentTime(), 5);
    press(Slot::skipBack);
    EXPECT_DOUBLE_EQ(speech().currentTime(), 0);
    const float speed = speech().playbackSpeed();
    press(Slot::speed);
    EXPECT_NE(speech().playbackSpeed(), speed);

    QSignalSpy settings(&AppEvents::shared(), &AppEvents::openSettingsWindow);
    press(Slot::settings);
    EXPECT_TRUE(spinUntil([&] { return settings.count() == 1; }));

    keyboard.copies = std::nullopt;
    press(Slot::playPause);
    m_time.advance(TextCaptureManager::kCopyWait);
    EXPECT_TRUE(spinUntil([&] { return speech().isPlaying(); })) << "play did not resume";

    // The slider moves as one drag would: it seeks there and keeps playing.
    part(Slot::slider)->valueInterface()->setCurrentValue(20.0);
    drainEvents();
    EXPECT_NEAR(speech().currentTime(), 20, 0.1);
    EXPECT_TRUE(speech().isPlaying());
    part(Slot::slider)->valueInterface()->setCurrentValue(std::numeric_limits<double>::quiet_NaN());
    part(Slot::slider)->valueInterface()->setCurrentValue(QStringLiteral("not a time"));
    drainEvents();
    EXPECT_NEAR(speech().currentTime(), 20, 0.1) << "a value that is no time moves nothing";

    press(Slot::stop);
    EXPECT_FALSE(speech().hasContent());

    // A hidden control does nothing when pressed (a reader holding on to it from before).
    viewModel().setHovered(false);
    run(1500ms);
    ASSERT_FALSE(shows(Slot::toggle));
    EXPECT_TRUE(part(Slot::toggle)->actionInterface()->actionNames().isEmpty());
    part(Slot::toggle)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_TRUE(viewModel().showFullControls());
}

TEST_F(AccessibleTest, TheBannerIsAnAlertWhoseActionIsAButtonOnlyForTheAccessibilityError)
{
    open(false);
    speech().publishError(SpeechError::noTextSelected());
    drainEvents();
    ASSERT_TRUE(shows(Slot::banner));
    EXPECT_EQ(part(Slot::banner)->text(QAccessible::Name), SpeechError::noTextSelected().errorDescription());
    EXPECT_FALSE(shows(Slot::bannerAction));
    const QRect banner = view().bannerRect().toAlignedRect();
    EXPECT_EQ(part(Slot::banner)->rect(), QRect(view().mapToGlobal(banner.topLeft()), banner.size()));

    const SpeechError permission = SpeechError::accessibilityPermissionMissing();
    speech().publishError(permission);
    drainEvents();
    ASSERT_TRUE(shows(Slot::bannerAction));
    EXPECT_EQ(part(Slot::bannerAction)->text(QAccessible::Name), permission.errorDescription());
    EXPECT_EQ(panel().childAt(part(Slot::banner)->rect().center().x(), part(Slot::banner)->rect().center().y()),
        part(Slot::bannerAction));
}

TEST_F(AccessibleTest, PartsOutliveNoView)
{
    open(false);
    QAccessibleInterface *play = part(Slot::playPause);
    const QAccessible::Id id = QAccessible::uniqueId(play);
    m_view.reset();
    EXPECT_EQ(QAccessible::accessibleInterface(id), nullptr) << "the parts go with the panel";
}
