#include "shell/UpdateChecker.h"

#include "shell/UpdateDialog.h"
#include "platform/browser/Browser.h"
#include "platform/clock/Clock.h"
#include "platform/config/Config.h"

namespace orvanta {

UpdateChecker &UpdateChecker::shared()
{
    static auto *checker = new UpdateChecker(QUrl(Config::instance().updateFeedUrl, QUrl::StrictMode), currentVersion(),
                                             Scheduler::system(), Browser::system());
    return *checker;
}

QString UpdateChecker::currentVersion()
{
    return QStringLiteral(ORVANTA_VERSION);
}

UpdateChecker::UpdateChecker(QUrl feedUrl, QString currentVersion, Scheduler &scheduler, Browser &browser,
                             QObject *parent)
    : QObject(parent)
    , m_feedUrl(std::move(feedUrl))
    , m_currentVersion(std::move(currentVersion))
    , m_browser(browser)
    , m_timer(scheduler.createTimer())
{
    qRegisterMetaType<UpdateCheckResult>();
}

UpdateChecker::~UpdateChecker()
{
    *m_alive = false;
    delete m_dialog;
}

void UpdateChecker::checkForUpdates()
{
    UpdateDialog &dialog = ensureDialog();
    dialog.showChecking();
    dialog.show();
    dialog.raise();
    dialog.activateWindow();
    m_userWaiting = true;
    // A check already under way answers this request too.
    if (!m_checking)
        detach(runCheck(true));
}

void UpdateChecker::startAutomaticChecks()
{
    m_timer->start(kFirstCheckDelay, false, [this] {
        m_timer->start(kCheckInterval, true, [this] {
            if (!m_checking)
                detach(runCheck(false));
        });
        if (!m_checking)
            detach(runCheck(false));
    });
}

Task<void> UpdateChecker::runCheck(bool userInitiated)
{
    m_checking = true;
    Q_EMIT checkingChanged();
    const std::shared_ptr<bool> alive = m_alive;
    const UpdateCheckResult result = co_await UpdateCheck::run(m_feedUrl, m_currentVersion);
    if (!*alive)
        co_return; // the checker went away while the feed was read
    m_checking = false;
    Q_EMIT checkingChanged();
    answer(result, userInitiated || m_userWaiting);
}

void UpdateChecker::answer(const UpdateCheckResult &result, bool userInitiated)
{
    m_userWaiting = false;
    Q_EMIT checkFinished(result, userInitiated);
    if (!userInitiated) {
        // Silent unless there is news, and each version is announced once.
        if (result.kind != UpdateCheckResult::Kind::updateAvailable || result.item.version == m_announcedVersion)
            return;
    }
    if (result.kind == UpdateCheckResult::Kind::updateAvailable)
        m_announcedVersion = result.item.version;
    if (!userInitiated && !m_dialog) {
        UpdateDialog &dialog = ensureDialog();
        dialog.showResult(result);
        dialog.show();
        return;
    }
    if (m_dialog)
        m_dialog->showResult(result);
}

UpdateDialog *UpdateChecker::dialog() const
{
    return m_dialog;
}

UpdateDialog &UpdateChecker::ensureDialog()
{
    if (!m_dialog) {
        m_dialog = new UpdateDialog(m_currentVersion, m_browser);
        m_dialog->setAttribute(Qt::WA_DeleteOnClose);
    }
    return *m_dialog;
}

} // namespace orvanta
