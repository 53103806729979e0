#include "TestSupport.h"
#include "WireSecret.h"
#include "account/KeychainHelper.h"
#include "platform/secrets/LibsecretStore.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QUuid>

#include <gtest/gtest.h>

using namespace orvanta;
using orvanta::test::WireSecret;

namespace {

QString freshService()
{
    return QStringLiteral("test.orvanta.keychain.") + QUuid::createUuid().toString(QUuid::WithoutBraces);
}

// A collection of its own in the test keyring, created and unlocked with a password and no prompt
// (gnome-keyring's interface for that), which the test can lock.
class LockableCollection
{
public:
    LockableCollection()
    {
        qDBusRegisterMetaType<WireSecret>();
        qDBusRegisterMetaType<QMap<QString, QString>>();
        const QDBusMessage session = call(QString::fromLatin1(kServicePath), kService, "OpenSession",
                                          {QStringLiteral("plain"), QVariant::fromValue(QDBusVariant(QString()))});
        if (session.type() == QDBusMessage::ReplyMessage)
            m_session = qvariant_cast<QDBusObjectPath>(session.arguments().value(1));
        const QDBusMessage created = call(
            QString::fromLatin1(kServicePath), kInternal, "CreateWithMasterPassword",
            {QVariantMap{{QStringLiteral("org.freedesktop.Secret.Collection.Label"), QStringLiteral("orvanta-test")}},
             QVariant::fromValue(master())});
        if (created.type() == QDBusMessage::ReplyMessage)
            m_path = qvariant_cast<QDBusObjectPath>(created.arguments().value(0));
    }
    ~LockableCollection()
    {
        if (m_path.path().isEmpty())
            return;
        unlock();
        call(m_path.path(), kCollection, "Delete", {});
    }

    bool isReady() const { return !m_session.path().isEmpty() && !m_path.path().isEmpty(); }

    // Stores an item with our schema's attributes.
    bool addItem(const QString &service, const QString &account, const QByteArray &value)
    {
        const QMap<QString, QString> attributes{
            {QStringLiteral("service"), service},
            {QStringLiteral("account"), account},
            {QStringLiteral("xdg:schema"), QString::fromLatin1(LibsecretStore::kSchemaName)}};
        const QVariantMap properties{
            {QStringLiteral("org.freedesktop.Secret.Item.Label"), account},
            {QStringLiteral("org.freedesktop.Secret.Item.Attributes"), QVariant::fromValue(attributes)}};
        const WireSecret secret{m_session, {}, value, QStringLiteral("application/octet-stream")};
        return call(m_path.path(), kCollection, "CreateItem", {properties, QVariant::fromValue(secret), true}).type()
            == QDBusMessage::ReplyMessage;
    }
    bool lock()
    {
        return call(QString::fromLatin1(kServicePath), kService, "Lock",
                    {QVariant::fromValue(QList<QDBusObjectPath>{m_path})})
                   .type()
            == QDBusMessage::ReplyMessage;
    }
    void unlock()
    {
        call(QString::fromLatin1(kServicePath), kInternal, "UnlockWithMasterPassword",
             {QVariant::fromValue(m_path), QVariant::fromValue(master())});
    }
    // The number of items with these attributes in any collection, locked ones included.
    int itemsFor(const QString &service, const QString &account)
    {
        const QMap<QString, QString> attributes{{QStringLiteral("service"), service},
                                                {QStringLiteral("account"), account}};
        const QDBusMessage reply
            = call(QString::fromLatin1(kServicePath), kService, "SearchItems", {QVariant::fromValue(attributes)});
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().size() != 2)
            return -1;
        int count = 0;
        for (const QVariant &list : reply.arguments())
            count += int(qdbus_cast<QList<QDBusObjectPath>>(list).size());
        return count;
    }

private:
    static constexpr const char *kSecrets = "org.freedesktop.secrets";
    static constexpr const char *kServicePath = "/org/freedesktop/secrets";
    static constexpr const char *kService = "org.freedesktop.Secret.Service";
    static constexpr const char *kCollection = "org.freedesktop.Secret.Collection";
    static constexpr const char *kInternal = "org.gnome.keyring.InternalUnsupportedGuiltRiddenInterface";

