#pragma once

#include "shell/HotkeyKey.h"

#include <ostream>

namespace orvanta {
inline void PrintTo(HotkeyKey key, std::ostream *os)
{
    *os << "key 0x" << std::hex << key.carbonCode() << std::dec;
}
} // namespace orvanta
