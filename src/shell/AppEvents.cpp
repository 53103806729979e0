#include "shell/AppEvents.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>

namespace orvanta {

AppEvents::AppEvents()
{
    qRegisterMetaType<SettingsSection>();
    // Wherever it is first asked for, it lives on the main thread, so queued posts land there.
    if (auto *app = QCoreApplication::instance(); app && thread() != app->thread())
        moveToThread(app->thread());
}

AppEvents &AppEvents::shared()
{
    static auto *events = new AppEvents;
    return *events;
}

void AppEvents::postOpenSettingsWindow()
{
    QMetaObject::invokeMethod(this, &AppEvents::openSettingsWindow, Qt::QueuedConnection);
}

void AppEvents::postOpenAboutSection()
{
    QMetaObject::invokeMethod(this, &AppEvents::openAboutSection, Qt::QueuedConnection);
}

void AppEvents::postNavigateToSettingsSection(SettingsSection section)
{
    QMetaObject::invokeMethod(
        this, [this, section] { Q_EMIT navigateToSettingsSection(section); }, Qt::QueuedConnection);
}

void AppEvents::postOnboardingPurchaseSuccess()
{
    QMetaObject::invokeMethod(this, &AppEvents::onboardingPurchaseSuccess, Qt::QueuedConnection);
}

void AppEvents::postOnboardingCompleted()
{
    QMetaObject::invokeMethod(this, &AppEvents::onboardingCompleted, Qt::QueuedConnection);
}

} // namespace orvanta
