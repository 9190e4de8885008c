/*
 * Looks up a designed text by turning it into an ANSI key and asking the viewer.
 */
#include "sdk/designed_text.h"

#include "sdk/viewer_api.h"

namespace vcl
{

UnicodeString TextOfDesignedKey(void* pid, const UnicodeString& designed)
{
    AnsiString key(designed);
    return UnicodeString(get_text(pid, key.c_str()));
}

} // namespace vcl
