#include "app/LaunchDecision.h"

#include "account/KeychainHelper.h"

#include <QSettings>

namespace orvanta {

bool shouldShowOnboarding(const LaunchFacts &facts)
{
    return !facts.hasCompletedOnboarding || (!facts.ownKeyStored && !facts.accessTokenStored);
}

LaunchFacts readLaunchFacts(const KeychainHelper &keychain)
{
    LaunchFacts facts;
    facts.hasCompletedOnboarding = QSettings().value(QLatin1String(kHasCompletedOnboardingKey), false).toBool();
    facts.ownKeyStored = keychain.get(KeychainKey::openAIKey).has_value();
    facts.accessTokenStored = keychain.get(KeychainKey::accessToken).has_value();
    return facts;
}

} // namespace orvanta
