// Picking in the view's picture: the object ViewRenderer::ObjectAt names at a pixel is the one the
// picture shows there, hidden objects are never picked, and the background is nothing.

#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "host/view_renderer.h"

namespace
{

using talmora::SceneItem;
using talmora::ViewRenderer;
using talmora::ViewState;

ViewState Looking()
{
    ViewState view;
    view.camera.view_point = {10.0, -10.0, 10.0};
    view.camera.direction = {-0.57735026918962573, 0.57735026918962573, -0.57735026918962573};
    view.camera.up = {0.0, 0.0, 1.0};
    view.camera.zoom = 1.0;
    view.camera.fov = 60;
    return view;
}

TEST(ViewPicking, ThePickedObjectIsTheOneThePictureShows)
{
    const std::vector<uint64_t> ids{11, 12, 13, 14, 15, 16, 17};
    const std::vector<uint32_t> colors{0x0000FF, 0x00FF00, 0xFF0000, 0x00FFFF, 0xFF00FF, 0xFFFF00, 0x808080};
    std::vector<SceneItem> items = ViewRenderer::Layout(ids, colors);
    ViewState view = Looking();
    view.camera = ViewRenderer::Fit(view.camera, items);
    const uint32_t width = 160, height = 120;
    std::vector<uint8_t> rgb(size_t(width) * height * 3);
    ViewRenderer::Render(view, items, {}, width, height, rgb.data());
    std::set<uint64_t> seen;
    bool background = false;
    for (uint32_t y = 1; y < height; y += 3)
        for (uint32_t x = 0; x < width; x += 3)
        {
            const uint8_t* p = rgb.data() + ((size_t(height) - 1 - y) * width + x) * 3;
            const uint32_t color = p[0] | (p[1] << 8) | (p[2] << 16);
            const uint64_t id = ViewRenderer::ObjectAt(view, items, width, height, int(x), int(y));
            if (id == 0)
            {
                background = true;
                continue;
            }
            seen.insert(id);
            // Object edges round to whole pixels: the pixel shows the object or lies on its edge.
            const uint32_t expected = colors[id - 11];
            if (color != expected)
            {
                const uint64_t right = ViewRenderer::ObjectAt(view, items, width, height, int(x) + 1, int(y));
                const uint64_t below = ViewRenderer::ObjectAt(view, items, width, height, int(x), int(y) + 1);
                const uint64_t left = ViewRenderer::ObjectAt(view, items, width, height, int(x) - 1, int(y));
                const uint64_t above = ViewRenderer::ObjectAt(view, items, width, height, int(x), int(y) - 1);
                EXPECT_TRUE(right != id || below != id || left != id || above != id)
                    << "at " << x << "," << y << " object " << id;
            }
        }
    EXPECT_EQ(seen.size(), ids.size());
    EXPECT_TRUE(background);
    // A hidden object is not there to pick.
    view.SetValue(13, 0);
    for (uint32_t y = 0; y < height; ++y)
        for (uint32_t x = 0; x < width; ++x)
            ASSERT_NE(ViewRenderer::ObjectAt(view, items, width, height, int(x), int(y)), 13u);
}

} // namespace
