#pragma once
// GUIDs: creation from the system's random source and their text forms.

#include <string>

#include "platform/win32/win_types.h"

struct GUID
{
    DWORD Data1;
    WORD Data2;
    WORD Data3;
    BYTE Data4[8];
};
typedef GUID UUID;
typedef GUID IID;
typedef GUID CLSID;
typedef GUID KNOWNFOLDERID;
typedef const GUID& REFGUID;
typedef const GUID& REFIID;
typedef const GUID& REFKNOWNFOLDERID;
typedef LONG RPC_STATUS;

#define RPC_S_OK 0
#define RPC_S_OUT_OF_MEMORY 14

inline bool operator==(const GUID& a, const GUID& b)
{
    return a.Data1 == b.Data1 && a.Data2 == b.Data2 && a.Data3 == b.Data3 &&
           std::char_traits<char>::compare(reinterpret_cast<const char*>(a.Data4),
                                           reinterpret_cast<const char*>(b.Data4), 8) == 0;
}
inline bool operator!=(const GUID& a, const GUID& b)
{
    return !(a == b);
}
inline BOOL IsEqualGUID(const GUID& a, const GUID& b)
{
    return a == b ? TRUE : FALSE;
}

extern const GUID GUID_NULL;

// A random (version 4) GUID from getrandom(); E_FAIL / RPC_S_OUT_OF_MEMORY when the source fails.
HRESULT CoCreateGuid(GUID* guid);
RPC_STATUS UuidCreate(UUID* uuid);
// Writes "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}" (upper case, 38 characters and the terminator);
// returns the characters written including the terminator, or 0 when the buffer is too small.
int StringFromGUID2(const GUID& guid, LPWSTR buffer, int size);

namespace pal
{

// The registry text of a GUID: upper case, without braces
// ("6B29FC40-CA47-1067-B31D-00DD010662DA").
std::u16string GuidToRegistryText(const GUID& guid);
// Parses the registry text, with or without braces, in either case.
bool GuidFromText(std::u16string_view text, GUID* guid);

} // namespace pal
