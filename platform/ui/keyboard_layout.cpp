// The US keyboard layout behind ToUnicode, VkKeyScan and MapVirtualKey.

#include "platform/ui/keyboard_layout.h"

#include <cstring>
#include <string>

namespace pal
{

namespace
{

// One row of the layout: virtual key, set-1 scan code, the character typed without and with Shift
// (0 when the key types none), and the name GetKeyNameTextW reports.
struct KeyInfo
{
    UINT vk;
    UINT scan;
    char plain;
    char shifted;
    const char* name;
};

// Scan codes of set 1; characters of the US layout.
const KeyInfo kKeys[] = {
    {VK_ESCAPE, 0x01, 0x1B, 0x1B, "Esc"},
    {'1', 0x02, '1', '!', "1"},
    {'2', 0x03, '2', '@', "2"},
    {'3', 0x04, '3', '#', "3"},
    {'4', 0x05, '4', '$', "4"},
    {'5', 0x06, '5', '%', "5"},
    {'6', 0x07, '6', '^', "6"},
    {'7', 0x08, '7', '&', "7"},
    {'8', 0x09, '8', '*', "8"},
    {'9', 0x0A, '9', '(', "9"},
    {'0', 0x0B, '0', ')', "0"},
    {VK_OEM_MINUS, 0x0C, '-', '_', "-"},
    {VK_OEM_PLUS, 0x0D, '=', '+', "="},
    {VK_BACK, 0x0E, 0x08, 0x08, "Backspace"},
    {VK_TAB, 0x0F, '\t', '\t', "Tab"},
    {'Q', 0x10, 'q', 'Q', "Q"},
    {'W', 0x11, 'w', 'W', "W"},
    {'E', 0x12, 'e', 'E', "E"},
    {'R', 0x13, 'r', 'R', "R"},
    {'T', 0x14, 't', 'T', "T"},
    {'Y', 0x15, 'y', 'Y', "Y"},
    {'U', 0x16, 'u', 'U', "U"},
    {'I', 0x17, 'i', 'I', "I"},
    {'O', 0x18, 'o', 'O', "O"},
    {'P', 0x19, 'p', 'P', "P"},
    {VK_OEM_4, 0x1A, '[', '{', "["},
    {VK_OEM_6, 0x1B, ']', '}', "]"},
    {VK_RETURN, 0x1C, '\r', '\r', "Enter"},
    {VK_CONTROL, 0x1D, 0, 0, "Ctrl"},
    {'A', 0x1E, 'a', 'A', "A"},
    {'S', 0x1F, 's', 'S', "S"},
    {'D', 0x20, 'd', 'D', "D"},
    {'F', 0x21, 'f', 'F', "F"},
    {'G', 0x22, 'g', 'G', "G"},
    {'H', 0x23, 'h', 'H', "H"},
    {'J', 0x24, 'j', 'J', "J"},
    {'K', 0x25, 'k', 'K', "K"},
    {'L', 0x26, 'l', 'L', "L"},
    {VK_OEM_1, 0x27, ';', ':', ";"},
    {VK_OEM_7, 0x28, '\'', '"', "'"},
    {VK_OEM_3, 0x29, '`', '~', "`"},
    {VK_SHIFT, 0x2A, 0, 0, "Shift"},
    {VK_OEM_5, 0x2B, '\\', '|', "\\"},
    {'Z', 0x2C, 'z', 'Z', "Z"},
    {'X', 0x2D, 'x', 'X', "X"},
    {'C', 0x2E, 'c', 'C', "C"},
    {'V', 0x2F, 'v', 'V', "V"},
    {'B', 0x30, 'b', 'B', "B"},
    {'N', 0x31, 'n', 'N', "N"},
    {'M', 0x32, 'm', 'M', "M"},
    {VK_OEM_COMMA, 0x33, ',', '<', ","},
    {VK_OEM_PERIOD, 0x34, '.', '>', "."},
    {VK_OEM_2, 0x35, '/', '?', "/"},
    {VK_RSHIFT, 0x36, 0, 0, "Right Shift"},
    {VK_MULTIPLY, 0x37, '*', '*', "Num *"},
    {VK_MENU, 0x38, 0, 0, "Alt"},
    {VK_SPACE, 0x39, ' ', ' ', "Space"},
    {VK_CAPITAL, 0x3A, 0, 0, "Caps Lock"},
    {VK_F1, 0x3B, 0, 0, "F1"},
    {VK_F2, 0x3C, 0, 0, "F2"},
    {VK_F3, 0x3D, 0, 0, "F3"},
    {VK_F4, 0x3E, 0, 0, "F4"},
    {VK_F5, 0x3F, 0, 0, "F5"},
    {VK_F6, 0x40, 0, 0, "F6"},
    {VK_F7, 0x41, 0, 0, "F7"},
    {VK_F8, 0x42, 0, 0, "F8"},
    {VK_F9, 0x43, 0, 0, "F9"},
    {VK_F10, 0x44, 0, 0, "F10"},
    {VK_NUMLOCK, 0x45, 0, 0, "Num Lock"},
    {VK_SCROLL, 0x46, 0, 0, "Scroll Lock"},
    {VK_HOME, 0x47, 0, 0, "Home"},
    {VK_UP, 0x48, 0, 0, "Up"},
    {VK_PRIOR, 0x49, 0, 0, "Page Up"},
    {VK_SUBTRACT, 0x4A, '-', '-', "Num -"},
    {VK_LEFT, 0x4B, 0, 0, "Left"},
    {VK_CLEAR, 0x4C, 0, 0, "Num 5"},
    {VK_RIGHT, 0x4D, 0, 0, "Right"},
    {VK_ADD, 0x4E, '+', '+', "Num +"},
    {VK_END, 0x4F, 0, 0, "End"},
    {VK_DOWN, 0x50, 0, 0, "Down"},
    {VK_NEXT, 0x51, 0, 0, "Page Down"},
    {VK_INSERT, 0x52, 0, 0, "Insert"},
    {VK_DELETE, 0x53, 0, 0, "Delete"},
    {VK_OEM_102, 0x56, '\\', '|', "\\"},
    {VK_F11, 0x57, 0, 0, "F11"},
    {VK_F12, 0x58, 0, 0, "F12"},
    {VK_LWIN, 0x5B, 0, 0, "Left Windows"},
    {VK_RWIN, 0x5C, 0, 0, "Right Windows"},
    {VK_APPS, 0x5D, 0, 0, "Application"},
    {VK_DIVIDE, 0x35, '/', '/', "Num /"},
};

// Linear search that returns the first row with this virtual key, or null when no row has it.
const KeyInfo* ByVk(UINT vk)
{
    for (const KeyInfo& k : kKeys)
        if (k.vk == vk) return &k;
    return nullptr;
}

// Returns the first match, so scan 0x35 finds the VK_OEM_2 row and never the VK_DIVIDE row that
// shares the code.
const KeyInfo* ByScan(UINT scan)
{
    for (const KeyInfo& k : kKeys)
        if (k.scan == scan) return &k;
    return nullptr;
}

// The high bit 0x80 of a state byte marks a pressed key, and a null state counts as nothing
// pressed; vk must be below 256 to stay inside the array.
bool Down(const BYTE* state, UINT vk)
{
    return state && (state[vk] & 0x80);
}

// The character of a key with the given keyboard state, 0 for none.
WCHAR CharOf(UINT vk, const BYTE* state)
{
    // Only the generic VK_SHIFT, VK_CONTROL and VK_MENU bytes are read, so a state that sets just
    // the left or right variants counts as unmodified.
    const bool shift = Down(state, VK_SHIFT), ctrl = Down(state, VK_CONTROL), alt = Down(state, VK_MENU);
    // Caps Lock is read from its toggle bit 0x01, not from the pressed bit.
    const bool caps = state && (state[VK_CAPITAL] & 0x01);
    if (ctrl && alt) return 0; // no AltGr characters on this layout
    // Numpad digits have no rows and are worked out directly, ignoring Shift: VK_NUMPAD7 gives '0'
    // + 7 = '7'.
    if (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD9) return ctrl ? 0 : static_cast<WCHAR>('0' + vk - VK_NUMPAD0);
    if (vk == VK_DECIMAL) return ctrl ? 0 : '.';
    const KeyInfo* k = ByVk(vk);
    // Unknown keys and rows whose plain character is 0 (modifiers, function keys, arrows) type
    // nothing.
    if (!k || !k->plain) return 0;
    if (ctrl)
    {
        // Ctrl with a letter gives its control code, and Shift is ignored: Ctrl+C gives 'C' - 'A'
        // + 1 = 3.
        if (vk >= 'A' && vk <= 'Z') return static_cast<WCHAR>(vk - 'A' + 1);
        switch (vk)
        {
        case VK_OEM_4:
            return 0x1B;
        case VK_OEM_5:
            return 0x1C;
        case VK_OEM_6:
            return 0x1D;
        case VK_RETURN:
            return '\n';
        case VK_BACK:
            return 0x7F;
        case VK_SPACE:
            return ' ';
        case VK_ESCAPE:
            return 0x1B;
        default:
            return 0;
        }
    }
    bool upper = shift;
    // Caps Lock inverts Shift for letters only, so Caps Lock with Shift and A gives 'a', while
    // Caps Lock with 1 still gives '1'.
    if (vk >= 'A' && vk <= 'Z' && caps) upper = !upper;
    // The cast goes through unsigned char so that a table character above 0x7F would not
    // sign-extend into the WCHAR.
    return static_cast<WCHAR>(static_cast<unsigned char>(upper ? k->shifted : k->plain));
}

} // namespace

// Both right-hand modifiers count as extended, but VK_RETURN does not, because the numpad Enter
// cannot be told apart by virtual key alone.
bool IsExtendedKey(UINT vk)
{
    switch (vk)
    {
    case VK_INSERT:
    case VK_DELETE:
    case VK_HOME:
    case VK_END:
    case VK_PRIOR:
    case VK_NEXT:
    case VK_LEFT:
    case VK_RIGHT:
    case VK_UP:
    case VK_DOWN:
    case VK_DIVIDE:
    case VK_NUMLOCK:
    case VK_RCONTROL:
    case VK_RMENU:
    case VK_LWIN:
    case VK_RWIN:
    case VK_APPS:
        return true;
    default:
        return false;
    }
}

} // namespace pal

