#include "GtkTestWindow.h"

namespace orvanta::test {

GtkTestWindow::GtkTestWindow(const QProcessEnvironment &env, const QString &text)
    : GtkTestWindow(env, Options { .text = text })
{
}

GtkTestWindow::GtkTestWindow(QProcessEnvironment env, const Options &options)
    : m_process(withBackend(std::move(env), options.backend), QStringLiteral(ORVANTA_SYSTEM_PYTHON),
                arguments(options))
{
}

bool GtkTestWindow::waitForLine(const QString &line, std::chrono::milliseconds timeout)
{
    return m_process.waitForStdout(line, timeout);
}

QStringList GtkTestWindow::arguments(const Options &options)
{
    QStringList args { QStringLiteral(ORVANTA_GTK_TEST_WINDOW), QStringLiteral("--title"), options.title };
    if (options.text)
        args << QStringLiteral("--text") << *options.text;
    if (options.maximised)
        args << QStringLiteral("--maximised");
    if (options.undecorated)
        args << QStringLiteral("--undecorated");
    return args;
}

QProcessEnvironment GtkTestWindow::withBackend(QProcessEnvironment env, const QString &backend)
{
    env.insert(QStringLiteral("GDK_BACKEND"), backend);
    return env;
}

} // namespace orvanta::test
