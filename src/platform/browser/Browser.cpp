#include "platform/browser/Browser.h"

#include <QDesktopServices>
#include <QStandardPaths>

namespace orvanta {

namespace {

// Qt finds a browser through xdg-open or $BROWSER, and logs the whole address when it finds
// neither; our addresses can carry one-time codes, so the same test is made here first.
bool desktopHasBrowser()
{
    return !QStandardPaths::findExecutable(QStringLiteral("xdg-open")).isEmpty()
        || !qEnvironmentVariableIsEmpty("BROWSER");
}

class DesktopBrowser final : public Browser
{
public:
    bool openUrl(const QUrl &url) override { return desktopHasBrowser() && QDesktopServices::openUrl(url); }
};

} // namespace

Browser &Browser::system()
{
    static DesktopBrowser browser;
    return browser;
}

} // namespace orvanta
