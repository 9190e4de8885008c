// TControl: bounds, alignment requests, look, text, mouse messages of windowless controls.

#include <algorithm>

#include "platform/controls/actnlist.h"
#include "platform/controls/control_windows.h"
#include "platform/controls/controls.h"
#include "platform/controls/forms.h"
#include "platform/controls/menus.h"

namespace
{
// Builds the shift state of a mouse message. Buttons, Shift and Ctrl come from the message's MK_
// flags, but those flags carry no Alt bit, so Alt is read from the keyboard state; GetKeyState is
// negative while a key is down. Example: keys MK_LBUTTON|MK_CONTROL with Alt held gives {ssCtrl,
// ssLeft, ssAlt}.
TShiftState MouseShift(WPARAM keys)
{
    return KeysToShiftState(static_cast<WORD>(keys)) +
           (GetKeyState(VK_MENU) < 0 ? TShiftState{ssAlt} : TShiftState());
}
} // namespace

// Maps the MK_ flags of a mouse message to a shift state. It never sets ssAlt or ssDouble.
// Example: MK_SHIFT|MK_RBUTTON gives {ssShift, ssRight}.
TShiftState KeysToShiftState(WORD keys)
{
    TShiftState s;
    if (keys & MK_SHIFT) s << ssShift;
    if (keys & MK_CONTROL) s << ssCtrl;
    if (keys & MK_LBUTTON) s << ssLeft;
    if (keys & MK_RBUTTON) s << ssRight;
    if (keys & MK_MBUTTON) s << ssMiddle;
    return s;
}

// Reads each key and button from the thread's keyboard state; GetKeyState returns a negative value
// while the key is down. Unlike KeysToShiftState, this includes Alt.
TShiftState KeyboardStateToShiftState()
{
    TShiftState s;
    if (GetKeyState(VK_SHIFT) < 0) s << ssShift;
    if (GetKeyState(VK_CONTROL) < 0) s << ssCtrl;
    if (GetKeyState(VK_MENU) < 0) s << ssAlt;
    if (GetKeyState(VK_LBUTTON) < 0) s << ssLeft;
    if (GetKeyState(VK_RBUTTON) < 0) s << ssRight;
    if (GetKeyState(VK_MBUTTON) < 0) s << ssMiddle;
    return s;
}

// Reverse of KeysToShiftState. ssAlt and ssDouble have no MK_ flag and are dropped, so a round
// trip through both functions loses them.
WORD ShiftStateToKeys(TShiftState shift)
{
    WORD k = 0;
    if (shift.Contains(ssShift)) k |= MK_SHIFT;
    if (shift.Contains(ssCtrl)) k |= MK_CONTROL;
    if (shift.Contains(ssLeft)) k |= MK_LBUTTON;
    if (shift.Contains(ssRight)) k |= MK_RBUTTON;
    if (shift.Contains(ssMiddle)) k |= MK_MBUTTON;
    return k;
}

// Maps a TCursor to a shared system cursor loaded with LoadCursorW(nullptr, ...). crNone gives
// nullptr, which means no cursor. Any value not listed falls back to IDC_ARROW. The split cursors
// reuse the matching size cursors.
HCURSOR CursorHandle(TCursor cursor)
{
    LPCWSTR id = IDC_ARROW;
    switch (cursor)
    {
    case crNone:
        return nullptr;
    case crCross:
        id = IDC_CROSS;
        break;
    case crIBeam:
        id = IDC_IBEAM;
        break;
    case crSizeNESW:
        id = IDC_SIZENESW;
        break;
    case crSizeNS:
    case crVSplit:
        id = IDC_SIZENS;
        break;
    case crSizeNWSE:
        id = IDC_SIZENWSE;
        break;
    case crSizeWE:
    case crHSplit:
        id = IDC_SIZEWE;
        break;
    case crUpArrow:
        id = IDC_UPARROW;
        break;
    case crHourGlass:
    case crSQLWait:
        id = IDC_WAIT;
        break;
    case crNo:
    case crNoDrop:
        id = IDC_NO;
        break;
    case crAppStart:
        id = IDC_APPSTARTING;
        break;
    case crHelp:
        id = IDC_HELP;
        break;
    case crHandPoint:
        id = IDC_HAND;
        break;
    case crSizeAll:
        id = IDC_SIZEALL;
        break;
    default:
        break;
    }
    return LoadCursorW(nullptr, id);
}

// ---- TSizeConstraints / TMargins -----------------------------------------------------------------

const pal::PropertyTable& TSizeConstraints::StaticProperties()
{
    using P = pal::Publish<TSizeConstraints>;
    // A function-local static, so the table is built once on first use. The nullptr parent means
    // no inherited properties. Each limit defaults to 0, which the setters and CanResize treat as
    // no limit.
    static const pal::PropertyTable table(
        nullptr,
        {
            P::Integer(u"MaxHeight", &TSizeConstraints::MaxHeight, &TSizeConstraints::SetMaxHeight)
                .Default(0),
            P::Integer(u"MaxWidth", &TSizeConstraints::MaxWidth, &TSizeConstraints::SetMaxWidth).Default(0),
            P::Integer(u"MinHeight", &TSizeConstraints::MinHeight, &TSizeConstraints::SetMinHeight)
                .Default(0),
            P::Integer(u"MinWidth", &TSizeConstraints::MinWidth, &TSizeConstraints::SetMinWidth).Default(0),
        });
    return table;
}

