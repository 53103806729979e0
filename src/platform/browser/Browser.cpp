#include "platform/browser/Browser.h"

#include <QDesktopServices>
#include <QMutex>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

#include <cstdio>
#include <utility>

namespace orvanta {

namespace {

// Qt's notices when it cannot open an address quote the whole address, and ours carry one-time
// codes: while a page is handed over, its address is cut out of every message.
// Messages of other threads may pass through meanwhile: the state is read and written under one lock.
QMutex g_mutex;
QtMessageHandler g_previousHandler = nullptr;
QStringList g_addressForms;

void redactingHandler(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    QString text = message;
    QtMessageHandler previous = nullptr;
    {
        const QMutexLocker lock(&g_mutex);
        for (const QString &form : std::as_const(g_addressForms))
            text.replace(form, QStringLiteral("<address>"));
        previous = g_previousHandler;
    }
    if (previous) {
        previous(type, context, text);
        return;
    }
    std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, text)));
}

// Qt looks for xdg-open, a browser named in $DEFAULT_BROWSER or $BROWSER, the desktop's own opener
// and a few browsers by name; when it finds none it only logs the address. The same search is made
// here first, so Qt is not asked at all then.
bool desktopNamesABrowser()
{
    for (const char *variable : { "DEFAULT_BROWSER", "BROWSER" }) {
        if (!qEnvironmentVariableIsEmpty(variable))
            return true;
    }
    const char *const programs[]
        = { "xdg-open", "kfmclient", "gnome-open", "google-chrome", "firefox", "mozilla", "opera" };
    for (const char *program : programs) {
        if (!QStandardPaths::findExecutable(QString::fromLatin1(program)).isEmpty())
            return true;
    }
    return false;
}

class DesktopBrowser final : public Browser {
public:
    bool openUrl(const QUrl &url) override
    {
        if (!desktopNamesABrowser())
            return false;
        QStringList forms = { url.toString(QUrl::FullyEncoded), url.toString(), url.toDisplayString() };
        forms.removeDuplicates();
        {
            const QMutexLocker lock(&g_mutex);
            g_addressForms = std::move(forms);
            g_previousHandler = qInstallMessageHandler(redactingHandler);
        }
        const bool opened = QDesktopServices::openUrl(url);
        const QMutexLocker lock(&g_mutex);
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
