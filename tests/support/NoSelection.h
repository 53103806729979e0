#pragma once

// No X selections to read, as without an X11 display: a capture falls back to its keyboard alone.

#include "platform/capture/SystemSelection.h"

namespace orvanta::test {

class NoSelection : public SystemSelection
{
public:
    bool isAvailable() const override { return false; }
    bool hasOwner(SelectionKind) const override { return false; }
    Task<std::optional<QByteArray>> convert(SelectionKind, QByteArray, std::chrono::milliseconds, Scheduler &) override
    {
        return Task<std::optional<QByteArray>>::fromValue(std::nullopt);
    }
    QStringList focusedWindowClass() const override { return {}; }
};

} // namespace orvanta::test