// Copies all four limits directly rather than through the setters, so the min/max adjustment is
// skipped and OnChange fires once instead of up to four times. A source of another type goes to
// TPersistent::Assign.
void TSizeConstraints::Assign(TPersistent* source)
{
    if (auto* s = dynamic_cast<TSizeConstraints*>(source))
    {
        m_maxHeight = s->m_maxHeight;
        m_maxWidth = s->m_maxWidth;
        m_minHeight = s->m_minHeight;
        m_minWidth = s->m_minWidth;
        Change();
        return;
    }
    TPersistent::Assign(source);
}

void TSizeConstraints::Change()
{
    if (OnChange) OnChange(this);
}

// A maximum below the minimum is raised to it (and the reverse), as the class library does.
void TSizeConstraints::SetMaxHeight(int value)
{
    // A negative value is stored as 0, meaning no maximum. A maximum below the minimum pulls the
    // minimum down. Example: min 50, SetMaxHeight(30) gives max 30 and min 30, while
    // SetMaxHeight(0) leaves min at 50.
    if (value == m_maxHeight) return;
    m_maxHeight = std::max(value, 0);
    if (m_maxHeight > 0 && m_maxHeight < m_minHeight) m_minHeight = m_maxHeight;
    Change();
}
void TSizeConstraints::SetMaxWidth(int value)
{
    // Same rule as SetMaxHeight, for widths.
    if (value == m_maxWidth) return;
    m_maxWidth = std::max(value, 0);
    if (m_maxWidth > 0 && m_maxWidth < m_minWidth) m_minWidth = m_maxWidth;
    Change();
}
void TSizeConstraints::SetMinHeight(int value)
{
    // A negative value is stored as 0. A minimum above a nonzero maximum pushes the maximum up.
    // Example: max 40, SetMinHeight(60) gives min 60 and max 60; with max 0 only the minimum
    // changes.
    if (value == m_minHeight) return;
    m_minHeight = std::max(value, 0);
    if (m_maxHeight > 0 && m_minHeight > m_maxHeight) m_maxHeight = m_minHeight;
    Change();
}
void TSizeConstraints::SetMinWidth(int value)
{
    // Same rule as SetMinHeight, for widths.
    if (value == m_minWidth) return;
    m_minWidth = std::max(value, 0);
    if (m_maxWidth > 0 && m_minWidth > m_maxWidth) m_maxWidth = m_minWidth;
    Change();
}

const pal::PropertyTable& TMargins::StaticProperties()
{
    using P = pal::Publish<TMargins>;
    // No parent table. Each side defaults to 3.
    static const pal::PropertyTable table(
        nullptr, {
                     P::Integer(u"Left", &TMargins::Left, &TMargins::SetLeft).Default(3),
                     P::Integer(u"Top", &TMargins::Top, &TMargins::SetTop).Default(3),
                     P::Integer(u"Right", &TMargins::Right, &TMargins::SetRight).Default(3),
                     P::Integer(u"Bottom", &TMargins::Bottom, &TMargins::SetBottom).Default(3),
                 });
    return table;
}

void TMargins::Assign(TPersistent* source)
{
    // Goes through SetBounds, so at most one OnChange fires, and only if some side differs.
    if (auto* s = dynamic_cast<TMargins*>(source))
    {
        SetBounds(s->m_left, s->m_top, s->m_right, s->m_bottom);
        return;
    }
    TPersistent::Assign(source);
}
void TMargins::Change()
{
    if (OnChange) OnChange(this);
}
void TMargins::SetBounds(int left, int top, int right, int bottom)
{
    // All four side setters funnel through here, so OnChange fires only on a real change. Values
    // are stored as given, without clamping.
    if (left == m_left && top == m_top && right == m_right && bottom == m_bottom) return;
    m_left = left;
    m_top = top;
    m_right = right;
    m_bottom = bottom;
    Change();
}
void TMargins::SetLeft(int value)
{
    SetBounds(value, m_top, m_right, m_bottom);
}
void TMargins::SetTop(int value)
{
    SetBounds(m_left, value, m_right, m_bottom);
}
void TMargins::SetRight(int value)
{
    SetBounds(m_left, m_top, value, m_bottom);
}
void TMargins::SetBottom(int value)
{
    SetBounds(m_left, m_top, m_right, value);
}

// ---- TControl ------------------------------------------------------------------------------------

TControl::TControl(TComponent* owner)
    : TComponent(owner), m_margins(std::make_unique<TMargins>(this)),
      m_constraints(std::make_unique<TSizeConstraints>(this)), m_font(std::make_unique<TFont>())
{
    // The subobjects report back to their control: a font change ends ParentFont, a constraint
    // change re-applies the size, and a margin change realigns when AlignWithMargins is set.
    m_font->OnChange = TNotifyEvent(this, &TControl::FontChanged);
    m_constraints->OnChange = TNotifyEvent(this, &TControl::DoConstraintsChange);
    m_margins->OnChange = TNotifyEvent(this, &TControl::DoMarginChange);
}

