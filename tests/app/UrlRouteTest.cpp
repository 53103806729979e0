#include "app/UrlRoute.h"

#include <gtest/gtest.h>

using namespace orvanta;

TEST(UrlRoute, HostAndPathDecideExactlyAsWritten)
{
    struct Case
    {
        const char *url;
        UrlRoute expected;
    };
    const Case cases[] = {
        {"orvanta://auth/callback#access_token=a.b.c&refresh_token=r", UrlRoute::authCallback},
        {"orvanta://auth/callback", UrlRoute::authCallback},
        {"orvanta://auth/callback?x=1#t", UrlRoute::authCallback},
        {"ORVANTA://auth/callback#t", UrlRoute::authCallback}, // schemes ignore case
        {"orvanta://auth/error", UrlRoute::authError},
        {"orvanta://auth/error?error=access_denied", UrlRoute::authError},
        {"orvanta://purchase/success", UrlRoute::purchaseSuccess},
        {"orvanta://purchase/success?session=1", UrlRoute::purchaseSuccess},
        // Case-sensitive on the raw host, though QUrl would lower-case it.
        {"orvanta://AUTH/callback#t", UrlRoute::ignored},
        {"orvanta://Purchase/success", UrlRoute::ignored},
        {"orvanta://auth/Callback", UrlRoute::ignored},
        // Other paths and hosts.
        {"orvanta://auth/callback/", UrlRoute::ignored},
        {"orvanta://auth/", UrlRoute::ignored},
        {"orvanta://auth", UrlRoute::ignored},
        {"orvanta://purchase/cancel", UrlRoute::ignored},
        {"orvanta://purchase/callback", UrlRoute::ignored},
        {"orvanta://other/callback", UrlRoute::ignored},
        {"orvanta://authx/callback", UrlRoute::ignored},
        // No host.
        {"orvanta:auth/callback", UrlRoute::ignored},
        {"orvanta:/auth/callback", UrlRoute::ignored},
        {"orvanta:///callback", UrlRoute::ignored},
        // A user part or port does not make another host.
        {"orvanta://user@auth/callback", UrlRoute::authCallback},
        {"orvanta://auth:99/callback", UrlRoute::authCallback},
        // A foreign scheme, even with the right host and path.
        {"https://auth/callback#access_token=a", UrlRoute::ignored},
        {"orvantax://auth/callback", UrlRoute::ignored},
        {"orvant://auth/callback", UrlRoute::ignored},
        {"", UrlRoute::ignored},
        {"not a url", UrlRoute::ignored},
        {"orvanta://auth/call back", UrlRoute::ignored},
    };
    for (const auto &c : cases)
        EXPECT_EQ(routeUrl(QString::fromLatin1(c.url), QStringLiteral("orvanta")), c.expected) << c.url;
}

TEST(UrlRoute, TheConfiguredSchemeIsTheOnlyOneRouted)
{
    EXPECT_EQ(routeUrl(QStringLiteral("orvanta-test://purchase/success"), QStringLiteral("orvanta-test")),
              UrlRoute::purchaseSuccess);
    EXPECT_EQ(routeUrl(QStringLiteral("orvanta://purchase/success"), QStringLiteral("orvanta-test")),
              UrlRoute::ignored);
    EXPECT_EQ(routeUrl(QStringLiteral("orvanta://purchase/success"), QString()), UrlRoute::ignored);
}
