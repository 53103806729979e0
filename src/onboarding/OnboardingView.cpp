#include "onboarding/OnboardingView.h"

#include "account/AuthManager.h"
#include "account/BalanceManager.h"
#include "shell/AccessibilitySettings.h"
#include "shell/HotkeyManager.h"
#include "narration/SpeechManager.h"
#include "narration/TextCaptureManager.h"
#include "onboarding/CapsuleButton.h"
#include "ui/GlowingIcon.h"
#include "onboarding/OnboardingLook.h"
#include "onboarding/OnboardingPricing.h"
#include "onboarding/OnboardingTutorial.h"
#include "ui/RoundedPanel.h"
#include "onboarding/SymbolView.h"
#include "platform/clock/Clock.h"
#include "ui/Animation.h"
#include "ui/ContentTransition.h"
#include "ui/VisualEffectView.h"
#include "widget/FloatingWidgetViewModel.h"
#include "widget/FloatingWindowController.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace orvanta {

using namespace onboarding;

namespace {


constexpr int kContentPadding = 50;
constexpr int kBarPadding = 40;
constexpr int kHeaderTop = 40;
constexpr int kProviderWidth = 280;

struct PageSpacing {
    OnboardingStep step;
    int spacing;
};

CapsuleButton *providerButton(const QString &symbol, const QString &title, QWidget *parent)
{
    auto *button = new CapsuleButton(title, styleFont(TextStyle::headline), QMargins(0, 14, 0, 14), parent);
    button->setSymbol(symbol, 18, QFont::Medium, 10);
    button->setFillsWidth(true);
    button->setDimsWhenDisabled(true);
    return button;
}

} // namespace

OnboardingView::Environment OnboardingView::sharedEnvironment()
{
    return Environment { OnboardingViewModel::sharedServices(), HotkeyManager::shared(),
        FloatingWidgetViewModel::shared(), FloatingWindowController::shared(), Clock::system(), Scheduler::system(),
        [] { openAccessibilitySettings(); },
        isWaylandSession() && !TextCaptureManager::shared().readsEveryProgram() };
}

OnboardingView::OnboardingView(QWidget *parent) : OnboardingView(sharedEnvironment(), parent)
{
}

