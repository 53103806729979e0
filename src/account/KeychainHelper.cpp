#include "account/KeychainHelper.h"

#include "account/StrictUtf8.h"
#include "platform/clock/Clock.h"
#include "platform/config/Config.h"
#include "platform/secrets/LibsecretStore.h"

#include <memory>

namespace orvanta {

namespace {

constexpr std::array<KeychainKey, 3> kAllKeys = {KeychainKey::openAIKey, KeychainKey::accessToken,
                                                 KeychainKey::refreshToken};

// The first of the operation's answer and the time-out's.
template <typename T>
Task<T> firstOf(Task<T> operation, Scheduler &scheduler, T fallback)
{
    if (operation.isDone())
        co_return operation.result();
    const Completion<T> first;
    operation.onDone([first, operation] { first.resolve(operation.result()); });
    const std::unique_ptr<Timer> timer = scheduler.createTimer();
    timer->start(KeychainHelper::kStoreTimeout, false, [first, fallback] { first.resolve(fallback); });
    co_return co_await first;
}

} // namespace

KeychainHelper::KeychainHelper(SecretStore &store, QString service)
    : KeychainHelper(store, std::move(service), Scheduler::system())
{
}

KeychainHelper::KeychainHelper(SecretStore &store, QString service, Scheduler &scheduler)
    : m_store(store), m_service(std::move(service)), m_scheduler(scheduler)
{
    m_queueTail.resolve();
    m_loaded = loadAll();
}

KeychainHelper::~KeychainHelper() = default;

KeychainHelper &KeychainHelper::shared()
{
    static LibsecretStore store;
    static KeychainHelper helper(store, Config::instance().secretService);
    return helper;
}

Task<void> KeychainHelper::loadAll()
{
    // Asked for together; the answers come in order.
    std::vector<Task<KeychainValue>> reads;
    for (const KeychainKey key : kAllKeys)
        reads.push_back(readFromStore(key));
    for (const Task<KeychainValue> &read : reads)
        co_await read;
}

template <typename T>
Task<T> KeychainHelper::inTurn(std::function<Task<T>()> operation, T fallback)
{
    const Liveness::Token alive = m_liveness.token();
    const Completion<void> previous = m_queueTail;
    const Completion<void> done;
    m_queueTail = done;
    co_await previous;
    if (!alive.alive()) {
        done.resolve();
        co_return fallback;
    }
    // Named, not temporaries of the co_await expression: GCC 12 destroys those twice.
    const Task<T> answer = firstOf(operation(), m_scheduler, fallback);
    const T result = co_await answer;
    // The next operation may start even when this one has only timed out: a hung keyring must
    // not hold every later one.
    done.resolve();
    co_return result;
}

Task<KeychainValue> KeychainHelper::readFromStore(KeychainKey key)
{
    const Liveness::Token alive = m_liveness.token();
    const quint64 changesBefore = entry(key).changes;
    const QString account = accountString(key);
    const std::function<Task<SecretRead>()> operation = [this, account] { return m_store.read(m_service, account); };
    const Task<SecretRead> pending = inTurn<SecretRead>(operation, SecretRead::unavailable());
    const SecretRead read = co_await pending;
    KeychainValue value;
    switch (read.status) {
    case SecretRead::Status::found:
        // Bytes that are not UTF-8 are no value of ours.
        if (const std::optional<QString> text = decodeUtf8Strictly(read.value))
            value = {KeychainValue::Status::present, *text};
        break;
    case SecretRead::Status::absent:
        break;
    case SecretRead::Status::unavailable:
        value.status = KeychainValue::Status::unavailable;
        break;
    }
    if (!alive.alive())
        co_return value;
    Entry &e = entry(key);
    // A save or removal asked for meanwhile knows better than this answer.
    if (e.changes != changesBefore)
        co_return KeychainValue{e.known == Known::present ? KeychainValue::Status::present
                                                            : KeychainValue::Status::absent,
                                e.text};
    switch (value.status) {
    case KeychainValue::Status::present:
        e.known = Known::present;
        break;
    case KeychainValue::Status::absent:
        e.known = Known::absent;
        break;
    case KeychainValue::Status::unavailable:
        e.known = Known::unavailable;
        break;
    }
    e.text = value.text;
    co_return value;
}

std::optional<QString> KeychainHelper::get(KeychainKey key) const
{
    const Entry &e = entry(key);
    return e.known == Known::present ? std::optional<QString>(e.text) : std::nullopt;
}

Task<KeychainValue> KeychainHelper::fetch(KeychainKey key)
{
    const Entry &e = entry(key);
    switch (e.known) {
    case Known::present:
        co_return KeychainValue{KeychainValue::Status::present, e.text};
    case Known::absent:
        co_return KeychainValue{KeychainValue::Status::absent, {}};
    case Known::notYet:
    case Known::unavailable:
        break;
    }
    co_return co_await readFromStore(key);
}

bool KeychainHelper::save(const QString &value, KeychainKey key)
{
    const Task<bool> saved = saveAsync(value, key);
    return !saved.isDone() || saved.result();
}

Task<bool> KeychainHelper::saveAsync(QString value, KeychainKey key)
{
    // A lone surrogate has no UTF-8 form: refuse rather than store something else.
    if (!value.isValidUtf16())
        co_return false;
    const Liveness::Token alive = m_liveness.token();
    Entry &e = entry(key);
    const Entry before = e;
    const quint64 change = ++e.changes;
    e.known = Known::present;
    e.text = value;
    const QString account = accountString(key);
    const QByteArray bytes = value.toUtf8();
    const std::function<Task<bool>()> operation = [this, account, bytes] {
        return m_store.write(m_service, account, bytes);
    };
    const Task<bool> pending = inTurn<bool>(operation, false);
    const bool stored = co_await pending;
    // A failed store leaves the earlier value in place: hold that again, unless a newer change came.
    if (!stored && alive.alive() && entry(key).changes == change) {
        entry(key).known = before.known;
        entry(key).text = before.text;
    }
    co_return stored;
}

bool KeychainHelper::remove(KeychainKey key)
{
    const Task<bool> removed = removeAsync(key);
    return !removed.isDone() || removed.result();
}

Task<bool> KeychainHelper::removeAsync(KeychainKey key)
{
    Entry &e = entry(key);
    ++e.changes;
    e.known = Known::absent;
    e.text.clear();
    const QString account = accountString(key);
    // A failed removal leaves the value forgotten here all the same: whoever removed it is done with it.
    const std::function<Task<bool>()> operation = [this, account] { return m_store.remove(m_service, account); };
    const Task<bool> pending = inTurn<bool>(operation, false);
    co_return co_await pending;
}

} // namespace orvanta
