/*
 * Tests how a Viewpoint captures and replays object visibility, per-object colours and the
 * viewer's view-state blob through the viewer's function pointers. The fixture points those at
 * free functions over a global FakeViewer. Capture reads ids, states, colours and view state from
 * the fake, while ApplyVisibility shows up as strings appended to calls and the ids stored in
 * shownIds. SetUp must run before any Viewpoint call so that g_viewer is set. The last test nulls
 * every slot to check that missing functions yield empty results.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "model/viewpoint.h"
#include "sdk/tests/api_pointer_guard.h"

namespace
{

// A viewer of a few objects behind the bound function pointers.
struct FakeViewer
{
    // ids and states are parallel: states[j] belongs to ids[j].
    std::vector<uint64_t> ids;
    std::vector<viewer::ObjectState> states;
    // Ids missing from this map make FakeObjectColor report no colour.
    std::map<uint64_t, uint32_t> colors;
    std::vector<uint8_t> viewState;
    std::vector<std::string> calls;
    std::vector<uint64_t> shownIds;
};
FakeViewer* g_viewer = nullptr;
int g_pidTag = 0;
// The address of g_pidTag stands for the viewer's pid, and FakeAllObjects checks that it is
// passed.
void* const kPid = &g_pidTag;

// Returns the total count even when buffer is null or count is smaller, so a caller can ask for
// the size first and then fill a buffer.
uint32_t FakeAllObjects(void* pid, uint64_t* buffer, uint32_t count)
{
    EXPECT_EQ(pid, kPid);
    const auto n = static_cast<uint32_t>(g_viewer->ids.size());
    for (uint32_t i = 0; buffer && i < count && i < n; ++i)
        buffer[i] = g_viewer->ids[i];
    return n;
}

// Each requested id is found by linear search; an unknown id leaves its state slot untouched.
void FakeObjectState(void*, const uint64_t* ids, viewer::ObjectState* states, uint32_t count)
{
    for (uint32_t i = 0; i < count; ++i)
        for (size_t j = 0; j < g_viewer->ids.size(); ++j)
            if (g_viewer->ids[j] == ids[i]) states[i] = g_viewer->states[j];
}

bool FakeObjectColor(void*, uint64_t id, uint32_t* color)
{
    auto it = g_viewer->colors.find(id);
    if (it == g_viewer->colors.end()) return false;
    *color = it->second;
    return true;
}

// Copies at most size bytes but always returns the blob's full length, e.g. 7 for a 7-byte blob
// even when size is 0.
uint32_t FakeViewState(void*, int32_t kind, void* buffer, uint32_t size)
{
    EXPECT_EQ(kind, 0);
    if (buffer)
        for (uint32_t i = 0; i < size && i < g_viewer->viewState.size(); ++i)
            static_cast<uint8_t*>(buffer)[i] = g_viewer->viewState[i];
    return static_cast<uint32_t>(g_viewer->viewState.size());
}

void FakeSetActive(void*, uint64_t id, bool a, bool b)
{
    // Both flags print as digits side by side, so true and true give "active 99 11".
    g_viewer->calls.push_back("active " + std::to_string(id) + " " + std::to_string(a) + std::to_string(b));
}

void FakeSetVisible(void*, uint64_t id, int32_t visible)
{
    g_viewer->calls.push_back("visible " + std::to_string(id) + " " + std::to_string(visible));
}

void FakeSetVisibleMany(void*, const uint64_t* ids, uint32_t count, int32_t visible)
{
    g_viewer->calls.push_back("many " + std::to_string(count) + " " + std::to_string(visible));
    g_viewer->shownIds.assign(ids, ids + count);
}

class ViewpointCaptureTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        g_viewer = &m_viewer;
        viewer::p_get_all_objects = FakeAllObjects;
        viewer::p_get_object_state = FakeObjectState;
        viewer::p_get_object_color = FakeObjectColor;
        viewer::p_get_view_state = FakeViewState;
        viewer::p_set_object_active = FakeSetActive;
        viewer::p_set_visible = FakeSetVisible;
        viewer::p_set_visible_many_objects = FakeSetVisibleMany;
    }
    void TearDown() override { g_viewer = nullptr; }

    // Objects 101.. of which the given positions are hidden.
    void MakeObjects(int count, std::vector<int> hidden)
    {
        m_viewer.ids.clear();
        m_viewer.states.clear();
        for (int i = 0; i < count; ++i)
        {
            // Ids begin at 0x100000000 + 101, beyond 32 bits.
            m_viewer.ids.push_back(0x100000000ull + 101 + i);
            // {1, 1, {}} counts as visible; the tests show that {0, 1, {}} and {7, 0, {}} both
            // count as hidden.
            m_viewer.states.push_back(viewer::ObjectState{1, 1, {}});
        }
        for (int h : hidden)
            m_viewer.states[h] = viewer::ObjectState{0, 1, {}};
    }
    uint64_t Id(int i) const { return 0x100000000ull + 101 + i; }

    ApiPointerGuard m_guard;
    FakeViewer m_viewer;
};

TEST_F(ViewpointCaptureTest, TheShorterListBecomesTheExceptions)
{
    // The smaller group becomes the exceptions. With 7 of 10 hidden, the default is 0 and the
    // exceptions are the visible positions 4, 6 and 8. On a 5 to 5 tie, the default is 0 and the
    // visible ones are listed.
    struct Case
    {
        const char* name;
        std::vector<int> hidden;
        int defaultVisibility;
        std::vector<int> exceptions;
    } cases[] = {
        {"3 of 10 hidden", {1, 4, 8}, 1, {1, 4, 8}},
        {"7 of 10 hidden", {0, 1, 2, 3, 5, 7, 9}, 0, {4, 6, 8}},
        {"5 of 10 hidden: the visible ones on a tie", {0, 2, 4, 6, 8}, 0, {1, 3, 5, 7, 9}},
        {"none hidden", {}, 1, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        MakeObjects(10, c.hidden);
        Viewpoint viewpoint(kPid);
        // A stale entry must be dropped, not kept alongside the fresh list.
        viewpoint.Exceptions = {42}; // replaced
        viewpoint.UpdateVisibility();
        EXPECT_EQ(viewpoint.DefaultVisibility, c.defaultVisibility);
        std::vector<uint64_t> expected;
        for (int i : c.exceptions)
            expected.push_back(Id(i));
        EXPECT_EQ(viewpoint.Exceptions, expected);
    }
}

TEST_F(ViewpointCaptureTest, AValueWithoutTheFlagCountsAsHidden)
{
    MakeObjects(3, {});
    m_viewer.states[2] = viewer::ObjectState{7, 0, {}};
    Viewpoint viewpoint(kPid);
    viewpoint.UpdateVisibility();
    EXPECT_EQ(viewpoint.DefaultVisibility, 1);
    EXPECT_EQ(viewpoint.Exceptions, std::vector<uint64_t>{Id(2)});
}

TEST_F(ViewpointCaptureTest, AnEmptyModelAppliesNothing)
{
    MakeObjects(0, {});
    Viewpoint viewpoint(kPid);
    viewpoint.UpdateVisibility();
    // With no objects, the default is 0 and ApplyVisibility makes no viewer call at all.
    EXPECT_EQ(viewpoint.DefaultVisibility, 0);
    EXPECT_TRUE(viewpoint.Exceptions.empty());
    viewpoint.ApplyVisibility(7);
    EXPECT_TRUE(m_viewer.calls.empty());
}

TEST_F(ViewpointCaptureTest, ApplyShowsDefaultThenTheOppositeForExceptions)
{
    MakeObjects(10, {1, 4, 8});
    Viewpoint viewpoint(kPid);
    viewpoint.UpdateVisibility();
    // With 3 of 10 hidden, the default is 1. Applying activates 99 with both flags, sets 99 to the
    // default, then sets the 3 exceptions to the opposite value 0 in one call.
    viewpoint.ApplyVisibility(99);
    EXPECT_EQ(m_viewer.calls, (std::vector<std::string>{"active 99 11", "visible 99 1", "many 3 0"}));
    EXPECT_EQ(m_viewer.shownIds, (std::vector<uint64_t>{Id(1), Id(4), Id(8)}));

    m_viewer.calls.clear();
    viewpoint.DefaultVisibility = 0;
    // Flipping only the default flips both calls: 99 is set to 0 and the same 3 exceptions to 1.
    viewpoint.ApplyVisibility(99);
    EXPECT_EQ(m_viewer.calls, (std::vector<std::string>{"active 99 11", "visible 99 0", "many 3 1"}));
}

TEST_F(ViewpointCaptureTest, ColouringGroupsByColourWithFullAlpha)
{
    MakeObjects(4, {});
    // Colours are grouped after their top byte is forced to 0xFF, so 0x800000FF and 0xFF0000FF
    // share one group and 0x0000FF00 becomes 0xFF00FF00. Id(1) has no colour and appears nowhere.
    m_viewer.colors = {{Id(0), 0x800000FFu}, {Id(2), 0xFF0000FFu}, {Id(3), 0x0000FF00u}};
    Viewpoint viewpoint(kPid);
    // This earlier entry must be discarded, which is why only two groups remain.
    viewpoint.Coloring[1] = {5};
    std::vector<uint64_t> ids = m_viewer.ids;
    viewpoint.UpdateColoring(ids);
    ASSERT_EQ(viewpoint.Coloring.size(), 2u);
    EXPECT_EQ(viewpoint.Coloring[0xFF0000FFu], (std::vector<uint64_t>{Id(0), Id(2)}));
    EXPECT_EQ(viewpoint.Coloring[0xFF00FF00u], std::vector<uint64_t>{Id(3)});
    EXPECT_FALSE(viewpoint.ColorsWithAlpha);
}

TEST_F(ViewpointCaptureTest, StateIsTheViewersBlob)
{
    // The blob is stored byte for byte, whatever its contents.
    m_viewer.viewState = {'T', 'L', 'V', 'S', 1, 2, 3};
    Viewpoint viewpoint(kPid);
    viewpoint.UpdateState();
    ASSERT_NE(viewpoint.State, nullptr);
    EXPECT_EQ(*viewpoint.State, m_viewer.viewState);
    // An empty blob still gives a non-null State, only an empty one.
    m_viewer.viewState.clear();
    viewpoint.UpdateState();
    ASSERT_NE(viewpoint.State, nullptr);
    EXPECT_TRUE(viewpoint.State->empty());
    // A viewer that refuses the second call (0 written) leaves an empty state, not zeros.
    m_viewer.viewState = {1, 2, 3};
    viewer::p_get_view_state = [](void*, int32_t, void* buffer, uint32_t) -> uint32_t
    { return buffer ? 0 : 3; };
    viewpoint.UpdateState();
    ASSERT_NE(viewpoint.State, nullptr);
    EXPECT_TRUE(viewpoint.State->empty());
}

TEST(ViewpointWithoutViewerTest, FunctionsTheViewerLacksGiveNeutralResults)
{
    ApiPointerGuard guard;
    int count = 0;
    const viewer::FunctionSlot* slots = viewer::FunctionSlots(&count);
    // FunctionSlots reports count slots, and each pointer is nulled, as in a viewer that offers
    // none of them.
    for (int i = 0; i < count; ++i)
        *slots[i].pointer = nullptr;
    Viewpoint viewpoint(nullptr);
    viewpoint.UpdateState();
    viewpoint.UpdateVisibility();
    std::vector<uint64_t> ids{1, 2};
    viewpoint.UpdateColoring(ids);
    // Even with ids to colour, every capture ends neutral: a non-null empty State, default 0, no
    // exceptions and no colour groups.
    ASSERT_NE(viewpoint.State, nullptr);
    EXPECT_TRUE(viewpoint.State->empty());
    EXPECT_EQ(viewpoint.DefaultVisibility, 0);
    EXPECT_TRUE(viewpoint.Exceptions.empty());
    EXPECT_TRUE(viewpoint.Coloring.empty());
}

} // namespace
