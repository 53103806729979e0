#include "ChildProcess.h"

#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <functional>
#include <vector>

extern char **environ;

namespace orvanta::test {

namespace {

// How often terminate() looks whether the child has gone.
constexpr std::chrono::milliseconds kExitPoll { 10 };

void watch(int fd, std::unique_ptr<QSocketNotifier> &notifier, const std::function<void()> &read)
{
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
    notifier = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
    QObject::connect(notifier.get(), &QSocketNotifier::activated, notifier.get(), read);
}

} // namespace

ChildProcess::ChildProcess(
    const QString &program, const QStringList &args, const QProcessEnvironment &environment, Errors errors)
{
    int in[2] = { -1, -1 };
    int out[2] = { -1, -1 };
    int err[2] = { -1, -1 };
    if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0)
        return;
    if (errors == Errors::Captured && pipe2(err, O_CLOEXEC) != 0)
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
    if (err[1] >= 0)
        posix_spawn_file_actions_adddup2(&actions, err[1], STDERR_FILENO);
    pid_t pid = -1;
    const int failed
        = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.empty() ? environ : envp.data());
    posix_spawn_file_actions_destroy(&actions);
    close(in[0]);
    close(out[1]);
    if (err[1] >= 0)
        close(err[1]);
    m_stdin = in[1];
    m_stdout.fd = out[0];
    m_stderr.fd = err[0];
    if (failed) {
        m_ended = true;
        return;
    }
    m_pid = pid;
    watch(m_stdout.fd, m_stdout.notifier, [this] { m_stdout.readAvailable(); });
    if (m_stderr.fd >= 0)
        watch(m_stderr.fd, m_stderr.notifier, [this] { m_stderr.readAvailable(); });
}

ChildProcess::~ChildProcess()
{
    m_stdout.notifier.reset();
    m_stderr.notifier.reset();
    if (m_stdin >= 0)
        close(m_stdin);
    if (m_pid > 0 && !m_ended) {
        kill(m_pid, SIGKILL);
        while (waitpid(m_pid, nullptr, 0) < 0 && errno == EINTR) { }
    }
    for (int fd : { m_stdout.fd, m_stderr.fd })
        if (fd >= 0)
            close(fd);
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

void ChildProcess::Stream::readAvailable()
{
    char buffer[4096];
    for (;;) {
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n > 0) {
            bytes.append(buffer, n);
            continue;
        }
        if (n == 0 && notifier)
            notifier->setEnabled(false); // the child closed its end
        return;
    }
}

QByteArray ChildProcess::output()
{
    if (m_stdout.fd >= 0)
        m_stdout.readAvailable();
    return m_stdout.bytes;
}

QByteArray ChildProcess::errors()
{
    if (m_stderr.fd >= 0)
        m_stderr.readAvailable();
    return m_stderr.bytes;
}

void ChildProcess::reap(int status)
{
    m_ended = true;
    if (WIFEXITED(status))
        m_exitCode = WEXITSTATUS(status);
}

bool ChildProcess::isRunning()
{
    if (m_pid <= 0 || m_ended)
        return false;
    int status = 0;
    if (waitpid(m_pid, &status, WNOHANG) != m_pid)
        return true;
    reap(status);
    return false;
}

void ChildProcess::terminate(std::chrono::milliseconds grace)
{
    if (!isRunning())
        return;
    kill(m_pid, SIGTERM);
    const auto deadline = std::chrono::steady_clock::now() + grace;
    while (isRunning() && std::chrono::steady_clock::now() < deadline)
        poll(nullptr, 0, int(kExitPoll.count()));
    if (!isRunning())
        return;
    kill(m_pid, SIGKILL);
    int status = 0;
    while (waitpid(m_pid, &status, 0) < 0 && errno == EINTR) { }
    reap(status);
}

ChildProcess::Result ChildProcess::run(const QString &program, const QStringList &args,
    std::chrono::milliseconds timeout, const QProcessEnvironment &environment)
{
    ChildProcess child(program, args, environment);
    if (!child.started())
        return {};
    // Waits on the pipe itself: no event loop, so the child's output ends with its exit.
    child.m_stdout.notifier.reset();
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        char buffer[4096];
        const ssize_t n = read(child.m_stdout.fd, buffer, sizeof buffer);
        if (n > 0) {
            child.m_stdout.bytes.append(buffer, n);
            continue;
        }
        if (n == 0)
            break; // the child closed its end
        if (errno == EINTR)
            continue;
        const auto left
            = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            return { std::nullopt, child.m_stdout.bytes }; // the destructor kills it
        pollfd fd { child.m_stdout.fd, POLLIN, 0 };
        poll(&fd, 1, int(left.count()));
    }
    int status = 0;
    while (waitpid(child.m_pid, &status, 0) < 0 && errno == EINTR) { }
    child.reap(status);
    return { child.m_exitCode, child.m_stdout.bytes };
}

} // namespace orvanta::test
