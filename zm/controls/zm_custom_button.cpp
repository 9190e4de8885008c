/*
 * Implements the toolbar speed button's published properties, painting, automatic sizing and
 * drop-down menu. Paint draws the theme background, then the image and the caption unless the
 * button is a separator, and last the normal face over a disabled button. AdjustSize recomputes
 * the width from the caption, the image and the drop-down part; it runs on font and text changes
 * and from the setters that can change the width. A left press in the drop-down part, or anywhere
 * when WholeBtnDropDown is set, opens the popup menu under the button, after rebuilding it from
 * the menu item's children when a menu item is set. Removal notices clear the menu item and the
 * image list.
 */
#include "zm/controls/zm_custom_button.h"

#include <algorithm>

#include "platform/gfx/contrast.h"
#include "zm/controls/zm_button_theme_scope.h"

namespace
{
// kSeparatorWidth is the width of a separator button; kNoImageWidth is the padding used in place
// of an image part.
constexpr int kSeparatorWidth = 8;
constexpr int kNoImageWidth = 12;
} // namespace

ZM_custom_button::ZM_custom_button(TComponent* owner) : TSpeedButton(owner) {}

const pal::PropertyTable& ZM_custom_button::StaticProperties()
{
    using P = pal::Publish<ZM_custom_button>;
    using C = ZM_custom_button;
    // The table is built once and chained to the speed button's table, so the base properties stay
    // published; the defaults match the member initializers in the header.
    static const pal::PropertyTable table(
        &TSpeedButton::StaticProperties(),
        {
            P::Boolean(u"Vertical", &C::Vertical, &C::SetVertical).Default(false),
            P::Boolean(u"DownWhenDisabled", &C::DownWhenDisabled, &C::SetDownWhenDisabled).Default(true),
            P::Integer(u"DropDownWidth", &C::DropDownWidth, &C::SetDropDownWidth).Default(10),
            P::Boolean(u"WholeBtnDropDown", &C::WholeBtnDropDown, &C::SetWholeBtnDropDown).Default(false),
            P::Boolean(u"Selected", &C::Selected, &C::set_selected).Default(false),
            P::Enumeration(u"Position", &C::Position, &C::SetPosition,
                           {u"BP_NONE", u"BP_LEFT", u"BP_CENTER", u"BP_RIGHT"})
                .Default(BP_NONE),
            P::Integer(u"ImageIndex", &C::ImageIndex, &C::setImageIndex).Default(-1),
            P::Boolean(u"Separator", &C::Separator, &C::setSeparator).Default(false),
            P::Boolean(u"ShowCaption", &C::ShowCaption, &C::setShowCaption).Default(true),
        });
    return table;
}

bool ZM_custom_button::hasAnyImage() const
{
    // A list image counts only with a non-negative index.
    return (m_imageList && m_imageIndex >= 0) || Glyph() != nullptr;
}

bool ZM_custom_button::canDrawCaption() const
{
    return m_showCaption && !Caption().IsEmpty();
}

// The client rectangle from left, less the drop-down part when there is a menu.
TRect ZM_custom_button::WithoutDropDown(int left) const
{
    TRect r(left, 0, Width(), Height());
    // With a Width of 80 and a DropDownWidth of 10, a horizontal button's right edge becomes 70; a
    // vertical button loses the height at its bottom instead.
    if (PopupMenu()) (m_vertical ? r.bottom : r.right) -= m_dropDownWidth;
    return r;
}

TRect ZM_custom_button::getImageRect()
{
    // With a caption, the image takes a square of the button's height at the left; without one, it
    // is centered in the whole area outside the drop-down part.
    if (canDrawCaption()) return TRect(0, 0, Height(), Height());
    return WithoutDropDown(0);
}

TRect ZM_custom_button::getCaptionRect()
{
    // The caption starts after the image square when there is an image.
    return WithoutDropDown(hasAnyImage() ? Height() : 0);
}

