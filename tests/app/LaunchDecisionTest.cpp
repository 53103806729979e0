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
        bool known; // the keyring has told what it holds
        bool onboarding;
    };
    const Case cases[] = {
        {false, false, false, true, true}, {false, true, false, true, true},  {false, false, true, true, true},
        {false, true, true, true, true},   {true, false, false, true, true},  {true, true, false, true, false},
        {true, false, true, true, false},  {true, true, true, true, false},
        // A keyring that has not answered: a finished onboarding goes to the setup.
        {true, false, false, false, false}, {false, false, false, false, true},
    };
    for (const auto &c : cases)
        EXPECT_EQ(shouldShowOnboarding({c.completed, c.ownKey, c.accessToken, c.known}), c.onboarding)
            << c.completed << c.ownKey << c.accessToken << c.known;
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

    EXPECT_TRUE(readLaunchFacts(keychain).credentialsKnown);

    // A keyring that cannot be read holds nothing that is known: no onboarding for it.
    test::MemorySecretStore failing;
    failing.failReads = true;
    KeychainHelper unreadable(failing, QStringLiteral("test.orvanta.launch"));
    ASSERT_TRUE(test::waitFor(unreadable.loaded()));
    facts = readLaunchFacts(unreadable);
    EXPECT_FALSE(facts.ownKeyStored || facts.accessTokenStored);
    EXPECT_FALSE(facts.credentialsKnown);
    EXPECT_FALSE(shouldShowOnboarding(facts));
    // One credential written since is enough to know.
    unreadable.save(QStringLiteral("sk-own"), KeychainKey::openAIKey);
    facts = readLaunchFacts(unreadable);
    EXPECT_TRUE(facts.credentialsKnown && facts.ownKeyStored);
}