TControl::~TControl()
{
    // Drops the control from pal's bookkeeping, takes it out of its parent's control list so the
    // parent keeps no pointer to it, and unregisters from its action.
    pal::ForgetControl(this);
    if (m_parent) m_parent->RemoveControl(this);
    if (m_action) m_action->UnRegisterClient(this);
}

void TControl::BeforeDestruction()
{
    // Drops the control from pal's bookkeeping as soon as destruction begins; the destructor calls
    // ForgetControl again.
    TComponent::BeforeDestruction();
    pal::ForgetControl(this);
}

const pal::PropertyTable& TControl::StaticProperties()
{
    using P = pal::Publish<TControl>;
    // Chained to TComponent's table, so the inherited properties come first. Each Default gives
    // the property's default value. Color's values are written with the TColor identifiers.
    static const pal::PropertyTable table(
        &TComponent::StaticProperties(),
        {
            P::Integer(u"Left", &TControl::Left, &TControl::SetLeft),
            P::Integer(u"Top", &TControl::Top, &TControl::SetTop),
            P::Integer(u"Width", &TControl::Width, &TControl::SetWidth),
            P::Integer(u"Height", &TControl::Height, &TControl::SetHeight),
            P::Enumeration(
                u"Align", &TControl::Align, &TControl::SetAlign,
                {u"alNone", u"alTop", u"alBottom", u"alLeft", u"alRight", u"alClient", u"alCustom"})
                .Default(alNone),
            P::Set(u"Anchors", &TControl::Anchors, &TControl::SetAnchors,
                   {u"akLeft", u"akTop", u"akRight", u"akBottom"})
                .Default(TAnchors{akLeft, akTop}),
            P::Boolean(u"AutoSize", &TControl::AutoSize, [](TControl& c, bool v) { c.SetAutoSize(v); })
                .Default(false),
            P::String(u"Caption", &TControl::Caption, &TControl::SetCaption),
            P::Integer(u"Color", &TControl::Color, &TControl::SetColor).Idents(u"TColor"),
            P::Object(u"Constraints", &TControl::Constraints, &TControl::SetConstraints),
            P::Boolean(u"Enabled", &TControl::Enabled, [](TControl& c, bool v) { c.SetEnabled(v); })
                .Default(true),
            P::Object(u"Font", &TControl::Font, &TControl::SetFont),
            P::String(u"Hint", &TControl::Hint, &TControl::SetHint),
            P::Boolean(u"ParentColor", &TControl::ParentColor, &TControl::SetParentColor).Default(true),
            P::Boolean(u"ParentFont", &TControl::ParentFont, &TControl::SetParentFont).Default(true),
            P::Boolean(u"ParentShowHint", &TControl::ParentShowHint, &TControl::SetParentShowHint)
                .Default(true),
            P::Boolean(u"ShowHint", &TControl::ShowHint, &TControl::SetShowHint).Default(false),
            P::Boolean(u"Visible", &TControl::Visible, &TControl::SetVisible).Default(true),
        });
    return table;
}

void TControl::SetName(const UnicodeString& value)
{
    // The caption follows the name while it is the name (a new control shows its name).
    bool follow = m_controlStyle.Contains(csSetCaption) && GetText() == Name() &&
                  !ComponentState().Contains(csLoading) &&
                  (Owner() == nullptr || !Owner()->ComponentState().Contains(csLoading));
    TComponent::SetName(value);
    if (follow) SetText(value);
}

void TControl::SetParent(TWinControl* parent)
{
    // The old parent is left before the new one takes the control. Color, font and ShowHint are
    // then copied at once if they follow the parent. The font's OnChange is detached during the
    // copy so FontChanged does not clear m_parentFont. A nullptr parent only removes the control.
    if (m_parent == parent) return;
    if (parent == this) throw EInvalidOperation(u"A control cannot have itself as its parent");
    if (m_parent) m_parent->RemoveControl(this);
    if (parent)
    {
        parent->InsertControl(this);
        if (m_parentColor) m_color = parent->Color();
        if (m_parentFont)
        {
            m_font->OnChange = nullptr;
            m_font->Assign(parent->Font());
            m_font->OnChange = TNotifyEvent(this, &TControl::FontChanged);
        }
        if (m_parentShowHint) m_showHint = parent->ShowHint();
    }
}

void TControl::SetBounds(int left, int top, int width, int height)
{
    // Position and size are clamped by pal first. Only a size change is offered to CanResize,
    // which may adjust w and h in place or veto; a pure move is never vetoed. Example: MaxWidth
    // 100 and SetBounds(0, 0, 150, 20) gives width 100.
    left = pal::ClampCoordinate(left);
    top = pal::ClampCoordinate(top);
    int w = pal::ClampSize(width), h = pal::ClampSize(height);
    if ((w != m_width || h != m_height) && !CanResize(w, h)) return;
    if (left == m_left && top == m_top && w == m_width && h == m_height) return;
    bool sized = w != m_width || h != m_height;
    // The old area is invalidated with erasing, then the new area, erasing unless csOpaque. After
    // that, alignment is requested. Resize fires only when the size really changed and the control
    // is not loading.
    InvalidateControl(m_visible, false);
    m_left = left;
    m_top = top;
    m_width = w;
    m_height = h;
    InvalidateControl(m_visible, m_controlStyle.Contains(csOpaque));
    RequestAlign();
    if (sized && !ComponentState().Contains(csLoading)) Resize();
}

