#include "app/HotkeyCommand.h"

#include "app/SingleInstance.h"
#include "shell/HotkeyManager.h"

#include <QDir>
#include <QFile>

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

int HotkeyCommand::run(const QString &name)
{
    return run(name, SingleInstance::defaultDirectory());
}

int HotkeyCommand::run(const QString &name, const QString &directory)
{
    if (!HotkeyManager::shortcutForCommand(name)) {
        std::fprintf(stderr, "Orvanta: no shortcut is called \"%s\"\n", qPrintable(name));
        return 2;
    }
    const QByteArray path = QFile::encodeName(QDir(directory).filePath(QLatin1String(SingleInstance::kSocketName)));
    sockaddr_un address{};
    if (directory.isEmpty() || std::size_t(path.size()) >= sizeof address.sun_path)
        return fail("no place to reach the running program");
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.constData(), std::size_t(path.size()));

    const Fd socket(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (socket.get() < 0 || ::connect(socket.get(), reinterpret_cast<sockaddr *>(&address), sizeof address) != 0)
        return fail("Orvanta is not running");

    const QByteArray line = QByteArray(SingleInstance::kHotkeyMessagePrefix) + name.toLatin1() + '\n';
    qsizetype sent = 0;
    while (sent < line.size()) {
        const ssize_t n = ::send(socket.get(), line.constData() + sent, std::size_t(line.size() - sent), MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return fail("the running program did not take the press");
        sent += n;
    }

    QByteArray answer;
    char buffer[64];
    while (!answer.contains('\n')) {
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
        answer.append(buffer, n);
    }
    if (answer.trimmed() != SingleInstance::kAcceptedAnswer)
        return fail("the running program refused the press");
    return 0;
}

} // namespace orvanta
