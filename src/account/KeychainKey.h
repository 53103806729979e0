#pragma once

// The three credentials the program keeps, by their account names in the secret store.

#include <QString>

#include <cstdint>

namespace orvanta {

enum class KeychainKey : std::uint8_t {
    openAIKey = 0, // the user's own OpenAI API key
    accessToken = 1, // the session's access token
    refreshToken = 2, // the session's refresh token
};

inline QString accountString(KeychainKey key)
{
    switch (key) {
    case KeychainKey::openAIKey:
        return QStringLiteral("openai-api-key");
    case KeychainKey::accessToken:
        return QStringLiteral("access-token");
    case KeychainKey::refreshToken:
        return QStringLiteral("refresh-token");
    }
    return {};
}

} // namespace orvanta