bool TControl::CanResize(int& newWidth, int& newHeight)
{
    // Limits pass through ConstrainedResize, so its handler can tighten them for this call without
    // changing Constraints. A limit of 0 means none. Minimums are applied after maximums, so a
    // minimum wins if a handler makes it exceed the maximum. Example: min 50, max 200, a request
    // of 30 gives 50. OnCanResize can then change the size again or veto it.
    int minW = m_constraints->MinWidth(), minH = m_constraints->MinHeight();
    int maxW = m_constraints->MaxWidth(), maxH = m_constraints->MaxHeight();
    ConstrainedResize(minW, minH, maxW, maxH);
    if (maxW > 0 && newWidth > maxW) newWidth = maxW;
    if (minW > 0 && newWidth < minW) newWidth = minW;
    if (maxH > 0 && newHeight > maxH) newHeight = maxH;
    if (minH > 0 && newHeight < minH) newHeight = minH;
    bool resize = true;
    if (OnCanResize) OnCanResize(this, newWidth, newHeight, resize);
    return resize;
}

void TControl::ConstrainedResize(int& minWidth, int& minHeight, int& maxWidth, int& maxHeight)
{
    if (OnConstrainedResize) OnConstrainedResize(this, minWidth, minHeight, maxWidth, maxHeight);
}

void TControl::DoConstraintsChange(TObject*)
{
    // Re-applies the current size under the new constraints, so changing them resizes the control
    // at once. OnCanResize can run twice for one change: here and again inside SetBounds.
    int w = m_width, h = m_height;
    if (CanResize(w, h)) SetBounds(m_left, m_top, w, h);
}

void TControl::DoMarginChange(TObject*)
{
    if (m_alignWithMargins) RequestAlign();
}

bool TControl::CanAutoSize(int&, int&)
{
    // A plain control has no natural size, so AdjustSize leaves its bounds alone. Overrides
    // compute the size.
    return false;
}
bool TControl::DoCanAutoSize(int& newWidth, int& newHeight)
{
    return CanAutoSize(newWidth, newHeight);
}

void TControl::AdjustSize()
{
    // Only acts when AutoSize is on, starting from the current size.
    if (!m_autoSize) return;
    int w = m_width, h = m_height;
    if (DoCanAutoSize(w, h)) SetBounds(m_left, m_top, w, h);
}

void TControl::SetAutoSize(bool value)
{
    // Turning AutoSize on sizes the control at once; turning it off keeps the current size.
    if (m_autoSize == value) return;
    m_autoSize = value;
    if (value) AdjustSize();
}

TRect TControl::ClientRect()
{
    // A windowless control's client area is its whole bounds with origin (0,0).
    return TRect(0, 0, m_width, m_height);
}

void TControl::SetClientWidth(int value)
{
    SetClientSize(TPoint(value, ClientHeight()));
}
void TControl::SetClientHeight(int value)
{
    SetClientSize(TPoint(ClientWidth(), value));
}
void TControl::SetClientSize(const TPoint& size)
{
    // Keeps the non-client part: the new size is the current size minus the current client size
    // plus the wanted client size. Example: width 120 with client width 116 and
    // SetClientWidth(200) gives width 204.
    TRect c = ClientRect();
    SetBounds(m_left, m_top, m_width - c.Width() + size.x, m_height - c.Height() + size.y);
}

TPoint TControl::GetClientOrigin()
{
    // Recursive through the parents: a control's client origin is its parent's client origin
    // offset by Left and Top. Throws when there is no parent.
    if (!m_parent) throw EInvalidOperation(UnicodeString(u"Control '") + Name() + u"' has no parent window");
    TPoint p = m_parent->ClientOrigin();
    return TPoint(p.x + m_left, p.y + m_top);
}
TPoint TControl::ClientOrigin()
{
    return GetClientOrigin();
}

TPoint TControl::ClientToScreen(const TPoint& point)
{
    // Needs a parent chain, since ClientOrigin throws without one.
    TPoint o = ClientOrigin();
    return TPoint(point.x + o.x, point.y + o.y);
}
TPoint TControl::ScreenToClient(const TPoint& point)
{
    TPoint o = ClientOrigin();
    return TPoint(point.x - o.x, point.y - o.y);
}
TPoint TControl::ClientToParent(const TPoint& point, TWinControl* parent)
{
    // A nullptr parent means the direct parent, which takes one step. Each step adds the
    // difference between a control's client origin and its parent's. The walk throws if the chain
    // ends before reaching the parent. Example: at (10,5) inside a borderless panel at (20,30),
    // ClientToParent((1,1), form) gives (31,36).
    if (!parent) parent = m_parent;
    TPoint p = point;
    for (TControl* c = this; c && c != parent; c = c->m_parent)
    {
        if (!c->m_parent) throw EInvalidOperation(u"Control is not a child of the given parent");
        TPoint o = c->ClientOrigin(), po = c->m_parent->ClientOrigin();
        p = TPoint(p.x + o.x - po.x, p.y + o.y - po.y);
    }
    return p;
}
TPoint TControl::ParentToClient(const TPoint& point, TWinControl* parent)
{
    // Inverse of ClientToParent, using where the client point (0,0) lands in the parent.
    TPoint zero = ClientToParent(TPoint(0, 0), parent);
    return TPoint(point.x - zero.x, point.y - zero.y);
}

