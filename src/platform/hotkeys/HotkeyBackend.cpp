#include "HotkeyBackend.h"

#include <QStringList>

namespace orvanta {

namespace {

// XDG_CURRENT_DESKTOP is a colon-separated list of names, the most specific first.
bool currentDesktopIs(const QProcessEnvironment &environment, const QString &name)
{
    const QStringList desktops = environment.value(QStringLiteral("XDG_CURRENT_DESKTOP")).split(QLatin1Char(':'));
    return desktops.contains(name, Qt::CaseInsensitive);
}

} // namespace

HotkeyBackend hotkeyBackendFor(const QProcessEnvironment &environment)
{
    if (currentDesktopIs(environment, QStringLiteral("KDE"))
        || environment.value(QStringLiteral("KDE_FULL_SESSION")) == QLatin1String("true"))
        return HotkeyBackend::kglobalaccel;
    return HotkeyBackend::x11;
}

} // namespace orvanta
