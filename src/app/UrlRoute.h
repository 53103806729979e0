#pragma once

// Where a callback URL from the browser goes. The sign-in page returns to
// <scheme>://auth/callback#access_token=..., the purchase pages to <scheme>://purchase/success.

#include <QString>

namespace orvanta {

enum class UrlRoute {
    ignored,
    authCallback, // host "auth", path "/callback": the tokens travel in the fragment
    authError, // host "auth", path "/error": nothing to do
    purchaseSuccess, // host "purchase", path "/success"
};

// Routes a URL of the given scheme by its host and path, both compared exactly and case-sensitively
// on the URL as written (QUrl would lower-case the host). The query and the fragment take no part.
// A URL of another scheme, or without a host, is ignored.
UrlRoute routeUrl(const QString &url, const QString &scheme);

// True when the text is a URL of that scheme (compared without regard to case, as schemes are).
bool hasScheme(const QString &url, const QString &scheme);

} // namespace orvanta
