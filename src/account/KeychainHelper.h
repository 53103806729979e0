#pragma once

// The credential store: every read, write and removal of the own API key and the session tokens.
// Values are kept as their UTF-8 bytes, unchanged.
//
// The keyring answers later (and sometimes not at all), so the three values are read once, together,
// at construction, and held in memory from then on: this process is their only writer. What is held
// is what was last written, whatever the keyring answers or how late; a write or removal that fails
// or does not answer in time is tried again until the keyring has it. A read that the keyring could
// not answer is "unavailable", which is not "absent": nobody is signed out for it, and it is asked
// for again until the keyring answers.

#include "account/KeychainKey.h"
#include "platform/async/Liveness.h"
#include "platform/async/Task.h"

#include <QString>

#include <array>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace orvanta {

class Scheduler;
class SecretStore;
class Timer;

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
    // The bound on the first reads together, and on each answer a caller waits for; the keyring's
    // own answer may still come later and is used then.
    static constexpr std::chrono::seconds kStoreTimeout{5};
    // A write or removal the keyring failed, or a read it could not answer, is asked again after this.
    static constexpr std::chrono::seconds kRetryInterval{15};
    // A write that has failed this many times in a row is reported, once.
    static constexpr int kReportAfterFailures = 3;

    // Items live under the given service name (the application's reverse-DNS identifier).
    // Starts reading the three values at once.
    KeychainHelper(SecretStore &store, QString service);
    KeychainHelper(SecretStore &store, QString service, Scheduler &scheduler);
    ~KeychainHelper();

    // The desktop's secret service, under Config::instance().secretService.
    static KeychainHelper &shared();

    const QString &service() const { return m_service; }

    // Done once the first reads of all three values have answered, or kStoreTimeout after they
    // were asked for, whichever comes first; the launch awaits it.
    Task<void> loaded() const { return m_loaded; }
    // True once all three values are known: the keyring has answered what it stores (however
    // late), or this process has written them since.
    bool isKnown() const { return m_allKnown; }
    // Runs the callback once all three values are known (at once when they are). Callbacks still
    // waiting go with the helper.
    void whenKnown(std::function<void()> callback);

    // The value held for the key: absent when none is stored, the keyring could not be read, the
    // bytes are not UTF-8, or the first read has not answered yet.
    std::optional<QString> get(KeychainKey key) const;
    // The held value with its status: unavailable while the keyring has not told (not yet, or it
    // could not).
    KeychainValue held(KeychainKey key) const;
    // The held value, read from the keyring first when it is not known (the read in flight is
    // joined); unavailable when no answer comes within kStoreTimeout.
    Task<KeychainValue> fetch(KeychainKey key);

    // Holds the value at once and stores it. False when the value has no UTF-8 form or the keyring
    // has already refused it; true when it is stored or still on its way. Either way the value is
    // held, and a refused store is tried again.
    bool save(const QString &value, KeychainKey key);
    // True once the keyring has stored the value; false when it refused it or did not answer within
    // kStoreTimeout (the value is held all the same, and the store tried again).
    Task<bool> saveAsync(QString value, KeychainKey key);
    // Forgets the value at once and removes it. False when the keyring has already failed to;
    // true when nothing remains or the removal is still on its way.
    bool remove(KeychainKey key);
    // True once no value remains for the key (nothing to remove counts as success); false when
    // the item is still stored afterwards (a locked collection) or the keyring did not answer in
    // time. A failed removal is tried again.
    Task<bool> removeAsync(KeychainKey key);

private:
    enum class Known { notYet, present, absent, unavailable };
    struct Entry
    {
        Known known = Known::notYet;
        QString text;
        // Counts the writes and removals asked for, so an older answer does not overwrite a newer one.
        quint64 changes = 0;
        // The read in flight, which later askers join.
        std::optional<Task<KeychainValue>> reading;
        // A write or removal is with the keyring; the next one waits for its answer, so the keyring
        // receives them in order however late it answers.
        bool writing = false;
        int failures = 0;
        bool reported = false;
        // Callers waiting for the change they asked for to be stored.
        std::vector<std::pair<quint64, Completion<bool>>> waiting;
        std::unique_ptr<Timer> readRetry;
        std::unique_ptr<Timer> writeRetry;
    };

    Task<void> loadAll();
    // The read in flight for the key, or a new one.
    Task<KeychainValue> read(KeychainKey key);
    Task<KeychainValue> readOnce(KeychainKey key);
    // Holds the change and waits (within kStoreTimeout) for the keyring to store it.
    Task<bool> change(KeychainKey key, std::optional<QString> value);
    // Hands the held value (or its removal) to the keyring, unless an earlier one is still with it.
    void persist(KeychainKey key);
    Task<void> writeOut(KeychainKey key);
    void noteKnown();

    Entry &entry(KeychainKey key) { return m_entries[std::size_t(key)]; }
    const Entry &entry(KeychainKey key) const { return m_entries[std::size_t(key)]; }
    static KeychainValue valueOf(const Entry &e);

    SecretStore &m_store;
    QString m_service;
    Scheduler &m_scheduler;
    std::array<Entry, 3> m_entries;
    bool m_allKnown = false;
    std::vector<std::function<void()>> m_whenKnown;
    Task<void> m_loaded;
    Liveness m_liveness;
};

} // namespace orvanta
