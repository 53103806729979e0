#include "platform/wake/WakeSource.h"

#include "platform/wake/LogindWakeSource.h"

namespace orvanta {

WakeSource &WakeSource::system()
{
    // Lives until exit, like the managers that follow it.
    static auto *source = new LogindWakeSource;
    return *source;
}

} // namespace orvanta
