#pragma once

// The program's update checks. "Check for Updates..." always answers in a dialog; the automatic
// checks (shortly after start, then daily) speak only when a newer version is on offer, and then
// once per version per run. The user downloads and installs; nothing is ever run from the feed.

#include "shell/UpdateCheck.h"

#include <QObject>
#include <QPointer>
#include <QUrl>

#include <chrono>
#include <memory>

namespace orvanta {

class Browser;
class Scheduler;
class Timer;
class UpdateDialog;

class UpdateChecker : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool checking READ isChecking NOTIFY checkingChanged)

public:
    static constexpr std::chrono::milliseconds kFirstCheckDelay{std::chrono::seconds(10)};
    static constexpr std::chrono::milliseconds kCheckInterval{std::chrono::hours(24)};

    static UpdateChecker &shared();
    // The version of this build.
    static QString currentVersion();

    UpdateChecker(QUrl feedUrl, QString currentVersion, Scheduler &scheduler, Browser &browser,
                  QObject *parent = nullptr);
    ~UpdateChecker() override;

    // User-initiated: shows the dialog at once and the outcome in it.
    void checkForUpdates();
    // The first check after kFirstCheckDelay, then one every kCheckInterval.
    void startAutomaticChecks();

    bool isChecking() const { return m_checking; }
    // The dialog while it is open.
    UpdateDialog *dialog() const;

Q_SIGNALS:
    void checkingChanged();
    void checkFinished(const orvanta::UpdateCheckResult &result, bool userInitiated);

private:
    Task<void> runCheck(bool userInitiated);
    void answer(const UpdateCheckResult &result, bool userInitiated);
    UpdateDialog &ensureDialog();

    QUrl m_feedUrl;
    QString m_currentVersion;
    Browser &m_browser;
    std::unique_ptr<Timer> m_timer;
    bool m_checking = false;
    bool m_userWaiting = false;
    QString m_announcedVersion;
    QPointer<UpdateDialog> m_dialog;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace orvanta
