#include "OnboardingFixture.h"

#include "account/AuthError.h"
#include "account/DecodingError.h"

#include <QTcpServer>

using namespace orvanta;
using namespace orvanta::test;
using namespace std::chrono_literals;

class OnboardingPurchase : public OnboardingFixture {
protected:
    void SetUp() override
    {
        access = services.signIn();
        settledModel();
    }

    // Runs one hand-off to its end.
    void purchase(const QString &packageId)
    {
        model->purchase(packageId);
        ASSERT_TRUE(spinUntil([&] { return !model->isPurchasing(); })) << "the hand-off did not end";
    }
    std::string error() const { return model->purchaseError().value_or(QStringLiteral("<none>")).toStdString(); }
    QString base() const { return services.accountConfig.backendUrl; }

    std::string access;
};

TEST_F(OnboardingPurchase, TheCodeRequestAndThePageAreExactlyAsTheBackendExpectsThem)
{
    services.backend.setCode("a&b#c d");
    purchase(QStringLiteral("popular"));

    const auto requests = services.backend.http().requests("POST", FakeBackendServer::kGenerateCodePath);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].header("authorization"), "Bearer " + access);
    EXPECT_EQ(requests[0].header("content-type"), "application/json");
    EXPECT_TRUE(requests[0].body.empty());
    EXPECT_TRUE(requests[0].query.empty());

    ASSERT_EQ(checkoutBrowser.opened.size(), 1);
    EXPECT_EQ(checkoutBrowser.opened[0].toString(QUrl::FullyEncoded),
        base() + "/api/auth/token-exchange?code=a%26b%23c%20d&next=/api/credits/purchase-redirect?package=popular");
    EXPECT_EQ(error(), "<none>");
    EXPECT_EQ(model->purchasedPackage(), OnboardingPackage::withId(QStringLiteral("popular")));
    EXPECT_EQ(model->currentStep(), OnboardingStep::welcome);
}

TEST_F(OnboardingPurchase, PackageIdentifiersCannotAddParametersAndUnknownOnesStillGoOut)
{
    struct Case {
        const char *id;
        const char *next;
    };
    const Case cases[] = {
        { "starter", "/api/credits/purchase-redirect?package=starter" },
        { "pro", "/api/credits/purchase-redirect?package=pro" },
        { "gift&next=/evil", "/api/credits/purchase-redirect?package=gift%2526next%253D%252Fevil" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.id);
        const QUrl url = OnboardingViewModel::purchasePageUrl(base(), QStringLiteral("C1"), QString::fromUtf8(c.id));
        EXPECT_EQ(url.toString(QUrl::FullyEncoded), base() + "/api/auth/token-exchange?code=C1&next=" + c.next);
    }
    EXPECT_FALSE(OnboardingViewModel::purchasePageUrl(base(), QString(), QStringLiteral("pro")).isValid());
    EXPECT_FALSE(
        OnboardingViewModel::purchasePageUrl(QStringLiteral("not a url"), "C1", QStringLiteral("pro")).isValid());

    purchase(QStringLiteral("gift"));
    EXPECT_EQ(model->purchasedPackage(), std::nullopt);
    ASSERT_EQ(checkoutBrowser.opened.size(), 1);
    EXPECT_TRUE(checkoutBrowser.opened[0].toString().endsWith(QLatin1String("package=gift")));
}

TEST_F(OnboardingPurchase, EveryFailureEndsInItsTextAndKeepsThePackageOfTheAttempt)
{
    const std::string decodeFailure = DecodingError(DecodingError::Kind::dataCorrupted, {}).text().toStdString();
    const std::string missingCode = DecodingError(DecodingError::Kind::keyNotFound, "code").text().toStdString();
    struct Case {
        const char *name;
        int status;
        const char *body;
        std::string text;
    };
    const Case cases[] = {
        { "refused", 401, R"({"error":"Unauthorized"})", "Failed to generate authentication code" },
        { "server error", 500, "oops", "Failed to generate authentication code" },
        { "created", 201, R"({"code":"x"})", "Failed to generate authentication code" },
        { "empty body", 200, "", decodeFailure },
        { "no code", 200, R"({"token":"x"})", missingCode },
        { "code of another type", 200, R"({"code":42})", decodeFailure },
        { "empty code", 200, R"({"code":""})", "Invalid purchase URL" },
    };
    // A success first: a later failure still shows the package of the failed attempt.
    purchase(QStringLiteral("popular"));
    ASSERT_EQ(checkoutBrowser.opened.size(), 1);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        services.backend.http().enqueue(
            "POST", FakeBackendServer::kGenerateCodePath, ScriptedResponse::json(c.status, c.body));
        purchase(QStringLiteral("starter"));
        EXPECT_EQ(error(), c.text);
        EXPECT_EQ(model->purchasedPackage(), OnboardingPackage::withId(QStringLiteral("starter")));
    }
    EXPECT_EQ(checkoutBrowser.opened.size(), 1);

    // A browser that cannot be started is a failure too, not silence.
    checkoutBrowser.succeed = false;
    purchase(QStringLiteral("pro"));
    EXPECT_EQ(error(), "No browser could open the purchase page");
    EXPECT_EQ(checkoutBrowser.opened.size(), 2);

    // A new attempt clears the text first and shows itself as under way.
    checkoutBrowser.succeed = true;
    model->purchase(QStringLiteral("pro"));
    EXPECT_TRUE(model->isPurchasing());
    EXPECT_EQ(model->purchaseError(), std::nullopt);
    ASSERT_TRUE(spinUntil([&] { return !model->isPurchasing(); }));
    EXPECT_EQ(error(), "<none>");
    EXPECT_EQ(model->selectedPackage(), OnboardingPackage::withId(QStringLiteral("popular")));
    EXPECT_EQ(model->currentStep(), OnboardingStep::welcome);
}

TEST_F(OnboardingPurchase, WithoutASessionOrABackendTheSessionsAndTheSystemsTextsShow)
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost);
    services.accountConfig.backendUrl = QStringLiteral("http://127.0.0.1:%1").arg(probe.serverPort());
    probe.close();
    purchase(QStringLiteral("pro"));
    EXPECT_EQ(error(), "Connection refused");
    EXPECT_TRUE(checkoutBrowser.opened.isEmpty());
    services.accountConfig.backendUrl = QString::fromStdString(services.backend.baseUrl());

    services.authManager->signOut();
    purchase(QStringLiteral("pro"));
    EXPECT_EQ(
        error(), AuthError::authenticationFailed(QStringLiteral("Not signed in")).errorDescription().toStdString());
    EXPECT_EQ(codeRequests(), 0u);
    EXPECT_TRUE(checkoutBrowser.opened.isEmpty());
}

TEST_F(OnboardingPurchase, TheModelGoingAwayDuringTheHandOffIsClean)
{
    ScriptedResponse slow = ScriptedResponse::json(200, R"({"code":"late"})");
    slow.delay = 200ms;
    services.backend.http().enqueue("POST", FakeBackendServer::kGenerateCodePath, slow);
    model->purchase(QStringLiteral("pro"));
    ASSERT_TRUE(spinUntil([&] { return codeRequests() == 1; }));
    model.reset();
    ASSERT_TRUE(spinUntil([&] { return checkoutBrowser.opened.size() == 1; }));
    drainEvents();
}
