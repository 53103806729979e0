#pragma once

// The signed-in account's balance of audio seconds: polled from the backend while signed in,
// zero otherwise, reduced locally after each narration; also the purchase hand-off and the
// account's usage statistics.

#include "account/BalanceAPIResponse.h"
#include "account/UsageAPIResponse.h"
#include "platform/async/Liveness.h"
#include "platform/async/Task.h"

#include <QObject>
#include <QString>
#include <QUrl>

#include <chrono>
#include <exception>
#include <memory>
#include <optional>

namespace orvanta {

class AuthManager;
class AuthState;
class Browser;
class Clock;
class Config;
class Scheduler;
class Timer;
class WakeSource;

class BalanceManager : public QObject
{
    Q_OBJECT
    Q_PROPERTY(qint64 balanceSeconds READ balanceSeconds NOTIFY balanceSecondsChanged)
    Q_PROPERTY(qint64 minutesRemaining READ minutesRemaining NOTIFY minutesRemainingChanged)
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY isLoadingChanged)
    Q_PROPERTY(std::optional<QString> lastError READ lastError NOTIFY lastErrorChanged)

public:
    // The account's usage for one period, as the backend reports it.
    struct UsageStatsResponse
    {
        qint64 narrations = 0;
        double minutes = 0;
        qint64 seconds = 0;
    };

    // Between balance polls while signed in.
    static constexpr std::chrono::seconds kRefreshInterval{60};
    // A refresh within this long of the start of the previous one is skipped.
    static constexpr std::chrono::seconds kMinimumRefreshInterval{5};

    // The collaborators must outlive the manager; the configuration is read at each request.
    BalanceManager(AuthManager &authManager, const Config &config, Clock &clock, Scheduler &scheduler,
                   Browser &browser, WakeSource &wakeSource, QObject *parent = nullptr);
    ~BalanceManager() override;

    static BalanceManager &shared();

    qint64 balanceSeconds() const { return m_balanceSeconds; }
    qint64 minutesRemaining() const { return m_minutesRemaining; }
    bool isLoading() const { return m_isLoading; }
    std::optional<QString> lastError() const { return m_lastError; }

    // Fetches and publishes the balance; never fails (failures go to lastError or sign the account out).
    // Returns at once while another refresh runs or within the throttle of the last one.
    Task<void> refreshBalance();
    // For a caller that knows the balance has just changed (a purchase): waits for a refresh under
    // way, then fetches once more regardless of the throttle. Never fails, like refreshBalance().
    Task<void> refreshBalanceForced();
    // The balance as hours and minutes: "59m", "1h", "1h 30m".
    QString balanceText() const;
    // Opens the purchase page through a one-time code while signed in, the home page otherwise.
    void openPurchasePage();
    Task<void> openPurchaseWithExchangeCode();
    // Subtracts a finished narration's duration (rounded to whole seconds) until the next poll corrects it.
    void deductUsage(double seconds);
    // The account's usage for "week", "month" or "all"; absent when signed out or on any failure.
    Task<std::optional<UsageStatsResponse>> fetchUsageStats(QString period);

Q_SIGNALS:
    // Emitted on every assignment, also when the value does not change.
    void balanceSecondsChanged(qint64 balanceSeconds);
    void minutesRemainingChanged(qint64 minutesRemaining);
    void isLoadingChanged(bool isLoading);
    void lastErrorChanged(const std::optional<QString> &lastError);

private:
    void setupWakeObserver();
    void subscribeToAuthState();
    void onAuthState(const AuthState &state);
    // Runs one refresh past the guards and keeps it as the refresh under way.
    Task<void> startRefresh(std::chrono::steady_clock::time_point now);
    Task<void> performRefresh();

    Task<BalanceAPIResponse> fetchBalance(QString accessToken);
    Task<UsageAPIResponse> fetchUsage(QString accessToken, QString period);
    Task<QString> generateExchangeCode(QString accessToken);
    QUrl homePage() const;
    // For an error that refuses the session: writes the line with its text, signs out and returns true.
    bool signOutOnRefusal(const std::exception_ptr &failure, const QString &line);

    void setBalanceSeconds(qint64 value);
    void setMinutesRemaining(qint64 value);
    void setIsLoading(bool value);
    void setLastError(const std::optional<QString> &value);

    qint64 m_balanceSeconds = 0;
    qint64 m_minutesRemaining = 0;
    bool m_isLoading = false;
    std::optional<QString> m_lastError;
    AuthManager &m_authManager;
    std::unique_ptr<Timer> m_refreshTimer;
    // Monotonic, so a change of the wall clock neither blocks nor hurries refreshes.
    std::optional<std::chrono::steady_clock::time_point> m_lastRefreshTime;
    bool m_isRefreshing = false;
    // Resolved when the refresh under way (or the last one) has ended; how many have started so far.
    Completion<void> m_refreshDone;
    quint64 m_refreshesStarted = 0;

    const Config &m_config;
    Clock &m_clock;
    Browser &m_browser;
    WakeSource &m_wakeSource;
    Liveness m_liveness;
};

} // namespace orvanta
