// The speed button.

#include "platform/controls/buttons.h"

#include <algorithm>

// The glyph bitmap is created here and lives as long as the button, so Glyph() never returns null.
TSpeedButton::TSpeedButton(TComponent* owner) : TGraphicControl(owner), m_glyph(std::make_unique<TBitmap>())
{
    m_controlStyle = TControlStyle{csCaptureMouse, csDoubleClicks};
    m_width = 23;
    m_height = 22;
    m_color = clBtnFace;
    m_parentColor = false;
    // Any change to the glyph bitmap, whether through SetGlyph's Assign or a direct edit, repaints
    // the button; the lambda captures this, and the bitmap that holds it is owned by the button.
    m_glyph->OnChange = [this](TObject*) { Invalidate(); };
}

TSpeedButton::~TSpeedButton() = default;

// Chains to TControl's table, so the base properties come first; the defaults listed here match
// the member initialisers in the header.
const pal::PropertyTable& TSpeedButton::StaticProperties()
{
    using P = pal::Publish<TSpeedButton>;
    // A function-local static, built once on the first call and shared by every speed button.
    static const pal::PropertyTable table(
        &TControl::StaticProperties(),
        {
            P::Boolean(u"AllowAllUp", &TSpeedButton::AllowAllUp, &TSpeedButton::SetAllowAllUp).Default(false),
            P::Integer(u"GroupIndex", &TSpeedButton::GroupIndex, &TSpeedButton::SetGroupIndex).Default(0),
            P::Boolean(u"Down", &TSpeedButton::Down, &TSpeedButton::SetDown).Default(false),
            P::Boolean(u"Flat", &TSpeedButton::Flat, &TSpeedButton::SetFlat).Default(false),
            P::Object(u"Glyph", &TSpeedButton::Glyph, &TSpeedButton::SetGlyph),
            P::Integer(u"Margin", &TSpeedButton::Margin, &TSpeedButton::SetMargin).Default(-1),
            P::Integer(u"NumGlyphs", &TSpeedButton::NumGlyphs, &TSpeedButton::SetNumGlyphs).Default(1),
            P::Integer(u"Spacing", &TSpeedButton::Spacing, &TSpeedButton::SetSpacing).Default(4),
            P::Boolean(u"Transparent", &TSpeedButton::Transparent, &TSpeedButton::SetTransparent)
                .Default(true),
        });
    return table;
}

void TSpeedButton::SetAllowAllUp(bool value)
{
    if (m_allowAllUp == value) return;
    m_allowAllUp = value;
    UpdateExclusive();
}

void TSpeedButton::SetGroupIndex(int value)
{
    if (m_groupIndex == value) return;
    m_groupIndex = value;
    UpdateExclusive();
}

// Keeps the group rules: the button can go down only when it is in a group, and while it is down
// it can be raised only when AllowAllUp is set. Example: with GroupIndex 1 and AllowAllUp false,
// SetDown(false) on a down button changes nothing, so only another button of the group going down
// (through UpdateExclusive) releases it.
void TSpeedButton::SetDown(bool value)
{
    // An ungrouped button can't latch, so any request becomes "up".
    if (m_groupIndex == 0) value = false;
    if (value == m_down) return;
    if (m_down && !m_allowAllUp) return;
    m_down = value;
    if (value)
    {
        // Repaints only when leaving bsUp; a press already showing bsDown turns into bsExclusive
        // without a separate invalidate.
        if (m_state == bsUp) Invalidate();
        m_state = bsExclusive;
    }
    else
    {
        m_state = bsUp;
        Repaint();
    }
    // Only a button going down releases the others; going up leaves the group as it is.
    if (value) UpdateExclusive();
}

