#pragma once

// Another program a test starts and watches: what it writes to stdout and stderr is collected as it
// comes, a test waits for a line of either, and the program is ended with the test (stdin closed,
// asked to terminate, killed if it will not).

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <chrono>

namespace orvanta::test {

class WatchedProcess
{
public:
    static constexpr std::chrono::seconds kLineWait{60};
    static constexpr int kEndWaitMs = 5000;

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
    QString stdoutText() const { return QString::fromUtf8(m_stdout); }
    QString stderrText() const { return QString::fromUtf8(m_stderr); }
    QProcess &process() { return m_process; }

private:
    QProcess m_process;
    QByteArray m_stdout;
    QByteArray m_stderr;
};

} // namespace orvanta::test
