/*
 * Draws the viewer's picture of its objects as flat squares into an RGB buffer, and finds the
 * object under a pixel. FrameOf turns the camera into an orthonormal frame. Projector maps scene
 * points to pixel coordinates with a depth and a pixels-per-unit scale. Place keeps the shown,
 * unclipped items and sorts them far to near; Render and ObjectAt both go through Place, so a hit
 * test agrees with the painting order. Render fills the background and paints the squares;
 * DrawOverlay then copies the buffer into a GDI bitmap, draws lines and labels there and copies
 * the result back.
 */
#include "host/view_renderer.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "host/vector_math.h"
#include "platform/gfx/wingdi.h"

namespace talmora
{

namespace
{

using viewer::Vector3d;

// The unit vector, or the fallback for a zero one.
Vector3d Unit(const Vector3d& a, const Vector3d& fallback)
{
    double length = std::sqrt(Dot(a, a));
    // The negated test also sends a NaN length to the fallback, since every comparison with NaN is
    // false.
    if (!(length > 1e-12) || !std::isfinite(length)) return fallback;
    return Scale(a, 1.0 / length);
}

struct Rgb
{
    double r, g, b;
};

Rgb Mix(const Rgb& under, const Rgb& over, double alpha)
{
    return {under.r + (over.r - under.r) * alpha, under.g + (over.g - under.g) * alpha,
            under.b + (over.b - under.b) * alpha};
}

Rgb FromWord(uint32_t color)
{
    // The word's low byte is red, as in a GDI COLORREF: 0x0000FF is pure red.
    return {double(color & 0xFF), double((color >> 8) & 0xFF), double((color >> 16) & 0xFF)};
}

uint8_t Byte(double v)
{
    return static_cast<uint8_t>(std::clamp(std::lround(v), 0L, 255L));
}

// The camera's frame: right and up vectors on the screen, forward into it.
struct Frame
{
    Vector3d forward, right, up;
};

Frame FrameOf(const viewer::DirectionCamera& camera)
{
    Frame f;
    // Forward falls back to +y and up to +z when they are zero. Example: forward (0,1,0) with up
    // (0,0,1) gives right (1,0,0), and up stays (0,0,1).
    f.forward = Unit(camera.direction, {0, 1, 0});
    Vector3d up = Unit(camera.up, {0, 0, 1});
    f.right = Cross(f.forward, up);
    // When forward and up are parallel there is no right vector, so forward is crossed with an
    // axis far from it: z, unless forward nearly points along z.
    if (Dot(f.right, f.right) < 1e-12)
        f.right = Cross(f.forward, std::abs(f.forward.z) < 0.9 ? Vector3d{0, 0, 1} : Vector3d{0, 1, 0});
    f.right = Unit(f.right, {1, 0, 0});
    // Recomputed from right and forward, so the three vectors stay at right angles even when the
    // camera's up leaned towards its direction.
    f.up = Cross(f.right, f.forward);
    return f;
}

// Points of the scene to picture coordinates (y from the top) and their depth along the view.
class Projector
{
public:
    // fov is in degrees, clamped to 1..179. The focal length is the pixel distance at which half
    // the picture height spans half the field of view: fov 90 at height 600 gives 300 / tan 45° =
    // 300. In the orthogonal case a model unit spans height × zoom pixels, so zoom 0.1 at height
    // 600 gives 60; a zoom that is not positive and finite counts as 1.
    Projector(const viewer::DirectionCamera& camera, uint32_t width, uint32_t height)
        : m_camera(camera), m_frame(FrameOf(camera)), m_width(width), m_height(height),
          m_perspective(camera.fov > 0),
          m_focal(m_perspective ? (height / 2.0) / std::tan(std::clamp(camera.fov, 1, 179) * M_PI / 360.0)
                                : 0),
          m_perUnit(height * (camera.zoom > 0 && std::isfinite(camera.zoom) ? camera.zoom : 1.0))
    {
    }
    const Frame& View() const { return m_frame; }

