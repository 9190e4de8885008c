#pragma once
// Designed forms carry text keys where their texts go: the key is the designed text in the
// system's ANSI code page, and the viewer's answer for it replaces it.

#include "platform/rtl/ustring.h"

namespace vcl
{

// get_text(pid, key) of the designed text (an empty text is the empty key); "" for a null answer.
UnicodeString TextOfDesignedKey(void* pid, const UnicodeString& designed);

} // namespace vcl