    static QDBusMessage call(const QString &path, const char *interface, const char *method,
                             const QVariantList &arguments)
    {
        QDBusMessage message = QDBusMessage::createMethodCall(QString::fromLatin1(kSecrets), path,
                                                              QString::fromLatin1(interface), QString::fromLatin1(method));
        message.setArguments(arguments);
        return QDBusConnection::sessionBus().call(message);
    }
    WireSecret master() const
    {
        return {m_session, {}, QByteArrayLiteral("orvanta-test-password"), QStringLiteral("text/plain")};
    }

    QDBusObjectPath m_session;
    QDBusObjectPath m_path;
};

} // namespace

// Through the desktop's secret service, as the program runs.
TEST(KeychainSecrets, KeepsTheThreeKeysApartAndValuesUnchanged)
{
    LibsecretStore store;
    const QString service = freshService();
    {
        KeychainHelper keychain(store, service);
        ASSERT_TRUE(test::waitFor(keychain.loaded()));
        ASSERT_TRUE(test::settled(keychain.saveAsync(QStringLiteral("sk-own key"), KeychainKey::openAIKey)));
        ASSERT_TRUE(test::settled(keychain.saveAsync(QStringLiteral("access"), KeychainKey::accessToken)));
        ASSERT_TRUE(test::settled(keychain.saveAsync(QStringLiteral("refresh"), KeychainKey::refreshToken)));
        ASSERT_TRUE(test::settled(keychain.saveAsync(QStringLiteral("access-2 ✓"), KeychainKey::accessToken)));
    }
    {
        // A later start finds what was stored.
        KeychainHelper keychain(store, service);
        ASSERT_TRUE(test::waitFor(keychain.loaded()));
        EXPECT_EQ(keychain.get(KeychainKey::accessToken), QStringLiteral("access-2 ✓"));
        EXPECT_EQ(keychain.get(KeychainKey::refreshToken), QStringLiteral("refresh"));

        EXPECT_TRUE(test::settled(keychain.removeAsync(KeychainKey::accessToken)));
        EXPECT_TRUE(test::settled(keychain.removeAsync(KeychainKey::refreshToken)));
        EXPECT_TRUE(test::settled(keychain.removeAsync(KeychainKey::refreshToken)));
        ASSERT_TRUE(test::settled(keychain.saveAsync(QString(), KeychainKey::openAIKey)));
    }
    {
        KeychainHelper keychain(store, service);
        ASSERT_TRUE(test::waitFor(keychain.loaded()));
        EXPECT_EQ(test::settled(keychain.fetch(KeychainKey::accessToken)).status, KeychainValue::Status::absent);
        EXPECT_EQ(keychain.get(KeychainKey::openAIKey), QString());
    }

    // Bytes that some other program left there and that are not UTF-8 read as absent.
    ASSERT_TRUE(test::settled(store.write(service, QStringLiteral("refresh-token"), QByteArray("\xff\x00\xfe", 3))));
    {
        KeychainHelper keychain(store, service);
        ASSERT_TRUE(test::waitFor(keychain.loaded()));
        EXPECT_EQ(keychain.get(KeychainKey::refreshToken), std::nullopt);
        for (auto key : {KeychainKey::openAIKey, KeychainKey::refreshToken})
            EXPECT_TRUE(test::settled(keychain.removeAsync(key)));
    }
}

TEST(KeychainSecrets, ARemovalThatLeavesTheItemInALockedCollectionFails)
{
    LockableCollection collection;
    ASSERT_TRUE(collection.isReady()) << "the test keyring offers no password-created collection";
    const QString service = freshService();
    ASSERT_TRUE(collection.addItem(service, QStringLiteral("access-token"), "access"));
    ASSERT_EQ(collection.itemsFor(service, QStringLiteral("access-token")), 1);
    ASSERT_TRUE(collection.lock());

    LibsecretStore store;
    EXPECT_FALSE(test::settled(store.remove(service, QStringLiteral("access-token"))));
    EXPECT_EQ(collection.itemsFor(service, QStringLiteral("access-token")), 1);

    // Unlocked again, the same removal goes through.
    collection.unlock();
    EXPECT_TRUE(test::settled(store.remove(service, QStringLiteral("access-token"))));
    EXPECT_EQ(collection.itemsFor(service, QStringLiteral("access-token")), 0);
}
