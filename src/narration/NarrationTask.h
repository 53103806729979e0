#pragma once

// Handle of the narration under way (its request and stream). stop() cancels it; the narration's
// coroutine keeps a copy and checks isCancelled() between its steps, so a superseded narration
// stops touching the engine.

#include <memory>

namespace orvanta {

class NarrationTask
{
public:
    void cancel() const { *m_cancelled = true; }
    bool isCancelled() const { return *m_cancelled; }

private:
    std::shared_ptr<bool> m_cancelled = std::make_shared<bool>(false);
};

} // namespace orvanta
