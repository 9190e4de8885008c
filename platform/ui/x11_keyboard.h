#pragma once
// Keys of an X server's keyboard in the window system's terms: the virtual key of a key symbol (the
// layout decides the symbol, so letters follow the layout as on the original platform), with the
// scan code of evdev key codes as the fallback for the keys that carry no letter or digit.

#include <cstdint>
#include <string>

#include "platform/ui/winuser.h"

namespace pal
{

// The virtual key of a key press: keySym is the key's symbol without modifiers (group of the
// layout, level 1), keyCode the X key code. 0 for keys the window system has no virtual key for.
UINT VirtualKeyOfKeySym(uint32_t keySym, unsigned keyCode);

// The AltGr key of layouts with a third level; the original platform sees it as Ctrl+Alt.
bool IsAltGrKeySym(uint32_t keySym);

// Whether the text an input method made of a key press is what the window system's own translation
// of that key gives (then the key is sent as a key and translated as usual), or other text (a
// Polish letter typed with AltGr): then the text is sent as characters instead of the key.
bool KeyTextIsTranslation(UINT vk, const BYTE* keyState, std::u16string_view text);

} // namespace pal
