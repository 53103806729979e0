#include "account/BalanceManager.h"

#include "account/AuthManager.h"
#include "account/BalanceError.h"
#include "account/ErrorText.h"
#include "account/GenerateCodeResponse.h"
#include "account/QueryUrl.h"
#include "platform/browser/Browser.h"
#include "platform/clock/Clock.h"
#include "platform/config/Config.h"
#include "platform/net/Http.h"
#include "platform/wake/WakeSource.h"

#include <cmath>
#include <cstdio>

namespace orvanta {

namespace {

constexpr const char *kBalancePath = "/api/credits/balance";
constexpr const char *kUsagePath = "/api/credits/usage";
constexpr const char *kGenerateCodePath = "/api/auth/generate-code";
constexpr const char *kTokenExchangePath = "/api/auth/token-exchange";
constexpr const char *kPurchasePath = "/purchase";

void consoleLine(const QString &line)
{
    std::fprintf(stderr, "%s\n", line.toUtf8().constData());
}

QNetworkRequest backendRequest(const QUrl &url, const QString &accessToken)
{
    QNetworkRequest request = Http::request(url);
    Http::setBearer(request, accessToken);
    return request;
}

// Balance and usage: 401 means the backend refused the token, any other status is its error.
void throwForBalanceStatus(int status)
{
    if (status == 401)
        throw BalanceError::unauthorized();
    throw BalanceError::serverError(status);
}

} // namespace

BalanceManager::BalanceManager(AuthManager &authManager, const Config &config, Clock &clock, Scheduler &scheduler,
                               Browser &browser, WakeSource &wakeSource, QObject *parent)
    : QObject(parent), m_authManager(authManager), m_refreshTimer(scheduler.createTimer()), m_config(config),
      m_clock(clock), m_browser(browser), m_wakeSource(wakeSource)
{
    subscribeToAuthState();
    setupWakeObserver();
}

BalanceManager::~BalanceManager() = default;

BalanceManager &BalanceManager::shared()
{
    static auto *manager = new BalanceManager(AuthManager::shared(), Config::instance(), Clock::system(),
                                              Scheduler::system(), Browser::system(), WakeSource::system());
    return *manager;
}

void BalanceManager::setBalanceSeconds(qint64 value)
{
    m_balanceSeconds = value;
    Q_EMIT balanceSecondsChanged(m_balanceSeconds);
}

void BalanceManager::setMinutesRemaining(qint64 value)
{
    m_minutesRemaining = value;
    Q_EMIT minutesRemainingChanged(m_minutesRemaining);
}

void BalanceManager::setIsLoading(bool value)
{
    m_isLoading = value;
    Q_EMIT isLoadingChanged(m_isLoading);
}

void BalanceManager::setLastError(const std::optional<QString> &value)
{
    m_lastError = value;
    Q_EMIT lastErrorChanged(m_lastError);
}

void BalanceManager::setupWakeObserver()
{
    connect(&m_wakeSource, &WakeSource::woke, this, [this] {
        if (!m_authManager.state().isSignedIn())
            return;
        consoleLine(QStringLiteral("System woke - refreshing auth tokens"));
        detach(refreshBalance());
    });
}

void BalanceManager::subscribeToAuthState()
{
    // Delivered from the event loop, the current value first.
    connect(&m_authManager, &AuthManager::stateChanged, this, &BalanceManager::onAuthState, Qt::QueuedConnection);
    QMetaObject::invokeMethod(
        this, [this, current = m_authManager.state()] { onAuthState(current); }, Qt::QueuedConnection);
}

void BalanceManager::onAuthState(const AuthState &state)
{
    if (state.isSignedIn()) {
        if (!m_refreshTimer->isActive())
            m_refreshTimer->start(kRefreshInterval, true, [this] { detach(refreshBalance()); });
        detach(refreshBalance());
        return;
    }
    m_refreshTimer->stop();
    setBalanceSeconds(0);
    setMinutesRemaining(0);
}

Task<void> BalanceManager::refreshBalance()
{
    if (!m_authManager.state().isSignedIn()) {
        setBalanceSeconds(0);
        setMinutesRemaining(0);
        co_return;
    }
    if (m_isRefreshing)
        co_return;
    const auto now = m_clock.monotonicNow();
    if (m_lastRefreshTime && now - *m_lastRefreshTime < kMinimumRefreshInterval)
        co_return;
    co_await startRefresh(now);
}

Task<void> BalanceManager::refreshBalanceForced()
{
    const Liveness::Token alive = m_liveness.token();
    const quint64 startedBefore = m_refreshesStarted;
    while (m_isRefreshing) {
        const Completion<void> running = m_refreshDone;
        // A refresh that began after this call already sees what the caller wants seen.
        const bool startedSinceCall = m_refreshesStarted > startedBefore;
        co_await running;
        if (startedSinceCall || !alive.alive())
            co_return;
    }
    if (!m_authManager.state().isSignedIn()) {
        setBalanceSeconds(0);
        setMinutesRemaining(0);
        co_return;
    }
    co_await startRefresh(m_clock.monotonicNow());
}

Task<void> BalanceManager::startRefresh(std::chrono::steady_clock::time_point now)
{
    m_isRefreshing = true;
    ++m_refreshesStarted;
    // The start of this attempt, whatever its outcome, blocks the next few seconds.
    m_lastRefreshTime = now;
    // Set before the refresh runs: whoever comes in while it waits finds this one.
    const Completion<void> done;
    m_refreshDone = done;
    co_await performRefresh();
    done.resolve();
}

Task<void> BalanceManager::performRefresh()
{
    const Liveness::Token alive = m_liveness.token();
    const quint64 session = m_authManager.sessionGeneration();
    setIsLoading(true);
    setLastError(std::nullopt);

    std::exception_ptr failure;
    std::optional<BalanceAPIResponse> balance;
    try {
        const QString token = co_await m_authManager.getValidAccessToken();
        if (alive.alive() && m_authManager.sessionGeneration() == session)
            balance = co_await fetchBalance(token);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!alive.alive())
        co_return;
    // The balance, or the failure, of a session that has ended since is not this session's.
    if (m_authManager.sessionGeneration() == session) {
        if (balance) {
            setBalanceSeconds(balance->balance_seconds);
            setMinutesRemaining(balance->minutes_remaining);
        } else if (failure && !signOutOnRefusal(failure, QStringLiteral("Auth error during balance refresh: "))) {
            setLastError(localizedDescription(failure));
        }
    }
    setIsLoading(false);
    m_isRefreshing = false;
}

bool BalanceManager::signOutOnRefusal(const std::exception_ptr &failure, const QString &line)
{
    // The access token cannot be had any more: the session is over.
    if (!isSessionRefusal(failure))
        return false;
    consoleLine(line + localizedDescription(failure));
    m_authManager.signOut();
    return true;
}

QString BalanceManager::balanceText() const
{
    const qint64 minutes = m_balanceSeconds / 60;
    if (m_balanceSeconds < 3600)
        return QStringLiteral("%1m").arg(minutes);
    const qint64 hours = m_balanceSeconds / 3600;
    const qint64 rest = minutes - (minutes / 60) * 60;
    if (rest == 0)
        return QStringLiteral("%1h").arg(hours);
    return QStringLiteral("%1h %2m").arg(hours).arg(rest);
}

void BalanceManager::deductUsage(double seconds)
{
    // Durations come from finished narrations; anything else would corrupt the balance.
    if (!std::isfinite(seconds) || seconds < 0)
        return;
    const auto used = qint64(std::round(seconds));
    setBalanceSeconds(std::max<qint64>(m_balanceSeconds - used, 0));
    setMinutesRemaining(m_balanceSeconds / 60);
}

QUrl BalanceManager::homePage() const
{
    return QUrl(m_config.backendUrl);
}

void BalanceManager::openPurchasePage()
{
    if (m_authManager.state().isSignedIn()) {
        detach(openPurchaseWithExchangeCode());
        return;
    }
    m_browser.openUrl(homePage());
}

Task<void> BalanceManager::openPurchaseWithExchangeCode()
{
    const Liveness::Token alive = m_liveness.token();
    const quint64 session = m_authManager.sessionGeneration();
    QString code;
    std::exception_ptr failure;
    try {
        const QString token = co_await m_authManager.getValidAccessToken();
        if (alive.alive())
            code = co_await generateExchangeCode(token);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!alive.alive())
        co_return;
    // A code of a session that has ended since would sign the browser in to that one.
    if (!failure && m_authManager.sessionGeneration() != session) {
        m_browser.openUrl(homePage());
        co_return;
    }
    if (failure) {
        consoleLine(QStringLiteral("Failed to generate exchange code: ") + plainDescription(failure));
        m_browser.openUrl(homePage());
        co_return;
    }
    const QUrl url = queryUrl(m_config.backendUrl, QString::fromLatin1(kTokenExchangePath),
        { { QStringLiteral("code"), code }, { QStringLiteral("next"), QString::fromLatin1(kPurchasePath) } });
    m_browser.openUrl(url.isValid() ? url : homePage());
}

Task<std::optional<BalanceManager::UsageStatsResponse>> BalanceManager::fetchUsageStats(QString period)
{
    if (!m_authManager.state().isSignedIn())
        co_return std::nullopt;
    const Liveness::Token alive = m_liveness.token();
    const quint64 session = m_authManager.sessionGeneration();
    std::optional<UsageAPIResponse> usage;
    std::exception_ptr failure;
    try {
        const QString token = co_await m_authManager.getValidAccessToken();
        if (alive.alive())
            usage = co_await fetchUsage(token, period);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!alive.alive() || m_authManager.sessionGeneration() != session)
        co_return std::nullopt;
    if (failure) {
        if (!signOutOnRefusal(failure, QStringLiteral("Auth error during usage stats fetch: ")))
            consoleLine(QStringLiteral("Failed to fetch usage stats: ") + plainDescription(failure));
        co_return std::nullopt;
    }
    co_return UsageStatsResponse{usage->narrations, usage->minutes, usage->seconds};
}

// --- Credits requests ---

Task<BalanceAPIResponse> BalanceManager::fetchBalance(QString accessToken)
{
    const HttpResponse response = co_await Http::send(
        backendRequest(QUrl(m_config.backendUrl + QLatin1String(kBalancePath)), accessToken), "GET");
    if (response.status != 200)
        throwForBalanceStatus(response.status);
    co_return BalanceAPIResponse::decode(response.body);
}

Task<UsageAPIResponse> BalanceManager::fetchUsage(QString accessToken, QString period)
{
    const QUrl url
        = queryUrl(m_config.backendUrl, QString::fromLatin1(kUsagePath), { { QStringLiteral("period"), period } });
    const HttpResponse response = co_await Http::send(backendRequest(url, accessToken), "GET");
    if (response.status != 200)
        throwForBalanceStatus(response.status);
    co_return UsageAPIResponse::decode(response.body);
}

Task<QString> BalanceManager::generateExchangeCode(QString accessToken)
{
    const HttpResponse response = co_await Http::send(
        backendRequest(QUrl(m_config.backendUrl + QLatin1String(kGenerateCodePath)), accessToken), "POST");
    // Any refusal, 401 included, is an invalid response here.
    if (response.status != 200)
        throw BalanceError::invalidResponse();
    co_return GenerateCodeResponse::decode(response.body).code;
}

} // namespace orvanta
