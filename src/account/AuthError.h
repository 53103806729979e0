#pragma once

// Errors of the sign-in session, each with the text shown to the user.

#include <QMetaType>
#include <QString>

#include <exception>
#include <optional>
#include <string>

namespace orvanta {

class AuthError : public std::exception
{
public:
    enum class Kind { networkError, authenticationFailed, invalidURL, tokenRefreshFailed, userCancelled };

    static AuthError networkError(QString detail) { return AuthError(Kind::networkError, std::move(detail)); }
    static AuthError authenticationFailed(QString detail)
    {
        return AuthError(Kind::authenticationFailed, std::move(detail));
    }
    static AuthError invalidURL() { return AuthError(Kind::invalidURL, {}); }
    static AuthError tokenRefreshFailed() { return AuthError(Kind::tokenRefreshFailed, {}); }
    static AuthError userCancelled() { return AuthError(Kind::userCancelled, {}); }

    Kind kind() const { return m_kind; }
    // The text carried by networkError and authenticationFailed.
    const QString &detail() const { return m_detail; }

    // The display text.
    QString errorDescription() const;
    // The case name with its payload, e.g. authenticationFailed("Not signed in"), for console lines.
    QString plainDescription() const;
    const char *what() const noexcept override { return m_what.c_str(); }

    bool operator==(const AuthError &other) const { return m_kind == other.m_kind && m_detail == other.m_detail; }
    bool operator!=(const AuthError &other) const { return !(*this == other); }

private:
    AuthError(Kind kind, QString detail);

    Kind m_kind;
    QString m_detail;
    std::string m_what;
};

} // namespace orvanta

Q_DECLARE_METATYPE(std::optional<orvanta::AuthError>)
