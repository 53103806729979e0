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
}

QString shownMask(ApiKeysSection *keys)
{
    return keys->findChild<QLabel *>(QStringLiteral("maskedKey"))->text();
}

// The window on a credential store in memory, whose failures and reads a test controls.
struct MemoryKeysFixture : ::testing::Test {
    // Opens the window on the API Keys section with that key stored (none when absent).
    ApiKeysSection *open(const std::optional<QString> &stored)
    {
        if (stored)
            keychain.save(*stored, KeychainKey::openAIKey);
        rig = std::make_unique<SettingsRig>(&keychain);
        rig->open(SettingsSection::apiKeys);
        return keysPage(*rig);
    }

    MemorySecretStore store;
    KeychainHelper keychain { store, QStringLiteral("test.orvanta.settings") };
    std::unique_ptr<SettingsRig> rig;
};

} // namespace

// Through the desktop's secret service, as the program runs.
TEST(ApiKeysSection, KeyRoundTripThroughTheKeyring)
{
    LibsecretStore store;
    KeychainHelper keychain(
        store, QStringLiteral("test.orvanta.settings.") + QUuid::createUuid().toString(QUuid::Id128));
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
        { "an empty save removes the key", QString(), std::nullopt, false },
    };
    for (const Case &c : cases) {
        typeAndSave(keys, c.typed);
        EXPECT_EQ(keychain.get(KeychainKey::openAIKey), c.stored) << c.name;
        EXPECT_EQ(keys->isEditingKey(), c.keptOpen) << c.name;
        EXPECT_EQ(keys->saveError().has_value(), c.keptOpen) << c.name;
        EXPECT_EQ(keys->findChild<QLabel *>(QStringLiteral("keyError"))->isVisible(), c.keptOpen) << c.name;
        if (!c.keptOpen) {
            EXPECT_EQ(shownMask(keys), maskedAPIKey(c.stored.value_or(QString()))) << c.name;
        }
    }
    EXPECT_EQ(shownMask(keys), QStringLiteral("Not configured"));
    keychain.remove(KeychainKey::openAIKey);
}

TEST_F(MemoryKeysFixture, AFailedSaveShowsTheErrorAndKeepsTheFieldOpen)
{
    ApiKeysSection *keys = open(QStringLiteral("sk-old-key-0000"));

    store.failWrites = true;
    typeAndSave(keys, QStringLiteral("sk-new-key-1111"));
    EXPECT_TRUE(keys->isEditingKey());
    ASSERT_TRUE(keys->saveError().has_value());
    EXPECT_TRUE(keys->saveError()->contains(QStringLiteral("keyring")));
    EXPECT_EQ(keychain.get(KeychainKey::openAIKey), QStringLiteral("sk-old-key-0000"));

    // The store recovers: the same Save now goes through.
    store.failWrites = false;
    ASSERT_TRUE(click(keys, QStringLiteral("Save")));
    EXPECT_FALSE(keys->isEditingKey());
    EXPECT_EQ(keychain.get(KeychainKey::openAIKey), QStringLiteral("sk-new-key-1111"));
}

TEST_F(MemoryKeysFixture, ReadsTheKeyringWhenShownNotWhenPainted)
{
    ApiKeysSection *keys = open(QStringLiteral("sk-stored-12345"));
    EXPECT_EQ(shownMask(keys), QStringLiteral("sk-s\u2022\u2022\u2022\u2022\u2022\u2022\u2022\u20222345"));

    const int reads = store.reads;
    rig->view->repaint();
    (void)rig->view->grab();
    EXPECT_EQ(store.reads, reads);

    // Changed elsewhere (another window of the program); shown again, the section reads it anew.
    keychain.save(QStringLiteral("sk-other-67890"), KeychainKey::openAIKey);
    rig->view->navigateTo(SettingsSection::voice);
    rig->view->navigateTo(SettingsSection::apiKeys);
    EXPECT_GT(store.reads, reads);
    EXPECT_EQ(keys->apiKey(), QStringLiteral("sk-other-67890"));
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
    EXPECT_EQ(keychain.get(KeychainKey::openAIKey), std::nullopt);
}
