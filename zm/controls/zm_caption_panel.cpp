/*
 * Draws the caption bar into an owned bitmap that is two pixels narrower than the client and as
 * tall as the caption, then copies it inside a one-pixel frame. A click in the bar toggles the
 * expanded state through set_expanded. That call asks OnExpand or OnCollapse, hides or shows every
 * child, and saves or restores the height and AutoSize. Font and colour changes repaint through
 * their OnChange handlers, and WM_SIZE keeps the bitmap width in step with the panel.
 */
#include "zm/controls/zm_caption_panel.h"

#include <algorithm>

#include "zm/controls/zm_draw.h"
#include "zm/controls/zm_window_sizing.h"

ZM_CaptionPanel::ZM_CaptionPanel(TComponent* owner)
    : TPanel(owner), m_captionFont(std::make_unique<TFont>()), m_colors(std::make_unique<ZM_Colors>()),
      m_bitmap(std::make_unique<TBitmap>())
{
    SetBevelKind(bkNone);
    SetBevelOuter(bvNone);
    SetBevelInner(bvNone);
    m_captionFont->OnChange = TNotifyEvent(this, &ZM_CaptionPanel::CaptionFontChanged);
    m_colors->OnChange = TNotifyEvent(this, &ZM_CaptionPanel::ColorsChanged);
    // The width is clamped to 1, so a panel of client width 0 to 2 still gets a usable bitmap.
    m_bitmap->SetSize(std::max(1, ClientWidth() - 2), m_captionHeight);
}

ZM_CaptionPanel::~ZM_CaptionPanel() = default;

const pal::PropertyTable& ZM_CaptionPanel::StaticProperties()
{
    using P = pal::Publish<ZM_CaptionPanel>;
    using C = ZM_CaptionPanel;
    static const pal::PropertyTable table(
        &TPanel::StaticProperties(),
        {
            P::Integer(u"CaptionHeight", &C::CaptionHeight, &C::set_caption_height).Default(22),
            P::Integer(u"CaptionColor", &C::CaptionColor, &C::set_caption_color)
                .Default(static_cast<int>(clActiveCaption))
                .Idents(u"TColor"),
            P::Object(u"CaptionFont", &C::CaptionFont, &C::set_caption_font),
            P::Boolean(u"Expanded", &C::Expanded, &C::set_expanded).Default(true),
            P::Integer(u"CollapsedImage", &C::CollapsedImage, [](C& c, int v) { c.set_images(0, v); })
                .Default(-1),
            P::Integer(u"ExpandedImage", &C::ExpandedImage, [](C& c, int v) { c.set_images(1, v); })
                .Default(-1),
            P::Boolean(u"QuickRepaint", &C::QuickRepaint, &C::SetQuickRepaint).Default(true),
            P::Object(u"Colors", &C::Colors, &C::set_colors),
        });
    return table;
}

void ZM_CaptionPanel::CaptionFontChanged(TObject*)
{
    Invalidate();
}

void ZM_CaptionPanel::ColorsChanged(TObject*)
{
    Invalidate();
}

void ZM_CaptionPanel::set_expanded(bool value)
{
    const TComponentState state = ComponentState();
    // While loading, reading or designing, only the flag is stored and no event fires. Loaded
    // applies the flag later.
    if (state.Contains(csLoading) || state.Contains(csReading) || state.Contains(csDesigning))
    {
        m_expanded = value;
        return;
    }
    if (value == m_expanded) return;
    if (value)
    {
        bool allow = true;
        if (OnExpand) OnExpand(this, allow);
        if (!allow) return;
        for (int i = 0; i < ControlCount(); ++i)
            Controls(i)->SetVisible(true);
        // Drops the minimum height set on collapse, so the expanded panel can again be made
        // shorter than caption height + 1.
        Constraints()->SetMinHeight(0);
        SetHeight(m_savedHeight);
        SetAutoSize(m_savedAutoSize);
        Resize();
    }
    else
    {
        bool allow = true;
        if (OnCollapse) OnCollapse(this, allow);
        if (!allow) return;
        // The size is saved before AutoSize is switched off, so expanding gives back both. With a
        // caption height of 22, the panel collapses to 23 pixels: the bar plus the bottom frame
        // line.
        m_savedAutoSize = AutoSize();
        m_savedHeight = Height();
        SetAutoSize(false);
        SetHeight(m_captionHeight + 1);
        Constraints()->SetMinHeight(m_captionHeight + 1);
        for (int i = 0; i < ControlCount(); ++i)
            Controls(i)->SetVisible(false);
    }
    m_expanded = value;
}

void ZM_CaptionPanel::set_caption_height(int value)
{
    if (value == m_captionHeight) return;
    m_captionHeight = value;
    // The bitmap is kept at least one pixel tall even for a zero or negative caption height.
    m_bitmap->SetHeight(std::max(1, value));
    // Realign is needed because AdjustClientRect places the children by the caption height.
    Realign();
    Invalidate();
}

void ZM_CaptionPanel::set_caption_color(TColor value)
{
    if (value == m_captionColor) return;
    m_captionColor = value;
    Invalidate();
}

void ZM_CaptionPanel::set_images(int index, int image)
{
    if (index == 0)
        m_collapsedImage = image;
    else if (index == 1)
        m_expandedImage = image;
    Invalidate();
}

void ZM_CaptionPanel::set_caption_font(TFont* font)
{
    m_captionFont->Assign(font);
    Invalidate();
}

