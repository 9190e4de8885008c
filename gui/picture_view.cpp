/*
 * Paints a PNG picture centred on a white client area, scaled down to fit when auto scale is on,
 * with a row of square overlay buttons along its top-left edge. Paint is the only drawing path. It
 * draws the background, then the picture clipped to its destination rectangle, then recomputes the
 * button rectangles from the button image list and draws the buttons. The mouse handlers only flip
 * each button's hovered and pressed flags and invalidate the affected rectangles, so the next
 * Paint shows the new state. Hit testing uses the rectangles from the last paint.
 */
#include "gui/picture_view.h"

#include <algorithm>
#include <cmath>

#include "platform/dx/dx_png_image.h"
#include "platform/gfx/canvas.h"
#include "platform/rtl/exceptions.h"

namespace
{

// Half-open test: the right and bottom edges lie outside, so two buttons that touch at x = 29
// never both claim that column.
bool Inside(const TRect& r, int x, int y)
{
    return r.left <= x && x < r.right && r.top <= y && y < r.bottom;
}

// Smallest rectangle covering both, so a hover change repaints the button and its caption band
// together.
TRect Union(const TRect& a, const TRect& b)
{
    return TRect(std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
                 std::max(a.bottom, b.bottom));
}

} // namespace

TPictureView::TPictureView(TComponent* owner) : TCustomControl(owner)
{
    // The white fill and the picture drawn over it reach the screen as one image, and
    // InvalidateRect below asks for no erase.
    SetDoubleBuffered(true);
}

TPictureView::~TPictureView()
{
    // The view owns only the picture; the stream stays with whoever set it.
    delete m_picture;
}

void TPictureView::SetPicture(TdxPNGImage* picture)
{
    // Setting the current picture again must not delete it, or the view would keep a freed
    // pointer.
    if (picture == m_picture) return;
    delete m_picture;
    m_picture = picture;
}

void TPictureView::LoadPicture(TStream* stream)
{
    // The old picture goes first, even when the new stream is null.
    SetPicture(nullptr);
    m_imageStream = stream;
    if (!stream) return;
    auto* picture = new TdxPNGImage();
    try
    {
        // Rewound so that a stream already read from still decodes from its start.
        stream->SetPosition(0);
        picture->LoadFromStream(stream);
    }
    catch (const Exception&)
    {
        // Only Exception-derived failures are caught. The stream stays set, so Paint still calls
        // DrawImage, which finds no picture and leaves the background.
        delete picture;
        return;
    }
    SetPicture(picture);
}

void TPictureView::SetScale(double scale)
{
    // NaN, infinities, zero and negatives are ignored. With auto scale on, the value is
    // overwritten at the next paint anyway.
    if (scale > 0 && std::isfinite(scale)) m_scale = scale;
}

// Opaque fills go through the canvas, the half-transparent caption band through AlphaBlend.
void TPictureView::Paint()
{
    DrawBackground();
    if (m_imageStream)
    {
        // A picture that cannot be drawn leaves the background: nothing leaves the paint handler.
        try
        {
            DrawImage();
        }
        catch (const Exception&)
        {
            // Paints white over whatever part of the picture was drawn before the failure.
            DrawBackground();
        }
    }
    // Rectangles are recomputed on each paint, so a changed image list or caption takes effect
    // here.
    CalcButtonsRects();
    DrawButtons();
}

void TPictureView::DrawBackground()
{
    Canvas()->Brush()->SetStyle(bsSolid);
    Canvas()->Brush()->SetColor(clWhite);
    Canvas()->FillRect(ClientRect());
}

void TPictureView::CalculateScale()
{
    const int cw = ClientWidth();
    const int ch = ClientHeight();
    // A zero or negative client size keeps the previous scale.
    if (cw <= 0 || ch <= 0) return;
    const int iw = m_picture ? m_picture->Width() : 0;
    const int ih = m_picture ? m_picture->Height() : 0;
    // An axis needs shrinking only when the picture exceeds it, and the larger ratio wins so both
    // axes fit. Example: 800x600 in a 400x400 client gives 2 and 1.5, so the scale is 2 and the
    // picture is drawn at 400x300.
    const double sx = iw > cw ? static_cast<double>(iw) / cw : 1.0;
    const double sy = ih > ch ? static_cast<double>(ih) / ch : 1.0;
    m_scale = std::max(sx, sy);
}

