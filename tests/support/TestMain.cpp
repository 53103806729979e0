// The main of every test program: a Qt application (offscreen unless the test asks for X11),
// then GoogleTest. A test of a desktop session (ORVANTA_TEST_IN_SESSION=gnome or kde) runs as a
// program of that session: its environment first, then the application on its XWayland display, as users start the program there.

#include "DesktopSession.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <cstring>

int main(int argc, char **argv)
{
    bool listing = false;
    for (int i = 1; i < argc; ++i)
        listing = listing || std::strncmp(argv[i], "--gtest_list_tests", 18) == 0;
    ::testing::InitGoogleTest(&argc, argv);
    if (listing)
        return RUN_ALL_TESTS();

    const QString session = qEnvironmentVariable("ORVANTA_TEST_IN_SESSION");
    if (!session.isEmpty()) {
        const auto desktop = session == QLatin1String("kde") ? orvanta::test::DesktopSession::kde()
                                                             : orvanta::test::DesktopSession::gnome();
        const QProcessEnvironment env = desktop.fileEnvironment();
        for (const QString &name : env.keys())
            qputenv(name.toLocal8Bit().constData(), env.value(name).toLocal8Bit());
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication::setOrganizationName(QStringLiteral("Orvanta"));
    QApplication::setApplicationName(QStringLiteral("Orvanta"));
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