void ZM_custom_button::Paint()
{
    drawBackground();
    // A separator paints only its background.
    if (!m_separator)
    {
        drawImage();
        drawCaption();
    }
    // A disabled button's face goes over its image and caption, unless it is down and keeps it.
    const ZM_ButtonTheme* theme = ZM_ButtonThemeScope::For(this);
    if (!Enabled() && theme && theme->normal && !(Down() && m_downWhenDisabled))
        theme->normal(this, Canvas());
}

void ZM_custom_button::drawBackground()
{
    // At design time a white frame, or a gray one for a separator, is drawn before the theme
    // routine.
    if (ComponentState().Contains(csDesigning))
    {
        TCanvas* c = Canvas();
        c->Brush()->SetColor(m_separator ? clGray : clWhite);
        c->Pen()->SetColor(clBlack);
        c->Rectangle(ClientRect());
    }
    const ZM_ButtonTheme* theme = ZM_ButtonThemeScope::For(this);
    if (!theme) return;
    const bool pressed = m_state == bsDown || m_state == bsExclusive;
    const ZM_ButtonPaintRoutine* routine = nullptr;
    // The first match wins: pressed and enabled gives down; hovered or selected and enabled gives
    // hover; enabled, or down with DownWhenDisabled, gives normal. A disabled button that is not
    // held down gets no background.
    if (pressed && Enabled())
        routine = &theme->down;
    else if ((MouseInControl() || m_selected) && Enabled())
        routine = &theme->hover;
    else if (Enabled() || (Down() && m_downWhenDisabled))
        routine = &theme->normal;
    if (routine && *routine) (*routine)(this, Canvas());
}

void ZM_custom_button::drawImage()
{
    if (!hasAnyImage()) return;
    const TRect area = getImageRect();
    if (m_imageList && m_imageIndex >= 0)
    {
        // The +1 rounds the centering: an area 24 wide with a 16-pixel image gives (24 - 16 + 1) /
        // 2 = 4, so x = left + 4.
        const int x = area.left + (area.Width() - m_imageList->Width() + 1) / 2;
        const int y = area.top + (area.Height() - m_imageList->Height() + 1) / 2;
        m_imageList->Draw(Canvas(), x, y, m_imageIndex, Enabled());
        return;
    }
    TBitmap* glyph = Glyph();
    if (glyph->Empty()) return;
    // The first of NumGlyphs images side by side.
    const int w = glyph->Width() / std::max(1, NumGlyphs());
    const int x = area.left + (area.Width() - w + 1) / 2;
    const int y = area.top + (area.Height() - glyph->Height() + 1) / 2;
    const HDC dc = Canvas()->Handle();
    const int saved = SaveDC(dc);
    // The clip keeps the other images of the glyph strip out, and RestoreDC removes the clip
    // afterwards.
    IntersectClipRect(dc, x, y, x + w, y + glyph->Height());
    Canvas()->Draw(x, y, glyph);
    RestoreDC(dc, saved);
}

void ZM_custom_button::drawCaption()
{
    if (!canDrawCaption()) return;
    TCanvas* c = Canvas();
    c->SetFont(Font());
    UINT format = DT_SINGLELINE | DT_VCENTER;
    // The caption is centered only when there is no image; otherwise it is drawn in the rect that
    // starts after the image square.
    if (!hasAnyImage()) format |= DT_CENTER;
    const UnicodeString caption = Caption();
    RECT r = getCaptionRect();
    if (!Enabled())
        c->Font()->SetColor(clGrayText);
    else
    {
        // The caption reads on whatever the theme's face or the parent left under it.
        const COLORREF under = GetPixel(c->Handle(), r.left + 1, (r.top + r.bottom) / 2);
        if (under != CLR_INVALID)
            c->Font()->SetColor(pal::ReadableTextColor(c->Font()->Color(), static_cast<TColor>(under)));
    }
    // A clear brush keeps the text from painting a box, and the brush is set back to solid
    // afterwards.
    c->Brush()->SetStyle(bsClear);
    DrawTextW(c->Handle(), caption.c_str(), caption.Length(), &r, format);
    c->Brush()->SetStyle(bsSolid);
}

