// The loopback fakes as one standalone program, a stand-in for a user's services when trying the
// program by hand: sign-in (one known user), balance, usage, one-time codes, speech on both the
// backend and OpenAI endpoints (a tone at real-time pace) and an update feed. Prints the
// environment to point the program at them and the sign-in callback to hand to it, then serves
// until killed.

#include "FakeAuthServer.h"
#include "FakeBackendServer.h"
#include "FakeSpeechServer.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

using namespace orvanta::test;
using namespace std::chrono_literals;

namespace {

constexpr std::size_t kPieceBytes = 9600; // 0.2 s of 24 kHz s16le
constexpr auto kPiecePacing = 200ms; // real time
constexpr std::size_t kSpeechBytes = 24000 * 2 * 4; // four seconds
constexpr const char *kEmail = "new.user@example.org";
constexpr const char *kAppcastVersion = "99.0";

ScriptedResponse tone(std::size_t bytes)
{
    ScriptedResponse r;
    r.body = sinePcm(bytes, 330.0, 0.4);
    r.contentType = FakeSpeechServer::kPcmContentType;
    r.chunked = true;
    for (std::size_t at = kPieceBytes; at < bytes; at += kPieceBytes)
        r.splits.push_back(at);
    r.pacing = kPiecePacing;
    return r;
}

std::string appcast(const std::string &base)
{
    return "<?xml version=\"1.0\"?><rss xmlns:sparkle=\"http://www.andymatuschak.org/xml-namespaces/sparkle\">"
           "<channel><item><title>Orvanta</title><sparkle:version>"
        + std::string(kAppcastVersion) + "</sparkle:version><sparkle:shortVersionString>" + kAppcastVersion
        + "</sparkle:shortVersionString><sparkle:releaseNotesLink>" + base + "/notes</sparkle:releaseNotesLink><link>"
        + base + "/download</link><enclosure url=\"" + base
        + "/download/orvanta.tar.gz\" length=\"1\" type=\"application/octet-stream\"/></item></channel></rss>";
}

} // namespace

int main()
{
    const char *anonEnv = std::getenv("ORVANTA_AUTH_ANON_KEY");
    const std::string anonKey = anonEnv && *anonEnv ? anonEnv : "fake-anon-key";
    FakeAuthServer auth(anonKey);
    FakeBackendServer backend;

    const std::string access = FakeAuthServer::makeToken(4102444800, "new-user");
    const std::string refresh = "fake-refresh-token";
    auth.addAccessToken(access, kEmail);
    auth.addRefreshToken(refresh, kEmail);
    backend.acceptToken(access);
    backend.setBalance(1800, 30);
    backend.setUsage("week", 3, 2.5, 150);
    backend.setUsage("month", 12, 14.0, 840);
    backend.setUsage("all", 40, 61.5, 3690);

    backend.http().on(
        "POST", FakeSpeechServer::kBackendPath, [](const RecordedRequest &) { return tone(kSpeechBytes); });
    backend.http().on(
        "POST", FakeSpeechServer::kOpenAiPath, [](const RecordedRequest &) { return tone(kSpeechBytes); });
    const std::string base = backend.baseUrl();
    backend.http().on("GET", "/appcast.xml", [base](const RecordedRequest &) {
        ScriptedResponse r = ScriptedResponse::json(200, appcast(base));
        r.contentType = "application/rss+xml";
        return r;
    });

    std::printf("export ORVANTA_BACKEND_URL=%s ORVANTA_OPENAI_URL=%s ORVANTA_AUTH_URL=%s ORVANTA_AUTH_ANON_KEY=%s\n",
        base.c_str(), base.c_str(), auth.baseUrl().c_str(), anonKey.c_str());
    std::printf("# sign-in callback:\norvanta://auth/callback#access_token=%s&refresh_token=%s&expires_in=3600"
                "&token_type=bearer\n",
        access.c_str(), refresh.c_str());
    std::fflush(stdout);
    for (;;)
        std::this_thread::sleep_for(1h);
}
