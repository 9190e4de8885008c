// Forms, scrolling containers, the application and the screen.

#include <algorithm>
#include <exception>

#include "platform/controls/actnlist.h"
#include "platform/controls/control_windows.h"
#include "platform/controls/forms.h"
#include "platform/controls/hint_window_class_scope.h"
#include "platform/controls/menus.h"
#include "platform/controls/stdctrls.h"
#include "platform/rtl/codepage.h"
#include "platform/ui/ui_hooks.h"

// Process-wide singletons; both stay null until pal::EnsureApplication creates them.
TApplication* Application = nullptr;
TScreen* Screen = nullptr;
// Default factory for the hint window: a plain THintWindow owned by the given owner.
THintWindowClass TApplication::HintWindowClass = [](TComponent* owner) { return make<THintWindow>(owner); };

namespace pal
{
// Creates the screen before the application. Each is made only when still null, so repeated calls
// do nothing; every TCustomForm constructor calls this, so the first form brings both up.
void EnsureApplication()
{
    if (!Screen) Screen = make<TScreen>(nullptr);
    if (!Application) Application = make<TApplication>(nullptr);
}

// Tears down in a fixed order: the hint first, then the components the application owns (its
// forms), then the application, then the forms that are still registered with the screen.
void ShutdownApplication()
{
    // The global is cleared before app->Free, so form destructors and other code that runs while
    // the application is destroyed see no Application.
    if (Application)
    {
        TApplication* app = Application;
        app->HideHint();
        // Forms first (they may still ask the application for things while closing).
        while (app->ComponentCount() > 0)
            app->Components(app->ComponentCount() - 1)->Free();
        Application = nullptr;
        app->Free();
    }
    if (Screen)
    {
        // The screen's form list goes the same way: each freed form removes itself through
        // RemoveForm in its destructor.
        while (Screen->FormCount() > 0)
            Screen->Forms(Screen->FormCount() - 1)->Free();
        TScreen* s = Screen;
        Screen = nullptr;
        s->Free();
    }
}
} // namespace pal

// ---- Scrolling containers ------------------------------------------------------------------------

TControlScrollBar::TControlScrollBar(TScrollingWinControl* control, TScrollBarKind kind)
    : m_control(control), m_kind(kind)
{
}

// Client extent along this bar's axis: width for the horizontal bar, height for the vertical one.
int TControlScrollBar::ControlSize()
{
    TRect r = m_control->ClientRect();
    return m_kind == sbHorizontal ? r.Width() : r.Height();
}

// The bar shows only when the content is larger than the client, e.g. range 500 with a 300-pixel
// client, and not with range 300.
bool TControlScrollBar::IsScrollBarVisible()
{
    return m_visible && m_range > ControlSize();
}

int TControlScrollBar::ScrollPos()
{
    // A hidden bar reports 0 even when m_position holds an older value.
    return IsScrollBarVisible() ? m_position : 0;
}

// Clamps to 0..range-size, then scrolls the contents by the difference. Example: range 500 and
// client 300 give a maximum of 200; asking for 250 from 50 gives 200, so delta is -150 and the
// children move 150 pixels back.
void TControlScrollBar::SetPosition(int value)
{
    int maxPos = std::max(0, m_range - ControlSize());
    value = std::clamp(value, 0, maxPos);
    if (value == m_position) return;
    int delta = m_position - value;
    m_position = value;
    if (m_kind == sbHorizontal)
        m_control->ScrollBy(delta, 0);
    else
        m_control->ScrollBy(0, delta);
    Update();
}

// Clearing m_calcRange fixes the range by hand: CalcAutoRange no longer overwrites it, even when
// the value is unchanged. A negative value is stored as 0.
void TControlScrollBar::SetRange(int value)
{
    m_calcRange = false;
    if (m_range == value) return;
    m_range = std::max(value, 0);
    m_control->UpdateScrollBars();
}

// Always rebuilds the bars, even when the flag is unchanged.
void TControlScrollBar::SetVisible(bool value)
{
    m_visible = value;
    m_control->UpdateScrollBars();
}

void TControlScrollBar::Update()
{
    // Without a window there is nothing to update; UpdateScrollBars runs again through WM_SIZE
    // once the window exists.
    if (!m_control->HandleAllocated()) return;
    int bar = m_kind == sbHorizontal ? SB_HORZ : SB_VERT;
    // Starts from an all-zero range, which is what a hidden bar or an empty range sends.
    SCROLLINFO si{sizeof(SCROLLINFO), SIF_ALL, 0, 0, 0, 0, 0};
    if (m_visible && m_range > 0)
    {
        // The scroll info maximum is inclusive: range 500 becomes 0..499, with the client size as
        // the page.
        si.nMax = m_range - 1;
        si.nPage = static_cast<UINT>(std::max(ControlSize(), 0));
        si.nPos = m_position;
    }
    SetScrollInfo(m_control->Handle(), bar, &si, TRUE);
}

// Turns a WM_HSCROLL/WM_VSCROLL code into a new position and leaves the clamping to SetPosition.
void TControlScrollBar::ScrollMessage(TMessage& message)
{
    int code = LOWORD(message.WParam);
    // A page is 90% of the client with a minimum of 1; a 300-pixel client pages by 270.
    int page = std::max(ControlSize() * 9 / 10, 1);
    int pos = m_position;
    switch (code)
    {
    case SB_LINEUP:
        pos -= m_increment;
        break;
    case SB_LINEDOWN:
        pos += m_increment;
        break;
    case SB_PAGEUP:
        pos -= page;
        break;
    case SB_PAGEDOWN:
        pos += page;
        break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK:
    {
        // Live tracking moves the contents only when m_tracking is set; the final SB_THUMBPOSITION
        // always applies.
        if (code == SB_THUMBTRACK && !m_tracking) return;
        SCROLLINFO si{sizeof(SCROLLINFO), SIF_TRACKPOS, 0, 0, 0, 0, 0};
        GetScrollInfo(m_control->Handle(), m_kind == sbHorizontal ? SB_HORZ : SB_VERT, &si);
        // Takes the full track position from the bar instead of the 16-bit value packed into
        // WParam.
        pos = si.nTrackPos;
        break;
    }
    case SB_TOP:
        pos = 0;
        break;
    case SB_BOTTOM:
        // Overshoots on purpose; SetPosition clamps it to range minus client size.
        pos = m_range;
        break;
    // Other codes, such as SB_ENDSCROLL, change nothing.
    default:
        return;
    }
    SetPosition(pos);
}

// Both bars keep a back-pointer to this control and call its ScrollBy and UpdateScrollBars.
TScrollingWinControl::TScrollingWinControl(TComponent* owner)
    : TWinControl(owner), m_horz(std::make_unique<TControlScrollBar>(this, sbHorizontal)),
      m_vert(std::make_unique<TControlScrollBar>(this, sbVertical))
{
    m_controlStyle << csAcceptsControls;
}

TScrollingWinControl::~TScrollingWinControl() = default;

void TScrollingWinControl::CreateParams(TCreateParams& params)
{
    TWinControl::CreateParams(params);
    // Dropping CS_HREDRAW/CS_VREDRAW stops a resize from repainting the whole window; the scroll
    // bars are updated on WM_SIZE instead.
    params.WindowClass.style &= ~(CS_HREDRAW | CS_VREDRAW);
}

void TScrollingWinControl::SetAutoScroll(bool value)
{
    if (m_autoScroll == value) return;
    m_autoScroll = value;
    UpdateScrollBars();
}

