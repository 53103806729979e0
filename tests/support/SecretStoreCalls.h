#pragma once

// A secret store's answers awaited on the event loop, for tests that check the store itself.

#include "TestSupport.h"
#include "platform/secrets/SecretStore.h"

namespace orvanta::test {

inline std::optional<QByteArray> readNow(SecretStore &store, const QString &service, const QString &account)
{
    return settled(store.read(service, account)).bytes();
}

inline bool writeNow(SecretStore &store, const QString &service, const QString &account, const QByteArray &value)
{
    return settled(store.write(service, account, value));
}

inline bool removeNow(SecretStore &store, const QString &service, const QString &account)
{
    return settled(store.remove(service, account));
}

} // namespace orvanta::test
