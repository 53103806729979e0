#pragma once

// A keyboard that cannot send synthetic keys, as where XTest is missing: a capture reads only what
// the selections offer, and a copy is never sent.

#include "platform/capture/SyntheticKeyboard.h"

namespace orvanta::test {

class NoKeyboard final : public SyntheticKeyboard
{
public:
    bool isAvailable() const override { return false; }
    void releaseHeldKeys() override {}
    bool anyKeyDown() const override { return false; }
    void sendCopy() override {}
};

} // namespace orvanta::test
