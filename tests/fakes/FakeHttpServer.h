#pragma once

// A loopback HTTP server for tests: records every request and answers as the test scripts it,
// including streamed bodies with chosen split points and pacing, a close in mid-body, or silence.

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace httplib {
class Server;
}

namespace orvanta::test {

struct RecordedRequest
{
    std::string method;
    std::string path;
    std::multimap<std::string, std::string> query;
    std::multimap<std::string, std::string> headers; // names in lower case
    std::string body;

    std::string header(const std::string &name) const; // "" when absent
    bool hasHeader(const std::string &name) const;
    std::string queryValue(const std::string &name) const;
};

struct ScriptedResponse
{
    int status = 200;
    std::string body;
    std::string contentType = "application/json";
    std::vector<std::pair<std::string, std::string>> headers;
    // Wait before the response head is sent.
    std::chrono::milliseconds delay{0};
    // Streamed body: cut at these offsets (ascending) and sent piece by piece, chunked,
    // with `pacing` between pieces. Empty: the body goes out in one piece.
    std::vector<std::size_t> splits;
    std::chrono::milliseconds pacing{0};
    bool chunked = false;
    // Announce the whole body's length but close the connection after this many bytes.
    std::optional<std::size_t> closeAfter;
    // Never answer (until the server stops).
    bool silent = false;
    // Called on the server's thread with the body bytes sent so far, after each piece went out.
    std::function<void(std::size_t sent)> onSent;

    static ScriptedResponse json(int status, std::string body);
};

class FakeHttpServer
{
public:
    using Handler = std::function<ScriptedResponse(const RecordedRequest &)>;

    FakeHttpServer();
    ~FakeHttpServer();
    FakeHttpServer(const FakeHttpServer &) = delete;
    FakeHttpServer &operator=(const FakeHttpServer &) = delete;

    // "http://127.0.0.1:PORT"
    std::string baseUrl() const;
    int port() const { return m_port; }

    // Answers every request to method + path (no query) through the handler.
    void on(const std::string &method, const std::string &path, Handler handler);
    // Queues one answer for method + path, used before the handler; queued answers go first-in first-out.
    void enqueue(const std::string &method, const std::string &path, ScriptedResponse response);

    std::vector<RecordedRequest> requests() const;
    std::vector<RecordedRequest> requests(const std::string &method, const std::string &path) const;
    std::size_t requestCount() const;
    void clearRequests();
    // Bodies that did not go out to their end: the client went away, or the script closed early.
    std::size_t unfinishedResponses() const;

    // Blocks (without an event loop) until n requests were recorded or the timeout passed.
    bool waitForRequests(std::size_t n, std::chrono::milliseconds timeout = std::chrono::seconds(5)) const;

    void stop();

private:
    ScriptedResponse answer(const RecordedRequest &request);
    bool sleepUnlessStopping(std::chrono::milliseconds d);

    std::unique_ptr<httplib::Server> m_server;
    std::thread m_thread;
    int m_port = 0;

    mutable std::mutex m_mutex;
    mutable std::condition_variable m_changed;
    bool m_stopping = false;
    std::vector<RecordedRequest> m_requests;
    std::map<std::string, Handler> m_handlers;
    std::map<std::string, std::deque<ScriptedResponse>> m_queued;
    std::size_t m_unfinished = 0;
};

} // namespace orvanta::test
