#pragma once
// Icons: HICON over a 32-bit image with alpha, the standard icons drawn by our own code in the
// classic look (32 x 32), DrawIcon/DrawIconEx, and the class library's TIcon with the .ico format.

#include "platform/gfx/gdi_objects.h"
#include "platform/gfx/graphic.h"

DECLARE_HANDLE(HICON);

#ifndef MAKEINTRESOURCEW
#define MAKEINTRESOURCEW(i) ((LPWSTR)((ULONG_PTR)((WORD)(i))))
#endif
#ifndef IS_INTRESOURCE
#define IS_INTRESOURCE(r) ((((ULONG_PTR)(r)) >> 16) == 0)
#endif

#define IDI_APPLICATION MAKEINTRESOURCEW(32512)
#define IDI_HAND MAKEINTRESOURCEW(32513)
#define IDI_QUESTION MAKEINTRESOURCEW(32514)
#define IDI_EXCLAMATION MAKEINTRESOURCEW(32515)
#define IDI_ASTERISK MAKEINTRESOURCEW(32516)
#define IDI_SHIELD MAKEINTRESOURCEW(32518)
#define IDI_WARNING IDI_EXCLAMATION
#define IDI_ERROR IDI_HAND
#define IDI_INFORMATION IDI_ASTERISK

#define DI_MASK 0x0001
#define DI_IMAGE 0x0002
#define DI_NORMAL 0x0003
#define DI_COMPAT 0x0004
#define DI_DEFAULTSIZE 0x0008

#define ERROR_RESOURCE_DATA_NOT_FOUND 1812L
#define ERROR_RESOURCE_NAME_NOT_FOUND 1814L

// The standard icons for a null instance (shared: DestroyIcon leaves them); icons of modules are
// not served (ERROR_RESOURCE_DATA_NOT_FOUND).
HICON LoadIconW(HINSTANCE instance, LPCWSTR name);
inline HICON LoadIcon(HINSTANCE instance, LPCWSTR name)
{
    return LoadIconW(instance, name);
}
BOOL DestroyIcon(HICON icon);
HICON CopyIcon(HICON icon);
// At the icon's own size.
BOOL DrawIcon(HDC hdc, int x, int y, HICON icon);
// Scaled to width x height (0: the icon's size, or 32 x 32 with DI_DEFAULTSIZE). A brush fills the
// rectangle first. DI_IMAGE alone draws the colours without transparency (over black), DI_MASK
// alone blackens the opaque pixels; DI_NORMAL blends by the alpha.
BOOL DrawIconEx(HDC hdc, int x, int y, HICON icon, int width, int height, UINT step, HBRUSH background,
                UINT flags);

namespace pal
{

class GdiIcon : public GdiObject
{
public:
    GdiIcon() : GdiObject(0) {}
    CairoSurfacePtr m_image; // ARGB32, premultiplied
};

// An icon of a copy of the image (ARGB32); null for an empty image.
HICON CreateIconFromSurface(cairo_surface_t* image);
// The icon's image; null for an invalid handle.
cairo_surface_t* IconSurface(HICON icon);
// Paints a standard icon (IDI_* value) at 32 x 32 on a cleared ARGB32 surface; false for others.
bool PaintStandardIcon(int id, cairo_surface_t* surface);

} // namespace pal

class TIcon : public TGraphic
{
public:
    TIcon() = default;
    ~TIcon() override;

    void Assign(TPersistent* source) override;
    // The icon, made from the image when needed; the TIcon keeps owning it.
    HICON Handle();
    // Takes the icon over (a standard icon stays shared).
    void SetHandle(HICON icon);
    // Gives the icon up to the caller.
    HICON ReleaseHandle();
    bool HandleAllocated() const { return m_handle != nullptr; }

    int Width() const override;
    int Height() const override;
    // EInvalidGraphic: an icon's size comes with its image.
    void SetWidth(int value) override;
    void SetHeight(int value) override;
    void Draw(TCanvas* canvas, const TRect& rect) override;
    // The .ico format: the largest image is taken (32-bit, 24-bit, 8/4/1-bit with palette and mask,
    // or PNG); EInvalidGraphic on a damaged or unsupported file. Written as one 32-bit image.
    void LoadFromStream(TStream* stream) override;
    void SaveToStream(TStream* stream) override;

private:
    void Free();
    HICON m_handle = nullptr;
};
