#pragma once

// The program under measurement, started in a scratch corner of its own on the services
// scripts/bench starts.

#include "ProgramCorner.h"
#include "TestSupport.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QProcess>

#include <algorithm>
#include <chrono>
#include <functional>
#include <vector>

namespace orvanta::bench {

using test::spinUntil;

class BenchProgram
{
public:
    BenchProgram(const QString &secretService, const QProcessEnvironment &extra = {}) : m_corner(secretService)
    {
        QProcessEnvironment &env = m_corner.environment();
        for (const QString &key : extra.keys())
            env.insert(key, extra.value(key));
        m_process.setProcessEnvironment(env);
        m_process.setProgram(QStringLiteral(ORVANTA_PROGRAM));
        QObject::connect(&m_process, &QProcess::readyReadStandardError,
                         [this] { m_stderr += m_process.readAllStandardError(); });
    }
    ~BenchProgram()
    {
        m_process.terminate();
        if (!m_process.waitForFinished(5000))
            m_process.kill();
        m_process.waitForFinished(5000);
    }

    void start()
    {
        m_clock.start();
        m_process.start();
    }
    // Milliseconds from start() until the program wrote the line; negative on time-out.
    double waitForLine(const QByteArray &line, std::chrono::milliseconds timeout = std::chrono::seconds(30))
    {
        if (!spinUntil([&] { return m_stderr.contains(line + '\n'); }, timeout))
            return -1;
        return double(m_clock.nsecsElapsed()) / 1e6;
    }
    qint64 pid() const { return m_process.processId(); }
    QByteArray stderrText() const { return m_stderr; }

private:
    test::ProgramCorner m_corner;
    QProcess m_process;
    QByteArray m_stderr;
    QElapsedTimer m_clock;
};

inline double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

inline double worst(const std::vector<double> &values)
{
    return *std::max_element(values.begin(), values.end());
}

} // namespace orvanta::bench
