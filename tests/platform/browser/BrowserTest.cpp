#include "platform/browser/Browser.h"

#include "StderrCapture.h"

#include <QDesktopServices>
#include <QFile>
#include <QList>
#include <QObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>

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

// Sets an environment variable (or removes it, with none) and puts the old value back.
class ScopedEnv {
public:
    ScopedEnv(const char *name, std::optional<QByteArray> value) : m_name(name)
    {
        if (qEnvironmentVariableIsSet(name))
            m_old = qgetenv(name);
        set(value);
    }
    ~ScopedEnv() { set(m_old); }
    ScopedEnv(const ScopedEnv &) = delete;
    ScopedEnv &operator=(const ScopedEnv &) = delete;

private:
    void set(const std::optional<QByteArray> &value)
    {
        if (value)
            qputenv(m_name, *value);
        else
            qunsetenv(m_name);
    }

    const char *m_name;
    std::optional<QByteArray> m_old;
};

// A directory for PATH, with an executable xdg-open when asked for (never run here).
QByteArray pathDirectory(const QTemporaryDir &dir, bool withXdgOpen)
{
    if (withXdgOpen) {
        QFile script(dir.filePath(QStringLiteral("xdg-open")));
        EXPECT_TRUE(script.open(QIODevice::WriteOnly));
        script.write("#!/bin/sh\nexit 0\n");
        script.close();
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    return QFile::encodeName(dir.path());
}

const QUrl kExchangeUrl(QStringLiteral("https://orvanta.example/api/auth/token-exchange?code=a%26b&next=/purchase"));

} // namespace

TEST(Browser, HandsTheUrlUnchangedToTheDesktopOnlyWhenItHasAWayToOpenABrowser)
{
    struct Case {
        const char *name;
        bool xdgOpen;
        std::optional<QByteArray> browserVar;
        bool opens;
    };
    const Case cases[] = {
        { "xdg-open on the path", true, std::nullopt, true },
        { "only $BROWSER", false, QByteArray("firefox"), true },
        { "neither", false, std::nullopt, false },
        { "an empty $BROWSER", false, QByteArray(), false },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        ScopedEnv path("PATH", pathDirectory(dir, c.xdgOpen));
        ScopedEnv browserVar("BROWSER", c.browserVar);
        UrlCatcher catcher;
        QDesktopServices::setUrlHandler(QStringLiteral("https"), &catcher, "open");
        const bool opened = Browser::system().openUrl(kExchangeUrl);
        QDesktopServices::unsetUrlHandler(QStringLiteral("https"));

        EXPECT_EQ(opened, c.opens);
        ASSERT_EQ(catcher.urls.size(), c.opens ? 1 : 0);
        if (c.opens) {
            EXPECT_EQ(catcher.urls[0].toString(QUrl::FullyEncoded), kExchangeUrl.toString(QUrl::FullyEncoded));
        }
    }
}

TEST(Browser, WithoutABrowserFailsAndKeepsTheAddressOutOfTheLog)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ScopedEnv path("PATH", pathDirectory(dir, false));
    ScopedEnv browserVar("BROWSER", std::nullopt);
    const QUrl url(QStringLiteral("http://127.0.0.1:9/api/auth/token-exchange?code=one-time-code&next=/purchase"));
    StderrCapture log;

    EXPECT_FALSE(Browser::system().openUrl(url));
    EXPECT_FALSE(log.text().contains(QStringLiteral("one-time-code"))) << log.text().toStdString();
    EXPECT_FALSE(log.text().contains(QStringLiteral("token-exchange"))) << log.text().toStdString();
}

#include "BrowserTest.moc"
