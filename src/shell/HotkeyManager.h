#pragma once

// The six system-wide shortcuts: the trigger, which reads the selection aloud, and five playback
// shortcuts. Each is a published key and modifier pair, persisted in the settings and grabbed
// through the hotkey service; a combination another program holds keeps its pair and is reported
// through isRegistered().

#include "shell/HotkeyKey.h"
#include "platform/async/Task.h"

#include <QObject>
#include <QSet>
#include <QStringList>

#include <array>
#include <cstdint>
#include <optional>

namespace orvanta {

class HotkeyService;
class SpeechManager;
class TextCaptureManager;

// AppKit modifier bits, as stored; other bits are kept but ignored. Command is the Super key,
// option is Alt.
using Modifiers = quint64;
namespace ModifierFlag {
inline constexpr Modifiers shift = 0x20000;
inline constexpr Modifiers control = 0x40000;
inline constexpr Modifiers option = 0x80000;
inline constexpr Modifiers command = 0x100000;
} // namespace ModifierFlag

class HotkeyManager : public QObject {
    Q_OBJECT
    Q_PROPERTY(orvanta::HotkeyKey currentKey READ currentKey NOTIFY currentKeyChanged)
    Q_PROPERTY(quint64 currentModifiers READ currentModifiers NOTIFY currentModifiersChanged)
    Q_PROPERTY(orvanta::HotkeyKey playPauseKey READ playPauseKey NOTIFY playPauseKeyChanged)
    Q_PROPERTY(quint64 playPauseModifiers READ playPauseModifiers NOTIFY playPauseModifiersChanged)
    Q_PROPERTY(orvanta::HotkeyKey stopKey READ stopKey NOTIFY stopKeyChanged)
    Q_PROPERTY(quint64 stopModifiers READ stopModifiers NOTIFY stopModifiersChanged)
    Q_PROPERTY(orvanta::HotkeyKey skipBackKey READ skipBackKey NOTIFY skipBackKeyChanged)
    Q_PROPERTY(quint64 skipBackModifiers READ skipBackModifiers NOTIFY skipBackModifiersChanged)
    Q_PROPERTY(orvanta::HotkeyKey skipForwardKey READ skipForwardKey NOTIFY skipForwardKeyChanged)
    Q_PROPERTY(quint64 skipForwardModifiers READ skipForwardModifiers NOTIFY skipForwardModifiersChanged)
    Q_PROPERTY(orvanta::HotkeyKey cycleSpeedKey READ cycleSpeedKey NOTIFY cycleSpeedKeyChanged)
    Q_PROPERTY(quint64 cycleSpeedModifiers READ cycleSpeedModifiers NOTIFY cycleSpeedModifiersChanged)

public:
    enum class Shortcut { trigger, playPause, stop, skipBack, skipForward, cycleSpeed };
    Q_ENUM(Shortcut)
    static constexpr int kShortcutCount = 6;

    static constexpr char kKeyCodeKey[] = "hotkeyKeyCode";
    static constexpr char kModifiersKey[] = "hotkeyModifiers";
    static constexpr char kPlayPauseKeyCodeKey[] = "playPauseKeyCode";
    static constexpr char kPlayPauseModifiersKey[] = "playPauseModifiers";
    static constexpr char kStopKeyCodeKey[] = "stopKeyCode";
    static constexpr char kStopModifiersKey[] = "stopModifiers";
    static constexpr char kSkipBackKeyCodeKey[] = "skipBackKeyCode";
    static constexpr char kSkipBackModifiersKey[] = "skipBackModifiers";
    static constexpr char kSkipForwardKeyCodeKey[] = "skipForwardKeyCode";
    static constexpr char kSkipForwardModifiersKey[] = "skipForwardModifiers";
    static constexpr char kCycleSpeedKeyCodeKey[] = "cycleSpeedKeyCode";
    static constexpr char kCycleSpeedModifiersKey[] = "cycleSpeedModifiers";

    // D, not S: Alt+Super+S is the screen reader's switch on GNOME and KDE Plasma.
    static constexpr HotkeyKey defaultKey = HotkeyKey::d;
    static constexpr Modifiers defaultModifiers = ModifierFlag::option | ModifierFlag::command;
    // The key a shortcut starts with and goes back to (with defaultModifiers); the trigger's is defaultKey.
    static HotkeyKey defaultKeyFor(Shortcut shortcut);

    // Loads the six pairs from the settings (falling back to the defaults one value at a time),
    // stores them back and registers them.
    HotkeyManager(
        HotkeyService &service, TextCaptureManager &capture, SpeechManager &speech, QObject *parent = nullptr);
    ~HotkeyManager() override;
    // The process-wide shortcuts on the system's hotkey service; created on first use, never released.
    static HotkeyManager &shared();

