#pragma once

// The onboarding's flow model over the real account and narration code: the sign-in session and the
// credits client talk to loopback fakes, the engine plays on the manual output, time runs by hand,
// and the selection permission is whatever the test says.

#include "NarrationFixture.h"
#include "RecordingBrowser.h"

#include "onboarding/OnboardingViewModel.h"

#include <QSignalSpy>

#include <memory>

namespace orvanta {

inline void PrintTo(OnboardingStep step, std::ostream *os)
{
    static const char *const names[] = { "welcome", "signIn", "freeMinutes", "permissions", "tutorial", "pricing",
        "purchaseConfirmation", "completion" };
    *os << names[int(step)];
}

} // namespace orvanta

namespace orvanta::test {

class OnboardingFixture : public SpeechManagerTest {
protected:
    ~OnboardingFixture() override
    {
        model.reset();
        services.settle();
        restart();
    }

    void prepare(TestSpeechManager &s) override { services.attach(s); }

    OnboardingViewModel::Services modelServices()
    {
        return OnboardingViewModel::Services { *services.authManager, speech(), *services.balance, checkoutBrowser,
            services.accountConfig, m_time, [this] { return permitted; } };
    }
    OnboardingViewModel &makeModel()
    {
        model = std::make_unique<OnboardingViewModel>(modelServices());
        return *model;
    }
    // The model once its first deliveries (the account's current values, the first check) are in.
    OnboardingViewModel &settledModel()
    {
        makeModel();
        drainEvents();
        return *model;
    }

    std::size_t balanceRequests() const { return services.balancePolls(); }
    std::size_t codeRequests() const
    {
        return services.backend.http().requests("POST", FakeBackendServer::kGenerateCodePath).size();
    }
    // Past the credits client's pause between two refreshes.
    void letRefreshesThrough() { m_time.advance(BalanceManager::kMinimumRefreshInterval); }

    SpeechServices services { m_time, m_time };
    RecordingBrowser checkoutBrowser;
    bool permitted = false;
    std::unique_ptr<OnboardingViewModel> model;
};

} // namespace orvanta::test
