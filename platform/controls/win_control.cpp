// TWinControl: the window behind a control, its children, alignment, painting, keys and focus.

#include <algorithm>

#include "platform/controls/actnlist.h"
#include "platform/controls/control_windows.h"
#include "platform/controls/controls.h"
#include "platform/controls/forms.h"
#include "platform/controls/menus.h"

// The brush starts with the control's colour, because WM_ERASEBKGND fills the background with it
// before any colour change arrives.
TWinControl::TWinControl(TComponent* owner) : TControl(owner), m_brush(std::make_unique<TBrush>())
{
    m_brush->SetColor(m_color);
}

// The control has no owner and no TWinControl parent, so SetParentWindow accepts the foreign
// window. The caller must free the control.
TWinControl* TWinControl::CreateParented(HWND parentWindow)
{
    auto* c = make<TWinControl>(nullptr);
    c->SetParentWindow(parentWindow);
    return c;
}

TWinControl::~TWinControl()
{
    // A control deleted without Free has had no BeforeDestruction: it is marked as going and the
    // form lets go of it (and of what it parents) before anything below goes.
    Destroying();
    RemoveFocus();
    // ~TControl takes this control out of its parent's controls, but by then it is no windowed
    // control any more: the tab order has to let go of it here.
    if (m_parent)
        m_parent->m_tabList.erase(std::remove(m_parent->m_tabList.begin(), m_parent->m_tabList.end(), this),
                                  m_parent->m_tabList.end());
    // As in the class library, a windowed control frees the controls it still parents.
    while (!m_controls.empty())
    {
        // Children are freed from last to first. RemoveControl clears each child's parent first,
        // so a child's own destructor no longer touches this control's lists. csDestroying is
        // already set, so RemoveControl skips DestroyHandle and Realign for these children.
        TControl* c = m_controls.back();
        RemoveControl(c);
        c->Free();
    }
    if (m_handle)
    {
        // The registration and m_handle are cleared before DestroyWindow. During the messages that
        // call sends, the m_handle checks elsewhere in this class then see no window.
        HWND h = m_handle;
        pal::UnregisterControlWindow(h);
        m_handle = nullptr;
        DestroyWindow(h);
    }
}

void TWinControl::BeforeDestruction()
{
    // This is the Free path, where focus is given up while the object is still whole. The
    // destructor calls RemoveFocus again for controls deleted directly.
    TControl::BeforeDestruction();
    RemoveFocus();
}

void TWinControl::RemoveFocus()
{
    // A form is skipped when it is this control itself, because a form does not defocus itself.
    if (TCustomForm* form = GetParentForm(this, false))
        if (form != this) form->DefocusControl(this, true);
}

const pal::PropertyTable& TWinControl::StaticProperties()
{
    using P = pal::Publish<TWinControl>;
    // The table is built once and chains to TControl's table. TabOrder's default of -1 is the
    // value TabOrder returns for a control without a parent.
    static const pal::PropertyTable table(
        &TControl::StaticProperties(),
        {
            P::Integer(u"BorderWidth", &TWinControl::BorderWidth, &TWinControl::SetBorderWidth).Default(0),
            P::Boolean(u"DoubleBuffered", &TWinControl::DoubleBuffered, &TWinControl::SetDoubleBuffered)
                .Default(false),
            P::Integer(u"TabOrder", &TWinControl::TabOrder, &TWinControl::SetTabOrder).Default(-1),
            P::Boolean(u"TabStop", &TWinControl::TabStop, &TWinControl::SetTabStop).Default(false),
        });
    return table;
}

// ---- The window ----------------------------------------------------------------------------------

HWND TWinControl::Handle()
{
    // Handle is a getter with a side effect: it creates the window, and those of all parents, the
    // first time it is asked.
    HandleNeeded();
    return m_handle;
}

void TWinControl::HandleNeeded()
{
    if (m_handle) return;
    // The parent's window must exist first, because CreateParams takes WndParent from the parent's
    // m_handle.
    if (m_parent) m_parent->HandleNeeded();
    CreateHandle();
}

void TWinControl::SetParentWindow(HWND value)
{
    // A parent window can only be set while there is no TWinControl parent. When a window already
    // exists it is moved at once, and UpdateControlState may then show it.
    if (m_parent || m_parentWindow == value) return;
    m_parentWindow = value;
    if (m_handle && value) ::SetParent(m_handle, value);
    UpdateControlState();
}

void TWinControl::CreateParams(TCreateParams& params)
{
    params = TCreateParams();
    params.Caption = m_text;
    params.Style = WS_CHILD | WS_CLIPSIBLINGS;
    if (m_controlStyle.Contains(csAcceptsControls)) params.Style |= WS_CLIPCHILDREN | WS_EX_CONTROLPARENT * 0;
    if (m_controlStyle.Contains(csAcceptsControls)) params.ExStyle |= WS_EX_CONTROLPARENT;
    if (m_tabStop) params.Style |= WS_TABSTOP;
    if (!m_enabled) params.Style |= WS_DISABLED;
    params.X = m_left;
    params.Y = m_top;
    params.Width = m_width;
    params.Height = m_height;
    // A TWinControl parent wins over m_parentWindow. CreateWnd creates the parent's window
    // beforehand, so the value read here is filled in.
    params.WndParent = m_parent ? m_parent->m_handle : m_parentWindow;
    params.WindowClass.style = CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS;
    // CreateWnd keeps this procedure as m_defWndProc and registers the class with
    // pal::ControlWndProc instead. DefaultHandler then reaches it through CallWindowProcW.
    params.WindowClass.lpfnWndProc = DefWindowProcW;
    params.WindowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    // Each control class gets a window class named after itself.
    params.WinClassName = ClassName();
}

void TWinControl::CreateSubClass(TCreateParams& params, const char16_t* controlClassName)
{
    // The window class of an existing system control is copied when found, and left as it is when
    // the name is unknown. Its procedure becomes m_defWndProc, so DefaultHandler keeps that
    // control's own behaviour. CS_GLOBALCLASS is dropped from the copy.
    WNDCLASSW wc{};
    if (GetClassInfoW(nullptr, controlClassName, &wc))
    {
        params.WindowClass = wc;
        params.WindowClass.style &= ~CS_GLOBALCLASS;
    }
}

