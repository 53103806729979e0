#include "FakeBackendServer.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace orvanta::test {

namespace {

std::string json(const QJsonObject &object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact).toStdString();
}

const char *kUnauthorized = R"({"error":"Unauthorized"})";

} // namespace

FakeBackendServer::FakeBackendServer()
{
    m_http.on("GET", kBalancePath, [this](const RecordedRequest &r) {
        if (!authorized(r))
            return ScriptedResponse::json(401, kUnauthorized);
        std::lock_guard lock(m_mutex);
        return ScriptedResponse::json(200,
            json(QJsonObject { { QStringLiteral("balance_seconds"), qint64(m_balanceSeconds) },
                { QStringLiteral("minutes_remaining"), qint64(m_minutesRemaining) },
                { QStringLiteral("plan"), QStringLiteral("credits") } }));
    });
    m_http.on("GET", kUsagePath, [this](const RecordedRequest &r) {
        if (!authorized(r))
            return ScriptedResponse::json(401, kUnauthorized);
        std::lock_guard lock(m_mutex);
        const auto it = m_usage.find(r.queryValue("period"));
        if (it == m_usage.end())
            return ScriptedResponse::json(400, R"({"error":"Invalid period"})");
        return ScriptedResponse::json(200,
            json(QJsonObject { { QStringLiteral("narrations"), qint64(it->second.narrations) },
                { QStringLiteral("minutes"), it->second.minutes },
                { QStringLiteral("seconds"), qint64(it->second.seconds) },
                { QStringLiteral("period"), QString::fromStdString(it->first) } }));
    });
    m_http.on("POST", kGenerateCodePath, [this](const RecordedRequest &r) {
        if (!authorized(r))
            return ScriptedResponse::json(401, kUnauthorized);
        std::lock_guard lock(m_mutex);
        return ScriptedResponse::json(200,
            json(QJsonObject {
                { QStringLiteral("code"), QString::fromStdString(m_code) }, { QStringLiteral("expires_in"), 300 } }));
    });
}

bool FakeBackendServer::authorized(const RecordedRequest &request) const
{
    const std::string authorization = request.header("authorization");
    const std::string prefix = "Bearer ";
    std::lock_guard lock(m_mutex);
    return authorization.rfind(prefix, 0) == 0 && m_tokens.count(authorization.substr(prefix.size())) > 0;
}

void FakeBackendServer::acceptToken(const std::string &accessToken)
{
    std::lock_guard lock(m_mutex);
    m_tokens.insert(accessToken);
}

void FakeBackendServer::setBalance(std::int64_t seconds, std::int64_t minutes)
{
    std::lock_guard lock(m_mutex);
    m_balanceSeconds = seconds;
    m_minutesRemaining = minutes;
}

void FakeBackendServer::setUsage(const std::string &period, std::int64_t narrations, double minutes,
                                 std::int64_t seconds)
{
    std::lock_guard lock(m_mutex);
    m_usage[period] = Usage{narrations, minutes, seconds};
}

void FakeBackendServer::setCode(const std::string &code)
{
    std::lock_guard lock(m_mutex);
    m_code = code;
}

} // namespace orvanta::test
