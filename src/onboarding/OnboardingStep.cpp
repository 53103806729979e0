#include "onboarding/OnboardingStep.h"

namespace orvanta {

std::optional<OnboardingStep> onboardingStep(int rawValue)
{
    if (rawValue < int(OnboardingStep::welcome) || rawValue > int(OnboardingStep::completion))
        return std::nullopt;
    return OnboardingStep(rawValue);
}

std::optional<OnboardingStep> stepAfter(OnboardingStep step)
{
    return onboardingStep(int(step) + 1);
}

} // namespace orvanta
