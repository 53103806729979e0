#include "app/OrvantaApp.h"

#include "app/AppDelegate.h"
#include "shell/AppEvents.h"
#include "app/TrayMenu.h"
#include "shell/UpdateChecker.h"
#include "shell/UpdateDialog.h"
#include "narration/SpeechManager.h"
#include "narration/TextCaptureManager.h"
#include "ui/AppIcon.h"
#include "widget/FloatingWidgetViewModel.h"

#include <QApplication>

#include <cstdio>

namespace orvanta {

namespace {

Task<void> devivurSelection(SpeechManager &speech, TextCaptureManager &capture)
{
    const std::optional<QString> text = co_await capture.captureSelectedText();
    // Nothing selected, or no way to read it: nothing happens. An empty text goes to the engine,
    // which ignores it.
    if (text)
        co_await speech.speak(*text);
}

bool reportsReady()
{
    return qEnvironmentVariableIsSet("ORVANTA_REPORT_READY");
}

} // namespace

void performMenuAction(MenuAction action, MenuTargets &targets)
{
    switch (action) {
    case MenuAction::devivurSelection:
        detach(devivurSelection(targets.speechManager, targets.textCaptureManager));
        break;
    case MenuAction::expandWidget:
        targets.widgetViewModel.setHovered(true);
        break;
    case MenuAction::togglePlayPause:
        targets.speechManager.togglePlayPause();
        break;
    case MenuAction::stopNarration:
        targets.speechManager.stop();
        break;
    case MenuAction::checkForUpdates:
        targets.checkForUpdates();
        break;
    case MenuAction::about:
        AppEvents::shared().postOpenAboutSection();
        break;
    case MenuAction::settings:
        AppEvents::shared().postOpenSettingsWindow();
        break;
    case MenuAction::quit:
        targets.quit();
        break;
    }
}

MenuFlags menuFlags(const SpeechManager &speech, const FloatingWidgetViewModel &widget)
{
    return {speech.isPlaying(), speech.isProcessing(), widget.isExpanded()};
}

void followMenuFlags(TrayMenu &tray, SpeechManager &speech, FloatingWidgetViewModel &widget)
{
    QObject::connect(&speech, &SpeechManager::isPlayingChanged, &tray, &TrayMenu::refresh);
    QObject::connect(&speech, &SpeechManager::isProcessingChanged, &tray, &TrayMenu::refresh);
    QObject::connect(&widget, &FloatingWidgetViewModel::isExpandedChanged, &tray, &TrayMenu::refresh);
}

OrvantaApp::OrvantaApp()
    : m_speechManager(FloatingWidgetViewModel::shared().speechManager()),
      m_widgetViewModel(FloatingWidgetViewModel::shared()),
      m_delegate(std::make_unique<AppDelegate>(AppDelegate::programEnvironment()))
{
    m_targets = std::make_unique<MenuTargets>(MenuTargets{
        m_speechManager,
        m_widgetViewModel,
        m_widgetViewModel.textCaptureManager(),
        [] { UpdateChecker::shared().checkForUpdates(); },
        [] { QApplication::quit(); },
    });
    m_tray = std::make_unique<TrayMenu>([this] { return menuFlags(m_speechManager, m_widgetViewModel); },
                                        [this](MenuAction action) { performMenuAction(action, *m_targets); });
    followMenuFlags(*m_tray, m_speechManager, m_widgetViewModel);
    // Shortly after start, then daily; silent unless a newer version is on offer.
    UpdateChecker::shared().startAutomaticChecks();
}

OrvantaApp::~OrvantaApp() = default;

void OrvantaApp::configureApplication()
{
    QApplication::setQuitOnLastWindowClosed(false);
    AppIcon::install();
}

void OrvantaApp::launch(std::optional<QString> startUrl)
{
    detach(runLaunch(std::move(startUrl)));
}

Task<void> OrvantaApp::runLaunch(std::optional<QString> startUrl)
{
    m_tray->show();
    if (reportsReady()) {
        // For the tests and benchmarks that drive the program: one line once the tray host shows the icon.
        connect(m_tray.get(), &TrayMenu::trayIconEmbedded, this, [] {
            std::fprintf(stderr, "orvanta: tray icon shown\n");
            std::fflush(stderr);
        });
        m_tray->watchEmbedding();
    }
    co_await m_delegate->applicationDidFinishLaunching(std::move(startUrl));
    if (reportsReady()) {
        std::fprintf(stderr, "orvanta: ready\n");
        std::fflush(stderr);
    }
}

} // namespace orvanta