    struct Point
    {
        double x, y, depth, scale;
    };
    // Nothing for a point behind the camera or numbers that make no picture.
    std::optional<Point> Project(const Vector3d& point) const
    {
        Vector3d v = Sub(point, m_camera.view_point);
        double depth = Dot(v, m_frame.forward);
        // The perspective scale falls with depth: at focal 300, a point 10 units ahead is drawn at
        // 30 pixels per unit. Points nearer than 0.05 get scale 0 and are dropped.
        double scale = m_perspective ? (depth > 0.05 ? m_focal / depth : 0) : m_perUnit;
        if (scale <= 0 || !std::isfinite(scale)) return std::nullopt;
        // Screen y grows downwards, so the up component is subtracted from the centre.
        Point p{m_width / 2.0 + Dot(v, m_frame.right) * scale, m_height / 2.0 - Dot(v, m_frame.up) * scale,
                depth, scale};
        if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.depth)) return std::nullopt;
        return p;
    }

private:
    viewer::DirectionCamera m_camera;
    Frame m_frame;
    double m_width, m_height;
    bool m_perspective;
    double m_focal, m_perUnit;
};

// The squares the items show as on the picture (centre, half side), far ones first, so that near
// ones cover them.
struct Placed
{
    double depth, sx, sy, half;
    const SceneItem* item;
};

std::vector<Placed> Place(const ViewState& view, const std::vector<SceneItem>& items,
                          const Projector& projector)
{
    std::vector<Placed> placed;
    for (const SceneItem& item : items)
    {
        // An object whose value is 0 is left out of both the picture and hit tests.
        if (view.ValueOf(item.id) == 0) continue;
        bool clipped = false;
        for (const viewer::CuttingPlane& plane : view.planes)
            if (Dot(Sub(item.centre, plane.location), plane.direction) < 0) clipped = true;
        if (clipped) continue;
        auto point = projector.Project(item.centre);
        // A camera of absurd numbers shows nothing rather than drawing at undefined places.
        if (!point || !std::isfinite(ViewRenderer::kCubeSize / 2.0 * point->scale)) continue;
        placed.push_back(
            {point->depth, point->x, point->y, ViewRenderer::kCubeSize / 2.0 * point->scale, &item});
    }
    // The sort is stable, so items at equal depth keep their Layout order, and later ones are
    // painted over earlier ones.
    std::stable_sort(placed.begin(), placed.end(),
                     [](const Placed& a, const Placed& b) { return a.depth > b.depth; });
    return placed;
}

// Keeps a coordinate within reach of the picture, so that cairo gets no absurd numbers.
double Near(double v, double size)
{
    // For an 800-pixel width the range is -4200 to 5000, which keeps the lround and int
    // conversions that follow within range.
    return std::clamp(v, -4.0 * size - 1000.0, 5.0 * size + 1000.0);
}