void ZM_custom_button::AdjustSize()
{
    const TComponentState state = ComponentState();
    // Sizing is skipped while the component is loading or reading, and when AutoSize is off.
    if (state.Contains(csLoading) || state.Contains(csReading) || !AutoSize()) return;
    const int h = ClientHeight();
    int width = kSeparatorWidth;
    if (!m_separator)
    {
        int textWidth = 0;
        if (canDrawCaption())
        {
            Canvas()->SetFont(Font());
            textWidth = Canvas()->TextWidth(Caption());
        }
        int imagePart = kNoImageWidth;
        if (hasAnyImage())
        {
            const int w = m_imageList && m_imageIndex >= 0 ? m_imageList->Width() : Glyph()->Width();
            // With a height of 24 and a 16-pixel image, the image part is 16 + (8 * 3) / 2 = 28;
            // with 40 pixels of text and a 10-pixel drop-down part, the width is 40 + 28 + 12 =
            // 80.
            imagePart = w + ((h - w) * 3) / 2;
        }
        width = textWidth + imagePart + (PopupMenu() || m_wholeBtnDropDown ? m_dropDownWidth + 2 : 0);
    }
    SetBounds(Left(), Top(), width, h);
}

void ZM_custom_button::WndProc(TMessage& message)
{
    TSpeedButton::WndProc(message);
    switch (message.Msg)
    {
    case CM_FONTCHANGED:
    case CM_TEXTCHANGED:
        AdjustSize();
        break;
    case CM_MOUSEENTER:
    case CM_MOUSELEAVE:
        // The hover face follows the pointer (as the themed speed button repaints on both, flat
        // or not); the drop-down part is left with the button.
        if (message.Msg == CM_MOUSELEAVE) overDropDown = false;
        Invalidate();
        break;
    default:
        break;
    }
}

bool ZM_custom_button::InDropDown(int x, int y) const
{
    // With a Width of 80 and a DropDownWidth of 10, a horizontal button's drop-down part covers x
    // >= 70.
    return m_vertical ? m_dropDownWidth >= Height() - y : m_dropDownWidth >= Width() - x;
}

void ZM_custom_button::CopyMenuItems()
{
    TMenuItem* root = PopupMenu()->Items();
    // The popup menu is emptied and rebuilt from the menu item on each opening.
    root->Clear();
    // Only the direct children; their own children are not copied.
    for (int i = 0; i < m_menuItem->Count(); ++i)
    {
        TMenuItem* source = m_menuItem->Items(i);
        auto* item = new TMenuItem(root);
        item->SetCaption(source->Caption());
        item->SetAction(source->Action());
        item->SetShortCut(source->ShortCut());
        item->SetChecked(source->Checked());
        item->SetDefault(source->Default());
        item->SetGroupIndex(source->GroupIndex());
        item->SetHelpContext(source->HelpContext());
        item->SetEnabled(source->Enabled());
        item->SetHint(source->Hint());
        item->SetTag(source->Tag());
        item->SetImageIndex(source->ImageIndex());
        item->SetRadioItem(source->RadioItem());
        item->SetVisible(source->Visible());
        item->OnClick = source->OnClick;
        item->OnDrawItem = source->OnDrawItem;
        item->OnAdvancedDrawItem = source->OnAdvancedDrawItem;
        item->OnMeasureItem = source->OnMeasureItem;
        root->Add(item);
    }
}