OnboardingView::OnboardingView(Environment environment, QWidget *parent)
    : QWidget(parent), m_env(std::move(environment)), m_viewModel(std::make_unique<OnboardingViewModel>(m_env.services))
{
    setFixedSize(kWidth, kHeight);

    // X11 draws no blur behind windows: the material is the shared dark tint.
    auto *window = new QVBoxLayout(this);
    window->setContentsMargins(0, 0, 0, 0);
    auto *background = new VisualEffectView(VisualEffectView::Material::underWindowBackground, this);
    window->addWidget(background);
    auto *root = new QVBoxLayout(background);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);
    m_header = buildHeader();
    root->addWidget(m_header);
    root->addStretch(1);

    m_content = new QWidget(this);
    auto *stack = new QVBoxLayout(m_content);
    stack->setContentsMargins(kContentPadding, 0, kContentPadding, 0);
    stack->setSpacing(0);
    m_tutorial = new OnboardingTutorial(*m_viewModel, m_env.hotkeyManager, m_env.clock, m_env.scheduler, m_content);
    m_pricing = new OnboardingPricing(*m_viewModel, m_env.clock, m_env.scheduler, m_content);
    m_pages = { page(buildWelcome()), page(buildSignIn()), page(buildFreeMinutes()), page(buildPermissions()),
        m_tutorial, m_pricing, page(buildConfirmation()), page(buildCompletion()) };
    for (QWidget *p : m_pages)
        stack->addWidget(p);
    root->addWidget(m_content);
    m_transition = new ContentTransition(m_content, m_env.clock, m_env.scheduler, this);
    root->addStretch(1);
    root->addWidget(buildBottomBar());

    const OnboardingViewModel *vm = m_viewModel.get();
    connect(vm, &OnboardingViewModel::currentStepChanged, this, &OnboardingView::onStepChanged);
    for (auto signal : { &OnboardingViewModel::hasPermissionsChanged, &OnboardingViewModel::isSigningInChanged,
             &OnboardingViewModel::signInErrorChanged, &OnboardingViewModel::hasCompletedTryItChanged,
             &OnboardingViewModel::isPurchasingChanged, &OnboardingViewModel::purchaseErrorChanged,
             &OnboardingViewModel::selectedPackageChanged, &OnboardingViewModel::purchasedPackageChanged })
        connect(vm, signal, this, &OnboardingView::refresh);
    SpeechManager &speech = m_env.services.speechManager;
    for (auto signal : { &SpeechManager::selectedVoiceChanged, &SpeechManager::widgetAppearanceChanged,
             &SpeechManager::widgetThemeChanged })
        connect(&speech, signal, this, &OnboardingView::refresh);
    for (auto signal : { &HotkeyManager::currentKeyChanged, &HotkeyManager::currentModifiersChanged })
        connect(&m_env.hotkeyManager, signal, this, &OnboardingView::refresh);
    connect(&m_env.hotkeyManager, &HotkeyManager::isRegisteredChanged, this, &OnboardingView::refresh);
    // The confirmation follows the balance as the refreshes after the purchase bring it in.
    connect(&m_env.services.balanceManager, &BalanceManager::balanceSecondsChanged, this, &OnboardingView::refresh);
    connect(&m_env.services.authManager, &AuthManager::stateChanged, this, &OnboardingView::refresh);

    connect(m_tutorial, &OnboardingTutorial::phaseAboutToChange, m_transition, &ContentTransition::prepare);
    connect(m_tutorial, &OnboardingTutorial::phaseChanged, this, [this](int phase) {
        // The widget stays open with its full controls while the look is chosen.
        m_env.widgetViewModel.setForceExpanded(phase == 4);
        // Phases carry no transition of their own: a plain cross-fade on the step spring.
        m_transition->run(1.0, Animation::spring(kStepSpringResponse, kStepSpringDamping));
    });

    m_shownStep = m_viewModel->currentStep();
    for (int i = 0; i < m_pages.size(); ++i)
        m_pages[i]->setVisible(i == int(m_shownStep));
    m_header->setVisible(m_shownStep == OnboardingStep::welcome);
    refresh();
}

OnboardingView::~OnboardingView()
{
    if (m_tutorialShown)
        m_env.widgetViewModel.setForceExpanded(false);
}

int OnboardingView::tutorialPhase() const
{
    return m_tutorial->phase();
}

void OnboardingView::setTutorialPhase(int phase)
{
    m_tutorial->setPhase(phase);
}

QWidget *OnboardingView::page(QWidget *content)
{
    return content;
}

QWidget *OnboardingView::buildHeader()
{
    auto *header = new QWidget(this);
    auto *column = centredColumn(header, 16);
    column->setContentsMargins(0, kHeaderTop, 0, 0);
    GlowingIcon::Look look;
    look.symbol = QStringLiteral("waveform.circle.fill");
    look.symbolColor = Palette::white();
    look.symbolSize = 64;
    look.glowColor = Palette::white(0.1);
    look.glowDiameter = 80;
    look.symbolShadow = Palette::white(0.3);
    addCentred(column, new GlowingIcon(look, header));
    column->addWidget(label(QStringLiteral("Orvanta"), styleFont(28, QFont::Bold), Palette::white(), header));
    return header;
}

