#pragma once

// Tells a coroutine, after a wait, whether the object it runs for still exists. The object keeps
// a Liveness member; each of its coroutines takes a token before its first wait and checks it
// after every wait, before it touches the object again. Main thread only.

#include <memory>

namespace orvanta {

class Liveness {
public:
    class Token {
    public:
        bool alive() const { return !m_owner.expired(); }

    private:
        friend class Liveness;
        explicit Token(std::weak_ptr<const char> owner) : m_owner(std::move(owner)) { }
        std::weak_ptr<const char> m_owner;
    };

    Liveness() = default;
    Liveness(const Liveness &) = delete;
    Liveness &operator=(const Liveness &) = delete;

    Token token() const { return Token(m_owner); }

private:
    std::shared_ptr<const char> m_owner = std::make_shared<const char>('\0');
};

} // namespace orvanta
