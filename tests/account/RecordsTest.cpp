#include "account/AuthError.h"
#include "account/AuthState.h"
#include "account/BalanceAPIResponse.h"
#include "account/BalanceError.h"
#include "account/DecodingError.h"
#include "account/GenerateCodeResponse.h"
#include "account/SupabaseUser.h"
#include "account/TokenResponse.h"
#include "account/UsageAPIResponse.h"

#include <gtest/gtest.h>

#include <functional>

using namespace orvanta;

namespace {

struct DecodeCase
{
    const char *body;
    // Empty: decodes; otherwise the DecodingError's plain form.
    const char *failure;
};

void expectDecodes(const std::function<void(const QByteArray &)> &decode, const std::vector<DecodeCase> &cases)
{
    for (const auto &c : cases) {
        try {
            decode(QByteArray(c.body));
            EXPECT_STREQ("", c.failure) << c.body;
        } catch (const DecodingError &e) {
            EXPECT_EQ(e.plainDescription().toStdString(), c.failure) << c.body;
        }
    }
}

} // namespace

TEST(Records, UserReplyNeedsIdAndEmailAsStringsAndIgnoresTheRest)
{
    const auto user = SupabaseUser::decode(
        R"({"id":"u1","aud":"authenticated","email":"a@b.c","app_metadata":{"provider":"apple"},"identities":[]})");
    EXPECT_EQ(user.id, QStringLiteral("u1"));
    EXPECT_EQ(user.email, QStringLiteral("a@b.c"));
    expectDecodes([](const QByteArray &b) { (void)SupabaseUser::decode(b); },
                  {
                      {R"({"id":"u1"})", "keyNotFound(\"email\")"},
                      {R"({"id":"u1","email":null})", "valueNotFound(\"email\")"},
                      {R"({"id":1,"email":"a@b.c"})", "typeMismatch(\"id\")"},
                      {R"(["u1","a@b.c"])", "dataCorrupted"},
                      {"not json", "dataCorrupted"},
                      {"", "dataCorrupted"},
                  });
}

TEST(Records, TokenReplyNeedsBothTokens)
{
    const auto pair = TokenResponse::decode(R"({"access_token":"a","token_type":"bearer","refresh_token":"r"})");
    EXPECT_EQ(pair.access_token, QStringLiteral("a"));
    EXPECT_EQ(pair.refresh_token, QStringLiteral("r"));
    expectDecodes([](const QByteArray &b) { (void)TokenResponse::decode(b); },
                  {
                      {R"({"refresh_token":"r"})", "keyNotFound(\"access_token\")"},
                      {R"({"access_token":"a","refresh_token":5})", "typeMismatch(\"refresh_token\")"},
                  });
}

TEST(Records, CreditsRepliesDecodeWholeNumbersStrictlyAndMinutesAsAnyNumber)
{
    const auto balance = BalanceAPIResponse::decode(R"({"balance_seconds": 5400, "minutes_remaining": 90, "x": 1})");
    EXPECT_EQ(balance.balance_seconds, 5400);
    EXPECT_EQ(balance.minutes_remaining, 90);
    const auto usage = UsageAPIResponse::decode(R"({"narrations":3,"minutes":7,"seconds":420})");
    EXPECT_EQ(usage.narrations, 3);
    EXPECT_DOUBLE_EQ(usage.minutes, 7.0);
    EXPECT_EQ(usage.seconds, 420);
    EXPECT_DOUBLE_EQ(UsageAPIResponse::decode(R"({"narrations":3,"minutes":7.25,"seconds":435})").minutes, 7.25);
    const auto code = GenerateCodeResponse::decode(R"({"code":"abc","expires_in":300})");
    EXPECT_EQ(code.code, QStringLiteral("abc"));
    EXPECT_EQ(code.expires_in, 300);
    // Large balances survive exactly (no detour through a double that rounds).
    EXPECT_EQ(
        BalanceAPIResponse::decode(R"({"balance_seconds":9007199254740993,"minutes_remaining":0})").balance_seconds,
        9007199254740993LL);

    expectDecodes([](const QByteArray &b) { (void)BalanceAPIResponse::decode(b); },
                  {
                      {R"({"balance_seconds":5400})", "keyNotFound(\"minutes_remaining\")"},
                      {R"({"balance_seconds":12.5,"minutes_remaining":0})", "typeMismatch(\"balance_seconds\")"},
                      {R"({"balance_seconds":"5400","minutes_remaining":90})", "typeMismatch(\"balance_seconds\")"},
                      {R"({"balance_seconds":1e30,"minutes_remaining":90})", "typeMismatch(\"balance_seconds\")"},
                  });
    expectDecodes([](const QByteArray &b) { (void)UsageAPIResponse::decode(b); },
                  {
                      {R"({"narrations":3.5,"minutes":7,"seconds":1})", "typeMismatch(\"narrations\")"},
                      {R"({"narrations":3,"minutes":"7","seconds":1})", "typeMismatch(\"minutes\")"},
                  });
    expectDecodes([](const QByteArray &b) { (void)GenerateCodeResponse::decode(b); },
                  {
                      {R"({"code":"abc"})", "keyNotFound(\"expires_in\")"},
                  });
}

TEST(Records, ErrorTexts)
{
    struct Case
    {
        QString shown;
        QString plain;
        const char *expectedShown;
        const char *expectedPlain;
    };
    const std::vector<Case> cases = {
        {AuthError::networkError("offline").errorDescription(), AuthError::networkError("offline").plainDescription(),
         "Network error: offline", "networkError(\"offline\")"},
        {AuthError::authenticationFailed("Not signed in").errorDescription(),
         AuthError::authenticationFailed("Not signed in").plainDescription(), "Authentication failed: Not signed in",
         "authenticationFailed(\"Not signed in\")"},
        {AuthError::invalidURL().errorDescription(), AuthError::invalidURL().plainDescription(),
         "Invalid authentication URL", "invalidURL"},
        {AuthError::tokenRefreshFailed().errorDescription(), AuthError::tokenRefreshFailed().plainDescription(),
         "Failed to refresh authentication", "tokenRefreshFailed"},
        {AuthError::userCancelled().errorDescription(), AuthError::userCancelled().plainDescription(),
         "Authentication cancelled", "userCancelled"},
        {BalanceError::serverError(500).errorDescription(), BalanceError::serverError(500).plainDescription(),
         "Server error (500)", "serverError(500)"},
        {BalanceError::invalidResponse().errorDescription(), BalanceError::invalidResponse().plainDescription(),
         "Invalid response from server", "invalidResponse"},
        {BalanceError::unauthorized().errorDescription(), BalanceError::unauthorized().plainDescription(),
         "Please sign in again", "unauthorized"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(c.shown.toStdString(), c.expectedShown);
        EXPECT_EQ(c.plain.toStdString(), c.expectedPlain);
    }
    EXPECT_STREQ(AuthError::tokenRefreshFailed().what(), "Failed to refresh authentication");
}

TEST(Records, StatesAndErrorsCompareByCaseAndPayload)
{
    EXPECT_EQ(AuthState::signedIn("a@b.c"), AuthState::signedIn("a@b.c"));
    EXPECT_NE(AuthState::signedIn("a@b.c"), AuthState::signedIn("x@b.c"));
    EXPECT_NE(AuthState::signedOut(), AuthState::unknown());
    EXPECT_EQ(AuthState(), AuthState::unknown());
    EXPECT_EQ(AuthError::authenticationFailed("x"), AuthError::authenticationFailed("x"));
    EXPECT_NE(AuthError::authenticationFailed("x"), AuthError::networkError("x"));
}
