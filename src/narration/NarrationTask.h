#pragma once

// Handle of one narration or preview: its identity for as long as it is current. stop() and every
// new narration cancel the handle of the one before; the narration's coroutine keeps a copy and
// checks isCancelled() after every wait and before every step that touches the engine, so a
// superseded narration never publishes, loads or records anything again. Main thread only.

#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace orvanta {

class NarrationTask {
public:
    void cancel() const
    {
        if (m_state->cancelled)
            return;
        m_state->cancelled = true;
        // Taken first: a callback may end the narration and with it another copy of this handle.
        auto callbacks = std::move(m_state->onCancel);
        for (auto &callback : callbacks)
            callback();
    }
    bool isCancelled() const { return m_state->cancelled; }
    // Runs fn when the handle is cancelled (at once when it already is): how a narration waiting on
    // the network learns that nobody wants its answer any more.
    void onCancel(std::function<void()> fn) const
    {
        if (m_state->cancelled)
            fn();
        else
            m_state->onCancel.push_back(std::move(fn));
    }

private:
    struct State {
        bool cancelled = false;
        std::vector<std::function<void()>> onCancel;
    };
    std::shared_ptr<State> m_state = std::make_shared<State>();
};

} // namespace orvanta
