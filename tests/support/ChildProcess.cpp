#include "ChildProcess.h"

#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char **environ;

namespace orvanta::test {

ChildProcess::ChildProcess(const QString &program, const QStringList &args)
{
    int in[2] = { -1, -1 };
    int out[2] = { -1, -1 };
    if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0)
        return;

    std::vector<QByteArray> storage { program.toLocal8Bit() };
    for (const QString &arg : args)
        storage.push_back(arg.toLocal8Bit());
    std::vector<char *> argv;
    for (QByteArray &arg : storage)
        argv.push_back(arg.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    pid_t pid = -1;
    const int failed = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(in[0]);
    close(out[1]);
    m_stdin = in[1];
    m_stdout = out[0];
    if (failed) {
        m_ended = true;
        return;
    }
    m_pid = pid;
    fcntl(m_stdout, F_SETFL, fcntl(m_stdout, F_GETFL) | O_NONBLOCK);
    m_notifier = std::make_unique<QSocketNotifier>(m_stdout, QSocketNotifier::Read);
    QObject::connect(m_notifier.get(), &QSocketNotifier::activated, m_notifier.get(), [this] { readAvailable(); });
}

ChildProcess::~ChildProcess()
{
    m_notifier.reset();
    if (m_stdin >= 0)
        close(m_stdin);
    if (m_pid > 0 && !m_ended) {
        kill(m_pid, SIGKILL);
        while (waitpid(m_pid, nullptr, 0) < 0 && errno == EINTR) { }
    }
    if (m_stdout >= 0)
        close(m_stdout);
}

void ChildProcess::readAvailable()
{
    char buffer[4096];
    for (;;) {
        const ssize_t n = read(m_stdout, buffer, sizeof buffer);
        if (n > 0) {
            m_output.append(buffer, n);
            continue;
        }
        if (n == 0 && m_notifier)
            m_notifier->setEnabled(false); // the child closed its end
        return;
    }
}

QByteArray ChildProcess::output()
{
    if (m_stdout >= 0)
        readAvailable();
    return m_output;
}

bool ChildProcess::isRunning()
{
    if (m_pid <= 0 || m_ended)
        return false;
    int status = 0;
    if (waitpid(m_pid, &status, WNOHANG) != m_pid)
        return true;
    m_ended = true;
    if (WIFEXITED(status))
        m_exitCode = WEXITSTATUS(status);
    return false;
}

} // namespace orvanta::test
