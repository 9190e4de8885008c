// The shared window procedure, the window-to-control map, mouse tracking, painted controls,
// the control canvas, the hint window and the helpers that find controls.

#include <algorithm>
#include <unordered_map>

#include "platform/controls/control_windows.h"
#include "platform/controls/forms.h"

namespace pal
{
namespace
{
std::unordered_map<HWND, TWinControl*>& WindowMap()
{
    static std::unordered_map<HWND, TWinControl*> map;
    return map;
}
TWinControl* g_creating = nullptr;
TControl* g_captureControl = nullptr;
TControl* g_mouseControl = nullptr;
HWND g_trackedWindow = nullptr;
} // namespace

void EnsureWindowClass(const char16_t* name, WNDPROC proc, UINT style, LPCWSTR cursor)
{
    WNDCLASSW wc{};
    if (GetClassInfoW(nullptr, name, &wc)) return;
    wc.style = style;
    wc.lpfnWndProc = proc;
    wc.hCursor = cursor ? LoadCursorW(nullptr, cursor) : nullptr;
    wc.lpszClassName = name;
    RegisterClassW(&wc);
}

// FreeHandle first gives back any context the canvas took for itself through GetDC, so the paint
// context replaces it instead of leaving it held. The Release guard clears the canvas's handle
// when the scope ends, even when paint throws, so the canvas never keeps a context its caller will
// release.
void PaintWithCanvas(TControlCanvas* canvas, TControl* control, HDC dc, const std::function<void()>& paint)
{
    canvas->FreeHandle();
    canvas->SetHandle(dc);
    canvas->Font()->Assign(control->Font());
    canvas->Brush()->SetColor(control->Color());
    struct Release
    {
        TControlCanvas* c;
        ~Release() { c->SetHandle(nullptr); }
    } release{canvas};
    paint();
}

HDC MeasureDC()
{
    // Created once, on the first call, and shared by every text measurement; callers select their
    // font into it and must put the old object back.
    static HDC dc = CreateCompatibleDC(nullptr);
    return dc;
}

// Example: form client height 400, field top 300, field height 20, size.cy 150. Then below = 80
// and above = 300. Since 150 > 80 but fits above, y = 150 and height = 150. If above = 100, below
// = 90 and cy = 200, neither side fits. The larger side, above, wins: height is 100 and y = top -
// 100.
TRect DropDownRect(TControl* field, TCustomForm* form, TSize size)
{
    const TPoint top = form->ScreenToClient(field->ClientToScreen(TPoint(0, 0)));
    const int below = form->ClientHeight() - (top.y + field->Height()), above = top.y;
    int y = top.y + field->Height(), height = size.cy;
    if (height > below && (height <= above || above > below))
    {
        height = std::min(height, above);
        y = top.y - height;
    }
    else
        height = std::min(height, std::max(below, 0));
    // The left edge is pulled in so the right edge stays inside the client width, but never below
    // 0. A drop-down wider than the form starts at 0 and runs past the right side.
    const int x = std::max(0, std::min<int>(top.x, form->ClientWidth() - size.cx));
    return TRect(x, y, x + size.cx, y + height);
}

void RegisterControlWindow(HWND hwnd, TWinControl* control)
{
    // A handle already in the map is rebound to the new control.
    WindowMap()[hwnd] = control;
}
void UnregisterControlWindow(HWND hwnd)
{
    if (hwnd) WindowMap().erase(hwnd);
}
void SetCreationControl(TWinControl* control)
{
    g_creating = control;
}

TControl* CaptureControl()
{
    return g_captureControl;
}
void SetCaptureControlRaw(TControl* control)
{
    g_captureControl = control;
}

TControl* MouseControl()
{
    return g_mouseControl;
}

// The new hover is stored before CM_MOUSELEAVE goes out. If a leave handler moves the hover again,
// g_mouseControl no longer equals control and the enter is skipped.
void SetMouseControl(TControl* control)
{
    if (control == g_mouseControl) return;
    TControl* old = g_mouseControl;
    g_mouseControl = control;
    if (old) old->Perform(CM_MOUSELEAVE, 0, reinterpret_cast<LPARAM>(old));
    if (control && g_mouseControl == control)
    {
        control->Perform(CM_MOUSEENTER, 0, reinterpret_cast<LPARAM>(control));
        // Ask for WM_MOUSELEAVE from the window that holds the control.
        TControl* c = control;
        // Leave tracking needs a window, so a windowless control is tracked through its nearest
        // windowed ancestor. Tracking is requested only when that window differs from the one
        // already tracked.
        while (c && !c->IsWindowed())
            c = c->Parent();
        if (auto* w = static_cast<TWinControl*>(c);
            w && w->HandleAllocated() && g_trackedWindow != w->Handle())
        {
            TRACKMOUSEEVENT t{sizeof(TRACKMOUSEEVENT), TME_LEAVE, w->Handle(), 0};
            TrackMouseEvent(&t);
            g_trackedWindow = w->Handle();
        }
    }
}

void HoverOver(TControl* under)
{
    // While some window holds the system capture, any control other than the capturing one gets no
    // hover. SetMouseControl(nullptr) then sends CM_MOUSELEAVE to the previous hover.
    TControl* capture = GetCapture() ? GetCaptureControl() : nullptr;
    SetMouseControl(!capture || under == capture ? under : nullptr);
}

void HoverAtCursor()
{
    POINT p{0, 0};
    GetCursorPos(&p);
    HoverOver(FindDragTarget(TPoint(p.x, p.y), false));
}

void ForgetControl(TControl* control)
{
    // Only pointers that still name this control are cleared. Clearing g_mouseControl here sends
    // no CM_MOUSELEAVE.
    if (g_captureControl == control) g_captureControl = nullptr;
    if (g_mouseControl == control) g_mouseControl = nullptr;
    if (g_creating == control) g_creating = nullptr;
    if (Application) Application->ForgetControl(control);
    if (Screen) Screen->ForgetControl(control);
}

// A window missing from the map is adopted by the control waiting in g_creating. This sets
// m_handle already on the first message the window receives, before the creating call returns.
// Windows with neither go to DefWindowProcW.
LRESULT CALLBACK ControlWndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto& map = WindowMap();
    auto it = map.find(hwnd);
    TWinControl* control = nullptr;
    if (it != map.end())
        control = it->second;
    else if (g_creating)
    {
        control = g_creating;
        g_creating = nullptr;
        map[hwnd] = control;
        control->m_handle = hwnd;
    }
    if (!control) return DefWindowProcW(hwnd, message, wParam, lParam);
    // The system ends leave tracking once it sends WM_MOUSELEAVE, so the record is cleared. The
    // hover is dropped only when the hovered control's nearest windowed ancestor is this control.
    // A pointer that moved into a child window keeps its hover.
    if (message == WM_MOUSELEAVE && g_trackedWindow == hwnd)
    {
        g_trackedWindow = nullptr;
        TControl* m = g_mouseControl;
        while (m && !m->IsWindowed())
            m = m->Parent();
        if (m == control) SetMouseControl(nullptr);
    }
    TMessage m{message, wParam, lParam, 0};
    try
    {
        control->Dispatch(m);
    }
    catch (EModalNotAnswered&)
    {
        throw;
    }
    catch (...)
    {
        if (!Application) throw;
        Application->HandleException(control);
    }
    // Hover was held to the capturing control during capture, so it is worked out again for
    // whatever is under the cursor now.
    if (message == WM_CAPTURECHANGED) HoverAtCursor();
    if (message == WM_NCDESTROY)
    {
        map.erase(hwnd);
        // m_handle is reset only when it still names this window, so a control that already holds
        // another handle keeps it.
        if (control->m_handle == hwnd)
        {
            control->m_handle = nullptr;
            control->m_showing = false;
        }
        if (g_trackedWindow == hwnd) g_trackedWindow = nullptr;
    }
    return m.Result;
}

} // namespace pal