QWidget *OnboardingView::buildBottomBar()
{
    auto *bar = new QWidget(this);
    auto *row = new QHBoxLayout(bar);
    // The Continue button keeps room for its glow inside these margins.
    row->setContentsMargins(
        kBarPadding, 0, kBarPadding - CapsuleButton::kGlowMargin, kBarPadding - CapsuleButton::kGlowMargin);

    m_back = new CapsuleButton(QStringLiteral("Back"), styleFont(TextStyle::body), QMargins(16, 8, 16, 8), bar);
    m_back->setObjectName(QStringLiteral("backButton"));
    m_back->setLook(CapsuleButton::Look { Palette::white(0.05), Palette::secondary() });
    connect(m_back, &QAbstractButton::clicked, this, [this] { m_viewModel->goBack(); });
    row->addWidget(m_back, 0, Qt::AlignVCenter);
    row->addStretch(1);

    m_continue
        = new CapsuleButton(QStringLiteral("Continue"), styleFont(TextStyle::headline), QMargins(32, 14, 32, 14), bar);
    m_continue->setObjectName(QStringLiteral("continueButton"));
    m_continue->setGlowRoom(true);
    connect(m_continue, &QAbstractButton::clicked, this, &OnboardingView::continueFromBottomBar);
    row->addWidget(m_continue, 0, Qt::AlignVCenter);
    return bar;
}

QWidget *OnboardingView::buildWelcome()
{
    auto *page = new QWidget(m_content);
    auto *column = centredColumn(page, 20);
    column->addWidget(label(QStringLiteral("Welcome to high-quality narration."),
        styleFont(TextStyle::title3, QFont::Medium), Palette::white(), page));
    auto *text
        = label(QStringLiteral("Experience real-time, AI-powered text-to-speech directly from your favorite apps."),
            styleFont(TextStyle::body), Palette::secondary(), page);
    text->setContentsMargins(20, 0, 20, 0);
    column->addWidget(text);
    return page;
}

QWidget *OnboardingView::buildSignIn()
{
    auto *page = new QWidget(m_content);
    auto *column = centredColumn(page, 24);
    column->addWidget(
        label(QStringLiteral("Create your account"), styleFont(TextStyle::headline), Palette::white(), page));

    auto *buttons = new QWidget(page);
    buttons->setFixedWidth(kProviderWidth);
    auto *stack = centredColumn(buttons, 12);
    auto *apple = providerButton(QStringLiteral("apple.logo"), QStringLiteral("Continue with Apple"), buttons);
    apple->setObjectName(QStringLiteral("appleButton"));
    apple->setLook(CapsuleButton::Look { Palette::white(), Palette::black(), Qt::transparent, 0, Qt::transparent, 12 });
    connect(apple, &QAbstractButton::clicked, this, [this] { m_viewModel->signIn(AuthProvider::apple); });
    auto *google = providerButton(QStringLiteral("g.circle.fill"), QStringLiteral("Continue with Google"), buttons);
    google->setObjectName(QStringLiteral("googleButton"));
    google->setLook(
        CapsuleButton::Look { Palette::white(0.1), Palette::white(), Palette::white(0.2), 1, Qt::transparent, 12 });
    connect(google, &QAbstractButton::clicked, this, [this] { m_viewModel->signIn(AuthProvider::google); });
    stack->addWidget(apple);
    stack->addWidget(google);
    m_providerButtons = { apple, google };
    addCentred(column, buttons);

    m_signingIn = new CapsuleButton(QStringLiteral("Signing in..."), styleFont(TextStyle::caption), QMargins(), page);
    m_signingIn->setObjectName(QStringLiteral("signingIn"));
    m_signingIn->setLook(CapsuleButton::Look { Qt::transparent, Palette::secondary() });
    m_signingIn->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_signingIn->setFocusPolicy(Qt::NoFocus);
    addCentred(column, m_signingIn);

    m_signInError = label(QString(), styleFont(TextStyle::caption), Palette::system(SystemColor::red), page);
    m_signInError->setObjectName(QStringLiteral("signInError"));
    column->addWidget(m_signInError);

    auto *footer = label(QStringLiteral("Your account lets you purchase minutes and use Orvanta across devices."),
        styleFont(TextStyle::caption), Palette::tertiary(), page);
    footer->setContentsMargins(20, 0, 20, 0);
    column->addWidget(footer);
    return page;
}

