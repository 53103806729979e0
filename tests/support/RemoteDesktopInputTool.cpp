// Keys and pointer for the headless GNOME session from the command line, for scripts and for trying
// things by hand:
//   remote_desktop_input [--env FILE] key NAME | chord NAME... | move X Y | click [BUTTON]
// The env file defaults to ORVANTA_TEST_GNOME_ENV; its DBUS_SESSION_BUS_ADDRESS is the desktop's bus.

#include "DesktopSession.h"
#include "RemoteDesktopInput.h"

#include <QCoreApplication>
#include <QStringList>

#include <cstdio>
#include <vector>

using namespace orvanta::test;

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    QString envFile = qEnvironmentVariable("ORVANTA_TEST_GNOME_ENV");
    if (args.size() >= 2 && args.first() == QLatin1String("--env")) {
        envFile = args.at(1);
        args = args.mid(2);
    }
    const auto usage = [] {
        std::fprintf(stderr, "usage: remote_desktop_input [--env FILE] key NAME | chord NAME... | move X Y | "
                             "click [BUTTON]\n");
        return 2;
    };
    if (args.isEmpty())
        return usage();
    const DesktopSession session(envFile, QStringLiteral("GNOME"));
    if (!session.isPresent()) {
        std::fprintf(stderr, "%s\n", qPrintable(session.missingReason()));
        return 1;
    }
    RemoteDesktopInput input(session.value(QStringLiteral("DBUS_SESSION_BUS_ADDRESS")));
    if (!input.isReady()) {
        std::fprintf(stderr, "%s\n", qPrintable(input.error()));
        return 1;
    }
    const QString command = args.takeFirst();
    bool ok = false;
    if ((command == QLatin1String("key") || command == QLatin1String("chord")) && !args.isEmpty()) {
        std::vector<std::uint32_t> keysyms;
        for (const QString &name : args) {
            const std::uint32_t sym = RemoteDesktopInput::keysym(name);
            if (sym == 0) {
                std::fprintf(stderr, "no such key: %s\n", qPrintable(name));
                return 2;
            }
            keysyms.push_back(sym);
        }
        ok = input.chord(keysyms);
    } else if (command == QLatin1String("move") && args.size() == 2) {
        ok = input.moveTo(args.at(0).toDouble(), args.at(1).toDouble());
    } else if (command == QLatin1String("click")) {
        ok = input.click(args.isEmpty() ? RemoteDesktopInput::kLeftButton : args.first().toInt(nullptr, 0));
    } else {
        return usage();
    }
    if (!ok)
        std::fprintf(stderr, "%s\n", qPrintable(input.error()));
    return ok ? 0 : 1;
}
