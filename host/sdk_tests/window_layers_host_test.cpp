// The window layers in the stand-in host: a plugin of the in-house family loads, places a dialog
// against the host's 3D view and takes pictures of it, read back by an independent PNG reader.

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>

#include "host/talmora_host.h"
#include "platform/controls/forms.h"
#include "platform/testkit/temp_folder.h"
#include "sdk/tests/png_check.h"

namespace
{

// Path of the shared IFC model; the tests that open it skip themselves when the file is missing.
const std::string kModel = std::string(AMBRELON_SHARED_DIR) + "/data/ifc/Architectural.ifc";

class WindowLayersHostTest : public ::testing::Test
{
protected:
    // The settings variables point into the temporary folder before the plugin loads, and the view
    // rectangle set here is what the placement and picture-size expectations below are derived
    // from.
    void SetUp() override
    {
        ASSERT_FALSE(m_folder.Path().empty());
        setenv("AMBRELON_LOCAL_APPDATA", (m_folder.Path() + "/local").c_str(), 1);
        setenv("AMBRELON_COMMON_APPDATA", (m_folder.Path() + "/common").c_str(), 1);
        pal::EnsureApplication();
        m_host.SetViewRect(RECT{120, 80, 920, 680});
        talmora::LoadedPlugin& probe = m_host.LoadPlugin(WINDOW_PROBE_PATH);
        m_handle = probe.handle;
    }
    void TearDown() override { m_host.UnloadPlugins(); }
    // Looks a symbol up in the probe plugin's handle; the result is null when the plugin does not
    // export it, so every test asserts it before calling.
    template <class F>
    F* Export(const char* name)
    {
        return reinterpret_cast<F*>(dlsym(m_handle, name));
    }

    TempDirectory m_folder{"ambrelon-window-host"};
    std::ostringstream m_log;
    // Declared after m_log, so the log stream exists before the host that is constructed with it.
    talmora::Talmora m_host{m_log};
    void* m_handle = nullptr;
};

TEST_F(WindowLayersHostTest, LoadingMakesTheThemeAndTextHelpers)
{
    auto* loaded = Export<bool()>("probe_loaded");
    ASSERT_TRUE(loaded);
    EXPECT_TRUE(loaded());
}

TEST_F(WindowLayersHostTest, ADialogIsPlacedAgainstTheHostsView)
{
    auto* place = Export<RECT(int)>("probe_place_dialog");
    ASSERT_TRUE(place);
    struct Case
    {
        int position;
        int left, top;
    };
    // The view runs from (120, 80) to (920, 680): centre (520, 380).
    const Case cases[] = {{0, 520 - 150, 380 - 100}, {1, 520 - 150, 100}, {2, 140, 100}};
    for (const Case& c : cases)
    {
        const RECT r = place(c.position);
        EXPECT_EQ(r.left, c.left) << c.position;
        EXPECT_EQ(r.top, c.top) << c.position;
        // The width is the same 301 for every position; only the origin changes.
        EXPECT_EQ(r.right - r.left, 301);
    }
}

TEST_F(WindowLayersHostTest, APictureOfTheViewIsUprightAndAValidPng)
{
    if (!std::filesystem::exists(kModel)) GTEST_SKIP() << "shared model not found: " << kModel;
    m_host.OpenFile(kModel, false);
    auto* shot = Export<bool(const char*, uint64_t, uint64_t)>("probe_screenshot");
    ASSERT_TRUE(shot);
    const std::string file = m_folder.Path() + "/view.png";
    ASSERT_TRUE(shot(file.c_str(), 160, 90));
    // The host paints its top row red: it must be the picture's top row.
    const std::string out = CheckPng(file, "0,0 159,0 0,1 0,89");
    // The first 23 characters cover "ok", the size, the red (0,0) pixel and the first character of
    // the next entry, "159,0=...".
    EXPECT_EQ(out.substr(0, 23), "ok 160 90 0,0=255,0,0 1");
    EXPECT_NE(out.find("159,0=255,0,0"), std::string::npos) << out;
    // Rows 1 and 89 must not be red: only the top row is, so the picture was not written
    // bottom-up.
    EXPECT_EQ(out.find("0,1=255,0,0"), std::string::npos) << out;
    EXPECT_EQ(out.find("0,89=255,0,0"), std::string::npos) << out;
}

TEST_F(WindowLayersHostTest, TheSideViewsComeFromTheHostsCameraAndCommands)
{
    if (!std::filesystem::exists(kModel)) GTEST_SKIP() << "shared model not found: " << kModel;
    m_host.OpenFile(kModel, false);
    auto* view = Export<int(uint32_t, const char*)>("probe_view");
    ASSERT_TRUE(view);
    const viewer::DirectionCamera before = m_host.View().camera;
    const std::string prefix = m_folder.Path() + "/side";
    // Code 3 writes four pictures, prefix0.png to prefix3.png, and leaves the camera's vertical
    // direction as it found it.
    ASSERT_EQ(view(3, prefix.c_str()), 4);
    EXPECT_EQ(m_host.View().camera.direction.z, before.direction.z);
    for (int i = 0; i < 4; ++i)
    {
        const std::string file = prefix + std::to_string(i) + ".png";
        const std::string out = CheckPng(file, "400,0");
        // 800 by 600 is the view rectangle's size: 920 - 120 by 680 - 80.
        EXPECT_EQ(out, "ok 800 600 400,0=255,0,0") << file;
    }
    const std::string front = m_folder.Path() + "/front";
    // Code 4 returns 2 and leaves the default-view button's click as the host's last item command.
    EXPECT_EQ(view(4, front.c_str()), 2);
    EXPECT_EQ(m_host.itemCommands.back(), "btn_view_default click");
}

} // namespace