QWidget *OnboardingView::buildFreeMinutes()
{
    auto *page = new QWidget(m_content);
    auto *column = centredColumn(page, 24);
    addCentred(column, glowingIcon(Palette::system(SystemColor::green), QStringLiteral("gift.fill"), 56, page));
    auto *texts = new QWidget(page);
    auto *textColumn = centredColumn(texts, 12);
    textColumn->addWidget(
        label(QStringLiteral("You're all set!"), styleFont(TextStyle::title2, QFont::Bold), Palette::white(), texts));
    m_email = label(QString(), styleFont(TextStyle::subheadline), Palette::secondary(), texts);
    m_email->setObjectName(QStringLiteral("email"));
    textColumn->addWidget(m_email);
    textColumn->addWidget(label(QStringLiteral("20 free minutes have been added to your account."),
        styleFont(TextStyle::body), Palette::secondary(), texts));
    column->addWidget(texts);
    auto *next = primaryButton(QStringLiteral("Continue"), Palette::system(SystemColor::green), page);
    next->setObjectName(QStringLiteral("freeMinutesContinueButton"));
    connect(
        next, &QAbstractButton::clicked, this, [this] { m_viewModel->setCurrentStep(OnboardingStep::permissions); });
    addCentred(column, next);
    return page;
}

QWidget *OnboardingView::buildPermissions()
{
    auto *page = new QWidget(m_content);
    auto *column = centredColumn(page, 25);

    auto *card = new RoundedPanel(16, Palette::white(0.05), Palette::white(0.1), 1, page);
    auto *row = new QHBoxLayout(card);
    row->setContentsMargins(16, 16, 16, 16);
    row->setSpacing(16);
    const QColor blue = Palette::system(SystemColor::blue);
    GlowingIcon::Look disc;
    disc.symbol = QStringLiteral("hand.tap.fill");
    disc.symbolColor = blue;
    disc.symbolSize = 18;
    disc.symbolWeight = QFont::DemiBold;
    disc.glowColor = Palette::withOpacity(blue, 0.15);
    disc.glowDiameter = 44;
    disc.solid = true;
    row->addWidget(new GlowingIcon(disc, card));
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(label(
        QStringLiteral("Accessibility"), styleFont(TextStyle::headline), Palette::white(), card, false, Qt::AlignLeft));
    texts->addWidget(label(QStringLiteral("Required to capture selected text from other apps."),
        styleFont(TextStyle::caption), Palette::secondary(), card, false, Qt::AlignLeft));
    row->addLayout(texts);
    row->addStretch(1);
    m_permissionStatus = new SymbolView(QStringLiteral("exclamationmark.circle.fill"),
        TextStyles::pixelSize(TextStyle::title2), Palette::system(SystemColor::orange), card);
    m_permissionStatus->setObjectName(QStringLiteral("permissionStatus"));
    row->addWidget(m_permissionStatus);
    column->addWidget(card);

    m_grantPermission = new CapsuleButton(
        QStringLiteral("Grant Permission"), styleFont(TextStyle::headline), QMargins(24, 12, 24, 12), page);
    m_grantPermission->setObjectName(QStringLiteral("grantPermissionButton"));
    m_grantPermission->setLook(CapsuleButton::Look { blue, Palette::white() });
    connect(m_grantPermission, &QAbstractButton::clicked, this, [this] {
        if (m_env.requestPermission)
            m_env.requestPermission();
    });
    addCentred(column, m_grantPermission);

    // Nothing in the program can make the selection readable here: the step says so and lets the user on.
    m_permissionNote = label(QString(), styleFont(TextStyle::caption), Palette::secondary(), page);
    m_permissionNote->setObjectName(QStringLiteral("permissionNote"));
    column->addWidget(m_permissionNote);
    m_continueWithout = secondaryButton(QStringLiteral("Continue without it"), page);
    m_continueWithout->setObjectName(QStringLiteral("continueWithoutButton"));
    connect(m_continueWithout, &QAbstractButton::clicked, this,
        [this] { m_viewModel->setCurrentStep(OnboardingStep::tutorial); });
    addCentred(column, m_continueWithout);
    return page;
}

