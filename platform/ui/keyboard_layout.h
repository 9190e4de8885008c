#pragma once
// The US keyboard layout: virtual keys, scan codes and characters.

#include "platform/ui/winuser.h"

namespace pal
{

// Keys sent with the extended-key bit (arrows, Insert, Delete, Home, End, Page Up and Down, ...).
bool IsExtendedKey(UINT vk);

} // namespace pal
