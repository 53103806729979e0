#include "FakeHttpServer.h"

#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <cctype>

namespace orvanta::test {

namespace {

std::string lower(std::string s)
{
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return s;
}

std::string routeKey(const std::string &method, const std::string &path)
{
    return method + " " + path;
}

} // namespace

std::string RecordedRequest::header(const std::string &name) const
{
    auto it = headers.find(lower(name));
    return it == headers.end() ? std::string() : it->second;
}

bool RecordedRequest::hasHeader(const std::string &name) const
{
    return headers.count(lower(name)) > 0;
}

std::string RecordedRequest::queryValue(const std::string &name) const
{
    auto it = query.find(name);
    return it == query.end() ? std::string() : it->second;
}

ScriptedResponse ScriptedResponse::json(int status, std::string body)
{
    ScriptedResponse r;
    r.status = status;
    r.body = std::move(body);
    return r;
}

FakeHttpServer::FakeHttpServer() : m_server(std::make_unique<httplib::Server>())
{
    auto handle = [this](const httplib::Request &req, httplib::Response &res) {
        RecordedRequest rec;
        rec.method = req.method;
        rec.path = req.path;
        for (const auto &[k, v] : req.params)
            rec.query.emplace(k, v);
        for (const auto &[k, v] : req.headers)
            rec.headers.emplace(lower(k), v);
        rec.body = req.body;
        {
            std::lock_guard lock(m_mutex);
            m_requests.push_back(rec);
        }
        m_changed.notify_all();

        ScriptedResponse r = answer(rec);
        if (r.silent) {
            sleepUnlessStopping(std::chrono::hours(1));
            res.status = 503;
            return;
        }
        if (!sleepUnlessStopping(r.delay)) {
            res.status = 503;
            return;
        }
        res.status = r.status;
        for (const auto &[k, v] : r.headers)
            res.set_header(k, v);

        auto body = std::make_shared<std::string>(std::move(r.body));
        // This httplib reports every provider as unsuccessful on release, so the provider marks its own end.
        auto completed = std::make_shared<std::atomic<bool>>(false);
        const auto released = [this, completed](bool finished) {
            if (finished || completed->load())
                return;
            std::lock_guard lock(m_mutex);
            ++m_unfinished;
        };
        if (r.closeAfter) {
            const std::size_t limit = std::min(*r.closeAfter, body->size());
            res.set_content_provider(
                body->size(), r.contentType,
                [body, limit](std::size_t offset, std::size_t, httplib::DataSink &sink) {
                    if (offset < limit)
                        sink.write(body->data() + offset, limit - offset);
                    return offset < limit && sink.is_writable() ? true : false;
                },
                released);
            return;
        }
        if (r.splits.empty() && !r.chunked) {
            res.set_content(*body, r.contentType);
            return;
        }
        auto cuts = std::make_shared<std::vector<std::size_t>>(r.splits);
        cuts->push_back(body->size());
        auto index = std::make_shared<std::size_t>(0);
        const auto pacing = r.pacing;
        auto onSent = std::move(r.onSent);
        res.set_chunked_content_provider(
            r.contentType,
            [this, body, cuts, index, pacing, onSent, completed](std::size_t offset, httplib::DataSink &sink) {
                if (*index >= cuts->size()) {
                    completed->store(true);
                    sink.done();
                    return true;
                }
                if (*index > 0 && !sleepUnlessStopping(pacing))
                    return false;
                const std::size_t end = std::min((*cuts)[*index], body->size());
                ++*index;
                if (end > offset && !sink.write(body->data() + offset, end - offset))
                    return false;
                if (onSent)
                    onSent(std::max(end, offset));
                if (*index >= cuts->size()) {
                    completed->store(true);
                    sink.done();
                }
                return sink.is_writable();
            },
            released);
    };
    for (auto *route : {"Get", "Post", "Put", "Delete", "Patch"}) {
        const std::string r = route;
        if (r == "Get")
            m_server->Get(".*", handle);
        else if (r == "Post")
            m_server->Post(".*", handle);
        else if (r == "Put")
            m_server->Put(".*", handle);
        else if (r == "Delete")
            m_server->Delete(".*", handle);
        else
            m_server->Patch(".*", handle);
    }
    // One request per connection, so stop() never waits out an idle keep-alive.
    m_server->set_keep_alive_max_count(1);
    m_port = m_server->bind_to_any_port("127.0.0.1");
    m_thread = std::thread([this] { m_server->listen_after_bind(); });
    while (!m_server->is_running())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

FakeHttpServer::~FakeHttpServer()
{
    stop();
}

void FakeHttpServer::stop()
{
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_changed.notify_all();
    if (m_thread.joinable()) {
        m_server->stop();
        m_thread.join();
    }
}

std::string FakeHttpServer::baseUrl() const
{
    return "http://127.0.0.1:" + std::to_string(m_port);
}

void FakeHttpServer::on(const std::string &method, const std::string &path, Handler handler)
{
    std::lock_guard lock(m_mutex);
    m_handlers[routeKey(method, path)] = std::move(handler);
}

void FakeHttpServer::enqueue(const std::string &method, const std::string &path, ScriptedResponse response)
{
    std::lock_guard lock(m_mutex);
    m_queued[routeKey(method, path)].push_back(std::move(response));
}

ScriptedResponse FakeHttpServer::answer(const RecordedRequest &request)
{
    Handler handler;
    {
        std::lock_guard lock(m_mutex);
        auto &queue = m_queued[routeKey(request.method, request.path)];
        if (!queue.empty()) {
            ScriptedResponse r = std::move(queue.front());
            queue.pop_front();
            return r;
        }
        auto it = m_handlers.find(routeKey(request.method, request.path));
        if (it != m_handlers.end())
            handler = it->second;
    }
    if (handler)
        return handler(request);
    return ScriptedResponse::json(404, R"({"error":"not found"})");
}

bool FakeHttpServer::sleepUnlessStopping(std::chrono::milliseconds d)
{
    if (d.count() <= 0)
        return true;
    std::unique_lock lock(m_mutex);
    return !m_changed.wait_for(lock, d, [this] { return m_stopping; });
}

std::vector<RecordedRequest> FakeHttpServer::requests() const
{
    std::lock_guard lock(m_mutex);
    return m_requests;
}

std::vector<RecordedRequest> FakeHttpServer::requests(const std::string &method, const std::string &path) const
{
    std::lock_guard lock(m_mutex);
    std::vector<RecordedRequest> out;
    for (const auto &r : m_requests)
        if (r.method == method && r.path == path)
            out.push_back(r);
    return out;
}

std::size_t FakeHttpServer::requestCount() const
{
    std::lock_guard lock(m_mutex);
    return m_requests.size();
}

void FakeHttpServer::clearRequests()
{
    std::lock_guard lock(m_mutex);
    m_requests.clear();
}

std::size_t FakeHttpServer::unfinishedResponses() const
{
    std::lock_guard lock(m_mutex);
    return m_unfinished;
}

bool FakeHttpServer::waitForRequests(std::size_t n, std::chrono::milliseconds timeout) const
{
    std::unique_lock lock(m_mutex);
    return m_changed.wait_for(lock, timeout, [&] { return m_requests.size() >= n; });
}

} // namespace orvanta::test