QWidget *OnboardingView::buildConfirmation()
{
    auto *page = new QWidget(m_content);
    auto *column = centredColumn(page, 24);
    addCentred(
        column, glowingIcon(Palette::system(SystemColor::green), QStringLiteral("checkmark.circle.fill"), 56, page));
    auto *texts = new QWidget(page);
    auto *textColumn = centredColumn(texts, 12);
    textColumn->addWidget(label(
        QStringLiteral("Purchase Complete!"), styleFont(TextStyle::title2, QFont::Bold), Palette::white(), texts));
    m_purchasedHours = label(QString(), styleFont(TextStyle::body), Palette::secondary(), texts);
    m_purchasedHours->setObjectName(QStringLiteral("purchasedHours"));
    textColumn->addWidget(m_purchasedHours);
    m_balance = label(QString(), styleFont(TextStyle::headline), Palette::primary(), texts);
    m_balance->setObjectName(QStringLiteral("balance"));
    textColumn->addWidget(m_balance);
    column->addWidget(texts);
    auto *next = primaryButton(QStringLiteral("Continue"), Palette::system(SystemColor::green), page);
    next->setObjectName(QStringLiteral("confirmationContinueButton"));
    connect(next, &QAbstractButton::clicked, this, [this] { m_viewModel->setCurrentStep(OnboardingStep::completion); });
    addCentred(column, next);
    return page;
}

QWidget *OnboardingView::buildCompletion()
{
    auto *page = new QWidget(m_content);
    auto *column = centredColumn(page, 24);
    addCentred(column, glowingIcon(Palette::system(SystemColor::blue), QStringLiteral("headphones"), 48, page));
    auto *texts = new QWidget(page);
    auto *textColumn = centredColumn(texts, 12);
    textColumn->addWidget(
        label(QStringLiteral("That's it!"), styleFont(TextStyle::title2, QFont::Bold), Palette::white(), texts));
    textColumn->addWidget(
        label(QStringLiteral("Happy listening"), styleFont(TextStyle::title3), Palette::secondary(), texts));
    column->addWidget(texts);
    auto *start = primaryButton(QStringLiteral("Get Started"), Palette::system(SystemColor::blue), page);
    start->setObjectName(QStringLiteral("getStartedButton"));
    connect(start, &QAbstractButton::clicked, this, [this] { m_viewModel->completeOnboarding(); });
    addCentred(column, start);
    return page;
}

bool OnboardingView::canContinue() const
{
    switch (m_viewModel->currentStep()) {
    case OnboardingStep::welcome:
        return true;
    case OnboardingStep::permissions:
        return m_viewModel->hasPermissions();
    default:
        return false;
    }
}

void OnboardingView::continueFromBottomBar()
{
    const OnboardingStep step = m_viewModel->currentStep();
    if (step == OnboardingStep::welcome)
        m_viewModel->nextStep();
    else if (step == OnboardingStep::permissions && m_viewModel->hasPermissions())
        m_viewModel->setCurrentStep(OnboardingStep::tutorial);
}

void OnboardingView::onStepChanged()
{
    const OnboardingStep step = m_viewModel->currentStep();
    if (step == m_shownStep)
        return;
    const OnboardingStep previous = m_shownStep;
    m_shownStep = step;
    m_transition->prepare();
    for (int i = 0; i < m_pages.size(); ++i)
        m_pages[i]->setVisible(i == int(step));
    m_header->setVisible(step == OnboardingStep::welcome);
    // The incoming step grows from 0.98 and fades in while the outgoing one shrinks and fades out.
    m_transition->run(kStepTransitionScale, Animation::spring(kContentSpringResponse, kContentSpringDamping));

    if (previous == OnboardingStep::tutorial)
        tutorialDisappeared();
    if (step == OnboardingStep::tutorial)
        tutorialAppeared();
    if (step == OnboardingStep::freeMinutes)
        m_viewModel->scheduleFreeMinutesAdvance();
    refresh();
}

