#pragma once

// The onboarding window's content: sign-in, free minutes, the selection permission, a tutorial and
// pricing, ending by recording that onboarding is done and telling the shell.

#include "onboarding/OnboardingViewModel.h"

#include <QWidget>

#include <functional>
#include <memory>

class QLabel;
class QVBoxLayout;

namespace orvanta {

class CapsuleButton;
class Clock;
class ContentTransition;
class FloatingWidgetViewModel;
class FloatingWindowController;
class HotkeyManager;
class OnboardingPricing;
class OnboardingTutorial;
class Scheduler;
class SymbolView;

class OnboardingView : public QWidget {
    Q_OBJECT

public:
    static constexpr int kWidth = 550;
    static constexpr int kHeight = 520;

    // What the view works with besides its model's services. They must outlive the view.
    struct Environment {
        OnboardingViewModel::Services services;
        HotkeyManager &hotkeyManager;
        FloatingWidgetViewModel &widgetViewModel;
        FloatingWindowController &windowController;
        // The animations' time.
        Clock &clock;
        Scheduler &scheduler;
        // "Grant Permission": checks again and explains what reading the selection needs here.
        std::function<void()> requestPermission;
        // On this Wayland desktop only programs that run through X11 can be read.
        bool x11ProgramsOnly = false;
    };

    // On the process-wide services; obtaining the hotkey manager registers the shortcuts.
    explicit OnboardingView(QWidget *parent = nullptr);
    OnboardingView(Environment environment, QWidget *parent = nullptr);
    ~OnboardingView() override;

    static Environment sharedEnvironment();

    OnboardingViewModel &viewModel() const { return *m_viewModel; }
    int tutorialPhase() const;
    void setTutorialPhase(int phase);
    OnboardingTutorial &tutorial() const { return *m_tutorial; }
    const ContentTransition &transition() const { return *m_transition; }

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    QWidget *buildHeader();
    QWidget *buildBottomBar();
    QWidget *buildWelcome();
    QWidget *buildSignIn();
    QWidget *buildFreeMinutes();
    QWidget *buildPermissions();
    QWidget *buildConfirmation();
    QWidget *buildCompletion();
    QWidget *page(QWidget *content);

    void onStepChanged();
    void refresh();
    bool canContinue() const;
    void continueFromBottomBar();
    void tutorialAppeared();
    void tutorialDisappeared();

    Environment m_env;
    std::unique_ptr<OnboardingViewModel> m_viewModel;
    ContentTransition *m_transition = nullptr;
    OnboardingStep m_shownStep = OnboardingStep::welcome;
    bool m_tutorialShown = false;

    QWidget *m_header = nullptr;
    QWidget *m_content = nullptr;
    QList<QWidget *> m_pages;
    OnboardingTutorial *m_tutorial = nullptr;
    OnboardingPricing *m_pricing = nullptr;
    CapsuleButton *m_back = nullptr;
    CapsuleButton *m_continue = nullptr;

    QList<CapsuleButton *> m_providerButtons;
    CapsuleButton *m_signingIn = nullptr;
    QLabel *m_signInError = nullptr;
    QLabel *m_email = nullptr;
    SymbolView *m_permissionStatus = nullptr;
    bool m_shownPermission = false;
    CapsuleButton *m_grantPermission = nullptr;
    QLabel *m_permissionNote = nullptr;
    CapsuleButton *m_continueWithout = nullptr;
    QLabel *m_purchasedHours = nullptr;
    QLabel *m_balance = nullptr;
};

} // namespace orvanta
