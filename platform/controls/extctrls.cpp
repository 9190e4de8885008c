// Panels, bevels, shapes, images, paint boxes, splitters and timers.

#include "platform/controls/extctrls.h"

#include <algorithm>

#include "platform/controls/control_windows.h"
#include "platform/controls/forms.h"

// ---- TCustomPanel --------------------------------------------------------------------------------

TCustomPanel::TCustomPanel(TComponent* owner) : TCustomControl(owner)
{
    // Accepts child controls and is opaque; csSetCaption lets the caption follow the component's
    // name while designing.
    m_controlStyle = TControlStyle{csAcceptsControls, csCaptureMouse, csClickEvents, csSetCaption,
                                   csOpaque,          csDoubleClicks, csReplicatable};
    m_width = 185;
    m_height = 41;
    m_bevelOuter = bvRaised;
    m_bevelInner = bvNone;
    m_bevelWidth = 1;
    m_color = clBtnFace;
    m_parentColor = false;
    // m_color is set on the field directly rather than through a setter, so the brush is given the
    // same colour here.
    m_brush->SetColor(m_color);
}

const pal::PropertyTable& TCustomPanel::StaticProperties()
{
    using P = pal::Publish<TCustomPanel>;
    // Built once, on the first call, as a function-local static chained to TWinControl's table;
    // the name lists follow the enums' order.
    static const pal::PropertyTable table(
        &TWinControl::StaticProperties(),
        {
            P::Enumeration(u"Alignment", &TCustomPanel::Alignment, &TCustomPanel::SetAlignment,
                           {u"taLeftJustify", u"taRightJustify", u"taCenter"})
                .Default(taCenter),
            P::Enumeration(u"BevelInner", &TCustomPanel::BevelInner, &TCustomPanel::SetBevelInner,
                           {u"bvNone", u"bvLowered", u"bvRaised", u"bvSpace"})
                .Default(bvNone),
            P::Enumeration(u"BevelOuter", &TCustomPanel::BevelOuter, &TCustomPanel::SetBevelOuter,
                           {u"bvNone", u"bvLowered", u"bvRaised", u"bvSpace"})
                .Default(bvRaised),
            P::Integer(u"BevelWidth", &TCustomPanel::BevelWidth, &TCustomPanel::SetBevelWidth).Default(1),
            P::Boolean(u"FullRepaint", &TCustomPanel::FullRepaint, &TCustomPanel::SetFullRepaint)
                .Default(true),
            P::Boolean(u"ShowCaption", &TCustomPanel::ShowCaption, &TCustomPanel::SetShowCaption)
                .Default(true),
        });
    return table;
}

void TCustomPanel::CreateParams(TCreateParams& params)
{
    TCustomControl::CreateParams(params);
    // A single border becomes a sunken client edge when Ctl3D is on, otherwise a plain one-pixel
    // WS_BORDER.
    if (m_borderStyle == bsSingle)
    {
        if (m_ctl3D)
            params.ExStyle |= WS_EX_CLIENTEDGE;
        else
            params.Style |= WS_BORDER;
    }
    // Without FullRepaint only the newly exposed parts are painted after a resize.
    if (!m_fullRepaint) params.WindowClass.style &= ~static_cast<UINT>(CS_HREDRAW | CS_VREDRAW);
}

void TCustomPanel::SetAlignment(TAlignment value)
{
    m_alignment = value;
    Invalidate();
}
void TCustomPanel::SetVerticalAlignment(TVerticalAlignment value)
{
    m_verticalAlignment = value;
    Invalidate();
}
void TCustomPanel::SetShowCaption(bool value)
{
    m_showCaption = value;
    Invalidate();
}
// Border styles are window styles read in CreateParams, so a change needs a new window; equal
// values return early to skip that.
void TCustomPanel::SetBorderStyle(TBorderStyle value)
{
    if (m_borderStyle == value) return;
    m_borderStyle = value;
    RecreateWnd();
}