void TSpeedButton::SetFlat(bool value)
{
    // Unlike the group setters, the plain setters don't compare values and always repaint.
    m_flat = value;
    Invalidate();
}
void TSpeedButton::SetGlyph(TBitmap* value)
{
    m_glyph->Assign(value);
    Invalidate();
}
void TSpeedButton::SetNumGlyphs(TNumGlyphs value)
{
    // Keeps the count within the four slots of the glyph strip, e.g. 6 becomes 4 and 0 becomes 1.
    // Because it is never below 1, the division in DrawGlyphAndCaption is safe.
    m_numGlyphs = std::clamp(value, 1, 4);
    Invalidate();
}
void TSpeedButton::SetLayout(TButtonLayout value)
{
    m_layout = value;
    Invalidate();
}
void TSpeedButton::SetMargin(int value)
{
    m_margin = value;
    Invalidate();
}
void TSpeedButton::SetSpacing(int value)
{
    m_spacing = value;
    Invalidate();
}
// Transparent clears csOpaque and opaque sets it, and Paint fills the face only when m_transparent
// is false.
void TSpeedButton::SetTransparent(bool value)
{
    m_transparent = value;
    if (value)
        m_controlStyle >> csOpaque;
    else
        m_controlStyle << csOpaque;
    Invalidate();
}

// Pressing a button of a group releases the others of that group (same parent).
void TSpeedButton::UpdateExclusive()
{
    if (!m_parent || m_groupIndex == 0) return;
    for (int i = 0; i < m_parent->ControlCount(); ++i)
    {
        auto* other = dynamic_cast<TSpeedButton*>(m_parent->Controls(i));
        if (!other || other == this || other->m_groupIndex != m_groupIndex) continue;
        // Writes the other button's fields directly instead of calling SetDown, which would refuse
        // to raise it when AllowAllUp is false.
        if (m_down && other->m_down)
        {
            other->m_down = false;
            other->m_state = bsUp;
            other->Invalidate();
        }
        // AllowAllUp is copied to every member of the group, so the last value set applies to the
        // whole group.
        other->m_allowAllUp = m_allowAllUp;
    }
}

void TSpeedButton::Click()
{
    TGraphicControl::Click();
}

// Only a left press on an enabled button starts tracking. A button that is already latched keeps
// its bsExclusive face and shows no bsDown.
void TSpeedButton::MouseDown(TMouseButton button, TShiftState shift, int x, int y)
{
    TGraphicControl::MouseDown(button, shift, x, y);
    if (button == mbLeft && m_enabled)
    {
        if (!m_down)
        {
            m_state = bsDown;
            Invalidate();
        }
        m_dragging = true;
    }
}

// While a press is held, the face follows the pointer. For a button that isn't latched, moving
// outside shows bsUp and moving back inside shows bsDown; a latched button stays bsExclusive
// either way.
void TSpeedButton::MouseMove(TShiftState shift, int x, int y)
{
    TGraphicControl::MouseMove(shift, x, y);
    if (!m_dragging) return;
    TButtonState newState = m_down ? bsExclusive : bsUp;
    if (x >= 0 && x < m_width && y >= 0 && y <= m_height) newState = m_down ? bsExclusive : bsDown;
    if (newState != m_state)
    {
        m_state = newState;
        Invalidate();
    }
}

// A release inside the face counts as a click. Click runs after the state update, so an OnClick
// handler already sees the new Down value.
void TSpeedButton::MouseUp(TMouseButton button, TShiftState shift, int x, int y)
{
    TGraphicControl::MouseUp(button, shift, x, y);
    if (!m_dragging) return;
    m_dragging = false;
    bool doClick = x >= 0 && x < m_width && y >= 0 && y <= m_height;
    if (m_groupIndex == 0)
    {
        // An ungrouped button always returns to up; a release outside also clears the hover flag,
        // so a flat button loses its hover frame.
        m_state = bsUp;
        m_mouseInControl = doClick && m_mouseInControl;
        Invalidate();
    }
    else if (doClick)
    {
        // Toggles through SetDown, which applies the group rules. For example, a latched button in
        // a group without AllowAllUp stays down and is only repainted, yet Click still fires.
        SetDown(!m_down);
        if (m_down) Repaint();
    }
    else
    {
        // A release outside leaves Down unchanged and restores the latched face if the button is
        // down.
        if (m_down) m_state = bsExclusive;
        Repaint();
    }
    if (doClick) Click();
}