void TControl::SetAlign(TAlign value)
{
    // Anchors are reset to follow the alignment: alTop gives left/top/right, alBottom
    // left/right/bottom, alLeft left/top/bottom, alRight right/top/bottom, alClient all four, and
    // the others left/top. Alignment is requested except when going from an alignment back to
    // alNone; then the control keeps its bounds.
    if (m_align == value) return;
    TAlign old = m_align;
    m_align = value;
    m_anchors = TAnchors{akLeft, akTop};
    if (value == alTop || value == alBottom || value == alClient) m_anchors << akRight;
    if (value == alLeft || value == alRight || value == alClient) m_anchors << akBottom;
    if (value == alTop || value == alClient) m_anchors << akTop;
    if (value == alRight) m_anchors = TAnchors{akRight, akTop, akBottom};
    if (value == alBottom) m_anchors = TAnchors{akLeft, akRight, akBottom};
    if (old == alNone || value != alNone) RequestAlign();
}

void TControl::SetAnchors(TAnchors value)
{
    // Stores the anchors only; no realignment is requested.
    m_anchors = value;
}

void TControl::SetAlignWithMargins(bool value)
{
    if (m_alignWithMargins == value) return;
    m_alignWithMargins = value;
    RequestAlign();
}

void TControl::RequestAlign()
{
    // Skipped while the control is being destroyed. Without a parent there is nothing to align.
    if (m_parent && !ComponentState().Contains(csDestroying)) m_parent->RealignAfter(this);
}

void TControl::SetVisible(bool value)
{
    // VisibleChanging runs before the flag changes and CM_VISIBLECHANGED (wParam 1 or 0) after it.
    // Alignment is then requested because aligned siblings may shift.
    if (m_visible == value) return;
    VisibleChanging();
    m_visible = value;
    Perform(CM_VISIBLECHANGED, value ? 1 : 0, 0);
    RequestAlign();
}

void TControl::Show()
{
    // The parent's ShowControl runs even if the control is already visible; Hide only clears the
    // control's own flag.
    if (m_parent) m_parent->ShowControl(this);
    SetVisible(true);
}
void TControl::Hide()
{
    SetVisible(false);
}

void TControl::SetEnabled(bool value)
{
    if (m_enabled == value) return;
    m_enabled = value;
    Perform(CM_ENABLEDCHANGED, 0, 0);
}

bool TControl::IsVisibleOnScreen()
{
    // Every control up the chain must be Visible. The topmost must be a windowed control with a
    // handle whose window is visible; a windowless topmost control gives false.
    for (TControl* c = this; c; c = c->m_parent)
    {
        if (!c->m_visible) return false;
        if (!c->m_parent)
        {
            auto* w = dynamic_cast<TWinControl*>(c);
            return w && w->HandleAllocated() && IsWindowVisible(w->Handle());
        }
    }
    return false;
}

bool TControl::MouseCapture()
{
    // A windowed control compares the system capture with its own handle; a windowless one
    // compares pal's capture control.
    if (IsWindowed()) return GetCapture() == static_cast<TWinControl*>(this)->Handle();
    return pal::CaptureControl() == this;
}

void TControl::SetMouseCapture(bool value)
{
    // A no-op when the capture state already matches.
    if (MouseCapture() == value) return;
    if (value)
        SetCaptureControl(this);
    else
        SetCaptureControl(nullptr);
}

void TControl::SetColor(TColor value)
{
    // An explicit color always ends ParentColor. With ParentColor on, the early return is skipped,
    // so even the same value clears the flag and sends CM_COLORCHANGED.
    if (m_color == value && !m_parentColor) return;
    m_color = value;
    m_parentColor = false;
    Perform(CM_COLORCHANGED, 0, 0);
}

void TControl::SetParentColor(bool value)
{
    // Turning ParentColor on re-reads the parent's color, and only when there is a parent. Turning
    // it off keeps the current color.
    if (m_parentColor == value) return;
    m_parentColor = value;
    if (value && m_parent) Perform(CM_PARENTCOLORCHANGED, 0, 0);
}

void TControl::SetParentFont(bool value)
{
    // Same rule as SetParentColor, for the font.
    if (m_parentFont == value) return;
    m_parentFont = value;
    if (value && m_parent) Perform(CM_PARENTFONTCHANGED, 0, 0);
}

void TControl::FontChanged(TObject*)
{
    // Reached through the font's OnChange, so any change made to Font ends ParentFont. Copies from
    // the parent detach OnChange to avoid this.
    m_parentFont = false;
    Perform(CM_FONTCHANGED, 0, 0);
}

void TControl::SetShowHint(bool value)
{
    // ParentShowHint is cleared before the equality check, so even setting ShowHint to its current
    // value stops following the parent.
    m_parentShowHint = false;
    if (m_showHint == value) return;
    m_showHint = value;
    Perform(CM_SHOWHINTCHANGED, 0, 0);
}

void TControl::SetParentShowHint(bool value)
{
    if (m_parentShowHint == value) return;
    m_parentShowHint = value;
    if (value && m_parent) Perform(CM_PARENTSHOWHINTCHANGED, 0, 0);
}

