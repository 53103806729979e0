#pragma once

// A HotkeyManager on a chosen hotkey service, with the narration engine of the narration tests
// (manual audio and time, speech from the loopback fake) and a capture whose copy a test scripts.

#include "HotkeyPrinters.h"
#include "NarrationFixture.h"
#include "StderrCapture.h"

#include "app/HotkeyManager.h"
#include "narration/TextCaptureManager.h"
#include "platform/capture/SyntheticKeyboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include <memory>
#include <optional>

namespace orvanta::test {

// The focused application: on Control+C it puts `copies` on the clipboard (nothing when absent).
class CopyingKeyboard : public SyntheticKeyboard {
public:
    bool available = true;
    std::optional<QString> copies;
    int copiesSent = 0;

    bool isAvailable() const override { return available; }
    void releaseHeldKeys() override { }
    bool anyKeyDown() const override { return false; }
    void sendCopy() override
    {
        ++copiesSent;
        if (copies)
            QGuiApplication::clipboard()->setText(*copies);
    }
};

template <typename Service> class HotkeyTest : public NarrationTest {
protected:
    ~HotkeyTest() override
    {
        // A capture still waiting for its copy ends before the manager and the engine go.
        m_time.advance(TextCaptureManager::kCopyWait);
        drainEvents();
        m_manager.reset();
    }

    HotkeyManager &manager()
    {
        if (!m_manager)
            m_manager = std::make_unique<HotkeyManager>(service, capture, speech());
        return *m_manager;
    }
    // As at the next start of the program: the stored values are read again.
    void restartManager() { m_manager.reset(); }

    Service service;
    CopyingKeyboard keyboard;
    TextCaptureManager capture { keyboard, m_time, m_time };
    std::unique_ptr<HotkeyManager> m_manager;
};

inline constexpr Modifiers kOptionCommand = ModifierFlag::option | ModifierFlag::command;

} // namespace orvanta::test
