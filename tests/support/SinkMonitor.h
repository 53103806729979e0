#pragma once

// What the sound server plays, as heard: the default sink's monitor recorded by parec (24 kHz mono
// 16-bit) on a thread of its own, each block stamped with the steady clock on arrival. The moment a
// frame was played is its position on the monitor plus the recording's start, taken as the earliest
// arrival seen, so the delivery's own delay shows only in its least value (a few milliseconds).

#include <chrono>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace orvanta::test {

// Nanoseconds on the steady clock.
std::int64_t nowNs();

class SinkMonitor
{
public:
    SinkMonitor() = default;
    ~SinkMonitor();
    SinkMonitor(const SinkMonitor &) = delete;
    SinkMonitor &operator=(const SinkMonitor &) = delete;

    // Starts parec on the monitor of the given sink (the default sink's when empty) and waits until
    // the monitor flows.
    bool start(const char *sink = nullptr);

    // The time of the first frame louder than threshold in [from, from + window], as soon as the
    // recording holds it (runs the event loop while it waits); absent when there is none.
    std::optional<std::int64_t> firstLoud(std::int64_t from, int threshold, std::chrono::milliseconds window);
    // The time just after the last frame louder than threshold in [from, from + window].
    std::optional<std::int64_t> lastLoud(std::int64_t from, int threshold, std::chrono::milliseconds window);

private:
    static constexpr int kRate = 24000;
    static constexpr int kBlockFrames = 120; // 5 ms

    void read();
    // Waits until the recording reaches until, or enough() holds first.
    bool waitUntilCovered(std::int64_t until, const std::function<bool()> &enough = {});
    std::int64_t frameAt(std::int64_t ns) const;
    std::int64_t timeOf(std::int64_t frame) const;

    int m_pid = -1;
    int m_fd = -1;
    std::thread m_reader;
    mutable std::mutex m_mutex;
    std::vector<std::int16_t> m_samples;
    std::optional<std::int64_t> m_startNs;
};

} // namespace orvanta::test
