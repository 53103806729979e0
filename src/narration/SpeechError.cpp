#include "narration/SpeechError.h"

#include <utility>

namespace orvanta {

SpeechError::SpeechError(Kind kind, QString text, int number)
    : m_kind(kind)
    , m_text(std::move(text))
    , m_number(number)
{
    m_what = errorDescription().toUtf8();
}

SpeechError SpeechError::audioEngineFailure(const QString &description)
{
    return SpeechError(Kind::AudioEngineFailure, description);
}

SpeechError SpeechError::apiError(int statusCode, const QString &message)
{
    return SpeechError(Kind::ApiError, message, statusCode);
}

SpeechError SpeechError::networkError(const QString &description)
{
    return SpeechError(Kind::NetworkError, description);
}

SpeechError SpeechError::insufficientBalance(int minutesRemaining)
{
    return SpeechError(Kind::InsufficientBalance, {}, minutesRemaining);
}

SpeechError SpeechError::apiKeyMissing()
{
    return SpeechError(Kind::ApiKeyMissing);
}

SpeechError SpeechError::invalidResponse()
{
    return SpeechError(Kind::InvalidResponse);
}

SpeechError SpeechError::noTextSelected()
{
    return SpeechError(Kind::NoTextSelected);
}

SpeechError SpeechError::notSignedIn()
{
    return SpeechError(Kind::NotSignedIn);
}

SpeechError SpeechError::accessibilityPermissionMissing()
{
    return SpeechError(Kind::AccessibilityPermissionMissing);
}

QString SpeechError::errorDescription() const
{
    switch (m_kind) {
    case Kind::AudioEngineFailure:
        return QStringLiteral("Audio engine failed: ") + m_text;
    case Kind::ApiError:
        return QStringLiteral("API error (") + QString::number(m_number) + QStringLiteral("): ") + m_text;
    case Kind::NetworkError:
        return QStringLiteral("Network error: ") + m_text;
    case Kind::InsufficientBalance:
        return QStringLiteral("Low balance (") + QString::number(m_number)
            + QStringLiteral(" min remaining). Add more minutes to continue.");
    case Kind::ApiKeyMissing:
        return QStringLiteral("OpenAI API key is missing. Please add it in Settings.");
    case Kind::InvalidResponse:
        return QStringLiteral("Received invalid response from server");
    case Kind::NoTextSelected:
        return QStringLiteral("No text selected. Highlight text and try again.");
    case Kind::NotSignedIn:
        return QStringLiteral("Please sign in to use narration.");
    case Kind::AccessibilityPermissionMissing:
        return QStringLiteral("Accessibility access required");
    }
    return {};
}

QString SpeechError::id() const
{
    switch (m_kind) {
    case Kind::AudioEngineFailure:
        return QStringLiteral("audioEngineFailure-") + m_text;
    case Kind::ApiError:
        return QStringLiteral("apiError-") + QString::number(m_number) + QLatin1Char('-') + m_text;
    case Kind::NetworkError:
        return QStringLiteral("networkError-") + m_text;
    case Kind::InsufficientBalance:
        return QStringLiteral("insufficientBalance");
    case Kind::ApiKeyMissing:
        return QStringLiteral("apiKeyMissing");
    case Kind::InvalidResponse:
        return QStringLiteral("invalidResponse");
    case Kind::NoTextSelected:
        return QStringLiteral("noTextSelected");
    case Kind::NotSignedIn:
        return QStringLiteral("notSignedIn");
    case Kind::AccessibilityPermissionMissing:
        return QStringLiteral("accessibilityPermissionMissing");
    }
    return {};
}

} // namespace orvanta
