#include "account/KeychainHelper.h"

#include "account/StrictUtf8.h"
#include "platform/clock/Clock.h"
#include "platform/config/Config.h"
#include "platform/secrets/LibsecretStore.h"

#include <cstdio>
#include <memory>

namespace orvanta {

namespace {

constexpr std::array<KeychainKey, 3> kAllKeys
    = { KeychainKey::openAIKey, KeychainKey::accessToken, KeychainKey::refreshToken };

// The first of the operation's answer and the time-out's.
template <typename T> Task<T> firstOf(Task<T> operation, Scheduler &scheduler, T fallback)
{
    if (operation.isDone())
        co_return operation.result();
    const Completion<T> first;
    operation.onDone([first, operation] { first.resolve(operation.result()); });
    const std::unique_ptr<Timer> timer = scheduler.createTimer();
    timer->start(KeychainHelper::kStoreTimeout, false, [first, fallback] { first.resolve(fallback); });
    co_return co_await first;
}

void logKeychain(const QString &message)
{
    std::fprintf(stderr, "[KeychainHelper] %s\n", message.toUtf8().constData());
}

} // namespace

KeychainHelper::KeychainHelper(SecretStore &store, QString service)
    : KeychainHelper(store, std::move(service), Scheduler::system())
{
}

KeychainHelper::KeychainHelper(SecretStore &store, QString service, Scheduler &scheduler)
    : m_store(store), m_service(std::move(service)), m_scheduler(scheduler)
{
    for (Entry &e : m_entries) {
        e.readRetry = m_scheduler.createTimer();
        e.writeRetry = m_scheduler.createTimer();
    }
    m_loaded = loadAll();
}

KeychainHelper::~KeychainHelper()
{
    // Whoever still waits for a store to answer hears that it did not; the answer, when it comes,
    // finds nobody to tell.
    for (Entry &e : m_entries) {
        const auto waiting = std::move(e.waiting);
        e.waiting.clear();
        for (const auto &[change, stored] : waiting)
            stored.resolve(false);
    }
}

KeychainHelper &KeychainHelper::shared()
{
    static LibsecretStore store;
    static KeychainHelper helper(store, Config::instance().secretService);
    return helper;
}

KeychainValue KeychainHelper::valueOf(const Entry &e)
{
    switch (e.known) {
    case Known::present:
        return { KeychainValue::Status::present, e.text };
    case Known::absent:
        return { KeychainValue::Status::absent, {} };
    case Known::notYet:
    case Known::unavailable:
        break;
    }
    return { KeychainValue::Status::unavailable, {} };
}

Task<void> KeychainHelper::loadAll()
{
    // Asked for together, under one bound: a keyring that hangs costs the launch one time-out, not three.
    const Completion<void> done;
    auto remaining = std::make_shared<int>(int(kAllKeys.size()));
    for (const KeychainKey key : kAllKeys)
        read(key).onDone([done, remaining] {
            if (--*remaining == 0)
                done.resolve();
        });
    if (done.isDone())
        co_return;
    const std::unique_ptr<Timer> bound = m_scheduler.createTimer();
    bound->start(kStoreTimeout, false, [done] { done.resolve(); });
    co_await done;
}

Task<KeychainValue> KeychainHelper::read(KeychainKey key)
{
    Entry &e = entry(key);
    if (e.reading)
        return *e.reading;
    Task<KeychainValue> task = readOnce(key);
    if (!task.isDone())
        e.reading = task;
    return task;
}

Task<KeychainValue> KeychainHelper::readOnce(KeychainKey key)
{
    const Liveness::Token alive = m_liveness.token();
    const quint64 changesBefore = entry(key).changes;
    const Task<SecretRead> pending = m_store.read(m_service, accountString(key));
    const SecretRead answer = co_await pending;
    KeychainValue value;
    switch (answer.status) {
    case SecretRead::Status::found:
        // Bytes that are not UTF-8 are no value of ours.
        if (const std::optional<QString> text = decodeUtf8Strictly(answer.value))
            value = { KeychainValue::Status::present, *text };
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
    e.reading.reset();
    // A save or removal asked for meanwhile knows better than this answer.
    if (e.changes != changesBefore)
        co_return valueOf(e);
    switch (value.status) {
    case KeychainValue::Status::present:
        e.known = Known::present;
        break;
    case KeychainValue::Status::absent:
        e.known = Known::absent;
        break;
    case KeychainValue::Status::unavailable:
        e.known = Known::unavailable;
        // Locked, or no service: ask again until it answers.
        e.readRetry->start(kRetryInterval, false, [this, key] {
            const Known known = entry(key).known;
            if (known == Known::notYet || known == Known::unavailable)
                detach(read(key));
        });
        break;
    }
    e.text = value.text;
    noteKnown();
    co_return value;
}

void KeychainHelper::noteKnown()
{
    if (m_allKnown)
        return;
    for (const Entry &e : m_entries)
        if (e.known != Known::present && e.known != Known::absent)
            return;
    m_allKnown = true;
    const std::vector<std::function<void()>> callbacks = std::move(m_whenKnown);
    m_whenKnown.clear();
    for (const auto &callback : callbacks)
        callback();
}

void KeychainHelper::whenKnown(std::function<void()> callback)
{
    if (m_allKnown)
        callback();
    else
        m_whenKnown.push_back(std::move(callback));
}

std::optional<QString> KeychainHelper::get(KeychainKey key) const
{
    const Entry &e = entry(key);
    return e.known == Known::present ? std::optional<QString>(e.text) : std::nullopt;
}

KeychainValue KeychainHelper::held(KeychainKey key) const
{
    return valueOf(entry(key));
}

Task<KeychainValue> KeychainHelper::fetch(KeychainKey key)
{
    const KeychainValue value = valueOf(entry(key));
    if (!value.isUnavailable())
        co_return value;
    const Task<KeychainValue> answer
        = firstOf(read(key), m_scheduler, KeychainValue { KeychainValue::Status::unavailable, {} });
    co_return co_await answer;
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
        return Task<bool>::fromValue(false);
    return change(key, std::move(value));
}

bool KeychainHelper::remove(KeychainKey key)
{
    const Task<bool> removed = removeAsync(key);
    return !removed.isDone() || removed.result();
}

Task<bool> KeychainHelper::removeAsync(KeychainKey key)
{
    // A failed removal leaves the value forgotten here all the same: whoever removed it is done with it.
    return change(key, std::nullopt);
}

Task<bool> KeychainHelper::change(KeychainKey key, std::optional<QString> value)
{
    Entry &e = entry(key);
    ++e.changes;
    e.known = value ? Known::present : Known::absent;
    e.text = value.value_or(QString());
    e.readRetry->stop();
    noteKnown();
    const Completion<bool> stored;
    e.waiting.emplace_back(e.changes, stored);
    persist(key);
    if (stored.isDone())
        co_return co_await stored;
    const std::unique_ptr<Timer> bound = m_scheduler.createTimer();
    bound->start(kStoreTimeout, false, [stored] { stored.resolve(false); });
    co_return co_await stored;
}

void KeychainHelper::persist(KeychainKey key)
{
    Entry &e = entry(key);
    if (e.writing)
        return;
    e.writeRetry->stop();
    e.writing = true;
    detach(writeOut(key));
}

Task<void> KeychainHelper::writeOut(KeychainKey key)
{
    const Liveness::Token alive = m_liveness.token();
    const QString account = accountString(key);
    const quint64 change = entry(key).changes;
    const Task<bool> operation = entry(key).known == Known::present
        ? m_store.write(m_service, account, entry(key).text.toUtf8())
        : m_store.remove(m_service, account);
    const bool stored = co_await operation;
    if (!alive.alive())
        co_return;
    Entry &e = entry(key);
    e.writing = false;
    std::vector<Completion<bool>> answered;
    for (auto it = e.waiting.begin(); it != e.waiting.end();) {
        if (it->first <= change) {
            answered.push_back(it->second);
            it = e.waiting.erase(it);
        } else {
            ++it;
        }
    }
    if (e.changes != change) {
        // A newer value came while the keyring had this one: it goes next, whatever this answer was.
        persist(key);
    } else if (stored) {
        if (e.reported)
            logKeychain(QStringLiteral("The keyring has stored %1 now").arg(account));
        e.failures = 0;
        e.reported = false;
    } else {
        if (++e.failures == kReportAfterFailures) {
            e.reported = true;
            logKeychain(QStringLiteral("The keyring has refused %1 %2 times; trying again every %3 seconds")
                            .arg(account)
                            .arg(kReportAfterFailures)
                            .arg(kRetryInterval.count()));
        }
        e.writeRetry->start(kRetryInterval, false, [this, key] { persist(key); });
    }
    // Last: the waiters' coroutines may run on from here and ask for more.
    for (const Completion<bool> &waiter : answered)
        waiter.resolve(stored);
}

} // namespace orvanta
