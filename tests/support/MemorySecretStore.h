#pragma once

// A secret store in memory for unit tests, with switches to make each operation fail and to hold
// its answers back, as a slow keyring does.

#include "platform/secrets/SecretStore.h"

#include <QPair>

#include <deque>
#include <functional>
#include <map>

namespace orvanta::test {

class MemorySecretStore final : public SecretStore
{
public:
    Task<SecretRead> read(QString service, QString account) override
    {
        ++reads;
        co_await answerTurn();
        if (failReads)
            co_return SecretRead::unavailable();
        auto it = m_items.find({service, account});
        if (it == m_items.end())
            co_return SecretRead::absent();
        co_return SecretRead::found(it->second);
    }
    Task<bool> write(QString service, QString account, QByteArray value) override
    {
        ++writes;
        co_await answerTurn();
        if (failWrites)
            co_return false;
        m_items[{service, account}] = value;
        co_return true;
    }
    Task<bool> remove(QString service, QString account) override
    {
        co_await answerTurn();
        // A locked collection keeps the item.
        if (failRemoves)
            co_return false;
        m_items.erase({service, account});
        co_return true;
    }

    bool contains(const QString &service, const QString &account) const
    {
        return m_items.count({service, account}) > 0;
    }
    std::optional<QByteArray> item(const QString &service, const QString &account) const
    {
        auto it = m_items.find({service, account});
        return it == m_items.end() ? std::nullopt : std::optional<QByteArray>(it->second);
    }
    void put(const QString &service, const QString &account, const QByteArray &value)
    {
        m_items[{service, account}] = value;
    }
    std::size_t size() const { return m_items.size(); }

    // While holding, every operation waits until release() lets the oldest one answer.
    void hold() { m_holding = true; }
    std::size_t held() const { return m_held.size(); }
    // Answers the oldest held operation (all of them with all = true); stops holding when none is left.
    void release(bool all = false)
    {
        do {
            if (m_held.empty())
                break;
            const Completion<void> next = m_held.front();
            m_held.pop_front();
            next.resolve();
        } while (all);
        if (all)
            m_holding = false;
    }

    bool failReads = false;
    bool failWrites = false;
    bool failRemoves = false;
    int reads = 0;
    int writes = 0;

private:
    Completion<void> answerTurn()
    {
        const Completion<void> turn;
        if (m_holding)
            m_held.push_back(turn);
        else
            turn.resolve();
        return turn;
    }

    std::map<QPair<QString, QString>, QByteArray> m_items;
    bool m_holding = false;
    std::deque<Completion<void>> m_held;
};

} // namespace orvanta::test