void TWinControl::CreateWnd()
{
    if (m_parent) m_parent->HandleNeeded();
    TCreateParams params;
    CreateParams(params);
    // A child style with no parent window cannot be created, so this throws instead of calling
    // CreateWindowExW.
    if ((params.Style & WS_CHILD) && !params.WndParent)
        throw EInvalidOperation(UnicodeString(u"Control '") + Name() + u"' has no parent window");
    m_defWndProc = params.WindowClass.lpfnWndProc;
    WNDCLASSW existing{};
    // A class is registered only when its name is not yet known. The first control of a class
    // therefore fixes the registered class, and later CreateParams differences only reach
    // m_defWndProc.
    if (!GetClassInfoW(nullptr, params.WinClassName.c_str(), &existing))
    {
        WNDCLASSW wc = params.WindowClass;
        wc.lpfnWndProc = pal::ControlWndProc;
        wc.lpszClassName = params.WinClassName.c_str();
        if (!RegisterClassW(&wc))
            throw EInvalidOperation(u"Cannot register the window class " + params.WinClassName);
    }
    CreateWindowHandle(params);
    if (!m_handle) throw EInvalidOperation(UnicodeString(u"Error creating window for '") + Name() + u"'");
    // The font is set without a redraw, since the window is still hidden here. CM_FONTCHANGED
    // sends it again with a redraw.
    SendMessageW(m_handle, WM_SETFONT, reinterpret_cast<WPARAM>(m_font->Handle()), 0);
}

void TWinControl::CreateWindowHandle(const TCreateParams& params)
{
    // csCreating makes SetBounds and FollowWindow ignore the window system's sizing until
    // CreateWindowExW returns.
    m_controlState << csCreating;
    pal::SetCreationControl(this);
    // WS_VISIBLE is removed because only UpdateShowing shows the window.
    HWND h = CreateWindowExW(params.ExStyle, params.WinClassName.c_str(), params.Caption.c_str(),
                             params.Style & ~WS_VISIBLE, params.X, params.Y, params.Width, params.Height,
                             params.WndParent, nullptr, nullptr, params.Param);
    pal::SetCreationControl(nullptr);
    m_controlState >> csCreating;
    // m_handle may already have been set while the window was being created. Only a handle that is
    // still empty is taken and registered here.
    if (h && !m_handle)
    {
        m_handle = h;
        pal::RegisterControlWindow(h, this);
    }
}

