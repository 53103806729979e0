#pragma once

// A desktop session that scripts/test started beside the X11 one (headless GNOME or KDE on Wayland),
// read from the env file it wrote: one NAME=VALUE a line, the environment a program in that session
// gets. Tests that need the desktop fail without it under CI and skip otherwise.

#include <QProcessEnvironment>
#include <QString>

#include <optional>

namespace orvanta::test {

class DesktopSession
{
public:
    enum class Desktop { gnome, kde };

    // The session named by ORVANTA_TEST_GNOME_ENV or ORVANTA_TEST_KDE_ENV; not present when the
    // variable is unset or its file cannot be read.
    static DesktopSession load(Desktop desktop);
    // From a file of that format.
    static DesktopSession fromFile(const QString &path);

    bool isPresent() const { return m_present; }
    // Why the session is missing, for the skip or failure message.
    QString missingReason() const { return m_missingReason; }

    // One variable of the session, empty when it does not set it.
    QString value(const QString &name) const;
    // The test's own environment with the session's variables on top.
    QProcessEnvironment environment() const;
    // WAYLAND_DISPLAY as an absolute socket path, usable from any XDG_RUNTIME_DIR.
    QString waylandSocket() const;
    // The session's variables alone, for a program given a runtime folder of its own: XDG_RUNTIME_DIR
    // left out and WAYLAND_DISPLAY the absolute socket path.
    QProcessEnvironment programVariables() const;

    // True under CI (env CI=true), where a missing session is a failure, not a skip.
    static bool required();

private:
    bool m_present = false;
    QString m_missingReason;
    QProcessEnvironment m_values;
};

} // namespace orvanta::test

// Skips the test (or fails it under CI) when the session is missing.
#define ORVANTA_REQUIRE_DESKTOP(session)                                                                                \
    do {                                                                                                               \
        if (!(session).isPresent()) {                                                                                  \
            if (orvanta::test::DesktopSession::required())                                                             \
                FAIL() << (session).missingReason().toStdString();                                                     \
            GTEST_SKIP() << (session).missingReason().toStdString();                                                   \
        }                                                                                                              \
    } while (false)
