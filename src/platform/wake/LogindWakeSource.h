#pragma once

// Wake events from systemd-logind: PrepareForSleep(false) on the system bus is sent after resume.

#include "platform/wake/WakeSource.h"

#include <QDBusConnection>

namespace orvanta {

class LogindWakeSource final : public WakeSource
{
    Q_OBJECT
public:
    static constexpr const char *kService = "org.freedesktop.login1";
    static constexpr const char *kPath = "/org/freedesktop/login1";
    static constexpr const char *kInterface = "org.freedesktop.login1.Manager";
    static constexpr const char *kSignal = "PrepareForSleep";

    // Listens on the given bus; without a connected bus it says so once on stderr and stays silent.
    explicit LogindWakeSource(QDBusConnection bus = QDBusConnection::systemBus(), QObject *parent = nullptr);

    bool isListening() const { return m_listening; }

private Q_SLOTS:
    void onPrepareForSleep(bool sleeping);

private:
    QDBusConnection m_bus;
    bool m_listening = false;
};

} // namespace orvanta