// The overlay is drawn with the platform's GDI, as the viewer's own drawing code would: pens,
// brushes and text in a 32-bit bitmap that takes the scene's pixels and gives them back.
void DrawOverlay(const Overlay& overlay, const std::vector<SceneItem>& items, const ViewState& view,
                 const Projector& projector, uint32_t width, uint32_t height, uint8_t* buffer)
{
    if (overlay.lines.empty() && overlay.labels.empty()) return;
    void* bits = nullptr;
    // If the bitmap cannot be made, the picture stays without its overlay and Render does not
    // fail.
    HBITMAP bitmap = ViewRenderer::CreateTopDownBitmap(nullptr, width, height, &bits);
    if (!bitmap || !bits)
    {
        if (bitmap) DeleteObject(bitmap);
        return;
    }
    ViewRenderer::ToPixels(buffer, width, height, static_cast<uint8_t*>(bits), size_t(width) * 4);
    // GDI may batch its drawing. Flushing after the bits were written directly, and again before
    // they are read back, keeps both views of the bitmap in step.
    GdiFlush();
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ oldBitmap = SelectObject(dc, bitmap);

    for (const OverlayLine& line : overlay.lines)
    {
        auto a = projector.Project(line.start), b = projector.Project(line.end);
        if (!a || !b) continue;
        // Masked to the colour's low three bytes, the COLORREF layout GDI expects.
        HPEN pen = CreatePen(PS_SOLID, 2, line.color & 0xFFFFFF);
        HGDIOBJ oldPen = SelectObject(dc, pen);
        MoveToEx(dc, int(std::lround(Near(a->x, width))), int(std::lround(Near(a->y, height))), nullptr);
        LineTo(dc, int(std::lround(Near(b->x, width))), int(std::lround(Near(b->y, height))));
        SelectObject(dc, oldPen);
        DeleteObject(pen);
    }

    // A negative height asks GDI for a character height of 11 units rather than a cell height.
    HFONT font = CreateFontW(-11, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, u"Tahoma");
    HGDIOBJ oldFont = SelectObject(dc, font);
    HPEN black = CreatePen(PS_SOLID, 1, RGB(0, 0, 0));
    HGDIOBJ oldPen = SelectObject(dc, black);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, RGB(0, 0, 0));
    for (const OverlayLabel& label : overlay.labels)
    {
        // On the object's cube when it is drawn: the pictures place objects on a grid of their own.
        Vector3d anchor = label.at;
        for (const SceneItem& item : items)
            if (item.id == label.id && view.ValueOf(item.id) != 0)
            {
                anchor = {item.centre.x, item.centre.y, item.centre.z + ViewRenderer::kCubeSize / 2};
                break;
            }
        auto p = projector.Project(anchor);
        if (!p) continue;
        const int x = int(std::lround(Near(p->x, width))), y = int(std::lround(Near(p->y, height)));
        SIZE titleSize{}, textSize{};
        GetTextExtentPoint32W(dc, label.title.c_str(), int(label.title.size()), &titleSize);
        GetTextExtentPoint32W(dc, label.text.c_str(), int(label.text.size()), &textSize);
        // Worked example: a title 60 pixels wide and a text 80 pixels wide at line height 13 give
        // a box 88 wide and 30 high. Its top lies at y - 40 for a label above the marker, or at y
        // + 10 for one below it.
        const int lineHeight = std::max<int>(titleSize.cy, 13);
        const int boxWidth = std::max(titleSize.cx, textSize.cx) + 8;
        const int boxHeight = (label.text.empty() ? 1 : 2) * lineHeight + 4;
        const int boxTop = label.bottom ? y + 10 : y - 10 - boxHeight;
        // A stem from the marker to the box, the marker, the box with the two texts.
        MoveToEx(dc, x, y, nullptr);
        // The stem ends at the box edge facing the marker: the top edge for a bottom label, the
        // bottom edge otherwise.
        LineTo(dc, x, label.bottom ? boxTop : boxTop + boxHeight);
        HBRUSH fill = CreateSolidBrush(label.color & 0xFFFFFF);
        HGDIOBJ oldBrush = SelectObject(dc, fill);
        // A 9-pixel circle centred on the marker. It and the box are outlined with the black pen
        // selected above and filled with the label's brush.
        Ellipse(dc, x - 4, y - 4, x + 5, y + 5);
        Rectangle(dc, x - boxWidth / 2, boxTop, x - boxWidth / 2 + boxWidth, boxTop + boxHeight);
        SelectObject(dc, oldBrush);
        DeleteObject(fill);
        TextOutW(dc, x - boxWidth / 2 + 4, boxTop + 2, label.title.c_str(), int(label.title.size()));
        if (!label.text.empty())
            TextOutW(dc, x - boxWidth / 2 + 4, boxTop + 2 + lineHeight, label.text.c_str(),
                     int(label.text.size()));
    }
    SelectObject(dc, oldPen);
    DeleteObject(black);
    SelectObject(dc, oldFont);
    DeleteObject(font);
    SelectObject(dc, oldBitmap);
    DeleteDC(dc);
    GdiFlush();
    // Row y of the top-down bitmap returns to buffer row height - 1 - y, since the buffer holds
    // the bottom row first.
    ViewRenderer::FromPixels(static_cast<const uint8_t*>(bits), size_t(width) * 4, width, height, buffer);
    DeleteObject(bitmap);
}

} // namespace