// Sets the range to the far edge of the visible children in content coordinates. Adding the
// current position undoes the scroll: a child at Left 100, width 50, scrolled by 30 counts as 180.
// Children aligned to fill an axis are left out of that axis.
void TScrollingWinControl::CalcAutoRange()
{
    if (!m_autoScroll) return;
    int right = 0, bottom = 0;
    for (TControl* c : m_controls)
    {
        if (!c->Visible()) continue;
        if (c->Align() == alNone || c->Align() == alLeft || c->Align() == alRight)
            right = std::max(right, c->Left() + c->Width() + m_horz->m_position);
        if (c->Align() == alNone || c->Align() == alTop || c->Align() == alBottom)
            bottom = std::max(bottom, c->Top() + c->Height() + m_vert->m_position);
    }
    // A range set through SetRange (m_calcRange false) is kept.
    if (m_horz->m_calcRange) m_horz->m_range = right;
    if (m_vert->m_calcRange) m_vert->m_range = bottom;
}

void TScrollingWinControl::UpdateScrollBars()
{
    // Guard against re-entry: SetPosition scrolls, which can realign the children and call back in
    // here through AlignControls.
    if (m_updatingScrollBars) return;
    m_updatingScrollBars = true;
    CalcAutoRange();
    m_horz->Update();
    m_vert->Update();
    // Keep the position within the new range.
    m_horz->SetPosition(m_horz->m_position);
    m_vert->SetPosition(m_vert->m_position);
    m_updatingScrollBars = false;
}

void TScrollingWinControl::AlignControls(TControl* control, TRect& rect)
{
    TWinControl::AlignControls(control, rect);
    UpdateScrollBars();
}

// Scrolls just enough to bring the control into view; r is in client coordinates, so a negative
// left means it lies off the left edge.
void TScrollingWinControl::ScrollInView(TControl* control)
{
    if (!control || !ContainsControl(control)) return;
    TRect r = control->BoundsRect();
    TRect c = ClientRect();
    if (r.left < 0)
        m_horz->SetPosition(m_horz->m_position + r.left);
    else if (r.right > c.right)
        m_horz->SetPosition(m_horz->m_position + std::min(r.right - c.right, r.left));
    if (r.top < 0)
        m_vert->SetPosition(m_vert->m_position + r.top);
    else if (r.bottom > c.bottom)
        m_vert->SetPosition(m_vert->m_position + std::min(r.bottom - c.bottom, r.top));
}

void TScrollingWinControl::WndProc(TMessage& message)
{
    switch (message.Msg)
    {
    case WM_HSCROLL:
        // LParam 0 marks the window's own scroll bar; messages from scroll bar controls go on to
        // the base class.
        if (message.LParam == 0)
        {
            m_horz->ScrollMessage(message);
            return;
        }
        break;
    case WM_VSCROLL:
        if (message.LParam == 0)
        {
            m_vert->ScrollMessage(message);
            return;
        }
        break;
    case WM_SIZE:
        // The base class handles the resize first, so UpdateScrollBars sees the new client size.
        TWinControl::WndProc(message);
        UpdateScrollBars();
        return;
    default:
        break;
    }
    TWinControl::WndProc(message);
}

TScrollBox::TScrollBox(TComponent* owner) : TScrollingWinControl(owner)
{
    // Defaults for a new scroll box: 185 by 41 and not a tab stop.
    m_controlStyle << csAcceptsControls << csCaptureMouse << csClickEvents << csSetCaption << csDoubleClicks;
    m_width = 185;
    m_height = 41;
    m_tabStop = false;
}

void TScrollBox::SetBorderStyle(TBorderStyle value)
{
    if (m_borderStyle == value) return;
    m_borderStyle = value;
    // Border styles are window styles, so the window is rebuilt to apply the change.
    RecreateWnd();
}

void TScrollBox::CreateParams(TCreateParams& params)
{
    TScrollingWinControl::CreateParams(params);
    // A single border becomes the sunken client edge when m_ctl3D is set and a flat WS_BORDER
    // otherwise.
    if (m_borderStyle == bsSingle)
    {
        if (m_ctl3D)
            params.ExStyle |= WS_EX_CLIENTEDGE;
        else
            params.Style |= WS_BORDER;
    }
}

void TScrollBox::WndProc(TMessage& message)
{
    // Hit testing goes straight to the default handler and skips the scrolling and base handling.
    if (message.Msg == WM_NCHITTEST)
    {
        DefaultHandler(message);
        return;
    }
    TScrollingWinControl::WndProc(message);
}

// ---- Forms ---------------------------------------------------------------------------------------

TCustomForm* GetParentForm(TControl* control, bool topForm)
{
    // Walks up the parent chain. With topForm false it returns the nearest enclosing form; with
    // topForm true it keeps going and returns the outermost one. Returns null when no form is
    // found.
    TControl* c = control;
    TCustomForm* found = nullptr;
    while (c)
    {
        if (auto* f = dynamic_cast<TCustomForm*>(c))
        {
            found = f;
            if (!topForm) return f;
        }
        c = c->Parent();
    }
    return found;
}

TCustomForm* ValidParentForm(TControl* control, bool topForm)
{
    // Like GetParentForm, but a control without a form raises EInvalidOperation.
    TCustomForm* f = GetParentForm(control, topForm);
    if (!f)
        throw EInvalidOperation(UnicodeString(u"Control '") + control->Name() + u"' has no parent window");
    return f;
}

TCustomForm::TCustomForm(TComponent* owner)
    : TScrollingWinControl(owner), m_canvas(std::make_unique<TControlCanvas>())
{
    // Ensures that Screen exists before AddForm below and that Application exists for
    // CreateParams.
    pal::EnsureApplication();
    // fsCreating holds until AfterConstruction, once every constructor in the chain has finished.
    m_formState << fsCreating;
    m_controlStyle =
        TControlStyle{csAcceptsControls, csCaptureMouse, csClickEvents, csSetCaption, csDoubleClicks};
    m_visible = false;
    m_color = clBtnFace;
    m_parentColor = false;
    m_parentFont = false;
    // The background brush follows the clBtnFace colour set above.
    m_brush->SetColor(m_color);
    m_width = 320;
    m_height = 240;
    m_canvas->SetControl(this);
    if (Screen) Screen->AddForm(this);
}

// The int argument is ignored; this exists for CreateNew.
TCustomForm::TCustomForm(TComponent* owner, int) : TCustomForm(owner) {}

TForm* TForm::CreateNew(TComponent* owner, int dummy)
{
    return make<TForm>(owner, dummy);
}

TCustomForm::~TCustomForm()
{
    // Also clears the main form, which ends TApplication::Run, since that loop stops when MainForm
    // becomes null.
    if (Screen) Screen->RemoveForm(this);
    if (Application && Application->MainForm() == this) Application->SetMainForm(nullptr);
}

void TCustomForm::AfterConstruction()
{
    // OnCreate runs only after the whole object and its base setup exist.
    TScrollingWinControl::AfterConstruction();
    m_formState >> fsCreating;
    DoCreate();
}

void TCustomForm::BeforeDestruction()
{
    // Hidden before OnDestroy, so the handler runs on a form the user no longer sees.
    if (m_visible && m_handle) ShowWindow(m_handle, SW_HIDE);
    DoDestroy();
    // RemoveForm does nothing for a form that is not in the list, so the repeat call in the
    // destructor is harmless.
    if (Screen) Screen->RemoveForm(this);
    TScrollingWinControl::BeforeDestruction();
}

