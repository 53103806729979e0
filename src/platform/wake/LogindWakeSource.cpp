#include "platform/wake/LogindWakeSource.h"

#include <QDBusError>

#include <cstdio>

namespace orvanta {

LogindWakeSource::LogindWakeSource(QDBusConnection bus, QObject *parent) : WakeSource(parent), m_bus(std::move(bus))
{
    if (!m_bus.isConnected()) {
        std::fprintf(stderr, "[Wake] No system bus (%s): resume from sleep will not be noticed\n",
                     qPrintable(m_bus.lastError().message()));
        return;
    }
    m_listening = m_bus.connect(QString::fromLatin1(kService), QString::fromLatin1(kPath),
                                QString::fromLatin1(kInterface), QString::fromLatin1(kSignal), this,
                                SLOT(onPrepareForSleep(bool)));
    if (!m_listening)
        std::fprintf(stderr, "[Wake] Cannot follow logind (%s): resume from sleep will not be noticed\n",
                     qPrintable(m_bus.lastError().message()));
}

void LogindWakeSource::onPrepareForSleep(bool sleeping)
{
    if (!sleeping)
        Q_EMIT woke();
}

} // namespace orvanta
