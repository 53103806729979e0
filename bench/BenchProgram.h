#pragma once

// The program under measurement, started in a scratch corner of its own (settings with onboarding
// done, runtime and data folders) on the services scripts/bench starts.

#include <QByteArray>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <functional>
#include <vector>

namespace orvanta::bench {

inline bool spinUntil(const std::function<bool()> &pred, std::chrono::milliseconds timeout)
{
    QDeadlineTimer deadline(timeout);
    while (!pred()) {
        if (deadline.hasExpired())
            return pred();
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 2);
    }
    return true;
}

class BenchProgram
{
public:
    BenchProgram(const QString &secretService, const QProcessEnvironment &extra = {})
    {
        const QString config = m_home.filePath(QStringLiteral("config"));
        const QString runtime = m_home.filePath(QStringLiteral("runtime"));
        QDir().mkpath(config + QStringLiteral("/Orvanta"));
        QDir().mkpath(runtime);
        QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        {
            QSettings settings(config + QStringLiteral("/Orvanta/Orvanta.conf"), QSettings::IniFormat);
            settings.setValue(QStringLiteral("hasCompletedOnboarding"), true);
        }
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), config);
        env.insert(QStringLiteral("XDG_DATA_HOME"), m_home.filePath(QStringLiteral("data")));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
        env.insert(QStringLiteral("ORVANTA_SECRET_SERVICE"), secretService);
        env.insert(QStringLiteral("ORVANTA_REPORT_READY"), QStringLiteral("1"));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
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
    QTemporaryDir m_home;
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
