#pragma once

// The onboarding window on real parts: the account against loopback fakes, the engine on the manual
// output, the hotkeys on this display's hotkey service, the floating widget's model and panel, and
// hand-driven time for the animations. The selection permission is whatever the rig says.

#include "NarrationStack.h"
#include "RecordingBrowser.h"

#include "shell/HotkeyManager.h"
#include "narration/TextCaptureManager.h"
#include "onboarding/OnboardingView.h"
#include "platform/hotkeys/X11HotkeyService.h"
#include "widget/FloatingWidgetViewModel.h"
#include "widget/FloatingWindowController.h"

#include <QAbstractButton>

#include <memory>

namespace orvanta::test {

class OnboardingViewRig : public NarrationStack {
public:
    // Long enough for every spring and fade of the window to settle.
    static constexpr std::chrono::milliseconds kSettleTime { 1200 };

    ~OnboardingViewRig()
    {
        view.reset();
        account.settle();
    }

    OnboardingView &makeView()
    {
        OnboardingView::Environment environment { OnboardingViewModel::Services { *account.authManager, speech,
                                                      *account.balance, checkoutBrowser, account.accountConfig, time,
                                                      [this] { return permitted; } },
            hotkeys, widgetModel, windowController, time, time, [this] { ++permissionRequests; }, waylandSession };
        view = std::make_unique<OnboardingView>(environment);
        view->show();
        settle();
        return *view;
    }

    OnboardingViewModel &model() const { return view->viewModel(); }

    // Delivers what is queued and lets the animations end.
    void settle()
    {
        drainEvents();
        time.advance(kSettleTime);
        drainEvents();
    }

    void goTo(OnboardingStep step)
    {
        model().setCurrentStep(step);
        settle();
    }

    template <typename T = QAbstractButton> T *find(const char *name) const
    {
        return view->findChild<T *>(QString::fromLatin1(name));
    }

    X11HotkeyService hotkeyService;
    TextCaptureManager capture { SyntheticKeyboard::system(), Clock::system(), Scheduler::system() };
    HotkeyManager hotkeys { hotkeyService, capture, speech };
    FloatingWidgetViewModel widgetModel { speech, capture, time };
    FloatingWindowController windowController { widgetModel, time, time };
    RecordingBrowser checkoutBrowser;
    bool permitted = true;
    bool waylandSession = false;
    int permissionRequests = 0;
    std::unique_ptr<OnboardingView> view;
};

} // namespace orvanta::test
