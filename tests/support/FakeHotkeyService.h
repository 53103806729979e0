#pragma once

// A hotkey service in memory: it records what was registered and dropped, refuses the combinations
// a test marks as held by another program, and presses combinations on request.

#include "platform/hotkeys/HotkeyService.h"

#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace orvanta::test {

class FakeHotkeyService : public HotkeyService {
public:
    using Combination = std::pair<std::uint32_t, unsigned>;

    // Combinations another program holds.
    std::set<Combination> taken;
    // "register <code>/<modifiers>" and "unregister <code>/<modifiers>", in order.
    std::vector<std::string> log;
    bool suspended = false;
    // Nothing bound by the program: the user binds the commands in the desktop's settings.
    bool desktopBinds = false;
    std::map<std::uint32_t, std::uint32_t> carbonCodes; // X key code -> Carbon code

    Id registerHotkey(std::uint32_t carbonCode, unsigned modifiers) override
    {
        const Id id = m_next++;
        m_registrations[id] = { carbonCode, modifiers };
        log.push_back("register " + describe({ carbonCode, modifiers }));
        return id;
    }
    void unregisterHotkey(Id id) override
    {
        const auto it = m_registrations.find(id);
        if (it == m_registrations.end())
            return;
        log.push_back("unregister " + describe(it->second));
        m_registrations.erase(it);
    }
    bool isRegistered(Id id) const override
    {
        const auto it = m_registrations.find(id);
        return it != m_registrations.end() && !taken.count(it->second);
    }
    bool bindsThroughDesktopSettings() const override { return desktopBinds; }
    void suspend() override { suspended = true; }
    void resume() override { suspended = false; }
    std::optional<std::uint32_t> carbonCodeForKeyCode(std::uint32_t keyCode) const override
    {
        const auto it = carbonCodes.find(keyCode);
        return it == carbonCodes.end() ? std::nullopt : std::optional(it->second);
    }

    // The user presses a combination: every registration that holds it fires, unless it is taken.
    void press(std::uint32_t carbonCode, unsigned modifiers)
    {
        if (suspended || taken.count({ carbonCode, modifiers }))
            return;
        std::vector<Id> ids;
        for (const auto &[id, combination] : m_registrations)
            if (combination == Combination { carbonCode, modifiers })
                ids.push_back(id);
        for (const Id id : ids)
            Q_EMIT pressed(id);
    }
    // Another program lets go of a combination (or takes it), as a re-grab would find.
    void setTaken(const Combination &combination, bool isTaken)
    {
        if (isTaken)
            taken.insert(combination);
        else
            taken.erase(combination);
        for (const auto &[id, held] : m_registrations)
            if (held == combination)
                Q_EMIT registeredChanged(id);
    }
    std::vector<Combination> registered() const
    {
        std::vector<Combination> out;
        for (const auto &[id, combination] : m_registrations)
            out.push_back(combination);
        return out;
    }

    static std::string describe(const Combination &c)
    {
        return std::to_string(c.first) + "/" + std::to_string(c.second);
    }

private:
    Id m_next = 1;
    std::map<Id, Combination> m_registrations;
};

} // namespace orvanta::test
