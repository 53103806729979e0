#pragma once

// Per-user storage of small secrets (byte strings), keyed by a service and an account name.

#include <QByteArray>
#include <QString>

#include <optional>

namespace orvanta {

class SecretStore
{
public:
    virtual ~SecretStore() = default;

    // The bytes stored for service and account; absent when there are none or the store cannot be read.
    virtual std::optional<QByteArray> read(const QString &service, const QString &account) = 0;
    // Stores the bytes in place of any earlier value. False when nothing was stored; the earlier value then stays.
    virtual bool write(const QString &service, const QString &account, const QByteArray &value) = 0;
    // True when no value remains for service and account, also when there was none to begin with.
    virtual bool remove(const QString &service, const QString &account) = 0;
};

} // namespace orvanta
