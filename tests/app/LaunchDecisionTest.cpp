#include "MemorySecretStore.h"
#include "ScratchSettings.h"
#include "TestSupport.h"

#include "account/KeychainHelper.h"
#include "app/LaunchDecision.h"

#include <QSettings>

#include <gtest/gtest.h>

using namespace orvanta;

TEST(LaunchDecision, OnboardingUntilCompletedAndWhileNoCredentialIsStored)
{
    struct Case
    {
        bool completed;
        bool ownKey;
        bool accessToken;
        bool onboarding;
    };
    const Case cases[] = {
        {false, false, false, true}, {false, true, false, true}, {false, false, true, true},
        {false, true, true, true},   {true, false, false, true}, {true, true, false, false},
        {true, false, true, false},  {true, true, true, false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(shouldShowOnboarding({c.completed, c.ownKey, c.accessToken}), c.onboarding)
            << c.completed << c.ownKey << c.accessToken;
}

TEST(LaunchDecision, FactsComeFromTheSettingsAndBothCredentials)
{
    test::ScratchSettings settings;
    test::MemorySecretStore store;
    KeychainHelper keychain(store, QStringLiteral("test.orvanta.launch"));

    // The keyring is read once, up front; the facts come from what is held.
    ASSERT_TRUE(test::waitFor(keychain.loaded()));
    const int readsAtStart = store.reads;
    LaunchFacts facts = readLaunchFacts(keychain);
    EXPECT_FALSE(facts.hasCompletedOnboarding || facts.ownKeyStored || facts.accessTokenStored);
    EXPECT_EQ(store.reads, readsAtStart);

    QSettings().setValue(QLatin1String(kHasCompletedOnboardingKey), true);
    ASSERT_TRUE(keychain.save(QStringLiteral("sk-own"), KeychainKey::openAIKey));
    facts = readLaunchFacts(keychain);
    EXPECT_TRUE(facts.hasCompletedOnboarding);
    EXPECT_TRUE(facts.ownKeyStored);
    EXPECT_FALSE(facts.accessTokenStored);
    EXPECT_FALSE(shouldShowOnboarding(facts));

    // An empty stored value is still a stored value.
    ASSERT_TRUE(keychain.save(QString(), KeychainKey::accessToken));
    EXPECT_TRUE(readLaunchFacts(keychain).accessTokenStored);

    // A keyring that cannot be read counts as holding nothing.
    test::MemorySecretStore failing;
    failing.failReads = true;
    KeychainHelper unreadable(failing, QStringLiteral("test.orvanta.launch"));
    ASSERT_TRUE(test::waitFor(unreadable.loaded()));
    facts = readLaunchFacts(unreadable);
    EXPECT_FALSE(facts.ownKeyStored || facts.accessTokenStored);
    EXPECT_TRUE(shouldShowOnboarding(facts));
}
