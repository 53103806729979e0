#include "settings/ShortcutRecorderAccessible.h"

#include "settings/ShortcutRecorder.h"

namespace orvanta {

namespace {

QAccessibleInterface *createInterface(const QString &className, QObject *object)
{
    if (className == QLatin1String(ShortcutRecorder::staticMetaObject.className()))
        if (auto *recorder = qobject_cast<ShortcutRecorder *>(object))
            return new ShortcutRecorderAccessible(recorder);
    return nullptr;
}

} // namespace

void ShortcutRecorderAccessible::installFactory()
{
    static const bool installed = [] {
        QAccessible::installFactory(createInterface);
        return true;
    }();
    Q_UNUSED(installed);
}

ShortcutRecorderAccessible::ShortcutRecorderAccessible(ShortcutRecorder *recorder)
    : QAccessibleWidget(recorder, QAccessible::Button)
{
}

QStringList ShortcutRecorderAccessible::actionNames() const
{
    return QStringList { pressAction() } + QAccessibleWidget::actionNames();
}

void ShortcutRecorderAccessible::doAction(const QString &actionName)
{
    auto *recorder = static_cast<ShortcutRecorder *>(widget());
    if (actionName == pressAction() && recorder && recorder->isEnabled())
        recorder->setRecording(true);
    else
        QAccessibleWidget::doAction(actionName);
}

} // namespace orvanta
