#include "SettingsRig.h"

#include "MemorySecretStore.h"
#include "platform/secrets/LibsecretStore.h"
#include "settings/ApiKeyText.h"
#include "settings/ApiKeysSection.h"

#include <QLineEdit>
#include <QUuid>

#include <gtest/gtest.h>

using namespace orvanta;
using namespace orvanta::test;

namespace {

ApiKeysSection *keysPage(SettingsRig &rig)
{
    return rig.view->section<ApiKeysSection>(SettingsSection::apiKeys);
}

// Opens the field, types the text as the user would (a paste included) and presses Save.
void typeAndSave(ApiKeysSection *keys, const QString &text)
{
    if (!keys->isEditingKey())
        keys->toggleKeyEditing();
    auto *field = keys->findChild<QLineEdit *>();
    field->setText(text);
    Q_EMIT field->textEdited(text);
    ASSERT_TRUE(click(keys, QStringLiteral("Save")));
    ASSERT_TRUE(spinUntil([&] { return !keys->isSaving(); })) << "the keyring did not answer";
}

QString shownMask(ApiKeysSection *keys)
{
    return keys->findChild<QLabel *>(QStringLiteral("maskedKey"))->text();
}

// The window on a credential store in memory, whose failures and reads a test controls.
struct MemoryKeysFixture : ::testing::Test {
    // Opens the window on the API Keys section with that key in the store (none when absent).
    ApiKeysSection *open(const std::optional<QString> &stored)
    {
        if (stored)
            store.put(kService, QStringLiteral("openai-api-key"), stored->toUtf8());
        keychain = std::make_unique<KeychainHelper>(store, kService);
        EXPECT_TRUE(waitFor(keychain->loaded()));
        rig = std::make_unique<SettingsRig>(keychain.get());
        rig->open(SettingsSection::apiKeys);
        drainEvents();
        return keysPage(*rig);
    }

    static inline const QString kService = QStringLiteral("test.orvanta.settings");
    MemorySecretStore store;
    std::unique_ptr<KeychainHelper> keychain;
    std::unique_ptr<SettingsRig> rig;
};

} // namespace

// Through the desktop's secret service, as the program runs.
TEST(ApiKeysSection, KeyRoundTripThroughTheKeyring)
{
    LibsecretStore store;
    const QString service = QStringLiteral("test.orvanta.settings.") + QUuid::createUuid().toString(QUuid::Id128);
    KeychainHelper keychain(store, service);
    ASSERT_TRUE(waitFor(keychain.loaded()));
    SettingsRig rig(&keychain);
    rig.open(SettingsSection::apiKeys);
    ApiKeysSection *keys = keysPage(rig);
    EXPECT_EQ(shownMask(keys), QStringLiteral("Not configured"));

    struct Case {
        const char *name;
        QString typed;
        std::optional<QString> stored;
        bool keptOpen;
    };
    const Case cases[] = {
        { "a pasted line break is trimmed", QStringLiteral("sk-abc123456\n"), QStringLiteral("sk-abc123456"), false },
        { "surrounding blanks are trimmed", QStringLiteral("  sk-xyz987654\t "), QStringLiteral("sk-xyz987654"),
            false },
        { "a blank inside is refused", QStringLiteral("sk-xyz 987654"), QStringLiteral("sk-xyz987654"), true },
        { "a control character is refused", QStringLiteral("sk-xyz\u0001987654"), QStringLiteral("sk-xyz987654"),
            true },
        // Invisible, but no request could carry it.
        { "a zero-width space is refused", QStringLiteral("sk-xyz987654\u200B"), QStringLiteral("sk-xyz987654"),
            true },
        { "a non-ASCII letter is refused", QStringLiteral("sk-xyz98765\u00F6"), QStringLiteral("sk-xyz987654"), true },
        { "an empty save removes the key", QString(), std::nullopt, false },
    };
    for (const Case &c : cases) {
        typeAndSave(keys, c.typed);
        // What the keyring itself holds now, not only what the helper keeps in memory.
        Task<SecretRead> read = store.read(service, QStringLiteral("openai-api-key"));
        ASSERT_TRUE(waitFor(read)) << c.name;
        const std::optional<QByteArray> bytes = read.result().bytes();
        EXPECT_EQ(bytes ? std::optional<QString>(QString::fromUtf8(*bytes)) : std::nullopt, c.stored) << c.name;
        EXPECT_EQ(keys->isEditingKey(), c.keptOpen) << c.name;
        EXPECT_EQ(keys->saveError().has_value(), c.keptOpen) << c.name;
        EXPECT_EQ(keys->findChild<QLabel *>(QStringLiteral("keyError"))->isVisible(), c.keptOpen) << c.name;
        if (!c.keptOpen) {
            EXPECT_EQ(shownMask(keys), maskedAPIKey(c.stored.value_or(QString()))) << c.name;
        }
    }
    EXPECT_EQ(shownMask(keys), QStringLiteral("Not configured"));
    ASSERT_TRUE(waitFor(keychain.removeAsync(KeychainKey::openAIKey)));
}

