#pragma once

// The desktop's Secret Service (gnome-keyring, KWallet) through libsecret's synchronous calls.
// Items carry two string attributes, "service" and "account"; values are stored as bytes.
// When the service cannot be reached, reads are absent and writes false: there is no plaintext fallback.

#include "platform/secrets/SecretStore.h"

namespace orvanta {

class LibsecretStore final : public SecretStore
{
public:
    // Groups our items in the secret service; the service attribute tells installations apart.
    static constexpr const char *kSchemaName = "app.orvanta.Credential";

    std::optional<QByteArray> read(const QString &service, const QString &account) override;
    bool write(const QString &service, const QString &account, const QByteArray &value) override;
    bool remove(const QString &service, const QString &account) override;

private:
    // One line on stderr per distinct failure, so a missing service does not flood the log.
    void reportFailure(const QString &message);

    QString m_lastFailure;
};

} // namespace orvanta
