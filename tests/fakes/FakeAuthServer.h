#pragma once

// A loopback stand-in for the hosted authentication service: the user endpoint answers for the
// access tokens it knows, the token endpoint trades each known refresh token once for a new pair
// (refresh tokens rotate), and both insist on the anonymous key. Scripted answers queued on http()
// go before this behaviour; every request is recorded there.

#include "FakeHttpServer.h"

#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace orvanta::test {

class FakeAuthServer
{
public:
    static constexpr const char *kUserPath = "/auth/v1/user";
    static constexpr const char *kTokenPath = "/auth/v1/token";

    explicit FakeAuthServer(std::string anonKey);
    // Stops answering before the state the handlers read goes away.
    ~FakeAuthServer() { m_http.stop(); }

    std::string baseUrl() const { return m_http.baseUrl(); }
    FakeHttpServer &http() { return m_http; }
    const FakeHttpServer &http() const { return m_http; }

    // A token in JSON Web Token form whose payload carries the expiry claim (seconds since 1970).
    static std::string makeToken(double exp, const std::string &subject = "user");

    // The access token belongs to the user with this e-mail.
    void addAccessToken(const std::string &accessToken, const std::string &email);
    // The refresh token can be traded, once, for a new pair of the user with this e-mail.
    void addRefreshToken(const std::string &refreshToken, const std::string &email);
    // The expiry claim of the access tokens handed out by refreshes.
    void setIssuedExpiry(double exp);

    // How long the token endpoint takes to answer.
    void setTokenDelay(std::chrono::milliseconds delay);

    // The refresh tokens that token requests carried, in order.
    std::vector<std::string> refreshTokensSent() const;
    // The pairs handed out so far, in order.
    std::vector<std::pair<std::string, std::string>> issuedPairs() const;

private:
    ScriptedResponse user(const RecordedRequest &request);
    ScriptedResponse token(const RecordedRequest &request);
    ScriptedResponse tokenAnswer(const RecordedRequest &request);

    FakeHttpServer m_http;
    const std::string m_anonKey;
    mutable std::mutex m_mutex;
    std::map<std::string, std::string> m_accessTokens;
    std::map<std::string, std::string> m_refreshTokens;
    std::vector<std::pair<std::string, std::string>> m_issued;
    double m_issuedExpiry = 4102444800; // 2100-01-01
    std::chrono::milliseconds m_tokenDelay{0};
    int m_serial = 0;
};

} // namespace orvanta::test
