#pragma once

// A browser that only remembers what it was asked to open.

#include "platform/browser/Browser.h"

#include <QList>

namespace orvanta::test {

class RecordingBrowser final : public Browser
{
public:
    bool openUrl(const QUrl &url) override
    {
        opened.append(url);
        return succeed;
    }

    QList<QUrl> opened;
    bool succeed = true;
};

} // namespace orvanta::test
