// The program, loaded by the launcher: builds the application and hands over. The single-instance
// claim comes before any shared manager exists, so a second start only passes its URL on.

#include "app/AppDelegate.h"
#include "app/OrvantaApp.h"
#include "app/ProgramLibrary.h"
#include "app/SingleInstance.h"
#include "platform/config/Config.h"
#include "shell/HotkeyManager.h"
#include "platform/config/SettingsFile.h"

#include <QApplication>

#include <chrono>
#include <cstdio>
#include <optional>

using namespace orvanta;

namespace {

// For the tests and benchmarks that drive the program: one line per press handed over by a later
// start, stamped with the monotonic clock in nanoseconds.
void reportHotkeyCommand(const QString &name)
{
    if (!qEnvironmentVariableIsSet("ORVANTA_REPORT_READY"))
        return;
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    std::fprintf(stderr, "orvanta: hotkey %s at %lld\n", qPrintable(name),
                 static_cast<long long>(std::chrono::duration_cast<std::chrono::nanoseconds>(now).count()));
    std::fflush(stderr);
}

} // namespace

extern "C" __attribute__((visibility("default"))) int orvanta_program_main(int argc, char **argv)
{
    QApplication::setOrganizationName(QStringLiteral("Orvanta"));
    QApplication::setApplicationName(QStringLiteral("Orvanta"));
    QApplication application(argc, argv);
    OrvantaApp::configureApplication();
    // Before anything is stored: the settings hold the narrated texts of the history.
    SettingsFile::makePrivate();

    // The browser starts "orvanta URL"; a start by hand has no argument.
    std::optional<QString> startUrl;
    const QStringList arguments = QApplication::arguments().mid(1);
    if (!arguments.isEmpty())
        startUrl = arguments.first();

    SingleInstance instance(Config::instance().urlScheme);
    switch (instance.start(startUrl.value_or(QString::fromLatin1(SingleInstance::kOpenSettingsMessage)))) {
    case SingleInstance::Role::forwarded:
        return 0;
    case SingleInstance::Role::failed:
        std::fprintf(stderr, "Orvanta: could not reach the running program: %s\n", qPrintable(instance.errorString()));
        return 1;
    case SingleInstance::Role::primary:
        if (!instance.isListening())
            std::fprintf(stderr, "Orvanta: later starts cannot reach this one: %s\n", qPrintable(instance.errorString()));
        break;
    }

    OrvantaApp app;
    QObject::connect(&instance, &SingleInstance::messageReceived, &app.delegate(), [&app](const QString &message) {
        if (const auto hotkey = SingleInstance::hotkeyName(message)) {
            reportHotkeyCommand(*hotkey);
            HotkeyManager::shared().handleCommand(*hotkey);
            return;
        }
        app.delegate().handleInstanceMessage(message);
    });
    if (startUrl && !instance.isAcceptable(*startUrl))
        startUrl.reset();
    app.launch(startUrl);
    return application.exec();
}
