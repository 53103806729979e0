#include "QtKeyCode.h"

#include "platform/hotkeys/HotkeyService.h"
#include "platform/hotkeys/KeyTable.h"

#include <X11/XF86keysym.h>
#include <X11/keysym.h>

#include <Qt>

#include <map>

namespace orvanta::hotkeys {

namespace {

std::optional<int> qtKey(std::uint32_t keysym)
{
    // Printable Latin-1 keysyms are their own character; Qt names letters by their capital.
    if (keysym >= XK_a && keysym <= XK_z)
        return Qt::Key_A + int(keysym - XK_a);
    if ((keysym >= XK_space && keysym <= XK_asciitilde) || keysym == XK_section)
        return int(keysym);
    if (keysym >= XK_F1 && keysym <= XK_F20)
        return Qt::Key_F1 + int(keysym - XK_F1);
    if (keysym >= XK_KP_0 && keysym <= XK_KP_9)
        return int(Qt::KeypadModifier) | (Qt::Key_0 + int(keysym - XK_KP_0));

    static const std::map<std::uint32_t, int> special = {
        {XK_Tab, Qt::Key_Tab},
        {XK_Return, Qt::Key_Return},
        {XK_Escape, Qt::Key_Escape},
        {XK_BackSpace, Qt::Key_Backspace},
        {XK_Delete, Qt::Key_Delete},
        {XK_Insert, Qt::Key_Insert},
        {XK_Prior, Qt::Key_PageUp},
        {XK_Next, Qt::Key_PageDown},
        {XK_Home, Qt::Key_Home},
        {XK_End, Qt::Key_End},
        {XK_Up, Qt::Key_Up},
        {XK_Down, Qt::Key_Down},
        {XK_Left, Qt::Key_Left},
        {XK_Right, Qt::Key_Right},
        {XK_Super_L, Qt::Key_Super_L},
        {XK_Super_R, Qt::Key_Super_R},
        {XK_Alt_L, Qt::Key_Alt},
        {XK_Alt_R, Qt::Key_Alt},
        {XK_Control_L, Qt::Key_Control},
        {XK_Control_R, Qt::Key_Control},
        {XK_Shift_L, Qt::Key_Shift},
        {XK_Shift_R, Qt::Key_Shift},
        {XK_Caps_Lock, Qt::Key_CapsLock},
        {XK_Clear, Qt::Key_Clear},
        {XK_KP_Decimal, int(Qt::KeypadModifier) | Qt::Key_Period},
        {XK_KP_Divide, int(Qt::KeypadModifier) | Qt::Key_Slash},
        {XK_KP_Enter, int(Qt::KeypadModifier) | Qt::Key_Enter},
        {XK_KP_Equal, int(Qt::KeypadModifier) | Qt::Key_Equal},
        {XK_KP_Subtract, int(Qt::KeypadModifier) | Qt::Key_Minus},
        {XK_KP_Multiply, int(Qt::KeypadModifier) | Qt::Key_Asterisk},
        {XK_KP_Add, int(Qt::KeypadModifier) | Qt::Key_Plus},
        {XF86XK_AudioRaiseVolume, Qt::Key_VolumeUp},
        {XF86XK_AudioLowerVolume, Qt::Key_VolumeDown},
        {XF86XK_AudioMute, Qt::Key_VolumeMute},
    };
    if (const auto it = special.find(keysym); it != special.end())
        return it->second;
    return std::nullopt;
}

} // namespace

std::optional<int> qtKeyCode(std::uint32_t carbonCode, unsigned modifiers)
{
    const auto entry = entryForCarbonCode(carbonCode);
    if (!entry)
        return std::nullopt;
    const auto key = qtKey(entry->keysym);
    if (!key)
        return std::nullopt;
    int code = *key;
    if (modifiers & kHotkeyShift)
        code |= int(Qt::ShiftModifier);
    if (modifiers & kHotkeyControl)
        code |= int(Qt::ControlModifier);
    if (modifiers & kHotkeyAlt)
        code |= int(Qt::AltModifier);
    if (modifiers & kHotkeySuper)
        code |= int(Qt::MetaModifier);
    return code;
}

} // namespace orvanta::hotkeys