// Shrinks the area given to aligned children by the bevel width once for each bevel that is not
// bvNone: outer raised plus inner lowered at width 2 leaves 4 pixels on each side.
void TCustomPanel::AdjustClientRect(TRect& rect)
{
    TCustomControl::AdjustClientRect(rect);
    int bevel = 0;
    if (m_bevelOuter != bvNone) bevel += m_bevelWidth;
    if (m_bevelInner != bvNone) bevel += m_bevelWidth;
    rect.Inflate(-bevel, -bevel);
}

// Draws from the outside in: outer bevel, a band of m_borderWidth in the panel colour, inner
// bevel, then the rest filled with the panel colour.
void TCustomPanel::Paint()
{
    TCanvas* c = Canvas();
    TRect r = ClientRect();
    // Only bvLowered puts the shadow on the top and left; bvRaised and bvSpace both get the
    // highlight there.
    auto colors = [](TBevelCut bevel, TColor& top, TColor& bottom)
    {
        top = bevel == bvLowered ? clBtnShadow : clBtnHighlight;
        bottom = bevel == bvLowered ? clBtnHighlight : clBtnShadow;
    };
    TColor top, bottom;
    if (m_bevelOuter != bvNone)
    {
        colors(m_bevelOuter, top, bottom);
        Frame3D(c, r, top, bottom, m_bevelWidth);
    }
    Frame3D(c, r, m_color, m_color, m_borderWidth);
    if (m_bevelInner != bvNone)
    {
        colors(m_bevelInner, top, bottom);
        Frame3D(c, r, top, bottom, m_bevelWidth);
    }
    c->Brush()->SetStyle(bsSolid);
    c->Brush()->SetColor(m_color);
    c->FillRect(r);
    UnicodeString caption = Caption();
    // No text is drawn when ShowCaption is off or the caption is empty.
    if (m_showCaption && !caption.IsEmpty())
    {
        c->Brush()->SetStyle(bsClear);
        c->Font()->Assign(Font());
        // Indexed directly by m_alignment and m_verticalAlignment, so those enum values must run
        // left, right, centre and top, bottom, centre.
        static const UINT alignments[] = {DT_LEFT, DT_RIGHT, DT_CENTER};
        static const UINT vertical[] = {DT_TOP, DT_BOTTOM, DT_VCENTER};
        HDC dc = c->Handle();
        // DrawTextW works on the raw handle, so the canvas font is selected into it by hand.
        SelectObject(dc, c->Font()->Handle());
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, static_cast<COLORREF>(ColorToRGB(m_enabled ? Font()->Color() : clGrayText)));
        RECT rr = r;
        DrawTextW(dc, caption.c_str(), -1, &rr,
                  DT_EXPANDTABS | DT_SINGLELINE | vertical[m_verticalAlignment] | alignments[m_alignment]);
    }
}

void TCustomPanel::WndProc(TMessage& message)
{
    switch (message.Msg)
    {
    // Answering 1 marks the background as erased: Paint fills the whole client area itself, so the
    // erase is skipped.
    case WM_ERASEBKGND:
        message.Result = 1;
        return;
    // The caption, colour and enabled state all show in Paint, so the base handles the change
    // first and then the panel is repainted.
    case CM_TEXTCHANGED:
    case CM_COLORCHANGED:
    case CM_ENABLEDCHANGED:
        TCustomControl::WndProc(message);
        Invalidate();
        return;
    default:
        break;
    }
    TCustomControl::WndProc(message);
}

// ---- TBevel, TShape, TImage, TPaintBox -----------------------------------------------------------

TBevel::TBevel(TComponent* owner) : TGraphicControl(owner)
{
    m_controlStyle << csReplicatable;
    m_width = 50;
    m_height = 50;
}

void TBevel::SetShape(TBevelShape value)
{
    m_shape = value;
    Invalidate();
}
void TBevel::SetStyle(TBevelStyle value)
{
    m_style = value;
    Invalidate();
}

