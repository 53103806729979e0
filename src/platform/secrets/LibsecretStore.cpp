#include "platform/secrets/LibsecretStore.h"

#include <libsecret/secret.h>

#include <cstdio>

namespace orvanta {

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

QString takeMessage(GError *error)
{
    const QString message = QString::fromUtf8(error->message);
    g_error_free(error);
    return message;
}

} // namespace

std::optional<QByteArray> LibsecretStore::read(const QString &service, const QString &account)
{
    GError *error = nullptr;
    SecretValue *value = secret_password_lookup_binary_sync(schema(), nullptr, &error, "service",
                                                            service.toUtf8().constData(), "account",
                                                            account.toUtf8().constData(), nullptr);
    if (error) {
        reportFailure(takeMessage(error));
        return std::nullopt;
    }
    if (!value)
        return std::nullopt;
    gsize length = 0;
    const gchar *data = secret_value_get(value, &length);
    QByteArray bytes(data, qsizetype(length));
    secret_value_unref(value);
    return bytes;
}

bool LibsecretStore::write(const QString &service, const QString &account, const QByteArray &value)
{
    // The Secret Service replaces an item with the same attributes in place, so a failed store
    // leaves the earlier value where it was.
    SecretValue *secret = secret_value_new(value.constData(), gssize(value.size()), kContentType);
    const QByteArray label = QStringLiteral("%1 (%2)").arg(account, service).toUtf8();
    GError *error = nullptr;
    const gboolean stored = secret_password_store_binary_sync(
        schema(), SECRET_COLLECTION_DEFAULT, label.constData(), secret, nullptr, &error, "service",
        service.toUtf8().constData(), "account", account.toUtf8().constData(), nullptr);
    secret_value_unref(secret);
    if (error) {
        reportFailure(takeMessage(error));
        return false;
    }
    return stored;
}

bool LibsecretStore::remove(const QString &service, const QString &account)
{
    GError *error = nullptr;
    // False without an error means there was nothing to clear.
    secret_password_clear_sync(schema(), nullptr, &error, "service", service.toUtf8().constData(), "account",
                               account.toUtf8().constData(), nullptr);
    if (error) {
        reportFailure(takeMessage(error));
        return false;
    }
    return true;
}

void LibsecretStore::reportFailure(const QString &message)
{
    if (message == m_lastFailure)
        return;
    m_lastFailure = message;
    std::fprintf(stderr, "[SecretStore] The secret service cannot be used, credentials are not kept: %s\n",
                 qPrintable(message));
}

} // namespace orvanta
