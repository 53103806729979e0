#include "FakeSpeechServer.h"

#include <QJsonDocument>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <utility>

namespace orvanta::test {

namespace {

constexpr int kSampleRate = 24000;

std::string errorBody(SpeechEndpoint endpoint, int status)
{
    if (endpoint == SpeechEndpoint::OpenAi) {
        // OpenAI's error object.
        const std::string code = status == 401 ? "\"invalid_api_key\"" : "null";
        const std::string message = status == 401 ? "Incorrect API key provided." : "The server had an error.";
        return R"({"error":{"message":")" + message + R"(","type":"invalid_request_error","param":null,"code":)"
            + code + "}}";
    }
    const char *message = status == 401 ? "Unauthorized"
        : status == 402                ? "Insufficient balance"
        : status >= 500                ? "Internal server error"
                                       : "Bad request";
    return std::string(R"({"error":")") + message + "\"}";
}

ScriptedResponse pcmResponse(std::string pcm)
{
    ScriptedResponse r;
    r.status = 200;
    r.body = std::move(pcm);
    r.contentType = FakeSpeechServer::kPcmContentType;
    r.chunked = true;
    return r;
}

} // namespace

QJsonObject SpeechRequest::json() const
{
    return QJsonDocument::fromJson(QByteArray::fromStdString(body)).object();
}

QString SpeechRequest::field(const char *name) const
{
    return json().value(QLatin1String(name)).toString();
}

FakeSpeechServer::FakeSpeechServer()
{
    for (auto endpoint : {SpeechEndpoint::OpenAi, SpeechEndpoint::Backend})
        m_http.on("POST", pathOf(endpoint),
                  [](const RecordedRequest &) { return pcmResponse(sinePcm(kDefaultPcmBytes)); });
}

const char *FakeSpeechServer::pathOf(SpeechEndpoint endpoint)
{
    return endpoint == SpeechEndpoint::OpenAi ? kOpenAiPath : kBackendPath;
}

void FakeSpeechServer::enqueue(SpeechEndpoint endpoint, ScriptedResponse response)
{
    m_http.enqueue("POST", pathOf(endpoint), std::move(response));
}

void FakeSpeechServer::streamPcm(SpeechEndpoint endpoint, std::string pcm, std::vector<std::size_t> splits,
                                 std::chrono::milliseconds pacing)
{
    ScriptedResponse r = pcmResponse(std::move(pcm));
    r.splits = std::move(splits);
    r.pacing = pacing;
    enqueue(endpoint, std::move(r));
}

void FakeSpeechServer::streamPcmInPieces(SpeechEndpoint endpoint, std::string pcm, std::size_t pieceBytes,
                                         std::chrono::milliseconds pacing, std::function<void(std::size_t)> onSent)
{
    ScriptedResponse r = pcmResponse(std::move(pcm));
    for (std::size_t at = pieceBytes; pieceBytes > 0 && at < r.body.size(); at += pieceBytes)
        r.splits.push_back(at);
    r.pacing = pacing;
    r.onSent = std::move(onSent);
    enqueue(endpoint, std::move(r));
}

void FakeSpeechServer::failWith(SpeechEndpoint endpoint, int status)
{
    enqueue(endpoint, ScriptedResponse::json(status, errorBody(endpoint, status)));
}

void FakeSpeechServer::closeMidBody(SpeechEndpoint endpoint, std::string pcm, std::size_t afterBytes)
{
    ScriptedResponse r = pcmResponse(std::move(pcm));
    r.chunked = false;
    r.closeAfter = afterBytes;
    enqueue(endpoint, std::move(r));
}

void FakeSpeechServer::staySilent(SpeechEndpoint endpoint)
{
    ScriptedResponse r;
    r.silent = true;
    enqueue(endpoint, std::move(r));
}

void FakeSpeechServer::streamPcmAfter(SpeechEndpoint endpoint, std::chrono::milliseconds delay, std::string pcm)
{
    ScriptedResponse r = pcmResponse(std::move(pcm));
    r.delay = delay;
    enqueue(endpoint, std::move(r));
}

std::vector<SpeechRequest> FakeSpeechServer::requests() const
{
    std::vector<SpeechRequest> out;
    for (const RecordedRequest &r : m_http.requests()) {
        if (r.method != "POST" || (r.path != kOpenAiPath && r.path != kBackendPath))
            continue;
        SpeechRequest s;
        s.endpoint = r.path == kOpenAiPath ? SpeechEndpoint::OpenAi : SpeechEndpoint::Backend;
        s.authorization = r.header("authorization");
        s.contentType = r.header("content-type");
        s.body = r.body;
        out.push_back(std::move(s));
    }
    return out;
}

std::vector<SpeechRequest> FakeSpeechServer::requests(SpeechEndpoint endpoint) const
{
    std::vector<SpeechRequest> all = requests();
    std::erase_if(all, [endpoint](const SpeechRequest &r) { return r.endpoint != endpoint; });
    return all;
}

bool FakeSpeechServer::waitForRequests(std::size_t n, std::chrono::milliseconds timeout) const
{
    return m_http.waitForRequests(n, timeout);
}

std::string sinePcm(std::size_t bytes, double hz, double amplitude)
{
    std::string out(bytes, '\0');
    for (std::size_t frame = 0; 2 * frame < bytes; ++frame) {
        const double v = amplitude * std::sin(2 * std::numbers::pi * hz * double(frame) / kSampleRate);
        const auto sample = uint16_t(int16_t(std::lrint(std::clamp(v, -1.0, 1.0) * 32767)));
        out[2 * frame] = char(sample & 0xff);
        if (2 * frame + 1 < bytes)
            out[2 * frame + 1] = char(sample >> 8);
    }
    return out;
}

std::string countingPcm(std::size_t bytes)
{
    std::string out(bytes, '\0');
    for (std::size_t i = 0; i < bytes; ++i)
        out[i] = char((i ^ (i >> 8) ^ (i >> 16)) & 0xff);
    return out;
}

} // namespace orvanta::test
