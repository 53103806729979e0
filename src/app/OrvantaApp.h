#pragma once

// The program as a whole once main() has built the application: the narration engine and the widget's
// view model, the delegate, and the tray icon with its menu.

// QObject before the task header: moc cannot parse <concepts> without Qt's own prelude first.
#include <QObject>

#include "app/MenuModel.h"
#include "platform/async/Task.h"

#include <functional>
#include <memory>

namespace orvanta {

class AppDelegate;
class FloatingWidgetViewModel;
class SpeechManager;
class TextCaptureManager;
class TrayMenu;

// What the menu's entries act on.
struct MenuTargets
{
    SpeechManager &speechManager;
    FloatingWidgetViewModel &widgetViewModel;
    TextCaptureManager &textCaptureManager;
    std::function<void()> checkForUpdates;
    std::function<void()> quit;
};

// Carries out one menu entry. "Devivur Selection" captures the selection and narrates it exactly as
// captured; the other entries act at once.
void performMenuAction(MenuAction action, MenuTargets &targets);
// The flags the menu is built from.
MenuFlags menuFlags(const SpeechManager &speech, const FloatingWidgetViewModel &widget);
// Keeps the tray menu up to date with the engine and the widget.
void followMenuFlags(TrayMenu &tray, SpeechManager &speech, FloatingWidgetViewModel &widget);

class OrvantaApp : public QObject
{
    Q_OBJECT

public:
    // Builds the engine (through the widget's view model) first, then the delegate and the tray.
    OrvantaApp();
    ~OrvantaApp() override;

    // What main() sets on the application: closing onboarding or settings leaves the program running,
    // and every window carries the program's icon.
    static void configureApplication();

    // Shows the tray icon and starts the delegate's launch, which goes on once the keyring has
    // answered; a start URL is handled when it is done.
    void launch(std::optional<QString> startUrl);
    AppDelegate &delegate() { return *m_delegate; }
    TrayMenu &tray() { return *m_tray; }

private:
    Task<void> runLaunch(std::optional<QString> startUrl);

    SpeechManager &m_speechManager;
    FloatingWidgetViewModel &m_widgetViewModel;
    std::unique_ptr<AppDelegate> m_delegate;
    std::unique_ptr<MenuTargets> m_targets;
    std::unique_ptr<TrayMenu> m_tray;
};

} // namespace orvanta
