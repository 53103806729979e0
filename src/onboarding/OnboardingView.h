#pragma once

// The onboarding window's content: sign-in, free minutes, the selection permission, a tutorial and
// pricing, ending by recording that onboarding is done and telling the shell.

#include <QWidget>

namespace orvanta {

class OnboardingView : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kWidth = 550;
    static constexpr int kHeight = 520;

    explicit OnboardingView(QWidget *parent = nullptr);
    ~OnboardingView() override;
};

} // namespace orvanta