const pal::PropertyTable& TCustomForm::StaticProperties()
{
    using P = pal::Publish<TCustomForm>;
    // Built once, chained to TWinControl's table; the Default values mark which settings count as
    // unchanged.
    static const pal::PropertyTable table(
        &TWinControl::StaticProperties(),
        {
            P::Enumeration(
                u"BorderStyle", &TCustomForm::BorderStyle, &TCustomForm::SetBorderStyle,
                {u"bsNone", u"bsSingle", u"bsSizeable", u"bsDialog", u"bsToolWindow", u"bsSizeToolWin"})
                .Default(bsSizeable),
            P::Enumeration(u"FormStyle", &TCustomForm::FormStyle, &TCustomForm::SetFormStyle,
                           {u"fsNormal", u"fsMDIChild", u"fsMDIForm", u"fsStayOnTop"})
                .Default(fsNormal),
            P::Boolean(u"KeyPreview", &TCustomForm::KeyPreview, &TCustomForm::SetKeyPreview).Default(false),
            P::Enumeration(u"Position", &TCustomForm::Position, &TCustomForm::SetPosition,
                           {u"poDesigned", u"poDefault", u"poDefaultPosOnly", u"poDefaultSizeOnly",
                            u"poScreenCenter", u"poDesktopCenter", u"poMainFormCenter", u"poOwnerFormCenter"})
                .Default(poDefaultPosOnly),
        });
    return table;
}

void TCustomForm::CreateParams(TCreateParams& params)
{
    TScrollingWinControl::CreateParams(params);
    // A form placed inside another control keeps the child styles of the base class; the rest
    // applies only to top-level windows.
    if (m_parent || m_parentWindow) return;
    // Top-level forms replace the base styles completely rather than adding to them.
    params.Style = WS_CLIPCHILDREN | WS_CLIPSIBLINGS;
    params.ExStyle = WS_EX_CONTROLPARENT;
    switch (m_borderStyle)
    {
    case bsNone:
        params.Style |= WS_POPUP;
        break;
    case bsSingle:
    case bsToolWindow:
        params.Style |= WS_CAPTION | WS_BORDER;
        break;
    case bsSizeable:
    case bsSizeToolWin:
        params.Style |= WS_CAPTION | WS_THICKFRAME;
        break;
    case bsDialog:
        params.Style |= WS_POPUP | WS_CAPTION;
        params.ExStyle |= WS_EX_DLGMODALFRAME | WS_EX_WINDOWEDGE;
        break;
    }
    if (m_borderStyle == bsToolWindow || m_borderStyle == bsSizeToolWin) params.ExStyle |= WS_EX_TOOLWINDOW;
    // The system menu needs a border; minimize and maximize boxes are added only for bsSingle and
    // bsSizeable.
    if (m_borderStyle != bsNone && m_borderIcons.Contains(biSystemMenu))
    {
        params.Style |= WS_SYSMENU;
        if (m_borderStyle == bsSingle || m_borderStyle == bsSizeable)
        {
            if (m_borderIcons.Contains(biMinimize)) params.Style |= WS_MINIMIZEBOX;
            if (m_borderIcons.Contains(biMaximize)) params.Style |= WS_MAXIMIZEBOX;
        }
    }
    if (m_formStyle == fsStayOnTop) params.ExStyle |= WS_EX_TOPMOST;
    if (m_windowState == wsMaximized) params.Style |= WS_MAXIMIZE;
    // Top-level forms are owned by the popup parent if one is set, otherwise by the hidden
    // application window.
    params.WndParent = m_popupParent ? m_popupParent : (Application ? Application->Handle() : nullptr);
}

void TCustomForm::SetPopupParentWindow(HWND value)
{
    m_popupParent = value;
    // A null value only clears the field; the existing window keeps its owner.
    if (HandleAllocated() && value)
        SetWindowLongPtrW(m_handle, GWLP_HWNDPARENT, reinterpret_cast<LONG_PTR>(value));
}

