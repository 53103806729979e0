#include "GnomeAccelerator.h"

#include "platform/hotkeys/HotkeyService.h"
#include "platform/hotkeys/KeyTable.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace orvanta {

namespace {

constexpr unsigned kAllModifiers = kHotkeyShift | kHotkeyControl | kHotkeyAlt | kHotkeySuper;

std::uint32_t lowerCase(std::uint32_t keysym)
{
    KeySym lower = 0;
    KeySym upper = 0;
    XConvertCase(KeySym(keysym), &lower, &upper);
    return std::uint32_t(lower);
}

std::optional<unsigned> modifierNamed(const QString &name)
{
    const QString n = name.toLower();
    if (n == QLatin1String("shift"))
        return kHotkeyShift;
    if (n == QLatin1String("control") || n == QLatin1String("ctrl") || n == QLatin1String("primary")
        || n == QLatin1String("ctl"))
        return kHotkeyControl;
    if (n == QLatin1String("alt") || n == QLatin1String("mod1"))
        return kHotkeyAlt;
    if (n == QLatin1String("super") || n == QLatin1String("mod4"))
        return kHotkeySuper;
    return std::nullopt;
}

} // namespace

QString gnomeAccelerator(std::uint32_t carbonCode, unsigned modifiers)
{
    const auto entry = hotkeys::entryForCarbonCode(carbonCode);
    if (!entry || entry->keysym == 0)
        return {};
    const char *name = XKeysymToString(KeySym(entry->keysym));
    if (!name)
        return {};
    QString out;
    if (modifiers & kHotkeyShift)
        out += QLatin1String("<Shift>");
    if (modifiers & kHotkeyControl)
        out += QLatin1String("<Control>");
    if (modifiers & kHotkeyAlt)
        out += QLatin1String("<Alt>");
    if (modifiers & kHotkeySuper)
        out += QLatin1String("<Super>");
    return out + QString::fromLatin1(name);
}

std::optional<GnomeCombination> gnomeCombination(std::uint32_t carbonCode, unsigned modifiers)
{
    const auto entry = hotkeys::entryForCarbonCode(carbonCode);
    if (!entry || entry->keysym == 0)
        return std::nullopt;
    return GnomeCombination { lowerCase(entry->keysym), modifiers & kAllModifiers };
}

std::optional<GnomeCombination> parseGnomeAccelerator(const QString &accelerator)
{
    GnomeCombination combination;
    qsizetype at = 0;
    while (at < accelerator.size() && accelerator.at(at) == u'<') {
        const qsizetype close = accelerator.indexOf(u'>', at);
        if (close < 0)
            return std::nullopt;
        const auto modifier = modifierNamed(accelerator.mid(at + 1, close - at - 1));
        if (!modifier)
            return std::nullopt;
        combination.modifiers |= *modifier;
        at = close + 1;
    }
    const QByteArray name = accelerator.mid(at).toLatin1();
    if (name.isEmpty())
        return std::nullopt;
    const KeySym keysym = XStringToKeysym(name.constData());
    if (keysym == NoSymbol)
        return std::nullopt;
    combination.keysym = lowerCase(std::uint32_t(keysym));
    return combination;
}

} // namespace orvanta