// For a lowered style c1 is the shadow and c2 the highlight; raised swaps them. The lines draw c1
// on the outer row or column and c2 beside it.
void TBevel::Paint()
{
    TCanvas* c = Canvas();
    TColor c1 = m_style == bsLowered ? clBtnShadow : clBtnHighlight;
    TColor c2 = m_style == bsLowered ? clBtnHighlight : clBtnShadow;
    TRect r = ClientRect();
    auto line = [c](TColor color, int x1, int y1, int x2, int y2)
    {
        c->Pen()->SetColor(color);
        c->MoveTo(x1, y1);
        c->LineTo(x2, y2);
    };
    int w = m_width, h = m_height;
    switch (m_shape)
    {
    case bsBox:
        Frame3D(c, r, c1, c2, 1);
        break;
    // Two one-pixel boxes offset by one pixel: b in c2, then a in c1 over it. A 50x50 lowered
    // frame draws a highlight box at 1..50 under a shadow box at 0..49.
    case bsFrame:
    {
        TRect a(0, 0, w - 1, h - 1), b(1, 1, w, h);
        Frame3D(c, b, c2, c2, 1);
        Frame3D(c, a, c1, c1, 1);
        break;
    }
    case bsTopLine:
        line(c1, 0, 0, w, 0);
        line(c2, 0, 1, w, 1);
        break;
    case bsBottomLine:
        line(c1, 0, h - 2, w, h - 2);
        line(c2, 0, h - 1, w, h - 1);
        break;
    case bsLeftLine:
        line(c1, 0, 0, 0, h);
        line(c2, 1, 0, 1, h);
        break;
    case bsRightLine:
        line(c1, w - 2, 0, w - 2, h);
        line(c2, w - 1, 0, w - 1, h);
        break;
    // A spacer draws nothing and only takes up room.
    case bsSpacer:
        break;
    }
}

// The shape owns its pen and brush; a change to either goes to StyleChanged.
TShape::TShape(TComponent* owner)
    : TGraphicControl(owner), m_pen(std::make_unique<TPen>()), m_brush(std::make_unique<TBrush>())
{
    m_controlStyle << csReplicatable;
    m_width = 65;
    m_height = 65;
    m_pen->OnChange = TNotifyEvent(this, &TShape::StyleChanged);
    m_brush->OnChange = TNotifyEvent(this, &TShape::StyleChanged);
}

TShape::~TShape() = default;

void TShape::SetShape(TShapeType value)
{
    m_shape = value;
    Invalidate();
}

// The figure is inset by half the pen width so a thick pen stays inside the bounds. Width 65 with
// pen 3 gives x 1 and w 63, right edge 64; pens 0 and 1 both give 0 to 65.
void TShape::Paint()
{
    TCanvas* c = Canvas();
    c->SetPen(m_pen.get());
    c->SetBrush(m_brush.get());
    int pw = m_pen->Width();
    int x = pw / 2, y = pw / 2;
    int w = m_width - pw + 1, h = m_height - pw + 1;
    if (pw == 0)
    {
        --w;
        --h;
    }
    // The square kinds use the smaller side, centred: 100x60 with pen 1 gives side 60 and x moved
    // right by 20.
    if (m_shape == stSquare || m_shape == stRoundSquare || m_shape == stCircle)
    {
        int s = std::min(w, h);
        x += (w - s) / 2;
        y += (h - s) / 2;
        w = h = s;
    }
    switch (m_shape)
    {
    case stRectangle:
    case stSquare:
        c->Rectangle(x, y, x + w, y + h);
        break;
    case stRoundRect:
    case stRoundSquare:
        // Corner ellipses are a quarter of the smaller side.
        c->RoundRect(x, y, x + w, y + h, std::min(w, h) / 4, std::min(w, h) / 4);
        break;
    case stEllipse:
    case stCircle:
        c->Ellipse(x, y, x + w, y + h);
        break;
    }
}