void TPictureView::DrawImage()
{
    // The scale is computed before the null check, so with no picture it becomes 1.
    if (m_autoScale) CalculateScale();
    if (!m_picture) return;
    const int cw = ClientWidth();
    const int ch = ClientHeight();
    const int iw = m_picture->Width();
    const int ih = m_picture->Height();
    // An empty picture or client area leaves m_destination as it was.
    if (cw <= 0 || ch <= 0 || iw <= 0 || ih <= 0) return;
    // The size of the whole picture at this scale; with auto scale off it may exceed the view,
    // and the picture is then cut at its right and bottom, not squeezed.
    const int fullWidth = static_cast<int>(iw / m_scale);
    const int fullHeight = static_cast<int>(ih / m_scale);
    const int dw = std::min(fullWidth, cw);
    const int dh = std::min(fullHeight, ch);
    if (dw <= 0 || dh <= 0) return;
    // Centring truncates: a 400x300 picture in a 400x400 client starts at y = 50, and an odd slack
    // loses the half pixel.
    const int x = static_cast<int>((cw - dw) * 0.5);
    const int y = static_cast<int>((ch - dh) * 0.5);
    m_destination = TRect(x, y, x + dw, y + dh);
    // The source part (from the top-left corner, iw - (dw' - cw) * scale wide when cut) is drawn
    // by drawing the whole picture at the scale, clipped to the destination.
    HDC dc = Canvas()->Handle();
    // Saving and restoring the DC keeps the clip from reaching the button drawing that follows.
    const int saved = SaveDC(dc);
    IntersectClipRect(dc, m_destination.left, m_destination.top, m_destination.right, m_destination.bottom);
    // The picture is drawn at its full scaled size from the same top-left corner. Example: scale
    // 0.5 and a 300x200 picture in a 400x300 client give a 600x400 drawing clipped to 400x300 at
    // 0,0.
    m_picture->StretchDraw(dc, TRect(x, y, x + fullWidth, y + fullHeight), 255);
    RestoreDC(dc, saved);
}

void TPictureView::DrawBorder()
{
    // With a clear brush, Rectangle draws only the silver outline of the last destination.
    Canvas()->Brush()->SetStyle(bsClear);
    Canvas()->Pen()->SetColor(clSilver);
    Canvas()->Rectangle(m_destination);
}

void TPictureView::CalcButtonsRects()
{
    // The square side is the image width plus 8, or 20 without images. With 16-pixel images a is
    // 24, so the buttons sit at x = 5, 29, 53 with no gap, all spanning y 5 to 29.
    const int a = m_buttonImages ? m_buttonImages->Width() + 8 : 20;
    for (size_t k = 0; k < m_buttons.size(); ++k)
    {
        const int left = 5 + static_cast<int>(k) * a;
        m_buttons[k].rect = TRect(left, 5, left + a, 5 + a);
        CalcButtonCaption(m_buttons[k]);
    }
}

void TPictureView::CalcButtonCaption(Button& button)
{
    const int width = Canvas()->TextWidth(button.caption);
    const int height = Canvas()->TextHeight(button.caption);
    const TRect& r = button.rect;
    // The caption box starts 5 pixels below the button and is 5 pixels wider and taller than the
    // text. Example: a button (5,5,29,29) with 40x13 text gives (5,34,50,52).
    button.captionRect = TRect(r.left, r.bottom + 5, r.left + width + 5, r.bottom + height + 10);
}

void TPictureView::DrawButtons()
{
    for (const Button& button : m_buttons)
    {
        DrawButtonBackground(button);
        if (m_buttonImages) DrawButtonImage(button);
        // A caption appears only for an enabled button under the pointer.
        if (button.hovered && button.enabled) DrawButtonCaption(button);
    }
}

void TPictureView::DrawButtonBackground(const Button& button)
{
    TColor color = clWhite;
    // Disabled buttons stay white whatever their flags, and pressed takes precedence over hover.
    if (button.enabled)
    {
        if (button.pressed)
            color = m_pressedColor;
        else if (button.hovered)
            color = m_hoverColor;
    }
    Canvas()->Brush()->SetStyle(bsSolid);
    // ColorToRGB turns system colour constants into a plain RGB value before the fill.
    Canvas()->Brush()->SetColor(static_cast<TColor>(ColorToRGB(color)));
    Canvas()->FillRect(button.rect);
}