void TCustomForm::CreateWnd()
{
    TScrollingWinControl::CreateWnd();
    // Applied again after the window exists, on top of the WS_EX_TOPMOST set in CreateParams.
    if (m_formStyle == fsStayOnTop)
        SetWindowPos(m_handle, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

void TCustomForm::SetBorderStyle(TFormBorderStyle value)
{
    if (m_borderStyle == value) return;
    m_borderStyle = value;
    RecreateWnd();
}

void TCustomForm::SetBorderIcons(TBorderIcons value)
{
    if (m_borderIcons == value) return;
    m_borderIcons = value;
    RecreateWnd();
}

void TCustomForm::SetFormStyle(TFormStyle value)
{
    if (m_formStyle == value) return;
    m_formStyle = value;
    // Topmost state changes in place; unlike border changes, no window is recreated.
    if (m_handle)
        SetWindowPos(m_handle, value == fsStayOnTop ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0,
                     SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

void TCustomForm::SetWindowState(TWindowState value)
{
    if (m_windowState == value) return;
    m_windowState = value;
    // A hidden form only records the state; SetVisibleState applies it when the form is shown.
    if (m_handle && m_visible)
        ShowWindow(m_handle, value == wsMaximized   ? SW_SHOWMAXIMIZED
                             : value == wsMinimized ? SW_SHOWMINIMIZED
                                                    : SW_SHOWNORMAL);
}

// Runs once per form (m_positioned) and never for a form inside a parent. Position values that do
// not centre leave the bounds alone.
void TCustomForm::MoveToPosition()
{
    if (m_positioned || m_parent) return;
    m_positioned = true;
    // With no Screen a fixed area stands in for the work area.
    TRect area = Screen ? Screen->WorkAreaRect() : TRect(0, 0, 1920, 1040);
    TRect centre;
    switch (m_position)
    {
    case poScreenCenter:
    case poDesktopCenter:
        centre = Screen ? (m_position == poScreenCenter ? area : Screen->DesktopRect()) : area;
        break;
    case poMainFormCenter:
    case poOwnerFormCenter:
    {
        TCustomForm* ref = nullptr;
        if (m_position == poOwnerFormCenter) ref = dynamic_cast<TCustomForm*>(Owner());
        if (!ref && Application) ref = Application->MainForm();
        // Falls back to the work area when the reference form is this form, missing or hidden.
        if (ref == this || !ref || !ref->Visible())
            centre = area;
        else
            centre = ref->BoundsRect();
        break;
    }
    default:
        return;
    }
    // Centres within the chosen rectangle: a 400-wide form on a 1000-wide area starting at 0 gets
    // x 300.
    int x = centre.left + (centre.Width() - m_width) / 2;
    int y = centre.top + (centre.Height() - m_height) / 2;
    // Kept on the work area where it fits.
    x = std::max(area.left, std::min(x, area.right - m_width));
    y = std::max(area.top, std::min(y, area.bottom - m_height));
    SetBounds(x, y, m_width, m_height);
}

void TCustomForm::Show()
{
    SetVisible(true);
    BringToFront();
}

void TCustomForm::Hide()
{
    SetVisible(false);
}

void TCustomForm::SetVisibleState(bool visible)
{
    // A form inside another control only updates its state and fires OnShow/OnHide; window
    // handling is the parent's.
    if (m_parent || m_parentWindow)
    {
        UpdateControlState();
        if (visible)
            DoShow();
        else
            DoHide();
        return;
    }
    if (visible)
    {
        m_formState << fsShowing;
        // The window is created and placed before OnShow, so the handler sees the final bounds.
        HandleNeeded();
        MoveToPosition();
        m_showing = true;
        for (TControl* c : m_controls)
            if (auto* w = dynamic_cast<TWinControl*>(c)) w->UpdateShowing();
        try
        {
            DoShow();
        }
        catch (...)
        {
            m_formState >> fsShowing;
            throw;
        }
        m_formState >> fsShowing;
        int cmd = m_windowState == wsMaximized   ? SW_SHOWMAXIMIZED
                  : m_windowState == wsMinimized ? SW_SHOWMINIMIZED
                                                 : SW_SHOW;
        ShowWindow(m_handle, cmd);
        m_formState << fsVisible;
    }
    else
    {
        // OnHide fires while the window is still on screen, and the form gives up activation
        // before it is hidden.
        DoHide();
        if (m_handle)
        {
            if (m_active) SetActive(false);
            ShowWindow(m_handle, SW_HIDE);
        }
        m_showing = false;
        m_formState >> fsVisible;
        for (TControl* c : m_controls)
            if (auto* w = dynamic_cast<TWinControl*>(c)) w->UpdateShowing();
    }
}

void TCustomForm::SetActive(bool value)
{
    m_active = value;
    if (value)
    {
        // If nothing was active yet, FindNextControl picks the control that receives the focus.
        if (!m_activeControl) m_activeControl = FindNextControl(nullptr, true, true, false);
        SetWindowFocus();
    }
    else if (Screen && Screen->FocusedForm() == this)
    {
        Screen->SetFocusedForm(nullptr);
        Deactivate();
    }
}

void TCustomForm::SetWindowFocus()
{
    // The active control's window takes the focus, or the form itself when there is none.
    HWND target = m_activeControl ? m_activeControl->Handle() : Handle();
    if (target) ::SetFocus(target);
}

void TCustomForm::DoShow()
{
    if (OnShow) OnShow(this);
}
void TCustomForm::DoHide()
{
    if (OnHide) OnHide(this);
}
void TCustomForm::DoClose(TCloseAction& action)
{
    if (OnClose) OnClose(this, action);
}
void TCustomForm::DoCreate()
{
    if (OnCreate) OnCreate(this);
}
void TCustomForm::DoDestroy()
{
    if (OnDestroy) OnDestroy(this);
}
void TCustomForm::Activate()
{
    if (OnActivate) OnActivate(this);
}
void TCustomForm::Deactivate()
{
    if (OnDeactivate) OnDeactivate(this);
}
void TCustomForm::Paint()
{
    if (OnPaint) OnPaint(this);
}

void TCustomForm::PaintWindow(HDC dc)
{
    pal::PaintWithCanvas(m_canvas.get(), this, dc, [this] { Paint(); });
}

bool TCustomForm::CloseQuery()
{
    // Closing is allowed unless OnCloseQuery clears the flag.
    bool canClose = true;
    if (OnCloseQuery) OnCloseQuery(this, canClose);
    return canClose;
}

void TCustomForm::Close()
{
    // A modal form only sets mrCancel; the modal loop in ShowModal notices it and runs CloseModal.
    if (m_formState.Contains(fsModal))
    {
        m_modalResult = mrCancel;
        return;
    }
    if (!CloseQuery()) return;
    // Default action is to hide; OnClose can change it, and caNone cancels the close.
    TCloseAction action = caHide;
    DoClose(action);
    if (action == caNone) return;
    // Closing the main form ends the application whatever action OnClose chose, caNone aside.
    if (Application && Application->MainForm() == this)
        Application->Terminate();
    else if (action == caHide)
        Hide();
    else if (action == caMinimize)
        SetWindowState(wsMinimized);
    else
        Release();
}

// Posts CM_RELEASE instead of freeing at once, so the form is freed from WndProc after the handler
// that asked for it has returned.
void TCustomForm::Release()
{
    PostMessageW(Handle(), CM_RELEASE, 0, 0);
}

// Runs from the modal loop once a result is set. A refused CloseQuery or caNone resets the result
// to mrNone, which keeps the loop going; caFree also queues the form's release.
void TCustomForm::CloseModal()
{
    TCloseAction action = caNone;
    if (CloseQuery())
    {
        action = caHide;
        DoClose(action);
    }
    switch (action)
    {
    case caNone:
        m_modalResult = mrNone;
        break;
    case caFree:
        Release();
        break;
    default:
        break;
    }
}

int TCustomForm::ShowModal()
{
    // Only a hidden, enabled, non-modal form that is not an MDI child can go modal.
    if (m_visible || !m_enabled || m_formState.Contains(fsModal) || m_formStyle == fsMDIChild)
        throw EInvalidOperation(u"Cannot make a visible window modal");
    // Ends any mouse capture, so a drag in another window does not keep getting input while the
    // dialog runs.
    if (HWND cap = GetCapture()) SendMessageW(cap, WM_CANCELMODE, 0, 0);
    ReleaseCapture();
    m_formState << fsModal;
    HWND previousActive = GetActiveWindow();
    // Named to the window manager as owned, the form stays above the window it blocks.
    if (previousActive && previousActive != Handle() && IsWindowVisible(previousActive))
    {
        HWND owner = GetWindow(Handle(), GW_OWNER);
        if (!owner || !IsWindowVisible(owner))
            SetWindowLongPtrW(Handle(), GWLP_HWNDPARENT, reinterpret_cast<LONG_PTR>(previousActive));
    }
    // Every other window of the program takes no input meanwhile, the host's own windows too (as
    // the class library disables the task's windows): no clicks, no hover, no hints there.
    struct Disabling
    {
        // The modal form, which is never disabled.
        HWND modal;
        // Windows this call disabled; only these are enabled again, so windows that were already
        // disabled stay that way.
        std::vector<HWND> windows;
    } disabling{Handle(), {}};
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND window, LPARAM param) -> BOOL
        {
            auto* d = reinterpret_cast<Disabling*>(param);
            if (window != d->modal && IsWindowVisible(window) && IsWindowEnabled(window))
                d->windows.push_back(window);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&disabling));
    for (HWND window : disabling.windows)
        EnableWindow(window, FALSE);
    const std::vector<HWND>& disabled = disabling.windows;
    // Runs on both the normal and the exception path: it re-enables the windows that still exist
    // and clears fsModal.
    auto restore = [&]
    {
        for (HWND h : disabled)
            if (IsWindow(h)) EnableWindow(h, TRUE);
        m_formState >> fsModal;
    };
    try
    {
        m_modalResult = mrNone;
        Show();
        // The predicate runs on each pass: application termination forces mrCancel, and any result
        // runs CloseModal, which can reset it to mrNone and continue.
        bool ended = pal::ModalLoop(Handle(),
                                    [this]
                                    {
                                        if (Application && Application->Terminated())
                                            m_modalResult = mrCancel;
                                        if (m_modalResult != mrNone) CloseModal();
                                        return m_modalResult != mrNone;
                                    });
        // A loop that ended without a result, e.g. because the window went away, counts as
        // mrCancel.
        if (!ended && m_modalResult == mrNone) m_modalResult = mrCancel;
        Hide();
    }
    catch (...)
    {
        restore();
        if (m_visible) SetVisible(false);
        throw;
    }
    restore();
    // The previously active window is activated again only if it still exists and is visible.
    if (previousActive && IsWindow(previousActive) && IsWindowVisible(previousActive))
        SetActiveWindow(previousActive);
    return m_modalResult;
}

void TCustomForm::SetActiveControl(TWinControl* control)
{
    if (m_activeControl == control) return;
    // The control must be inside this form, must not be the form itself, and must be able to take
    // the focus; the focus check is skipped while loading.
    if (control && !(control != this && GetParentForm(control) == this &&
                     (ComponentState().Contains(csLoading) || control->CanFocus())))
        throw EInvalidOperation(u"Cannot focus a disabled or invisible window");
    m_activeControl = control;
    // While loading, or while the form is inactive, only the field changes; SetActive or
    // WM_SETFOCUS moves the focus later.
    if (!ComponentState().Contains(csLoading) && m_active) SetWindowFocus();
}

void TCustomForm::FocusControl(TWinControl* control)
{
    bool wasActive = m_active;
    SetActiveControl(control);
    // An inactive form is activated as well, which focuses the control just chosen.
    if (!wasActive) SetFocus();
}

void TCustomForm::SetFocus()
{
    if (!m_active)
    {
        // Activating requires a visible, enabled form; otherwise EInvalidOperation.
        if (!(m_visible && m_enabled))
            throw EInvalidOperation(u"Cannot focus a disabled or invisible window");
        SetActiveWindow(Handle());
        // SetActiveWindow may already have set m_active through WM_ACTIVATE; if not, it is set
        // here directly.
        if (!m_active) SetActive(true);
    }
    else
        SetWindowFocus();
}

// Clears focus pointers that point inside control. When removing, the focused control moves up to
// control's parent, so the next focus change exits from there.
void TCustomForm::DefocusControl(TWinControl* control, bool removing)
{
    if (removing && control->ContainsControl(m_focusedControl)) m_focusedControl = control->Parent();
    if (control->ContainsControl(m_activeControl))
    {
        m_activeControl = nullptr;
        if (m_lastActiveControl == control) m_lastActiveControl = nullptr;
    }
    if (removing && control->ContainsControl(m_lastActiveControl)) m_lastActiveControl = nullptr;
}

namespace
{
// Focus changes nested inside an exit or enter handler are counted, so that the outer change
// can stop when an inner one took over.
int g_focusCount = 0;

// Returns false when a nested focus change ran during the message: the count was, say, 3 before,
// and a SetFocus in the handler raised it to 4.
bool SendFocusMessage(TWinControl* control, UINT msg)
{
    int count = g_focusCount;
    control->Perform(msg, 0, 0);
    return count == g_focusCount;
}

// Depth first to every control under parent; Result is reset so each control's reply stays
// separate.
void NotifyFocusChanged(TWinControl* parent, TWinControl* focused)
{
    TMessage m{CM_FOCUSCHANGED, 0, reinterpret_cast<LPARAM>(focused), 0};
    for (int i = 0; i < parent->ControlCount(); ++i)
    {
        TControl* c = parent->Controls(i);
        m.Result = 0;
        c->Dispatch(m);
        if (auto* w = dynamic_cast<TWinControl*>(c)) NotifyFocusChanged(w, focused);
    }
}
} // namespace

// The written focus rule: WM_KILLFOCUS reaches the old window, then WM_SETFOCUS the new one, whose
// handling runs this: CM_EXIT (DoExit) from the old control up to the common parent, then CM_ENTER
// (DoEnter) down to the new control. An exit handler that moves the focus (SetFocus on the control
// being left) starts a nested change; the outer one then stops, so the focus stays where the
// handler put it and the new control gets no DoEnter.
bool TCustomForm::SetFocusedControl(TWinControl* control)
{
    ++g_focusCount;
    // The form itself is never stored as its own active control.
    m_activeControl = control != this ? control : nullptr;
    if (Screen)
    {
        Screen->SetActiveControl(control);
        Screen->SetActiveForm(this);
    }
    // A focus change already under way for this same control is not started again.
    if (control->ControlState().Contains(csFocusing)) return false;
    control->SetControlState(control->ControlState() + TControlState{csFocusing});
    struct Clear
    {
        TWinControl* c;
        // Guard object that clears csFocusing on every return path.
        ~Clear() { c->SetControlState(c->ControlState() - TControlState{csFocusing}); }
    } clear{control};
    if (Screen && Screen->FocusedForm() != this)
    {
        if (TCustomForm* old = Screen->FocusedForm())
        {
            Screen->SetFocusedForm(nullptr);
            // The screen's focused form is cleared before CM_DEACTIVATE, so the old form sees
            // itself as no longer focused.
            if (!SendFocusMessage(old, CM_DEACTIVATE)) return false;
        }
        Screen->SetFocusedForm(this);
        if (!SendFocusMessage(this, CM_ACTIVATE)) return false;
    }
    if (!m_focusedControl) m_focusedControl = this;
    if (m_focusedControl != control)
    {
        // Exit phase: moves up from the old focus until reaching an ancestor that contains the new
        // control. The field is updated before each message, so a nested change starts from the
        // right place. Example: leaving an edit in panel A for a box in panel B, the edit and A
        // get CM_EXIT and the form stops the walk.
        while (m_focusedControl && !m_focusedControl->ContainsControl(control))
        {
            TWinControl* leaving = m_focusedControl;
            m_focusedControl = leaving->Parent();
            if (!SendFocusMessage(leaving, CM_EXIT)) return false;
        }
        while (m_focusedControl != control)
        {
            // Enter phase: finds the child of the current level on the path down to control. In
            // the example, panel B and then the box get CM_ENTER.
            TWinControl* next = control;
            while (next->Parent() != m_focusedControl)
                next = next->Parent();
            m_focusedControl = next;
            if (!SendFocusMessage(next, CM_ENTER)) return false;
        }
        NotifyFocusChanged(this, control);
    }
    m_lastActiveControl = control;
    return true;
}

// Only the current default button can unset itself; unsetting any other button leaves the field.
void TCustomForm::SetDefaultButton(TButtonControl* button, bool isDefault)
{
    if (isDefault)
        m_defaultButton = button;
    else if (m_defaultButton == button)
        m_defaultButton = nullptr;
}

void TCustomForm::SetCancelButton(TButtonControl* button, bool isCancel)
{
    if (isCancel)
        m_cancelButton = button;
    else if (m_cancelButton == button)
        m_cancelButton = nullptr;
}

void TCustomForm::Notification(TComponent* component, TOperation operation)
{
    TScrollingWinControl::Notification(component, operation);
    // Clears every stored pointer to a component that is going away.
    if (operation != opRemove) return;
    if (component == m_activeControl) m_activeControl = nullptr;
    if (component == m_focusedControl) m_focusedControl = nullptr;
    if (component == m_lastActiveControl) m_lastActiveControl = nullptr;
    if (component == m_defaultButton) m_defaultButton = nullptr;
    if (component == m_cancelButton) m_cancelButton = nullptr;
}

bool TCustomForm::IsShortCut(TMessage& message)
{
    WORD key = static_cast<WORD>(message.WParam);
    TShiftState shift = KeyboardStateToShiftState();
    // Only action lists owned by the form are asked; the first one that reports the key wins.
    for (int i = 0; i < ComponentCount(); ++i)
        if (auto* list = dynamic_cast<TCustomActionList*>(Components(i)))
            if (list->IsShortCut(key, shift)) return true;
    return false;
}

void TCustomForm::DialogKey(TMessage& message)
{
    // The key state is negative while a key is down, so this handling applies only with Alt up.
    if (GetKeyState(VK_MENU) >= 0)
    {
        switch (message.WParam)
        {
        case VK_TAB:
            if (GetKeyState(VK_CONTROL) >= 0)
            {
                // Tab without Ctrl moves forward, and Shift+Tab moves back, through the form's tab
                // order.
                SelectNext(m_activeControl, GetKeyState(VK_SHIFT) >= 0, true);
                message.Result = 1;
                return;
            }
            break;
        case VK_LEFT:
        case VK_RIGHT:
        case VK_UP:
        case VK_DOWN:
            // Arrows move among the siblings in the active control's parent. Arrow keys end here
            // even when nothing is active, and are not passed on.
            if (m_activeControl && m_activeControl->Parent())
            {
                m_activeControl->Parent()->SelectNext(
                    m_activeControl, message.WParam == VK_RIGHT || message.WParam == VK_DOWN, false);
                message.Result = 1;
            }
            return;
        default:
            break;
        }
    }
    TScrollingWinControl::WndProc(message);
}

void TCustomForm::WndProc(TMessage& message)
{
    switch (message.Msg)
    {
    case CM_VISIBLECHANGED:
        SetVisibleState(m_visible);
        return;
    case CM_DIALOGKEY:
        DialogKey(message);
        return;
    case CM_ACTIVATE:
        Activate();
        return;
    case CM_DEACTIVATE:
        Deactivate();
        return;
    case CM_RELEASE:
        // The deferred free posted by Release.
        Free();
        return;
    case WM_GETMINMAXINFO:
    {
        // The form's size constraints are the window's tracking limits (the window manager's
        // size hints on a real display).
        DefaultHandler(message);
        auto* info = reinterpret_cast<MINMAXINFO*>(message.LParam);
        TSizeConstraints* limits = Constraints();
        if (info && limits)
        {
            if (limits->MinWidth() > 0)
                info->ptMinTrackSize.x = std::max<LONG>(info->ptMinTrackSize.x, limits->MinWidth());
            if (limits->MinHeight() > 0)
                info->ptMinTrackSize.y = std::max<LONG>(info->ptMinTrackSize.y, limits->MinHeight());
            if (limits->MaxWidth() > 0)
                info->ptMaxTrackSize.x = std::min<LONG>(info->ptMaxTrackSize.x, limits->MaxWidth());
            if (limits->MaxHeight() > 0)
                info->ptMaxTrackSize.y = std::min<LONG>(info->ptMaxTrackSize.y, limits->MaxHeight());
        }
        return;
    }
    case WM_ACTIVATE:
        DefaultHandler(message);
        // Any activation other than WA_INACTIVE activates the form; deactivation is passed on only
        // if the form was active.
        if (LOWORD(message.WParam) != WA_INACTIVE)
            SetActive(true);
        else if (m_active)
            SetActive(false);
        return;
    case WM_CLOSE:
        Close();
        return;
    case WM_SYSCOMMAND:
        // The low four bits of WM_SYSCOMMAND codes are internal and are masked off before
        // comparing.
        if ((message.WParam & 0xFFF0) == SC_CLOSE)
        {
            Close();
            return;
        }
        break;
    case WM_SETFOCUS:
        // The form itself got the focus: hand it to the active control.
        if (m_activeControl && m_activeControl != this && m_activeControl->CanFocus())
        {
            ::SetFocus(m_activeControl->Handle());
            return;
        }
        break;
    case WM_ERASEBKGND:
        TScrollingWinControl::WndProc(message);
        return;
    default:
        break;
    }
    TScrollingWinControl::WndProc(message);
}

// ---- The application -----------------------------------------------------------------------------

TApplication::TApplication(TComponent* owner) : TComponent(owner)
{
    // Installs a dispatcher so messages pumped through pal get the same preprocessing (menus,
    // OnMessage, hints, key reflection) as ProcessMessage.
    pal::SetPumpDispatcher(
        [](MSG& msg)
        {
            if (Application && Application->PreProcessMessage(msg)) return;
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        });
}

TApplication::~TApplication()
{
    // The dispatcher is removed first, so no message reaches this object while it is being
    // destroyed.
    pal::SetPumpDispatcher({});
    if (m_hintTimer && m_handle) KillTimer(m_handle, m_hintTimer);
    if (m_handle)
    {
        DestroyWindow(m_handle);
        m_handle = nullptr;
    }
}

LRESULT CALLBACK TApplication::AppWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    // The only timer set on the application window is the hint timer, so any WM_TIMER there goes
    // to HintTimerExpired.
    if (msg == WM_TIMER && Application && Application->m_handle == hwnd)
    {
        Application->HintTimerExpired();
        return 0;
    }
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}

HWND TApplication::Handle()
{
    // Created on first use as a hidden zero-size tool popup; it owns the top-level forms and
    // carries the hint timer.
    if (!m_handle)
    {
        pal::EnsureWindowClass(u"TApplication", AppWndProc);
        m_handle = CreateWindowExW(WS_EX_TOOLWINDOW, u"TApplication", m_title.c_str(), WS_POPUP, 0, 0, 0, 0,
                                   nullptr, nullptr, nullptr, nullptr);
    }
    return m_handle;
}

HWND TApplication::MainFormHandle()
{
    return m_mainForm ? m_mainForm->Handle() : nullptr;
}

UnicodeString TApplication::ExeName() const
{
    char16_t path[MAX_PATH] = {0};
    // Paths longer than MAX_PATH come back cut short.
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    return UnicodeString(path);
}

void TApplication::Terminate()
{
    m_terminated = true;
    // Sets the flag and also posts WM_QUIT, so a loop blocked in WaitMessage wakes up.
    PostQuitMessage(0);
}

// Reflects key messages as CN_BASE plus the message to the nearest window of the class library. A
// nonzero result means handled, and the message is then not dispatched.
bool TApplication::IsKeyMsg(MSG& msg)
{
    if (msg.message < WM_KEYFIRST || msg.message > WM_KEYLAST) return false;
    HWND wnd = msg.hwnd;
    if (!wnd) return false;
    // The window of the class library nearest to the target takes the CN_* message.
    while (wnd && !FindControl(wnd))
        wnd = GetParent(wnd);
    if (!wnd) return false;
    return SendMessageW(msg.hwnd == wnd ? wnd : wnd, CN_BASE + msg.message, msg.wParam, msg.lParam) != 0;
}

bool TApplication::IsHintMsg(MSG& msg)
{
    // Returns false even for hint messages, so the message still goes on; only the hint is
    // dropped.
    if (!THintWindow::IsHintMsg(msg)) return false;
    // The control under the mouse, clicked, keeps quiet until the mouse has left it: its hint would
    // come over whatever the click opened.
    m_hintDismissed = m_mouseControl;
    CancelHint();
    return false;
}

// Order: menu filtering, then OnMessage, then hint handling and mouse tracking, then key
// reflection. Any step that claims the message stops the rest.
bool TApplication::PreProcessMessage(MSG& msg)
{
    if (pal::MenuFilterMessage(msg)) return true;
    bool handled = false;
    if (OnMessage) OnMessage(msg, handled);
    if (handled) return true;
    if (IsHintMsg(msg)) return true;
    if (msg.message == WM_MOUSEMOVE) NoteMouseMove(msg.hwnd, msg.pt);
    return IsKeyMsg(msg);
}

bool TApplication::ProcessMessage(MSG& msg)
{
    // Returns false only when the queue is empty; a WM_QUIT sets m_terminated and is not
    // dispatched.
    if (!PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) return false;
    if (msg.message == WM_QUIT)
    {
        m_terminated = true;
        return true;
    }
    try
    {
        if (!PreProcessMessage(msg))
        {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
    }
    catch (EModalNotAnswered&)
    {
        throw;
    }
    catch (...)
    {
        HandleException(this);
    }
    return true;
}

void TApplication::ProcessMessages()
{
    MSG msg;
    size_t guard = 0;
    while (ProcessMessage(msg))
        if (++guard > 1000000) break;
}

void TApplication::DoIdle()
{
    bool done = true;
    if (OnIdle) OnIdle(this, done);
    // Action lists are updated on every idle pass, whatever OnIdle does.
    for (TCustomActionList* list : pal::ActionLists())
        list->UpdateActions();
}

void TApplication::HandleMessage()
{
    MSG msg;
    if (!ProcessMessage(msg))
    {
        DoIdle();
        // After the idle work it blocks until the next message, unless termination was asked or
        // pal::QueueIdle says not to wait.
        if (!m_terminated && pal::QueueIdle()) WaitMessage();
    }
}

void TApplication::Run()
{
    // A hidden main form is shown first.
    if (m_mainForm && !m_mainForm->Visible()) m_mainForm->Show();
    while (!m_terminated)
    {
        HandleMessage();
        // The loop also ends when the main form is gone, since the form's destructor clears it.
        if (m_mainForm == nullptr) break;
    }
    pal::ClearQuit();
}

void TApplication::HandleException(TObject* sender)
{
    // Works only inside a catch block; with no current exception it does nothing.
    std::exception_ptr ep = std::current_exception();
    if (!ep) return;
    auto report = [&](Exception& e)
    {
        if (OnException)
            OnException(sender, &e);
        else
            ShowException(&e);
    };
    try
    {
        std::rethrow_exception(ep);
    }
    catch (EAbort&)
    {
    }
    catch (Exception& e)
    {
        report(e);
    }
    // Not of the class library (a library's own, the standard library's): reported the same way,
    // so that no exception escaping a handler ends the program.
    catch (std::exception& e)
    {
        Exception reported(UnicodeString(pal::FromUtf8(e.what())));
        report(reported);
    }
    catch (...)
    {
        Exception reported(u"An unknown exception was raised");
        report(reported);
    }
}

void TApplication::ShowException(Exception* e)
{
    UnicodeString msg = e->Message();
    // UnicodeString indexing starts at 1, so this reads the last character: "Disk full" is shown
    // as "Disk full.".
    if (!msg.IsEmpty() && msg[msg.Length()] != u'.') msg += u".";
    MessageBoxW(MainFormHandle(), msg.c_str(), m_title.c_str(), MB_OK | MB_ICONSTOP);
}

int TApplication::MessageBox(const char16_t* text, const char16_t* caption, int flags)
{
    // The owner is the active form's window if it exists, else the application window.
    HWND owner = nullptr;
    if (Screen && Screen->ActiveForm() && Screen->ActiveForm()->HandleAllocated())
        owner = Screen->ActiveForm()->Handle();
    if (!owner) owner = Handle();
    return MessageBoxW(owner, text, caption, static_cast<UINT>(flags));
}

void TApplication::BringToFront()
{
    if (m_mainForm && m_mainForm->HandleAllocated()) SetActiveWindow(m_mainForm->Handle());
}

void TApplication::SetShowHint(bool value)
{
    m_showHint = value;
    if (!value) HideHint();
}

void TApplication::SetHint(const UnicodeString& value)
{
    if (m_hint == value) return;
    m_hint = value;
    if (OnHint) OnHint(this);
}

namespace
{
// The part before the first bar: "Save|Saves the file" gives "Save". Without a bar, the whole
// text.
UnicodeString ShortHint(const UnicodeString& hint)
{
    int bar = hint.Pos(u"|");
    return bar == 0 ? hint : hint.SubString(1, bar - 1);
}
// The part after the first bar: "Saves the file" in that example. Without a bar, the whole text
// again.
UnicodeString LongHint(const UnicodeString& hint)
{
    int bar = hint.Pos(u"|");
    return bar == 0 ? hint : hint.SubString(bar + 1, hint.Length());
}
// Climbs while a control takes ParentShowHint from a parent; the first control that does not, or
// the topmost one, decides.
bool ControlShowsHint(TControl* c)
{
    for (; c; c = c->Parent())
    {
        if (!c->ParentShowHint() || !c->Parent()) return c->ShowHint();
    }
    return false;
}
} // namespace

void TApplication::NoteMouseMove(HWND, const TPoint& screenPos)
{
    // Entering a new control updates the application's Hint to that control's long hint.
    TControl* control = FindDragTarget(screenPos, true);
    if (control != m_mouseControl)
    {
        m_mouseControl = control;
        if (control) SetHint(LongHint(control->Hint()));
    }
    // The dismissal set by a click lasts only while the mouse stays on that control.
    if (control != m_hintDismissed) m_hintDismissed = nullptr;
    if (control == m_hintControl) return;
    CancelHint();
    m_hintControl = control;
    // Only a control with a non-empty short hint, hints on and no pending dismissal arms the
    // timer, which fires after m_hintPause.
    if (!control || control == m_hintDismissed || !m_showHint || !ControlShowsHint(control) ||
        ShortHint(control->Hint()).IsEmpty())
        return;
    m_hintTimer = SetTimer(Handle(), 1, static_cast<UINT>(m_hintPause), nullptr);
}

// One timer serves both ways: if a hint is showing it expired to hide it, otherwise it expired to
// show one.
void TApplication::HintTimerExpired()
{
    if (m_hintTimer) KillTimer(Handle(), m_hintTimer);
    m_hintTimer = 0;
    if (m_hintShown)
    {
        HideHint();
        return;
    }
    ActivateHint(Mouse->CursorPos());
}

void TApplication::ActivateHint(const TPoint& cursorPos)
{
    TControl* c = m_hintControl;
    if (!c) return;
    THintInfo info;
    info.HintControl = c;
    // The hint sits 20 pixels below the cursor and is at most 300 wide, unless OnShowHint changes
    // info or cancels the hint.
    info.HintPos = TPoint(cursorPos.x, cursorPos.y + 20);
    info.HintMaxWidth = 300;
    info.HintColor = m_hintColor;
    info.CursorPos = c->ScreenToClient(cursorPos);
    info.HintStr = ShortHint(c->Hint());
    info.HideTimeout = m_hintHidePause;
    bool canShow = true;
    if (OnShowHint) OnShowHint(info.HintStr, canShow, info);
    if (!canShow || info.HintStr.IsEmpty()) return;
    if (!m_hintWindow) m_hintWindow = pal::HintWindowClassScope::Make(this);
    m_hintWindow->SetColor(info.HintColor);
    TRect r = m_hintWindow->CalcHintRect(info.HintMaxWidth, info.HintStr, info.HintData);
    r.Offset(info.HintPos.x, info.HintPos.y);
    m_hintWindow->ActivateHintData(r, info.HintStr, info.HintData);
    m_hintShown = true;
    // A positive hide timeout re-arms the same timer, so HintTimerExpired hides the hint later.
    if (info.HideTimeout > 0)
        m_hintTimer = SetTimer(Handle(), 1, static_cast<UINT>(info.HideTimeout), nullptr);
}

void TApplication::HideHint()
{
    // Only the window handle goes; the hint window object is kept for reuse.
    if (m_hintWindow && m_hintWindow->HandleAllocated()) m_hintWindow->ReleaseHandle();
    m_hintShown = false;
}

// Stops any pending show or hide and forgets the hint control, so the next mouse move starts
// again.
void TApplication::CancelHint()
{
    if (m_hintTimer && m_handle) KillTimer(m_handle, m_hintTimer);
    m_hintTimer = 0;
    HideHint();
    m_hintControl = nullptr;
}

void TApplication::Notification(TComponent* component, TOperation operation)
{
    TComponent::Notification(component, operation);
    if (operation != opRemove) return;
    if (component == m_mainForm) m_mainForm = nullptr;
    // Clears pointers to the main form and hint window when they are freed elsewhere.
    if (component == m_hintWindow) m_hintWindow = nullptr;
}

// Drops every hint-tracking pointer to a control that is going away.
void TApplication::ForgetControl(TControl* control)
{
    if (m_hintControl == control) CancelHint();
    if (m_mouseControl == control) m_mouseControl = nullptr;
    if (m_hintDismissed == control) m_hintDismissed = nullptr;
}

// ---- The screen ----------------------------------------------------------------------------------

TRect TMonitor::BoundsRect() const
{
    // Each query asks the system again; nothing is cached.
    MONITORINFO mi{sizeof(MONITORINFO), {}, {}, 0};
    GetMonitorInfoW(m_handle, &mi);
    return mi.rcMonitor;
}
TRect TMonitor::WorkareaRect() const
{
    MONITORINFO mi{sizeof(MONITORINFO), {}, {}, 0};
    GetMonitorInfoW(m_handle, &mi);
    return mi.rcWork;
}
bool TMonitor::Primary() const
{
    MONITORINFO mi{sizeof(MONITORINFO), {}, {}, 0};
    GetMonitorInfoW(m_handle, &mi);
    return (mi.dwFlags & MONITORINFOF_PRIMARY) != 0;
}

TScreen::TScreen(TComponent* owner)
    : TComponent(owner), m_hintFont(std::make_unique<TFont>()), m_menuFont(std::make_unique<TFont>()),
      m_messageFont(std::make_unique<TFont>()), m_iconFont(std::make_unique<TFont>())
{
    NONCLIENTMETRICSW ncm{};
    ncm.cbSize = sizeof(ncm);
    // Fonts come from the system's non-client metrics; the hint font uses the status bar font. If
    // the query fails, the defaults are kept.
    if (SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof(ncm), &ncm, 0))
    {
        m_hintFont->SetHandle(CreateFontIndirectW(&ncm.lfStatusFont));
        m_menuFont->SetHandle(CreateFontIndirectW(&ncm.lfMenuFont));
        m_messageFont->SetHandle(CreateFontIndirectW(&ncm.lfMessageFont));
    }
}

TScreen::~TScreen() = default;

int TScreen::Width() const
{
    return GetSystemMetrics(SM_CXSCREEN);
}
int TScreen::Height() const
{
    return GetSystemMetrics(SM_CYSCREEN);
}

// The virtual screen spanning all monitors, which can start at negative coordinates.
TRect TScreen::DesktopRect() const
{
    int x = GetSystemMetrics(SM_XVIRTUALSCREEN), y = GetSystemMetrics(SM_YVIRTUALSCREEN);
    return TRect(x, y, x + GetSystemMetrics(SM_CXVIRTUALSCREEN), y + GetSystemMetrics(SM_CYVIRTUALSCREEN));
}

TRect TScreen::WorkAreaRect() const
{
    RECT r{0, 0, 0, 0};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &r, 0);
    return r;
}

