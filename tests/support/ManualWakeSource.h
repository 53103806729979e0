#pragma once

// Wake events on demand.

#include "platform/wake/WakeSource.h"

namespace orvanta::test {

class ManualWakeSource final : public WakeSource
{
public:
    void wake() { Q_EMIT woke(); }
};

} // namespace orvanta::test
