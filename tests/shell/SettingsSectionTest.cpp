#include "shell/SettingsSection.h"

#include "ui/Symbols.h"

#include <QVariant>

#include <gtest/gtest.h>

using namespace orvanta;

TEST(SettingsSection, RawValuesInSidebarOrder)
{
    const QStringList expected{"Account", "Voice", "Appearance", "Shortcuts", "API Keys", "History", "Usage", "About"};
    const QList<SettingsSection> all = allSettingsSections();
    ASSERT_EQ(all.size(), expected.size());
    for (int i = 0; i < all.size(); ++i) {
        EXPECT_EQ(int(all[i]), i);
        EXPECT_EQ(displayName(all[i]), expected[i]);
        EXPECT_EQ(settingsSectionFromRawValue(expected[i]), all[i]);
        EXPECT_TRUE(Symbols::contains(settingsSectionIcon(all[i]))) << qPrintable(expected[i]);
    }
}

TEST(SettingsSection, OnlyTheExactTitleNamesASection)
{
    for (const QString raw : {"account", "API keys", "APIKeys", " About", "About ", "", "apiKeys"})
        EXPECT_FALSE(settingsSectionFromRawValue(raw).has_value()) << qPrintable(raw);
}

TEST(SettingsSection, TravelsInAVariant)
{
    const QVariant v = QVariant::fromValue(SettingsSection::history);
    EXPECT_TRUE(v.canConvert<SettingsSection>());
    EXPECT_EQ(v.value<SettingsSection>(), SettingsSection::history);
}