// The base class handles the enter and leave messages first; the flag then changes only on a real
// transition. Because only flat buttons draw hover, only they repaint for it.
void TSpeedButton::WndProc(TMessage& message)
{
    switch (message.Msg)
    {
    case CM_MOUSEENTER:
        TGraphicControl::WndProc(message);
        if (!m_mouseInControl && m_enabled)
        {
            m_mouseInControl = true;
            if (m_flat) Invalidate();
        }
        return;
    case CM_MOUSELEAVE:
        TGraphicControl::WndProc(message);
        if (m_mouseInControl)
        {
            m_mouseInControl = false;
            if (m_flat) Invalidate();
        }
        return;
    case CM_ENABLEDCHANGED:
        // Disabling drops a press in progress; Paint then turns the state into bsDisabled.
        if (!m_enabled) m_dragging = false;
        Invalidate();
        break;
    default:
        break;
    }
    TGraphicControl::WndProc(message);
}

// Each glyph image is the bitmap width divided by NumGlyphs wide, e.g. 64 px with 4 glyphs gives
// 16. The caption is measured with DT_CALCRECT, and the glyph, spacing and text are then placed in
// a row or column. Example: a 21-px-wide client area, a 16-px glyph, no caption and Margin -1 give
// a total of 16, so the glyph starts at (21-16)/2 = 2, centred on the cross axis.
void TSpeedButton::DrawGlyphAndCaption(TCanvas* canvas, const TRect& client, const TPoint& offset)
{
    int glyphW = 0, glyphH = 0;
    if (!m_glyph->Empty())
    {
        glyphW = m_glyph->Width() / m_numGlyphs;
        glyphH = m_glyph->Height();
    }
    UnicodeString caption = Caption();
    HDC dc = canvas->Handle();
    canvas->Font()->Assign(Font());
    // The control's font has to be selected into the DC before the measurement, or DT_CALCRECT
    // would measure with whatever font the DC already held.
    SelectObject(dc, canvas->Font()->Handle());
    // DT_CALCRECT fills in right and bottom, which give the caption's width and height.
    RECT textRect{0, 0, client.Width(), 0};
    if (!caption.IsEmpty()) DrawTextW(dc, caption.c_str(), -1, &textRect, DT_CALCRECT | DT_SINGLELINE);
    int tw = caption.IsEmpty() ? 0 : textRect.right, th = caption.IsEmpty() ? 0 : textRect.bottom;
    bool horizontal = m_layout == blGlyphLeft || m_layout == blGlyphRight;
    // Spacing applies only when both a glyph and a caption are present, so a lone glyph or lone
    // caption is centred exactly.
    int spacing = (glyphW == 0 || tw == 0) ? 0 : m_spacing;
    int total = horizontal ? glyphW + spacing + tw : glyphH + spacing + th;
    int avail = horizontal ? client.Width() : client.Height();
    int start = m_margin < 0 ? (avail - total) / 2 : m_margin;
    TPoint glyphPos, textPos;
    if (horizontal)
    {
        int gy = client.top + (client.Height() - glyphH) / 2, ty = client.top + (client.Height() - th) / 2;
        if (m_layout == blGlyphLeft)
        {
            glyphPos = TPoint(client.left + start, gy);
            textPos = TPoint(glyphPos.x + glyphW + spacing, ty);
        }
        else
        {
            textPos = TPoint(client.left + start, ty);
            glyphPos = TPoint(textPos.x + tw + spacing, gy);
        }
    }
    else
    {
        int gx = client.left + (client.Width() - glyphW) / 2, tx = client.left + (client.Width() - tw) / 2;
        if (m_layout == blGlyphTop)
        {
            glyphPos = TPoint(gx, client.top + start);
            textPos = TPoint(tx, glyphPos.y + glyphH + spacing);
        }
        else
        {
            textPos = TPoint(tx, client.top + start);
            glyphPos = TPoint(gx, textPos.y + th + spacing);
        }
    }
    // The offset is (1,1) while pressed, so the content shifts down and right.
    glyphPos.x += offset.x;
    glyphPos.y += offset.y;
    textPos.x += offset.x;
    textPos.y += offset.y;
    if (glyphW > 0)
    {
        // The glyph of the state: up, disabled, clicked, down (as many as NumGlyphs gives).
        int index = 0;
        // Each state uses its own image only when the strip has that many; otherwise it falls back
        // to image 0. Example: with NumGlyphs 2, bsDown draws the up image.
        if (m_state == bsDisabled && m_numGlyphs > 1) index = 1;
        if (m_state == bsDown && m_numGlyphs > 2) index = 2;
        if (m_state == bsExclusive && m_numGlyphs > 3) index = 3;
        // The chosen slice is copied into a temporary bitmap so that it can be drawn transparently
        // on its own.
        TBitmap part;
        part.SetSize(glyphW, glyphH);
        part.Canvas()->CopyRect(TRect(0, 0, glyphW, glyphH), m_glyph->Canvas(),
                                TRect(index * glyphW, 0, (index + 1) * glyphW, glyphH));
        part.SetTransparent(true);
        canvas->Draw(glyphPos.x, glyphPos.y, &part);
    }
    if (tw > 0)
    {
        SetBkMode(dc, TRANSPARENT);
        RECT r{textPos.x, textPos.y, textPos.x + tw, textPos.y + th};
        // Disabled text is embossed: it is drawn once in the highlight colour one pixel down and
        // right, then in the shadow colour at r over it.
        if (m_state == bsDisabled)
        {
            RECT s = r;
            OffsetRect(&s, 1, 1);
            SetTextColor(dc, static_cast<COLORREF>(ColorToRGB(clBtnHighlight)));
            DrawTextW(dc, caption.c_str(), -1, &s, DT_SINGLELINE);
            SetTextColor(dc, static_cast<COLORREF>(ColorToRGB(clBtnShadow)));
        }
        else
            SetTextColor(dc, static_cast<COLORREF>(ColorToRGB(Font()->Color())));
        DrawTextW(dc, caption.c_str(), -1, &r, DT_SINGLELINE);
    }
}

