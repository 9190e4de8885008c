#pragma once
// An entry point of a probe plugin the host has already loaded (null when it is not loaded or
// lacks the name).

#include <dlfcn.h>

template <class F>
F ProbeFunction(const char* library, const char* name)
{
    void* handle = dlopen(library, RTLD_NOW | RTLD_NOLOAD);
    if (!handle) return nullptr;
    F function = reinterpret_cast<F>(dlsym(handle, name));
    // The host holds its own reference, so the library stays.
    dlclose(handle);
    return function;
}
