#pragma once

// Failures of the purchase hand-off to the browser, each with the text shown under the purchase button.

#include <QString>

#include <stdexcept>

namespace orvanta {

class PurchaseError : public std::runtime_error {
public:
    enum class Kind { invalidURL, exchangeCodeFailed, browserUnavailable };

    explicit PurchaseError(Kind kind);

    Kind kind() const { return m_kind; }
    // The display text.
    QString errorDescription() const;

private:
    Kind m_kind;
};

} // namespace orvanta
