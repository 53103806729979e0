#pragma once

// A keyboard that sends nothing: where no synthetic keystroke can be sent safely.

#include "platform/capture/SyntheticKeyboard.h"

namespace orvanta {

class NoSyntheticKeyboard : public SyntheticKeyboard
{
public:
    bool isAvailable() const override { return false; }
    void releaseHeldKeys() override {}
    bool anyKeyDown() const override { return false; }
    void sendCopy() override {}
};

} // namespace orvanta
