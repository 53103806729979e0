#pragma once

// Dotted version numbers compared part by part as numbers: "0.10" is newer than "0.9", "1.2" equals
// "1.2.0". A part's trailing text marks a pre-release of that number: "1.2-beta" is older than "1.2".

#include <QString>

namespace orvanta {

class VersionNumber
{
public:
    // Negative, zero or positive as a is older than, the same as or newer than b.
    static int compare(const QString &a, const QString &b);
    static bool isNewer(const QString &candidate, const QString &current) { return compare(candidate, current) > 0; }
};

} // namespace orvanta