TWinControl* FindControl(HWND window)
{
    if (!window) return nullptr;
    auto& map = pal::WindowMap();
    auto it = map.find(window);
    return it == map.end() ? nullptr : it->second;
}

TWinControl* FindVCLWindow(const TPoint& pos)
{
    // The walk goes up from the deepest window at the point. A child window unknown to the map
    // still yields the nearest ancestor that is a control.
    HWND h = WindowFromPoint(pos);
    while (h)
    {
        if (TWinControl* c = FindControl(h)) return c;
        h = GetParent(h);
    }
    return nullptr;
}

TControl* FindDragTarget(const TPoint& pos, bool allowDisabled)
{
    TWinControl* w = FindVCLWindow(pos);
    if (!w) return nullptr;
    // A windowless child at the point wins over the windowed control that holds it.
    if (TControl* c = w->ControlAtPos(w->ScreenToClient(pos), allowDisabled)) return c;
    return w;
}

TControl* GetCaptureControl()
{
    // A windowless capture recorded by SetCaptureControl comes first. Otherwise the answer is the
    // control of the window holding the system capture.
    if (TControl* c = pal::CaptureControl()) return c;
    return FindControl(GetCapture());
}

void SetCaptureControl(TControl* control)
{
    // Any earlier capture, windowless record included, is dropped before the new one is set. A
    // windowless control without a parent ends up with no capture at all.
    ReleaseCapture();
    pal::SetCaptureControlRaw(nullptr);
    if (!control) return;
    if (!control->IsWindowed())
    {
        if (!control->Parent()) return;
        // The windowless control is recorded before its parent's window takes the capture, so
        // GetCaptureControl names it rather than the parent.
        pal::SetCaptureControlRaw(control);
        SetCapture(control->Parent()->Handle());
        return;
    }
    SetCapture(static_cast<TWinControl*>(control)->Handle());
}

