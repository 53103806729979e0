// On the test display, with the pointer and keys of xdotool: after a Save that is refused, by the
// key's form or by the keyring, what the user types still goes into the open field.

#include "SettingsRig.h"
#include "XTools.h"

#include "MemorySecretStore.h"
#include "settings/ApiKeysSection.h"

#include <QGuiApplication>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

using namespace orvanta;
using namespace orvanta::test;

namespace {

// A real click of the pointer in the middle of the widget.
bool clickOn(const QWidget *widget)
{
    const QPoint at = widget->mapToGlobal(widget->rect().center());
    return xdotool({ QStringLiteral("mousemove"), QStringLiteral("--sync"), QString::number(at.x()),
        QString::number(at.y()), QStringLiteral("click"), QStringLiteral("1") });
}

bool type(const QString &text)
{
    return xdotool({ QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("20"), text });
}

} // namespace

TEST(ApiKeysX11, TypingReachesTheFieldAfterARefusedSave)
{
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
    struct Case {
        const char *name;
        QString typed;
        bool keyringFails;
    };
    const Case cases[] = {
        { "refused for a space inside", QStringLiteral("sk-bad key"), false },
        { "refused by the keyring", QStringLiteral("sk-good-key"), true },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString service = QStringLiteral("test.orvanta.settings.x11");
        MemorySecretStore store;
        KeychainHelper keychain(store, service);
        ASSERT_TRUE(waitFor(keychain.loaded()));
        SettingsRig rig(&keychain);
        rig.open(SettingsSection::apiKeys);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(rig.view.get()));
        rig.view->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(rig.view.get()));
        auto *keys = rig.view->section<ApiKeysSection>(SettingsSection::apiKeys);
        auto *field = keys->findChild<QLineEdit *>();

        ASSERT_TRUE(clickOn(button(keys, QStringLiteral("Edit"))));
        ASSERT_TRUE(spinUntil([&] { return keys->isEditingKey() && field->hasFocus(); }));
        ASSERT_TRUE(type(c.typed));
        ASSERT_TRUE(spinUntil([&] { return keys->apiKey() == c.typed; })) << keys->apiKey().toStdString();

        store.failWrites = c.keyringFails;
        ASSERT_TRUE(clickOn(button(keys, QStringLiteral("Save"))));
        ASSERT_TRUE(spinUntil([&] { return keys->saveError().has_value() && !keys->isSaving(); }));
        EXPECT_TRUE(keys->isEditingKey());

        // The user mends the key where it stands.
        ASSERT_TRUE(type(QStringLiteral("Z9")));
        EXPECT_TRUE(spinUntil([&] { return keys->apiKey() == c.typed + QStringLiteral("Z9"); }, std::chrono::seconds(3)))
            << "the field holds " << field->text().toStdString();
        EXPECT_TRUE(field->hasFocus());
        EXPECT_FALSE(store.contains(service, QStringLiteral("openai-api-key")));
    }
}
