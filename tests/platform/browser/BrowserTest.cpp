#include "platform/browser/Browser.h"

#include <QDesktopServices>
#include <QList>
#include <QObject>

#include <gtest/gtest.h>

using namespace orvanta;

namespace {

// Stands in for the desktop's handler of a scheme, so nothing is really opened.
class UrlCatcher : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> urls;
public Q_SLOTS:
    void open(const QUrl &url) { urls.append(url); }
};

} // namespace

TEST(Browser, HandsTheUrlUnchangedToTheDesktop)
{
    UrlCatcher catcher;
    QDesktopServices::setUrlHandler(QStringLiteral("https"), &catcher, "open");
    const QUrl url(QStringLiteral("https://orvanta.example/api/auth/token-exchange?code=a%26b&next=/purchase"));
    EXPECT_TRUE(Browser::system().openUrl(url));
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
    ASSERT_EQ(catcher.urls.size(), 1);
    EXPECT_EQ(catcher.urls[0].toString(QUrl::FullyEncoded), url.toString(QUrl::FullyEncoded));
}

#include "BrowserTest.moc"