// Rebuilds the list on every call, so a TMonitor pointer from an earlier call is freed by the next
// one.
void TScreen::RefreshMonitors()
{
    m_monitors.clear();
    EnumDisplayMonitors(
        nullptr, nullptr,
        [](HMONITOR m, HDC, LPRECT, LPARAM data) -> BOOL
        {
            auto* self = reinterpret_cast<TScreen*>(data);
            self->m_monitors.push_back(
                std::make_unique<TMonitor>(m, static_cast<int>(self->m_monitors.size())));
            return TRUE;
        },
        reinterpret_cast<LPARAM>(this));
}

int TScreen::MonitorCount()
{
    RefreshMonitors();
    return static_cast<int>(m_monitors.size());
}

TMonitor* TScreen::Monitors(int index)
{
    RefreshMonitors();
    // An index outside 0..count-1 raises EListError.
    if (index < 0 || index >= static_cast<int>(m_monitors.size()))
        throw EListError(u"List index out of bounds");
    return m_monitors[static_cast<size_t>(index)].get();
}

namespace
{

DWORD MonitorFlags(TMonitorDefaultTo monitorDefault)
{
    switch (monitorDefault)
    {
    case mdNull:
        return MONITOR_DEFAULTTONULL;
    case mdPrimary:
        return MONITOR_DEFAULTTOPRIMARY;
    // Any value other than mdNull or mdPrimary falls back to the nearest monitor.
    default:
        return MONITOR_DEFAULTTONEAREST;
    }
}

} // namespace