void TControl::SetCursor(TCursor value)
{
    if (m_cursor == value) return;
    m_cursor = value;
    Perform(CM_CURSORCHANGED, 0, 0);
}

void TControl::SetPopupMenu(TPopupMenu* value)
{
    // The free notification makes Notification clear m_popupMenu when the menu is destroyed. The
    // old menu's notification is removed first.
    if (m_popupMenu == value) return;
    if (m_popupMenu) m_popupMenu->RemoveFreeNotification(this);
    m_popupMenu = value;
    if (value) value->FreeNotification(this);
}

void TControl::SetAction(TBasicAction* value)
{
    // When LinkAction returns true, ActionChange copies the new action's properties at once.
    if (pal::LinkAction(this, m_action, value)) ActionChange(value, true);
}

void TControl::ActionChange(TObject* sender, bool)
{
    // Only a TCustomAction carries these properties; other senders are ignored. Each value goes
    // through its setter, so the matching CM_ message is sent.
    auto* a = dynamic_cast<TCustomAction*>(sender);
    if (!a) return;
    SetCaption(a->Caption());
    SetHint(a->Hint());
    SetEnabled(a->Enabled());
    SetVisible(a->Visible());
}

void TControl::InitiateAction()
{
    if (m_action) m_action->Update();
}

void TControl::Notification(TComponent* component, TOperation operation)
{
    // Clears any reference to a component being removed, so neither pointer outlives its menu or
    // action.
    TComponent::Notification(component, operation);
    if (operation == opRemove)
    {
        if (component == m_popupMenu) m_popupMenu = nullptr;
        if (component == m_action) m_action = nullptr;
    }
}

void TControl::Loaded()
{
    // Realigns once streaming has finished.
    TComponent::Loaded();
    RequestAlign();
}

UnicodeString TControl::GetText() const
{
    // Virtual, together with SetTextInternal, so a control keeping its text elsewhere (the combo
    // box overrides both) still works with SetText.
    return m_text;
}

void TControl::SetTextInternal(const UnicodeString& value)
{
    m_text = value;
}

void TControl::SetText(const UnicodeString& value)
{
    // Compares through GetText and stores through SetTextInternal. CM_TEXTCHANGED is sent only
    // when the text really changes.
    if (GetText() == value) return;
    SetTextInternal(value);
    Perform(CM_TEXTCHANGED, 0, 0);
}

int TControl::GetTextLen() const
{
    return GetText().Length();
}

void TControl::InvalidateControl(bool isVisible, bool isOpaque)
{
    // Only windowless controls invalidate their rectangle on the parent's window, which needs a
    // handle. The background is erased unless the control is opaque.
    if (!isVisible || !m_parent || IsWindowed() || !m_parent->HandleAllocated()) return;
    RECT r = BoundsRect();
    InvalidateRect(m_parent->Handle(), &r, !isOpaque);
}

void TControl::Invalidate()
{
    InvalidateControl(m_visible, m_controlStyle.Contains(csOpaque));
}

void TControl::Repaint()
{
    // Invalidates and then updates the parent so the control paints at once.
    if (!m_visible || !m_parent || !m_parent->HandleAllocated()) return;
    Invalidate();
    m_parent->Update();
}

void TControl::Update()
{
    if (m_parent) m_parent->Update();
}

void TControl::BringToFront()
{
    // Moves the control to the end of the parent's control list. A windowed control also raises
    // its window; a windowless one is repainted. Without a parent, only a windowed control is
    // raised.
    if (m_parent)
    {
        auto& v = m_parent->m_controls;
        v.erase(std::find(v.begin(), v.end(), this));
        v.push_back(this);
        if (IsWindowed())
            static_cast<TWinControl*>(this)->SetZOrder(true);
        else
            Invalidate();
    }
    else if (IsWindowed())
        static_cast<TWinControl*>(this)->SetZOrder(true);
}

void TControl::SendToBack()
{
    // Moves the control to the front of the parent's control list. A windowed control also lowers
    // its window. Without a parent nothing happens.
    if (m_parent)
    {
        auto& v = m_parent->m_controls;
        v.erase(std::find(v.begin(), v.end(), this));
        v.insert(v.begin(), this);
        if (IsWindowed())
            static_cast<TWinControl*>(this)->SetZOrder(false);
        else
            Invalidate();
    }
}

LRESULT TControl::Perform(UINT msg, WPARAM wParam, LPARAM lParam)
{
    // A synchronous send: Result starts at 0, the message goes through WindowProc when one is set,
    // otherwise WndProc, and the handler's Result is returned.
    TMessage m{msg, wParam, lParam, 0};
    Dispatch(m);
    return m.Result;
}

void TControl::Dispatch(TMessage& message)
{
    if (WindowProc)
        WindowProc(message);
    else
        WndProc(message);
}

