#pragma once

#include <QString>

namespace orvanta {

// A short description of an HTTP status for the user: the standard reason phrase in lower case
// ("unauthorized", "internal server error"), or the status class ("server error") for a code
// without one.
QString httpStatusText(int statusCode);

} // namespace orvanta
