#include "account/KeychainHelper.h"

#include "account/StrictUtf8.h"
#include "platform/config/Config.h"
#include "platform/secrets/LibsecretStore.h"

namespace orvanta {

KeychainHelper::KeychainHelper(SecretStore &store, QString service) : m_store(store), m_service(std::move(service)) {}

KeychainHelper &KeychainHelper::shared()
{
    static LibsecretStore store;
    static KeychainHelper helper(store, Config::instance().secretService);
    return helper;
}

bool KeychainHelper::save(const QString &value, KeychainKey key)
{
    // A lone surrogate has no UTF-8 form: refuse rather than store something else.
    if (!value.isValidUtf16())
        return false;
    return m_store.write(m_service, accountString(key), value.toUtf8());
}

std::optional<QString> KeychainHelper::get(KeychainKey key) const
{
    const std::optional<QByteArray> bytes = m_store.read(m_service, accountString(key));
    if (!bytes)
        return std::nullopt;
    return decodeUtf8Strictly(*bytes);
}

bool KeychainHelper::remove(KeychainKey key)
{
    return m_store.remove(m_service, accountString(key));
}

} // namespace orvanta
