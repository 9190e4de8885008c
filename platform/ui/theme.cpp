/*
 * Provides a small visual-styles layer. While styles are switched on, OpenThemeData hands out
 * handles for the button and combo box classes. DrawThemeBackground paints a push button or
 * drop-down button: a vertical gradient face, a rounded frame and, for combo boxes, an arrow.
 * Themes live in the shared handle table under HandleKind::Other, and g_open counts those not yet
 * closed. CloseThemeData deletes the Theme; switching styles off only makes new opens fail.
 */
#include "platform/ui/uxtheme.h"

#include <atomic>
#include <string>

#include "platform/ui/winuser.h"
#include "platform/win32/handle_table.h"
#include "platform/win32/kernel.h"

namespace
{

enum class ThemeClass
{
    Button,
    Combo
};

struct Theme
{
    ThemeClass kind;
};

// Off until SetVisualStylesActive turns it on; OpenThemeData and IsThemeActive read it.
bool g_active = false;
std::atomic<int> g_open{0};

Theme* Lookup(HTHEME theme)
{
    return pal::HandleTable::Instance().Get<Theme>(theme, pal::HandleKind::Other);
}

// A face and frame per state: top and bottom of the gradient, the frame.
struct Look
{
    COLORREF top, bottom, frame;
};

// Button and combo box states arrive as plain numbers, so a combo box state takes the look of the
// button state with the same value. State 1 and any unlisted value get the normal look.
Look LookOf(int state)
{
    switch (state)
    {
    case 2: // hot
        return {RGB(234, 246, 253), RGB(190, 230, 253), RGB(60, 127, 177)};
    case 3: // pressed
        return {RGB(206, 234, 250), RGB(140, 200, 235), RGB(44, 98, 139)};
    case 4: // disabled
        return {RGB(244, 244, 244), RGB(244, 244, 244), RGB(173, 178, 181)};
    case 5: // defaulted
        return {RGB(246, 246, 246), RGB(221, 221, 221), RGB(60, 127, 177)};
    default:
        return {RGB(246, 246, 246), RGB(221, 221, 221), RGB(150, 150, 150)};
    }
}

// Gradient colours use 16 bits per channel, so each 8-bit component is shifted up; for example,
// 190 becomes 48640.
TRIVERTEX Vertex(LONG x, LONG y, COLORREF c)
{
    return {x,
            y,
            static_cast<COLOR16>(GetRValue(c) << 8),
            static_cast<COLOR16>(GetGValue(c) << 8),
            static_cast<COLOR16>(GetBValue(c) << 8),
            0};
}

// The gradient fills the area inside the one-pixel frame, from (left+1, top+1) to (right-1,
// bottom-1). RoundRect then draws only the outline, with 4-pixel corners, because the null brush
// leaves the inside unpainted.
void DrawFace(HDC dc, const RECT& r, const Look& look)
{
    TRIVERTEX v[2] = {Vertex(r.left + 1, r.top + 1, look.top),
                      Vertex(r.right - 1, r.bottom - 1, look.bottom)};
    GRADIENT_RECT mesh = {0, 1};
    GradientFill(dc, v, 2, &mesh, 1, GRADIENT_FILL_RECT_V);
    HPEN pen = CreatePen(PS_SOLID, 1, look.frame);
    HGDIOBJ oldPen = SelectObject(dc, pen);
    HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(NULL_BRUSH));
    RoundRect(dc, r.left, r.top, r.right, r.bottom, 4, 4);
    SelectObject(dc, oldBrush);
    SelectObject(dc, oldPen);
    // The pen is selected out of the DC before it is deleted.
    DeleteObject(pen);
}

