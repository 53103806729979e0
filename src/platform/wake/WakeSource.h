#pragma once

// Tells when the machine has resumed from sleep.

#include <QObject>

namespace orvanta {

class WakeSource : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    // logind's resume signal on the system bus (no events where there is no system bus).
    static WakeSource &system();

Q_SIGNALS:
    void woke();
};

} // namespace orvanta
