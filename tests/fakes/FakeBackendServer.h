#pragma once

// A loopback stand-in for the product's backend: the credits routes (balance, usage, one-time code)
// for the bearer tokens it accepts. Scripted answers queued on http() go first; every request is
// recorded there, and further routes can be added on it.

#include "FakeHttpServer.h"

#include <cstdint>
#include <map>
#include <mutex>
#include <set>
#include <string>

namespace orvanta::test {

class FakeBackendServer
{
public:
    static constexpr const char *kBalancePath = "/api/credits/balance";
    static constexpr const char *kUsagePath = "/api/credits/usage";
    static constexpr const char *kGenerateCodePath = "/api/auth/generate-code";

    FakeBackendServer();
    // Stops answering before the state the handlers read goes away.
    ~FakeBackendServer() { m_http.stop(); }

    std::string baseUrl() const { return m_http.baseUrl(); }
    FakeHttpServer &http() { return m_http; }
    const FakeHttpServer &http() const { return m_http; }

    // Requests with another bearer token are answered 401.
    void acceptToken(const std::string &accessToken);
    void setBalance(std::int64_t seconds, std::int64_t minutes);
    void setUsage(const std::string &period, std::int64_t narrations, double minutes, std::int64_t seconds);
    // The one-time code handed out next (and after, until changed).
    void setCode(const std::string &code);

private:
    bool authorized(const RecordedRequest &request) const;

    FakeHttpServer m_http;
    mutable std::mutex m_mutex;
    std::set<std::string> m_tokens;
    std::int64_t m_balanceSeconds = 0;
    std::int64_t m_minutesRemaining = 0;
    struct Usage
    {
        std::int64_t narrations;
        double minutes;
        std::int64_t seconds;
    };
    std::map<std::string, Usage> m_usage;
    std::string m_code = "one-time-code";
};

} // namespace orvanta::test
