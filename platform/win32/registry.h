#pragma once
// The registry, kept in files: HKEY_CURRENT_USER in
// "<local application data>/ambrelon-registry/HKEY_CURRENT_USER.txt", HKEY_LOCAL_MACHINE in
// "<all users' application data>/ambrelon-registry/HKEY_LOCAL_MACHINE.txt" (see known_folders.h).
// Every change rewrites the hive's file through a temporary file and a rename, so a reader never
// sees half a file; a lock file beside it keeps the changes of several processes apart. Key and value names
// compare case-insensitively. Other hives are not served (ERROR_INVALID_HANDLE).
//
// File format (UTF-8 text): the line "ambrelon-registry 1", then per key "K <path>" followed by its
// values "V <name> <type> <data as hex>". Names are percent-encoded (bytes outside letters, digits,
// '.', '_', '-' and, in paths, '\'); the unnamed value is "@". A file that does not follow the
// format is reported as ERROR_REGISTRY_CORRUPT and never overwritten.

#include "platform/win32/file_api.h"
#include "platform/win32/win_types.h"

typedef LONG LSTATUS;
typedef DWORD REGSAM;

#define HKEY_CLASSES_ROOT ((HKEY)(ULONG_PTR)((LONG)0x80000000))
#define HKEY_CURRENT_USER ((HKEY)(ULONG_PTR)((LONG)0x80000001))
#define HKEY_LOCAL_MACHINE ((HKEY)(ULONG_PTR)((LONG)0x80000002))
#define HKEY_USERS ((HKEY)(ULONG_PTR)((LONG)0x80000003))

#define REG_NONE 0
#define REG_SZ 1
#define REG_EXPAND_SZ 2
#define REG_BINARY 3
#define REG_DWORD 4
#define REG_DWORD_LITTLE_ENDIAN 4
#define REG_DWORD_BIG_ENDIAN 5
#define REG_MULTI_SZ 7
#define REG_QWORD 11

#define KEY_QUERY_VALUE 0x0001
#define KEY_SET_VALUE 0x0002
#define KEY_CREATE_SUB_KEY 0x0004
#define KEY_ENUMERATE_SUB_KEYS 0x0008
#define KEY_NOTIFY 0x0010
#define KEY_WOW64_64KEY 0x0100
#define KEY_WOW64_32KEY 0x0200
#define KEY_READ 0x20019
#define KEY_WRITE 0x20006
#define KEY_ALL_ACCESS 0xF003F

#define REG_OPTION_NON_VOLATILE 0x00000000
#define REG_OPTION_VOLATILE 0x00000001
#define REG_CREATED_NEW_KEY 0x00000001
#define REG_OPENED_EXISTING_KEY 0x00000002

// Values larger than this are refused (ERROR_INVALID_PARAMETER); so are files larger than 64 MB.
constexpr DWORD kMaxRegistryValueSize = 1u << 20;

// Results are error codes (ERROR_SUCCESS, ERROR_FILE_NOT_FOUND, ERROR_MORE_DATA, ...); the access
// mask is accepted and not enforced.
LSTATUS RegOpenKeyExW(HKEY key, LPCWSTR subKey, DWORD options, REGSAM access, PHKEY result);
LSTATUS RegCreateKeyExW(HKEY key, LPCWSTR subKey, DWORD reserved, LPWSTR keyClass, DWORD options,
                        REGSAM access, const SECURITY_ATTRIBUTES* security, PHKEY result,
                        LPDWORD disposition);
// data null: only *dataSize (and *type) are answered. A buffer too small: ERROR_MORE_DATA with the
// size needed in *dataSize.
LSTATUS RegQueryValueExW(HKEY key, LPCWSTR valueName, LPDWORD reserved, LPDWORD type, LPBYTE data,
                         LPDWORD dataSize);
LSTATUS RegSetValueExW(HKEY key, LPCWSTR valueName, DWORD reserved, DWORD type, const BYTE* data,
                       DWORD dataSize);
LSTATUS RegDeleteValueW(HKEY key, LPCWSTR valueName);
// Deletes a key that has no subkeys (ERROR_ACCESS_DENIED otherwise), with its values.
LSTATUS RegDeleteKeyW(HKEY key, LPCWSTR subKey);
LSTATUS RegCloseKey(HKEY key);
