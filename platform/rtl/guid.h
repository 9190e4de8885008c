#pragma once
// The class library's GUID helpers. TGUID is the Windows GUID; the text form is
// "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}" in upper case.

#include "platform/rtl/ustring.h"
#include "platform/win32/guid.h"

using TGUID = GUID;

// A new random (version 4) GUID; 0 (S_OK) on success.
HRESULT CreateGUID(TGUID& guid);
UnicodeString GUIDToString(const TGUID& guid);
// Reads the braced text form (either case); EConvertError "'<text>' is not a valid GUID value"
// otherwise.
TGUID StringToGUID(const UnicodeString& s);
bool TryStringToGUID(const UnicodeString& s, TGUID& guid);
