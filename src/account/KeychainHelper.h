#pragma once

// The credential store: every read, write and removal of the own API key and the session tokens.
// Values are kept as their UTF-8 bytes, unchanged.
//
// The keyring answers later (and sometimes not at all), so the three values are read once, at
// construction, and held in memory from then on: this process is their only writer. Writes and
// removals update what is held at once and reach the keyring in the order they were made. A read
// that the keyring could not answer is "unavailable", which is not "absent": nobody is signed out
// for it, and the value is asked for again at the next read.

#include "account/KeychainKey.h"
#include "platform/async/Liveness.h"
#include "platform/async/Task.h"

#include <QString>

#include <array>
#include <chrono>
#include <functional>
#include <optional>

namespace orvanta {

class Scheduler;
class SecretStore;

// What is stored for a key, as far as this process knows.
struct KeychainValue
{
    enum class Status { present, absent, unavailable };
    Status status = Status::absent;
    QString text;

    bool isPresent() const { return status == Status::present; }
    bool isUnavailable() const { return status == Status::unavailable; }
    std::optional<QString> value() const { return isPresent() ? std::optional<QString>(text) : std::nullopt; }
};

// Thrown where a credential is needed and the keyring cannot be read: an outage, not a sign-out.
class KeychainUnavailable : public std::exception
{
public:
    const char *what() const noexcept override { return "The keyring cannot be read"; }
};

class KeychainHelper
{
public:
    // A keyring that has not answered by then counts as unavailable for that operation.
    static constexpr std::chrono::seconds kStoreTimeout{5};

    // Items live under the given service name (the application's reverse-DNS identifier).
    // Starts reading the three values at once.
    KeychainHelper(SecretStore &store, QString service);
    KeychainHelper(SecretStore &store, QString service, Scheduler &scheduler);
    ~KeychainHelper();

    // The desktop's secret service, under Config::instance().secretService.
    static KeychainHelper &shared();

    const QString &service() const { return m_service; }

    // Done once the first read of all three values has answered (or timed out); the launch awaits it.
    Task<void> loaded() const { return m_loaded; }

    // The value held for the key: absent when none is stored, the keyring could not be read, the
    // bytes are not UTF-8, or the first read has not answered yet.
    std::optional<QString> get(KeychainKey key) const;
    // The held value, read from the keyring first when it is not known (not read yet, or
    // unavailable the last time).
    Task<KeychainValue> fetch(KeychainKey key);

    // Holds the value at once and stores it. False when the value has no UTF-8 form or the keyring
    // has already refused it; true when it is stored or still on its way. A failed save keeps the
    // value stored before, and that is what is held again.
    bool save(const QString &value, KeychainKey key);
    // True once the keyring has stored the value.
    Task<bool> saveAsync(QString value, KeychainKey key);
    // Forgets the value at once and removes it. False when the keyring has already failed to;
    // true when nothing remains or the removal is still on its way.
    bool remove(KeychainKey key);
    // True once no value remains for the key (nothing to remove counts as success); false when
    // the item is still stored afterwards (a locked collection) or the keyring did not answer.
    Task<bool> removeAsync(KeychainKey key);

private:
    enum class Known { notYet, present, absent, unavailable };
    struct Entry
    {
        Known known = Known::notYet;
        QString text;
        // Counts the writes and removals asked for, so an older answer does not overwrite a newer one.
        quint64 changes = 0;
    };

    Task<void> loadAll();
    Task<KeychainValue> readFromStore(KeychainKey key);
    // Runs store operations one after another in the order they were asked for, each bounded by
    // kStoreTimeout (then its answer is the fallback).
    template <typename T>
    Task<T> inTurn(std::function<Task<T>()> operation, T fallback);

    Entry &entry(KeychainKey key) { return m_entries[std::size_t(key)]; }
    const Entry &entry(KeychainKey key) const { return m_entries[std::size_t(key)]; }

    SecretStore &m_store;
    QString m_service;
    Scheduler &m_scheduler;
    std::array<Entry, 3> m_entries;
    Completion<void> m_queueTail;
    Task<void> m_loaded;
    Liveness m_liveness;
};

} // namespace orvanta
