/*
 * Binds the viewer's exported functions and defines the wrappers declared in the header, all
 * generated from the two API tables. Each entry gets a pointer p_name, which stays null until
 * load_viewer_functions fills it from the host program's exports. Every generated wrapper calls
 * that pointer when it is set and returns Neutral otherwise.
 */
#include "sdk/viewer_api.h"

#include "platform/win32/module.h"

namespace viewer
{

#define VIEWER_FN(result, name, params, args) name##_t p_##name = nullptr;
#define VIEWER_FN_NS VIEWER_FN
#define VIEWER_FN_OWN VIEWER_FN
VIEWER_API_CALLED
VIEWER_API_OTHER
#undef VIEWER_FN
#undef VIEWER_FN_NS
#undef VIEWER_FN_OWN

namespace
{

bool g_loaded = false;

#define VIEWER_FN(result, name, params, args) {#name, reinterpret_cast<void**>(&p_##name)},
#define VIEWER_FN_NS VIEWER_FN
#define VIEWER_FN_OWN VIEWER_FN
// Slots follow table order, with the called functions first, and include the hand-written entries
// so their pointers are bound too.
const FunctionSlot g_slots[] = {VIEWER_API_CALLED VIEWER_API_OTHER};
#undef VIEWER_FN
#undef VIEWER_FN_NS
#undef VIEWER_FN_OWN

// The neutral answer of a wrapper whose function the viewer lacks.
template <typename T>
T Neutral()
{
    // Value-initialises the result: Neutral<uint32_t>() is 0, Neutral<bool>() is false and a
    // pointer is null. For void, return void() is allowed and returns nothing.
    return T();
}

} // namespace

const FunctionSlot* FunctionSlots(int* size)
{
    *size = static_cast<int>(sizeof g_slots / sizeof g_slots[0]);
    return g_slots;
}

bool FunctionsLoaded()
{
    return g_loaded;
}

#define VIEWER_FN(result, name, params, args)
#define VIEWER_FN_OWN(result, name, params, args)
#define VIEWER_FN_NS(result, name, params, args)                                                             \
    result name params                                                                                       \
    {                                                                                                        \
        if (p_##name) return p_##name args;                                                                  \
        return Neutral<result>();                                                                            \
    }
VIEWER_API_CALLED
VIEWER_API_OTHER
#undef VIEWER_FN
#undef VIEWER_FN_NS
#undef VIEWER_FN_OWN

} // namespace viewer

void load_viewer_functions()
{
    if (viewer::g_loaded) return;
    // The flag is set before any lookup, so the binding runs at most once, even when it finds
    // nothing.
    viewer::g_loaded = true;
    // The viewer exports its API from its own program file.
    HMODULE host = GetModuleHandleW(nullptr);
    int count = 0;
    const viewer::FunctionSlot* slots = viewer::FunctionSlots(&count);
    // An export the host lacks yields a null pointer, and with no host handle every pointer stays
    // null.
    for (int i = 0; i < count; ++i)
        *slots[i].pointer = host ? reinterpret_cast<void*>(GetProcAddress(host, slots[i].name)) : nullptr;
}

extern "C"
{

// Only plain entries get C-linkage wrappers here; namespace entries are defined above and
// hand-written ones below.
#define VIEWER_FN(result, name, params, args)                                                                \
    result name params                                                                                       \
    {                                                                                                        \
        if (viewer::p_##name) return viewer::p_##name args;                                                  \
        return viewer::Neutral<result>();                                                                    \
    }
#define VIEWER_FN_OWN(result, name, params, args)
#define VIEWER_FN_NS(result, name, params, args)
    VIEWER_API_CALLED
    VIEWER_API_OTHER
#undef VIEWER_FN
#undef VIEWER_FN_NS
#undef VIEWER_FN_OWN

    // A missing unit factor leaves lengths unchanged.
    double get_unit_factor(void* pid)
    {
        // Written by hand because Neutral would give 0.0, which would turn a length of 2.5 into 0.
        if (viewer::p_get_unit_factor) return viewer::p_get_unit_factor(pid);
        return 1.0;
    }

    // Deliberately inert: the plugin never moves the view this way, even where the viewer offers it.
    void zoom_to_in_view(void*, uint64_t) {}
}
