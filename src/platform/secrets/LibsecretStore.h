#pragma once

// The desktop's Secret Service (gnome-keyring, KWallet) through libsecret's asynchronous calls,
// which complete in the GLib main context that Qt's event loop runs on.
// Items carry two string attributes, "service" and "account"; values are stored as bytes.
// When the service cannot be reached, reads are unavailable and writes false: there is no plaintext fallback.

#include "platform/secrets/SecretStore.h"

#include <memory>

namespace orvanta {

class LibsecretStore final : public SecretStore
{
public:
    // Groups our items in the secret service; the service attribute tells installations apart.
    static constexpr const char *kSchemaName = "app.orvanta.Credential";

    LibsecretStore();
    ~LibsecretStore() override;

    Task<SecretRead> read(QString service, QString account) override;
    Task<bool> write(QString service, QString account, QByteArray value) override;
    Task<bool> remove(QString service, QString account) override;

    struct Failures;

private:
    // Shared with calls in flight, which may end after the store is gone.
    std::shared_ptr<Failures> m_failures;
};

} // namespace orvanta