using namespace pal;

UINT MapVirtualKeyW(UINT code, UINT mapType)
{
    switch (mapType)
    {
    case MAPVK_VK_TO_VSC:
    {
        // The table has rows only for the generic Shift and Ctrl, so the left-hand variants are
        // folded into them; VK_RSHIFT has its own row (0x36), while other sided keys without a row
        // give 0.
        const KeyInfo* k = ByVk(code == VK_LSHIFT ? VK_SHIFT : code == VK_LCONTROL ? VK_CONTROL : code);
        return k ? k->scan : 0;
    }
    case MAPVK_VSC_TO_VK:
    case MAPVK_VSC_TO_VK_EX:
    {
        // Only the low byte is matched, so an extended prefix in the high byte is dropped: 0xE035
        // maps like 0x35 to VK_OEM_2.
        const KeyInfo* k = ByScan(code & 0xFF);
        if (!k) return 0;
        // Only the left Shift needs telling apart here; scan 0x36 already yields VK_RSHIFT from
        // its own row.
        if (mapType == MAPVK_VSC_TO_VK_EX && k->vk == VK_SHIFT) return VK_LSHIFT;
        return k->vk;
    }
    case MAPVK_VK_TO_CHAR:
    {
        // Letters return their uppercase virtual key, because CharOf with no state would give
        // lowercase; other keys give their unshifted character, such as ';' for VK_OEM_1.
        if (code >= 'A' && code <= 'Z') return code;
        const WCHAR c = CharOf(code, nullptr);
        return c;
    }
    default:
        return 0;
    }
}