void TPictureView::DrawButtonImage(const Button& button)
{
    if (!m_buttonImages) return;
    const TRect& r = button.rect;
    const int x = r.left + (r.Width() - m_buttonImages->Width()) / 2;
    const int y = r.top + (r.Height() - m_buttonImages->Height()) / 2;
    // The last argument makes the image list draw its disabled look for a disabled button.
    m_buttonImages->Draw(Canvas(), x, y, button.imageIndex, button.enabled);
}

void TPictureView::DrawButtonCaption(const Button& button)
{
    // Half-transparent white under the caption: one white pixel blended at half opacity.
    TBitmap white(1, 1);
    white.SetPixelFormat(pf32bit);
    *static_cast<uint32_t*>(white.ScanLine(0)) = 0xFFFFFFFFu;
    const TRect& r = button.captionRect;
    BLENDFUNCTION blend{AC_SRC_OVER, 0, 0x7F, AC_SRC_ALPHA};
    // AlphaBlend stretches the single source pixel over the whole caption rectangle.
    AlphaBlend(Canvas()->Handle(), r.left, r.top, r.Width(), r.Height(), white.Canvas()->Handle(), 0, 0, 1, 1,
               blend);
    // A clear brush keeps the blended band visible behind the text.
    Canvas()->Brush()->SetStyle(bsClear);
    TRect textRect = r;
    UnicodeString text = button.caption;
    Canvas()->TextRect(textRect, text, TTextFormat{tfCenter, tfVerticalCenter, tfSingleLine});
}

void TPictureView::InvalidateRect(const TRect& rect)
{
    // Without a window handle there is nothing to invalidate. FALSE skips the erase because Paint
    // fills everything itself.
    if (HandleAllocated()) ::InvalidateRect(Handle(), &rect, FALSE);
}

void TPictureView::MouseMove(TShiftState shift, int x, int y)
{
    TCustomControl::MouseMove(shift, x, y);
    for (Button& button : m_buttons)
    {
        const bool inside = Inside(button.rect, x, y);
        // Only buttons whose hover state changes are repainted. The caption area is included so
        // that a caption going away is erased.
        if (button.hovered == inside) continue;
        button.hovered = inside;
        InvalidateRect(Union(button.rect, button.captionRect));
    }
}

void TPictureView::MouseDown(TMouseButton mouseButton, TShiftState shift, int x, int y)
{
    TCustomControl::MouseDown(mouseButton, shift, x, y);
    for (Button& button : m_buttons)
    {
        const bool inside = Inside(button.rect, x, y);
        // Any mouse button presses the button under the pointer and releases every other one.
        if (button.pressed == inside) continue;
        button.pressed = inside;
        InvalidateRect(button.rect);
    }
}

void TPictureView::MouseUp(TMouseButton mouseButton, TShiftState shift, int x, int y)
{
    TCustomControl::MouseUp(mouseButton, shift, x, y);
    // By index: an action may add or remove buttons.
    for (size_t i = 0; i < m_buttons.size(); ++i)
    {
        if (!m_buttons[i].pressed) continue;
        m_buttons[i].pressed = false;
        InvalidateRect(m_buttons[i].rect);
        // The action runs only when the release lands on the button it was pressed on and that
        // button is enabled.
        if (Inside(m_buttons[i].rect, x, y) && m_buttons[i].enabled && m_buttons[i].action)
        {
            // Copied first: the action may change m_buttons, which would destroy the Button
            // holding the closure during the call.
            TClickAction action = m_buttons[i].action;
            action(this);
        }
    }
}

void TPictureView::DoMouseLeave()
{
    for (Button& button : m_buttons)
    {
        if (!button.hovered) continue;
        button.hovered = false;
        InvalidateRect(Union(button.rect, button.captionRect));
    }
}

void TPictureView::WndProc(TMessage& message)
{
    // Hover is cleared before the base class sees the mouse-leave message.
    if (message.Msg == CM_MOUSELEAVE) DoMouseLeave();
    TCustomControl::WndProc(message);
}