void Frame3D(TCanvas* canvas, TRect& rect, TColor topColor, TColor bottomColor, int width)
{
    canvas->Pen()->SetWidth(1);
    // Right and bottom are exclusive, so they are stepped in to put the lines inside rect and
    // restored afterwards. Example: width 2 on (0,0,10,10) gives (0,0,9,9), then (2,2,7,7), and
    // ends as (2,2,8,8).
    --rect.bottom;
    --rect.right;
    for (int i = 0; i < width; ++i)
    {
        canvas->Pen()->SetColor(topColor);
        TPoint top[3] = {TPoint(rect.left, rect.bottom), TPoint(rect.left, rect.top),
                         TPoint(rect.right, rect.top)};
        canvas->Polyline(top, 2);
        canvas->Pen()->SetColor(bottomColor);
        TPoint bottom[3] = {TPoint(rect.right, rect.top), TPoint(rect.right, rect.bottom),
                            TPoint(rect.left - 1, rect.bottom)};
        canvas->Polyline(bottom, 2);
        rect.Inflate(-1, -1);
    }
    ++rect.bottom;
    ++rect.right;
}

// ---- TMouse --------------------------------------------------------------------------------------

TMouse* Mouse = []
{
    // One object for the process, whose address Mouse holds from static initialisation.
    static TMouse mouse;
    return &mouse;
}();

TPoint TMouse::CursorPos() const
{
    POINT p{0, 0};
    GetCursorPos(&p);
    return p;
}
void TMouse::SetCursorPos(const TPoint& value)
{
    ::SetCursorPos(value.x, value.y);
}
HWND TMouse::Capture() const
{
    return GetCapture();
}
void TMouse::SetCapture(HWND value)
{
    // A null window releases the capture instead of setting one.
    if (value)
        ::SetCapture(value);
    else
        ReleaseCapture();
}

