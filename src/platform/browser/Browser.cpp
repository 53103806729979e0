#include "platform/browser/Browser.h"

#include <QDesktopServices>

namespace orvanta {

namespace {

class DesktopBrowser final : public Browser
{
public:
    bool openUrl(const QUrl &url) override { return QDesktopServices::openUrl(url); }
};

} // namespace

Browser &Browser::system()
{
    static DesktopBrowser browser;
    return browser;
}

} // namespace orvanta
