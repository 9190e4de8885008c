#pragma once
// FormatMessageW over the system's message table. The stand-in's table holds texts of its own for
// the error codes of win_types.h; other codes have no text (0, ERROR_MR_MID_NOT_FOUND).

#include <cstdarg>

#include "platform/win32/win_types.h"

#define FORMAT_MESSAGE_ALLOCATE_BUFFER 0x00000100
#define FORMAT_MESSAGE_IGNORE_INSERTS 0x00000200
#define FORMAT_MESSAGE_FROM_STRING 0x00000400
#define FORMAT_MESSAGE_FROM_HMODULE 0x00000800
#define FORMAT_MESSAGE_FROM_SYSTEM 0x00001000
#define FORMAT_MESSAGE_ARGUMENT_ARRAY 0x00002000
#define FORMAT_MESSAGE_MAX_WIDTH_MASK 0x000000FF

#define LANG_NEUTRAL 0x00
#define SUBLANG_DEFAULT 0x01
#define MAKELANGID(primary, sub) ((((WORD)(sub)) << 10) | (WORD)(primary))

#define ERROR_MR_MID_NOT_FOUND 317L

// Only FORMAT_MESSAGE_FROM_SYSTEM is served (with or without IGNORE_INSERTS and ALLOCATE_BUFFER;
// the system texts have no inserts); other sources fail with ERROR_INVALID_PARAMETER. The text ends
// with CR LF, as the system's do. The length written without the terminator, or 0 with the last
// error set (ERROR_INSUFFICIENT_BUFFER when size is too small). With ALLOCATE_BUFFER, buffer is an
// LPWSTR* that receives a LocalAlloc'ed text.
DWORD FormatMessageW(DWORD flags, LPCVOID source, DWORD messageId, DWORD languageId, LPWSTR buffer,
                     DWORD size, va_list* arguments);
