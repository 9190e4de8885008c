/*
 * Draws one ribbon button and turns left-button presses into calls of OnCommand or OnItems. The
 * parts setting, large or small, decides two related things. Paint draws the divider between the
 * command part and the arrow part, and InArrowPart decides which part a press landed in; both use
 * the same coordinates. A press is recorded in m_face and m_pressedArrow. MouseUp acts only when
 * the release ends that press inside the button. Mouse enter and leave keep the hot state current
 * and drop a press when the pointer leaves.
 */
#include "host/ribbon_button_view.h"

#include <algorithm>
#include <filesystem>

#include "platform/gfx/bitmap.h"
#include "platform/gfx/png_image.h"
#include "platform/rtl/codepage.h"
#include "platform/ui/ui_hooks.h"

namespace talmora
{

namespace
{

// Width of the strip on the right of a small button that holds the arrow, used alike for painting,
// hit testing and NeededWidth.
constexpr int kArrowWidth = 12; // the arrow part of a small split button
constexpr int kLargeIcon = 32;
constexpr int kSmallIcon = 16;
// Gap in pixels between the border, the icon and the caption.
constexpr int kPadding = 4;

const TColor kHotFace = static_cast<TColor>(0x00F7E4CC);
const TColor kPressedFace = static_cast<TColor>(0x00E8C899);
const TColor kHotBorder = static_cast<TColor>(0x00D0A060);

// A small downward triangle centred on x, its top at y.
void DrawArrow(TCanvas* canvas, int x, int y, TColor colour)
{
    canvas->Pen()->SetColor(colour);
    canvas->Brush()->SetStyle(bsSolid);
    canvas->Brush()->SetColor(colour);
    const TPoint points[] = {TPoint(x - 3, y), TPoint(x + 3, y), TPoint(x, y + 3)};
    // The three points form a triangle three pixels tall, its base six pixels wide on y.
    canvas->Polygon(points, 2);
}

} // namespace

RibbonButtonView::RibbonButtonView(TComponent* owner, bool large, Parts parts)
    : TGraphicControl(owner), m_large(large), m_parts(parts)
{
    // Only the height is fixed here; the width is left to the owner, which can ask NeededWidth.
    SetHeight(large ? kLargeHeight : kSmallHeight);
}

RibbonButtonView::~RibbonButtonView() = default;

bool RibbonButtonView::SetIcon(const std::u16string& path)
{
    // The old icon is dropped first, so a failed load leaves the button with no icon rather than
    // the previous one.
    m_icon.reset();
    std::error_code ec;
    // The error_code overload keeps a bad path from throwing; an empty or missing path returns
    // false without loading.
    if (path.empty() || !std::filesystem::is_regular_file(pal::ToUtf8(path), ec)) return false;
    try
    {
        auto icon = std::make_unique<TPngImage>();
        icon->LoadFromFile(path);
        // An image of zero width or height is discarded as if it were unreadable.
        if (icon->Width() > 0 && icon->Height() > 0) m_icon = std::move(icon);
    }
    catch (const std::exception&)
    {
        // An unreadable icon leaves the caption alone, as a missing one does.
    }
    // A repaint is requested on every outcome, since the previous icon may have just been removed.
    Invalidate();
    return m_icon != nullptr;
}

int RibbonButtonView::NeededWidth()
{
    // A scratch bitmap carrying the control's font measures the caption, so the result does not
    // depend on the control's own canvas.
    TBitmap measure;
    measure.Canvas()->Font()->Assign(Font());
    const int text = measure.Canvas()->TextWidth(Caption());
    // Large button: the wider of the icon and the caption, e.g. a 40-pixel caption gives max(32 +
    // 8, 40 + 8 + 4) = 52.
    if (m_large) return std::max(kLargeIcon + 2 * kPadding, text + 2 * kPadding + 4);
    // Small button: a 50-pixel caption with icon and arrow gives 4 + 20 + 50 + 4 + 12 = 90.
    return kPadding + (m_icon ? kSmallIcon + kPadding : 0) + text + kPadding + (HasArrow() ? kArrowWidth : 0);
}

TPoint RibbonButtonView::DropPoint()
{
    // The bottom-left corner of the button, in screen coordinates.
    return ClientToScreen(TPoint(0, Height()));
}

bool RibbonButtonView::InArrowPart(int x, int y) const
{
    // Without a split, only an Items button counts as arrow everywhere; Command and
    // CommandThenItems never do.
    if (m_parts != Parts::Split) return m_parts == Parts::Items;
    // Large: the part at or below the divider at y = 4 + 32 + 2 = 38. Small: the rightmost 12
    // pixels.
    return m_large ? y >= kPadding + kLargeIcon + 2 : x >= Width() - kArrowWidth;
}

void RibbonButtonView::WndProc(TMessage& message)
{
    switch (message.Msg)
    {
    case CM_MOUSEENTER:
    case CM_MOUSELEAVE:
        // Leaving the button ends a press.
        if (m_face.TrackMouse(message.Msg) && !m_face.Hot()) m_face.Release();
        // Both entering and leaving change how the face is painted.
        Invalidate();
        break;
    case CM_ENABLEDCHANGED:
    case CM_TEXTCHANGED:
        Invalidate();
        break;
    default:
        break;
    }
    // The base class still handles every message, including those acted on above.
    TGraphicControl::WndProc(message);
}

void RibbonButtonView::MouseDown(TMouseButton button, TShiftState shift, int x, int y)
{
    // The base handler runs first, so OnMouseDown-style handling happens even when the press is
    // ignored below.
    TGraphicControl::MouseDown(button, shift, x, y);
    // A modal form or box of a plugin has the say until it ends.
    if (button != mbLeft || !Enabled() || pal::ModalDepth() > 0) return;
    m_face.SetPressed(true);
    // The part is fixed at press time; where the release lands does not change which handler runs.
    m_pressedArrow = InArrowPart(x, y);
    Invalidate();
}

void RibbonButtonView::MouseUp(TMouseButton button, TShiftState shift, int x, int y)
{
    TGraphicControl::MouseUp(button, shift, x, y);
    // Release reports whether a press was held; a release without one, or after the pointer left,
    // does nothing.
    if (button != mbLeft || !m_face.Release()) return;
    Invalidate();
    // Releasing outside the button, or after it was disabled, cancels the click after the repaint.
    if (!Enabled() || x < 0 || y < 0 || x >= Width() || y >= Height()) return;
    // The handlers may rebuild the ribbon and free this button: take copies first.
    std::function<void()> command = OnCommand, items = OnItems;
    // The arrow part of a split button, or any part of an Items button, opens the items only.
    if (m_pressedArrow || m_parts == Parts::Items)
    {
        if (items) items();
        return;
    }
    if (command) command();
    // For a split button pressed outside the arrow, only the command runs.
    if (m_parts == Parts::CommandThenItems && items) items();
}

void RibbonButtonView::Paint()
{
    TCanvas* canvas = Canvas();
    const TRect client = ClientRect();
    const bool enabled = Enabled();
    canvas->Brush()->SetStyle(bsSolid);
    canvas->Brush()->SetColor(Color());
    // The whole client area is cleared to the control's colour before anything else, so hot and
    // pressed faces never linger.
    canvas->FillRect(client);
    if (enabled && (m_face.Hot() || m_face.Pressed()))
    {
        canvas->Brush()->SetColor(m_face.Pressed() ? kPressedFace : kHotFace);
        canvas->Pen()->SetColor(kHotBorder);
        canvas->Rectangle(client);
        if (m_parts == Parts::Split)
        {
            // The line between the command and the arrow part.
            if (m_large)
            {
                // The same y of 38 that InArrowPart uses as the start of the arrow part.
                canvas->MoveTo(client.left + 1, kPadding + kLargeIcon + 2);
                canvas->LineTo(client.right - 1, kPadding + kLargeIcon + 2);
            }
            else
            {
                // The same x that InArrowPart uses as the start of the arrow part.
                canvas->MoveTo(client.right - kArrowWidth, client.top + 1);
                canvas->LineTo(client.right - kArrowWidth, client.bottom - 1);
            }
        }
    }
    const int iconSize = m_large ? kLargeIcon : kSmallIcon;
    TRect iconRect;
    if (m_icon)
    {
        // Large icons are centred horizontally below the top padding; small ones sit after the
        // left padding, centred vertically.
        iconRect =
            m_large
                ? TRect((Width() - iconSize) / 2, kPadding, (Width() + iconSize) / 2, kPadding + iconSize)
                : TRect(kPadding, (Height() - iconSize) / 2, kPadding + iconSize, (Height() + iconSize) / 2);
        canvas->StretchDraw(iconRect, m_icon.get());
        if (!enabled)
        {
            // A disabled icon fades into the face.
            TBitmap face;
            face.SetWidth(iconSize);
            face.SetHeight(iconSize);
            face.Canvas()->Brush()->SetColor(Color());
            face.Canvas()->FillRect(TRect(0, 0, iconSize, iconSize));
            // Blends a square of the face colour over the icon at constant alpha 160 of 255, so
            // the icon shows faintly through it.
            AlphaBlend(canvas->Handle(), iconRect.left, iconRect.top, iconSize, iconSize,
                       face.Canvas()->Handle(), 0, 0, iconSize, iconSize,
                       BLENDFUNCTION{AC_SRC_OVER, 0, 160, 0});
        }
    }
    canvas->Font()->Assign(Font());
    canvas->Font()->SetColor(enabled ? clBtnText : clGrayText);
    // A clear brush leaves the face and icon visible behind the caption.
    canvas->Brush()->SetStyle(bsClear);
    const UnicodeString caption = Caption();
    const TSize extent = canvas->TextExtent(caption);
    const TColor arrowColour = enabled ? clBtnText : clGrayText;
    if (m_large)
    {
        const int textTop =
            m_icon ? kPadding + iconSize + 4 : (Height() - extent.cy) / 2 - (HasArrow() ? 4 : 0);
        canvas->TextOut((Width() - extent.cx) / 2, textTop, caption);
        if (HasArrow()) DrawArrow(canvas, Width() / 2, textTop + extent.cy + 4, arrowColour);
    }
    else
    {
        const int textLeft = kPadding + (m_icon ? iconSize + kPadding : 0);
        canvas->TextOut(textLeft, (Height() - extent.cy) / 2, caption);
        // The arrow is centred in the 12-pixel arrow strip, one pixel left of its middle and one
        // above the vertical centre.
        if (HasArrow()) DrawArrow(canvas, Width() - kArrowWidth / 2 - 1, Height() / 2 - 1, arrowColour);
    }
}

} // namespace talmora