TImage::TImage(TComponent* owner) : TGraphicControl(owner), m_picture(std::make_unique<TPicture>())
{
    m_controlStyle << csReplicatable;
    m_width = 105;
    m_height = 105;
    m_picture->OnChange = TNotifyEvent(this, &TImage::PictureChanged);
}

TImage::~TImage() = default;

// Hands out the picture's bitmap canvas, giving an empty bitmap the control's size first so
// drawing on a blank image works. It draws into the picture, not onto the screen.
TCanvas* TImage::Canvas()
{
    TBitmap* b = m_picture->Bitmap();
    if (b->Empty()) b->SetSize(m_width, m_height);
    return b->Canvas();
}

void TImage::SetCenter(bool value)
{
    m_center = value;
    Invalidate();
}
void TImage::SetStretch(bool value)
{
    m_stretch = value;
    Invalidate();
}
void TImage::SetProportional(bool value)
{
    m_proportional = value;
    Invalidate();
}
void TImage::SetTransparent(bool value)
{
    m_transparent = value;
    Invalidate();
}

// With AutoSize the control takes the picture's size; a picture without size leaves the bounds
// alone.
void TImage::PictureChanged(TObject*)
{
    if (m_autoSize && m_picture->Width() > 0 && m_picture->Height() > 0)
        SetBounds(m_left, m_top, m_picture->Width(), m_picture->Height());
    Invalidate();
}

// Reports false, leaving newWidth and newHeight untouched, while the picture has no size.
bool TImage::CanAutoSize(int& newWidth, int& newHeight)
{
    if (m_picture->Width() <= 0 || m_picture->Height() <= 0) return false;
    newWidth = m_picture->Width();
    newHeight = m_picture->Height();
    return true;
}

// Scales when Stretch is on, or when Proportional is on and the picture is bigger than the
// control. A 200x100 picture in a proportional, centred 100x100 image gives xy 2, 100/2 = 50 rows,
// so w 100, h 50, offset (0, 25).
TRect TImage::DestRect()
{
    int w = m_picture->Width(), h = m_picture->Height();
    int cw = m_width, ch = m_height;
    if (m_stretch || (m_proportional && (w > cw || h > ch)))
    {
        if (m_proportional && w > 0 && h > 0)
        {
            double xy = static_cast<double>(w) / h;
            if (cw / xy <= ch)
            {
                w = cw;
                h = static_cast<int>(cw / xy);
            }
            else
            {
                h = ch;
                w = static_cast<int>(ch * xy);
            }
        }
        else
        {
            w = cw;
            h = ch;
        }
    }
    TRect r(0, 0, w, h);
    if (m_center) r.Offset((cw - w) / 2, (ch - h) / 2);
    return r;
}

void TImage::Paint()
{
    TGraphic* g = m_picture->Graphic();
    if (!g || g->Empty()) return;
    // Goes through TGraphicControl::Canvas to draw on the screen; TImage's own Canvas would draw
    // into the picture.
    TGraphicControl::Canvas()->StretchDraw(DestRect(), g);
}

TPaintBox::TPaintBox(TComponent* owner) : TGraphicControl(owner)
{
    m_controlStyle << csReplicatable;
    m_width = 105;
    m_height = 105;
}

// Paints nothing by itself; all drawing comes from OnPaint.
void TPaintBox::Paint()
{
    if (OnPaint) OnPaint(this);
}

// ---- TSplitter -----------------------------------------------------------------------------------

TSplitter::TSplitter(TComponent* owner) : TGraphicControl(owner)
{
    m_align = alLeft;
    m_width = 3;
    m_height = 100;
    m_cursor = crHSplit;
    m_anchors = TAnchors{akLeft, akTop, akBottom};
}

// Gives the hijacked key handler back and frees the drag line's DC if the splitter goes during a
// drag.
TSplitter::~TSplitter()
{
    ReturnKeyHandler();
    ReleaseLineDC();
}