void TControl::DefaultHandler(TMessage& message)
{
    // Works on m_text directly, not on GetText. WM_GETTEXT copies at most size-1 units and adds a
    // terminator. Example: text "Hello" with size 4 copies "Hel" and returns 3. A null buffer or a
    // size of 0 or less leaves Result at 0. Other messages are not handled.
    switch (message.Msg)
    {
    case WM_GETTEXT:
    {
        auto* buf = reinterpret_cast<char16_t*>(message.LParam);
        int size = static_cast<int>(message.WParam);
        if (!buf || size <= 0) break;
        UnicodeString t = m_text;
        int n = std::min(t.Length(), size - 1);
        std::copy(t.c_str(), t.c_str() + n, buf);
        buf[n] = 0;
        message.Result = n;
        break;
    }
    case WM_GETTEXTLENGTH:
        message.Result = m_text.Length();
        break;
    case WM_SETTEXT:
        m_text = UnicodeString(reinterpret_cast<const char16_t*>(message.LParam));
        message.Result = 1;
        break;
    default:
        break;
    }
}

void TControl::WndProc(TMessage& message)
{
    ControlWndProc(message);
}

void TControl::ControlWndProc(TMessage& message)
{
    // Mouse messages reach the window's own procedure first (a subclassed system control acts on
    // them), then the class library's handling.
    if (message.Msg >= WM_MOUSEFIRST && message.Msg <= WM_MBUTTONDBLCLK && message.Msg != WM_MOUSEWHEEL)
    {
        if (message.Msg == WM_LBUTTONDOWN || message.Msg == WM_LBUTTONDBLCLK) m_controlState << csLButtonDown;
        DefaultHandler(message);
    }
    switch (message.Msg)
    {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    {
        // Without csDoubleClicks a double click counts as a plain press, so it sets csClicked and
        // can click. Capture is taken first, and DblClick runs before MouseDown, which gets
        // ssDouble.
        bool dbl = message.Msg == WM_LBUTTONDBLCLK;
        if (dbl && !m_controlStyle.Contains(csDoubleClicks)) dbl = false;
        if (m_controlStyle.Contains(csCaptureMouse)) SetMouseCapture(true);
        // The second press of a double click makes no click of its own.
        if (m_controlStyle.Contains(csClickEvents) && !dbl) m_controlState << csClicked;
        m_controlState << csLButtonDown;
        if (dbl && m_controlStyle.Contains(csClickEvents)) DblClick();
        TShiftState s = MouseShift(message.WParam);
        if (dbl) s << ssDouble;
        MouseDown(mbLeft, s, message.XPos(), message.YPos());
        return;
    }
    case WM_RBUTTONDOWN:
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONDBLCLK:
    {
        TShiftState s = MouseShift(message.WParam);
        if (message.Msg == WM_RBUTTONDBLCLK || message.Msg == WM_MBUTTONDBLCLK) s << ssDouble;
        bool right = message.Msg == WM_RBUTTONDOWN || message.Msg == WM_RBUTTONDBLCLK;
        MouseDown(right ? mbRight : mbMiddle, s, message.XPos(), message.YPos());
        return;
    }
    case WM_LBUTTONUP:
    {
        // Capture is released first. Click fires only if the press began here (csClicked) and the
        // release lies inside the bounds, and it fires before MouseUp.
        if (m_controlStyle.Contains(csCaptureMouse)) SetMouseCapture(false);
        bool clicked = m_controlState.Contains(csClicked);
        m_controlState >> csClicked;
        m_controlState >> csLButtonDown;
        if (clicked && TRect(0, 0, m_width, m_height).Contains(TPoint(message.XPos(), message.YPos())))
            Click();
        MouseUp(mbLeft, MouseShift(message.WParam), message.XPos(), message.YPos());
        return;
    }
    case WM_RBUTTONUP:
    case WM_MBUTTONUP:
        MouseUp(message.Msg == WM_RBUTTONUP ? mbRight : mbMiddle, MouseShift(message.WParam), message.XPos(),
                message.YPos());
        return;
    case WM_MOUSEMOVE:
        // Application gets the position in screen coordinates.
        if (Application)
            Application->NoteMouseMove(nullptr, ClientToScreen(TPoint(message.XPos(), message.YPos())));
        MouseMove(MouseShift(message.WParam), message.XPos(), message.YPos());
        return;
    case WM_CONTEXTMENU:
    {
        // LParam holds signed screen coordinates. (-1,-1) means the menu was asked for from the
        // keyboard; it is passed on as (-1,-1) and the menu then opens at the control's top-left.
        // An OnContextPopup that sets handled suppresses the menu. An unhandled request falls
        // through to DefaultHandler.
        TPoint pos(static_cast<short>(LOWORD(message.LParam)), static_cast<short>(HIWORD(message.LParam)));
        bool handled = false;
        TPoint client = pos.x == -1 && pos.y == -1 ? TPoint(-1, -1) : ScreenToClient(pos);
        DoContextPopup(client, handled);
        if (handled)
        {
            message.Result = 1;
            return;
        }
        TPopupMenu* menu = GetPopupMenu();
        if (menu && menu->AutoPopup())
        {
            if (pos.x == -1 && pos.y == -1) pos = ClientToScreen(TPoint(0, 0));
            menu->SetPopupComponent(this);
            menu->Popup(pos.x, pos.y);
            message.Result = 1;
            return;
        }
        break;
    }
    case CM_MOUSEWHEEL:
    {
        // WParam carries the key flags in its low word and the signed delta in its high word;
        // LParam holds the screen position. Shift combines both sources so Alt is included. Result
        // is 1 when handled.
        TShiftState s = KeysToShiftState(LOWORD(message.WParam)) + KeyboardStateToShiftState();
        int delta = static_cast<short>(HIWORD(message.WParam));
        TPoint pos(static_cast<short>(LOWORD(message.LParam)), static_cast<short>(HIWORD(message.LParam)));
        message.Result = DoMouseWheel(s, delta, pos) ? 1 : 0;
        return;
    }
    case CM_MOUSEENTER:
        m_mouseInClient = true;
        if (OnMouseEnter) OnMouseEnter(this);
        return;
    case CM_MOUSELEAVE:
        m_mouseInClient = false;
        if (OnMouseLeave) OnMouseLeave(this);
        return;
    case CM_ENABLEDCHANGED:
    case CM_VISIBLECHANGED:
    case CM_COLORCHANGED:
    case CM_TEXTCHANGED:
        Invalidate();
        return;
    case CM_FONTCHANGED:
        Invalidate();
        return;
    case CM_PARENTCOLORCHANGED:
        // Acts only while the control still follows its parent.
        if (m_parentColor && m_parent)
        {
            m_color = m_parent->Color();
            m_parentColor = true;
            Invalidate();
        }
        return;
    case CM_PARENTFONTCHANGED:
        if (m_parentFont && m_parent)
        {
            // The font is copied with OnChange detached, then CM_FONTCHANGED is sent for
            // repainting, and m_parentFont is set true again afterwards.
            m_font->OnChange = nullptr;
            m_font->Assign(m_parent->Font());
            m_font->OnChange = TNotifyEvent(this, &TControl::FontChanged);
            Perform(CM_FONTCHANGED, 0, 0);
            m_parentFont = true;
        }
        return;
    case CM_PARENTSHOWHINTCHANGED:
        if (m_parentShowHint && m_parent) m_showHint = m_parent->ShowHint();
        return;
    case CM_HITTEST:
        // A windowless control claims its whole bounds.
        message.Result = HTCLIENT;
        return;
    case CM_ACTIONUPDATE:
        ActionChange(reinterpret_cast<TObject*>(message.LParam), false);
        return;
    case WM_CANCELMODE:
        // A cancel-mode message ends any capture this control holds.
        if (MouseCapture()) SetMouseCapture(false);
        return;
    default:
        break;
    }
    DefaultHandler(message);
}

