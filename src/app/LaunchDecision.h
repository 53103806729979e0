#pragma once

// Whether a launch opens onboarding or goes straight to the setup.

namespace orvanta {

class KeychainHelper;

struct LaunchFacts
{
    bool hasCompletedOnboarding = false;
    bool ownKeyStored = false;
    bool accessTokenStored = false;
};

// The settings key onboarding writes when the user finishes it.
inline constexpr char kHasCompletedOnboardingKey[] = "hasCompletedOnboarding";

// Onboarding until it was completed, and again whenever neither credential is stored.
bool shouldShowOnboarding(const LaunchFacts &facts);

// Reads the facts: the settings flag (absent reads false) and both credentials, always both, in
// that order. A failed read counts as not stored.
LaunchFacts readLaunchFacts(const KeychainHelper &keychain);

} // namespace orvanta
