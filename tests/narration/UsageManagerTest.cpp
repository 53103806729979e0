#include "ManualTime.h"
#include "ScratchSettings.h"

#include "narration/UsageManager.h"

#include <QSettings>
#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace orvanta;

namespace {

// A fixed offset needs no time-zone database: UTC+2.
const QTimeZone kZone(2 * 3600);

QDateTime at(int y, int m, int d, int h = 12)
{
    return QDateTime(QDate(y, m, d), QTime(h, 0), kZone);
}

class UsageManagerTest : public ::testing::Test
{
protected:
    test::ScratchSettings m_settings;
    // Monday is the first day of the week in Germany, Sunday in the United States.
    QLocale m_monday{QLocale::German, QLocale::Germany};
    QLocale m_sunday{QLocale::English, QLocale::UnitedStates};
};

} // namespace

TEST_F(UsageManagerTest, PeriodsStartAtMidnightOfTheLocalesFirstWeekday)
{
    struct Case
    {
        QDateTime moment;
        const QLocale *locale;
        QDateTime week;
        QDateTime month;
    };
    const Case cases[] = {
        // Wednesday 2025-01-01.
        {at(2025, 1, 1), &m_monday, at(2024, 12, 30, 0), at(2025, 1, 1, 0)},
        {at(2025, 1, 1), &m_sunday, at(2024, 12, 29, 0), at(2025, 1, 1, 0)},
        // On the first day itself, and just before midnight of the next week.
        {at(2025, 3, 10, 0), &m_monday, at(2025, 3, 10, 0), at(2025, 3, 1, 0)},
        {QDateTime(QDate(2025, 3, 16), QTime(23, 59, 59), kZone), &m_monday, at(2025, 3, 10, 0), at(2025, 3, 1, 0)},
        // 23:30 UTC on a Sunday is already Monday in UTC+2.
        {QDateTime(QDate(2025, 3, 16), QTime(23, 30), Qt::UTC), &m_monday, at(2025, 3, 17, 0), at(2025, 3, 1, 0)},
    };
    test::ManualTime time;
    for (const Case &c : cases) {
        UsageManager usage(time, *c.locale, kZone);
        EXPECT_EQ(usage.startOfWeek(c.moment), c.week) << c.moment.toString(Qt::ISODate).toStdString();
        EXPECT_EQ(usage.startOfMonth(c.moment), c.month) << c.moment.toString(Qt::ISODate).toStdString();
    }
}

TEST_F(UsageManagerTest, FirstLaunchStartsThisWeekAndMonthAndStoresNothing)
{
    test::ManualTime time(at(2025, 3, 13)); // a Thursday
    UsageManager usage(time, m_monday, kZone);
    EXPECT_EQ(usage.allTime(), UsageStats{});
    EXPECT_EQ(usage.thisWeek(), UsageStats{});
    EXPECT_EQ(usage.weekStart(), at(2025, 3, 10, 0));
    EXPECT_EQ(usage.monthStart(), at(2025, 3, 1, 0));
    EXPECT_TRUE(QSettings().allKeys().isEmpty());
}

TEST_F(UsageManagerTest, CountsEveryBucketAndSurvivesARestart)
{
    test::ManualTime time(at(2025, 3, 13));
    {
        UsageManager usage(time, m_monday, kZone);
        QSignalSpy week(&usage, &UsageManager::thisWeekChanged);
        usage.recordNarration(120);
        usage.recordNarration(80);
        usage.recordNarration(0); // still one narration
        EXPECT_EQ(week.count(), 3);
        for (const UsageStats &bucket : {usage.allTime(), usage.thisMonth(), usage.thisWeek()})
            EXPECT_EQ(bucket, (UsageStats{200, 3}));
    }
    EXPECT_EQ(QSettings().value(UsageManager::kAllTimeKey).toByteArray(),
              QByteArray(R"({"characters":200,"narrations":3})"));
    EXPECT_EQ(QSettings().value(UsageManager::kWeekStartKey).typeId(), QMetaType::QDateTime);

    UsageManager reloaded(time, m_monday, kZone);
    EXPECT_EQ(reloaded.thisWeek(), (UsageStats{200, 3}));
    EXPECT_EQ(reloaded.weekStart(), at(2025, 3, 10, 0));
}

