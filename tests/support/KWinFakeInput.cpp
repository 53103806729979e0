#include "KWinFakeInput.h"

#include "fake-input-client-protocol.h"

#include <linux/input-event-codes.h>
#include <wayland-client.h>

#include <cstring>
#include <map>
#include <sstream>
#include <vector>

namespace orvanta::test {

namespace {

constexpr std::uint32_t kFakeInputVersion = 4;
constexpr std::uint32_t kReleased = 0;
constexpr std::uint32_t kPressed = 1;

void globalAdded(void *data, wl_registry *registry, std::uint32_t name, const char *interface, std::uint32_t version)
{
    auto **fakeInput = static_cast<org_kde_kwin_fake_input **>(data);
    if (std::strcmp(interface, org_kde_kwin_fake_input_interface.name) == 0 && version >= kFakeInputVersion)
        *fakeInput = static_cast<org_kde_kwin_fake_input *>(
            wl_registry_bind(registry, name, &org_kde_kwin_fake_input_interface, kFakeInputVersion));
}

void globalRemoved(void *, wl_registry *, std::uint32_t) {}

const wl_registry_listener kRegistryListener = {globalAdded, globalRemoved};

} // namespace

KWinFakeInput::KWinFakeInput(const std::string &socket)
{
    m_display = wl_display_connect(socket.empty() ? nullptr : socket.c_str());
    if (!m_display)
        return;
    m_registry = wl_display_get_registry(m_display);
    wl_registry_add_listener(m_registry, &kRegistryListener, &m_fakeInput);
    wl_display_roundtrip(m_display);
    if (m_fakeInput) {
        org_kde_kwin_fake_input_authenticate(m_fakeInput, "orvanta tests", "input for the desktop tests");
        flush();
    }
}

KWinFakeInput::~KWinFakeInput()
{
    if (m_fakeInput)
        org_kde_kwin_fake_input_destroy(m_fakeInput);
    if (m_registry)
        wl_registry_destroy(m_registry);
    if (m_display)
        wl_display_disconnect(m_display);
}

bool KWinFakeInput::flush()
{
    // A roundtrip, so the compositor has handled everything sent before this returns.
    return m_display && wl_display_roundtrip(m_display) >= 0;
}

bool KWinFakeInput::key(std::uint32_t evdevCode, bool down)
{
    if (!m_fakeInput)
        return false;
    org_kde_kwin_fake_input_keyboard_key(m_fakeInput, evdevCode, down ? kPressed : kReleased);
    return flush();
}

bool KWinFakeInput::pressCombination(const std::string &combination)
{
    std::vector<std::uint32_t> codes;
    std::stringstream parts(combination);
    for (std::string part; std::getline(parts, part, '+');) {
        const auto code = evdevCode(part);
        if (!code)
            return false;
        codes.push_back(*code);
    }
    if (codes.empty() || !m_fakeInput)
        return false;
    for (std::uint32_t code : codes)
        org_kde_kwin_fake_input_keyboard_key(m_fakeInput, code, kPressed);
    if (!flush())
        return false;
    for (auto it = codes.rbegin(); it != codes.rend(); ++it)
        org_kde_kwin_fake_input_keyboard_key(m_fakeInput, *it, kReleased);
    return flush();
}

bool KWinFakeInput::moveTo(double x, double y)
{
    if (!m_fakeInput)
        return false;
    org_kde_kwin_fake_input_pointer_motion_absolute(m_fakeInput, wl_fixed_from_double(x), wl_fixed_from_double(y));
    return flush();
}

bool KWinFakeInput::click(std::uint32_t button)
{
    if (!m_fakeInput)
        return false;
    org_kde_kwin_fake_input_button(m_fakeInput, button, kPressed);
    if (!flush())
        return false;
    org_kde_kwin_fake_input_button(m_fakeInput, button, kReleased);
    return flush();
}

std::optional<std::uint32_t> KWinFakeInput::evdevCode(const std::string &name)
{
    static const std::map<std::string, std::uint32_t> named = {
        {"super", KEY_LEFTMETA}, {"alt", KEY_LEFTALT},   {"ctrl", KEY_LEFTCTRL}, {"shift", KEY_LEFTSHIFT},
        {"escape", KEY_ESC},     {"return", KEY_ENTER},  {"tab", KEY_TAB},       {"space", KEY_SPACE},
        {"up", KEY_UP},          {"down", KEY_DOWN},     {"left", KEY_LEFT},     {"right", KEY_RIGHT},
        {"home", KEY_HOME},      {"end", KEY_END},       {"f1", KEY_F1},         {"f2", KEY_F2},
        {"f3", KEY_F3},          {"f4", KEY_F4},         {"f5", KEY_F5},         {"f6", KEY_F6},
        {"f7", KEY_F7},          {"f8", KEY_F8},         {"f9", KEY_F9},         {"f10", KEY_F10},
        {"f11", KEY_F11},        {"f12", KEY_F12},
    };
    // The rows of a US keyboard, for letters and digits.
    static const std::map<char, std::uint32_t> characters = {
        {'q', KEY_Q}, {'w', KEY_W}, {'e', KEY_E}, {'r', KEY_R}, {'t', KEY_T}, {'y', KEY_Y}, {'u', KEY_U},
        {'i', KEY_I}, {'o', KEY_O}, {'p', KEY_P}, {'a', KEY_A}, {'s', KEY_S}, {'d', KEY_D}, {'f', KEY_F},
        {'g', KEY_G}, {'h', KEY_H}, {'j', KEY_J}, {'k', KEY_K}, {'l', KEY_L}, {'z', KEY_Z}, {'x', KEY_X},
        {'c', KEY_C}, {'v', KEY_V}, {'b', KEY_B}, {'n', KEY_N}, {'m', KEY_M}, {'1', KEY_1}, {'2', KEY_2},
        {'3', KEY_3}, {'4', KEY_4}, {'5', KEY_5}, {'6', KEY_6}, {'7', KEY_7}, {'8', KEY_8}, {'9', KEY_9},
        {'0', KEY_0},
    };
    if (const auto it = named.find(name); it != named.end())
        return it->second;
    if (name.size() == 1)
        if (const auto it = characters.find(name[0]); it != characters.end())
            return it->second;
    return std::nullopt;
}

} // namespace orvanta::test
