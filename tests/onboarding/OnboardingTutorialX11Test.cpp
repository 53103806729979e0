// The try-it phase on a real X display: the user selects part of the sample sentence, presses the
// trigger shortcut (a real key press through XTest), and the narration of exactly that part starts.

#include "OnboardingViewRig.h"
#include "XTools.h"

#include "onboarding/OnboardingTutorial.h"
#include "onboarding/SelectableTextView.h"

#include <QGuiApplication>
#include <QLabel>
#include <QTextCursor>

#include <gtest/gtest.h>

using namespace orvanta;
using namespace orvanta::test;

namespace {

// xdotool's name of the default trigger, Option+Command+D.
const QString kTriggerKeys = QStringLiteral("alt+super+d");

bool pressKeys(const QString &keys)
{
    return xdotool({ QStringLiteral("key"), QStringLiteral("--clearmodifiers"), keys });
}

} // namespace

TEST(OnboardingTutorialOnX11, TheShortcutReadsExactlyTheSelectedPartOfTheSampleAloud)
{
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
    OnboardingViewRig rig;
    rig.account.signIn();
    OnboardingView &view = rig.makeView();
    ASSERT_TRUE(rig.hotkeys.isRegistered(HotkeyManager::Shortcut::trigger)) << "the trigger could not be grabbed";
    ASSERT_TRUE(rig.capture.checkAccessibilityPermission()) << "no XTest on this display";

    rig.goTo(OnboardingStep::tutorial);
    view.setTutorialPhase(2);
    rig.settle();
    view.activateWindow();
    ASSERT_TRUE(spinUntil([&] { return QGuiApplication::focusWindow() == view.windowHandle(); }));

    SelectableTextView *field = view.tutorial().sampleField();
    field->setFocus();
    ASSERT_TRUE(spinUntil([&] { return field->hasFocus(); }));
    QTextCursor cursor = field->textCursor();
    const QString sample = OnboardingTutorial::sampleText();
    const int start = int(sample.indexOf(QLatin1String("You just")));
    cursor.setPosition(start);
    cursor.setPosition(start + 19, QTextCursor::KeepAnchor);
    field->setTextCursor(cursor);
    ASSERT_EQ(field->selectedText(), QStringLiteral("You just made this "));
    // Editing stays impossible.
    ASSERT_TRUE(field->isReadOnly());

    ASSERT_TRUE(pressKeys(kTriggerKeys));
    ASSERT_TRUE(spinUntil([&] { return !rig.account.speechServer.requests().empty(); })) << "nothing was narrated";
    const auto requests = rig.account.speechServer.requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].endpoint, SpeechEndpoint::Backend);
    EXPECT_EQ(requests[0].field("input"), QStringLiteral("You just made this "));

    ASSERT_TRUE(spinUntil([&] { return rig.model().hasCompletedTryIt(); })) << "the narration did not start";
    rig.settle();
    EXPECT_TRUE(rig.find("tryItNextButton")->isEnabled());
    EXPECT_EQ(field->toPlainText(), sample);
    rig.speech.stop();
}

TEST(OnboardingTutorialOnX11, AShortcutAnotherProgramHoldsIsNamedInsteadOfAskedFor)
{
    orvanta::test::ChildProcess grabber(QStringLiteral(HOTKEY_GRABBER), {QStringLiteral("d"), QString::number(0x08 | 0x40)});
    ASSERT_TRUE(grabber.started());
    ASSERT_TRUE(spinUntil([&] { return grabber.output().contains('\n'); })) << "the helper did not grab";

    OnboardingViewRig rig;
    rig.account.signIn();
    OnboardingView &view = rig.makeView();
    ASSERT_TRUE(rig.hotkeys.isHeldElsewhere(HotkeyManager::Shortcut::trigger));
    rig.goTo(OnboardingStep::tutorial);
    view.setTutorialPhase(2);
    rig.settle();
    const auto texts = [&] {
        QStringList out;
        for (const QLabel *label : view.findChildren<QLabel *>())
            if (label->isVisible())
                out << label->text();
        return out;
    };
    EXPECT_EQ(texts().filter(QStringLiteral("Alt+Super+D is in use by another program")).size(), 1);
    EXPECT_TRUE(texts().filter(QStringLiteral("then press Alt+Super+D")).isEmpty());

    view.setTutorialPhase(5);
    rig.settle();
    EXPECT_EQ(texts().filter(QStringLiteral("In use by another program")).size(), 1);

    // Another combination, and the tutorial asks for the press again.
    rig.hotkeys.updateHotkey(HotkeyKey::d, ModifierFlag::control | ModifierFlag::option);
    view.setTutorialPhase(2);
    rig.settle();
    EXPECT_EQ(texts().filter(QStringLiteral("then press Ctrl+Alt+D")).size(), 2);
    grabber.closeInput();
    spinUntil([&] { return !grabber.isRunning(); });
}

