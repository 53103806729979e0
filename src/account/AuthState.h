#pragma once

// The sign-in state: signed in with the account's e-mail, unknown while a stored session is checked, or signed out.

#include <QMetaType>
#include <QString>

namespace orvanta {

class AuthState
{
public:
    enum class Kind { signedIn, unknown, signedOut };

    AuthState() = default;
    static AuthState signedIn(QString email) { return AuthState(Kind::signedIn, std::move(email)); }
    static AuthState unknown() { return AuthState(Kind::unknown, {}); }
    static AuthState signedOut() { return AuthState(Kind::signedOut, {}); }

    Kind kind() const { return m_kind; }
    bool isSignedIn() const { return m_kind == Kind::signedIn; }
    // The e-mail while signed in, empty otherwise.
    const QString &email() const { return m_email; }

    bool operator==(const AuthState &other) const { return m_kind == other.m_kind && m_email == other.m_email; }
    bool operator!=(const AuthState &other) const { return !(*this == other); }

private:
    AuthState(Kind kind, QString email) : m_kind(kind), m_email(std::move(email)) {}

    Kind m_kind = Kind::unknown;
    QString m_email;
};

} // namespace orvanta

Q_DECLARE_METATYPE(orvanta::AuthState)