void TSplitter::Notification(TComponent* component, TOperation operation)
{
    TGraphicControl::Notification(component, operation);
    // Forgets a key control being freed, so ReturnKeyHandler never touches it.
    if (operation == opRemove && component == m_keyControl) m_keyControl = nullptr;
}

void TSplitter::FocusKeyDown(TObject* sender, WORD& key, TShiftState shift)
{
    // Escape cancels the drag with no resize; every other key goes to the control's own handler.
    if (key == VK_ESCAPE)
        StopSizing();
    else if (m_keyControlHandler)
        m_keyControlHandler(sender, key, shift);
}

void TSplitter::ReturnKeyHandler()
{
    if (!m_keyControl) return;
    TWinControl* control = m_keyControl;
    // Cleared before anything else, so a second call returns at once.
    m_keyControl = nullptr;
    control->RemoveFreeNotification(this);
    control->OnKeyDown = std::move(m_keyControlHandler); // may be the handler running now: moved last
    m_keyControlHandler = nullptr;
}

const pal::PropertyTable& TSplitter::StaticProperties()
{
    using P = pal::Publish<TSplitter>;
    static const pal::PropertyTable table(
        &TControl::StaticProperties(),
        {
            P::Boolean(u"AutoSnap", &TSplitter::AutoSnap, &TSplitter::SetAutoSnap).Default(true),
            P::Boolean(u"Beveled", &TSplitter::Beveled, &TSplitter::SetBeveled).Default(false),
            P::Integer(u"MinSize", &TSplitter::MinSize, &TSplitter::SetMinSize).Default(30),
            P::Enumeration(u"ResizeStyle", &TSplitter::ResizeStyle, &TSplitter::SetResizeStyle,
                           {u"rsNone", u"rsLine", u"rsUpdate", u"rsPattern"})
                .Default(rsPattern),
        });
    return table;
}

void TSplitter::SetBeveled(bool value)
{
    m_beveled = value;
    Invalidate();
}

void TSplitter::SetMinSize(int value)
{
    if (value < 0) throw EArgumentOutOfRangeException(u"MinSize must not be negative");
    m_minSize = value;
}

// The cursor follows the alignment only while it is still a split cursor; any other cursor set on
// the splitter is kept.
void TSplitter::RequestAlign()
{
    TGraphicControl::RequestAlign();
    if (m_cursor != crVSplit && m_cursor != crHSplit) return;
    m_cursor = (m_align == alBottom || m_align == alTop) ? crVSplit : crHSplit;
}

void TSplitter::Paint()
{
    TCanvas* c = Canvas();
    TRect r = ClientRect();
    c->Brush()->SetStyle(bsSolid);
    c->Brush()->SetColor(m_color);
    c->FillRect(r);
    // The bevel is shrunk by 1 across the bar and stretched by 2 along it, then drawn as a
    // highlight frame offset by (1, 1) and a shadow frame offset by (-1, -1).
    if (m_beveled)
    {
        if (m_align == alLeft || m_align == alRight)
            r.Inflate(-1, 2);
        else
            r.Inflate(2, -1);
        r.Offset(1, 1);
        HBRUSH light = CreateSolidBrush(static_cast<COLORREF>(ColorToRGB(clBtnHighlight)));
        RECT rr = r;
        FrameRect(c->Handle(), &rr, light);
        DeleteObject(light);
        r.Offset(-2, -2);
        rr = r;
        HBRUSH dark = CreateSolidBrush(static_cast<COLORREF>(ColorToRGB(clBtnShadow)));
        FrameRect(c->Handle(), &rr, dark);
        DeleteObject(dark);
    }
    if (OnPaint) OnPaint(this);
}