// The drop-down arrow: a small triangle pointing down in the middle of the rectangle.
void DrawArrow(HDC dc, const RECT& r, bool disabled)
{
    COLORREF color = disabled ? RGB(160, 160, 160) : RGB(64, 64, 64);
    // For a rectangle 0..20 by 0..10, the centre is (10, 5). The triangle spans x 6 to 14 at y 3,
    // with its tip at (10, 7).
    int cx = (r.left + r.right) / 2, cy = (r.top + r.bottom) / 2;
    POINT p[3] = {{cx - 4, cy - 2}, {cx + 4, cy - 2}, {cx, cy + 2}};
    HPEN pen = CreatePen(PS_SOLID, 1, color);
    HBRUSH brush = CreateSolidBrush(color);
    HGDIOBJ oldPen = SelectObject(dc, pen);
    HGDIOBJ oldBrush = SelectObject(dc, brush);
    Polygon(dc, p, 3);
    SelectObject(dc, oldBrush);
    SelectObject(dc, oldPen);
    DeleteObject(brush);
    DeleteObject(pen);
}

} // namespace

extern "C"
{

    HTHEME OpenThemeData(HWND, LPCWSTR classList)
    {
        if (!g_active || !classList)
        {
            SetLastError(static_cast<DWORD>(E_FAIL));
            return nullptr;
        }
        // The first known class of the semicolon-separated list, compared without case.
        std::u16string list(classList);
        // For "Edit;BUTTON", the first name matches nothing, the second lowers to "button", and a
        // button theme is opened. Only ASCII letters are lowered.
        size_t start = 0;
        // The <= lets an empty name after a trailing semicolon be checked; the loop ends once
        // start passes the end.
        while (start <= list.size())
        {
            size_t end = list.find(u';', start);
            if (end == std::u16string::npos) end = list.size();
            std::u16string name = list.substr(start, end - start);
            for (char16_t& c : name)
                if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c + 32);
            if (name == u"button" || name == u"combobox")
            {
                auto* theme = new Theme{name == u"button" ? ThemeClass::Button : ThemeClass::Combo};
                HTHEME handle = pal::HandleTable::Instance().Add(pal::HandleKind::Other, theme);
                // If the table refuses the handle, the Theme is freed and the call fails with
                // E_FAIL.
                if (!handle)
                {
                    delete theme;
                    break;
                }
                ++g_open;
                return handle;
            }
            start = end + 1;
        }
        SetLastError(static_cast<DWORD>(E_FAIL));
        return nullptr;
    }

    HRESULT CloseThemeData(HTHEME theme)
    {
        // Checked first, so an unknown or already closed handle leaves g_open unchanged.
        if (!Lookup(theme)) return E_HANDLE;
        delete static_cast<Theme*>(pal::HandleTable::Instance().Remove(theme, pal::HandleKind::Other));
        --g_open;
        return S_OK;
    }

    HRESULT DrawThemeBackground(HTHEME theme, HDC dc, int partId, int stateId, const RECT* rect,
                                const RECT* clipRect)
    {
        Theme* t = Lookup(theme);
        if (!t) return E_HANDLE;
        // Empty or inverted rectangles are refused before any drawing happens.
        if (!dc || !rect || rect->right <= rect->left || rect->bottom <= rect->top) return E_INVALIDARG;
        const bool button = t->kind == ThemeClass::Button;
        if ((button && partId != BP_PUSHBUTTON) || (!button && partId != CP_DROPDOWNBUTTON))
            return E_INVALIDARG;
        if (stateId < 1 || stateId > (button ? PBS_DEFAULTED : CBXS_DISABLED)) return E_INVALIDARG;
        // SaveDC and RestoreDC undo the clip change, so the caller's clip region and selected
        // objects are left as they were.
        int saved = SaveDC(dc);
        if (saved == 0) return E_INVALIDARG;
        if (clipRect) IntersectClipRect(dc, clipRect->left, clipRect->top, clipRect->right, clipRect->bottom);
        DrawFace(dc, *rect, LookOf(stateId));
        if (!button) DrawArrow(dc, *rect, stateId == CBXS_DISABLED);
        RestoreDC(dc, saved);
        return S_OK;
    }

    BOOL IsThemeActive()
    {
        return g_active ? TRUE : FALSE;
    }

} // extern "C"

namespace pal
{

void SetVisualStylesActive(bool active)
{
    g_active = active;
}

int OpenThemeCount()
{
    return g_open;
}

} // namespace pal
