// The load and unload hook of the plugin's shared object: the loader's constructor and destructor
// calls play the part of the library entry notifications. The module handle is the load address
// that dladdr reports for this library.

#include "platform/win32/module.h"
#include "sdk/dll_entry.h"

namespace
{

HINSTANCE OwnModule()
{
    static const int anchor = 0;
    return pal::ModuleFromAddress(&anchor);
}

__attribute__((constructor)) void AttachLibrary()
{
    DllMain(OwnModule(), DLL_PROCESS_ATTACH, nullptr);
}

__attribute__((destructor)) void DetachLibrary()
{
    DllMain(OwnModule(), DLL_PROCESS_DETACH, nullptr);
}

} // namespace
