#pragma once

// Another program for a test to talk to, started with posix_spawn rather than QProcess. Qt starts its
// children with clone(CLONE_VM | CLONE_VFORK), and ThreadSanitizer (GCC 12) then runs its after-fork
// bookkeeping inside the child, in memory it shares with the test: the test counts as a forked child
// from then on and dies at its next thread start. The child's stdin is a pipe only this object holds,
// so a child that reads it (the test helpers do) ends with the test, however the test ends.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <sys/types.h>

class QSocketNotifier;

namespace orvanta::test {

class ChildProcess {
public:
    // Starts the program (looked up on PATH when it has no slash); stderr goes to the test's stderr.
    ChildProcess(const QString &program, const QStringList &args);
    // Kills the child and waits for it.
    ~ChildProcess();
    ChildProcess(const ChildProcess &) = delete;
    ChildProcess &operator=(const ChildProcess &) = delete;

    bool started() const { return m_pid > 0; }
    // Everything the child wrote to stdout so far (what is queued is read first).
    QByteArray output();
    // Until the child has ended; afterwards its exit code, or none when a signal ended it.
    bool isRunning();
    std::optional<int> exitCode() const { return m_exitCode; }

private:
    void readAvailable();

    pid_t m_pid = -1;
    int m_stdin = -1;
    int m_stdout = -1;
    bool m_ended = false;
    std::optional<int> m_exitCode;
    QByteArray m_output;
    std::unique_ptr<QSocketNotifier> m_notifier;
};

} // namespace orvanta::test
