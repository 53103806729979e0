#pragma once

// A loopback fake of the two speech endpoints: POST /v1/audio/speech (OpenAI) and POST /api/tts/stream
// (the backend). Both answer a JSON speech request with a stream of raw PCM: mono, signed 16-bit
// little-endian, 24000 frames per second. Every request is recorded; each answer is scripted: PCM
// with chosen split points and pacing, an error status with the service's JSON body, a close in
// mid-body, or silence. With nothing scripted an endpoint streams one second of a sine.
//
// Point both configured base URLs (openAiUrl, backendUrl) at baseUrl().

#include "FakeHttpServer.h"

#include <QJsonObject>
#include <QString>

#include <chrono>
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace orvanta::test {

enum class SpeechEndpoint { OpenAi, Backend };

struct SpeechRequest
{
    SpeechEndpoint endpoint = SpeechEndpoint::OpenAi;
    std::string authorization; // the header's whole value, "" when absent
    std::string contentType;
    std::string body; // as sent, byte for byte

    // The body parsed; empty when it is no JSON object.
    QJsonObject json() const;
    // A string field of the body ("model", "input", "voice", "response_format", "instructions").
    QString field(const char *name) const;
};

class FakeSpeechServer
{
public:
    static constexpr const char *kOpenAiPath = "/v1/audio/speech";
    static constexpr const char *kBackendPath = "/api/tts/stream";
    static constexpr const char *kPcmContentType = "application/octet-stream";
    static constexpr std::size_t kDefaultPcmBytes = 48000;

    FakeSpeechServer();

    std::string baseUrl() const { return m_http.baseUrl(); }
    static const char *pathOf(SpeechEndpoint endpoint);
    // The underlying server, for anything not scripted below.
    FakeHttpServer &http() { return m_http; }

    // Each call queues the answer to one more request of the endpoint; answers go first-in first-out.

    // 200 and the PCM, chunked, cut at the given offsets with `pacing` between the pieces.
    void streamPcm(SpeechEndpoint endpoint, std::string pcm, std::vector<std::size_t> splits = {},
                   std::chrono::milliseconds pacing = {});
    // 200 and the PCM in pieces of pieceBytes, one every `pacing` (pieceBytes / 48 ms is real time).
    // onSent, on the server's thread, learns the bytes sent so far after each piece.
    void streamPcmInPieces(SpeechEndpoint endpoint, std::string pcm, std::size_t pieceBytes,
                           std::chrono::milliseconds pacing, std::function<void(std::size_t sent)> onSent = {});
    // The status with a JSON error body as the endpoint's service sends it (401, 402, 500, ...).
    void failWith(SpeechEndpoint endpoint, int status);
    // 200 announcing the whole PCM's length, but the connection closes after `afterBytes`.
    void closeMidBody(SpeechEndpoint endpoint, std::string pcm, std::size_t afterBytes);
    // Accepts the request and never answers (until the server stops).
    void staySilent(SpeechEndpoint endpoint);
    // Waits before the response head, then streams the PCM.
    void streamPcmAfter(SpeechEndpoint endpoint, std::chrono::milliseconds delay, std::string pcm);

    // Speech requests in arrival order (all, or one endpoint's).
    std::vector<SpeechRequest> requests() const;
    std::vector<SpeechRequest> requests(SpeechEndpoint endpoint) const;
    bool waitForRequests(std::size_t n, std::chrono::milliseconds timeout = std::chrono::seconds(5)) const;
    void clearRequests() { m_http.clearRequests(); }
    // Answers whose body did not go out to its end (the client dropped the connection, or closeMidBody).
    std::size_t unfinishedStreams() const { return m_http.unfinishedResponses(); }

private:
    void enqueue(SpeechEndpoint endpoint, ScriptedResponse response);

    FakeHttpServer m_http;
};

// PCM generators, 24 kHz mono signed 16-bit little-endian. A byte count may be odd.

// A sine tone.
std::string sinePcm(std::size_t bytes, double hz = 440.0, double amplitude = 0.5);
// Bytes that differ from their neighbours far apart, to tell a reordered, lost or doubled piece.
std::string countingPcm(std::size_t bytes);

} // namespace orvanta::test
