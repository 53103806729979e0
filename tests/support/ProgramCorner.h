#pragma once

// A scratch corner for a run of the whole program: its own settings (onboarding done), runtime and
// data folders, and the environment that points it there, on the secret service and the display of
// the surrounding test services. The program reports "orvanta: ready" and "orvanta: tray icon shown".

#include <QDir>
#include <QFile>
#include <QProcessEnvironment>
#include <QSettings>
#include <QTemporaryDir>

namespace orvanta::test {

class ProgramCorner
{
public:
    explicit ProgramCorner(const QString &secretService)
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
        m_env = QProcessEnvironment::systemEnvironment();
        m_env.insert(QStringLiteral("XDG_CONFIG_HOME"), config);
        m_env.insert(QStringLiteral("XDG_DATA_HOME"), m_home.filePath(QStringLiteral("data")));
        m_env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
        m_env.insert(QStringLiteral("ORVANTA_SECRET_SERVICE"), secretService);
        m_env.insert(QStringLiteral("ORVANTA_REPORT_READY"), QStringLiteral("1"));
        m_env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    }

    QProcessEnvironment &environment() { return m_env; }

private:
    QTemporaryDir m_home;
    QProcessEnvironment m_env;
};

} // namespace orvanta::test
