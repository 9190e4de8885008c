/*
 * Tests the screenshot functions of screenshot_sets against a FakeViewer, which fills the render
 * buffer through fake.pixels, counts pictures and logs the calls it gets. vcl::GetScreenShot turns
 * the viewer's buffer into a 24-bit bitmap, and vcl_zm::GetScreenShotAsPng turns it into a PNG.
 * vcl_zm::GetView runs the viewer commands and camera moves for a view number and returns its
 * pictures. The tests check refused sizes, pixel order, the command log of each view, the camera
 * directions of the sweeps, and that the camera and default view come back after a failure.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/dx/dx_png_image.h"
#include "platform/gfx/bitmap.h"
#include "platform/testkit/temp_folder.h"
#include "sdk/screenshot_sets.h"
#include "sdk/tests/fake_viewer.h"

namespace
{

// Blue, green, red of a pixel of a 24-bit bitmap (y = 0 at the top).
std::vector<int> Bgr(TBitmap* bitmap, int x, int y)
{
    // Each row holds three bytes per pixel, so pixel x starts at byte x * 3.
    auto* row = static_cast<uint8_t*>(bitmap->ScanLine(y));
    return {row[x * 3], row[x * 3 + 1], row[x * 3 + 2]};
}

// What the independent reader prints for the file and pixels.
std::string CheckPng(const std::string& file, const std::string& pixels)
{
    // Paths are single-quoted for the shell, and stderr is merged so that a reader error shows up
    // in the result.
    std::string command = "python3 '" + std::string(AMBRELON_SOURCE_DIR) + "/sdk/tests/png_check.py' '" +
                          file + "' " + pixels + " 2>&1";
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    std::string out;
    char buffer[256];
    // If popen fails, the pipe is null and the result stays empty.
    while (pipe && fgets(buffer, sizeof buffer, pipe.get()))
        out += buffer;
    // Trailing newlines are trimmed so that results compare with one-line strings.
    while (!out.empty() && out.back() == '\n')
        out.pop_back();
    return out;
}

// Owns the pictures GetView returns and deletes them when the test ends, including when an ASSERT
// leaves the test early.
struct Images
{
    std::vector<TdxPNGImage*> list;
    ~Images()
    {
        for (TdxPNGImage* image : list)
            delete image;
    }
};

std::vector<std::string> Without(const std::vector<std::string>& log, const std::string& prefix)
{
    std::vector<std::string> kept;
    for (const std::string& line : log)
        if (line.rfind(prefix, 0) != 0) kept.push_back(line);
    return kept;
}

} // namespace

TEST(ScreenShot, ZeroOrOversizedGivesNullWithoutRendering)
{
    FakeViewer fake;
    // Each size has a zero side or is too large; none of them may reach the renderer, so the log
    // stays empty.
    const uint64_t sizes[][2] = {{0, 10}, {10, 0}, {40000, 1}, {1, 40000}, {20000, 20000}, {1ull << 33, 1}};
    for (const auto& size : sizes)
        EXPECT_EQ(vcl::GetScreenShot(nullptr, size[0], size[1]), nullptr);
    EXPECT_TRUE(fake.log.empty());
}

TEST(ScreenShot, TheBufferIsTheBottomRowFirstInRedGreenBlue)
{
    FakeViewer fake;
    // The viewer fills 1 x 2 pixels as red, green, blue: 1,2,3 and then 4,5,6. The first triple is
    // the bottom row, so row y = 1 reads back as blue, green, red 3,2,1 and the top row as 6,5,4.
    fake.pixels = [](uint32_t, uint32_t, uint8_t* b)
    {
        const uint8_t pixels[] = {1, 2, 3, 4, 5, 6};
        std::memcpy(b, pixels, sizeof pixels);
    };
    std::unique_ptr<TBitmap> bitmap(vcl::GetScreenShot(nullptr, 1, 2));
    ASSERT_TRUE(bitmap);
    EXPECT_EQ(bitmap->PixelFormat(), pf24bit);
    EXPECT_EQ(bitmap->Width(), 1);
    EXPECT_EQ(bitmap->Height(), 2);
    EXPECT_EQ(Bgr(bitmap.get(), 0, 0), (std::vector<int>{6, 5, 4}));
    EXPECT_EQ(Bgr(bitmap.get(), 0, 1), (std::vector<int>{3, 2, 1}));
    EXPECT_EQ(fake.log, std::vector<std::string>{"render_screenshot 1x2"});
}

TEST(ScreenShot, AFailedRenderGivesNull)
{
    FakeViewer fake;
    // With rendering failing, both the bitmap function and the PNG function give null.
    fake.renders = false;
    EXPECT_EQ(vcl::GetScreenShot(nullptr, 4, 4), nullptr);
    EXPECT_EQ(vcl_zm::GetScreenShotAsPng(nullptr, 4, 4), nullptr);
}

TEST(ScreenShot, ThePngIsUprightAndReadByAnIndependentDecoder)
{
    FakeViewer fake;
    std::unique_ptr<TdxPNGImage> png(vcl_zm::GetScreenShotAsPng(nullptr, 30, 20));
    ASSERT_TRUE(png);
    EXPECT_EQ(png->Width(), 30);
    EXPECT_EQ(png->Height(), 20);
    TempDirectory folder("ambrelon-shots");
    const std::string file = folder.Path() + "/shot.png";
    std::vector<uint8_t> bytes = png->SaveToBuffer();
    std::unique_ptr<FILE, int (*)(FILE*)> out(fopen(file.c_str(), "wb"), fclose);
    ASSERT_TRUE(out);
    fwrite(bytes.data(), 1, bytes.size(), out.get());
    // Closing the file flushes the bytes before the reader opens it.
    out.reset();
    // Green counts the viewer's rows from the bottom: the top row is row 19.
    EXPECT_EQ(CheckPng(file, "0,0 29,0 5,19"), "ok 30 20 0,0=0,19,0 29,0=29,19,0 5,19=5,0,0");
}

TEST(ScreenShotSets, AViewAboveFourAsksOnlyForTheRectangle)
{
    FakeViewer fake;
    // View 5 is outside 0 to 4, so only the rectangle is read and no picture is taken.
    EXPECT_TRUE(vcl_zm::GetView(nullptr, 5).empty());
    EXPECT_EQ(fake.log, std::vector<std::string>{"get_view_rect"});
}

TEST(ScreenShotSets, CommandsAndPicturesOfEachView)
{
    struct Case
    {
        vcl_zm::View view;
        size_t pictures;
        std::vector<std::string> log; // without the camera calls
    };
    const std::string click = " click";
    // Views 1 to 3 begin with these three clicks, which reset offsets, storey and projection.
    const std::vector<std::string> reset = {"btn_clear_all_offsets click", "btn_storey_reset click",
                                            "btn_perspective click"};
    auto with = [](std::vector<std::string> a, const std::vector<std::string>& b)
    {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    // The view rectangle {10, 20, 90, 80} set below gives 90 - 10 by 80 - 20, that is 80 x 60
    // pictures.
    const std::string shot = "render_screenshot 80x60";
    // In views 2 and 3, each picture follows this zoom and an invalidate, and a last invalidate
    // ends the sweep.
    const std::string all = "zoom_to " + std::to_string(0x100000001ull);
    // View 0 only shoots. View 4 switches to oblique, shoots front and back, and then returns to
    // perspective and the default view.
    const Case cases[] = {
        {0, 1, {"get_view_rect", shot}},
        {1, 1, with(with({"get_view_rect"}, reset), {"btn_view_default click", "btn_reset click", shot})},
        {2, 2,
         with(with({"get_view_rect"}, reset),
              {all, "invalidate", shot, all, "invalidate", shot, "invalidate"})},
        {3, 4,
         with(with({"get_view_rect"}, reset), {all, "invalidate", shot, all, "invalidate", shot, all,
                                               "invalidate", shot, all, "invalidate", shot, "invalidate"})},
        {4,
         2,
         {"get_view_rect", "btn_clear_all_offsets click", "btn_storey_reset click", "btn_oblique click",
          "btn_view_front click", "btn_reset click", shot, "btn_view_back click", "btn_reset click", shot,
          "btn_perspective click", "btn_view_default click"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.view);
        FakeViewer fake;
        fake.viewRect = {10, 20, 90, 80};
        Images images{vcl_zm::GetView(nullptr, c.view)};
        ASSERT_EQ(images.list.size(), c.pictures);
        for (size_t i = 0; i < images.list.size(); ++i)
        {
            EXPECT_EQ(images.list[i]->Width(), 80);
            EXPECT_EQ(images.list[i]->Height(), 60);
        }
        // Camera get and set calls are removed so the log shows only commands and renders.
        EXPECT_EQ(Without(Without(fake.log, "get_direction_camera"), "set_direction_camera"), c.log);
    }
}

TEST(ScreenShotSets, TheSweepsLookAlongEachDirectionAndGiveTheCameraBack)
{
    // A value of 1/sqrt(3) in each component makes the diagonal directions unit length.
    const double k = 1.0 / std::sqrt(3.0);
    struct Case
    {
        vcl_zm::View view;
        std::vector<viewer::Vector3d> directions;
        std::vector<viewer::Vector3d> ups;
    };
    // View 2 looks along two diagonals, and view 3 looks horizontally along -x, -y, +x and +y;
    // every camera keeps up along +z.
    const Case cases[] = {
        {2, {{-k, -k, -k}, {k, k, -k}}, {{0, 0, 1}, {0, 0, 1}}},
        {3, {{-1, 0, 0}, {0, -1, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 0, 1}, {0, 0, 1}, {0, 0, 1}, {0, 0, 1}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.view);
        FakeViewer fake;
        const viewer::DirectionCamera kept = fake.camera;
        Images images{vcl_zm::GetView(nullptr, c.view)};
        // There is one camera per picture plus a last one that puts back the camera read before
        // the sweep.
        ASSERT_EQ(fake.cameras.size(), c.directions.size() + 1);
        for (size_t i = 0; i < c.directions.size(); ++i)
        {
            const viewer::DirectionCamera& camera = fake.cameras[i];
            EXPECT_DOUBLE_EQ(camera.direction.x, c.directions[i].x);
            EXPECT_DOUBLE_EQ(camera.direction.y, c.directions[i].y);
            EXPECT_DOUBLE_EQ(camera.direction.z, c.directions[i].z);
            EXPECT_EQ(camera.up.z, c.ups[i].z);
            EXPECT_EQ(camera.view_point.x, 0.0);
            EXPECT_EQ(camera.zoom, 1.0);
            EXPECT_EQ(camera.fov, 0);
        }
        // The last camera must equal the kept one byte for byte.
        EXPECT_EQ(std::memcmp(&fake.cameras.back(), &kept, sizeof kept), 0);
    }
}

TEST(ScreenShotSets, ASweepWithoutPicturesStillGivesTheCameraBack)
{
    FakeViewer fake;
    fake.renders = false;
    EXPECT_TRUE(vcl_zm::GetView(nullptr, 3).empty());
    // The camera comes back although no picture could be taken.
    ASSERT_FALSE(fake.cameras.empty());
    // Unlike the sweep's cameras with fov 0, the camera set back has fov 45.
    EXPECT_EQ(fake.cameras.back().fov, 45);
    EXPECT_EQ(fake.log.back(), "invalidate");
}

TEST(ScreenShotSets, AnEmptyViewRectangleGivesNoPictures)
{
    // The three rectangles have zero width, zero height, and right and bottom before left and top.
    for (RECT rect : {RECT{10, 10, 10, 500}, RECT{10, 10, 500, 10}, RECT{500, 500, 10, 10}})
    {
        FakeViewer fake;
        fake.viewRect = rect;
        EXPECT_TRUE(vcl_zm::GetView(nullptr, 4).empty());
        EXPECT_EQ(fake.pictures, 0);
    }
}

TEST(ScreenShotSets, AFailureDropsThePicturesAndRestoresTheDefaultView)
{
    FakeViewer fake;
    fake.pixels = [&fake](uint32_t, uint32_t, uint8_t*)
    {
        // The render throws once fake.pictures is 2, on the third picture.
        if (fake.pictures == 2) throw std::runtime_error("the third picture fails");
    };
    // The exception does not escape GetView: the list comes back empty, and the last commands are
    // perspective and then the default view.
    EXPECT_TRUE(vcl_zm::GetView(nullptr, 3).empty());
    ASSERT_GE(fake.log.size(), 2u);
    EXPECT_EQ(fake.log[fake.log.size() - 2], "btn_perspective click");
    EXPECT_EQ(fake.log.back(), "btn_view_default click");
}
