#include "SinkMonitor.h"

#include <QCoreApplication>
#include <QEventLoop>

#include <algorithm>
#include <string>
#include <csignal>
#include <cstdlib>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace orvanta::test {

namespace {

constexpr std::chrono::seconds kCoverTimeout{10};

} // namespace

std::int64_t nowNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

SinkMonitor::~SinkMonitor()
{
    if (m_pid > 0) {
        ::kill(m_pid, SIGTERM);
        ::waitpid(m_pid, nullptr, 0);
    }
    if (m_reader.joinable())
        m_reader.join();
    if (m_fd >= 0)
        ::close(m_fd);
}

bool SinkMonitor::start(const char *sink)
{
    const std::string monitor = sink ? std::string(sink) + ".monitor" : std::string("@DEFAULT_MONITOR@");
    int pipeFds[2];
    if (::pipe(pipeFds) != 0)
        return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    const char *argv[] = {"parec",        "-d",
                          monitor.c_str(), "--format=s16le",
                          "--rate=24000",  "--channels=1",
                          "--latency-msec=5", "--process-time-msec=5",
                          nullptr};
    const int spawned = posix_spawnp(&m_pid, "parec", &actions, nullptr, const_cast<char **>(argv), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeFds[1]);
    if (spawned != 0) {
        ::close(pipeFds[0]);
        m_pid = -1;
        return false;
    }
    m_fd = pipeFds[0];
    m_reader = std::thread([this] { read(); });
    return waitUntilCovered(nowNs() + 200'000'000);
}

void SinkMonitor::read()
{
    std::int16_t block[kBlockFrames];
    size_t pending = 0; // bytes of a partly read block
    for (;;) {
        const ssize_t n = ::read(m_fd, reinterpret_cast<char *>(block) + pending, sizeof block - pending);
        if (n <= 0)
            return;
        pending += size_t(n);
        const size_t frames = pending / 2;
        const std::int64_t arrived = nowNs();
        std::lock_guard lock(m_mutex);
        m_samples.insert(m_samples.end(), block, block + frames);
        // The recording started no later than this arrival less what it has delivered.
        const std::int64_t start = arrived - std::int64_t(m_samples.size()) * 1'000'000'000 / kRate;
        m_startNs = m_startNs ? std::min(*m_startNs, start) : start;
        if (pending % 2)
            reinterpret_cast<char *>(block)[0] = reinterpret_cast<char *>(block)[pending - 1];
        pending %= 2;
    }
}

std::int64_t SinkMonitor::frameAt(std::int64_t ns) const
{
    return (ns - *m_startNs) * kRate / 1'000'000'000;
}

std::int64_t SinkMonitor::timeOf(std::int64_t frame) const
{
    return *m_startNs + frame * 1'000'000'000 / kRate;
}

bool SinkMonitor::waitUntilCovered(std::int64_t until, const std::function<bool()> &enough)
{
    const std::int64_t deadline = nowNs() + std::chrono::nanoseconds(kCoverTimeout).count();
    for (;;) {
        {
            std::lock_guard lock(m_mutex);
            if (m_startNs && timeOf(std::int64_t(m_samples.size())) >= until)
                return true;
        }
        if (enough && enough())
            return true;
        if (nowNs() > deadline)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

std::optional<std::int64_t> SinkMonitor::firstLoud(std::int64_t from, int threshold,
                                                        std::chrono::milliseconds window)
{
    const std::int64_t until = from + std::chrono::nanoseconds(window).count();
    // Looked for as the recording arrives: a sound is reported once heard, not at the window's end.
    std::int64_t next = 0;
    const auto heard = [&]() -> std::optional<std::int64_t> {
        std::lock_guard lock(m_mutex);
        if (!m_startNs)
            return std::nullopt;
        next = std::max({next, std::int64_t(0), frameAt(from)});
        const std::int64_t last = std::min<std::int64_t>(frameAt(until), std::int64_t(m_samples.size()));
        for (; next < last; ++next)
            if (std::abs(int(m_samples[size_t(next)])) > threshold)
                return timeOf(next);
        return std::nullopt;
    };
    waitUntilCovered(until, [&] { return heard().has_value(); });
    return heard();
}

std::optional<std::int64_t> SinkMonitor::lastLoud(std::int64_t from, int threshold,
                                                       std::chrono::milliseconds window)
{
    const std::int64_t until = from + std::chrono::nanoseconds(window).count();
    if (!waitUntilCovered(until))
        return std::nullopt;
    std::lock_guard lock(m_mutex);
    const std::int64_t first = std::max<std::int64_t>(0, frameAt(from));
    for (std::int64_t i = std::min<std::int64_t>(frameAt(until), std::int64_t(m_samples.size())) - 1; i >= first; --i)
        if (std::abs(int(m_samples[size_t(i)])) > threshold)
            return timeOf(i + 1);
    return std::nullopt;
}

} // namespace orvanta::test
