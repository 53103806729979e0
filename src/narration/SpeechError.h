#pragma once

// The error of a narration: what the widget shows, and what the narration code throws between its
// steps. Every value has a display text and an identifier.

#include <QByteArray>
#include <QString>

#include <exception>

namespace orvanta {

class SpeechError : public std::exception
{
public:
    enum class Kind {
        AudioEngineFailure = 0,
        ApiError = 1,
        NetworkError = 2,
        InsufficientBalance = 3,
        ApiKeyMissing = 4,
        InvalidResponse = 5,
        NoTextSelected = 6,
        NotSignedIn = 7,
        AccessibilityPermissionMissing = 8,
    };

    static SpeechError audioEngineFailure(const QString &description);
    static SpeechError apiError(int statusCode, const QString &message);
    static SpeechError networkError(const QString &description);
    static SpeechError insufficientBalance(int minutesRemaining);
    static SpeechError apiKeyMissing();
    static SpeechError invalidResponse();
    static SpeechError noTextSelected();
    static SpeechError notSignedIn();
    static SpeechError accessibilityPermissionMissing();

    Kind kind() const { return m_kind; }
    // The system's description (audioEngineFailure, networkError) or the message (apiError).
    QString text() const { return m_text; }
    // statusCode of apiError, minutesRemaining of insufficientBalance; 0 for the others.
    int number() const { return m_number; }
    int statusCode() const { return m_kind == Kind::ApiError ? m_number : 0; }
    int minutesRemaining() const { return m_kind == Kind::InsufficientBalance ? m_number : 0; }

    QString errorDescription() const;
    QString id() const;
    const char *what() const noexcept override { return m_what.constData(); }

    friend bool operator==(const SpeechError &a, const SpeechError &b)
    {
        return a.m_kind == b.m_kind && a.m_text == b.m_text && a.m_number == b.m_number;
    }

private:
    explicit SpeechError(Kind kind, QString text = {}, int number = 0);

    Kind m_kind;
    QString m_text;
    int m_number;
    QByteArray m_what;
};

} // namespace orvanta
