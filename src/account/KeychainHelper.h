#pragma once

// The credential store: every read, write and removal of the own API key and the session tokens.
// Values are kept as their UTF-8 bytes, unchanged; failures show only as false or absent results.

#include "account/KeychainKey.h"

#include <QString>

#include <optional>

namespace orvanta {

class SecretStore;

class KeychainHelper
{
public:
    // Items live under the given service name (the application's reverse-DNS identifier).
    KeychainHelper(SecretStore &store, QString service);

    // The desktop's secret service, under Config::instance().secretService.
    static KeychainHelper &shared();

    const QString &service() const { return m_service; }

    // True when the value is now stored. A failed save keeps the value stored before.
    bool save(const QString &value, KeychainKey key);
    // The stored value; absent when there is none, the store cannot be read or the bytes are not UTF-8.
    std::optional<QString> get(KeychainKey key) const;
    // True when no value remains for the key (nothing to remove counts as success).
    bool remove(KeychainKey key);

private:
    SecretStore &m_store;
    QString m_service;
};

} // namespace orvanta
