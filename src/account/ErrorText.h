#pragma once

// Texts of the errors that reach the account code: its own, decoding and transport failures.

#include <QString>

#include <exception>

namespace orvanta {

// The display text (an AuthError's or BalanceError's own text, the system's text of a transport failure).
QString localizedDescription(const std::exception_ptr &error);
// The error's plain form for console lines: case name and payload for our own errors.
QString plainDescription(const std::exception_ptr &error);
bool isAuthError(const std::exception_ptr &error);

} // namespace orvanta
