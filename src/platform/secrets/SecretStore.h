#pragma once

// Per-user storage of small secrets (byte strings), keyed by a service and an account name.
// Every operation answers later, from the event loop: the store may sit behind a slow or locked
// keyring, and the GUI thread never waits for it.

#include "platform/async/Task.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace orvanta {

// The answer of a read: the bytes, or why there are none.
struct SecretRead
{
    enum class Status {
        found,
        absent, // the store answered that nothing is stored
        unavailable, // the store could not answer (no service, a locked item, timed out)
    };
    Status status = Status::absent;
    QByteArray value;

    static SecretRead found(QByteArray value) { return {Status::found, std::move(value)}; }
    static SecretRead absent() { return {Status::absent, {}}; }
    static SecretRead unavailable() { return {Status::unavailable, {}}; }
    // The bytes when found.
    std::optional<QByteArray> bytes() const
    {
        return status == Status::found ? std::optional<QByteArray>(value) : std::nullopt;
    }
};

class SecretStore
{
public:
    virtual ~SecretStore() = default;

    // The bytes stored for service and account.
    virtual Task<SecretRead> read(QString service, QString account) = 0;
    // Stores the bytes in place of any earlier value. False when nothing was stored; the earlier value then stays.
    virtual Task<bool> write(QString service, QString account, QByteArray value) = 0;
    // True when no value remains for service and account, also when there was none to begin with;
    // false when one is still stored afterwards.
    virtual Task<bool> remove(QString service, QString account) = 0;
};

} // namespace orvanta
