#pragma once
// Pictures of the viewer's 3D view: a bitmap of the view at a given size, the same as a PNG
// image, and sets of PNG pictures of standard views taken by driving the viewer's own ribbon
// commands and camera.

#include <cstdint>
#include <vector>

class TBitmap;
class TdxPNGImage;

namespace vcl
{

// A new 24-bit bitmap of the view (the caller owns it); null for a zero or oversized size or
// when the viewer cannot render.
TBitmap* GetScreenShot(void* pid, uint64_t width, uint64_t height);

} // namespace vcl

namespace vcl_zm
{

// The picture set: 0 the current view; 1 the default view; 2 two diagonal views from above and
// below; 3 four side views; 4 front and back. Larger values select nothing.
using View = uint32_t;

// The bitmap of vcl::GetScreenShot as a new PNG image; null where it gives null.
TdxPNGImage* GetScreenShotAsPng(void* pid, uint64_t width, uint64_t height);

// The pictures of the set at the 3D view's size, in the order taken; the caller owns them.
std::vector<TdxPNGImage*> GetView(void* pid, View view);

} // namespace vcl_zm
