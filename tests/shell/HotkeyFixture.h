#pragma once

// A HotkeyManager on a chosen hotkey service, with the narration engine of the narration tests
// (manual audio and time, speech from the loopback fake) and a capture whose copy a test scripts.

#include "CopyingKeyboard.h"
#include "HotkeyPrinters.h"
#include "NarrationFixture.h"
#include "NoSelection.h"
#include "StderrCapture.h"

#include "shell/HotkeyManager.h"
#include "narration/TextCaptureManager.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include <memory>
#include <optional>

namespace orvanta::test {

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
    // No selections to read: the focused window (none, on the test display) would not get the copy.
    NoSelection noSelection;
    TextCaptureManager capture { keyboard, m_time, m_time, noSelection };
    std::unique_ptr<HotkeyManager> m_manager;
};

inline constexpr Modifiers kOptionCommand = ModifierFlag::option | ModifierFlag::command;

} // namespace orvanta::test
