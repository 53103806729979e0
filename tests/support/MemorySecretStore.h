#pragma once

// A secret store in memory for unit tests, with switches to make each operation fail.

#include "platform/secrets/SecretStore.h"

#include <QPair>

#include <map>

namespace orvanta::test {

class MemorySecretStore final : public SecretStore
{
public:
    std::optional<QByteArray> read(const QString &service, const QString &account) override
    {
        ++reads;
        if (failReads)
            return std::nullopt;
        auto it = m_items.find({service, account});
        if (it == m_items.end())
            return std::nullopt;
        return it->second;
    }
    bool write(const QString &service, const QString &account, const QByteArray &value) override
    {
        ++writes;
        if (failWrites)
            return false;
        m_items[{service, account}] = value;
        return true;
    }
    bool remove(const QString &service, const QString &account) override
    {
        if (failRemoves)
            return false;
        m_items.erase({service, account});
        return true;
    }

    bool contains(const QString &service, const QString &account) const
    {
        return m_items.count({service, account}) > 0;
    }
    std::size_t size() const { return m_items.size(); }

    bool failReads = false;
    bool failWrites = false;
    bool failRemoves = false;
    int reads = 0;
    int writes = 0;

private:
    std::map<QPair<QString, QString>, QByteArray> m_items;
};

} // namespace orvanta::test
