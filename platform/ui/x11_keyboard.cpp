// Key symbols and key codes of an X server to virtual keys.

#include "platform/ui/x11_keyboard.h"

#include <X11/keysym.h>

namespace pal
{

namespace
{

struct SymKey
{
    uint32_t sym;
    UINT vk;
};

const SymKey kNamed[] = {
    {XK_BackSpace, VK_BACK},
    {XK_Tab, VK_TAB},
    {XK_ISO_Left_Tab, VK_TAB},
    {XK_Return, VK_RETURN},
    {XK_KP_Enter, VK_RETURN},
    {XK_Escape, VK_ESCAPE},
    {XK_space, VK_SPACE},
    {XK_Delete, VK_DELETE},
    {XK_Insert, VK_INSERT},
    {XK_Home, VK_HOME},
    {XK_End, VK_END},
    {XK_Prior, VK_PRIOR},
    {XK_Next, VK_NEXT},
    {XK_Left, VK_LEFT},
    {XK_Up, VK_UP},
    {XK_Right, VK_RIGHT},
    {XK_Down, VK_DOWN},
    {XK_Shift_L, VK_SHIFT},
    {XK_Shift_R, VK_SHIFT},
    {XK_Control_L, VK_CONTROL},
    {XK_Control_R, VK_CONTROL},
    {XK_Alt_L, VK_MENU},
    {XK_Alt_R, VK_MENU},
    {XK_Meta_L, VK_MENU},
    {XK_Super_L, VK_LWIN},
    {XK_Super_R, VK_RWIN},
    {XK_Menu, VK_APPS},
    {XK_Caps_Lock, VK_CAPITAL},
    {XK_Num_Lock, VK_NUMLOCK},
    {XK_Scroll_Lock, VK_SCROLL},
    {XK_Pause, VK_PAUSE},
    {XK_Print, VK_SNAPSHOT},
    {XK_KP_Multiply, VK_MULTIPLY},
    {XK_KP_Add, VK_ADD},
    {XK_KP_Subtract, VK_SUBTRACT},
    {XK_KP_Decimal, VK_DECIMAL},
    {XK_KP_Separator, VK_DECIMAL},
    {XK_KP_Divide, VK_DIVIDE},
    {XK_KP_Home, VK_HOME},
    {XK_KP_End, VK_END},
    {XK_KP_Prior, VK_PRIOR},
    {XK_KP_Next, VK_NEXT},
    {XK_KP_Left, VK_LEFT},
    {XK_KP_Up, VK_UP},
    {XK_KP_Right, VK_RIGHT},
    {XK_KP_Down, VK_DOWN},
    {XK_KP_Insert, VK_INSERT},
    {XK_KP_Delete, VK_DELETE},
    {XK_KP_Begin, VK_CLEAR},
};

// evdev key codes are the PC scan codes plus 8 for the main block of the keyboard.
constexpr unsigned kEvdevOffset = 8;
constexpr unsigned kLastMainBlockScan = 0x58;

} // namespace

UINT VirtualKeyOfKeySym(uint32_t sym, unsigned keyCode)
{
    if (sym >= XK_a && sym <= XK_z) return static_cast<UINT>(sym - XK_a + 'A');
    if (sym >= XK_A && sym <= XK_Z) return static_cast<UINT>(sym);
    if (sym >= XK_0 && sym <= XK_9) return static_cast<UINT>(sym);
    if (sym >= XK_F1 && sym <= XK_F24) return static_cast<UINT>(VK_F1 + (sym - XK_F1));
    if (sym >= XK_KP_0 && sym <= XK_KP_9) return static_cast<UINT>(VK_NUMPAD0 + (sym - XK_KP_0));
    for (const SymKey& k : kNamed)
        if (k.sym == sym) return k.vk;
    // Punctuation and the letters of other scripts: the key's place on a PC keyboard.
    if (keyCode > kEvdevOffset && keyCode - kEvdevOffset <= kLastMainBlockScan)
        return MapVirtualKeyW(keyCode - kEvdevOffset, MAPVK_VSC_TO_VK);
    return 0;
}

bool IsAltGrKeySym(uint32_t sym)
{
    return sym == XK_ISO_Level3_Shift || sym == XK_Mode_switch;
}

bool KeyTextIsTranslation(UINT vk, const BYTE* keyState, std::u16string_view text)
{
    WCHAR chars[4] = {};
    const int count = ToUnicode(vk, MapVirtualKeyW(vk, MAPVK_VK_TO_VSC), keyState, chars, 4, 0);
    // Control characters (Enter, Backspace, Ctrl+C, the 0x7F of Delete) belong to their keys.
    bool control = true;
    for (char16_t c : text)
        control = control && (c < 0x20 || c == 0x7F);
    if (control) return true;
    return count > 0 && std::u16string_view(chars, static_cast<size_t>(count)) == text;
}

} // namespace pal
