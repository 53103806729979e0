#pragma once

// The identity provider a sign-in goes through.

#include <QString>

#include <cstdint>

namespace orvanta {

enum class AuthProvider : std::uint8_t {
    apple = 0,
    google = 1,
};

// The provider's name in the authorize page's query.
inline QString queryValue(AuthProvider provider)
{
    return provider == AuthProvider::apple ? QStringLiteral("apple") : QStringLiteral("google");
}

} // namespace orvanta