TEST_F(MemoryKeysFixture, AFailedSaveShowsTheErrorAndKeepsTheFieldOpen)
{
    ApiKeysSection *keys = open(QStringLiteral("sk-old-key-0000"));

    store.failWrites = true;
    typeAndSave(keys, QStringLiteral("sk-new-key-1111"));
    EXPECT_TRUE(keys->isEditingKey());
    ASSERT_TRUE(keys->saveError().has_value());
    EXPECT_TRUE(keys->saveError()->contains(QStringLiteral("keyring")));
    EXPECT_EQ(store.item(kService, QStringLiteral("openai-api-key")), QByteArray("sk-old-key-0000"));

    // The store recovers: the same Save now goes through.
    store.failWrites = false;
    ASSERT_TRUE(click(keys, QStringLiteral("Save")));
    ASSERT_TRUE(spinUntil([&] { return !keys->isSaving(); }));
    EXPECT_FALSE(keys->isEditingKey());
    EXPECT_EQ(store.item(kService, QStringLiteral("openai-api-key")), QByteArray("sk-new-key-1111"));
}

TEST_F(MemoryKeysFixture, ReadsTheKeyringWhenShownNotWhenPainted)
{
    // The keyring could not answer at start: the key is not known yet.
    store.failReads = true;
    ApiKeysSection *keys = open(QStringLiteral("sk-stored-12345"));
    EXPECT_EQ(shownMask(keys), QStringLiteral("Not configured"));

    const int reads = store.reads;
    rig->view->repaint();
    (void)rig->view->grab();
    EXPECT_EQ(store.reads, reads);

    // Shown again once the keyring answers, the section asks it and shows the key.
    store.failReads = false;
    rig->view->navigateTo(SettingsSection::voice);
    rig->view->navigateTo(SettingsSection::apiKeys);
    ASSERT_TRUE(spinUntil([&] { return keys->apiKey() == QStringLiteral("sk-stored-12345"); }));
    EXPECT_GT(store.reads, reads);
    EXPECT_EQ(shownMask(keys), QStringLiteral("sk-s\u2022\u2022\u2022\u2022\u2022\u2022\u2022\u20222345"));
}

TEST_F(MemoryKeysFixture, TextTypedButNotSavedSurvivesLeavingTheSection)
{
    ApiKeysSection *keys = open(std::nullopt);
    keys->toggleKeyEditing();
    auto *field = keys->findChild<QLineEdit *>();
    EXPECT_EQ(field->echoMode(), QLineEdit::Password);
    field->setText(QStringLiteral("sk-half"));
    Q_EMIT field->textEdited(field->text());

    rig->view->navigateTo(SettingsSection::usage);
    rig->view->navigateTo(SettingsSection::apiKeys);
    EXPECT_TRUE(keys->isEditingKey());
    EXPECT_EQ(field->text(), QStringLiteral("sk-half"));
    EXPECT_FALSE(store.contains(kService, QStringLiteral("openai-api-key")));
}
