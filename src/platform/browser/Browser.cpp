#include "platform/browser/Browser.h"

#include <QDesktopServices>
#include <QString>
#include <QStringList>

#include <cstdio>
#include <utility>

namespace orvanta {

namespace {

// Qt's notices when it cannot open an address quote the whole address, and ours carry one-time
// codes: while a page is handed over, its address is cut out of every message.
QtMessageHandler g_previousHandler = nullptr;
QStringList g_addressForms;

void redactingHandler(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    QString text = message;
    for (const QString &form : std::as_const(g_addressForms))
        text.replace(form, QStringLiteral("<address>"));
    if (g_previousHandler) {
        g_previousHandler(type, context, text);
        return;
    }
    std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, text)));
}

class DesktopBrowser final : public Browser {
public:
    bool openUrl(const QUrl &url) override
    {
        // Everything here runs on the GUI thread; other threads' messages meanwhile pass through unchanged.
        g_addressForms = { url.toString(QUrl::FullyEncoded), url.toString(), url.toDisplayString() };
        g_addressForms.removeDuplicates();
        g_previousHandler = qInstallMessageHandler(redactingHandler);
        const bool opened = QDesktopServices::openUrl(url);
        qInstallMessageHandler(g_previousHandler);
        g_previousHandler = nullptr;
        g_addressForms.clear();
        return opened;
    }
};

} // namespace

Browser &Browser::system()
{
    static DesktopBrowser browser;
    return browser;
}

} // namespace orvanta
