/*
 * Captures the viewer's 3D view as a 24-bit bitmap and builds sets of PNG pictures by driving the
 * viewer's ribbon commands and direction camera. GetScreenShot renders into a packed buffer of
 * three bytes per pixel and copies it into the bitmap upside down. GetScreenShotAsPng and GetView
 * wrap each bitmap in a PNG through ToPng, which deletes the bitmap. GetView reads the view
 * rectangle once, so all pictures of one set share a size. It keeps the images in a PictureSet,
 * which deletes them unless Release hands them out.
 */
#include "sdk/screenshot_sets.h"

#include <cmath>
#include <memory>

#include "platform/dx/dx_png_image.h"
#include "platform/gfx/bitmap.h"
#include "platform/gfx/png_io.h"
#include "sdk/viewer_api.h"

namespace vcl
{

TBitmap* GetScreenShot(void* pid, uint64_t width, uint64_t height)
{
    // A zero side gives null before any buffer or rendering.
    if (width == 0 || height == 0) return nullptr;
    // Sizes a bitmap cannot have are refused before a buffer is sized from them (and before they
    // are cut to the viewer's 32-bit sizes).
    if (width > 32767 || height > 32767 || width * height > static_cast<uint64_t>(pal::kMaxPngPixels))
        return nullptr;
    // Rows are packed with no padding, so an 800 by 600 view needs 800 * 600 * 3 = 1,440,000
    // bytes; the limits above keep this product in range.
    std::vector<uint8_t> buffer(width * height * 3, 0);
    if (!render_screenshot(pid, static_cast<uint32_t>(width), static_cast<uint32_t>(height), buffer.data()))
        return nullptr;
    const int w = static_cast<int>(width);
    const int h = static_cast<int>(height);
    auto bitmap = std::make_unique<TBitmap>();
    bitmap->SetPixelFormat(pf24bit);
    bitmap->SetSize(w, h);
    // The viewer hands the bottom row first, each pixel red, green, blue.
    for (int i = 0; i < h; ++i)
    {
        const uint8_t* source = buffer.data() + static_cast<size_t>(i) * w * 3;
        auto* row = static_cast<uint8_t*>(bitmap->ScanLine(h - 1 - i));
        for (int x = 0; x < w; ++x)
        {
            // The byte order is swapped, so the bitmap row holds blue, green, red.
            row[x * 3 + 0] = source[x * 3 + 2];
            row[x * 3 + 1] = source[x * 3 + 1];
            row[x * 3 + 2] = source[x * 3 + 0];
        }
    }
    // Ownership passes to the caller here; until then the unique_ptr deletes the bitmap if a step
    // above throws.
    return bitmap.release();
}

} // namespace vcl

namespace vcl_zm
{

namespace
{

// The bitmap's picture as a new PNG image; the bitmap is deleted in every case.
TdxPNGImage* ToPng(TBitmap* picture)
{
    // Ownership is taken before anything can throw, so the bitmap is deleted even when Assign
    // fails.
    std::unique_ptr<TBitmap> bitmap(picture);
    auto png = std::make_unique<TdxPNGImage>();
    png->Assign(bitmap.get());
    return png.release();
}

// Deletes the images when the set is given up.
struct PictureSet
{
    std::vector<TdxPNGImage*> images;
    ~PictureSet()
    {
        for (TdxPNGImage* image : images)
            delete image;
    }
    std::vector<TdxPNGImage*> Release()
    {
        std::vector<TdxPNGImage*> out;
        out.swap(images);
        return out;
    }
};

void Click(void* pid, const char16_t* item)
{
    item_command(pid, item, u"click");
}

} // namespace

TdxPNGImage* GetScreenShotAsPng(void* pid, uint64_t width, uint64_t height)
{
    TBitmap* bitmap = vcl::GetScreenShot(pid, width, height);
    return bitmap ? ToPng(bitmap) : nullptr;
}

std::vector<TdxPNGImage*> GetView(void* pid, View view)
{
    RECT rect{};
    get_view_rect(pid, &rect);
    // A number above 4 returns an empty set, but only after the rectangle has been read.
    if (view > 4) return {};
    // Sizes of an inverted rectangle read as zero: no pictures.
    const uint64_t width = rect.right > rect.left ? static_cast<uint64_t>(rect.right - rect.left) : 0;
    const uint64_t height = rect.bottom > rect.top ? static_cast<uint64_t>(rect.bottom - rect.top) : 0;

    PictureSet set;
    auto take = [&]
    {
        if (TBitmap* bitmap = vcl::GetScreenShot(pid, width, height))
        {
            // Room first, so that a failed append never loses the image.
            set.images.reserve(set.images.size() + 1);
            set.images.push_back(ToPng(bitmap));
        }
    };
    auto sweep = [&](const std::vector<viewer::Vector3d>& directions)
    {
        // The camera in use is saved here and set back after the last direction, so a sweep leaves
        // the view as it found it.
        viewer::DirectionCamera kept{};
        get_direction_camera(pid, &kept);
        for (const viewer::Vector3d& d : directions)
        {
            viewer::DirectionCamera camera{};
            camera.view_point = {0, 0, 0};
            camera.direction = d;
            // Only a straight-down or straight-up direction (|z| of 1) takes y as up; every other
            // direction, the diagonals included, keeps z as up.
            camera.up = std::fabs(d.z) >= 1.0 ? viewer::Vector3d{0, 1, 0} : viewer::Vector3d{0, 0, 1};
            camera.zoom = 1.0;
            camera.fov = 0;
            set_direction_camera(pid, &camera);
            // Each direction is zoomed to all objects, so the whole model fills every picture.
            zoom_to(pid, get_all_objects_id(pid));
            invalidate(pid);
            take();
        }
        set_direction_camera(pid, &kept);
        invalidate(pid);
    };
    auto reset = [&](const char16_t* projection)
    {
        Click(pid, u"btn_clear_all_offsets");
        Click(pid, u"btn_storey_reset");
        Click(pid, projection);
    };

    try
    {
        // With k = 1/√3, (k, k, k) has length 1.
        const double k = 1.0 / std::sqrt(3.0);
        switch (view)
        {
        case 0:
            take();
            break;
        case 1:
            reset(u"btn_perspective");
            Click(pid, u"btn_view_default");
            Click(pid, u"btn_reset");
            take();
            break;
        case 2:
            reset(u"btn_perspective");
            // Both directions have z = -k, so both look downward, from opposite corners.
            sweep({{-k, -k, -k}, {k, k, -k}});
            break;
        case 3:
            reset(u"btn_perspective");
            // Four horizontal directions: towards -x, -y, +x and +y, in that order.
            sweep({{-1, 0, 0}, {0, -1, 0}, {1, 0, 0}, {0, 1, 0}});
            break;
        case 4:
            reset(u"btn_oblique");
            Click(pid, u"btn_view_front");
            Click(pid, u"btn_reset");
            take();
            Click(pid, u"btn_view_back");
            Click(pid, u"btn_reset");
            take();
            // Set 4 ends back in the perspective default view.
            Click(pid, u"btn_perspective");
            Click(pid, u"btn_view_default");
            break;
        }
    }
    catch (...)
    {
        // Release empties the set first, so these images are deleted once here and not again by
        // the destructor.
        for (TdxPNGImage* image : set.Release())
            delete image;
        // The viewer is returned to the perspective default view, and no pictures are returned.
        Click(pid, u"btn_perspective");
        Click(pid, u"btn_view_default");
        return {};
    }
    // The set is emptied, so its destructor deletes nothing and the caller owns every image.
    return set.Release();
}

} // namespace vcl_zm
