#pragma once

// Coroutine tasks on the main thread's event loop: the one async model of the program.
//
// A Task starts at once (eager) and runs until its first co_await on something that is not ready.
// Any number of coroutines may co_await the same Task (it is a shared handle); they resume inline,
// in the order they started waiting, when it finishes. An exception thrown inside the task is
// rethrown in every awaiter. Dropping every handle does not cancel the task: it runs to its end,
// which is what "start a task and return" means everywhere in the program.

#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

namespace orvanta {

template <typename T = void>
class Task;

namespace detail {

class TaskStateBase
{
public:
    bool done() const { return m_done; }
    std::exception_ptr error() const { return m_error; }

    void addWaiter(std::coroutine_handle<> h) { m_waiters.push_back(h); }
    void addCallback(std::function<void()> cb)
    {
        if (m_done)
            cb();
        else
            m_callbacks.push_back(std::move(cb));
    }

    void fail(std::exception_ptr e) { m_error = std::move(e); }

    void finish()
    {
        m_done = true;
        auto waiters = std::move(m_waiters);
        auto callbacks = std::move(m_callbacks);
        for (auto h : waiters)
            h.resume();
        for (auto &cb : callbacks)
            cb();
    }

private:
    bool m_done = false;
    std::exception_ptr m_error;
    std::vector<std::coroutine_handle<>> m_waiters;
    std::vector<std::function<void()>> m_callbacks;
};

template <typename T>
class TaskState : public TaskStateBase
{
public:
    void setValue(T v) { m_value.emplace(std::move(v)); }
    T value() const
    {
        if (error())
            std::rethrow_exception(error());
        return *m_value;
    }

private:
    std::optional<T> m_value;
};

template <>
class TaskState<void> : public TaskStateBase
{
public:
    void value() const
    {
        if (error())
            std::rethrow_exception(error());
    }
};

template <typename T>
struct PromiseBase
{
    std::shared_ptr<TaskState<T>> state = std::make_shared<TaskState<T>>();

    std::suspend_never initial_suspend() noexcept { return {}; }

    struct FinalAwaiter
    {
        bool await_ready() noexcept { return false; }
        template <typename P>
        void await_suspend(std::coroutine_handle<P> h) noexcept
        {
            // Keep the state alive past the frame: the waiters we resume may drop their handles.
            auto state = h.promise().state;
            h.destroy();
            state->finish();
        }
        void await_resume() noexcept {}
    };
    FinalAwaiter final_suspend() noexcept { return {}; }
    void unhandled_exception() { state->fail(std::current_exception()); }
};

} // namespace detail

template <typename T>
class [[nodiscard]] Task
{
public:
    struct promise_type : detail::PromiseBase<T>
    {
        Task get_return_object() { return Task(this->state); }
        template <typename U>
        void return_value(U &&v)
        {
            this->state->setValue(T(std::forward<U>(v)));
        }
    };

    Task() = default;

    bool isValid() const { return bool(m_state); }
    bool isDone() const { return m_state && m_state->done(); }
    // Only after isDone(): the value, or the task's exception rethrown.
    T result() const { return m_state->value(); }
    // Runs fn once the task is done (at once when it already is).
    void onDone(std::function<void()> fn) const { m_state->addCallback(std::move(fn)); }

    bool await_ready() const noexcept { return m_state->done(); }
    void await_suspend(std::coroutine_handle<> h) const { m_state->addWaiter(h); }
    T await_resume() const { return m_state->value(); }

    // A finished task, for code paths that answer at once.
    static Task fromValue(T v)
    {
        auto s = std::make_shared<detail::TaskState<T>>();
        s->setValue(std::move(v));
        s->finish();
        return Task(s);
    }

private:
    explicit Task(std::shared_ptr<detail::TaskState<T>> s) : m_state(std::move(s)) {}
    std::shared_ptr<detail::TaskState<T>> m_state;
};

template <>
class [[nodiscard]] Task<void>
{
public:
    struct promise_type : detail::PromiseBase<void>
    {
        Task get_return_object() { return Task(this->state); }
        void return_void() {}
    };

    Task() = default;

    bool isValid() const { return bool(m_state); }
    bool isDone() const { return m_state && m_state->done(); }
    void result() const { m_state->value(); }
    void onDone(std::function<void()> fn) const { m_state->addCallback(std::move(fn)); }

    bool await_ready() const noexcept { return m_state->done(); }
    void await_suspend(std::coroutine_handle<> h) const { m_state->addWaiter(h); }
    void await_resume() const { m_state->value(); }

private:
    explicit Task(std::shared_ptr<detail::TaskState<void>> s) : m_state(std::move(s)) {}
    std::shared_ptr<detail::TaskState<void>> m_state;
};

// Starts a task whose result nobody awaits. Exceptions that escape it are dropped on purpose:
// fire-and-forget work reports through published state, never through its task.
template <typename T>
void detach(Task<T> task)
{
    (void)task;
}

namespace detail {

template <typename T>
class CompletionBase
{
public:
    void reject(std::exception_ptr e) const
    {
        if (m_state->done())
            return;
        m_state->fail(std::move(e));
        m_state->finish();
    }
    bool isDone() const { return m_state->done(); }

    bool await_ready() const noexcept { return m_state->done(); }
    void await_suspend(std::coroutine_handle<> h) const { m_state->addWaiter(h); }
    T await_resume() const { return m_state->value(); }

protected:
    std::shared_ptr<TaskState<T>> m_state = std::make_shared<TaskState<T>>();
};

} // namespace detail

// Bridges a callback API into a coroutine: co_await a Completion, and hand its resolver to the callback.
// The resolver may be called once; later calls are ignored.
template <typename T>
class Completion : public detail::CompletionBase<T>
{
public:
    void resolve(T v) const
    {
        if (this->m_state->done())
            return;
        this->m_state->setValue(std::move(v));
        this->m_state->finish();
    }
};

template <>
class Completion<void> : public detail::CompletionBase<void>
{
public:
    void resolve() const
    {
        if (m_state->done())
            return;
        m_state->finish();
    }
};

} // namespace orvanta