TEST_F(UsageManagerTest, NewWeeksAndMonthsRestartTheirBuckets)
{
    struct Step
    {
        QDateTime when;
        qint64 characters;
        UsageStats week;
        UsageStats month;
        qint64 allCharacters;
    };
    struct Case
    {
        const char *name;
        const QLocale *locale;
        std::vector<Step> steps;
    };
    const Case cases[] = {
        // Mon 30 Dec 2024 starts a week that spans New Year: the week keeps counting, the month restarts.
        {"new year",
         &m_monday,
         {{at(2024, 12, 30), 10, {10, 1}, {10, 1}, 10},
          {at(2024, 12, 31), 20, {30, 2}, {30, 2}, 30},
          {at(2025, 1, 2), 5, {35, 3}, {5, 1}, 35},
          {at(2025, 1, 6), 1, {1, 1}, {6, 2}, 36}}},
        // A new week within the month.
        {"new week",
         &m_monday,
         {{at(2025, 3, 13), 7, {7, 1}, {7, 1}, 7}, {at(2025, 3, 17), 3, {3, 1}, {10, 2}, 10}}},
        // Sunday is already a new week where weeks start on Sunday, not where they start on Monday.
        {"sunday start",
         &m_sunday,
         {{at(2025, 3, 15), 4, {4, 1}, {4, 1}, 4}, {at(2025, 3, 16), 4, {4, 1}, {8, 2}, 8}}},
        {"monday start",
         &m_monday,
         {{at(2025, 3, 15), 4, {4, 1}, {4, 1}, 4}, {at(2025, 3, 16), 4, {8, 2}, {8, 2}, 8}}},
        // Months change at local midnight: 23:30 UTC on 31 Jan is 1 Feb in UTC+2.
        {"month at local midnight",
         &m_monday,
         {{QDateTime(QDate(2025, 1, 31), QTime(21, 0), Qt::UTC), 2, {2, 1}, {2, 1}, 2},
          {QDateTime(QDate(2025, 1, 31), QTime(23, 30), Qt::UTC), 2, {4, 2}, {2, 1}, 4}}},
    };
    for (const Case &c : cases) {
        test::resetSettings();
        test::ManualTime time(c.steps.front().when);
        UsageManager usage(time, *c.locale, kZone);
        for (const Step &step : c.steps) {
            time.setWallTime(step.when);
            usage.recordNarration(step.characters);
            const std::string where = std::string(c.name) + " at " + step.when.toString(Qt::ISODate).toStdString();
            EXPECT_EQ(usage.thisWeek(), step.week) << where;
            EXPECT_EQ(usage.thisMonth(), step.month) << where;
            EXPECT_EQ(usage.allTime().characters, step.allCharacters) << where;
        }
    }
}

TEST_F(UsageManagerTest, APeriodChangeShowsAtTheNextLaunch)
{
    test::ManualTime time(at(2025, 3, 14));
    UsageManager(time, m_monday, kZone).recordNarration(9);
    time.setWallTime(at(2025, 4, 2));
    UsageManager later(time, m_monday, kZone);
    EXPECT_EQ(later.thisWeek(), UsageStats{});
    EXPECT_EQ(later.thisMonth(), UsageStats{});
    EXPECT_EQ(later.allTime(), (UsageStats{9, 1}));
    EXPECT_EQ(later.monthStart(), at(2025, 4, 1, 0));
}

TEST_F(UsageManagerTest, DamagedStoredValuesFallBackOneByOne)
{
    test::ManualTime time(at(2025, 3, 13));
    {
        QSettings settings;
        settings.setValue(UsageManager::kAllTimeKey, QByteArray(R"({"characters":5,"narrations":2})"));
        settings.setValue(UsageManager::kThisMonthKey, QByteArray(R"({"characters":5})"));
        settings.setValue(UsageManager::kThisWeekKey, QByteArray(R"({"characters":3,"narrations":1})"));
        settings.setValue(UsageManager::kWeekStartKey, QStringLiteral("2025-03-10T00:00:00"));
        settings.setValue(UsageManager::kMonthStartKey, at(2025, 3, 1, 0));
        settings.sync();
    }
    UsageManager usage(time, m_monday, kZone);
    EXPECT_EQ(usage.allTime(), (UsageStats{5, 2}));
    EXPECT_EQ(usage.thisMonth(), UsageStats{});
    // A start that is no date becomes this week's start, and the loaded week bucket stays.
    EXPECT_EQ(usage.weekStart(), at(2025, 3, 10, 0));
    EXPECT_EQ(usage.thisWeek(), (UsageStats{3, 1}));

    EXPECT_FALSE(UsageStats::fromJson(R"({"characters":1.5,"narrations":1})").has_value());
    EXPECT_FALSE(UsageStats::fromJson(R"({"characters":"1","narrations":1})").has_value());
    EXPECT_EQ(UsageStats::fromJson(R"({"narrations":2,"characters":9007199254740993})"),
              (UsageStats{9007199254740993, 2}));
}
