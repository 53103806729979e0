#include "FakeAuthServer.h"

#include <QByteArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace orvanta::test {

namespace {

std::string base64Url(const QByteArray &bytes)
{
    return bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals).toStdString();
}

std::string json(const QJsonObject &object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact).toStdString();
}

QString q(const std::string &s)
{
    return QString::fromStdString(s);
}

// The service's user object carries far more than the client reads.
QJsonObject userObject(const std::string &email)
{
    return QJsonObject { { QStringLiteral("id"), q("id-" + email) },
        { QStringLiteral("aud"), QStringLiteral("authenticated") },
        { QStringLiteral("role"), QStringLiteral("authenticated") }, { QStringLiteral("email"), q(email) },
        { QStringLiteral("app_metadata"), QJsonObject { { QStringLiteral("provider"), QStringLiteral("google") } } },
        { QStringLiteral("created_at"), QStringLiteral("2026-01-01T00:00:00Z") } };
}

} // namespace

FakeAuthServer::FakeAuthServer(std::string anonKey) : m_anonKey(std::move(anonKey))
{
    m_http.on("GET", kUserPath, [this](const RecordedRequest &r) { return user(r); });
    m_http.on("POST", kTokenPath, [this](const RecordedRequest &r) { return token(r); });
}

std::string FakeAuthServer::makeToken(double exp, const std::string &subject)
{
    const QJsonObject header { { QStringLiteral("alg"), QStringLiteral("HS256") },
        { QStringLiteral("typ"), QStringLiteral("JWT") } };
    const QJsonObject payload{{QStringLiteral("sub"), q(subject)}, {QStringLiteral("exp"), exp}};
    return base64Url(QByteArray::fromStdString(json(header))) + "."
        + base64Url(QByteArray::fromStdString(json(payload))) + "."
        + base64Url("signature-of-" + QByteArray::fromStdString(subject));
}

void FakeAuthServer::addAccessToken(const std::string &accessToken, const std::string &email)
{
    std::lock_guard lock(m_mutex);
    m_accessTokens[accessToken] = email;
}

void FakeAuthServer::addRefreshToken(const std::string &refreshToken, const std::string &email)
{
    std::lock_guard lock(m_mutex);
    m_refreshTokens[refreshToken] = email;
}

void FakeAuthServer::setIssuedExpiry(double exp)
{
    std::lock_guard lock(m_mutex);
    m_issuedExpiry = exp;
}

void FakeAuthServer::setTokenDelay(std::chrono::milliseconds delay)
{
    std::lock_guard lock(m_mutex);
    m_tokenDelay = delay;
}

std::vector<std::string> FakeAuthServer::refreshTokensSent() const
{
    std::vector<std::string> out;
    for (const auto &r : m_http.requests("POST", kTokenPath)) {
        const QJsonObject body = QJsonDocument::fromJson(QByteArray::fromStdString(r.body)).object();
        out.push_back(body.value(QStringLiteral("refresh_token")).toString().toStdString());
    }
    return out;
}

std::vector<std::pair<std::string, std::string>> FakeAuthServer::issuedPairs() const
{
    std::lock_guard lock(m_mutex);
    return m_issued;
}

ScriptedResponse FakeAuthServer::user(const RecordedRequest &request)
{
    if (request.header("apikey") != m_anonKey)
        return ScriptedResponse::json(401, R"({"message":"Invalid API key"})");
    const std::string authorization = request.header("authorization");
    const std::string prefix = "Bearer ";
    std::lock_guard lock(m_mutex);
    const auto it = authorization.rfind(prefix, 0) == 0 ? m_accessTokens.find(authorization.substr(prefix.size()))
                                                        : m_accessTokens.end();
    if (it == m_accessTokens.end())
        return ScriptedResponse::json(401, R"({"code":401,"msg":"invalid JWT"})");
    return ScriptedResponse::json(200, json(userObject(it->second)));
}

ScriptedResponse FakeAuthServer::token(const RecordedRequest &request)
{
    ScriptedResponse r = tokenAnswer(request);
    std::lock_guard lock(m_mutex);
    r.delay = m_tokenDelay;
    return r;
}

ScriptedResponse FakeAuthServer::tokenAnswer(const RecordedRequest &request)
{
    if (request.header("apikey") != m_anonKey || request.header("authorization") != "Bearer " + m_anonKey)
        return ScriptedResponse::json(401, R"({"message":"Invalid API key"})");
    if (request.queryValue("grant_type") != "refresh_token")
        return ScriptedResponse::json(400, R"({"error":"unsupported_grant_type"})");
    const QJsonObject body = QJsonDocument::fromJson(QByteArray::fromStdString(request.body)).object();
    const std::string presented = body.value(QStringLiteral("refresh_token")).toString().toStdString();

    std::lock_guard lock(m_mutex);
    const auto it = m_refreshTokens.find(presented);
    if (it == m_refreshTokens.end())
        return ScriptedResponse::json(400, R"({"error":"invalid_grant","error_description":"Invalid Refresh Token"})");
    const std::string email = it->second;
    m_refreshTokens.erase(it);
    const int serial = ++m_serial;
    const std::string access = makeToken(m_issuedExpiry, "issued-" + std::to_string(serial));
    const std::string refresh = "refresh-issued-" + std::to_string(serial);
    m_accessTokens[access] = email;
    m_refreshTokens[refresh] = email;
    m_issued.emplace_back(access, refresh);
    return ScriptedResponse::json(200, json(QJsonObject{{QStringLiteral("access_token"), q(access)},
                                                        {QStringLiteral("token_type"), QStringLiteral("bearer")},
                                                        {QStringLiteral("expires_in"), 3600},
                                                        {QStringLiteral("expires_at"), m_issuedExpiry},
                                                        {QStringLiteral("refresh_token"), q(refresh)},
                                                        {QStringLiteral("user"), userObject(email)}}));
}

} // namespace orvanta::test
