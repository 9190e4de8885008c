#pragma once
// The viewer's C API as the plugin sees it. load_viewer_functions() looks every function up by
// name once, in the program that loaded the plugin; each wrapper bears the export's name, forwards
// to the bound function and, when the viewer lacks it, does nothing and answers neutrally: 0, false,
// null, 0.0, and 1.0 from get_unit_factor. zoom_to_in_view never calls the viewer.
//
// Two wrappers live in namespace viewer: cross_sections_style, and select, whose C name belongs to
// the C library on this platform (call it as viewer::select).

#include <cstdint>

#include "sdk/viewer_api_list.h"
#include "sdk/viewer_records.h"

namespace viewer
{

#define VIEWER_FN(result, name, params, args)                                                                \
    typedef result(*name##_t) params;                                                                        \
    extern name##_t p_##name;
#define VIEWER_FN_NS VIEWER_FN
#define VIEWER_FN_OWN VIEWER_FN
VIEWER_API_CALLED
VIEWER_API_OTHER
#undef VIEWER_FN
#undef VIEWER_FN_NS
#undef VIEWER_FN_OWN

#define VIEWER_FN(result, name, params, args)
#define VIEWER_FN_OWN(result, name, params, args)
#define VIEWER_FN_NS(result, name, params, args) result name params;
VIEWER_API_CALLED
VIEWER_API_OTHER
#undef VIEWER_FN
#undef VIEWER_FN_NS
#undef VIEWER_FN_OWN

// One export name and where its pointer lives, for the binding and for tests.
struct FunctionSlot
{
    const char* name;
    void** pointer;
};
// Every bound function, the called ones first; count in *size.
const FunctionSlot* FunctionSlots(int* size);
// Whether load_viewer_functions has run.
bool FunctionsLoaded();

} // namespace viewer

extern "C"
{
#define VIEWER_FN(result, name, params, args) result name params;
#define VIEWER_FN_OWN VIEWER_FN
#define VIEWER_FN_NS(result, name, params, args)
    VIEWER_API_CALLED
    VIEWER_API_OTHER
#undef VIEWER_FN
#undef VIEWER_FN_NS
#undef VIEWER_FN_OWN
}

// Binds the API once; a second call does nothing.
void load_viewer_functions();
