#pragma once

// What the API Keys section shows of the own key, and how a typed key is checked before it is stored.

#include <QString>

#include <optional>

namespace orvanta {

// "Not configured" when empty; up to 8 characters one bullet each; otherwise the first four and the
// last four characters around eight bullets. Characters as the user sees them (grapheme clusters).
QString maskedAPIKey(const QString &key);

struct ApiKeyCheck {
    // The key to store: the typed text without surrounding white space; empty means remove the key.
    QString key;
    // Why the key is refused; absent when it may be stored.
    std::optional<QString> refusal;
};

// Trims surrounding white space and refuses a key the engine could not send (ApiKeyFormat).
ApiKeyCheck checkTypedAPIKey(const QString &typed);

} // namespace orvanta
