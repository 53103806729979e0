#pragma once

// The Wayland-native GTK window of the desktop tests (gtk_selection_window.py) in a process of its
// own: an entry holding a text, all of it selected, with the keyboard focus. It reports the keys it
// receives.

#include "ChildProcess.h"
#include "TestSupport.h"

#include <QProcessEnvironment>
#include <QStringList>

#include <chrono>
#include <utility>

namespace orvanta::test {

class GtkSelectionWindow
{
public:
    static constexpr std::chrono::seconds kReadyTimeout{20};

    GtkSelectionWindow(const QString &script, const QString &text, QProcessEnvironment env)
        : m_process(QStringLiteral("/usr/bin/python3"), {script, text}, withWaylandBackend(std::move(env)))
    {
    }

    // True once the window is active with its text selected.
    bool waitUntilReady() { return spinUntil([this] { return lines().contains(QStringLiteral("ready")); }, kReadyTimeout); }
    QStringList lines() { return QString::fromUtf8(m_process.output()).split(u'\n', Qt::SkipEmptyParts); }
    // The keys the window received ("key d", "key Escape"), in order.
    QStringList keys() { return lines().filter(QStringLiteral("key ")); }
    // What it wrote to stderr went to the test's stderr; this tells whether it is still there.
    QString errors() { return m_process.isRunning() ? QString() : QStringLiteral("the window's process ended"); }

private:
    static QProcessEnvironment withWaylandBackend(QProcessEnvironment env)
    {
        env.insert(QStringLiteral("GDK_BACKEND"), QStringLiteral("wayland"));
        return env;
    }

    ChildProcess m_process;
};

} // namespace orvanta::test
