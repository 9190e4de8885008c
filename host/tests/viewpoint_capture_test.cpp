// Capturing a viewpoint from the stand-in host with a real model and applying it back, through a
// small plugin (the model library's capture probe) that binds the viewer API by name.

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <vector>

#include "host/talmora_host.h"
#include "host/tests/test_folder.h"
#include "model/viewpoint.h"

using talmora::Talmora;

namespace
{

// The model is looked up under the shared data folder; when the file is absent, SetUp skips every
// test in this suite instead of failing.
const std::string kModel = std::string(AMBRELON_SHARED_DIR) + "/data/ifc/Architectural.ifc";

class ViewpointCaptureHostTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!std::filesystem::exists(kModel)) GTEST_SKIP() << "shared model not found: " << kModel;
        // Both variables are set before the model opens and the plugin loads, so anything that
        // reads them during those calls sees folders inside the test folder.
        setenv("AMBRELON_LOCAL_APPDATA", (TestFolder() / "local").c_str(), 1);
        setenv("AMBRELON_COMMON_APPDATA", (TestFolder() / "common").c_str(), 1);
        m_host.OpenFile(kModel, false);
        talmora::LoadedPlugin& probe = m_host.LoadPlugin(MODEL_CAPTURE_PROBE_PATH);
        // The probe's three entry points are looked up by name in the loaded library; if any
        // lookup returns null, the assertion below ends SetUp and the test does not run.
        m_capture = reinterpret_cast<Viewpoint* (*)()>(dlsym(probe.handle, "probe_capture"));
        m_apply = reinterpret_cast<void (*)(Viewpoint*)>(dlsym(probe.handle, "probe_apply_visibility"));
        m_free = reinterpret_cast<void (*)(Viewpoint*)>(dlsym(probe.handle, "probe_free"));
        ASSERT_TRUE(m_capture && m_apply && m_free);
        // AllObjects is called twice: first with a null buffer to learn the count, then to fill a
        // vector of exactly that size.
        m_ids.resize(m_host.AllObjects(nullptr, 0));
        m_host.AllObjects(m_ids.data(), static_cast<uint32_t>(m_ids.size()));
        // The tests index up to m_ids[9], so the model needs more than ten objects.
        ASSERT_GT(m_ids.size(), 10u);
    }
    // Plugins are unloaded after each test, so each test loads its own probe.
    void TearDown() override { m_host.UnloadPlugins(); }

    // Captured holds a viewpoint made by the probe and hands it to the probe's free function when
    // it goes out of scope; operator-> lets tests read the viewpoint's fields directly.
    struct Captured
    {
        Viewpoint* viewpoint;
        void (*free)(Viewpoint*);
        ~Captured() { free(viewpoint); }
        Viewpoint* operator->() const { return viewpoint; }
    };
    // Captured is returned as a prvalue, so in C++17 it is built in place with no copy, and its
    // destructor frees the viewpoint once.
    Captured Capture() { return Captured{m_capture(), m_free}; }

    // Ids are listed in m_ids order, so two calls can be compared as vectors to see whether the
    // visibility changed.
    std::vector<uint64_t> HiddenInHost() const
    {
        std::vector<uint64_t> hidden;
        for (uint64_t id : m_ids)
            if (!m_host.View().IsVisible(id)) hidden.push_back(id);
        return hidden;
    }

    std::ostringstream m_log;
    // m_log is declared before m_host, so it already exists when the host is constructed with it.
    Talmora m_host{m_log};
    std::vector<uint64_t> m_ids;
    Viewpoint* (*m_capture)() = nullptr;
    void (*m_apply)(Viewpoint*) = nullptr;
    void (*m_free)(Viewpoint*) = nullptr;
};