// ---- TControlCanvas ------------------------------------------------------------------------------

TControlCanvas::~TControlCanvas()
{
    FreeHandle();
}

void TControlCanvas::SetControl(TControl* control)
{
    // A new control drops the context taken for the old one; the next drawing takes one for the
    // new control.
    if (m_control == control) return;
    FreeHandle();
    m_control = control;
}

void TControlCanvas::FreeHandle()
{
    // Only a context this canvas took with GetDC is released. One handed in through SetHandle
    // stays with its owner. The canvas's handle is cleared only if it still uses the released
    // context.
    if (m_ownDC)
    {
        HDC dc = m_ownDC;
        m_ownDC = nullptr;
        if (m_dc == dc) SetHandle(nullptr);
        ReleaseDC(m_window, dc);
        m_window = nullptr;
    }
}

void TControlCanvas::CreateHandle()
{
    // With no control, or a windowless control without a parent, no context is taken.
    if (!m_control) return;
    TControl* c = m_control;
    if (c->IsWindowed())
    {
        auto* w = static_cast<TWinControl*>(c);
        m_window = w->Handle();
        m_ownDC = GetDC(m_window);
        SetHandle(m_ownDC);
        return;
    }
    if (!c->Parent()) return;
    m_window = c->Parent()->Handle();
    m_ownDC = GetDC(m_window);
    // The viewport origin moves to the control's Left/Top in the parent. The clip rectangle, given
    // in logical units, then covers just (0,0,Width,Height), so drawing at (0,0) lands on the
    // control.
    SetViewportOrgEx(m_ownDC, c->Left(), c->Top(), nullptr);
    IntersectClipRect(m_ownDC, 0, 0, c->Width(), c->Height());
    SetHandle(m_ownDC);
}

// ---- TCustomControl / TGraphicControl ------------------------------------------------------------

TCustomControl::TCustomControl(TComponent* owner)
    : TWinControl(owner), m_canvas(std::make_unique<TControlCanvas>())
{
    m_canvas->SetControl(this);
}

TCustomControl::~TCustomControl()
{
    m_canvas->FreeHandle();
}

void TCustomControl::PaintWindow(HDC dc)
{
    pal::PaintWithCanvas(m_canvas.get(), this, dc, [this] { Paint(); });
}

void TCustomControl::WndProc(TMessage& message)
{
    TWinControl::WndProc(message);
}

TGraphicControl::TGraphicControl(TComponent* owner)
    : TControl(owner), m_canvas(std::make_unique<TControlCanvas>())
{
    m_canvas->SetControl(this);
}

TGraphicControl::~TGraphicControl()
{
    m_canvas->FreeHandle();
}

void TGraphicControl::WndProc(TMessage& message)
{
    // A windowless control paints only when its parent passes the paint context in WParam. A
    // WM_PAINT without one goes to TControl::WndProc.
    if (message.Msg == WM_PAINT && message.WParam)
    {
        pal::PaintWithCanvas(m_canvas.get(), this, reinterpret_cast<HDC>(message.WParam),
                             [this] { Paint(); });
        return;
    }
    TControl::WndProc(message);
}

// ---- THintWindow ---------------------------------------------------------------------------------

THintWindow::THintWindow(TComponent* owner) : TCustomControl(owner)
{
    m_color = clInfoBk;
    // Parent colour is turned off so clInfoBk is not replaced by the parent's colour.
    m_parentColor = false;
    m_brush->SetColor(m_color);
    m_visible = false;
    if (Screen) Font()->Assign(Screen->HintFont());
    Font()->SetColor(clInfoText);
}

void THintWindow::CreateParams(TCreateParams& params)
{
    TCustomControl::CreateParams(params);
    params.Style = WS_POPUP | WS_BORDER;
    // A tool window that stays topmost and is never activated, owned by the application window
    // when there is one.
    params.ExStyle = WS_EX_TOOLWINDOW | WS_EX_TOPMOST | WS_EX_NOACTIVATE;
    params.WndParent = Application ? Application->Handle() : nullptr;
    params.WindowClass.style |= CS_SAVEBITS;
}

