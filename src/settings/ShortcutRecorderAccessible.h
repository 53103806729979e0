#pragma once

// A shortcut box as a screen reader finds it: a button named by its combination whose press starts
// recording, as a click does.

#include <QAccessibleWidget>

namespace orvanta {

class ShortcutRecorder;

class ShortcutRecorderAccessible : public QAccessibleWidget {
public:
    // Makes Qt build this interface for every ShortcutRecorder; once per process is enough.
    static void installFactory();

    explicit ShortcutRecorderAccessible(ShortcutRecorder *recorder);

    QStringList actionNames() const override;
    void doAction(const QString &actionName) override;
};

} // namespace orvanta
