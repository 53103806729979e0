#pragma once

// Captures what the process writes to stderr (log lines) while it lives; the text is echoed
// to the real stderr afterwards so failing tests still show it.

#include <QString>
#include <QStringList>

#include <cstdio>
#include <string>
#include <unistd.h>

namespace orvanta::test {

class StderrCapture
{
public:
    StderrCapture()
    {
        std::fflush(stderr);
        m_file = std::tmpfile();
        m_saved = ::dup(STDERR_FILENO);
        ::dup2(::fileno(m_file), STDERR_FILENO);
    }
    ~StderrCapture()
    {
        const std::string captured = raw();
        std::fflush(stderr);
        ::dup2(m_saved, STDERR_FILENO);
        ::close(m_saved);
        std::fclose(m_file);
        std::fwrite(captured.data(), 1, captured.size(), stderr);
    }
    StderrCapture(const StderrCapture &) = delete;
    StderrCapture &operator=(const StderrCapture &) = delete;

    QString text() const { return QString::fromStdString(raw()); }
    QStringList lines() const { return text().split(QLatin1Char('\n'), Qt::SkipEmptyParts); }
    // Lines that start with the prefix, the prefix removed.
    QStringList linesFrom(const QString &prefix) const
    {
        QStringList out;
        for (const QString &line : lines())
            if (line.startsWith(prefix))
                out.append(line.mid(prefix.size()));
        return out;
    }

private:
    std::string raw() const
    {
        std::fflush(stderr);
        std::string out;
        char buffer[4096];
        off_t offset = 0;
        for (;;) {
            const ssize_t n = ::pread(::fileno(m_file), buffer, sizeof buffer, offset);
            if (n <= 0)
                break;
            out.append(buffer, std::size_t(n));
            offset += n;
        }
        return out;
    }

    std::FILE *m_file = nullptr;
    int m_saved = -1;
};

} // namespace orvanta::test
