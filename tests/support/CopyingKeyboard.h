#pragma once

// The focused application behind the synthetic keyboard: on Control+C it puts `copies` on the
// clipboard as plain text (nothing when absent), and counts the copies it was sent.

#include "platform/capture/SyntheticKeyboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QString>

#include <optional>

namespace orvanta::test {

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

} // namespace orvanta::test
