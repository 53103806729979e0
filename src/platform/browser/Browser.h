#pragma once

// Opening pages in the user's default browser (sign-in, purchases).

#include <QUrl>

namespace orvanta {

class Browser
{
public:
    virtual ~Browser() = default;

    // Hands the URL to the desktop's default browser; false when the desktop refused it.
    virtual bool openUrl(const QUrl &url) = 0;

    // The desktop's browser, through QDesktopServices; refuses at once when the desktop has none.
    static Browser &system();
};

} // namespace orvanta