// The control the splitter resizes: the one aligned on the same side that it touches.
TControl* TSplitter::FindControl()
{
    if (!m_parent) return nullptr;
    // Probes the first pixel past the splitter on its aligned side, beyond any margin:
    // left-aligned at x 100 with no margins probes x 99.
    TPoint p(m_left, m_top);
    switch (m_align)
    {
    case alLeft:
        p.x -= m_alignWithMargins ? m_margins->Left() + 1 : 1;
        break;
    case alRight:
        p.x += m_width + (m_alignWithMargins ? m_margins->Right() : 0);
        break;
    case alTop:
        p.y -= m_alignWithMargins ? m_margins->Top() + 1 : 1;
        break;
    case alBottom:
        p.y += m_height + (m_alignWithMargins ? m_margins->Bottom() : 0);
        break;
    default:
        return nullptr;
    }
    for (int i = 0; i < m_parent->ControlCount(); ++i)
    {
        TControl* c = m_parent->Controls(i);
        if (c == this || !c->Visible() || !c->Enabled()) continue;
        TRect r = c->BoundsRect();
        // A control collapsed to zero width or height is widened by one pixel towards the probe,
        // so a control snapped to 0 can still be found and dragged open.
        if (r.Width() == 0)
        {
            if (m_align == alTop || m_align == alLeft)
                --r.left;
            else
                ++r.right;
        }
        if (r.Height() == 0)
        {
            if (m_align == alTop || m_align == alLeft)
                --r.top;
            else
                ++r.bottom;
        }
        if (r.Contains(p)) return c;
    }
    return nullptr;
}

// OnCanResize may change newSize or refuse the move.
bool TSplitter::CanResize(int& newSize)
{
    bool accept = true;
    if (OnCanResize) OnCanResize(this, newSize, accept);
    return accept;
}

bool TSplitter::DoCanResize(int& newSize)
{
    bool result = CanResize(newSize);
    // AutoSnap collapses the control to 0 at MinSize or below. CalcSplitSize clamps to at least
    // MinSize, so dragging past the minimum ends here: MinSize 30 and a drag to 20 give 30, then
    // 0.
    if (result && newSize <= m_minSize && m_autoSnap) newSize = 0;
    return result;
}

void TSplitter::CalcSplitSize(int x, int y, int& newSize, int& split)
{
    bool vertical = m_align == alLeft || m_align == alRight;
    // split is the mouse offset from the press point along the axis; the size grows with it for
    // left and top and shrinks for right and bottom. Needs m_control.
    split = vertical ? x - m_downPos.x : y - m_downPos.y;
    int s = 0;
    switch (m_align)
    {
    case alLeft:
        s = m_control->Width() + split;
        break;
    case alRight:
        s = m_control->Width() - split;
        break;
    case alTop:
        s = m_control->Height() + split;
        break;
    case alBottom:
        s = m_control->Height() - split;
        break;
    default:
        break;
    }
    newSize = s;
    if (s < m_minSize)
        newSize = m_minSize;
    else if (s > m_maxSize)
        newSize = m_maxSize;
    // When clamped, split is pulled back so the line stops at the clamped size. Left-aligned width
    // 100, MinSize 30, split -90: s 10, newSize 30, split -70. Right-aligned, split +90: split
    // becomes 70.
    if (s != newSize)
    {
        if (m_align == alRight || m_align == alBottom)
            s -= newSize;
        else
            s = newSize - s;
        split += s;
    }
}

void TSplitter::AllocateLineDC()
{
    if (!m_parent) return;
    // The line is drawn on the parent's DC, since it crosses the sibling controls.
    m_lineWindow = m_parent->Handle();
    m_lineDC = GetDC(m_lineWindow);
    // rsPattern inverts with a hatch brush (PATINVERT); rsLine uses DSTINVERT and needs no brush.
    if (m_resizeStyle == rsPattern)
    {
        m_brush = CreateHatchBrush(HS_DIAGCROSS, 0x808080);
        m_prevBrush = static_cast<HBRUSH>(SelectObject(m_lineDC, m_brush));
    }
}

