#pragma once

// Obtains the text selected in whatever application has the keyboard focus, by copying it: saves
// the clipboard, clears it, sends Control+C, waits for the copy, reads the plain text and puts the
// saved clipboard back. When this program's own field has the focus, its selection is read directly.

#include "platform/async/Task.h"
#include "platform/capture/SyntheticKeyboard.h"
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

    static TextCaptureManager &shared();

    explicit TextCaptureManager(SyntheticKeyboard &keyboard = SyntheticKeyboard::system(),
                                Clock &clock = Clock::system(), Scheduler &scheduler = Scheduler::system());
    TextCaptureManager(const TextCaptureManager &) = delete;
    TextCaptureManager &operator=(const TextCaptureManager &) = delete;

    // Whether a capture can work here at all: synthetic input reaches other applications (X11 with
    // XTest). Shows nothing.
    bool checkAccessibilityPermission() const;
    // The same check: X11 has no permission to ask the user for.
    bool requestAccessibilityPermission();

    // The selected text, raw (neither trimmed nor tested for emptiness), or absent: no synthetic
    // input, nothing selected, or nothing copied in time. Runs on the main thread's event loop, which
    // keeps running during the copy wait so the clipboard's traffic is served. A call while a capture
    // runs shares that capture.
    Task<std::optional<QString>> captureSelectedText();

private:
    Task<std::optional<QString>> runCapture();
    Task<void> waitForHeldKeys();
    static std::optional<QString> ownWindowSelection();

    SyntheticKeyboard &m_keyboard;
    Clock &m_clock;
    Scheduler &m_scheduler;
    QClipboard *m_clipboard;
    Task<std::optional<QString>> m_running;
};

} // namespace orvanta
