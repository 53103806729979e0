#pragma once

// The onboarding's eight steps, in the order the flow runs through them.

#include <QMetaType>

#include <optional>

namespace orvanta {

enum class OnboardingStep : int {
    welcome = 0,
    signIn = 1,
    freeMinutes = 2,
    permissions = 3,
    tutorial = 4,
    pricing = 5,
    purchaseConfirmation = 6,
    completion = 7,
};

// The step whose raw value is one higher; none after the last.
std::optional<OnboardingStep> stepAfter(OnboardingStep step);
// The step with that raw value; none outside 0 to 7.
std::optional<OnboardingStep> onboardingStep(int rawValue);

} // namespace orvanta

Q_DECLARE_METATYPE(orvanta::OnboardingStep)