TRect THintWindow::CalcHintRect(int maxWidth, const UnicodeString& hint, void*)
{
    TRect r(0, 0, maxWidth, 0);
    HDC dc = pal::MeasureDC();
    // The hint font is selected into the shared measuring context and the previous object
    // restored, so no later measurement inherits it.
    HGDIOBJ old = SelectObject(dc, Font()->Handle());
    RECT rr = r;
    // DT_CALCRECT with DT_WORDBREAK wraps at maxWidth and returns the needed height in rr without
    // drawing.
    DrawTextW(dc, hint.c_str(), -1, &rr, DT_CALCRECT | DT_LEFT | DT_WORDBREAK | DT_NOPREFIX);
    SelectObject(dc, old);
    r = rr;
    // The extra 6 across and 2 down leave room beyond the text for the inset Paint takes off.
    r.right += 6;
    r.bottom += 2;
    return r;
}

void THintWindow::ActivateHint(TRect rect, const UnicodeString& hint)
{
    SetCaption(hint);
    TRect work = Screen ? Screen->WorkAreaRect() : TRect(0, 0, 1920, 1040);
    // Right and bottom are pulled in first, then left and top, so a rect larger than the work area
    // ends pinned to the left and top. Example: work right 1920, rect 1800..2000 moves by -80 to
    // 1720..1920.
    if (rect.right > work.right) rect.Offset(work.right - rect.right, 0);
    if (rect.bottom > work.bottom) rect.Offset(0, work.bottom - rect.bottom);
    if (rect.left < work.left) rect.Offset(work.left - rect.left, 0);
    if (rect.top < work.top) rect.Offset(0, work.top - rect.top);
    HandleNeeded();
    SetBounds(rect.left, rect.top, rect.Width(), rect.Height());
    // SetBounds keeps the control's fields in step; SetWindowPos shows the window topmost without
    // taking focus.
    SetWindowPos(Handle(), HWND_TOPMOST, rect.left, rect.top, rect.Width(), rect.Height(),
                 SWP_SHOWWINDOW | SWP_NOACTIVATE);
    m_visible = true;
    Invalidate();
}

void THintWindow::ActivateHintData(TRect rect, const UnicodeString& hint, void*)
{
    ActivateHint(rect, hint);
}

void THintWindow::ReleaseHandle()
{
    m_visible = false;
    DestroyHandle();
}

bool THintWindow::IsHintMsg(const MSG& msg)
{
    // WM_MOUSEMOVE lies below WM_LBUTTONDOWN, so moving the pointer does not end a hint, while
    // buttons and wheel messages do.
    return (msg.message >= WM_KEYFIRST && msg.message <= WM_KEYLAST) ||
           (msg.message >= WM_LBUTTONDOWN && msg.message <= WM_MOUSELAST) || msg.message == WM_ACTIVATE;
}

void THintWindow::Paint()
{
    TCanvas* c = Canvas();
    TRect r = ClientRect();
    c->Brush()->SetColor(Color());
    c->FillRect(r);
    r.Inflate(-2, -1);
    c->Font()->Assign(Font());
    // A clear brush draws the text without a background over the fill just made.
    c->Brush()->SetStyle(bsClear);
    UnicodeString text = Caption();
    c->TextRect(r, text, TTextFormat{tfLeft, tfWordBreak, tfNoPrefix});
}

void THintWindow::WndProc(TMessage& message)
{
    if (message.Msg == WM_NCHITTEST)
    {
        // HTTRANSPARENT sends the pointer's messages to the window beneath, so the hint never
        // takes a click.
        message.Result = HTTRANSPARENT;
        return;
    }
    TCustomControl::WndProc(message);
}
