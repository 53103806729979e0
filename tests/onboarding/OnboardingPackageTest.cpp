#include "QtPrinters.h"

#include "onboarding/OnboardingPackage.h"
#include "onboarding/OnboardingStep.h"

#include <gtest/gtest.h>

using namespace orvanta;

TEST(OnboardingPackages, TheTableHoldsThreeRowsWithThePopularOneSecond)
{
    const auto &rows = OnboardingPackage::packages();
    ASSERT_EQ(rows.size(), 3);
    struct Row {
        const char *id;
        const char *name;
        qint64 price;
        qint64 minutes;
        double hours;
        bool popular;
        const char *priceText;
        const char *hoursText;
    };
    const Row expected[] = {
        { "starter", "Starter", 500, 150, 2.5, false, "$5", "2.5 hours" },
        { "popular", "Popular", 1500, 500, 8.0, true, "$15", "8 hours" },
        { "pro", "Pro", 3500, 1200, 20.0, false, "$35", "20 hours" },
    };
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(expected[i].id);
        EXPECT_EQ(rows[i].id, QLatin1String(expected[i].id));
        EXPECT_EQ(rows[i].name, QLatin1String(expected[i].name));
        EXPECT_EQ(rows[i].price, expected[i].price);
        EXPECT_EQ(rows[i].minutes, expected[i].minutes);
        EXPECT_EQ(rows[i].hours, expected[i].hours);
        EXPECT_EQ(rows[i].isPopular, expected[i].popular);
        EXPECT_EQ(rows[i].priceText(), QLatin1String(expected[i].priceText));
        EXPECT_EQ(rows[i].hoursText(), QLatin1String(expected[i].hoursText));
    }
    EXPECT_EQ(OnboardingPackage::withId(QStringLiteral("pro")), rows[2]);
    EXPECT_EQ(OnboardingPackage::withId(QStringLiteral("Pro")), std::nullopt);
}

TEST(OnboardingPackages, HoursAndPricesReadAsWholeNumbersWhereTheyAreWhole)
{
    struct Case {
        double hours;
        const char *text;
    };
    const Case cases[] = {
        { 1.0, "1 hour" },
        { 2.0, "2 hours" },
        { 2.5, "2.5 hours" },
        { 0.0, "0 hours" },
        { 0.25, "0.2 hours" },
        { 1.05, "1.1 hours" },
        { -1.0, "-1 hours" },
    };
    for (const Case &c : cases) {
        OnboardingPackage package;
        package.hours = c.hours;
        EXPECT_EQ(package.hoursText(), QLatin1String(c.text)) << c.hours;
    }
    // Outside what a whole number holds the decimal form stays, rather than an undefined conversion.
    OnboardingPackage huge;
    huge.hours = 1e30;
    EXPECT_TRUE(huge.hoursText().endsWith(QLatin1String(" hours")));

    struct Price {
        qint64 cents;
        const char *text;
    };
    for (const Price &p : { Price { 500, "$5" }, Price { 1999, "$19" }, Price { 99, "$0" }, Price { 0, "$0" } }) {
        OnboardingPackage package;
        package.price = p.cents;
        EXPECT_EQ(package.priceText(), QLatin1String(p.text)) << p.cents;
    }
}

TEST(OnboardingSteps, EachStepLeadsToTheOneAfterItAndTheLastToNone)
{
    for (int raw = 0; raw < 7; ++raw)
        EXPECT_EQ(stepAfter(OnboardingStep(raw)), OnboardingStep(raw + 1)) << raw;
    EXPECT_EQ(stepAfter(OnboardingStep::completion), std::nullopt);
    EXPECT_EQ(onboardingStep(-1), std::nullopt);
    EXPECT_EQ(onboardingStep(8), std::nullopt);
    EXPECT_EQ(onboardingStep(6), OnboardingStep::purchaseConfirmation);
}