TEST_F(ViewpointCaptureHostTest, CapturesEverythingTheViewHolds)
{
    talmora::ViewState& view = m_host.View();
    view.SetValue(m_ids[3], 0);
    view.SetValue(m_ids[7], 0);
    view.inactive.insert(m_ids[9]); // inactive counts as hidden
    // Both colours land under the key 0xFF0000FF below, and 0x4000FF00 lands under 0xFF00FF00:
    // capture groups objects by colour with the top byte forced to FF.
    view.colors[m_ids[1]] = 0x800000FFu;
    view.colors[m_ids[2]] = 0xFF0000FFu;
    view.colors[m_ids[4]] = 0x4000FF00u;
    view.Select(m_ids[5], true);
    view.Select(m_ids[0], true);
    view.planes.push_back(viewer::CuttingPlane{{0, 0, -1}, {1, 2, 3}});

    Captured captured = Capture();
    ASSERT_NE(captured->State, nullptr);
    // The whole view state travels in the viewpoint as the same text that Serialize gives.
    EXPECT_EQ(*captured->State, view.Serialize());
    EXPECT_EQ(captured->DefaultVisibility, 1);
    // Exceptions list the hidden and inactive objects together, in the order they were set.
    EXPECT_EQ(captured->Exceptions, (std::vector<uint64_t>{m_ids[3], m_ids[7], m_ids[9]}));
    ASSERT_EQ(captured->Coloring.size(), 2u);
    EXPECT_EQ(captured->Coloring.at(0xFF0000FFu), (std::vector<uint64_t>{m_ids[1], m_ids[2]}));
    EXPECT_EQ(captured->Coloring.at(0xFF00FF00u), std::vector<uint64_t>{m_ids[4]});
    // Selection keeps the order in which objects were selected (5, then 0), not id order.
    EXPECT_EQ(captured->Selection, (std::vector<uint64_t>{m_ids[5], m_ids[0]}));
    ASSERT_EQ(captured->ClippingPlanes.size(), 1u);
    // The plane was built from {0,0,-1} and {1,2,3}; these checks show the first vector is the
    // direction and the second the location.
    EXPECT_EQ(captured->ClippingPlanes[0].location.y, 2);
    EXPECT_EQ(captured->ClippingPlanes[0].direction.z, -1);
}

TEST_F(ViewpointCaptureHostTest, AppliedVisibilityComesBackInTheHost)
{
    // Each case sets the default one way and gives two leaves the opposite value, so capture must
    // report exactly two exceptions either way.
    struct Case
    {
        const char* name;
        bool mostlyHidden;
    } cases[] = {{"a few hidden", false}, {"most hidden", true}};
    // Objects without parts: showing an aggregate shows its parts too.
    std::vector<uint64_t> leaves;
    // Only leaves are used, because changing an aggregate would also change its parts and give
    // more than two exceptions.
    for (uint64_t id : m_ids)
        if (m_host.Object(id)->ifc.children.empty()) leaves.push_back(id);
    ASSERT_GT(leaves.size(), 6u);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        talmora::ViewState& view = m_host.View();
        view.SetDefaultValue(c.mostlyHidden ? 0 : 1);
        view.SetValue(leaves[2], c.mostlyHidden ? 1 : 0);
        view.SetValue(leaves[6], c.mostlyHidden ? 1 : 0);
        const std::vector<uint64_t> hidden = HiddenInHost();
        Captured captured = Capture();
        EXPECT_EQ(captured->DefaultVisibility, c.mostlyHidden ? 0 : 1);
        EXPECT_EQ(captured->Exceptions.size(), 2u);

        // Someone changes the view; applying brings the captured visibility back.
        view.SetDefaultValue(c.mostlyHidden ? 1 : 0);
        view.SetValue(m_ids[1], c.mostlyHidden ? 0 : 1);
        // The view is changed first, so apply has something to undo.
        ASSERT_NE(HiddenInHost(), hidden);
        m_apply(captured.viewpoint);
        EXPECT_EQ(HiddenInHost(), hidden);

        // The dump shows the result.
        std::ostringstream json;
        m_host.DumpJson(json);
        EXPECT_NE(json.str().find("\"default_value\""), std::string::npos);
    }
}

TEST_F(ViewpointCaptureHostTest, NothingHiddenAppliesNothing)
{
    Captured captured = Capture();
    EXPECT_EQ(captured->DefaultVisibility, 1);
    EXPECT_TRUE(captured->Exceptions.empty());
    // Host calls made before apply are skipped; a call recorded after it counts as a visibility
    // change when it starts with "set_visible" (rfind at position 0 tests for a prefix).
    const size_t calls = m_host.Calls().size();
    m_apply(captured.viewpoint);
    for (size_t i = calls; i < m_host.Calls().size(); ++i)
        EXPECT_NE(m_host.Calls()[i].rfind("set_visible", 0), 0u) << m_host.Calls()[i];
}

} // namespace
