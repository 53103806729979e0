#include "DesktopSession.h"

#include <QDir>
#include <QFile>

namespace orvanta::test {

DesktopSession DesktopSession::gnome()
{
    return DesktopSession(qEnvironmentVariable("ORVANTA_TEST_GNOME_ENV"), QStringLiteral("GNOME"));
}

DesktopSession DesktopSession::kde()
{
    return DesktopSession(qEnvironmentVariable("ORVANTA_TEST_KDE_ENV"), QStringLiteral("KDE"));
}

DesktopSession::DesktopSession(QString envFile, QString name) : m_envFile(std::move(envFile)), m_name(std::move(name))
{
    if (m_envFile.isEmpty())
        return;
    QFile file(m_envFile);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return;
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        const qsizetype equals = line.indexOf(u'=');
        if (line.isEmpty() || line.startsWith(u'#') || equals <= 0)
            continue;
        m_values.insert(line.left(equals), line.mid(equals + 1));
    }
    m_present = !m_values.isEmpty();
}

QString DesktopSession::missingReason() const
{
    if (m_envFile.isEmpty())
        return QStringLiteral("needs the headless %1 session that scripts/test starts (no env file named)").arg(m_name);
    return QStringLiteral("needs the headless %1 session that scripts/test starts (%2 is missing or empty)")
        .arg(m_name, m_envFile);
}

QProcessEnvironment DesktopSession::environment() const
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (auto it = m_values.begin(); it != m_values.end(); ++it)
        env.insert(it.key(), it.value());
    return env;
}

QProcessEnvironment DesktopSession::fileEnvironment() const
{
    QProcessEnvironment env;
    for (auto it = m_values.begin(); it != m_values.end(); ++it)
        env.insert(it.key(), it.value());
    return env;
}

QString DesktopSession::waylandSocket() const
{
    const QString display = value(QStringLiteral("WAYLAND_DISPLAY"));
    if (display.isEmpty() || QDir::isAbsolutePath(display))
        return display;
    return QDir(value(QStringLiteral("XDG_RUNTIME_DIR"))).filePath(display);
}

QProcessEnvironment DesktopSession::programVariables() const
{
    QProcessEnvironment variables = fileEnvironment();
    variables.remove(QStringLiteral("XDG_RUNTIME_DIR"));
    if (variables.contains(QStringLiteral("WAYLAND_DISPLAY")))
        variables.insert(QStringLiteral("WAYLAND_DISPLAY"), waylandSocket());
    return variables;
}

bool DesktopSession::isCi()
{
    return qEnvironmentVariable("CI") == QLatin1String("true");
}

} // namespace orvanta::test
