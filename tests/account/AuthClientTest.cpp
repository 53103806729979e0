#include "AccountFixture.h"
#include "account/DecodingError.h"
#include "platform/net/Http.h"

using namespace orvanta;
using namespace orvanta::test;

class AuthClient : public AccountFixture
{
protected:
    template <typename T>
    std::exception_ptr failureOf(const Task<T> &task)
    {
        EXPECT_TRUE(waitFor(task));
        try {
            task.result();
        } catch (...) {
            return std::current_exception();
        }
        return nullptr;
    }
};

TEST_F(AuthClient, UserRequestCarriesTheUsersTokenAndTheAnonymousKey)
{
    auto manager = makeAuthManager();
    const std::string access = tokenExpiringIn(3600);
    auth.addAccessToken(access, kEmail);

    auto task = manager->fetchUser(QString::fromStdString(access));
    ASSERT_TRUE(waitFor(task));
    EXPECT_EQ(task.result().email, QString::fromLatin1(kEmail));
    EXPECT_EQ(task.result().id, QStringLiteral("id-reader@example.com"));

    const auto requests = auth.http().requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "GET");
    EXPECT_EQ(requests[0].path, "/auth/v1/user");
    EXPECT_TRUE(requests[0].query.empty());
    EXPECT_EQ(requests[0].header("authorization"), "Bearer " + access);
    EXPECT_EQ(requests[0].header("apikey"), kAnonKey);
    EXPECT_TRUE(requests[0].body.empty());
}

TEST_F(AuthClient, RefreshRequestSendsTheAnonymousKeyAsBearerAndACompactBody)
{
    auto manager = makeAuthManager();
    auth.addRefreshToken("rt-\"quoted\"/1", kEmail);

    auto task = manager->requestTokenRefresh(QStringLiteral("rt-\"quoted\"/1"));
    ASSERT_TRUE(waitFor(task));
    ASSERT_EQ(auth.issuedPairs().size(), 1u);
    EXPECT_EQ(task.result().access_token.toStdString(), auth.issuedPairs()[0].first);
    EXPECT_EQ(task.result().refresh_token.toStdString(), auth.issuedPairs()[0].second);

    const auto requests = auth.http().requests();
    ASSERT_EQ(requests.size(), 1u);
    const auto &r = requests[0];
    EXPECT_EQ(r.method, "POST");
    EXPECT_EQ(r.path, "/auth/v1/token");
    EXPECT_EQ(r.queryValue("grant_type"), "refresh_token");
    EXPECT_EQ(r.header("content-type"), "application/json");
    EXPECT_EQ(r.header("authorization"), std::string("Bearer ") + kAnonKey);
    EXPECT_EQ(r.header("apikey"), kAnonKey);
    EXPECT_EQ(r.body, R"({"refresh_token":"rt-\"quoted\"/1"})");
    EXPECT_EQ(r.body.find_first_of(" \n"), std::string::npos);
}

