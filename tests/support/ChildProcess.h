#pragma once

// Another program for a test to talk to, started with posix_spawn rather than QProcess. Qt starts its
// children with clone(CLONE_VM | CLONE_VFORK), and ThreadSanitizer (GCC 12) then runs its after-fork
// bookkeeping inside the child, in memory it shares with the test: the test counts as a forked child
// from then on and dies at its next thread start. The child's stdin is a pipe only this object holds,
// so a child that reads it (the test helpers do) ends with the test, however the test ends.

#include <QByteArray>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <chrono>
#include <memory>
#include <optional>
#include <sys/types.h>

class QSocketNotifier;

namespace orvanta::test {

class ChildProcess {
public:
    // Where the child's stderr goes: to the test's own, or kept for errors().
    enum class Errors { Shared, Captured };

    // Starts the program (looked up on PATH when it has no slash). An empty environment: the test's own.
    ChildProcess(const QString &program, const QStringList &args, const QProcessEnvironment &environment = {},
        Errors errors = Errors::Shared);
    // Kills the child and waits for it.
    ~ChildProcess();
    ChildProcess(const ChildProcess &) = delete;
    ChildProcess &operator=(const ChildProcess &) = delete;

    bool started() const { return m_pid > 0; }
    pid_t pid() const { return m_pid; }
    // Writes to the child's stdin; closeInput() ends it (the child reads end of file).
    bool write(const QByteArray &bytes);
    void closeInput();
    // Everything the child wrote to stdout (and, when captured, stderr) so far; what is queued is read first.
    QByteArray output();
    QByteArray errors();
    // Until the child has ended; afterwards its exit code, or none when a signal ended it.
    bool isRunning();
    std::optional<int> exitCode() const { return m_exitCode; }
    // Asks the child to end (SIGTERM) and waits for it; killed once the grace period is over.
    void terminate(std::chrono::milliseconds grace = std::chrono::seconds(5));

    struct Result {
        std::optional<int> exitCode; // none when it did not start, was killed or took too long
        QByteArray output;
    };
    // Runs a short program to its end (killed after the timeout).
    static Result run(const QString &program, const QStringList &args,
        std::chrono::milliseconds timeout = std::chrono::seconds(30), const QProcessEnvironment &environment = {});

private:
    struct Stream {
        int fd = -1;
        QByteArray bytes;
        std::unique_ptr<QSocketNotifier> notifier;
        void readAvailable();
    };
    void reap(int status);

    pid_t m_pid = -1;
    int m_stdin = -1;
    Stream m_stdout;
    Stream m_stderr;
    bool m_ended = false;
    std::optional<int> m_exitCode;
};

} // namespace orvanta::test
