/*
 * Maps module handles onto the dynamic loader. Each query rebuilds the list of loaded objects with
 * dl_iterate_phdr. A handle is an object's page-aligned lowest load address, and the lookups
 * compare it with the base that dladdr reports. Names of the listed system libraries resolve to
 * the module holding this code. LoadLibraryW keeps each dlopen() reference per base for
 * FreeLibrary to pop, and GetProcAddress reopens a known module without loading it and accepts
 * only symbols that module defines.
 */
#include "platform/win32/module.h"

#include <dlfcn.h>
#include <link.h>
#include <unistd.h>

#include <cctype>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <vector>

#include "platform/rtl/codepage.h"
#include "platform/win32/kernel.h"

namespace
{

struct LoadedModule
{
    uintptr_t base = 0;
    std::string path;
    bool isMain = false;
};

std::string ExecutablePath()
{
    char buffer[PATH_MAX];
    // readlink writes no terminator, so the string is built from the returned length.
    ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (n <= 0) return {};
    return std::string(buffer, static_cast<size_t>(n));
}

std::string Canonical(const char* path)
{
    char* resolved = realpath(path, nullptr);
    // When realpath cannot resolve the name, the name is kept as given.
    if (!resolved) return path;
    std::string out(resolved);
    free(resolved);
    return out;
}

int CollectModule(dl_phdr_info* info, size_t, void* data)
{
    auto* modules = static_cast<std::vector<LoadedModule>*>(data);
    // The base is the load bias plus the lowest PT_LOAD address, rounded down to a page: bias
    // 0x7f0000000000 and lowest vaddr 0x1234 with 4096-byte pages give 0x7f0000001000. An object
    // without a loadable segment is skipped.
    uintptr_t lowest = UINTPTR_MAX;
    for (int i = 0; i < info->dlpi_phnum; ++i)
        if (info->dlpi_phdr[i].p_type == PT_LOAD && info->dlpi_phdr[i].p_vaddr < lowest)
            lowest = info->dlpi_phdr[i].p_vaddr;
    if (lowest == UINTPTR_MAX) return 0;
    const uintptr_t page = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
    LoadedModule module;
    module.base = (info->dlpi_addr + lowest) & ~(page - 1);
    // dl_iterate_phdr visits the main program first, so the first entry collected is marked main
    // and named from /proc/self/exe.
    module.isMain = modules->empty();
    if (module.isMain)
        module.path = ExecutablePath();
    else if (info->dlpi_name && info->dlpi_name[0])
        module.path = Canonical(info->dlpi_name);
    modules->push_back(std::move(module));
    return 0;
}

std::vector<LoadedModule> LoadedModules()
{
    std::vector<LoadedModule> modules;
    dl_iterate_phdr(CollectModule, &modules);
    return modules;
}

bool FindModule(HMODULE handle, LoadedModule* found)
{
    // The list is rebuilt on each call, so a module unloaded since an earlier call is no longer
    // found.
    for (LoadedModule& module : LoadedModules())
        if (module.base == reinterpret_cast<uintptr_t>(handle))
        {
            *found = std::move(module);
            return true;
        }
    return false;
}

std::string BaseName(const std::string& path)
{
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// dlopen() references taken by LoadLibraryW, per module.
std::mutex g_loadedMutex;
// Built on its first call and guarded by g_loadedMutex; each base maps to its dlopen handles in
// load order.
std::map<uintptr_t, std::vector<void*>>& LoadedByUs()
{
    static std::map<uintptr_t, std::vector<void*>> loaded;
    return loaded;
}

} // namespace

namespace
{

// The original platform's system modules are this platform library itself, so that procedures
// looked up by name in them at run time are found (those declared extern "C").
HMODULE SystemModule(const std::string& name)
{
    // Only the last path component is compared, without case, so "dir/USER32.DLL" matches
    // "user32.dll"; any listed name gives the module containing LoadLibraryW.
    std::string lower = BaseName(name);
    for (char& c : lower)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    static const char* const kSystem[] = {"shell32.dll",  "shell32",      "user32.dll",   "user32",
                                          "gdi32.dll",    "gdi32",        "kernel32.dll", "kernel32",
                                          "winspool.drv", "comdlg32.dll", "advapi32.dll", "uxtheme.dll",
                                          "uxtheme"};
    for (const char* system : kSystem)
        if (lower == system) return pal::ModuleFromAddress(reinterpret_cast<const void*>(&LoadLibraryW));
    return nullptr;
}

} // namespace

HMODULE GetModuleHandleW(LPCWSTR moduleName)
{
    const std::vector<LoadedModule> modules = LoadedModules();
    // A null name gives the first collected object, which is the main program.
    if (!moduleName) return modules.empty() ? nullptr : reinterpret_cast<HMODULE>(modules.front().base);
    const std::string name = pal::ToUtf8(moduleName);
    if (HMODULE system = SystemModule(name)) return system;
    const bool hasSlash = name.find('/') != std::string::npos;
    // A name with a slash is compared as a canonical full path. One without a slash is matched
    // against file names, so "foo" finds "foo", "foo.so" or "libfoo.so" but not "libfoo.so.1".
    const std::string canonicalName = hasSlash ? Canonical(name.c_str()) : name;
    for (const LoadedModule& module : modules)
    {
        if (module.path.empty()) continue;
        if (hasSlash)
        {
            if (module.path == canonicalName) return reinterpret_cast<HMODULE>(module.base);
            continue;
        }
        const std::string base = BaseName(module.path);
        if (base == name || base == name + ".so" || base == "lib" + name + ".so")
            return reinterpret_cast<HMODULE>(module.base);
    }
    SetLastError(ERROR_MOD_NOT_FOUND);
    return nullptr;
}

BOOL GetModuleHandleExW(DWORD flags, LPCWSTR moduleName, HMODULE* module)
{
    if (!module)
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    *module = (flags & GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS)
                  ? pal::ModuleFromAddress(reinterpret_cast<const void*>(moduleName))
                  : GetModuleHandleW(moduleName);
    // Either lookup's failure is reported as ERROR_MOD_NOT_FOUND, including an address that lies
    // in no module.
    if (!*module)
    {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return FALSE;
    }
    return TRUE;
}

HMODULE LoadLibraryW(LPCWSTR fileName)
{
    if (!fileName || !*fileName)
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    // Listed system names are answered before dlopen, so no file with that name is opened.
    if (HMODULE system = SystemModule(pal::ToUtf8(fileName))) return system;
    void* handle = dlopen(pal::ToUtf8(fileName).c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle)
    {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return nullptr;
    }
    // The module's dynamic section lies inside it, so dladdr() on it tells the module's base.
    link_map* map = nullptr;
    HMODULE module = nullptr;
    if (dlinfo(handle, RTLD_DI_LINKMAP, &map) == 0 && map) module = pal::ModuleFromAddress(map->l_ld);
    // Without a base the reference could not be stored under a handle, so it is closed again and
    // the load fails.
    if (!module)
    {
        dlclose(handle);
        SetLastError(ERROR_MOD_NOT_FOUND);
        return nullptr;
    }
    std::lock_guard<std::mutex> lock(g_loadedMutex);
    // Each successful load pushes another handle, so loading a library twice takes two FreeLibrary
    // calls to drop both references.
    LoadedByUs()[reinterpret_cast<uintptr_t>(module)].push_back(handle);
    return module;
}

BOOL FreeLibrary(HMODULE module)
{
    void* handle = nullptr;
    {
        std::lock_guard<std::mutex> lock(g_loadedMutex);
        auto it = LoadedByUs().find(reinterpret_cast<uintptr_t>(module));
        if (it != LoadedByUs().end())
        {
            // The most recent reference is dropped first, and the entry goes once its list is
            // empty.
            handle = it->second.back();
            it->second.pop_back();
            if (it->second.empty()) LoadedByUs().erase(it);
        }
    }
    if (handle) return dlclose(handle) == 0 ? TRUE : FALSE;
    // Not loaded through LoadLibraryW: there is no reference of ours to drop.
    LoadedModule found;
    // Any other module that is still loaded, this library included, frees as a success with
    // nothing changed.
    if (!FindModule(module, &found))
    {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return FALSE;
    }
    return TRUE;
}

FARPROC GetProcAddress(HMODULE module, LPCSTR procName)
{
    LoadedModule found;
    if (!procName || !FindModule(module, &found))
    {
        // A null handle reports ERROR_MOD_NOT_FOUND; a null name or a handle not in the list
        // reports ERROR_PROC_NOT_FOUND.
        SetLastError(module ? ERROR_PROC_NOT_FOUND : ERROR_MOD_NOT_FOUND);
        return nullptr;
    }
    // The main program is reached through dlopen(nullptr). Other modules are reopened by path with
    // RTLD_NOLOAD, which fails rather than loads a module that has gone. The dlclose after dlsym
    // drops only the reference this dlopen added.
    void* handle =
        found.isMain ? dlopen(nullptr, RTLD_LAZY) : dlopen(found.path.c_str(), RTLD_LAZY | RTLD_NOLOAD);
    if (!handle)
    {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return nullptr;
    }
    void* symbol = dlsym(handle, procName);
    dlclose(handle);
    // dlsym also searches the module's dependencies (or the whole process for the main program);
    // a procedure counts only when the module itself defines it.
    Dl_info info{};
    if (!symbol || !dladdr(symbol, &info) || reinterpret_cast<uintptr_t>(info.dli_fbase) != found.base)
    {
        SetLastError(ERROR_PROC_NOT_FOUND);
        return nullptr;
    }
    return reinterpret_cast<FARPROC>(symbol);
}

DWORD GetModuleFileNameW(HMODULE module, LPWSTR fileName, DWORD size)
{
    // A null handle means the executable. An unknown handle, or an object without a name, gives an
    // empty path and ERROR_MOD_NOT_FOUND.
    const std::string path = module ? pal::ModulePath(module) : ExecutablePath();
    if (path.empty())
    {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return 0;
    }
    if (!fileName || size == 0)
    {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    const std::u16string wide = pal::FromUtf8(path);
    // A 20-character path with size 10 copies 9 characters and a terminator and returns 10; with
    // size 21 it fits and returns 20.
    if (wide.size() + 1 > size)
    {
        std::memcpy(fileName, wide.data(), (size - 1) * sizeof(char16_t));
        fileName[size - 1] = 0;
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return size;
    }
    std::memcpy(fileName, wide.c_str(), (wide.size() + 1) * sizeof(char16_t));
    SetLastError(ERROR_SUCCESS);
    return static_cast<DWORD>(wide.size());
}

namespace pal
{

HMODULE ModuleFromAddress(const void* address)
{
    Dl_info info{};
    // A null address, or one that dladdr places in no object, gives null.
    if (!address || !dladdr(address, &info)) return nullptr;
    return static_cast<HMODULE>(info.dli_fbase);
}

std::string ModulePath(HMODULE module)
{
    LoadedModule found;
    return FindModule(module, &found) ? found.path : std::string();
}

} // namespace pal
