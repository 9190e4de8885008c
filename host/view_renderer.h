#pragma once
// The stand-in viewer's pictures of its 3D view. Every object without children is a cube on a
// fixed grid (six by six per level, levels three units apart), seen through the camera: a
// perspective projection for a field of view above 0, else an orthogonal one whose zoom factor is
// the reciprocal of the view's height in model units. Hidden objects are not drawn,
// inactive ones are drawn as pale ghosts; clipping planes take away the objects whose centre lies on the side
// opposite to their direction; assigned colours are blended over the background by their alpha; selected
// objects get a yellow frame. The background shades with the view direction and its top row is red, so that a
// picture shows which way up it is.
//
// Over the scene come the 3D lines and labels plugins draw: a line between its two points seen
// through the camera, a label as a marker on its object (on the object's cube when the object is
// drawn, else at its point) with a box holding its title and text above it (below for a bottom
// label), in the label's colour.

#include <cstdint>
#include <string>
#include <vector>

#include "host/view_state.h"
#include "platform/win32/win_types.h"

namespace talmora
{

struct SceneItem
{
    uint64_t id = 0;
    viewer::Vector3d centre{};
    uint32_t baseColor = 0; // red bits 0-7, green 8-15, blue 16-23
};

struct OverlayLine
{
    viewer::Vector3d start{}, end{};
    uint32_t color = 0; // red bits 0-7, green 8-15, blue 16-23; drawn opaque
};

struct OverlayLabel
{
    uint64_t id = 0;
    viewer::Vector3d at{};
    uint32_t color = 0; // red bits 0-7, green 8-15, blue 16-23
    std::u16string title;
    std::u16string text;
    bool bottom = false;
};

struct Overlay
{
    std::vector<OverlayLine> lines;
    std::vector<OverlayLabel> labels;
};

class ViewRenderer
{
public:
    static constexpr double kCubeSize = 1.5;

    // Cube centres for the objects in this order.
    static std::vector<SceneItem> Layout(const std::vector<uint64_t>& ids,
                                         const std::vector<uint32_t>& colors);
    // A camera along the view's direction that shows all the items.
    static viewer::DirectionCamera Fit(const viewer::DirectionCamera& camera,
                                       const std::vector<SceneItem>& items);
    // width x height x 3 bytes, red, green, blue, the bottom row first.
    static void Render(const ViewState& view, const std::vector<SceneItem>& items, const Overlay& overlay,
                       uint32_t width, uint32_t height, uint8_t* buffer);
    // The object drawn at a pixel of such a picture (the nearest one there), 0 for the background.
    static uint64_t ObjectAt(const ViewState& view, const std::vector<SceneItem>& items, uint32_t width,
                             uint32_t height, int x, int y);

    // A picture of Render to opaque 32-bit pixels 0xAARRGGBB, the top row first, rows stride
    // bytes apart (a bitmap's or a cairo surface's), and back.
    static void ToPixels(const uint8_t* rgb, uint32_t width, uint32_t height, uint8_t* pixels, size_t stride);
    static void FromPixels(const uint8_t* pixels, size_t stride, uint32_t width, uint32_t height,
                           uint8_t* rgb);
    // A top-down 32-bit DIB section of that size for dc (null: the screen's), with its pixels in
    // bits; null when it cannot be made.
    static HBITMAP CreateTopDownBitmap(HDC dc, uint32_t width, uint32_t height, void** bits);
};

} // namespace talmora
