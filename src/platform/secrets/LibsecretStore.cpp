#include "platform/secrets/LibsecretStore.h"

#include <libsecret/secret.h>

#include <cstdio>

namespace orvanta {

// One line on stderr per distinct failure, so a missing service does not flood the log.
struct LibsecretStore::Failures
{
    QString last;

    void report(const QString &message)
    {
        if (message == last)
            return;
        last = message;
        std::fprintf(stderr, "[SecretStore] The secret service cannot be used, credentials are not kept: %s\n",
                     qPrintable(message));
    }
};

namespace {

constexpr const char *kContentType = "application/octet-stream";

const SecretSchema *schema()
{
    static const SecretSchema s = {LibsecretStore::kSchemaName,
                                   SECRET_SCHEMA_NONE,
                                   {
                                       {"service", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                       {"account", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                       {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING},
                                   }};
    return &s;
}

// What one libsecret call answered: its GAsyncResult, kept until the coroutine has read it.
struct Answer
{
    GAsyncResult *result = nullptr;
    ~Answer()
    {
        if (result)
            g_object_unref(result);
    }
};

// Hands libsecret a callback that resolves the completion; the callback owns its own copy.
gpointer completionFor(const Completion<std::shared_ptr<Answer>> &done)
{
    return new Completion<std::shared_ptr<Answer>>(done);
}

void onAnswer(GObject *, GAsyncResult *result, gpointer data)
{
    const std::unique_ptr<Completion<std::shared_ptr<Answer>>> done(
        static_cast<Completion<std::shared_ptr<Answer>> *>(data));
    auto answer = std::make_shared<Answer>();
    answer->result = G_ASYNC_RESULT(g_object_ref(result));
    done->resolve(answer);
}

// The error's message, freeing it.
QString takeMessage(GError *error)
{
    const QString message = QString::fromUtf8(error->message);
    g_error_free(error);
    return message;
}

} // namespace

LibsecretStore::LibsecretStore() : m_failures(std::make_shared<Failures>()) {}

LibsecretStore::~LibsecretStore() = default;

Task<SecretRead> LibsecretStore::read(QString service, QString account)
{
    const std::shared_ptr<Failures> failures = m_failures;
    const QByteArray s = service.toUtf8();
    const QByteArray a = account.toUtf8();
    // A locked item reads as nothing when its unlock prompt is dismissed or cannot be shown: when the
    // lookup finds nothing, a search that sees locked items too tells whether one is there. One found
    // that the lookup missed may be a write that landed in between: looked up once more, an item that
    // still cannot be read is a locked one.
    constexpr int kLookups = 2;
    SecretValue *value = nullptr;
    for (int lookup = 1;; ++lookup) {
        const Completion<std::shared_ptr<Answer>> done;
        secret_password_lookup(schema(), nullptr, onAnswer, completionFor(done), "service", s.constData(), "account",
                               a.constData(), nullptr);
        const std::shared_ptr<Answer> answer = co_await done;
        GError *error = nullptr;
        value = secret_password_lookup_binary_finish(answer->result, &error);
        if (error) {
            failures->report(takeMessage(error));
            co_return SecretRead::unavailable();
        }
        if (value)
            break;
        if (lookup == kLookups) {
            failures->report(QStringLiteral("a stored item cannot be read (is its collection locked?)"));
            co_return SecretRead::unavailable();
        }
        const Completion<std::shared_ptr<Answer>> searched;
        secret_password_search(schema(), SECRET_SEARCH_ALL, nullptr, onAnswer, completionFor(searched), "service",
                               s.constData(), "account", a.constData(), nullptr);
        const std::shared_ptr<Answer> searchAnswer = co_await searched;
        GList *found = secret_password_search_finish(searchAnswer->result, &error);
        if (error) {
            failures->report(takeMessage(error));
            co_return SecretRead::unavailable();
        }
        const bool there = found != nullptr;
        g_list_free_full(found, g_object_unref);
        if (!there)
            co_return SecretRead::absent();
    }
    gsize length = 0;
    const gchar *data = secret_value_get(value, &length);
    QByteArray bytes(data, qsizetype(length));
    secret_value_unref(value);
    co_return SecretRead::found(std::move(bytes));
}

Task<bool> LibsecretStore::write(QString service, QString account, QByteArray value)
{
    // The Secret Service replaces an item with the same attributes in place, so a failed store
    // leaves the earlier value where it was.
    const std::shared_ptr<Failures> failures = m_failures;
    const QByteArray s = service.toUtf8();
    const QByteArray a = account.toUtf8();
    const QByteArray label = QStringLiteral("%1 (%2)").arg(account, service).toUtf8();
    SecretValue *secret = secret_value_new(value.constData(), gssize(value.size()), kContentType);
    const Completion<std::shared_ptr<Answer>> done;
    secret_password_store_binary(schema(), SECRET_COLLECTION_DEFAULT, label.constData(), secret, nullptr, onAnswer,
                                 completionFor(done), "service", s.constData(), "account", a.constData(), nullptr);
    secret_value_unref(secret);
    const std::shared_ptr<Answer> answer = co_await done;

    GError *error = nullptr;
    const gboolean stored = secret_password_store_finish(answer->result, &error);
    if (error) {
        failures->report(takeMessage(error));
        co_return false;
    }
    co_return bool(stored);
}

Task<bool> LibsecretStore::remove(QString service, QString account)
{
    const std::shared_ptr<Failures> failures = m_failures;
    const QByteArray s = service.toUtf8();
    const QByteArray a = account.toUtf8();
    const Completion<std::shared_ptr<Answer>> cleared;
    secret_password_clear(schema(), nullptr, onAnswer, completionFor(cleared), "service", s.constData(), "account",
                          a.constData(), nullptr);
    const std::shared_ptr<Answer> clearAnswer = co_await cleared;
    GError *error = nullptr;
    // False without an error means there was nothing to clear, or nothing it could clear.
    secret_password_clear_finish(clearAnswer->result, &error);
    if (error) {
        failures->report(takeMessage(error));
        co_return false;
    }

    // An item in a locked collection survives the clear without an error: look whether one is left,
    // locked ones included.
    const Completion<std::shared_ptr<Answer>> searched;
    secret_password_search(schema(), SECRET_SEARCH_ALL, nullptr, onAnswer, completionFor(searched), "service",
                           s.constData(), "account", a.constData(), nullptr);
    const std::shared_ptr<Answer> searchAnswer = co_await searched;
    GList *left = secret_password_search_finish(searchAnswer->result, &error);
    if (error) {
        failures->report(takeMessage(error));
        co_return false;
    }
    const bool removed = left == nullptr;
    g_list_free_full(left, g_object_unref);
    if (!removed)
        failures->report(QStringLiteral("an item could not be removed (is its collection locked?)"));
    co_return removed;
}

} // namespace orvanta
