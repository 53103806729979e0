#include "onboarding/OnboardingView.h"

namespace orvanta {

OnboardingView::OnboardingView(QWidget *parent)
    : QWidget(parent)
{
    setFixedSize(kWidth, kHeight);
}

OnboardingView::~OnboardingView() = default;

} // namespace orvanta