void TSplitter::ReleaseLineDC()
{
    if (!m_lineDC) return;
    // The old brush goes back first: a GDI object must not be deleted while selected into a DC.
    if (m_prevBrush) SelectObject(m_lineDC, m_prevBrush);
    ReleaseDC(m_lineWindow, m_lineDC);
    m_lineDC = nullptr;
    m_prevBrush = nullptr;
    if (m_brush)
    {
        DeleteObject(m_brush);
        m_brush = nullptr;
    }
}

// The drag line: an inverting bar over the parent, drawn twice to erase it.
void TSplitter::DrawLine()
{
    if (!m_lineDC) return;
    // Inverting is its own undo, so the bar must be drawn twice at the same m_split; m_lineVisible
    // records whether it is on screen.
    m_lineVisible = !m_lineVisible;
    int x = m_left, y = m_top;
    if (m_align == alLeft || m_align == alRight)
        x = m_left + m_split;
    else
        y = m_top + m_split;
    PatBlt(m_lineDC, x, y, m_width, m_height, m_resizeStyle == rsPattern ? PATINVERT : DSTINVERT);
}

void TSplitter::MouseDown(TMouseButton button, TShiftState shift, int x, int y)
{
    TGraphicControl::MouseDown(button, shift, x, y);
    if (button != mbLeft) return;
    m_control = FindControl();
    m_downPos = TPoint(x, y);
    if (!m_control) return;
    bool vertical = m_align == alLeft || m_align == alRight;
    TRect client = m_parent->ClientRect();
    // Room for the target is the parent's extent, minus MinSize, minus every visible control
    // aligned on the same axis (the splitter too), plus the target's own size back. Parent 500,
    // MinSize 30, target 100, splitter 3, a right panel 50: 417.
    m_maxSize = (vertical ? client.Width() : client.Height()) - m_minSize;
    for (int i = 0; i < m_parent->ControlCount(); ++i)
    {
        TControl* c = m_parent->Controls(i);
        if (!c->Visible()) continue;
        if (vertical && (c->Align() == alLeft || c->Align() == alRight)) m_maxSize -= c->Width();
        if (!vertical && (c->Align() == alTop || c->Align() == alBottom)) m_maxSize -= c->Height();
    }
    m_maxSize += vertical ? m_control->Width() : m_control->Height();
    m_oldSize = vertical ? m_control->Width() : m_control->Height();
    CalcSplitSize(x, y, m_newSize, m_split);
    if (m_resizeStyle == rsLine || m_resizeStyle == rsPattern)
    {
        AllocateLineDC();
        DrawLine();
    }
    // Takes over the focused control's OnKeyDown so Escape reaches FocusKeyDown; FreeNotification
    // clears m_keyControl if that control is freed.
    if (TCustomForm* form = GetParentForm(this); form && form->ActiveControl() && !m_keyControl)
    {
        m_keyControl = form->ActiveControl();
        m_keyControl->FreeNotification(this);
        m_keyControlHandler = m_keyControl->OnKeyDown;
        m_keyControl->OnKeyDown = TKeyEvent(this, &TSplitter::FocusKeyDown);
    }
}

void TSplitter::MouseMove(TShiftState shift, int x, int y)
{
    TGraphicControl::MouseMove(shift, x, y);
    if (!m_control) return;
    int newSize = 0, split = 0;
    CalcSplitSize(x, y, newSize, split);
    // A refused size leaves the line and sizes as they were.
    if (!DoCanResize(newSize)) return;
    bool line = m_resizeStyle == rsLine || m_resizeStyle == rsPattern;
    // The line is erased at the old split before m_split moves and drawn again after; rsUpdate
    // resizes the control on every move instead.
    if (line) DrawLine();
    m_newSize = newSize;
    m_split = split;
    if (m_resizeStyle == rsUpdate) UpdateControlSize();
    if (line) DrawLine();
}

void TSplitter::MouseUp(TMouseButton button, TShiftState shift, int x, int y)
{
    TGraphicControl::MouseUp(button, shift, x, y);
    if (!m_control) return;
    // The line is erased before the resize so no inverted bar stays on the parent.
    if (m_lineVisible) DrawLine();
    UpdateControlSize();
    StopSizing();
}

