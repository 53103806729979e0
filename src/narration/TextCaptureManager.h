#pragma once

// Obtains the text selected in whatever application has the keyboard focus. When this program's own
// field has the focus, its selection is read directly; otherwise the X PRIMARY selection holds it,
// read without any keystroke. Only for a program that owns no PRIMARY selection is it copied: the
// clipboard saved, cleared, Control+C sent (only to a window known not to be a terminal: there it
// interrupts the running program), the plain text read and the saved clipboard put back.

#include "platform/async/Task.h"
#include "platform/capture/ClipboardSnapshot.h"
#include "platform/capture/SyntheticKeyboard.h"
#include "platform/capture/SystemSelection.h"
#include "platform/clock/Clock.h"

#include <QString>

#include <chrono>
#include <optional>

class QClipboard;

namespace orvanta {

class TextCaptureManager
{
public:
    // How long the focused application has to answer the copy.
    static constexpr std::chrono::milliseconds kCopyWait{100};
    // How long the capture waits for keys still held (the trigger hotkey's) to go up.
    static constexpr std::chrono::milliseconds kHeldKeysWait{1000};
    static constexpr std::chrono::milliseconds kHeldKeysPoll{10};
    // How long a selection's owner has to answer. The event loop runs meanwhile; an owner that
    // never answers costs this and nothing more.
    static constexpr std::chrono::milliseconds kSelectionWait{500};
    // How long another program's clipboard has to be read whole before it is cleared for the copy:
    // the copy's own wait. One that takes longer is left as it is and nothing is copied.
    static constexpr std::chrono::milliseconds kSnapshotWait{kCopyWait};

    static TextCaptureManager &shared();

    explicit TextCaptureManager(SyntheticKeyboard &keyboard = SyntheticKeyboard::system(),
                                Clock &clock = Clock::system(), Scheduler &scheduler = Scheduler::system(),
                                SystemSelection &selection = SystemSelection::system());
    TextCaptureManager(const TextCaptureManager &) = delete;
    TextCaptureManager &operator=(const TextCaptureManager &) = delete;

    // Whether a capture can work here at all: the X selections can be read, or synthetic input
    // reaches other applications (XTest). Shows nothing.
    bool checkAccessibilityPermission() const;
    // The same check: X11 has no permission to ask the user for.
    bool requestAccessibilityPermission();
    // Whether every program's selection can be read, not only that of programs running through X11
    // (which is all that some Wayland compositors let an X11 client read).
    bool readsEveryProgram() const;

    // The selected text, raw (neither trimmed nor tested for emptiness), or absent: no way to read
    // it, nothing selected, an owner that did not answer, or nothing copied in time. Runs on the main thread's event loop, which
    // keeps running during the copy wait so the clipboard's traffic is served. A call while a capture
    // runs shares that capture.
    Task<std::optional<QString>> captureSelectedText();

private:
    Task<std::optional<QString>> runCapture();
    Task<std::optional<QString>> copySelection();
    Task<std::optional<QString>> readSelectionText(SelectionKind kind);
    Task<std::optional<ClipboardSnapshot>> saveClipboard();
    bool mayCopyFromFocusedWindow() const;
    static bool isKnownTerminal(const QStringList &windowClass);
    Task<void> waitForHeldKeys();
    static std::optional<QString> ownWindowSelection();

    SyntheticKeyboard &m_keyboard;
    Clock &m_clock;
    Scheduler &m_scheduler;
    SystemSelection &m_selection;
    QClipboard *m_clipboard;
    Task<std::optional<QString>> m_running;
};

} // namespace orvanta
