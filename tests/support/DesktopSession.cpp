#include "DesktopSession.h"

#include <QDir>
#include <QFile>

namespace orvanta::test {

DesktopSession DesktopSession::load(Desktop desktop)
{
    const char *variable = desktop == Desktop::gnome ? "ORVANTA_TEST_GNOME_ENV" : "ORVANTA_TEST_KDE_ENV";
    const QString path = qEnvironmentVariable(variable);
    if (path.isEmpty()) {
        DesktopSession missing;
        missing.m_missingReason = QStringLiteral("%1 is not set: run through scripts/test, which starts the %2 session")
                                      .arg(QLatin1String(variable),
                                           desktop == Desktop::gnome ? QStringLiteral("GNOME") : QStringLiteral("KDE"));
        return missing;
    }
    return fromFile(path);
}

DesktopSession DesktopSession::fromFile(const QString &path)
{
    DesktopSession session;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        session.m_missingReason = QStringLiteral("the session's env file %1 cannot be read").arg(path);
        return session;
    }
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')) || equals <= 0)
            continue;
        session.m_values.insert(line.left(equals), line.mid(equals + 1));
    }
    session.m_present = true;
    return session;
}

QString DesktopSession::value(const QString &name) const
{
    return m_values.value(name);
}

QProcessEnvironment DesktopSession::environment() const
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const QString &name : m_values.keys())
        env.insert(name, m_values.value(name));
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
    QProcessEnvironment variables = m_values;
    variables.remove(QStringLiteral("XDG_RUNTIME_DIR"));
    if (variables.contains(QStringLiteral("WAYLAND_DISPLAY")))
        variables.insert(QStringLiteral("WAYLAND_DISPLAY"), waylandSocket());
    return variables;
}

bool DesktopSession::required()
{
    return qEnvironmentVariable("CI") == QLatin1String("true");
}

} // namespace orvanta::test