// When enabled again, the disabled state is replaced by bsExclusive for a latched grouped button
// and by bsUp otherwise. A non-flat face is a system push-button frame, and DFCS_ADJUSTRECT
// shrinks paint to its interior. A flat face shows an edge only when pressed or hovered and is
// always inset by one pixel, so the content rectangle is smaller than the control in both cases.
void TSpeedButton::Paint()
{
    if (!m_enabled)
    {
        m_state = bsDisabled;
        m_dragging = false;
    }
    else if (m_state == bsDisabled)
        m_state = m_down && m_groupIndex != 0 ? bsExclusive : bsUp;
    TCanvas* c = Canvas();
    HDC dc = c->Handle();
    RECT paint{0, 0, m_width, m_height};
    bool pressed = m_state == bsDown || m_state == bsExclusive;
    if (!m_flat)
    {
        UINT flags = DFCS_BUTTONPUSH | DFCS_ADJUSTRECT;
        if (pressed) flags |= DFCS_PUSHED;
        DrawFrameControl(dc, &paint, DFC_BUTTON, flags);
    }
    else
    {
        if (pressed || (m_mouseInControl && m_state != bsDisabled))
        {
            if (!m_transparent)
            {
                c->Brush()->SetColor(m_color);
                c->FillRect(paint);
            }
            DrawEdge(dc, &paint, pressed ? BDR_SUNKENOUTER : BDR_RAISEDINNER, BF_RECT);
        }
        else if (!m_transparent)
        {
            c->Brush()->SetColor(m_color);
            c->FillRect(paint);
        }
        InflateRect(&paint, -1, -1);
    }
    TPoint offset(0, 0);
    if (pressed)
    {
        // The latched dither is skipped for a flat button under the mouse, which shows only its
        // sunken edge. The hatch brush draws highlight-coloured lines over a face-coloured
        // background, and the old background colour is restored and the brush deleted afterwards.
        if (m_state == bsExclusive && (!m_flat || !m_mouseInControl))
        {
            // The latched look: a dither of face and highlight.
            HBRUSH pattern =
                CreateHatchBrush(HS_DIAGCROSS, static_cast<COLORREF>(ColorToRGB(clBtnHighlight)));
            int oldBk = SetBkColor(dc, static_cast<COLORREF>(ColorToRGB(clBtnFace)));
            FillRect(dc, &paint, pattern);
            SetBkColor(dc, static_cast<COLORREF>(oldBk));
            DeleteObject(pattern);
        }
        offset = TPoint(1, 1);
    }
    DrawGlyphAndCaption(c, paint, offset);
}
