#pragma once

// Refusals of the backend's credits requests, each with the text shown to the user.

#include <QString>

#include <stdexcept>

namespace orvanta {

class BalanceError : public std::runtime_error
{
public:
    enum class Kind { serverError, invalidResponse, unauthorized };

    static BalanceError serverError(qint64 status) { return BalanceError(Kind::serverError, status); }
    static BalanceError invalidResponse() { return BalanceError(Kind::invalidResponse, 0); }
    static BalanceError unauthorized() { return BalanceError(Kind::unauthorized, 0); }

    Kind kind() const { return m_kind; }
    // The HTTP status of a serverError.
    qint64 status() const { return m_status; }
    // The display text.
    QString errorDescription() const;
    // The case name with its payload, e.g. serverError(500), for console lines.
    QString plainDescription() const;

private:
    BalanceError(Kind kind, qint64 status);

    Kind m_kind;
    qint64 m_status;
};

} // namespace orvanta
