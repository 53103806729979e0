#pragma once

// Texts of the errors that reach the account code: its own, decoding and transport failures.

#include <QString>

#include <exception>

namespace orvanta {

// The display text (an AuthError's or BalanceError's own text, the system's text of a transport failure).
QString localizedDescription(const std::exception_ptr &error);
// The error's plain form for console lines: case name and payload for our own errors.
QString plainDescription(const std::exception_ptr &error);
// True when the error means the session is refused (an AuthError other than a network error):
// only that ends a session; an outage or a transport failure keeps it.
bool isSessionRefusal(const std::exception_ptr &error);

} // namespace orvanta
