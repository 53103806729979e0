#pragma once

// GNOME's keybinding settings through GSettings (gio, dconf behind it), the small layer the GNOME
// hotkey service writes through: the custom keybindings gsd-media-keys runs (the relocatable schema
// and the list that names its entries), and the accelerators GNOME itself holds. Only this file's
// source includes gio.

#include <QString>
#include <QStringList>

namespace orvanta {

class GnomeKeybindings {
public:
    // The media-keys settings and the relocatable custom-keybinding schema are installed.
    static bool isAvailable();

    // The paths the custom-keybindings list names, in order.
    QStringList customKeybindings() const;
    void setCustomKeybindings(const QStringList &paths);

    // One custom keybinding at its path; an empty binding holds no key.
    void writeCustomKeybinding(const QString &path, const QString &name, const QString &command,
        const QString &binding);
    QString customKeybindingBinding(const QString &path) const;
    QString customKeybindingCommand(const QString &path) const;
    // Back to the schema's defaults: nothing stored at the path.
    void resetCustomKeybinding(const QString &path);

    // Every accelerator of GNOME's own binding lists (window manager, shell, media keys, mutter's),
    // as stored ("<Alt><Super>s"); empty entries left out.
    QStringList desktopAccelerators() const;

    // Waits until what was written has reached the settings store.
    void sync();

    static const char kMediaKeysSchema[];
    static const char kCustomKeybindingSchema[];
};

} // namespace orvanta
