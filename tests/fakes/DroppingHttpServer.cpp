#include "DroppingHttpServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <stdexcept>

namespace orvanta::test {

namespace {

// How often the accepting thread looks whether it should stop.
constexpr int kPollMilliseconds = 20;
// A client that sends nothing for this long is given up.
constexpr int kReadTimeoutMilliseconds = 5000;

std::size_t contentLength(const std::string &head)
{
    std::string lower(head.size(), '\0');
    std::transform(head.begin(), head.end(), lower.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    const std::size_t at = lower.find("\r\ncontent-length:");
    if (at == std::string::npos)
        return 0;
    return std::size_t(std::strtoull(lower.c_str() + at + 17, nullptr, 10));
}

} // namespace

DroppingHttpServer::DroppingHttpServer(std::size_t drops) : m_drops(drops)
{
    m_listener = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    if (m_listener < 0 || ::bind(m_listener, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0
        || ::listen(m_listener, 8) != 0)
        throw std::runtime_error("DroppingHttpServer: cannot listen on loopback");
    socklen_t length = sizeof address;
    ::getsockname(m_listener, reinterpret_cast<sockaddr *>(&address), &length);
    m_port = ntohs(address.sin_port);
    m_thread = std::thread([this] { run(); });
}

DroppingHttpServer::~DroppingHttpServer()
{
    m_stopping = true;
    m_thread.join();
    ::close(m_listener);
}

std::string DroppingHttpServer::baseUrl() const
{
    return "http://127.0.0.1:" + std::to_string(m_port);
}

std::vector<std::string> DroppingHttpServer::requestLines() const
{
    std::lock_guard lock(m_mutex);
    return m_requestLines;
}

std::size_t DroppingHttpServer::requestCount() const
{
    std::lock_guard lock(m_mutex);
    return m_requestLines.size();
}

void DroppingHttpServer::run()
{
    while (!m_stopping) {
        pollfd listener { m_listener, POLLIN, 0 };
        if (::poll(&listener, 1, kPollMilliseconds) <= 0)
            continue;
        const int connection = ::accept(m_listener, nullptr, nullptr);
        if (connection < 0)
            continue;
        serve(connection);
        ::close(connection);
    }
}

void DroppingHttpServer::serve(int connection)
{
    std::string received;
    std::size_t headEnd = std::string::npos;
    for (;;) {
        if (headEnd != std::string::npos && received.size() >= headEnd + 4 + contentLength(received.substr(0, headEnd)))
            break;
        pollfd in { connection, POLLIN, 0 };
        if (::poll(&in, 1, kReadTimeoutMilliseconds) <= 0 || m_stopping)
            return;
        char buffer[4096];
        const ssize_t n = ::read(connection, buffer, sizeof buffer);
        if (n <= 0)
            return;
        received.append(buffer, std::size_t(n));
        if (headEnd == std::string::npos)
            headEnd = received.find("\r\n\r\n");
    }
    std::size_t seen = 0;
    {
        std::lock_guard lock(m_mutex);
        m_requestLines.push_back(received.substr(0, received.find("\r\n")));
        seen = m_requestLines.size();
    }
    if (seen <= m_drops)
        return; // closed by the caller, no reply
    static const std::string answer = "HTTP/1.1 200 OK\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
    (void)::write(connection, answer.data(), answer.size());
}

} // namespace orvanta::test