std::vector<SceneItem> ViewRenderer::Layout(const std::vector<uint64_t>& ids,
                                            const std::vector<uint32_t>& colors)
{
    std::vector<SceneItem> items;
    items.reserve(ids.size());
    for (size_t k = 0; k < ids.size(); ++k)
    {
        SceneItem item;
        item.id = ids[k];
        // Six columns two units apart, then six rows two units apart, then a new level three units
        // up: k = 40 gives (8, 0, 3).
        item.centre = {double(k % 6) * 2.0, double(k / 6 % 6) * 2.0, double(k / 36) * 3.0};
        item.baseColor = k < colors.size() ? colors[k] : 0xB4B4B4;
        items.push_back(item);
    }
    return items;
}

viewer::DirectionCamera ViewRenderer::Fit(const viewer::DirectionCamera& camera,
                                          const std::vector<SceneItem>& items)
{
    viewer::DirectionCamera fitted = camera;
    Vector3d low{0, 0, 0}, high{0, 0, 0};
    for (size_t i = 0; i < items.size(); ++i)
    {
        const Vector3d& c = items[i].centre;
        // The first centre seeds the box. With no items the box stays at the origin and the radius
        // is just kCubeSize.
        if (i == 0) low = high = c;
        low = {std::min(low.x, c.x), std::min(low.y, c.y), std::min(low.z, c.z)};
        high = {std::max(high.x, c.x), std::max(high.y, c.y), std::max(high.z, c.z)};
    }
    Vector3d centre = Scale({low.x + high.x, low.y + high.y, low.z + high.z}, 0.5);
    Vector3d half = Scale(Sub(high, low), 0.5);
    // Half the box diagonal plus a cube's size encloses every cube around the centre.
    double radius = std::sqrt(Dot(half, half)) + kCubeSize;
    Frame f = FrameOf(camera);
    if (camera.fov > 0)
    {
        double halfAngle = std::clamp(camera.fov, 1, 179) * M_PI / 360.0;
        // Backing off by radius / sin(half angle) puts the enclosing sphere just inside the view
        // cone: fov 60 gives a distance of twice the radius.
        fitted.view_point = Sub(centre, Scale(f.forward, radius / std::sin(halfAngle)));
    }
    else
    {
        fitted.view_point = Sub(centre, Scale(f.forward, radius * 3.0));
        // Orthogonal case: the view height becomes 2.2 radii, so the sphere's diameter fills 1/1.1
        // of it. The distance only keeps the camera outside the sphere.
        fitted.zoom = 1.0 / (2.2 * radius);
    }
    return fitted;
}

void ViewRenderer::Render(const ViewState& view, const std::vector<SceneItem>& items, const Overlay& overlay,
                          uint32_t width, uint32_t height, uint8_t* buffer)
{
    const Projector projector(view.camera, width, height);
    const Frame& f = projector.View();
    // Background: shaded by the view direction, lighter towards the bottom.
    const Rgb sky{110 + f.forward.x * 60, 150 + f.forward.y * 60, 200 + f.forward.z * 50};
    // Pixel (x, y) of the picture, y from the top; the buffer holds the bottom row first.
    auto at = [&](long x, long y)
    { return buffer + ((size_t(height) - 1 - size_t(y)) * width + size_t(x)) * 3; };
    auto put = [&](long x, long y, const Rgb& c)
    {
        uint8_t* p = at(x, y);
        p[0] = Byte(c.r);
        p[1] = Byte(c.g);
        p[2] = Byte(c.b);
    };
    auto get = [&](long x, long y)
    {
        const uint8_t* p = at(x, y);
        return Rgb{double(p[0]), double(p[1]), double(p[2])};
    };
    for (uint32_t y = 0; y < height; ++y)
    {
        // Row 0 is pure red. Lower rows move from the sky colour towards light grey, reaching 60%
        // of the way at the bottom.
        Rgb row = y == 0 ? Rgb{255, 0, 0} : Mix(sky, {235, 235, 235}, double(y) / height * 0.6);
        for (uint32_t x = 0; x < width; ++x)
            put(x, y, row);
    }

    const std::vector<Placed> placed = Place(view, items, projector);
    for (const Placed& p : placed)
    {
        auto colored = view.colors.find(p.item->id);
        const bool selected = view.IsSelected(p.item->id);
        const bool active = view.IsActive(p.item->id);
        // Capped at width + height, so a cube very close to the camera still rounds to long values
        // and only covers the picture.
        const double half = std::min(p.half, double(width + height));
        const long left = std::lround(p.sx - half), right = std::lround(p.sx + half);
        const long top = std::lround(p.sy - half), bottom = std::lround(p.sy + half);
        // The frame is a sixth of the half side, and at least one pixel: a half side of 30 pixels
        // gives a 5-pixel frame.
        const long frame = std::max(1L, std::lround(half / 6));
        for (long y = std::max(0L, top); y <= std::min(long(height) - 1, bottom); ++y)
            for (long x = std::max(0L, left); x <= std::min(long(width) - 1, right); ++x)
            {
                // Starts from what is already there, the background or a farther cube, which an
                // assigned colour is blended over.
                Rgb pixel = get(x, y);
                bool edge = x - left < frame || right - x < frame || y - top < frame || bottom - y < frame;
                if (selected && edge)
                    pixel = {255, 230, 0};
                else if (colored != view.colors.end())
                    pixel = Mix(pixel, FromWord(colored->second), double(colored->second >> 24) / 255.0);
                else
                    pixel = FromWord(p.item->baseColor);
                // Inactive objects are ghosts of themselves.
                if (!active) pixel = Mix(pixel, {225, 225, 225}, 0.7);
                put(x, y, pixel);
            }
    }
    DrawOverlay(overlay, items, view, projector, width, height, buffer);
}

