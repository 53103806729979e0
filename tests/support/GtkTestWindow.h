#pragma once

// The GTK window of the tests on the desktop sessions (gtk_test_window.py) in a process of its own:
// an entry holding a text, all of it selected, or a plain window that takes the clicks. It reports
// when it has the focus, the keys and button presses it receives and every focus it loses.

#include "WatchedProcess.h"

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <chrono>
#include <optional>

namespace orvanta::test {

class GtkTestWindow
{
public:
    static constexpr std::chrono::seconds kReadyTimeout{20};

    struct Options
    {
        // Selected whole in an entry; none: a plain window.
        std::optional<QString> text;
        QString title = QStringLiteral("orvanta test window");
        bool maximised = false;
        bool undecorated = false;
        // GDK_BACKEND: native on Wayland, or through the desktop's XWayland with "x11".
        QString backend = QStringLiteral("wayland");
    };

    // A window selecting this text.
    GtkTestWindow(const QProcessEnvironment &env, const QString &text);
    GtkTestWindow(QProcessEnvironment env, const Options &options);

    // True once the window has the keyboard focus, with its text selected.
    bool waitUntilReady(std::chrono::milliseconds timeout = kReadyTimeout) { return waitForLine(QStringLiteral("ready"), timeout); }
    bool waitForLine(const QString &line, std::chrono::milliseconds timeout);
    // What the window has reported so far, in order.
    QStringList lines() const { return m_process.stdoutLines(); }
    qsizetype count(const QString &line) const { return lines().count(line); }
    // The keys the window received ("key d", "key <Primary>y"), in order.
    QStringList keys() const { return lines().filter(QStringLiteral("key ")); }
    QString errors() const { return m_process.stderrText(); }

private:
    static QStringList arguments(const Options &options);
    static QProcessEnvironment withBackend(QProcessEnvironment env, const QString &backend);

    WatchedProcess m_process;
};

} // namespace orvanta::test
