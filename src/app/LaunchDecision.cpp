#include "app/LaunchDecision.h"

#include "account/KeychainHelper.h"

#include <QSettings>

namespace orvanta {

bool shouldShowOnboarding(const LaunchFacts &facts)
{
    return !facts.hasCompletedOnboarding || (facts.credentialsKnown && !facts.ownKeyStored && !facts.accessTokenStored);
}

LaunchFacts readLaunchFacts(const KeychainHelper &keychain)
{
    LaunchFacts facts;
    facts.hasCompletedOnboarding = QSettings().value(QLatin1String(kHasCompletedOnboardingKey), false).toBool();
    const KeychainValue ownKey = keychain.held(KeychainKey::openAIKey);
    const KeychainValue accessToken = keychain.held(KeychainKey::accessToken);
    facts.ownKeyStored = ownKey.isPresent();
    facts.accessTokenStored = accessToken.isPresent();
    // One stored credential is enough to know; otherwise both answers are needed.
    facts.credentialsKnown
        = facts.ownKeyStored || facts.accessTokenStored || (!ownKey.isUnavailable() && !accessToken.isUnavailable());
    return facts;
}

} // namespace orvanta
