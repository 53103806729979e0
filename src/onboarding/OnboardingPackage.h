#pragma once

// The packages of speech minutes that onboarding offers for purchase.

#include <QList>
#include <QMetaType>
#include <QString>

#include <optional>

namespace orvanta {

struct OnboardingPackage {
    QString id;
    QString name;
    // US cents.
    qint64 price = 0;
    qint64 minutes = 0;
    // Stored with each row rather than derived from the minutes.
    double hours = 0;
    bool isPopular = false;

    // "8 hours", "1 hour", "2.5 hours".
    QString hoursText() const;
    // Whole dollars, cents dropped: 1500 reads "$15".
    QString priceText() const;

    bool operator==(const OnboardingPackage &other) const = default;

    // The rows in display order; the second is the popular one.
    static const QList<OnboardingPackage> &packages();
    static std::optional<OnboardingPackage> withId(const QString &id);
};

} // namespace orvanta

Q_DECLARE_METATYPE(std::optional<orvanta::OnboardingPackage>)
