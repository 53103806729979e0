#pragma once

// The Wayland-native GTK window of the desktop tests (gtk_selection_window.py) in a process of its
// own: an entry holding a text, all of it selected, with the keyboard focus. It reports the keys it
// receives.

#include "TestSupport.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>

#include <chrono>

namespace orvanta::test {

class GtkSelectionWindow
{
public:
    static constexpr std::chrono::seconds kReadyTimeout{20};

    GtkSelectionWindow(const QString &script, const QString &text, QProcessEnvironment env)
    {
        env.insert(QStringLiteral("GDK_BACKEND"), QStringLiteral("wayland"));
        m_process.setProcessEnvironment(env);
        m_process.setProcessChannelMode(QProcess::SeparateChannels);
        QObject::connect(&m_process, &QProcess::readyReadStandardOutput,
                         [this] { m_output += QString::fromUtf8(m_process.readAllStandardOutput()); });
        QObject::connect(&m_process, &QProcess::readyReadStandardError,
                         [this] { m_errors += QString::fromUtf8(m_process.readAllStandardError()); });
        m_process.start(QStringLiteral("/usr/bin/python3"), {script, text});
    }
    ~GtkSelectionWindow()
    {
        m_process.kill();
        m_process.waitForFinished(5000);
    }

    // True once the window is active with its text selected.
    bool waitUntilReady() { return spinUntil([this] { return lines().contains(QStringLiteral("ready")); }, kReadyTimeout); }
    QStringList lines() const { return m_output.split(u'\n', Qt::SkipEmptyParts); }
    // The keys the window received ("key d", "key Escape"), in order.
    QStringList keys() const { return lines().filter(QStringLiteral("key ")); }
    QString errors() const { return m_errors; }

private:
    QProcess m_process;
    QString m_output;
    QString m_errors;
};

} // namespace orvanta::test
