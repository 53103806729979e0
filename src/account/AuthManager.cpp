#include "account/AuthManager.h"

#include "account/ErrorText.h"
#include "account/KeychainHelper.h"
#include "account/QueryUrl.h"
#include "account/StrictUtf8.h"
#include "platform/browser/Browser.h"
#include "platform/clock/Clock.h"
#include "platform/config/Config.h"
#include "platform/net/Http.h"
#include "platform/wake/WakeSource.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QRegularExpression>

#include <array>
#include <cctype>
#include <cstdio>
#include <map>

namespace orvanta {

namespace {

constexpr const char *kUserPath = "/auth/v1/user";
constexpr const char *kTokenPath = "/auth/v1/token?grant_type=refresh_token";
constexpr const char *kAuthorizePath = "/auth/v1/authorize";
constexpr const char *kAppCallbackPath = "/auth/app-callback";

// %XY sequences to bytes, read as UTF-8; absent for a malformed sequence or bytes that are not UTF-8.
std::optional<QString> percentDecoded(const QString &value)
{
    QByteArray bytes;
    const QByteArray raw = value.toUtf8();
    for (qsizetype i = 0; i < raw.size(); ++i) {
        if (raw[i] != '%') {
            bytes += raw[i];
            continue;
        }
        if (i + 2 >= raw.size() || !std::isxdigit(static_cast<unsigned char>(raw[i + 1]))
            || !std::isxdigit(static_cast<unsigned char>(raw[i + 2])))
            return std::nullopt;
        bytes += char(QByteArray::fromHex(raw.mid(i + 1, 2)).at(0));
        i += 2;
    }
    return decodeUtf8Strictly(bytes);
}

// The callback fragment's parameters: pieces split at "&", key up to the first "=" after any
// leading "=", value decoded when it decodes; a later key replaces an earlier one.
std::map<QString, QString> fragmentParameters(const QString &fragment)
{
    std::map<QString, QString> params;
    for (const QString &piece : fragment.split(QLatin1Char('&'), Qt::SkipEmptyParts)) {
        qsizetype start = 0;
        while (start < piece.size() && piece[start] == QLatin1Char('='))
            ++start;
        const qsizetype equals = piece.indexOf(QLatin1Char('='), start);
        if (equals < 0 || equals + 1 >= piece.size())
            continue;
        const QString value = piece.mid(equals + 1);
        params[piece.mid(start, equals - start)] = percentDecoded(value).value_or(value);
    }
    return params;
}

// Error codes of a 400 or 403 that refuse the grant or the token itself.
constexpr std::array<const char *, 7> kRefusalCodes = {"invalid_grant",        "invalid_token",
                                                      "bad_jwt",              "refresh_token_not_found",
                                                      "refresh_token_already_used", "session_not_found",
                                                      "session_expired"};

// True when a 400 or 403 body says that the grant or the token is invalid: by its error code
// ("error", "error_code"), or by its message ("invalid refresh token", "invalid JWT", ...).
bool bodyRefusesCredentials(const QByteArray &body)
{
    const QJsonDocument document = QJsonDocument::fromJson(body);
    if (!document.isObject())
        return false;
    const QJsonObject object = document.object();
    for (const char *member : {"error", "error_code", "code"}) {
        const QString code = object.value(QLatin1String(member)).toString().toLower();
        for (const char *refusal : kRefusalCodes)
            if (code == QLatin1String(refusal))
                return true;
    }
    static const QRegularExpression invalidCredential(
        QStringLiteral("\\binvalid\\s+(refresh\\s+token|access\\s+token|token|jwt|grant)\\b"),
        QRegularExpression::CaseInsensitiveOption);
    for (const char *member : {"msg", "message", "error_description"})
        if (invalidCredential.match(object.value(QLatin1String(member)).toString()).hasMatch())
            return true;
    return false;
}

// Only a reply that refuses the credentials ends a session: 401, or a 400 or 403 that says so.
// Anything else (a redirect, 404, 408, 429, 5xx, a captive portal's page) says nothing about them.
bool refusesCredentials(const HttpResponse &response)
{
    if (response.status == 401)
        return true;
    return (response.status == 400 || response.status == 403) && bodyRefusesCredentials(response.body);
}

AuthError serviceOutage(int status)
{
    return AuthError::networkError(QStringLiteral("The authentication service is unavailable (%1)").arg(status));
}

// Ends a coroutine whose manager went away while it waited. Not a refusal: nobody signs out for it.
void throwIfGone(const Liveness::Token &alive)
{
    if (!alive.alive())
        throw AuthError::networkError(QStringLiteral("The session manager has gone"));
}

} // namespace

void logAuth(const QString &message)
{
    std::fprintf(stderr, "[AuthManager] %s\n", message.toUtf8().constData());
}

AuthManager::AuthManager(KeychainHelper &keychain, const Config &config, Clock &clock, Scheduler &scheduler,
                         Browser &browser, WakeSource &wakeSource, QObject *parent)
    : QObject(parent), m_keychain(keychain), m_config(config), m_clock(clock), m_scheduler(scheduler),
      m_browser(browser), m_wakeSource(wakeSource), m_signInTimer(scheduler.createTimer()),
      m_recheckTimer(scheduler.createTimer())
{
    detach(checkExistingSession());
    setupWakeObserver();
}

AuthManager::~AuthManager() = default;

AuthManager &AuthManager::shared()
{
    static auto *manager = new AuthManager(KeychainHelper::shared(), Config::instance(), Clock::system(),
                                           Scheduler::system(), Browser::system(), WakeSource::system());
    return *manager;
}

void AuthManager::setState(const AuthState &state)
{
    m_state = state;
    Q_EMIT stateChanged(m_state);
}

void AuthManager::setIsLoading(bool isLoading)
{
    m_isLoading = isLoading;
    Q_EMIT isLoadingChanged(m_isLoading);
}

void AuthManager::setCurrentError(const std::optional<AuthError> &error)
{
    m_currentError = error;
    Q_EMIT currentErrorChanged(m_currentError);
}

// --- Stored session and wake ---

bool AuthManager::isServiceConfigured() const
{
    return m_config.isAuthConfigured();
}

Task<void> AuthManager::checkExistingSession()
{
    // Every check would be refused without the service's key: leave the stored session for a
    // build that has one.
    if (!isServiceConfigured()) {
        logAuth(QStringLiteral("The authentication service is not configured; the stored session is left alone"));
        setState(AuthState::signedOut());
        co_return;
    }
    const Liveness::Token alive = m_liveness.token();
    const quint64 session = m_session;
    const KeychainValue token = co_await m_keychain.fetch(KeychainKey::accessToken);
    if (!alive.alive() || sessionEndedSince(session))
        co_return;
    if (token.isUnavailable()) {
        logAuth(QStringLiteral("The keyring cannot be read, the stored session is not checked yet"));
        keepSessionAfterUnreachableCheck();
        if (!m_waitingForKeyring)
            checkWhenKeyringAnswers();
        co_return;
    }
    if (token.isPresent()) {
        logAuth(QStringLiteral("Found existing access token, verifying..."));
        detach(restoreSession(token.text));
    } else {
        logAuth(QStringLiteral("No access token found, user is signed out"));
        setState(AuthState::signedOut());
    }
}

Task<void> AuthManager::restoreSession(QString accessToken)
{
    const Liveness::Token alive = m_liveness.token();
    const quint64 session = m_session;
    std::exception_ptr verifyFailure;
    try {
        const SupabaseUser user = co_await fetchUser(accessToken);
        if (!alive.alive() || sessionEndedSince(session))
            co_return;
        logAuth(QStringLiteral("Session restored"));
        setState(AuthState::signedIn(user.email));
        co_return;
    } catch (...) {
        verifyFailure = std::current_exception();
    }
    if (!alive.alive() || sessionEndedSince(session))
        co_return;
    logAuth(QStringLiteral("Token verification failed: ") + localizedDescription(verifyFailure));

    const KeychainValue refreshToken = co_await m_keychain.fetch(KeychainKey::refreshToken);
    if (!alive.alive() || sessionEndedSince(session))
        co_return;
    if (refreshToken.isUnavailable()) {
        keepSessionAfterUnreachableCheck();
        co_return;
    }
    if (!refreshToken.isPresent()) {
        // Without an answer from the service the token may still be good: only a refusal ends the session.
        if (!isSessionRefusal(verifyFailure)) {
            keepSessionAfterUnreachableCheck();
            co_return;
        }
        logAuth(QStringLiteral("No refresh token available, signing out"));
        signOut();
        co_return;
    }

    logAuth(QStringLiteral("Attempting to refresh session..."));
    std::exception_ptr refreshFailure;
    try {
        co_await sharedRefresh(refreshToken.text);
    } catch (...) {
        refreshFailure = std::current_exception();
    }
    if (!refreshFailure || !alive.alive() || sessionEndedSince(session))
        co_return;
    logAuth(QStringLiteral("Refresh failed after retries: ") + localizedDescription(refreshFailure));
    if (isSessionRefusal(refreshFailure))
        signOut();
    else
        keepSessionAfterUnreachableCheck();
}

void AuthManager::checkWhenKeyringAnswers()
{
    m_waitingForKeyring = true;
    m_keychain.whenKnown([this, alive = m_liveness.token(), session = m_session] {
        if (!alive.alive())
            return;
        m_waitingForKeyring = false;
        // A sign-in or sign-out in the meantime has settled the question.
        if (m_session != session || m_state.kind() != AuthState::Kind::unknown)
            return;
        m_recheckTimer->stop();
        // From the event loop: the keyring's answer is still being handed out.
        QMetaObject::invokeMethod(
            this, [this] { detach(checkExistingSession()); }, Qt::QueuedConnection);
    });
}

void AuthManager::keepSessionAfterUnreachableCheck()
{
    logAuth(QStringLiteral("Keeping the stored session; checking again in %1 seconds")
                .arg(kSessionRecheckInterval.count()));
    m_recheckTimer->start(kSessionRecheckInterval, false, [this] {
        // A sign-in or sign-out in the meantime has settled the question.
        if (m_state.kind() == AuthState::Kind::unknown)
            detach(checkExistingSession());
    });
}

void AuthManager::setupWakeObserver()
{
    // The connection goes with the manager, so the handler never outlives it.
    connect(&m_wakeSource, &WakeSource::woke, this, [this] { detach(handleSystemWake()); });
}

Task<void> AuthManager::handleSystemWake()
{
    logAuth(QStringLiteral("System woke - validating session"));
    if (!m_state.isSignedIn()) {
        logAuth(QStringLiteral("Not signed in, skipping wake validation"));
        co_return;
    }
    const Liveness::Token alive = m_liveness.token();
    const quint64 session = m_session;
    const KeychainValue accessToken = co_await m_keychain.fetch(KeychainKey::accessToken);
    if (!alive.alive() || sessionEndedSince(session))
        co_return;
    if (accessToken.isUnavailable()) {
        logAuth(QStringLiteral("The keyring cannot be read after wake, keeping the session"));
        co_return;
    }
    if (!accessToken.isPresent()) {
        logAuth(QStringLiteral("No access token after wake, signing out"));
        signOut();
        co_return;
    }
    if (!isTokenExpiringSoon(accessToken.text, kWakeMarginSeconds)) {
        logAuth(QStringLiteral("Token still valid after wake"));
        co_return;
    }
    logAuth(QStringLiteral("Token expired or expiring soon after wake, refreshing..."));
    const KeychainValue refreshToken = co_await m_keychain.fetch(KeychainKey::refreshToken);
    if (!alive.alive() || sessionEndedSince(session))
        co_return;
    if (refreshToken.isUnavailable()) {
        logAuth(QStringLiteral("The keyring cannot be read after wake, keeping the session"));
        co_return;
    }
    if (!refreshToken.isPresent()) {
        logAuth(QStringLiteral("No refresh token available after wake, signing out"));
        signOut();
        co_return;
    }
    std::exception_ptr failure;
    try {
        co_await sharedRefresh(refreshToken.text);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!alive.alive() || sessionEndedSince(session))
        co_return;
    if (!failure) {
        logAuth(QStringLiteral("Session refreshed successfully after wake"));
        co_return;
    }
    logAuth(QStringLiteral("Failed to refresh session after wake: ") + localizedDescription(failure));
    // The network is often not back right after wake: keep the session unless the service refused it.
    if (isSessionRefusal(failure))
        signOut();
}

bool AuthManager::sessionEndedSince(quint64 session) const
{
    if (m_session == session)
        return false;
    logAuth(QStringLiteral("The session changed while waiting, dropping the result"));
    return true;
}

void AuthManager::throwIfSessionChanged(quint64 session) const
{
    // A sign-out or a new sign-in while this waited: its result belongs to a session that is over.
    if (m_session != session)
        throw AuthError::networkError(QStringLiteral("The session changed"));
}

void AuthManager::beginNewSession()
{
    ++m_session;
    // A refresh of the old session is nobody's business any more; the next caller starts afresh.
    m_refreshTask.reset();
    ++m_refreshGeneration;
}

// --- Browser sign-in ---

void AuthManager::startSignIn(AuthProvider provider)
{
    setIsLoading(true);
    setCurrentError(std::nullopt);
    if (!isServiceConfigured()) {
        logAuth(QStringLiteral("Sign-in is not possible: the authentication service is not configured"));
        setIsLoading(false);
        setCurrentError(AuthError::authenticationFailed(QStringLiteral("The sign-in service is not configured")));
        return;
    }

    const QUrl url = queryUrl(m_config.authUrl, QString::fromLatin1(kAuthorizePath),
                              {{QStringLiteral("provider"), queryValue(provider)},
                               {QStringLiteral("redirect_to"), m_config.backendUrl + QLatin1String(kAppCallbackPath)}});
    if (!url.isValid()) {
        setIsLoading(false);
        setCurrentError(AuthError::invalidURL());
        return;
    }
    if (!m_browser.openUrl(url)) {
        // Nothing will come back: the buttons must not wait for a callback.
        setIsLoading(false);
        setCurrentError(AuthError::authenticationFailed(QStringLiteral("No browser could open the sign-in page")));
        return;
    }
    m_signInStartedAt = m_clock.monotonicNow();
    // One timer for all sign-ins: a new start replaces the deadline of an earlier one.
    m_signInTimer->start(kSignInTimeout, false, [this] {
        if (m_isLoading)
            setIsLoading(false);
    });
}

bool AuthManager::isSignInPending() const
{
    return m_signInStartedAt && m_clock.monotonicNow() - *m_signInStartedAt <= kCallbackWindow;
}

void AuthManager::handleAuthCallback(const QString &url)
{
    logAuth(QStringLiteral("Received auth callback"));
    // Any program can open our URL scheme: only the answer to a sign-in begun here counts.
    if (!isSignInPending()) {
        m_signInStartedAt.reset();
        logAuth(QStringLiteral("Ignoring auth callback: no sign-in is in progress"));
        return;
    }
    setIsLoading(false);

    const qsizetype hash = url.indexOf(QLatin1Char('#'));
    if (hash < 0) {
        logAuth(QStringLiteral("Auth callback missing fragment"));
        setCurrentError(AuthError::authenticationFailed(QStringLiteral("No tokens in callback")));
        return;
    }
    const std::map<QString, QString> params = fragmentParameters(url.mid(hash + 1));
    const auto access = params.find(QStringLiteral("access_token"));
    const auto refresh = params.find(QStringLiteral("refresh_token"));
    if (access == params.end() || refresh == params.end() || !Http::isHeaderSafe(access->second)
        || !Http::isHeaderSafe(refresh->second)) {
        logAuth(QStringLiteral("Auth callback missing tokens in params"));
        setCurrentError(AuthError::authenticationFailed(QStringLiteral("Missing tokens in callback")));
        return;
    }
    // The sign-in stays pending until a callback completes it: any local program can send one with
    // forged tokens, and the genuine one that follows must still be honoured.
    detach(completeSignIn(access->second, refresh->second));
}

Task<void> AuthManager::completeSignIn(QString accessToken, QString refreshToken)
{
    const Liveness::Token alive = m_liveness.token();
    const quint64 session = m_session;
    // The new tokens replace the stored session only once the service has accepted them.
    std::optional<SupabaseUser> user;
    std::exception_ptr failure;
    try {
        user = co_await fetchUser(accessToken);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!alive.alive() || sessionEndedSince(session))
        co_return;
    if (failure) {
        logAuth(QStringLiteral("Failed to fetch user info after callback: ") + localizedDescription(failure));
        setCurrentError(AuthError::authenticationFailed(QStringLiteral("Failed to fetch user info")));
        co_return;
    }
    // Another callback completed the sign-in while this one waited, or its time is up.
    if (!isSignInPending()) {
        logAuth(QStringLiteral("Ignoring auth callback: no sign-in is in progress"));
        co_return;
    }
    // One completed callback per sign-in: a replayed URL finds nothing pending.
    m_signInStartedAt.reset();
    logAuth(QStringLiteral("Saving auth tokens from callback"));
    beginNewSession();
    m_keychain.save(accessToken, KeychainKey::accessToken);
    m_keychain.save(refreshToken, KeychainKey::refreshToken);
    logAuth(QStringLiteral("Sign-in complete"));
    setState(AuthState::signedIn(user->email));
    // A forged or failed callback before this one left its error: the sign-in has succeeded since.
    if (m_currentError)
        setCurrentError(std::nullopt);
    Q_EMIT activationRequested();
}

void AuthManager::signOut()
{
    logAuth(QStringLiteral("Signing out, clearing tokens"));
    beginNewSession();
    const Task<bool> access = m_keychain.removeAsync(KeychainKey::accessToken);
    const Task<bool> refresh = m_keychain.removeAsync(KeychainKey::refreshToken);
    setState(AuthState::signedOut());
    setCurrentError(std::nullopt);
    detach(reportSignOut(access, refresh));
}

Task<void> AuthManager::reportSignOut(Task<bool> accessRemoved, Task<bool> refreshRemoved)
{
    const Liveness::Token alive = m_liveness.token();
    const quint64 session = m_session;
    const bool access = co_await accessRemoved;
    const bool refresh = co_await refreshRemoved;
    if (!alive.alive() || sessionEndedSince(session) || (access && refresh))
        co_return;
    // The keyring kept the tokens (a locked collection): the next start would find the session again.
    logAuth(QStringLiteral("Sign-out could not remove the stored session from the keyring"));
    setCurrentError(AuthError::authenticationFailed(QStringLiteral("Could not remove the stored session")));
}

// --- Access token and refresh ---

Task<QString> AuthManager::getValidAccessToken()
{
    const Liveness::Token alive = m_liveness.token();
    const KeychainValue accessToken = co_await m_keychain.fetch(KeychainKey::accessToken);
    if (!alive.alive() || accessToken.isUnavailable()) {
        logAuth(QStringLiteral("getValidAccessToken: the keyring cannot be read"));
        throw KeychainUnavailable();
    }
    if (!accessToken.isPresent()) {
        logAuth(QStringLiteral("getValidAccessToken: Not signed in (no access token)"));
        throw AuthError::authenticationFailed(QStringLiteral("Not signed in"));
    }
    if (!isTokenExpiringSoon(accessToken.text, kAccessTokenMarginSeconds)) {
        logAuth(QStringLiteral("Token valid, no refresh needed"));
        co_return accessToken.text;
    }
    logAuth(QStringLiteral("Token expired or expiring soon, need to refresh"));
    if (m_refreshTask) {
        logAuth(QStringLiteral("Refresh already in progress, waiting for existing task..."));
        const Task<QString> running = *m_refreshTask;
        co_return co_await running;
    }
    const KeychainValue refreshToken = co_await m_keychain.fetch(KeychainKey::refreshToken);
    if (!alive.alive() || refreshToken.isUnavailable()) {
        logAuth(QStringLiteral("getValidAccessToken: the keyring cannot be read"));
        throw KeychainUnavailable();
    }
    if (!refreshToken.isPresent()) {
        logAuth(QStringLiteral("No refresh token available"));
        throw AuthError::authenticationFailed(QStringLiteral("No refresh token"));
    }
    co_return co_await sharedRefresh(refreshToken.text);
}

Task<QString> AuthManager::sharedRefresh(QString refreshToken)
{
    if (m_refreshTask) {
        logAuth(QStringLiteral("Refresh already in progress, waiting for existing task..."));
    } else {
        // Stored before anyone waits, so every later caller finds it.
        m_refreshTask = runSharedRefresh(refreshToken, ++m_refreshGeneration);
    }
    const Task<QString> running = *m_refreshTask;
    co_return co_await running;
}

Task<QString> AuthManager::runSharedRefresh(QString refreshToken, quint64 generation)
{
    const Liveness::Token alive = m_liveness.token();
    const quint64 session = m_session;
    std::exception_ptr failure;
    try {
        co_await refreshWithRetry(refreshToken, kRefreshAttempts);
    } catch (...) {
        failure = std::current_exception();
    }
    throwIfGone(alive);
    throwIfSessionChanged(session);
    // Cleared from the event loop: until then, late callers receive this result without a new attempt.
    QMetaObject::invokeMethod(
        this,
        [this, generation] {
            if (m_refreshGeneration == generation)
                m_refreshTask.reset();
        },
        Qt::QueuedConnection);
    if (failure)
        std::rethrow_exception(failure);
    const KeychainValue accessToken = m_keychain.held(KeychainKey::accessToken);
    if (accessToken.isUnavailable())
        throw KeychainUnavailable();
    if (!accessToken.isPresent())
        throw AuthError::tokenRefreshFailed();
    co_return accessToken.text;
}

Task<void> AuthManager::refreshWithRetry(QString refreshToken, int maxAttempts)
{
    const Liveness::Token alive = m_liveness.token();
    const quint64 session = m_session;
    std::exception_ptr lastFailure;
    for (int attempt = 1; attempt <= maxAttempts; ++attempt) {
        QString token = refreshToken;
        if (attempt > 1) {
            // The service rotates refresh tokens: an earlier attempt may have stored a new pair.
            const KeychainValue stored = m_keychain.held(KeychainKey::refreshToken);
            // Not knowing is no refusal: nobody is signed out for the keyring's state.
            if (stored.isUnavailable())
                throw KeychainUnavailable();
            if (!stored.isPresent()) {
                logAuth(QStringLiteral("No refresh token available"));
                throw AuthError::authenticationFailed(QStringLiteral("No refresh token"));
            }
            token = stored.text;
        }
        logAuth(QStringLiteral("Refresh attempt %1/%2").arg(attempt).arg(maxAttempts));
        std::exception_ptr failure;
        try {
            co_await refreshSession(token);
        } catch (...) {
            failure = std::current_exception();
        }
        throwIfGone(alive);
        throwIfSessionChanged(session);
        if (!failure) {
            logAuth(QStringLiteral("Refresh succeeded on attempt %1").arg(attempt));
            co_return;
        }
        lastFailure = failure;
        logAuth(QStringLiteral("Refresh attempt %1 failed: %2").arg(attempt).arg(localizedDescription(failure)));
        if (attempt < maxAttempts) {
            const int waitSeconds = 1 << attempt;
            logAuth(QStringLiteral("Waiting %1 seconds before retry...").arg(waitSeconds));
            co_await delay(m_scheduler, std::chrono::seconds(waitSeconds));
            throwIfGone(alive);
            throwIfSessionChanged(session);
        }
    }
    std::rethrow_exception(lastFailure);
}

Task<void> AuthManager::refreshSession(QString refreshToken)
{
    const Liveness::Token alive = m_liveness.token();
    const quint64 session = m_session;
    const TokenResponse pair = co_await requestTokenRefresh(refreshToken);
    throwIfGone(alive);
    throwIfSessionChanged(session);
    if (!Http::isHeaderSafe(pair.access_token) || !Http::isHeaderSafe(pair.refresh_token))
        throw AuthError::tokenRefreshFailed();
    m_keychain.save(pair.access_token, KeychainKey::accessToken);
    m_keychain.save(pair.refresh_token, KeychainKey::refreshToken);
    const SupabaseUser user = co_await fetchUser(pair.access_token);
    throwIfGone(alive);
    throwIfSessionChanged(session);
    logAuth(QStringLiteral("Session refreshed"));
    setState(AuthState::signedIn(user.email));
}

bool AuthManager::isTokenExpiringSoon(const QString &token, double margin) const
{
    const QStringList pieces = token.split(QLatin1Char('.'), Qt::SkipEmptyParts);
    if (pieces.size() != 3)
        return true;
    QByteArray payload = pieces[1].toUtf8();
    payload.replace('-', '+').replace('_', '/');
    while (payload.size() % 4 != 0)
        payload += '=';
    const auto decoded = QByteArray::fromBase64Encoding(payload, QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return true;
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(decoded.decoded, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return true;
    const QJsonValue exp = document.object().value(QStringLiteral("exp"));
    if (!exp.isDouble())
        return true;
    const double now = double(m_clock.now().toMSecsSinceEpoch()) / 1000.0;
    return exp.toDouble() < now + margin;
}

// --- Hosted authentication service ---

Task<SupabaseUser> AuthManager::fetchUser(QString accessToken)
{
    QNetworkRequest request = Http::request(QUrl(m_config.authUrl + QLatin1String(kUserPath)));
    Http::setBearer(request, accessToken);
    request.setRawHeader("apikey", m_config.authAnonKey.toUtf8());
    const HttpResponse response = co_await Http::send(request, "GET");
    if (response.status == 200)
        co_return SupabaseUser::decode(response.body);
    if (refusesCredentials(response))
        throw AuthError::authenticationFailed(QStringLiteral("Failed to fetch user"));
    throw serviceOutage(response.status);
}

Task<TokenResponse> AuthManager::requestTokenRefresh(QString refreshToken)
{
    QNetworkRequest request = Http::request(QUrl(m_config.authUrl + QLatin1String(kTokenPath)));
    request.setRawHeader("Content-Type", "application/json");
    Http::setBearer(request, m_config.authAnonKey);
    request.setRawHeader("apikey", m_config.authAnonKey.toUtf8());
    const QByteArray body =
        QJsonDocument(QJsonObject{{QStringLiteral("refresh_token"), refreshToken}}).toJson(QJsonDocument::Compact);
    const HttpResponse response = co_await Http::send(request, "POST", body);
    if (response.status == 200)
        co_return TokenResponse::decode(response.body);
    if (refusesCredentials(response))
        throw AuthError::tokenRefreshFailed();
    throw serviceOutage(response.status);
}

} // namespace orvanta
