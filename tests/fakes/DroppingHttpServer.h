#pragma once

// A loopback server that reads each HTTP request whole and then closes the connection without a
// reply, as a server does that dies under a request or drops a kept-alive connection. After the
// given number of dropped requests it answers the rest with an empty 200, so a client that sends
// a request again by itself shows up in the count.

#include <atomic>
#include <cstddef>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace orvanta::test {

class DroppingHttpServer {
public:
    explicit DroppingHttpServer(std::size_t drops = 1);
    ~DroppingHttpServer();
    DroppingHttpServer(const DroppingHttpServer &) = delete;
    DroppingHttpServer &operator=(const DroppingHttpServer &) = delete;

    // "http://127.0.0.1:PORT"
    std::string baseUrl() const;
    // The request lines ("POST /path HTTP/1.1") of every request read so far.
    std::vector<std::string> requestLines() const;
    std::size_t requestCount() const;

private:
    void run();
    void serve(int connection);

    const std::size_t m_drops;
    int m_listener = -1;
    int m_port = 0;
    std::atomic<bool> m_stopping { false };
    std::thread m_thread;
    mutable std::mutex m_mutex;
    std::vector<std::string> m_requestLines;
};

} // namespace orvanta::test
