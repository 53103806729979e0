#pragma once

// Characters and narrations read aloud on this computer: all time, this month and this week. The
// week starts on the locale's first day of the week; both periods start at midnight in the time zone.

#include "narration/UsageStats.h"
#include "platform/clock/Clock.h"

#include <QDateTime>
#include <QLocale>
#include <QObject>
#include <QTimeZone>

namespace orvanta {

class UsageManager : public QObject
{
    Q_OBJECT
    Q_PROPERTY(orvanta::UsageStats allTime READ allTime NOTIFY allTimeChanged)
    Q_PROPERTY(orvanta::UsageStats thisMonth READ thisMonth NOTIFY thisMonthChanged)
    Q_PROPERTY(orvanta::UsageStats thisWeek READ thisWeek NOTIFY thisWeekChanged)

public:
    static constexpr char kAllTimeKey[] = "usage_allTime";
    static constexpr char kThisMonthKey[] = "usage_thisMonth";
    static constexpr char kThisWeekKey[] = "usage_thisWeek";
    static constexpr char kWeekStartKey[] = "usage_weekStart";
    static constexpr char kMonthStartKey[] = "usage_monthStart";

    // Loads the stored counts and starts new periods as needed; writes nothing.
    explicit UsageManager(Clock &clock = Clock::system(), QLocale locale = QLocale::system(),
                          QTimeZone timeZone = QTimeZone::systemTimeZone(), QObject *parent = nullptr);
    static UsageManager &shared();

    UsageStats allTime() const { return m_allTime; }
    UsageStats thisMonth() const { return m_thisMonth; }
    UsageStats thisWeek() const { return m_thisWeek; }
    QDateTime weekStart() const { return m_weekStart; }
    QDateTime monthStart() const { return m_monthStart; }

    // Counts one narration of that many characters in every bucket, then saves.
    void recordNarration(qint64 characters);

    // Midnight at the start of the week (month) that holds the moment; the moment itself when no
    // such midnight can be built.
    QDateTime startOfWeek(const QDateTime &moment) const;
    QDateTime startOfMonth(const QDateTime &moment) const;

Q_SIGNALS:
    void allTimeChanged();
    void thisMonthChanged();
    void thisWeekChanged();

private:
    void resetPeriodsIfNeeded();
    bool isSameDay(const QDateTime &a, const QDateTime &b) const;
    QDateTime midnight(QDate day, const QDateTime &fallback) const;
    void save();
    void load();

    Clock &m_clock;
    QLocale m_locale;
    QTimeZone m_timeZone;
    UsageStats m_allTime;
    UsageStats m_thisMonth;
    UsageStats m_thisWeek;
    QDateTime m_weekStart;
    QDateTime m_monthStart;
};

} // namespace orvanta
