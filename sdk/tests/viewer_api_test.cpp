/*
 * Tests the viewer function table and its wrappers. load_viewer_functions binds each slot by its
 * export name; in this test program none resolve, so every slot stays null. Each slot has a
 * distinct name and pointer. Each wrapper answers with a value-initialised result when its pointer
 * is null, except get_unit_factor, which answers 1.0. Tests that set pointers do so inside an
 * ApiPointerGuard.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <type_traits>

#include "sdk/tests/api_pointer_guard.h"
#include "sdk/viewer_api.h"

namespace
{

// Calls a wrapper with value-initialised arguments and gives its answer.
template <typename R, typename... A>
void ExpectNeutral(const char* name, R (*wrapper)(A...))
{
    // A void wrapper only has to return; any other wrapper must give R{}, i.e. 0, false or a null
    // pointer.
    if constexpr (std::is_void_v<R>)
        wrapper(A{}...);
    else
        EXPECT_EQ(wrapper(A{}...), R{}) << name;
}

// Counts calls that reach the fake, to show zoom_to_in_view never forwards.
int g_zoomCalls = 0;
void FakeZoomToInView(void*, uint64_t)
{
    ++g_zoomCalls;
}

// Returns 0.001, a value that cannot be confused with the 1.0 answered when nothing is bound.
double FakeUnitFactor(void*)
{
    return 0.001;
}

} // namespace

// The test program exports none of the functions, so after loading, the table counts as loaded
// with every slot null.
TEST(ViewerApi, ProgramWithoutExportsBindsNothing)
{
    load_viewer_functions();
    EXPECT_TRUE(viewer::FunctionsLoaded());
    int count = 0;
    const viewer::FunctionSlot* slots = viewer::FunctionSlots(&count);
    for (int i = 0; i < count; ++i)
        EXPECT_EQ(*slots[i].pointer, nullptr) << slots[i].name;
}

TEST(ViewerApi, EveryFunctionHasOneSlotUnderItsExportName)
{
    int count = 0;
    const viewer::FunctionSlot* slots = viewer::FunctionSlots(&count);
    std::set<std::string> names;
    std::set<void**> pointers;
    for (int i = 0; i < count; ++i)
    {
        names.insert(slots[i].name);
        pointers.insert(slots[i].pointer);
    }
    EXPECT_EQ(names.size(), static_cast<size_t>(count));
    EXPECT_EQ(pointers.size(), static_cast<size_t>(count));
    for (const char* name :
         {"get_selected_id", "select", "cross_sections_style", "zoom_to_in_view", "send_plugin_massage",
          "on_object_list_changed", "debug_test", "get_unit_factor"})
        EXPECT_TRUE(names.count(name)) << name;
    // The table starts with get_selected_id.
    EXPECT_EQ(std::string(slots[0].name), "get_selected_id");
}

TEST(ViewerApi, EveryWrapperAnswersNeutrallyWithoutTheViewer)
{
    ApiPointerGuard guard;
// The expanded lists call ExpectNeutral for each global wrapper and each wrapper in the viewer
// namespace; entries marked OWN expand to nothing and are checked by hand below.
#define VIEWER_FN(result, name, params, args) ExpectNeutral(#name, &::name);
#define VIEWER_FN_NS(result, name, params, args) ExpectNeutral(#name, &viewer::name);
#define VIEWER_FN_OWN(result, name, params, args)
    VIEWER_API_CALLED
    VIEWER_API_OTHER
#undef VIEWER_FN
#undef VIEWER_FN_NS
#undef VIEWER_FN_OWN
    EXPECT_EQ(get_unit_factor(nullptr), 1.0);
}

// A list query with no buffer and size 0 answers a count of 0.
TEST(ViewerApi, ListsAskedWithoutBufferAnswerZero)
{
    EXPECT_EQ(get_all_objects(nullptr, nullptr, 0), 0u);
    EXPECT_EQ(get_selected(nullptr, nullptr, 0), 0u);
    EXPECT_EQ(get_childs(nullptr, 1, nullptr, 0), 0u);
    EXPECT_EQ(get_cutting_planes(nullptr, nullptr, 0), 0u);
    EXPECT_EQ(get_view_state(nullptr, 0, nullptr, 0), 0u);
}

TEST(ViewerApi, BoundFunctionIsCalledAndItsAnswerPassedOn)
{
    ApiPointerGuard guard;
    viewer::p_get_unit_factor = FakeUnitFactor;
    EXPECT_EQ(get_unit_factor(nullptr), 0.001);
}

// A second load leaves a pointer set after the first load in place.
TEST(ViewerApi, SecondBindingChangesNothing)
{
    ApiPointerGuard guard;
    load_viewer_functions();
    viewer::p_get_unit_factor = FakeUnitFactor;
    load_viewer_functions();
    EXPECT_EQ(viewer::p_get_unit_factor, &FakeUnitFactor);
}

// Even with a bound function, zoom_to_in_view does not call it.
TEST(ViewerApi, ZoomToInViewNeverCallsTheViewer)
{
    ApiPointerGuard guard;
    viewer::p_zoom_to_in_view = FakeZoomToInView;
    g_zoomCalls = 0;
    zoom_to_in_view(nullptr, 42);
    EXPECT_EQ(g_zoomCalls, 0);
}
