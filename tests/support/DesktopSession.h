#pragma once

// A desktop session that scripts/test started beside the X11 one (headless GNOME or KDE on
// Wayland), read from the env file its start script wrote: one NAME=VALUE per line, the environment
// a program in that session gets. Tests that need the session fail when it is missing in CI and skip
// with a message elsewhere (ORVANTA_REQUIRE_DESKTOP_SESSION).

#include <QMap>
#include <QProcessEnvironment>
#include <QString>

namespace orvanta::test {

class DesktopSession
{
public:
    enum class Desktop { gnome, kde };

    // The sessions scripts/test starts, from ORVANTA_TEST_GNOME_ENV and ORVANTA_TEST_KDE_ENV.
    static DesktopSession gnome();
    static DesktopSession kde();
    static DesktopSession load(Desktop desktop) { return desktop == Desktop::kde ? kde() : gnome(); }

    // The session described by this file; absent when there is no such file.
    explicit DesktopSession(QString envFile, QString name = QStringLiteral("desktop"));

    bool isPresent() const { return m_present; }
    QString name() const { return m_name; }
    QString envFile() const { return m_envFile; }
    // Why the session is not there, for the skip or failure message.
    QString missingReason() const;

    // One of the file's values; empty when the file does not name it.
    QString value(const QString &name) const { return m_values.value(name); }
    // This process's environment with the file's values laid over it.
    QProcessEnvironment environment() const;
    // Only the file's values.
    QProcessEnvironment fileEnvironment() const;
    // WAYLAND_DISPLAY as an absolute socket path, usable from any XDG_RUNTIME_DIR.
    QString waylandSocket() const;
    // The session's variables alone, for a program given a runtime folder of its own: XDG_RUNTIME_DIR
    // left out and WAYLAND_DISPLAY the absolute socket path.
    QProcessEnvironment programVariables() const;

    // Set CI=true: a missing session fails the test instead of skipping it.
    static bool isCi();
    static bool required() { return isCi(); }

private:
    QString m_envFile;
    QString m_name;
    bool m_present = false;
    QMap<QString, QString> m_values;
};

} // namespace orvanta::test

// In a test body: fails (in CI) or skips (elsewhere) unless the session is there.
#define ORVANTA_REQUIRE_DESKTOP_SESSION(session)                                                                   \
    do {                                                                                                           \
        if (!(session).isPresent()) {                                                                              \
            if (::orvanta::test::DesktopSession::isCi())                                                           \
                FAIL() << (session).missingReason().toStdString();                                                 \
            GTEST_SKIP() << (session).missingReason().toStdString();                                               \
        }                                                                                                          \
    } while (false)
#define ORVANTA_REQUIRE_DESKTOP(session) ORVANTA_REQUIRE_DESKTOP_SESSION(session)
