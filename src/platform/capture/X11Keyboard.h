#pragma once

// SyntheticKeyboard on the application's own X11 connection, through XTest. Keeping the X11 headers
// out of this header keeps their macros (None, Bool, KeyPress...) away from everything else.

#include "platform/capture/SyntheticKeyboard.h"

namespace orvanta {

class X11Keyboard : public SyntheticKeyboard
{
public:
    bool isAvailable() const override;
    void releaseHeldKeys() override;
    bool anyKeyDown() const override;
    void sendCopy() override;
};

} // namespace orvanta
