#pragma once

// A reply that is not the JSON object the program expects.

#include <QString>

#include <stdexcept>

namespace orvanta {

class DecodingError : public std::runtime_error
{
public:
    enum class Kind { dataCorrupted, keyNotFound, valueNotFound, typeMismatch };

    DecodingError(Kind kind, QString key);

    Kind kind() const { return m_kind; }
    // The member that failed; empty when the reply was no JSON object at all.
    const QString &key() const { return m_key; }
    // The text shown to the user.
    QString text() const;
    // The case name with the member, e.g. keyNotFound("email"), for console lines.
    QString plainDescription() const;

private:
    Kind m_kind;
    QString m_key;
};

} // namespace orvanta
