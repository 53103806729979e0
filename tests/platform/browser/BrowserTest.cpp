#include "platform/browser/Browser.h"

#include "StderrCapture.h"

#include <QDesktopServices>
#include <QFile>
#include <QList>
#include <QObject>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace orvanta;
using namespace orvanta::test;

namespace {

// Stands in for the desktop's handler of a scheme, so nothing is really opened.
class UrlCatcher : public QObject {
    Q_OBJECT
public:
    QList<QUrl> urls;
public Q_SLOTS:
    void open(const QUrl &url) { urls.append(url); }
};

QStringList g_messages;

void collect(QtMsgType, const QMessageLogContext &, const QString &message)
{
    g_messages.append(message);
}

// Sets an environment variable for one test and puts the old value back.
class ScopedEnv {
public:
    ScopedEnv(const char *name, const QByteArray &value) : m_name(name), m_had(qEnvironmentVariableIsSet(name))
    {
        m_old = qgetenv(name);
        if (value.isNull())
            qunsetenv(name);
        else
            qputenv(name, value);
    }
    ~ScopedEnv()
    {
        if (m_had)
            qputenv(m_name, m_old);
        else
            qunsetenv(m_name);
    }

private:
    const char *m_name;
    bool m_had;
    QByteArray m_old;
};

// A directory for PATH holding an executable of that name when one is given (never run here).
QByteArray pathWith(const QTemporaryDir &dir, const char *program)
{
    if (program) {
        QFile script(dir.filePath(QString::fromLatin1(program)));
        EXPECT_TRUE(script.open(QIODevice::WriteOnly));
        script.write("#!/bin/sh\nexit 0\n");
        script.close();
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    return QFile::encodeName(dir.path());
}

} // namespace

TEST(Browser, HandsTheUrlUnchangedToTheDesktopOnlyWhenItNamesABrowser)
{
    struct Case {
        const char *name;
        const char *program; // on the path
        QByteArray browserVar; // null: unset
        QByteArray defaultBrowserVar;
        bool opens;
    };
    const Case cases[] = {
        { "xdg-open on the path", "xdg-open", QByteArray(), QByteArray(), true },
        { "a browser by name on the path", "firefox", QByteArray(), QByteArray(), true },
        { "only $BROWSER", nullptr, QByteArray("sensible-browser"), QByteArray(), true },
        { "only $DEFAULT_BROWSER", nullptr, QByteArray(), QByteArray("sensible-browser"), true },
        { "neither", nullptr, QByteArray(), QByteArray(), false },
        { "an empty $BROWSER", nullptr, QByteArray(""), QByteArray(), false },
        { "an unrelated program", "true", QByteArray(), QByteArray(), false },
    };
    const QUrl url(QStringLiteral("https://orvanta.example/api/auth/token-exchange?code=a%26b&next=/purchase"));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const ScopedEnv path("PATH", pathWith(dir, c.program));
        const ScopedEnv browser("BROWSER", c.browserVar);
        const ScopedEnv defaultBrowser("DEFAULT_BROWSER", c.defaultBrowserVar);
        UrlCatcher catcher;
        QDesktopServices::setUrlHandler(QStringLiteral("https"), &catcher, "open");
        const bool opened = Browser::system().openUrl(url);
        QDesktopServices::unsetUrlHandler(QStringLiteral("https"));

        EXPECT_EQ(opened, c.opens);
        ASSERT_EQ(catcher.urls.size(), c.opens ? 1 : 0);
        if (c.opens) {
            EXPECT_EQ(catcher.urls[0].toString(QUrl::FullyEncoded), url.toString(QUrl::FullyEncoded));
        }
    }
}

TEST(Browser, WithoutABrowserFailsAndKeepsTheAddressOutOfTheLog)
{
    // No program on the path and no browser named: the desktop finds nothing to start.
    QTemporaryDir emptyDir;
    ASSERT_TRUE(emptyDir.isValid());
    const ScopedEnv path("PATH", QFile::encodeName(emptyDir.path()));
    const ScopedEnv browser("BROWSER", QByteArray());
    const ScopedEnv defaultBrowser("DEFAULT_BROWSER", QByteArray());
    const ScopedEnv desktop("XDG_CURRENT_DESKTOP", QByteArray());
    const ScopedEnv kde("KDE_FULL_SESSION", QByteArray());
    const ScopedEnv gnome("GNOME_DESKTOP_SESSION_ID", QByteArray());

    StderrCapture log;
    g_messages.clear();
    const QtMessageHandler before = qInstallMessageHandler(collect);
    const QUrl url(
        QStringLiteral("http://127.0.0.1:9/api/auth/token-exchange?code=secret-one-time-code&next=/purchase"));
    const bool opened = Browser::system().openUrl(url);
    // The program's own handler is back in place afterwards.
    qWarning("after");
    qInstallMessageHandler(before);

    EXPECT_FALSE(opened);
    ASSERT_FALSE(g_messages.isEmpty());
    EXPECT_EQ(g_messages.last(), QStringLiteral("after"));
    for (const QString &message : g_messages)
        EXPECT_FALSE(message.contains(QLatin1String("secret-one-time-code"))) << message.toStdString();
    EXPECT_FALSE(log.text().contains(QLatin1String("secret-one-time-code"))) << log.text().toStdString();
    EXPECT_FALSE(log.text().contains(QLatin1String("token-exchange"))) << log.text().toStdString();
}

#include "BrowserTest.moc"