TEST_F(AuthClient, NonOkStatusesBecomeAuthErrorsAndBadBodiesDecodingErrors)
{
    auto manager = makeAuthManager();
    struct Case
    {
        int status;
        const char *body;
        const char *userFailure;
        const char *refreshFailure;
    };
    const std::vector<Case> cases = {
        { 401, R"({"msg":"invalid JWT"})", "Authentication failed: Failed to fetch user",
            "Failed to refresh authentication" },
        { 401, "", "Authentication failed: Failed to fetch user", "Failed to refresh authentication" },
        // A 400 or 403 refuses only when its body says the grant or the token is invalid.
        { 400, R"({"error":"invalid_grant"})", "Authentication failed: Failed to fetch user",
            "Failed to refresh authentication" },
        { 400, R"({"code":400,"error_code":"refresh_token_not_found","msg":"Invalid Refresh Token: Not Found"})",
            "Authentication failed: Failed to fetch user", "Failed to refresh authentication" },
        { 400, R"({"error_description":"Invalid Refresh Token: Already Used"})",
            "Authentication failed: Failed to fetch user", "Failed to refresh authentication" },
        { 403, R"({"code":403,"error_code":"bad_jwt","msg":"invalid JWT: token is expired"})",
            "Authentication failed: Failed to fetch user", "Failed to refresh authentication" },
        { 403, R"({"message":"invalid token"})", "Authentication failed: Failed to fetch user",
            "Failed to refresh authentication" },
        // Anything else is an outage and says nothing about the credentials.
        { 403, "{}", "Network error: The authentication service is unavailable (403)",
            "Network error: The authentication service is unavailable (403)" },
        { 403, "<html><body>Access denied by proxy: invalid token</body></html>",
            "Network error: The authentication service is unavailable (403)",
            "Network error: The authentication service is unavailable (403)" },
        { 400, R"({"error":"unsupported_grant_type"})", "Network error: The authentication service is unavailable (400)",
            "Network error: The authentication service is unavailable (400)" },
        { 400, R"({"msg":"validation failed: the token field is invalid"})",
            "Network error: The authentication service is unavailable (400)",
            "Network error: The authentication service is unavailable (400)" },
        { 302, "", "Network error: The authentication service is unavailable (302)",
            "Network error: The authentication service is unavailable (302)" },
        { 404, R"({"error":"invalid_grant"})", "Network error: The authentication service is unavailable (404)",
            "Network error: The authentication service is unavailable (404)" },
        { 408, "", "Network error: The authentication service is unavailable (408)",
            "Network error: The authentication service is unavailable (408)" },
        { 500, "oops", "Network error: The authentication service is unavailable (500)",
            "Network error: The authentication service is unavailable (500)" },
        { 503, "", "Network error: The authentication service is unavailable (503)",
            "Network error: The authentication service is unavailable (503)" },
        { 429, "{}", "Network error: The authentication service is unavailable (429)",
            "Network error: The authentication service is unavailable (429)" },
        { 201, R"({"id":"u","email":"e","access_token":"a","refresh_token":"r"})",
            "Network error: The authentication service is unavailable (201)",
            "Network error: The authentication service is unavailable (201)" },
        { 204, "", "Network error: The authentication service is unavailable (204)",
            "Network error: The authentication service is unavailable (204)" },
        { 200, R"({"id":"u","email":null})", "decoding", "decoding" },
        { 200, "<html>", "decoding", "decoding" },
    };
    for (const auto &c : cases) {
        auth.http().enqueue("GET", FakeAuthServer::kUserPath, ScriptedResponse::json(c.status, c.body));
        auth.http().enqueue("POST", FakeAuthServer::kTokenPath, ScriptedResponse::json(c.status, c.body));
        const std::pair<std::exception_ptr, const char *> outcomes[] = {
            {failureOf(manager->fetchUser(QStringLiteral("t"))), c.userFailure},
            {failureOf(manager->requestTokenRefresh(QStringLiteral("r"))), c.refreshFailure},
        };
        for (const auto &[failure, expected] : outcomes) {
            ASSERT_TRUE(failure) << c.status;
            try {
                std::rethrow_exception(failure);
            } catch (const AuthError &e) {
                EXPECT_EQ(e.errorDescription().toStdString(), expected) << c.status << " " << c.body;
            } catch (const DecodingError &) {
                EXPECT_STREQ(expected, "decoding") << c.status << " " << c.body;
            }
        }
    }
}

TEST_F(AuthClient, TransportFailuresPassThroughUnwrapped)
{
    config.authUrl = unreachableUrl();
    auto manager = makeAuthManager();
    EXPECT_THROW(std::rethrow_exception(failureOf(manager->fetchUser(QStringLiteral("t")))), TransportError);
    EXPECT_THROW(std::rethrow_exception(failureOf(manager->requestTokenRefresh(QStringLiteral("r")))), TransportError);
}