void ZM_custom_button::OpenDropDown(TMouseButton button, TShiftState shift, int x, int y)
{
    // The menu opens at the button's bottom-left corner, computed before the press is handled.
    const TPoint at = ClientToScreen(TPoint(0, Height()));
    TSpeedButton::MouseDown(button, shift, x, y);
    if (m_menuItem) CopyMenuItems();
    const HWND parentWindow = Parent() ? Parent()->Handle() : nullptr;
    // The parent window holds the mouse capture while the menu is open.
    if (parentWindow) SetCapture(parentWindow);
    const bool showHint = ShowHint();
    // The button's hint is turned off while the menu is open and restored afterwards.
    SetShowHint(false);
    PopupMenu()->Popup(at.x, at.y);
    // The menu ended the press: as with a system menu, no capture is left behind.
    if (parentWindow && GetCapture() == parentWindow) ReleaseCapture();
    // The button is forced up and repainted, so it does not stay drawn pressed after the menu
    // closes.
    m_state = bsUp;
    Invalidate();
    // Released outside the button: no click.
    TSpeedButton::MouseUp(button, shift, -100, -100);
    SetShowHint(showHint);
}

void ZM_custom_button::MouseDown(TMouseButton button, TShiftState shift, int x, int y)
{
    // Only a left press on a button with a popup menu opens it; any other press is an ordinary
    // press.
    if (button == mbLeft && PopupMenu() && (m_wholeBtnDropDown || InDropDown(x, y)))
        OpenDropDown(button, shift, x, y);
    else
        TSpeedButton::MouseDown(button, shift, x, y);
}

void ZM_custom_button::MouseUp(TMouseButton button, TShiftState shift, int x, int y)
{
    TSpeedButton::MouseUp(button, shift, x, y);
}

void ZM_custom_button::MouseMove(TShiftState shift, int x, int y)
{
    // The drop-down hover state is tracked only when a separate drop-down part exists, and the
    // button repaints only when the state changes, so the paint routines read the current
    // overDropDown.
    if (PopupMenu() && !m_wholeBtnDropDown)
    {
        const bool over = InDropDown(x, y);
        if (over != overDropDown)
        {
            overDropDown = over;
            Repaint();
        }
    }
    TSpeedButton::MouseMove(shift, x, y);
}

void ZM_custom_button::setImageList(TCustomImageList* value)
{
    if (value == m_imageList) return;
    m_imageList = value;
    if (value) value->FreeNotification(this);
    // Whether an image exists can change the width.
    AdjustSize();
    Invalidate();
}

void ZM_custom_button::setImageIndex(int value)
{
    if (value == m_imageIndex) return;
    const int old = m_imageIndex;
    m_imageIndex = value;
    // Only a change to or from -1 can change whether a list image counts, so only such a change
    // resizes the button.
    if (old == -1 || value == -1) AdjustSize();
    Invalidate();
}

void ZM_custom_button::setMenuItem(TMenuItem* value)
{
    if (value == m_menuItem) return;
    // The free notice is moved from the old item to the new one, so Notification can clear the
    // reference.
    if (m_menuItem) m_menuItem->RemoveFreeNotification(this);
    m_menuItem = value;
    if (m_menuItem) m_menuItem->FreeNotification(this);
}

void ZM_custom_button::Notification(TComponent* component, TOperation operation)
{
    if (operation == opRemove && component == m_menuItem) m_menuItem = nullptr;
    // Goes through setImageList, so the size and paint follow the removal.
    if (operation == opRemove && component == m_imageList) setImageList(nullptr);
    TSpeedButton::Notification(component, operation);
}

void ZM_custom_button::set_selected(bool value)
{
    if (value == m_selected) return;
    m_selected = value;
    Invalidate();
}

void ZM_custom_button::setSeparator(bool value)
{
    if (value == m_separator) return;
    m_separator = value;
    // A separator gets the fixed separator width; turning it back into a button recomputes the
    // width.
    if (value)
        SetWidth(kSeparatorWidth);
    else
        AdjustSize();
}

void ZM_custom_button::setShowCaption(bool value)
{
    if (value == m_showCaption) return;
    m_showCaption = value;
    if (AutoSize()) AdjustSize();
    Invalidate();
}
