#pragma once

// Another program a test starts and watches: what it writes to stdout and stderr is collected as it
// comes, a test waits for a line of either, and the program is ended with the test (stdin closed,
// asked to terminate, killed if it will not). Started through ChildProcess, never QProcess.

#include "ChildProcess.h"

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <chrono>

namespace orvanta::test {

class WatchedProcess
{
public:
    static constexpr std::chrono::seconds kLineWait{60};
    static constexpr std::chrono::seconds kEndWait{5};

    WatchedProcess(const QProcessEnvironment &env, const QString &program, const QStringList &args = {});
    ~WatchedProcess();
    WatchedProcess(const WatchedProcess &) = delete;
    WatchedProcess &operator=(const WatchedProcess &) = delete;

    // True once the program has written this whole line.
    bool waitForStdout(const QString &line, std::chrono::milliseconds timeout = kLineWait);
    bool waitForStderr(const QString &line, std::chrono::milliseconds timeout = kLineWait);
    // The lines written so far.
    QStringList stdoutLines() const;
    QStringList stderrLines() const;
    QString stdoutText() const { return QString::fromUtf8(m_child.output()); }
    QString stderrText() const { return QString::fromUtf8(m_child.errors()); }
    bool isRunning() const { return m_child.isRunning(); }
    // Asks it to end and waits (killed after the grace period).
    void terminate(std::chrono::milliseconds grace = kEndWait) { m_child.terminate(grace); }

private:
    // Reading what the child wrote changes nothing a caller sees.
    mutable ChildProcess m_child;
};

} // namespace orvanta::test
