#include "narration/UsageManager.h"

#include <QSettings>

#include <utility>

namespace orvanta {

namespace {

constexpr int kDaysPerWeek = 7;

void add(UsageStats &bucket, qint64 characters)
{
    bucket.characters += characters;
    bucket.narrations += 1;
}

} // namespace

UsageManager::UsageManager(Clock &clock, QLocale locale, QTimeZone timeZone, QObject *parent)
    : QObject(parent)
    , m_clock(clock)
    , m_locale(std::move(locale))
    , m_timeZone(std::move(timeZone))
    , m_weekStart(clock.now())
    , m_monthStart(clock.now())
{
    load();
    resetPeriodsIfNeeded();
}

UsageManager &UsageManager::shared()
{
    static auto *manager = new UsageManager;
    return *manager;
}

void UsageManager::recordNarration(qint64 characters)
{
    resetPeriodsIfNeeded();
    add(m_allTime, characters);
    Q_EMIT allTimeChanged();
    add(m_thisMonth, characters);
    Q_EMIT thisMonthChanged();
    add(m_thisWeek, characters);
    Q_EMIT thisWeekChanged();
    save();
}

QDateTime UsageManager::midnight(QDate day, const QDateTime &fallback) const
{
    const QDateTime start(day, QTime(0, 0), m_timeZone);
    return start.isValid() ? start : fallback;
}

QDateTime UsageManager::startOfWeek(const QDateTime &moment) const
{
    const QDate day = moment.toTimeZone(m_timeZone).date();
    const int sinceFirstDay = (day.dayOfWeek() - int(m_locale.firstDayOfWeek()) + kDaysPerWeek) % kDaysPerWeek;
    return midnight(day.addDays(-sinceFirstDay), moment);
}

QDateTime UsageManager::startOfMonth(const QDateTime &moment) const
{
    const QDate day = moment.toTimeZone(m_timeZone).date();
    return midnight(QDate(day.year(), day.month(), 1), moment);
}

bool UsageManager::isSameDay(const QDateTime &a, const QDateTime &b) const
{
    return a.toTimeZone(m_timeZone).date() == b.toTimeZone(m_timeZone).date();
}

void UsageManager::resetPeriodsIfNeeded()
{
    const QDateTime now = m_clock.now();
    const QDateTime week = startOfWeek(now);
    if (!isSameDay(m_weekStart, week)) {
        m_thisWeek = {};
        Q_EMIT thisWeekChanged();
        m_weekStart = week;
    }
    const QDateTime month = startOfMonth(now);
    if (!isSameDay(m_monthStart, month)) {
        m_thisMonth = {};
        Q_EMIT thisMonthChanged();
        m_monthStart = month;
    }
}

void UsageManager::save()
{
    QSettings settings;
    settings.setValue(QLatin1String(kAllTimeKey), m_allTime.toJson());
    settings.setValue(QLatin1String(kThisMonthKey), m_thisMonth.toJson());
    settings.setValue(QLatin1String(kThisWeekKey), m_thisWeek.toJson());
    settings.setValue(QLatin1String(kWeekStartKey), m_weekStart.toUTC());
    settings.setValue(QLatin1String(kMonthStartKey), m_monthStart.toUTC());
    settings.sync();
}

void UsageManager::load()
{
    const QSettings settings;
    const auto bucket = [&](const char *key, UsageStats &into) {
        const QVariant v = settings.value(QLatin1String(key));
        if (v.typeId() != QMetaType::QByteArray)
            return;
        if (const auto stats = UsageStats::fromJson(v.toByteArray()))
            into = *stats;
    };
    bucket(kAllTimeKey, m_allTime);
    bucket(kThisMonthKey, m_thisMonth);
    bucket(kThisWeekKey, m_thisWeek);

    const QDateTime now = m_clock.now();
    const QVariant week = settings.value(QLatin1String(kWeekStartKey));
    m_weekStart = week.typeId() == QMetaType::QDateTime ? week.toDateTime() : startOfWeek(now);
    const QVariant month = settings.value(QLatin1String(kMonthStartKey));
    m_monthStart = month.typeId() == QMetaType::QDateTime ? month.toDateTime() : startOfMonth(now);
}

} // namespace orvanta