void ZM_CaptionPanel::set_colors(ZM_Colors* colors)
{
    m_colors->Assign(colors);
}

void ZM_CaptionPanel::SetImages(TImageList* images)
{
    m_images = images;
    // Registers for freeing, so Notification clears the pointer before a freed list is drawn.
    if (images) images->FreeNotification(this);
    Invalidate();
}

void ZM_CaptionPanel::Notification(TComponent* component, TOperation operation)
{
    TPanel::Notification(component, operation);
    if (operation == opRemove && component == m_images) SetImages(nullptr);
}

void ZM_CaptionPanel::Loaded()
{
    TPanel::Loaded();
    m_savedAutoSize = AutoSize();
    m_savedHeight = Height();
    // The stored state is applied through the normal transition, events included.
    const bool loaded = m_expanded;
    // Flipping the flag defeats the no-change return in set_expanded. For example, when Expanded
    // is stored as false, m_expanded becomes true and set_expanded(false) runs the full collapse,
    // saving the height just read.
    m_expanded = !loaded;
    set_expanded(loaded);
}

void ZM_CaptionPanel::Click()
{
    const TPoint p = ScreenToClient(Mouse->CursorPos());
    // Only rows 0 through caption height - 1 toggle. Example: with a height of 22, y = 21 toggles
    // and y = 22 does not.
    if (p.y < m_captionHeight) set_expanded(!m_expanded);
    TPanel::Click();
}

// Children sit below the caption bar and inside the one-pixel frame.
void ZM_CaptionPanel::AdjustClientRect(TRect& rect)
{
    // The bar is copied at y 1 and covers rows 1 through the caption height, so children start one
    // row below it. A caption height of 22 puts them at 23.
    rect.top += m_captionHeight + 1;
    rect.left += 1;
    rect.right -= 1;
    rect.bottom -= 1;
}

void ZM_CaptionPanel::WndProc(TMessage& message)
{
    if (message.Msg == WM_SIZE)
        m_bitmap->SetWidth(std::max(1, static_cast<int>(LOWORD(message.LParam)) - 2));
    else if (message.Msg == WM_ERASEBKGND)
    {
        // Paints into the erase context at once, except while a form is being sized.
        if (!is_window_sizing) Perform(WM_PAINT, message.WParam, message.LParam);
        return;
    }
    TPanel::WndProc(message);
}

void ZM_CaptionPanel::Paint()
{
    const int cw = ClientWidth();
    const int ch = m_captionHeight;
    TCanvas* bar = m_bitmap->Canvas();
    bar->SetFont(m_captionFont.get());

    const TColor hi = m_colors->get_colors(ZM_Colors::BorderHi);
    const TColor lo = m_colors->get_colors(ZM_Colors::BorderLo);
    bar->Pen()->SetColor(hi);
    // Highlight runs down the left and along the top. Shadow runs down column cw - 3, the bitmap's
    // last column, and along the row above the last. Highlight then draws the last row.
    bar->MoveTo(0, ch - 1);
    bar->LineTo(0, 0);
    bar->LineTo(cw - 2, 0);
    bar->Pen()->SetColor(lo);
    bar->MoveTo(cw - 3, 0);
    bar->LineTo(cw - 3, ch - 2);
    bar->LineTo(0, ch - 2);
    bar->Pen()->SetColor(hi);
    bar->MoveTo(0, ch - 1);
    bar->LineTo(cw - 2, ch - 1);

    TRect r(1, 1, cw - 3, ch - 2);
    // The top half fades from SelGradientHi to SelGradientLo and the bottom half from
    // SelGradientMid to SelGradientLo. With ch 22, r spans rows 1 to 20 and mid is 10.
    const int mid = (r.top + r.bottom) / 2;
    DrawGradient(bar->Handle(), TRect(r.left, r.top, r.right, mid),
                 m_colors->get_colors(ZM_Colors::SelGradientHi),
                 m_colors->get_colors(ZM_Colors::SelGradientLo));
    DrawGradient(bar->Handle(), TRect(r.left, mid, r.right, r.bottom),
                 m_colors->get_colors(ZM_Colors::SelGradientMid),
                 m_colors->get_colors(ZM_Colors::SelGradientLo));

    // The text starts 2 pixels past the image width, or 2 pixels in when there is no list.
    r.left += m_images ? m_images->Width() + 2 : 2;
    bar->Brush()->SetStyle(bsClear);
    const UnicodeString caption = Caption();
    RECT textRect = r;
    DrawTextW(bar->Handle(), caption.c_str(), caption.Length(), &textRect,
              DT_END_ELLIPSIS | DT_SINGLELINE | DT_VCENTER);
    bar->Brush()->SetStyle(bsSolid);
    if (m_images)
        m_images->Draw(bar, 2, ch / 2 - m_images->Height() / 2,
                       m_expanded ? m_expandedImage : m_collapsedImage, true);

    TCanvas* canvas = Canvas();
    TRect frame(0, 0, Width(), Height());
    Frame3D(canvas, frame, lo, hi, 1);
    canvas->Draw(1, 1, m_bitmap.get());
    // With QuickRepaint off, the area below the bar, inside the frame, is filled with the panel
    // colour while expanded.
    if (!m_quickRepaint && m_expanded)
        FastFillRect(canvas, TRect(1, ch + 1, cw - 1, ClientHeight() - 1), Color());
}
