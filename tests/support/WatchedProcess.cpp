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
{
    m_process.setProcessEnvironment(env);
    m_process.setProcessChannelMode(QProcess::SeparateChannels);
    QObject::connect(&m_process, &QProcess::readyReadStandardOutput,
                     [this] { m_stdout += m_process.readAllStandardOutput(); });
    QObject::connect(&m_process, &QProcess::readyReadStandardError,
                     [this] { m_stderr += m_process.readAllStandardError(); });
    m_process.start(program, args);
}

WatchedProcess::~WatchedProcess()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    m_process.closeWriteChannel();
    m_process.terminate();
    if (!m_process.waitForFinished(kEndWaitMs))
        m_process.kill();
    m_process.waitForFinished(kEndWaitMs);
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
    return linesOf(m_stdout);
}

QStringList WatchedProcess::stderrLines() const
{
    return linesOf(m_stderr);
}

} // namespace orvanta::test