void TControl::UpdateBoundsRectRaw(const TRect& r)
{
    // Sets the bounds directly, without constraints, invalidation, alignment or Resize.
    bool sized = r.Width() != m_width || r.Height() != m_height;
    m_left = r.left;
    m_top = r.top;
    m_width = r.Width();
    m_height = r.Height();
    (void)sized;
}

void TControl::DoClick()
{
    // OnClick runs when it is set and differs from the action's OnExecute. Otherwise the action
    // executes, except at design time. Otherwise OnClick runs anyway. So a handler shared with the
    // action goes through Execute.
    if (OnClick && (!m_action || !(OnClick == m_action->OnExecute)))
        OnClick(this);
    else if (m_action && !ComponentState().Contains(csDesigning))
        m_action->Execute();
    else if (OnClick)
        OnClick(this);
}

void TControl::Click()
{
    DoClick();
}

void TControl::DblClick()
{
    if (OnDblClick) OnDblClick(this);
}

void TControl::MouseDown(TMouseButton button, TShiftState shift, int x, int y)
{
    if (OnMouseDown) OnMouseDown(this, button, shift, x, y);
}

void TControl::MouseMove(TShiftState shift, int x, int y)
{
    if (OnMouseMove) OnMouseMove(this, shift, x, y);
}

void TControl::MouseUp(TMouseButton button, TShiftState shift, int x, int y)
{
    if (OnMouseUp) OnMouseUp(this, button, shift, x, y);
}

bool TControl::DoMouseWheel(TShiftState shift, int wheelDelta, TPoint mousePos)
{
    // OnMouseWheel runs first. If it leaves the event unhandled, a negative delta goes to
    // DoMouseWheelDown, a positive one to DoMouseWheelUp, and zero to neither.
    bool handled = false;
    if (OnMouseWheel) OnMouseWheel(this, shift, wheelDelta, mousePos, handled);
    if (!handled)
    {
        if (wheelDelta < 0)
            handled = DoMouseWheelDown(shift, mousePos);
        else if (wheelDelta > 0)
            handled = DoMouseWheelUp(shift, mousePos);
    }
    return handled;
}

bool TControl::DoMouseWheelDown(TShiftState shift, TPoint mousePos)
{
    bool handled = false;
    if (OnMouseWheelDown) OnMouseWheelDown(this, shift, mousePos, handled);
    return handled;
}

bool TControl::DoMouseWheelUp(TShiftState shift, TPoint mousePos)
{
    bool handled = false;
    if (OnMouseWheelUp) OnMouseWheelUp(this, shift, mousePos, handled);
    return handled;
}

void TControl::DoContextPopup(TPoint mousePos, bool& handled)
{
    if (OnContextPopup) OnContextPopup(this, mousePos, handled);
}

void TControl::Resize()
{
    if (OnResize) OnResize(this);
}

void TControl::Changed()
{
    // Passes the control itself in LParam so the receiver knows which control changed.
    Perform(CM_CHANGED, 0, reinterpret_cast<LPARAM>(this));
}
