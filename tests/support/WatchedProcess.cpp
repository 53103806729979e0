#include "WatchedProcess.h"

#include "TestSupport.h"

namespace orvanta::test {

namespace {

// Whole lines only: a line still being written is not there yet.
QStringList linesOf(const QByteArray &text)
{
    QStringList lines = QString::fromUtf8(text).split(u'\n');
    lines.removeLast();
    lines.removeAll(QString());
    return lines;
}

} // namespace

WatchedProcess::WatchedProcess(const QProcessEnvironment &env, const QString &program, const QStringList &args)
    : m_child(program, args, env, ChildProcess::Errors::Captured)
{
}

WatchedProcess::~WatchedProcess()
{
    m_child.closeInput();
    if (m_child.isRunning())
        m_child.terminate(kEndWait);
}

bool WatchedProcess::waitForStdout(const QString &line, std::chrono::milliseconds timeout)
{
    return spinUntil([&] { return stdoutLines().contains(line); }, timeout);
}

bool WatchedProcess::waitForStderr(const QString &line, std::chrono::milliseconds timeout)
{
    return spinUntil([&] { return stderrLines().contains(line); }, timeout);
}

QStringList WatchedProcess::stdoutLines() const
{
    return linesOf(m_child.output());
}

QStringList WatchedProcess::stderrLines() const
{
    return linesOf(m_child.errors());
}

} // namespace orvanta::test
