#pragma once
// Modules and procedure lookup over the dynamic loader.
//
// An HMODULE is the load address of the module as dladdr() reports it (dli_fbase: where its ELF
// header is mapped), like the base address a module handle is on the original platform. So the
// handle of the code calling pal::ModuleFromAddress(&someFunction) equals what GetModuleHandleExW
// answers for it, and the main program's handle is its own load address. LoadLibraryW keeps the
// dlopen() reference that FreeLibrary drops.

#include <string>

#include "platform/win32/win_types.h"

#define GET_MODULE_HANDLE_EX_FLAG_PIN 0x00000001
#define GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT 0x00000002
#define GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS 0x00000004

// Null: the main program. Otherwise a loaded module by its path, its file name, or its file name
// without the ".so" extension (and "lib" prefix); case-sensitive, as file names are here.
// ERROR_MOD_NOT_FOUND when none is loaded.
HMODULE GetModuleHandleW(LPCWSTR moduleName);
// With GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS, moduleName is an address inside the module.
// No reference is taken in either case (as if GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT).
BOOL GetModuleHandleExW(DWORD flags, LPCWSTR moduleName, HMODULE* module);
HMODULE LoadLibraryW(LPCWSTR fileName);
BOOL FreeLibrary(HMODULE module);
// Only symbols defined in that module itself are found (not those of its dependencies).
FARPROC GetProcAddress(HMODULE module, LPCSTR procName);
// The module's full path. Size protocol: the length without the terminator; when the buffer is too
// small, the path cut to size - 1 characters, the result size and ERROR_INSUFFICIENT_BUFFER; 0 and
// ERROR_MOD_NOT_FOUND for an unknown handle.
DWORD GetModuleFileNameW(HMODULE module, LPWSTR fileName, DWORD size);

namespace pal
{

// The module containing an address (a function or a variable of it); null when none does.
HMODULE ModuleFromAddress(const void* address);
// The module's path as UTF-8; empty for an unknown handle.
std::string ModulePath(HMODULE module);

} // namespace pal