void TWinControl::CreateHandle()
{
    if (m_handle) return;
    CreateWnd();
    // The window may have been sized by the window system (a minimum size, a frame).
    RECT r;
    GetWindowRect(m_handle, &r);
    // For a child window, the screen rectangle is mapped into the parent's client coordinates as
    // two points. Those are the coordinates the bounds fields use.
    if (HWND p = GetParent(m_handle); p && (GetWindowLongW(m_handle, GWL_STYLE) & WS_CHILD))
        MapWindowPoints(nullptr, p, reinterpret_cast<POINT*>(&r), 2);
    UpdateBoundsRectRaw(r);
    // Child windows created earlier are raised in list order, so the last control ends on top.
    // That matches ControlAtPos searching from the end of the list.
    for (TControl* c : m_controls)
        if (auto* w = dynamic_cast<TWinControl*>(c); w && w->m_handle)
            SetWindowPos(w->m_handle, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    // The window's frame (scroll bars, a border of its own) may leave another client area than
    // the one announced before there was a window.
    const TRect client = ClientRect();
    // ClientSizeChanged runs only if a size was announced earlier (x not negative) and the real
    // client area differs from it.
    if (m_announcedClientSize.x >= 0 && TPoint(client.Width(), client.Height()) != m_announcedClientSize)
        ClientSizeChanged();
}

void TWinControl::DestroyHandle()
{
    if (!m_handle) return;
    // Descendants lose their windows first, depth first, before this window goes.
    for (TControl* c : m_controls)
        if (auto* w = dynamic_cast<TWinControl*>(c)) w->DestroyHandle();
    DestroyWnd();
}

void TWinControl::DestroyWnd()
{
    // The text is read back before the window goes, so GetText and a later window keep it.
    m_text = GetText();
    DestroyWindowHandle();
}

void TWinControl::DestroyWindowHandle()
{
    m_controlState << csDestroyingHandle;
    HWND h = m_handle;
    if (h) DestroyWindow(h);
    pal::UnregisterControlWindow(h);
    m_handle = nullptr;
    m_showing = false;
    m_controlState >> csDestroyingHandle;
}

void TWinControl::RecreateWnd()
{
    if (!m_handle) return;
    // Focus is remembered first, because Focused depends on the window that is about to go.
    // DestroyHandle leaves this control and its descendants not showing, and UpdateControlState
    // creates the windows again only if the control should show. If it does not, no window exists
    // afterwards and focus is not restored.
    bool focused = Focused();
    m_controlState << csRecreating;
    DestroyHandle();
    UpdateControlState();
    m_controlState >> csRecreating;
    if (focused && m_handle) ::SetFocus(m_handle);
}

// ---- Showing -------------------------------------------------------------------------------------

void TWinControl::UpdateShowing()
{
    // A control shows when it is visible and its parent shows. A hosted control counts as showing
    // whenever it is visible.
    bool showing = m_visible && (m_parent ? m_parent->m_showing : (m_parentWindow != nullptr || m_showing));
    if (!m_parent && !m_parentWindow) return; // top-level windows are shown by their form
    if (showing == m_showing) return;
    // m_showing is set before the children are updated, because each child reads its parent's
    // m_showing.
    m_showing = showing;
    if (showing)
    {
        // On showing, the window is created first, then the children are created and shown, and
        // this window appears last. On hiding, this window is hidden before the children are told.
        HandleNeeded();
        for (TControl* c : m_controls)
            if (auto* w = dynamic_cast<TWinControl*>(c)) w->UpdateShowing();
        ShowWindow(m_handle, SW_SHOWNOACTIVATE);
    }
    else
    {
        if (m_handle) ShowWindow(m_handle, SW_HIDE);
        for (TControl* c : m_controls)
            if (auto* w = dynamic_cast<TWinControl*>(c)) w->UpdateShowing();
    }
}

void TWinControl::UpdateControlState()
{
    // When neither the parent nor this control is showing, there is nothing to change.
    if (m_parent && !m_parent->m_showing && !m_showing) return;
    UpdateShowing();
}

void TWinControl::ShowControl(TControl* control)
{
    // The request only travels up through the parents.
    if (m_parent) m_parent->ShowControl(this);
    (void)control;
}

void TWinControl::SetZOrder(bool topMost)
{
    if (m_handle)
        SetWindowPos(m_handle, topMost ? HWND_TOP : HWND_BOTTOM, 0, 0, 0, 0,
                     SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

// ---- Children ------------------------------------------------------------------------------------

TControl* TWinControl::Controls(int index) const
{
    if (index < 0 || index >= ControlCount())
        throw EListError(UnicodeString(u"List index out of bounds (") +
                         UnicodeString(std::to_string(index).c_str()) + u")");
    return m_controls[static_cast<size_t>(index)];
}

void TWinControl::InsertControl(TControl* control)
{
    // Windowed children join the end of the tab order. A showing parent creates and shows the
    // child now; otherwise an existing child window is only moved under this window.
    control->m_parent = this;
    m_controls.push_back(control);
    if (auto* w = dynamic_cast<TWinControl*>(control))
    {
        m_tabList.push_back(w);
        if (m_showing)
            w->UpdateShowing();
        else if (w->m_handle && m_handle)
            ::SetParent(w->m_handle, m_handle);
    }
    else
        control->Invalidate();
    // A negative size makes the next AlignControls take this child's anchor reference from its
    // current bounds.
    control->m_originalParentSize = TPoint(-1, -1);
    if (control->m_align != alNone || control->m_visible) RealignAfter(control);
    // The 1 in this message means the control was inserted.
    Perform(CM_CONTROLCHANGE, reinterpret_cast<WPARAM>(control), 1);
}

void TWinControl::RemoveControl(TControl* control)
{
    auto it = std::find(m_controls.begin(), m_controls.end(), control);
    if (it == m_controls.end()) return;
    // Focus, mouse capture and hover are taken from the child before it leaves. Invalidate runs
    // while the child is still in the list, so its old area is repainted.
    if (TCustomForm* form = GetParentForm(this, false))
        if (auto* w = dynamic_cast<TWinControl*>(control)) form->DefocusControl(w, true);
    if (pal::CaptureControl() == control) pal::SetCaptureControlRaw(nullptr);
    if (pal::MouseControl() == control) pal::SetMouseControl(nullptr);
    control->Invalidate();
    m_controls.erase(it);
    if (auto* w = dynamic_cast<TWinControl*>(control))
    {
        m_tabList.erase(std::remove(m_tabList.begin(), m_tabList.end(), w), m_tabList.end());
        // While this control is being destroyed, the child's window is left in place, as is the
        // Realign below.
        if (w->m_handle && !ComponentState().Contains(csDestroying)) w->DestroyHandle();
        w->m_showing = false;
    }
    control->m_parent = nullptr;
    if (!ComponentState().Contains(csDestroying)) Realign();
}

bool TWinControl::ContainsControl(TControl* control) const
{
    // A control counts as containing itself.
    for (TControl* c = control; c; c = c->m_parent)
        if (c == this) return true;
    return false;
}

TControl* TWinControl::ControlAtPos(const TPoint& pos, bool allowDisabled, bool allowWinControls,
                                    bool allLevels)
{
    // The list is searched from its end, topmost first, because PaintControls paints in list
    // order. pos is in this control's client coordinates.
    for (auto it = m_controls.rbegin(); it != m_controls.rend(); ++it)
    {
        TControl* c = *it;
        if (!c->m_visible || (!allowWinControls && c->IsWindowed())) continue;
        if (!c->m_enabled && !allowDisabled) continue;
        if (!c->BoundsRect().Contains(pos)) continue;
        TPoint local(pos.x - c->m_left, pos.y - c->m_top);
        // A child answering 0 to CM_HITTEST lets the point through to the controls beneath it.
        if (c->Perform(CM_HITTEST, 0, MAKELPARAM(local.x, local.y)) == 0) continue;
        if (allLevels && c->IsWindowed())
        {
            auto* w = static_cast<TWinControl*>(c);
            TRect cr = w->ClientRect();
            (void)cr;
            // The search goes deeper with the point made relative to the child's top-left corner,
            // and windowed controls are always allowed there. If nothing deeper is hit, the child
            // itself is returned.
            if (TControl* inner = w->ControlAtPos(local, allowDisabled, true, true)) return inner;
        }
        return c;
    }
    return nullptr;
}

TControl* TWinControl::FindChildControl(const UnicodeString& controlName) const
{
    // Only direct children are searched, names are compared without case, and the first match
    // wins.
    for (TControl* c : m_controls)
        if (c->Name().CompareIC(controlName) == 0) return c;
    return nullptr;
}

// ---- Bounds and alignment ------------------------------------------------------------------------

TRect TWinControl::ClientRect()
{
    if (m_handle)
    {
        RECT r;
        GetClientRect(m_handle, &r);
        return r;
    }
    // Without a window: the frame that the window would get.
    TCreateParams params;
    CreateParams(params);
    // AdjustWindowRectEx grows an empty rectangle by the frame that the style would give. If the
    // frame were 2 pixels on each side, a 100x50 control would get a 96x46 client area.
    RECT frame{0, 0, 0, 0};
    AdjustWindowRectEx(&frame, params.Style, FALSE, params.ExStyle);
    return TRect(0, 0, m_width - (frame.right - frame.left), m_height - (frame.bottom - frame.top));
}

void TWinControl::SetBounds(int left, int top, int width, int height)
{
    left = pal::ClampCoordinate(left);
    top = pal::ClampCoordinate(top);
    int w = pal::ClampSize(width), h = pal::ClampSize(height);
    // CanResize can veto a size change. The whole call is then dropped, the move included.
    if ((w != m_width || h != m_height) && !CanResize(w, h)) return;
    if (left == m_left && top == m_top && w == m_width && h == m_height) return;
    // m_anchorMove is raised while alignment or scrolling moves a control. Any other move resets
    // the anchor reference, so anchors are measured again from the new bounds.
    if (!m_anchorMove)
    {
        m_originalParentSize = TPoint(-1, -1);
    }
    if (m_handle && !m_controlState.Contains(csCreating))
    {
        // WM_WINDOWPOSCHANGED brings the new bounds back (below).
        SetWindowPos(m_handle, nullptr, left, top, w, h, SWP_NOZORDER | SWP_NOACTIVATE);
        if (left != m_left || top != m_top || w != m_width || h != m_height)
        {
            // The window system did not report it (a hidden window or a clipped size).
            bool sized = w != m_width || h != m_height;
            m_left = left;
            m_top = top;
            m_width = w;
            m_height = h;
            RequestAlign();
            if (sized) ClientSizeChanged();
        }
        return;
    }
    // Without a window, or during creation, the fields are set directly. ClientSizeChanged runs
    // only when the size changed.
    bool sized = w != m_width || h != m_height;
    m_left = left;
    m_top = top;
    m_width = w;
    m_height = h;
    RequestAlign();
    if (sized) ClientSizeChanged();
}

void TWinControl::DisableAlign()
{
    // The calls nest: alignment resumes only after as many EnableAlign calls as DisableAlign
    // calls.
    ++m_alignLevel;
}

void TWinControl::EnableAlign()
{
    // The level never goes below zero. A Realign asked for while alignment was disabled runs once,
    // when the level returns to zero.
    if (m_alignLevel > 0) --m_alignLevel;
    if (m_alignLevel == 0 && m_realignPending)
    {
        m_realignPending = false;
        Realign();
    }
}

void TWinControl::Realign()
{
    if (ComponentState().Contains(csDestroying)) return;
    if (m_alignLevel > 0)
    {
        m_realignPending = true;
        return;
    }
    TRect r = ClientRect();
    AdjustClientRect(r);
    AlignControls(nullptr, r);
}

void TWinControl::RealignAfter(TControl* changed)
{
    // A call made while AlignControls is running for this control is ignored.
    if (ComponentState().Contains(csDestroying) || m_isAligning) return;
    if (m_alignLevel > 0)
    {
        m_realignPending = true;
        return;
    }
    TRect r = ClientRect();
    AdjustClientRect(r);
    AlignControls(changed, r);
}

void TWinControl::AdjustClientRect(TRect& rect)
{
    // The client area shrinks by the border on every side. With BorderWidth 5, a 200x150 client
    // aligns within (5, 5, 195, 145).
    rect.Inflate(-m_borderWidth, -m_borderWidth);
}

void TWinControl::AlignControls(TControl* control, TRect& rect)
{
    m_isAligning = true;
    ++m_alignLevel;
    TRect client = ClientRect();
    // Anchors of the controls that are not aligned: distances kept from the edges they hold.
    for (TControl* c : m_controls)
    {
        if (c->m_align != alNone) continue;
        // The first pass for a control, or for the control being changed, records the client size
        // and the control's bounds as its reference. Later passes start from that reference, so
        // positions do not drift over repeated passes.
        if (c->m_originalParentSize.x < 0 || c == control)
        {
            c->m_originalParentSize = TPoint(client.Width(), client.Height());
            c->m_anchorRules = TPoint(c->m_left, c->m_top);
            c->m_anchorSize = TPoint(c->m_width, c->m_height);
            continue;
        }
        int dw = client.Width() - c->m_originalParentSize.x;
        int dh = client.Height() - c->m_originalParentSize.y;
        int l = c->m_anchorRules.x, t = c->m_anchorRules.y;
        int w = c->m_anchorSize.x, h = c->m_anchorSize.y;
        TAnchors a = c->m_anchors;
        // With akLeft|akRight the width follows the parent: a control at left 10, width 50, in a
        // client that grows from 200 to 260 (dw 60) becomes 110 wide. With akRight alone the left
        // edge moves to 70. With neither it moves by half, to 40.
        if (a.Contains(akRight))
        {
            if (a.Contains(akLeft))
                w += dw;
            else
                l += dw;
        }
        else if (!a.Contains(akLeft))
            l += dw / 2;
        if (a.Contains(akBottom))
        {
            if (a.Contains(akTop))
                h += dh;
            else
                t += dh;
        }
        else if (!a.Contains(akTop))
            t += dh / 2;
        ++c->m_anchorMove;
        // Negative sizes become 0. m_anchorMove keeps this SetBounds from resetting the reference.
        c->SetBounds(l, t, std::max(w, 0), std::max(h, 0));
        --c->m_anchorMove;
    }
    // Each kind takes its strip from rect in turn. Top and bottom strips span the full width, left
    // and right strips fill the height between them, and alClient gets what remains.
    for (TAlign kind : {alTop, alBottom, alLeft, alRight, alClient})
        DoAlign(kind, rect, control);
    --m_alignLevel;
    m_isAligning = false;
    m_realignPending = false;
    if (m_autoSize) AdjustSize();
}

void TWinControl::DoAlign(TAlign kind, TRect& rect, TControl* control)
{
    std::vector<TControl*> list;
    for (TControl* c : m_controls)
        if (c->m_align == kind && c->m_visible) list.push_back(c);
    if (list.empty()) return;
    // alTop orders controls by their current top and alBottom by their bottom, lowest first, with
    // left and right handled the same way. The control being changed wins ties, and the stable
    // sort keeps list order otherwise.
    auto key = [kind](TControl* c)
    {
        switch (kind)
        {
        case alTop:
            return c->m_top;
        case alBottom:
            return -(c->m_top + c->m_height);
        case alLeft:
            return c->m_left;
        case alRight:
            return -(c->m_left + c->m_width);
        default:
            return 0;
        }
    };
    std::stable_sort(list.begin(), list.end(),
                     [&](TControl* a, TControl* b)
                     {
                         int ka = key(a), kb = key(b);
                         if (ka != kb) return ka < kb;
                         return a == control && b != control;
                     });
    for (TControl* c : list)
    {
        int ml = 0, mt = 0, mr = 0, mb = 0;
        if (c->m_alignWithMargins)
        {
            ml = c->m_margins->Left();
            mt = c->m_margins->Top();
            mr = c->m_margins->Right();
            mb = c->m_margins->Bottom();
        }
        ++c->m_anchorMove;
        switch (kind)
        {
        case alTop:
            // With top and bottom margins of 3 and 2, a 30 high control is placed at rect.top + 3,
            // and rect.top then advances by 35.
            c->SetBounds(rect.left + ml, rect.top + mt, rect.Width() - ml - mr, c->m_height);
            rect.top += c->m_height + mt + mb;
            break;
        case alBottom:
            c->SetBounds(rect.left + ml, rect.bottom - c->m_height - mb, rect.Width() - ml - mr, c->m_height);
            rect.bottom -= c->m_height + mt + mb;
            break;
        case alLeft:
            c->SetBounds(rect.left + ml, rect.top + mt, c->m_width, rect.Height() - mt - mb);
            rect.left += c->m_width + ml + mr;
            break;
        case alRight:
            c->SetBounds(rect.right - c->m_width - mr, rect.top + mt, c->m_width, rect.Height() - mt - mb);
            rect.right -= c->m_width + ml + mr;
            break;
        case alClient:
            // alClient does not shrink rect, so several alClient controls all get the same
            // rectangle.
            c->SetBounds(rect.left + ml, rect.top + mt, rect.Width() - ml - mr, rect.Height() - mt - mb);
            break;
        default:
            break;
        }
        --c->m_anchorMove;
    }
}

void TWinControl::ScrollBy(int deltaX, int deltaY)
{
    // Every child is moved by the delta with m_anchorMove raised. The level is then lowered by
    // hand with the pending flag cleared, so no Realign follows the scroll.
    DisableAlign();
    for (TControl* c : m_controls)
    {
        ++c->m_anchorMove;
        c->SetBounds(c->m_left + deltaX, c->m_top + deltaY, c->m_width, c->m_height);
        --c->m_anchorMove;
    }
    m_realignPending = false;
    --m_alignLevel;
    Invalidate();
}

void TWinControl::SetBorderWidth(TBorderWidth value)
{
    ChangeLayout(m_borderWidth, value);
}

void TWinControl::SetParentBackground(bool value)
{
    if (value)
        m_controlStyle << csParentBackground;
    else
        m_controlStyle >> csParentBackground;
    Invalidate();
}

void TWinControl::SetCtl3D(bool value)
{
    if (m_ctl3D == value) return;
    m_ctl3D = value;
    // Setting Ctl3D directly stops this control from following its parent.
    m_parentCtl3D = false;
    Perform(CM_CTL3DCHANGED, 0, 0);
}

void TWinControl::SetParentCtl3D(bool value)
{
    if (m_parentCtl3D == value) return;
    m_parentCtl3D = value;
    // SetCtl3D clears m_parentCtl3D when it changes the value, so the flag is set back to true
    // afterwards.
    if (value && m_parent) SetCtl3D(m_parent->Ctl3D()), m_parentCtl3D = true;
}

void TWinControl::SetBevelInner(TBevelCut value)
{
    ChangeLayout(m_bevelInner, value);
}
void TWinControl::SetBevelOuter(TBevelCut value)
{
    ChangeLayout(m_bevelOuter, value);
}
void TWinControl::SetBevelKind(TBevelKind value)
{
    if (m_bevelKind == value) return;
    m_bevelKind = value;
    // RecreateWnd does nothing until a window exists.
    RecreateWnd();
}
void TWinControl::SetBevelEdges(TBevelEdges value)
{
    m_bevelEdges = value;
    Invalidate();
}
void TWinControl::SetBevelWidth(TBevelWidth value)
{
    if (m_bevelWidth == value) return;
    // Widths below 1 are stored as 1.
    m_bevelWidth = std::max(value, 1);
    Realign();
    Invalidate();
}

// ---- Painting ------------------------------------------------------------------------------------

void TWinControl::Invalidate()
{
    // The background is erased first unless the control is csOpaque.
    if (m_handle) InvalidateRect(m_handle, nullptr, !m_controlStyle.Contains(csOpaque));
}

void TWinControl::Repaint()
{
    Invalidate();
    // Update paints at once whatever Invalidate marked.
    Update();
}

void TWinControl::Update()
{
    if (m_handle) UpdateWindow(m_handle);
}

void TWinControl::PaintWindow(HDC dc)
{
    // The window class's own procedure paints into dc, which travels in WParam.
    TMessage m{WM_PAINT, reinterpret_cast<WPARAM>(dc), 0, 0};
    DefaultHandler(m);
}

void TWinControl::PaintHandler(TMessage& message)
{
    HDC dc = reinterpret_cast<HDC>(message.WParam);
    PAINTSTRUCT ps{};
    // A DC passed in WParam is painted into. Otherwise, painting goes through BeginPaint and
    // EndPaint.
    bool own = dc == nullptr;
    if (own) dc = BeginPaint(m_handle, &ps);
    bool windowless = false;
    for (TControl* c : m_controls)
        if (!c->IsWindowed() && c->m_visible) windowless = true;
    if (!windowless)
        PaintWindow(dc);
    else
    {
        // Opaque windowless children are cut out of the window's own painting. The clipping is
        // then restored so that PaintControls can draw every child over the result.
        int saved = SaveDC(dc);
        // Opaque windowless children paint over their area themselves.
        for (TControl* c : m_controls)
            if (!c->IsWindowed() && c->m_visible && c->m_controlStyle.Contains(csOpaque))
                ExcludeClipRect(dc, c->m_left, c->m_top, c->m_left + c->m_width, c->m_top + c->m_height);
        PaintWindow(dc);
        RestoreDC(dc, saved);
        PaintControls(dc, nullptr);
    }
    if (own) EndPaint(m_handle, &ps);
}

void TWinControl::PaintControls(HDC dc, TControl* first)
{
    auto it = m_controls.begin();
    // Painting starts at first, with later controls painting over earlier ones. An unknown first
    // means all controls are painted.
    if (first)
    {
        it = std::find(m_controls.begin(), m_controls.end(), first);
        if (it == m_controls.end()) it = m_controls.begin();
    }
    for (; it != m_controls.end(); ++it)
    {
        TControl* c = *it;
        if (c->IsWindowed() || !c->m_visible || c->m_width <= 0 || c->m_height <= 0) continue;
        RECT r = c->BoundsRect();
        if (!RectVisible(dc, &r)) continue; // clipped away: costs nothing
        int saved = SaveDC(dc);
        // Each child paints with its own top-left at (0, 0) and is clipped to its size. The DC is
        // saved and restored around it.
        OffsetViewportOrgEx(dc, c->m_left, c->m_top, nullptr);
        IntersectClipRect(dc, 0, 0, c->m_width, c->m_height);
        c->Perform(WM_PAINT, reinterpret_cast<WPARAM>(dc), 0);
        RestoreDC(dc, saved);
    }
}

// ---- Focus and tab order -------------------------------------------------------------------------

void TWinControl::SetTabStop(bool value)
{
    if (m_tabStop == value) return;
    m_tabStop = value;
    if (m_handle)
    {
        // An existing window gets its WS_TABSTOP bit changed right away.
        LONG style = GetWindowLongW(m_handle, GWL_STYLE);
        SetWindowLongW(m_handle, GWL_STYLE, value ? (style | WS_TABSTOP) : (style & ~WS_TABSTOP));
    }
    Perform(CM_TABSTOPCHANGED, 0, 0);
}

int TWinControl::TabOrder() const
{
    if (!m_parent) return -1;
    auto& l = m_parent->m_tabList;
    auto it = std::find(l.begin(), l.end(), this);
    // This is the position in the parent's tab list, or -1 without a parent.
    return it == l.end() ? -1 : static_cast<int>(it - l.begin());
}

void TWinControl::SetTabOrder(int value)
{
    if (!m_parent) return;
    auto& l = m_parent->m_tabList;
    auto it = std::find(l.begin(), l.end(), this);
    if (it == l.end()) return;
    l.erase(it);
    // Out-of-range values move the control to the end. With [A, B, C], C.SetTabOrder(0) gives [C,
    // A, B], and SetTabOrder(9) puts C last.
    if (value < 0 || value > static_cast<int>(l.size())) value = static_cast<int>(l.size());
    l.insert(l.begin() + value, this);
}

void TWinControl::GetTabOrderList(TList* list)
{
    // The walk is depth first: each control is followed by its own descendants in tab order,
    // before its next sibling.
    for (TWinControl* c : m_tabList)
    {
        list->Add(c);
        c->GetTabOrderList(list);
    }
}

std::vector<TWinControl*> TWinControl::TabOrderList()
{
    std::vector<TWinControl*> out;
    std::function<void(TWinControl*)> walk = [&](TWinControl* w)
    {
        for (TWinControl* c : w->m_tabList)
        {
            out.push_back(c);
            walk(c);
        }
    };
    walk(this);
    return out;
}

TWinControl* TWinControl::FindNextControl(TWinControl* currentControl, bool goForward, bool checkTabStop,
                                          bool checkParent)
{
    std::vector<TWinControl*> list = TabOrderList();
    if (list.empty()) return nullptr;
    int count = static_cast<int>(list.size());
    auto found = std::find(list.begin(), list.end(), currentControl);
    // When the current control is not in the list, a forward search starts at the last control, so
    // its first step lands on index 0. A backward search starts at 0, so its first step lands on
    // the last control.
    int start = found == list.end() ? (goForward ? count - 1 : 0) : static_cast<int>(found - list.begin());
    int i = start;
    // Each control is tried at most once, and the current control itself comes last. With three
    // controls and the current one at index 1, a forward search tries 2, 0 and then 1.
    do
    {
        if (goForward)
            i = (i + 1) % count;
        else
            i = (i == 0 ? count : i) - 1;
        TWinControl* c = list[static_cast<size_t>(i)];
        if (c->CanFocus() && (!checkTabStop || c->m_tabStop) && (!checkParent || c->m_parent == this))
            return c;
    } while (i != start);
    return nullptr;
}

void TWinControl::SelectNext(TWinControl* currentControl, bool goForward, bool checkTabStop)
{
    // Without the tab-stop check, only direct children of this control are chosen.
    if (TWinControl* c = FindNextControl(currentControl, goForward, checkTabStop, !checkTabStop))
        c->SetFocus();
}

bool TWinControl::CanFocus()
{
    TCustomForm* form = GetParentForm(this);
    if (!form) return false;
    // Every control from this one up to the form, but not the form itself, must be visible and
    // enabled.
    for (TControl* c = this; c && c != form; c = c->m_parent)
        if (!c->m_visible || !c->m_enabled) return false;
    return true;
}

bool TWinControl::Focused()
{
    // A control without a window is never focused.
    return m_handle && GetFocus() == m_handle;
}

void TWinControl::SetFocus()
{
    if (TCustomForm* form = GetParentForm(this))
        form->FocusControl(this);
    else if (m_parentWindow)
        ::SetFocus(Handle());
    else
        ValidParentForm(this);
}

// ---- Keys ----------------------------------------------------------------------------------------

void TWinControl::DoEnter()
{
    if (OnEnter) OnEnter(this);
}
void TWinControl::DoExit()
{
    if (OnExit) OnExit(this);
}
void TWinControl::KeyDown(WORD& key, TShiftState shift)
{
    if (OnKeyDown) OnKeyDown(this, key, shift);
}
void TWinControl::KeyUp(WORD& key, TShiftState shift)
{
    if (OnKeyUp) OnKeyUp(this, key, shift);
}
void TWinControl::KeyPress(WideChar& key)
{
    if (OnKeyPress) OnKeyPress(this, key);
}

// OnKeyDown/OnKeyUp/OnKeyPress, with the form's KeyPreview first; a key cleared by a handler is
// taken (it goes no further).
bool TWinControl::DoKeyEvent(TMessage& message, UINT kind)
{
    TCustomForm* form = GetParentForm(this);
    // With KeyPreview on, the form sees the key first, and a key it takes goes no further. The
    // form != this check keeps a form from previewing its own keys.
    if (form && form != this && form->KeyPreview() && form->DoKeyEvent(message, kind)) return true;
    if (m_controlStyle.Contains(csNoStdEvents)) return false;
    if (kind == WM_CHAR)
    {
        WideChar ch = static_cast<WideChar>(message.WParam);
        KeyPress(ch);
        // A handler can replace the character as well as clear it. Whatever it leaves is passed
        // on.
        message.WParam = ch;
        return ch == 0;
    }
    // System key messages are handled here as WM_KEYDOWN and WM_KEYUP.
    WORD key = static_cast<WORD>(message.WParam);
    if (kind == WM_KEYDOWN)
        KeyDown(key, KeyboardStateToShiftState());
    else
        KeyUp(key, KeyboardStateToShiftState());
    message.WParam = key;
    return key == 0;
}

bool TWinControl::DoKeyDown(TMessage& message)
{
    return DoKeyEvent(message, WM_KEYDOWN);
}
bool TWinControl::DoKeyUp(TMessage& message)
{
    return DoKeyEvent(message, WM_KEYUP);
}
bool TWinControl::DoKeyPress(TMessage& message)
{
    return DoKeyEvent(message, WM_CHAR);
}

void TWinControl::NoteHover(const TPoint& pos)
{
    // While this window holds the capture, the hover target is whatever lies under the cursor
    // anywhere on screen. Otherwise it is the windowless child under the point, or this control;
    // windowed children get their own messages.
    if (m_handle && GetCapture() == m_handle)
    {
        pal::HoverOver(FindDragTarget(ClientToScreen(pos), false)); // anywhere, not only here
        return;
    }
    TControl* child = ControlAtPos(pos, false);
    pal::HoverOver(child && !child->IsWindowed() ? child : this);
}

void TWinControl::FollowWindow()
{
    // During creation, or without a window, there is nothing to follow.
    if (m_controlState.Contains(csCreating) || !m_handle) return;
    RECT r;
    GetWindowRect(m_handle, &r);
    if (GetWindowLongW(m_handle, GWL_STYLE) & WS_CHILD)
        MapWindowPoints(nullptr, GetParent(m_handle), reinterpret_cast<POINT*>(&r), 2);
    const TRect nr(r);
    if (nr != BoundsRect())
    {
        UpdateBoundsRectRaw(nr);
        RequestAlign();
    }
    const TRect client = ClientRect();
    // This runs even when the bounds are unchanged, because scroll bars or a border can change the
    // client area alone.
    if (TPoint(client.Width(), client.Height()) != m_announcedClientSize) ClientSizeChanged();
}

void TWinControl::ClientSizeChanged()
{
    const TRect client = ClientRect();
    // The size is recorded so FollowWindow and CreateHandle can tell later whether it changed.
    // OnResize-style handling waits until loading ends.
    m_announcedClientSize = TPoint(client.Width(), client.Height());
    Realign();
    if (!ComponentState().Contains(csLoading)) Resize();
}

bool TWinControl::IsControlMouseMsg(TMessage& message)
{
    TControl* target = nullptr;
    TControl* cap = pal::CaptureControl();
    // While this window holds the capture, only a captured direct child gets mouse messages,
    // wherever the mouse is. Otherwise the enabled windowless child under the point gets them.
    if (m_handle && GetCapture() == m_handle)
    {
        if (cap && cap->m_parent == this) target = cap;
    }
    else
        target = ControlAtPos(TPoint(message.XPos(), message.YPos()), false);
    // Windowed targets get their own messages, so false sends the message on through normal
    // handling.
    if (!target || target->IsWindowed()) return false;
    // The coordinates are converted to the child's own before the message is passed on.
    int x = message.XPos() - target->m_left, y = message.YPos() - target->m_top;
    message.Result = target->Perform(message.Msg, message.WParam, MAKELPARAM(x, y));
    return true;
}

namespace
{
void Broadcast(TWinControl* parent, TMessage& message)
{
    // The broadcast stops at the first child that sets a nonzero Result.
    for (int i = 0; i < parent->ControlCount(); ++i)
    {
        parent->Controls(i)->Dispatch(message);
        if (message.Result != 0) return;
    }
}

void NotifyChildren(TWinControl* parent, UINT msg)
{
    // Every child is told, and the results are ignored.
    for (int i = 0; i < parent->ControlCount(); ++i)
        parent->Controls(i)->Perform(msg, 0, 0);
}
} // namespace

void TWinControl::DefaultHandler(TMessage& message)
{
    if (!m_handle)
    {
        TControl::DefaultHandler(message);
        return;
    }
    // The procedure is the one kept in CreateWnd, which is the system control's own for classes
    // set up by CreateSubClass. DefWindowProcW is used when none was kept.
    message.Result = CallWindowProcW(m_defWndProc ? m_defWndProc : DefWindowProcW, m_handle, message.Msg,
                                     message.WParam, message.LParam);
}

// One case per message, each the class library's handling of that message alone: the switch is
// long, not tangled.
void TWinControl::WndProc(TMessage& message)
{
    switch (message.Msg)
    {
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP:
    case WM_MBUTTONDBLCLK:
        if (message.Msg == WM_MOUSEMOVE) NoteHover(TPoint(message.XPos(), message.YPos()));
        if (IsControlMouseMsg(message)) return;
        break;
    case WM_SETFOCUS:
        // A control on its way out (the window system hands the focus of a destroyed child to
        // its parent) does not become the form's focused control again.
        if (ComponentState().Contains(csDestroying)) break;
        if (TCustomForm* form = GetParentForm(this))
            if (!form->SetFocusedControl(this)) return;
        break;
    case WM_PAINT:
        PaintHandler(message);
        return;
    case WM_ERASEBKGND:
    {
        HDC dc = reinterpret_cast<HDC>(message.WParam);
        RECT r = ClientRect();
        FillRect(dc, &r, m_brush->Handle());
        // A Result of 1 tells the window system the background is already erased.
        message.Result = 1;
        return;
    }
    case WM_WINDOWPOSCHANGED:
        DefaultHandler(message); // WM_SIZE comes from here when the client area changed
        FollowWindow();
        return;
    case WM_SIZE:
        // Also sent when only the frame changed (scroll bars, borders): the client area did.
        DefaultHandler(message);
        FollowWindow();
        return;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
        if (DoKeyDown(message)) return;
        break;
    case WM_KEYUP:
    case WM_SYSKEYUP:
        if (DoKeyUp(message)) return;
        break;
    case WM_CHAR:
        if (DoKeyPress(message)) return;
        break;
    case CN_KEYDOWN:
    case CN_SYSKEYDOWN:
    {
        // Result 1 means the key was used here. Popup menus of this control and its parents are
        // checked first, then the form's shortcuts.
        message.Result = 1;
        WORD key = static_cast<WORD>(message.WParam);
        TShiftState shift = KeyboardStateToShiftState();
        for (TControl* c = this; c; c = c->m_parent)
            if (TPopupMenu* menu = c->GetPopupMenu(); menu && menu->IsShortCut(key, shift)) return;
        TCustomForm* form = GetParentForm(this);
        if (form && form->IsShortCut(message)) return;
        UINT mask = 0;
        switch (key)
        {
        case VK_TAB:
            mask = DLGC_WANTTAB;
            break;
        case VK_LEFT:
        case VK_RIGHT:
        case VK_UP:
        case VK_DOWN:
            mask = DLGC_WANTARROWS;
            break;
        case VK_RETURN:
        case VK_EXECUTE:
        case VK_ESCAPE:
        case VK_CANCEL:
            mask = DLGC_WANTALLKEYS;
            break;
        default:
            break;
        }
        // A control can claim Tab, the arrows, Enter or Escape, either through CM_WANTSPECIALKEY
        // or through its WM_GETDLGCODE bits. Otherwise, Tab in a control without DLGC_WANTTAB goes
        // to the form as CM_DIALOGKEY.
        if (mask && Perform(CM_WANTSPECIALKEY, key, message.LParam) == 0 &&
            (Perform(WM_GETDLGCODE, 0, 0) & mask) == 0 && form &&
            form->Perform(CM_DIALOGKEY, key, message.LParam) != 0)
            return;
        // Result 0 passes the key on to the control.
        message.Result = 0;
        return;
    }
    case CN_CHAR:
    {
        message.Result = 1;
        TCustomForm* form = GetParentForm(this);
        // Characters go to the form only when the control does not report DLGC_WANTCHARS.
        if ((Perform(WM_GETDLGCODE, 0, 0) & DLGC_WANTCHARS) == 0 && form &&
            form->Perform(CM_DIALOGCHAR, message.WParam, message.LParam) != 0)
            return;
        message.Result = 0;
        return;
    }
    case CN_SYSCHAR:
    {
        // Alt and a letter press the button or focus the labelled control that underlines it.
        TCustomForm* form = GetParentForm(this);
        message.Result = message.WParam != VK_SPACE && form &&
                         form->Perform(CM_DIALOGCHAR, message.WParam, message.LParam) != 0;
        return;
    }
    case CN_KEYUP:
        // Key releases are always passed on.
        message.Result = 0;
        return;
    case CM_DIALOGKEY:
    case CM_DIALOGCHAR:
    case CM_FOCUSCHANGED:
        Broadcast(this, message);
        return;
    case CM_ENTER:
        DoEnter();
        return;
    case CM_EXIT:
        DoExit();
        return;
    case WM_MOUSEWHEEL:
    {
        // The wheel message is passed on as CM_MOUSEWHEEL with the same parameters. A nonzero
        // result ends it here. In the tests, two notches arrive as -240.
        TMessage m{CM_MOUSEWHEEL, MAKEWPARAM(LOWORD(message.WParam), HIWORD(message.WParam)), message.LParam,
                   0};
        Dispatch(m);
        if (m.Result)
        {
            message.Result = 1;
            return;
        }
        break;
    }
    case CM_MOUSEWHEEL:
        TControl::WndProc(message);
        // Unhandled wheel messages climb from parent to parent, so the focused control's ancestors
        // get them in turn.
        if (!message.Result && m_parent)
            message.Result = m_parent->Perform(CM_MOUSEWHEEL, message.WParam, message.LParam);
        return;
    case WM_COMMAND:
    case WM_DRAWITEM:
    case WM_MEASUREITEM:
    case WM_DELETEITEM:
    case WM_COMPAREITEM:
    case WM_HSCROLL:
    case WM_VSCROLL:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN:
    case WM_NOTIFY:
    {
        // Notifications of child windows come back to their controls as CN_* messages.
        HWND child = nullptr;
        // The child window comes from DRAWITEMSTRUCT, NMHDR or LParam. WM_MEASUREITEM carries none
        // here, so it falls through to the default handling.
        if (message.Msg == WM_DRAWITEM)
            child = reinterpret_cast<DRAWITEMSTRUCT*>(message.LParam)->hwndItem;
        else if (message.Msg == WM_NOTIFY)
            child = reinterpret_cast<NMHDR*>(message.LParam)->hwndFrom;
        else if (message.Msg != WM_MEASUREITEM)
            child = reinterpret_cast<HWND>(message.LParam);
        if (child && child != m_handle)
            if (TWinControl* c = FindControl(child))
            {
                // The notification goes back to the child's control as CN_BASE plus the original
                // message.
                message.Result = c->Perform(CN_BASE + message.Msg, message.WParam, message.LParam);
                return;
            }
        break;
    }
    case WM_SETCURSOR:
        // Only the cursor over this window's own client area is handled. A screen cursor other
        // than crDefault wins; otherwise the cursor of the control under the mouse is used, or
        // this control's.
        if (LOWORD(message.LParam) == HTCLIENT && reinterpret_cast<HWND>(message.WParam) == m_handle)
        {
            TCursor cursor = Screen ? Screen->Cursor() : crDefault;
            if (cursor == crDefault)
            {
                POINT p;
                GetCursorPos(&p);
                TControl* c = ControlAtPos(ScreenToClient(p), false);
                cursor = c ? c->Cursor() : m_cursor;
            }
            if (cursor != crDefault)
            {
                ::SetCursor(CursorHandle(cursor));
                message.Result = 1;
                return;
            }
        }
        break;
    case WM_CONTEXTMENU:
    {
        // Coordinates are cast to short so that monitors left of or above the primary give
        // negative values. (-1, -1) means the menu was asked for from the keyboard, with no point.
        TPoint pos(static_cast<short>(LOWORD(message.LParam)), static_cast<short>(HIWORD(message.LParam)));
        if (!(pos.x == -1 && pos.y == -1) && m_handle)
            if (TControl* c = ControlAtPos(ScreenToClient(pos), false); c && !c->IsWindowed())
            {
                // A windowless child under the point gets the message first. A nonzero result
                // stops it there.
                message.Result = c->Perform(WM_CONTEXTMENU, message.WParam, message.LParam);
                if (message.Result) return;
            }
        TControl::WndProc(message);
        return;
    }
    case CM_COLORCHANGED:
        // The brush follows the colour, so the next background erase uses it.
        m_brush->SetColor(m_color);
        NotifyChildren(this, CM_PARENTCOLORCHANGED);
        Invalidate();
        return;
    case CM_PARENTCOLORCHANGED:
        TControl::WndProc(message);
        // TControl handles the message first, and the brush then takes the colour that results.
        m_brush->SetColor(m_color);
        NotifyChildren(this, CM_PARENTCOLORCHANGED);
        return;
    case CM_FONTCHANGED:
        if (m_handle) SendMessageW(m_handle, WM_SETFONT, reinterpret_cast<WPARAM>(m_font->Handle()), 1);
        Invalidate();
        NotifyChildren(this, CM_PARENTFONTCHANGED);
        return;
    case CM_SHOWHINTCHANGED:
        NotifyChildren(this, CM_PARENTSHOWHINTCHANGED);
        return;
    case CM_ENABLEDCHANGED:
        if (m_handle) EnableWindow(m_handle, m_enabled);
        // A disabled control that has focus gives it up to its form.
        if (!m_enabled && Focused())
            if (TCustomForm* form = GetParentForm(this)) form->DefocusControl(this, false);
        Invalidate();
        return;
    case CM_VISIBLECHANGED:
        // A control hidden while focused gives up focus, unless it is the form itself.
        if (!m_visible)
            if (TCustomForm* form = GetParentForm(this); form && form != this)
                form->DefocusControl(this, false);
        UpdateControlState();
        return;
    case CM_TEXTCHANGED:
        Invalidate();
        return;
    case WM_NCDESTROY:
        DefaultHandler(message);
        return;
    default:
        break;
    }
    TControl::WndProc(message);
}

bool TWinControl::CanAutoSize(int& newWidth, int& newHeight)
{
    int right = 0, bottom = 0;
    bool any = false;
    for (TControl* c : m_controls)
    {
        if (!c->m_visible) continue;
        any = true;
        int ml = 0, mt = 0, mr = 0, mb = 0;
        if (c->m_alignWithMargins)
        {
            ml = c->m_margins->Left();
            mt = c->m_margins->Top();
            mr = c->m_margins->Right();
            mb = c->m_margins->Bottom();
        }
        (void)ml;
        (void)mt;
        // Top, bottom and client aligned children stretch across the width, so they do not set it.
        // Left, right and client aligned children likewise do not set the height. Right and bottom
        // margins are added.
        if (c->m_align != alTop && c->m_align != alBottom && c->m_align != alClient)
            right = std::max(right, c->m_left + c->m_width + mr);
        if (c->m_align != alLeft && c->m_align != alRight && c->m_align != alClient)
            bottom = std::max(bottom, c->m_top + c->m_height + mb);
    }
    // With no visible children the sizes are left untouched.
    if (!any) return false;
    TRect client = ClientRect();
    TRect adjusted = client;
    AdjustClientRect(adjusted);
    // The frame around the client area and the part AdjustClientRect keeps for itself.
    int extraW = (m_width - client.Width()) + (client.Width() - adjusted.Width());
    int extraH = (m_height - client.Height()) + (client.Height() - adjusted.Height());
    // A child reaching x = 120, with BorderWidth 5 and no frame, gives 120 - 5 + 10 = 125. That
    // leaves a 5 pixel border on the right. A right edge of 0 leaves the width untouched.
    if (right > 0) newWidth = right - adjusted.left + extraW;
    if (bottom > 0) newHeight = bottom - adjusted.top + extraH;
    return true;
}

void TWinControl::Notification(TComponent* component, TOperation operation)
{
    TControl::Notification(component, operation);
}

void TWinControl::ReadState(TReader* reader)
{
    // Alignment is held off while the state is read and then runs once.
    DisableAlign();
    TControl::ReadState(reader);
    EnableAlign();
}

void TWinControl::SetParent(TWinControl* parent)
{
    if (m_parent == parent) return;
    TControl::SetParent(parent);
    // The brush colour is refreshed, and with ParentCtl3D set the new parent's Ctl3D is adopted.
    // The control is then shown or hidden to match the new parent.
    m_brush->SetColor(m_color);
    if (parent && m_parentCtl3D) m_ctl3D = parent->Ctl3D();
    UpdateControlState();
}

UnicodeString TWinControl::GetText() const
{
    if (!m_handle) return m_text;
    int n = GetWindowTextLengthW(m_handle);
    // The buffer has room for the terminator. It is cut to the count actually copied, and a failed
    // read gives an empty string.
    std::u16string buf(static_cast<size_t>(n) + 1, u'\0');
    int got = GetWindowTextW(m_handle, buf.data(), n + 1);
    buf.resize(static_cast<size_t>(std::max(got, 0)));
    return UnicodeString(buf);
}

void TWinControl::SetTextInternal(const UnicodeString& value)
{
    m_text = value;
    // m_text is kept up to date even while a window exists.
    if (m_handle) SetWindowTextW(m_handle, value.c_str());
}

TPoint TWinControl::GetClientOrigin()
{
    if (m_handle)
    {
        // With a window, the origin is the screen position of its client (0, 0). A top-level
        // control without a window uses its own left and top.
        POINT p{0, 0};
        ::ClientToScreen(m_handle, &p);
        return p;
    }
    if (!m_parent) return TPoint(m_left, m_top);
    return TControl::GetClientOrigin();
}
