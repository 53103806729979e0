#pragma once

// Whether a launch opens onboarding or goes straight to the setup.

namespace orvanta {

class KeychainHelper;

struct LaunchFacts {
    bool hasCompletedOnboarding = false;
    bool ownKeyStored = false;
    bool accessTokenStored = false;
    // The keyring has told whether the two credentials are stored; until then "not stored" only
    // means "not known".
    bool credentialsKnown = true;
};

// The settings key onboarding writes when the user finishes it.
inline constexpr char kHasCompletedOnboardingKey[] = "hasCompletedOnboarding";

// Onboarding until it was completed, and again when the keyring has answered that neither
// credential is stored. While it has not answered, a completed onboarding goes to the setup.
bool shouldShowOnboarding(const LaunchFacts &facts);

// Reads the facts: the settings flag (absent reads false) and both credentials, always both, in
// that order, from what the keyring has answered so far.
LaunchFacts readLaunchFacts(const KeychainHelper &keychain);

} // namespace orvanta
