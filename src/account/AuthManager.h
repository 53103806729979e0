#pragma once

// The account session: the published sign-in state, the browser sign-in and its URL callback,
// the check of a stored session at start-up and after wake, sign-out, and the access token kept
// usable through one shared refresh with retries.

#include "account/AuthError.h"
#include "account/AuthProvider.h"
#include "account/AuthState.h"
#include "account/SupabaseUser.h"
#include "account/TokenResponse.h"
#include "platform/async/Liveness.h"
#include "platform/async/Task.h"

#include <QObject>
#include <QString>

#include <chrono>
#include <memory>
#include <optional>

namespace orvanta {

class Browser;
class Clock;
class Config;
class KeychainHelper;
class Scheduler;
class Timer;
class WakeSource;

// Writes "[AuthManager] " and the message as one line to stderr. Never pass a token, a key or
// anything that tells who the user is (the e-mail address).
void logAuth(const QString &message);

class AuthManager : public QObject
{
    Q_OBJECT
    Q_PROPERTY(orvanta::AuthState state READ state NOTIFY stateChanged)
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY isLoadingChanged)
    Q_PROPERTY(std::optional<orvanta::AuthError> currentError READ currentError NOTIFY currentErrorChanged)

public:
    // getValidAccessToken refreshes a token that expires sooner than this.
    static constexpr double kAccessTokenMarginSeconds = 60;
    // The wake check refreshes a token that expires sooner than this.
    static constexpr double kWakeMarginSeconds = 300;
    static constexpr int kRefreshAttempts = 3;
    // A browser sign-in that brought no callback stops showing as in progress after this.
    static constexpr std::chrono::seconds kSignInTimeout{60};
    // A callback is honoured only this long after the sign-in that this process started.
    static constexpr std::chrono::minutes kCallbackWindow{10};
    // When the service could not be reached at start-up, the stored session is checked again after this.
    static constexpr std::chrono::seconds kSessionRecheckInterval{60};

    // The collaborators must outlive the manager; the configuration is read at each request.
    AuthManager(KeychainHelper &keychain, const Config &config, Clock &clock, Scheduler &scheduler, Browser &browser,
                WakeSource &wakeSource, QObject *parent = nullptr);
    ~AuthManager() override;

    static AuthManager &shared();

    // False without the authentication service's public key: no session is checked or started,
    // and a stored one is left alone.
    bool isServiceConfigured() const;

    AuthState state() const { return m_state; }
    bool isLoading() const { return m_isLoading; }
    std::optional<AuthError> currentError() const { return m_currentError; }

    // Opens the hosted sign-in page for the provider in the browser; the result arrives through the callback.
    void startSignIn(AuthProvider provider);
    // The whole callback URL (host "auth", path "/callback") as it reached the application.
    void handleAuthCallback(const QString &url);
    // Deletes the session tokens (the own API key stays) and publishes signedOut.
    void signOut();

    // An access token that does not expire within a minute, refreshed first when needed. Throws
    // AuthError when there is no session or the service refused the refresh (networkError when its
    // answer refused nothing: a redirect, 404, 408, 429, 5xx); KeychainUnavailable when the keyring
    // cannot be read; a transport or decoding failure of the last attempt is passed on unchanged.
    Task<QString> getValidAccessToken();
    // True when the token's own expiry claim lies less than margin seconds ahead, or cannot be read.
    bool isTokenExpiringSoon(const QString &token, double margin) const;

    // Changes at every sign-out and sign-in: work that began for one session drops its result
    // when it ends in another.
    quint64 sessionGeneration() const { return m_session; }

    // The hosted service's two requests.
    Task<SupabaseUser> fetchUser(QString accessToken);
    Task<TokenResponse> requestTokenRefresh(QString refreshToken);

    // Trades the refresh token for a new pair, up to maxAttempts times with growing waits; each retry
    // sends the refresh token stored at that moment (the service rotates them).
    Task<void> refreshWithRetry(QString refreshToken, int maxAttempts);
    // One refresh: stores the new pair, fetches the user and publishes signedIn.
    Task<void> refreshSession(QString refreshToken);

Q_SIGNALS:
    // Emitted on every assignment, also when the value does not change.
    void stateChanged(const orvanta::AuthState &state);
    void isLoadingChanged(bool isLoading);
    void currentErrorChanged(const std::optional<orvanta::AuthError> &currentError);
    // A sign-in completed: the application comes to the front.
    void activationRequested();

private:
    Task<void> checkExistingSession();
    Task<void> restoreSession(QString accessToken);
    void setupWakeObserver();
    Task<void> handleSystemWake();
    Task<void> completeSignIn(QString accessToken, QString refreshToken);
    // Publishes a sign-out whose removals the keyring did not carry out.
    Task<void> reportSignOut(Task<bool> accessRemoved, Task<bool> refreshRemoved);
    // Joins the refresh in flight or starts the shared one with the refresh token.
    Task<QString> sharedRefresh(QString refreshToken);
    Task<QString> runSharedRefresh(QString refreshToken, quint64 generation);
    // Checks the stored session again as soon as the keyring has answered what it holds.
    void checkWhenKeyringAnswers();
    // Keeps the stored session after a check that could not reach the service.
    void keepSessionAfterUnreachableCheck();
    // After a wait: true, with a line in the log, when the session has changed since the
    // coroutine took the generation. Call only while the manager is alive.
    bool sessionEndedSince(quint64 session) const;
    // Throws when the session changed since the coroutine took the generation.
    void throwIfSessionChanged(quint64 session) const;
    // A sign-out or a new sign-in: what was under way for the old session drops its result.
    void beginNewSession();
    // True while a sign-in started here may still bring its callback.
    bool isSignInPending() const;

    void setState(const AuthState &state);
    void setIsLoading(bool isLoading);
    void setCurrentError(const std::optional<AuthError> &error);

    AuthState m_state;
    bool m_isLoading = false;
    std::optional<AuthError> m_currentError;
    KeychainHelper &m_keychain;
    std::optional<Task<QString>> m_refreshTask;
    quint64 m_refreshGeneration = 0;
    quint64 m_session = 0;
    bool m_waitingForKeyring = false;

    const Config &m_config;
    Clock &m_clock;
    Scheduler &m_scheduler;
    Browser &m_browser;
    WakeSource &m_wakeSource;
    std::unique_ptr<Timer> m_signInTimer;
    std::unique_ptr<Timer> m_recheckTimer;
    std::optional<std::chrono::steady_clock::time_point> m_signInStartedAt;
    Liveness m_liveness;
};

} // namespace orvanta
