#pragma once

// What a run of the whole program talks to in the end-to-end tests: a loopback speech service that
// streams a tone, and an own key stored for the program's secret service with no session beside it,
// so the program speaks with that key. The key is taken out again when this ends.

#include "FakeSpeechServer.h"
#include "TestSupport.h"

#include "account/KeychainHelper.h"
#include "platform/secrets/LibsecretStore.h"

#include <QString>

#include <chrono>

namespace orvanta::test {

class EndToEndServices
{
public:
    // A sample this far from silence counts as sound.
    static constexpr int kSoundThreshold = 1000;
    // How long after the trigger the speech must be heard.
    static constexpr std::chrono::seconds kHearingWindow{6};

    explicit EndToEndServices(const QString &secretService) : m_keychain(m_store, secretService)
    {
        speech.streamPcm(SpeechEndpoint::OpenAi, sinePcm(48000, 440.0, 0.5), {9600, 19200, 28800, 38400});
    }
    ~EndToEndServices()
    {
        if (m_stored)
            waitFor(m_keychain.removeAsync(KeychainKey::openAIKey));
    }
    EndToEndServices(const EndToEndServices &) = delete;
    EndToEndServices &operator=(const EndToEndServices &) = delete;

    // Before the program starts: it reads the keyring at its start.
    bool storeOwnKey(const QString &key)
    {
        const Task<bool> saved = m_keychain.saveAsync(key, KeychainKey::openAIKey);
        m_stored = waitFor(saved) && saved.result();
        const Task<bool> removed = m_keychain.removeAsync(KeychainKey::accessToken);
        return m_stored && waitFor(removed) && removed.result();
    }
    QString speechUrl() const { return QString::fromStdString(speech.baseUrl()); }

    FakeSpeechServer speech;

private:
    LibsecretStore m_store;
    KeychainHelper m_keychain;
    bool m_stored = false;
};

} // namespace orvanta::test
