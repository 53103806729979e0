#pragma once

// The six global shortcuts as keycap boxes: a click records a new combination, "Reset" restores the
// default, and a combination another program holds says so.

#include "shell/HotkeyManager.h"

#include <QWidget>

#include <array>

class QLabel;

namespace orvanta {

class ShortcutRecorder;
struct SettingsServices;

class ShortcutsSection : public QWidget {
    Q_OBJECT

public:
    using Shortcut = HotkeyManager::Shortcut;

    explicit ShortcutsSection(SettingsServices &services, QWidget *parent = nullptr);

    ShortcutRecorder *recorder(Shortcut shortcut) const { return m_rows[std::size_t(shortcut)].recorder; }
    void reset(Shortcut shortcut);

private:
    struct Row {
        ShortcutRecorder *recorder = nullptr;
        QLabel *inUse = nullptr;
        // Where the user binds the commands: the one for this row.
        QLabel *command = nullptr;
    };

    QWidget *triggerCard();
    QWidget *playbackCard();
    QLayout *playbackRow(Shortcut shortcut, const QString &title);
    Row makeRow(Shortcut shortcut, bool trigger);
    void refresh(Shortcut shortcut);
    void recordingStarted(Shortcut shortcut);

    SettingsServices &m_services;
    std::array<Row, HotkeyManager::kShortcutCount> m_rows;
};

} // namespace orvanta