void TSplitter::UpdateControlSize()
{
    if (m_newSize == m_oldSize || !m_control) return;
    switch (m_align)
    {
    case alLeft:
        m_control->SetWidth(m_newSize);
        break;
    case alTop:
        m_control->SetHeight(m_newSize);
        break;
    case alRight:
        // For right and bottom the near edge moves and the far edge stays, so left or top changes
        // with the size; alignment is held off around SetBounds.
        m_parent->DisableAlign();
        m_control->SetBounds(m_control->Left() + (m_control->Width() - m_newSize), m_control->Top(),
                             m_newSize, m_control->Height());
        m_parent->EnableAlign();
        break;
    case alBottom:
        m_parent->DisableAlign();
        m_control->SetBounds(m_control->Left(), m_control->Top() + (m_control->Height() - m_newSize),
                             m_control->Width(), m_newSize);
        m_parent->EnableAlign();
        break;
    default:
        break;
    }
    Update();
    if (OnMoved) OnMoved(this);
    // Records the applied size, so a later call with the same size returns early.
    m_oldSize = m_newSize;
}

void TSplitter::StopSizing()
{
    // A second call does nothing: after Escape, MouseUp stops at its own m_control check.
    if (!m_control) return;
    if (m_lineVisible) DrawLine();
    m_control = nullptr;
    ReleaseLineDC();
    ReturnKeyHandler();
}

// ---- TTimer --------------------------------------------------------------------------------------

TTimer::TTimer(TComponent* owner) : TComponent(owner)
{
    // Each timer has a hidden popup window that receives its WM_TIMER messages; the object pointer
    // in GWLP_USERDATA leads TimerWndProc back to it.
    pal::EnsureWindowClass(u"TTimerWindow", TimerWndProc);
    m_window =
        CreateWindowExW(0, u"TTimerWindow", u"", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
    SetWindowLongPtrW(m_window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
}

TTimer::~TTimer()
{
    if (m_running) KillTimer(m_window, 1);
    if (m_window) DestroyWindow(m_window);
}

LRESULT CALLBACK TTimer::TimerWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_TIMER)
    {
        // The user data is zero until the constructor stores the pointer, so messages before then
        // are skipped.
        auto* timer = reinterpret_cast<TTimer*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
        if (timer)
        {
            // Exceptions from OnTimer go to Application->HandleException instead of leaving
            // through message dispatch. EModalNotAnswered is thrown on unchanged, and everything
            // is thrown on when there is no Application.
            try
            {
                timer->Timer();
            }
            catch (EModalNotAnswered&)
            {
                throw;
            }
            catch (...)
            {
                if (!Application) throw;
                Application->HandleException(timer);
            }
        }
        return 0;
    }
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}

void TTimer::UpdateTimer()
{
    // Always stops and restarts, so any change starts a fresh interval.
    if (m_running) KillTimer(m_window, 1);
    m_running = false;
    // Runs only when enabled, with an interval above 0 and a handler assigned, and never while
    // designing. m_running follows whether SetTimer succeeded.
    if (m_enabled && m_interval > 0 && m_onTimer && !ComponentState().Contains(csDesigning))
        m_running = SetTimer(m_window, 1, m_interval, nullptr) != 0;
}

void TTimer::SetEnabled(bool value)
{
    // An unchanged value returns without restarting the count.
    if (m_enabled == value) return;
    m_enabled = value;
    UpdateTimer();
}

void TTimer::SetInterval(unsigned value)
{
    if (m_interval == value) return;
    m_interval = value;
    UpdateTimer();
}

void TTimer::SetOnTimer(const TNotifyEvent& value)
{
    // No equality check: assigning a handler restarts the interval, and clearing it stops the
    // timer.
    m_onTimer = value;
    UpdateTimer();
}

void TTimer::Timer()
{
    if (m_onTimer) m_onTimer(this);
}
