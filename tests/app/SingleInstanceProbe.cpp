// A program that holds the single-instance claim for the tests: single_instance_probe DIR SCHEME [MESSAGE].
// Prints "primary" and then "message <text>" for every message handed to it, or "forwarded" when it
// handed its own message (the open-settings request without one) to a running probe. With
// PROBE_WAIT_FOR_GO set it first waits for a line on stdin, so several probes can be let go at once.

#include "app/SingleInstance.h"
#include "platform/clock/Clock.h"

#include <QCoreApplication>

#include <cstdio>

using namespace orvanta;

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: single_instance_probe DIR SCHEME [MESSAGE]\n");
        return 2;
    }
    if (qEnvironmentVariableIsSet("PROBE_WAIT_FOR_GO")) {
        char line[8];
        if (!std::fgets(line, sizeof line, stdin))
            return 2;
    }
    SingleInstance instance(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[1]), Scheduler::system());
    const QString message =
        argc > 3 ? QString::fromLocal8Bit(argv[3]) : QString::fromLatin1(SingleInstance::kOpenSettingsMessage);
    switch (instance.start(message)) {
    case SingleInstance::Role::forwarded:
        std::printf("forwarded\n");
        return 0;
    case SingleInstance::Role::failed:
        std::fprintf(stderr, "failed: %s\n", qPrintable(instance.errorString()));
        return 1;
    case SingleInstance::Role::primary:
        break;
    }
    QObject::connect(&instance, &SingleInstance::messageReceived, [](const QString &m) {
        std::printf("message %s\n", qPrintable(m));
        std::fflush(stdout);
    });
    std::printf("primary\n");
    std::fflush(stdout);
    return app.exec();
}
