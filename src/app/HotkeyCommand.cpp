#include "app/HotkeyCommand.h"

#include "app/InstanceSocket.h"
#include "app/RuntimeDirectory.h"
#include "shell/HotkeyCommandNames.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace orvanta {

namespace {

class Fd
{
public:
    explicit Fd(int fd) : m_fd(fd) {}
    ~Fd()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Fd(const Fd &) = delete;
    Fd &operator=(const Fd &) = delete;
    int get() const { return m_fd; }

private:
    int m_fd;
};

int fail(const char *what)
{
    std::fprintf(stderr, "Orvanta: %s\n", what);
    return 1;
}

} // namespace

int HotkeyCommand::run(std::string_view name)
{
    return run(name, RuntimeDirectory::find());
}

int HotkeyCommand::run(std::string_view name, const std::string &directory)
{
    if (!hotkeyCommandIndex(name)) {
        std::fprintf(stderr, "Orvanta: no shortcut is called \"%.*s\"\n", int(name.size()), name.data());
        return 2;
    }
    const std::string path = directory + '/' + InstanceSocket::kSocketName;
    sockaddr_un address{};
    if (directory.empty() || path.size() >= sizeof address.sun_path)
        return fail("no place to reach the running program");
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.data(), path.size());

    const Fd socket(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (socket.get() < 0 || ::connect(socket.get(), reinterpret_cast<sockaddr *>(&address), sizeof address) != 0)
        return fail("Orvanta is not running");

    const std::string line = InstanceSocket::kHotkeyMessagePrefix + std::string(name) + '\n';
    std::size_t sent = 0;
    while (sent < line.size()) {
        const ssize_t n = ::send(socket.get(), line.data() + sent, line.size() - sent, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return fail("the running program did not take the press");
        sent += std::size_t(n);
    }

    std::string answer;
    char buffer[64];
    while (answer.find('\n') == std::string::npos) {
        pollfd ready{socket.get(), POLLIN, 0};
        const int polled = ::poll(&ready, 1, int(kAnswerTimeout.count()));
        if (polled < 0 && errno == EINTR)
            continue;
        if (polled <= 0)
            return fail("the running program did not answer");
        const ssize_t n = ::recv(socket.get(), buffer, sizeof buffer, 0);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        answer.append(buffer, std::size_t(n));
    }
    if (answer.substr(0, answer.find_first_of("\r\n")) != InstanceSocket::kAcceptedAnswer)
        return fail("the running program refused the press");
    return 0;
}

} // namespace orvanta