void OnboardingView::tutorialAppeared()
{
    m_tutorialShown = true;
    m_env.windowController.showWidget();
    if (m_tutorial->phase() == 4)
        m_env.widgetViewModel.setForceExpanded(true);
}

void OnboardingView::tutorialDisappeared()
{
    m_tutorialShown = false;
    m_env.widgetViewModel.setForceExpanded(false);
}

void OnboardingView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_viewModel->currentStep() == OnboardingStep::tutorial && !m_tutorialShown)
        tutorialAppeared();
}

void OnboardingView::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    // The window closed in the middle of the tutorial: the widget must not stay forced open.
    if (m_tutorialShown)
        tutorialDisappeared();
}

void OnboardingView::refresh()
{
    const OnboardingStep step = m_viewModel->currentStep();
    const bool granted = m_viewModel->hasPermissions();

    m_back->setVisible(step == OnboardingStep::signIn || step == OnboardingStep::permissions);
    m_continue->setVisible(step == OnboardingStep::welcome || step == OnboardingStep::permissions);
    const bool enabled = canContinue();
    m_continue->setEnabled(enabled);
    CapsuleButton::Look look;
    look.fill = enabled ? Palette::white() : Palette::white(0.1);
    look.text = enabled ? Palette::black() : Palette::white(0.3);
    look.glow = enabled ? Palette::white(0.2) : QColor(Qt::transparent);
    m_continue->setLook(look);

    const bool signingIn = m_viewModel->isSigningIn();
    for (CapsuleButton *button : m_providerButtons)
        button->setEnabled(!signingIn);
    m_signingIn->setVisible(signingIn);
    m_signingIn->setSpinning(signingIn, m_env.scheduler);
    const auto error = m_viewModel->signInError();
    m_signInError->setText(error.value_or(QString()));
    m_signInError->setVisible(error.has_value());

    const AuthState state = m_env.services.authManager.state();
    m_email->setText(state.email());
    m_email->setVisible(state.isSignedIn());

    if (granted != m_shownPermission) {
        m_shownPermission = granted;
        m_permissionStatus->bounce(m_env.clock, m_env.scheduler);
    }
    m_permissionStatus->setSymbol(
        granted ? QStringLiteral("checkmark.circle.fill") : QStringLiteral("exclamationmark.circle.fill"),
        Palette::system(granted ? SystemColor::green : SystemColor::orange));
    m_grantPermission->setVisible(!granted);
    QString note;
    if (!granted)
        note = QStringLiteral("The selection cannot be read in this session. It can on X11 desktops, and under "
                              "Wayland on GNOME, KDE Plasma and desktops with wlr data-control (such as sway). "
                              "Without it, the shortcut cannot read text from other apps.");
    else if (m_env.x11ProgramsOnly)
        note = QStringLiteral("On this Wayland desktop only programs that run through X11 can be read.");
    m_permissionNote->setText(note);
    m_permissionNote->setVisible(!note.isEmpty());
    m_continueWithout->setVisible(!granted);

    const auto purchased = m_viewModel->purchasedPackage();
    m_purchasedHours->setText(
        purchased ? purchased->hoursText() + QStringLiteral(" added to your account") : QString());
    m_purchasedHours->setVisible(purchased.has_value());
    m_balance->setText(QStringLiteral("Your balance: ") + m_env.services.balanceManager.balanceText());

    m_tutorial->refresh();
    m_pricing->refresh();
}

} // namespace orvanta
