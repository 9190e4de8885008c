// X key symbols and key codes to the window system's virtual keys, and which typed texts go as
// characters instead of keys (no X server needed).

#include <X11/keysym.h>

#include "platform/ui/tests/ui_test_support.h"
#include "platform/ui/x11_keyboard.h"

namespace
{

struct SymCase
{
    uint32_t sym;
    unsigned keyCode;
    UINT vk;
};

TEST(X11Keyboard, KeySymbolsAndKeyCodesGiveVirtualKeys)
{
    const SymCase cases[] = {
        {XK_a, 38, 'A'},
        {XK_Z, 52, 'Z'},
        {XK_7, 16, '7'},
        {XK_F5, 71, VK_F5},
        {XK_Return, 36, VK_RETURN},
        {XK_KP_Enter, 104, VK_RETURN},
        {XK_Left, 113, VK_LEFT},
        {XK_Delete, 119, VK_DELETE},
        {XK_Shift_R, 62, VK_SHIFT},
        {XK_Control_L, 37, VK_CONTROL},
        {XK_KP_3, 89, VK_NUMPAD3},
        {XK_KP_Next, 89, VK_NEXT},
        // Punctuation by its place on the keyboard, whatever the layout puts there.
        {XK_minus, 20, VK_OEM_MINUS},
        {XK_odiaeresis, 47, VK_OEM_1},
        {XK_bracketleft, 34, VK_OEM_4},
        // Nothing for a key the window system has no virtual key for.
        {0x1008FF12 /* XF86AudioMute */, 121, 0},
    };
    for (const SymCase& c : cases)
        EXPECT_EQ(pal::VirtualKeyOfKeySym(c.sym, c.keyCode), c.vk) << std::hex << c.sym;
    EXPECT_TRUE(pal::IsAltGrKeySym(XK_ISO_Level3_Shift));
    EXPECT_FALSE(pal::IsAltGrKeySym(XK_Alt_R));
}

TEST(X11Keyboard, TextOtherThanTheKeysOwnTranslationGoesAsCharacters)
{
    BYTE keys[256] = {};
    EXPECT_TRUE(pal::KeyTextIsTranslation('A', keys, u"a"));
    EXPECT_TRUE(pal::KeyTextIsTranslation(VK_LEFT, keys, u""));
    EXPECT_TRUE(pal::KeyTextIsTranslation(VK_DELETE, keys, u"\x7f"));
    keys[VK_SHIFT] = 0x80;
    EXPECT_TRUE(pal::KeyTextIsTranslation('A', keys, u"A"));
    EXPECT_TRUE(pal::KeyTextIsTranslation('1', keys, u"!"));
    // AltGr (Ctrl+Alt) with a letter of a Polish layout, and a layout whose key differs from the US one.
    keys[VK_SHIFT] = 0;
    keys[VK_CONTROL] = keys[VK_MENU] = 0x80;
    EXPECT_FALSE(pal::KeyTextIsTranslation('A', keys, u"ą"));
    keys[VK_CONTROL] = keys[VK_MENU] = 0;
    EXPECT_FALSE(pal::KeyTextIsTranslation(VK_OEM_1, keys, u"ö"));
    // Ctrl+C is the key, not the character 3 typed.
    keys[VK_CONTROL] = 0x80;
    EXPECT_TRUE(pal::KeyTextIsTranslation('C', keys, u"\x03"));
}

} // namespace