uint64_t ViewRenderer::ObjectAt(const ViewState& view, const std::vector<SceneItem>& items, uint32_t width,
                                uint32_t height, int x, int y)
{
    // Uses the same Place as Render and walks it from the nearest item back, so the first square
    // that contains the point is the one painted last.
    const std::vector<Placed> placed = Place(view, items, Projector(view.camera, width, height));
    for (auto it = placed.rbegin(); it != placed.rend(); ++it)
        if (std::abs(x - it->sx) <= it->half && std::abs(y - it->sy) <= it->half) return it->item->id;
    return 0;
}

HBITMAP ViewRenderer::CreateTopDownBitmap(HDC dc, uint32_t width, uint32_t height, void** bits)
{
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = static_cast<LONG>(width);
    // A negative height makes the section top-down, so row 0 of bits is the picture's top row.
    info.bmiHeader.biHeight = -static_cast<LONG>(height);
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    *bits = nullptr;
    return CreateDIBSection(dc, &info, DIB_RGB_COLORS, bits, nullptr, 0);
}

void ViewRenderer::ToPixels(const uint8_t* rgb, uint32_t width, uint32_t height, uint8_t* pixels,
                            size_t stride)
{
    for (uint32_t y = 0; y < height; ++y)
    {
        const uint8_t* in = rgb + size_t(height - 1 - y) * width * 3; // the picture's bottom row first
        auto* out = reinterpret_cast<uint32_t*>(pixels + size_t(y) * stride);
        for (uint32_t x = 0; x < width; ++x)
            out[x] = 0xFF000000u | uint32_t(in[x * 3]) << 16 | uint32_t(in[x * 3 + 1]) << 8 | in[x * 3 + 2];
    }
}

void ViewRenderer::FromPixels(const uint8_t* pixels, size_t stride, uint32_t width, uint32_t height,
                              uint8_t* rgb)
{
    for (uint32_t y = 0; y < height; ++y)
    {
        uint8_t* out = rgb + size_t(height - 1 - y) * width * 3;
        const auto* in = reinterpret_cast<const uint32_t*>(pixels + size_t(y) * stride);
        for (uint32_t x = 0; x < width; ++x)
        {
            // Red comes from bits 16-23; the alpha byte is dropped.
            out[x * 3] = static_cast<uint8_t>(in[x] >> 16);
            out[x * 3 + 1] = static_cast<uint8_t>(in[x] >> 8);
            out[x * 3 + 2] = static_cast<uint8_t>(in[x]);
        }
    }
}

} // namespace talmora