// Produces at most one character and ignores the scan code and flags. The key is masked to a byte
// so that it indexes keyState within 256 entries. When nothing is typed, the buffer is left
// untouched and 0 is returned.
int ToUnicode(UINT vk, UINT, const BYTE* keyState, LPWSTR chars, int size, UINT)
{
    if (!chars || size <= 0) return 0;
    const WCHAR c = CharOf(vk & 0xFF, keyState);
    if (!c) return 0;
    chars[0] = c;
    // The terminator is written only when the buffer has room for it.
    if (size > 1) chars[1] = 0;
    return 1;
}

int ToAscii(UINT vk, UINT scanCode, const BYTE* keyState, LPWORD chars, UINT flags)
{
    // Two units leave room for ToUnicode's terminator; only the character itself is copied out.
    WCHAR c[2];
    const int n = ToUnicode(vk, scanCode, keyState, c, 2, flags);
    if (n && chars) chars[0] = c[0];
    return n;
}

// The high byte holds the modifiers, 1 for Shift and 2 for Ctrl, and the low byte the key: 'a'
// gives 0x41 and 'A' gives 0x141.
SHORT VkKeyScanW(WCHAR ch)
{
    if (ch >= 'a' && ch <= 'z') return static_cast<SHORT>(ch - 'a' + 'A');
    if (ch >= 'A' && ch <= 'Z') return static_cast<SHORT>(0x100 | ch);
    // Codes 1 to 26 are read as Ctrl with a letter: 3 gives 0x200 | 'C' = 0x243.
    if (ch >= 1 && ch <= 26) return static_cast<SHORT>(0x200 | (ch - 1 + 'A'));
    for (const KeyInfo& k : kKeys)
    {
        // Numpad operators and VK_OEM_102 are skipped, so '*', '-', '+', '/' and '\\' always
        // resolve to main-block keys whatever the row order is: '*' gives Shift+8, 0x138.
        if (k.vk == VK_MULTIPLY || k.vk == VK_SUBTRACT || k.vk == VK_ADD || k.vk == VK_DIVIDE ||
            k.vk == VK_OEM_102)
            continue;
        // Each row's plain character is tried before its shifted one: '=' gives VK_OEM_PLUS, and
        // '+' gives 0x100 | VK_OEM_PLUS.
        if (k.plain && static_cast<unsigned char>(k.plain) == ch) return static_cast<SHORT>(k.vk);
        if (k.shifted && static_cast<unsigned char>(k.shifted) == ch && k.shifted != k.plain)
            return static_cast<SHORT>(0x100 | k.vk);
    }
    // -1 means that no row types the character, for example any non-ASCII one.
    return -1;
}

int GetKeyNameTextW(LONG lParam, LPWSTR name, int size)
{
    if (!name || size <= 0) return 0;
    // Bits 16 to 23 of lParam hold the scan code and bit 24 the extended flag.
    const UINT scan = (static_cast<UINT>(lParam) >> 16) & 0xFF;
    const bool extended = (lParam >> 24) & 1;
    const KeyInfo* k = ByScan(scan);
    std::string text = k ? k->name : "";
    // Extended keys that reuse a main-block scan code get their own names; 0x35 needs this because
    // ByScan would name it "/".
    if (extended && scan == 0x1C) text = "Num Enter";
    if (extended && scan == 0x1D) text = "Right Ctrl";
    if (extended && scan == 0x38) text = "Right Alt";
    if (extended && scan == 0x35) text = "Num /";
    // Names are ASCII widened one char at a time and truncated to size - 1. The terminator is
    // always written, and the count excludes it; an unknown scan code gives an empty name and 0.
    const int count = std::min<int>(static_cast<int>(text.size()), size - 1);
    for (int i = 0; i < count; ++i)
        name[i] = static_cast<WCHAR>(text[i]);
    name[count] = 0;
    return count;
}