    HotkeyKey currentKey() const { return key(Shortcut::trigger); }
    Modifiers currentModifiers() const { return modifiers(Shortcut::trigger); }
    HotkeyKey playPauseKey() const { return key(Shortcut::playPause); }
    Modifiers playPauseModifiers() const { return modifiers(Shortcut::playPause); }
    HotkeyKey stopKey() const { return key(Shortcut::stop); }
    Modifiers stopModifiers() const { return modifiers(Shortcut::stop); }
    HotkeyKey skipBackKey() const { return key(Shortcut::skipBack); }
    Modifiers skipBackModifiers() const { return modifiers(Shortcut::skipBack); }
    HotkeyKey skipForwardKey() const { return key(Shortcut::skipForward); }
    Modifiers skipForwardModifiers() const { return modifiers(Shortcut::skipForward); }
    HotkeyKey cycleSpeedKey() const { return key(Shortcut::cycleSpeed); }
    Modifiers cycleSpeedModifiers() const { return modifiers(Shortcut::cycleSpeed); }

    HotkeyKey key(Shortcut shortcut) const;
    Modifiers modifiers(Shortcut shortcut) const;
    // False while another program holds the shortcut's combination (or no key of this keyboard
    // produces it): it does not fire.
    bool isRegistered(Shortcut shortcut) const;
    // The combination is held by another program (or the desktop) and so does not fire: what the
    // windows say instead of asking for the press. Never where the user binds the commands.
    bool isHeldElsewhere(Shortcut shortcut) const;
    // Where the desktop binds nothing for the program, the user binds each shortcut's command in
    // the desktop's own keyboard settings.
    bool bindsThroughDesktopSettings() const;

    // The action's name on the command line ("trigger", "play-pause", ...) and back.
    static QString commandName(Shortcut shortcut);
    static std::optional<Shortcut> shortcutForCommand(const QString &name);
    // The command that presses the shortcut in the running program: "orvanta --hotkey trigger".
    static QString command(Shortcut shortcut);
    // A press handed over by `orvanta --hotkey NAME`; false for a name that is no shortcut's.
    // Ignored while the grabs are suspended for recording.
    bool handleCommand(const QString &name);

    // Publish, store and register a new pair.
    void updateHotkey(HotkeyKey key, Modifiers modifiers);
    void updatePlayPauseHotkey(HotkeyKey key, Modifiers modifiers);
    void updateStopHotkey(HotkeyKey key, Modifiers modifiers);
    void updateSkipBackHotkey(HotkeyKey key, Modifiers modifiers);
    void updateSkipForwardHotkey(HotkeyKey key, Modifiers modifiers);
    void updateCycleSpeedHotkey(HotkeyKey key, Modifiers modifiers);
    void update(Shortcut shortcut, HotkeyKey key, Modifiers modifiers);

    // The trigger as text ("Alt+Super+S") and as its pieces ("Alt", "Super", "S").
    QString displayString() const;
    QStringList displayParts() const;
    // "Ctrl", "Alt", "Shift", "Super" for the modifiers held, in that order, then the key's name.
    static QStringList displayParts(HotkeyKey key, Modifiers modifiers);
    static QString displayString(HotkeyKey key, Modifiers modifiers);
    static QString keyDisplayName(HotkeyKey key);

    // While the settings record a shortcut, the grabs let go so the recorder sees every key.
    void suspendGrabs();
    void resumeGrabs();

Q_SIGNALS:
    void currentKeyChanged();
    void currentModifiersChanged();
    void playPauseKeyChanged();
    void playPauseModifiersChanged();
    void stopKeyChanged();
    void stopModifiersChanged();
    void skipBackKeyChanged();
    void skipBackModifiersChanged();
    void skipForwardKeyChanged();
    void skipForwardModifiersChanged();
    void cycleSpeedKeyChanged();
    void cycleSpeedModifiersChanged();
    void isRegisteredChanged(orvanta::HotkeyManager::Shortcut shortcut);
    // A shortcut was pressed; emitted before its action runs.
    void activated(orvanta::HotkeyManager::Shortcut shortcut);

private:
    struct Slot {
        HotkeyKey key;
        Modifiers modifiers = defaultModifiers;
        std::optional<int> registration;
        bool registered = false;
    };

    void registerPlaybackHotkeys();
    void load();
    void pressed(int registration);
    void registrationChanged(int registration);
    void setRegistered(Shortcut shortcut, bool registered);
    void handle(Shortcut shortcut);
    Task<void> readSelectionAloud();

    HotkeyService &m_service;
    TextCaptureManager &m_capture;
    SpeechManager &m_speech;
    std::array<Slot, kShortcutCount> m_slots;
    // Combinations already reported as held elsewhere, so a re-grab does not repeat the message.
    QSet<QString> m_reported;
    bool m_triggerRunning = false;
    bool m_suspended = false;
};

} // namespace orvanta
