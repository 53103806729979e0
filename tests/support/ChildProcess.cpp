#include "ChildProcess.h"

#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char **environ;

namespace orvanta::test {

ChildProcess::ChildProcess(const QString &program, const QStringList &args, const QProcessEnvironment &environment)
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
    std::vector<QByteArray> envStorage;
    std::vector<char *> envp;
    if (!environment.isEmpty()) {
        for (const QString &entry : environment.toStringList())
            envStorage.push_back(entry.toLocal8Bit());
        for (QByteArray &entry : envStorage)
            envp.push_back(entry.data());
        envp.push_back(nullptr);
    }

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    pid_t pid = -1;
    const int failed = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.empty() ? environ : envp.data());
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

bool ChildProcess::write(const QByteArray &bytes)
{
    qsizetype done = 0;
    while (m_stdin >= 0 && done < bytes.size()) {
        const ssize_t n = ::write(m_stdin, bytes.constData() + done, size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += n;
    }
    return m_stdin >= 0;
}

void ChildProcess::closeInput()
{
    if (m_stdin >= 0)
        close(m_stdin);
    m_stdin = -1;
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

ChildProcess::Result ChildProcess::run(const QString &program, const QStringList &args,
                                       std::chrono::milliseconds timeout)
{
    ChildProcess child(program, args);
    if (!child.started())
        return {};
    // Waits on the pipe itself: no event loop, so the child's output ends with its exit.
    child.m_notifier.reset();
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        char buffer[4096];
        const ssize_t n = read(child.m_stdout, buffer, sizeof buffer);
        if (n > 0) {
            child.m_output.append(buffer, n);
            continue;
        }
        if (n == 0)
            break; // the child closed its end
        if (errno == EINTR)
            continue;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            return {std::nullopt, child.m_output}; // the destructor kills it
        pollfd fd{child.m_stdout, POLLIN, 0};
        poll(&fd, 1, int(left.count()));
    }
    int status = 0;
    while (waitpid(child.m_pid, &status, 0) < 0 && errno == EINTR) { }
    child.m_ended = true;
    if (WIFEXITED(status))
        child.m_exitCode = WEXITSTATUS(status);
    return {child.m_exitCode, child.m_output};
}

} // namespace orvanta::test