TMonitor* TScreen::FindMonitor(HMONITOR handle)
{
    RefreshMonitors();
    // Returns null when the system found no monitor, e.g. with mdNull and a point outside every
    // display.
    if (!handle) return nullptr;
    for (auto& m : m_monitors)
        if (m->Handle() == handle) return m.get();
    return nullptr;
}

TMonitor* TScreen::MonitorFromPoint(const TPoint& point, TMonitorDefaultTo monitorDefault)
{
    return FindMonitor(::MonitorFromPoint(point, MonitorFlags(monitorDefault)));
}

TMonitor* TScreen::MonitorFromRect(const TRect& rect, TMonitorDefaultTo monitorDefault)
{
    return FindMonitor(::MonitorFromRect(&rect, MonitorFlags(monitorDefault)));
}

TMonitor* TScreen::MonitorFromWindow(HWND window, TMonitorDefaultTo monitorDefault)
{
    return FindMonitor(::MonitorFromWindow(window, MonitorFlags(monitorDefault)));
}

void TScreen::SetCursor(TCursor value)
{
    m_cursor = value;
    ::SetCursor(CursorHandle(value == crDefault ? crArrow : value));
}

void TScreen::AddForm(TCustomForm* form)
{
    // A form already in the list is not added twice.
    if (std::find(m_forms.begin(), m_forms.end(), form) == m_forms.end()) m_forms.push_back(form);
}

void TScreen::RemoveForm(TCustomForm* form)
{
    m_forms.erase(std::remove(m_forms.begin(), m_forms.end(), form), m_forms.end());
    if (m_activeForm == form) m_activeForm = nullptr;
    if (m_focusedForm == form) m_focusedForm = nullptr;
    // Also drops the active control if it belongs to the removed form.
    if (m_activeControl && GetParentForm(m_activeControl) == form) m_activeControl = nullptr;
}

void TScreen::SetActiveForm(TCustomForm* form)
{
    if (m_activeForm == form) return;
    m_activeForm = form;
    // The event fires only on an actual change.
    if (OnActiveFormChange) OnActiveFormChange(this);
}

void TScreen::SetActiveControl(TWinControl* control)
{
    if (m_activeControl == control) return;
    m_activeControl = control;
    if (OnActiveControlChange) OnActiveControlChange(this);
}

void TScreen::ForgetControl(TControl* control)
{
    if (m_activeControl == control) m_activeControl = nullptr;
}
