/*
 * Base behaviour of the library's dialogs. Class-wide font tables and a design callback are set
 * once through set_default_elem_font. Each constructor copies the tables into the form, so
 * set_elem_font can override them per form, and DoShow passes them to the callback. construct_form
 * records minimums that WM_SIZING enforces on the frame and reset_dimentions enforces on the size,
 * while size_dxdy reports growth since the last measure.
 */
#include "zm/controls/zm_size_form.h"

#include "zm/controls/zm_insert_mode.h"
#include "zm/controls/zm_panel.h"
#include "zm/controls/zm_window_sizing.h"

// Read only during construction, so a form built before it is set gets no debug panel.
bool TSizeForm::isDebugMode = false;
ZM_FONT* TSizeForm::m_stat_fnt_scr = nullptr;
TEXT_ELEM* TSizeForm::m_stat_elem_scr = nullptr;
ZM_FONT* TSizeForm::m_stat_fnt_prnt = nullptr;
TEXT_ELEM* TSizeForm::m_stat_elem_prnt = nullptr;
TUpdateDesignProc TSizeForm::m_stat_update_design = nullptr;

TSizeForm::TSizeForm() : TZMForm(nullptr)
{
    Initialize();
}

TSizeForm::TSizeForm(bool) : TZMForm(nullptr, true)
{
    Initialize();
}

// The owner is not passed on, as with the other two; the form initializes like them.
TSizeForm::TSizeForm(TComponent*) : TZMForm(nullptr)
{
    Initialize();
}

TSizeForm::~TSizeForm()
{
    delete debugNamePanel;
}

void TSizeForm::Initialize()
{
    // These are copies taken now, so a later set_default_elem_font affects only forms constructed
    // after it.
    screenFonts = m_stat_fnt_scr;
    screenElems = m_stat_elem_scr;
    printFonts = m_stat_fnt_prnt;
    printElems = m_stat_elem_prnt;
    if (!isDebugMode) return;
    delete debugNamePanel;
    debugNamePanel = make<ZM_Panel>(this);
    debugNamePanel->SetParent(this);
    const UnicodeString caption = u"T" + Name();
    debugNamePanel->SetCaption(caption);
    // The width allows 8 pixels per caption character. The bottom-left anchors keep the panel in
    // that corner when the form is resized.
    debugNamePanel->SetBounds(0, ClientHeight() - 20, 8 * caption.Length(), 20);
    debugNamePanel->SetAnchors(TAnchors{akLeft, akBottom});
    debugNamePanel->BringToFront();
    debugNamePanel->Show();
}

void TSizeForm::AfterConstruction()
{
    // The insert mode question goes to Application->OnMessage as a made-up message whose lParam
    // starts at 1, and a handler may set it to 0. With no handler the form starts in insert mode.
    MSG msg{};
    msg.hwnd = Application ? Application->Handle() : nullptr;
    msg.message = WM_ZM_ASK_INSERT_MODE;
    msg.wParam = 0;
    msg.lParam = 1;
    bool handled = false;
    if (Application && Application->OnMessage.Assigned()) Application->OnMessage(msg, handled);
    set_insert_mode(msg.lParam != 0);
    TZMForm::AfterConstruction();
}

void TSizeForm::CreateWnd()
{
    TZMForm::CreateWnd();
}

void TSizeForm::DoShow()
{
    update_design();
    TZMForm::DoShow();
}

void TSizeForm::KeepMinimumSize(int edge, RECT& rect)
{
    // minWidth and minHeight are client sizes. AdjustWindowRectEx grows them by the frame of this
    // window's styles, giving outer sizes that compare with the dragged rectangle.
    RECT min{0, 0, minWidth, minHeight};
    const HWND wnd = Handle();
    AdjustWindowRectEx(&min, static_cast<DWORD>(GetWindowLongPtrW(wnd, GWL_STYLE)), FALSE,
                       static_cast<DWORD>(GetWindowLongPtrW(wnd, GWL_EXSTYLE)));
    const int windowWidth = min.right - min.left;
    const int windowHeight = min.bottom - min.top;
    if (rect.right - rect.left < windowWidth)
    {
        // The dragged edge is moved so the opposite edge stays put. Example: dragging the left
        // edge down to 250 pixels against a 300-pixel minimum sets left to right minus 300.
        if (edge == WMSZ_LEFT || edge == WMSZ_TOPLEFT || edge == WMSZ_BOTTOMLEFT)
            rect.left = rect.right - windowWidth;
        else
            rect.right = rect.left + windowWidth;
    }
    if (rect.bottom - rect.top < windowHeight)
    {
        if (edge == WMSZ_TOP || edge == WMSZ_TOPLEFT || edge == WMSZ_TOPRIGHT)
            rect.top = rect.bottom - windowHeight;
        else
            rect.bottom = rect.top + windowHeight;
    }
}

void TSizeForm::WndProc(TMessage& message)
{
    switch (message.Msg)
    {
    case WM_ERASEBKGND:
        // The controls paint the whole client area.
        return;
    case WM_SIZING:
        if (auto* rect = reinterpret_cast<RECT*>(message.LParam))
            KeepMinimumSize(static_cast<int>(message.WParam), *rect);
        // Returning TRUE tells Windows the rectangle in lParam may have been changed.
        message.Result = TRUE;
        return;
    case WM_ENTERSIZEMOVE:
        // The flag stays raised for the whole modal move or size loop, and the message still
        // reaches the base class.
        is_window_sizing = true;
        break;
    case WM_EXITSIZEMOVE:
        is_window_sizing = false;
        break;
    default:
        break;
    }
    TZMForm::WndProc(message);
}

void TSizeForm::construct_form(int minWidth_, int minHeight_)
{
    minWidth = minWidth_;
    minHeight = minHeight_;
    lastWidth = Width();
    lastHeight = Height();
}

void TSizeForm::size_dxdy(int& dx, int& dy)
{
    // Enforcing the minimum first means the measured change includes any growth it caused.
    // Example: last 400 x 300, now 450 x 300 gives dx 50 and dy 0; a second call then gives 0 and
    // 0.
    reset_dimentions();
    dx = dy = 0;
    if (Width() != lastWidth || Height() != lastHeight)
    {
        dx = Width() - lastWidth;
        dy = Height() - lastHeight;
        lastWidth = Width();
        lastHeight = Height();
    }
}

void TSizeForm::reset_dimentions()
{
    if (Width() < minWidth) SetWidth(minWidth);
    if (Height() < minHeight) SetHeight(minHeight);
}

void TSizeForm::set_min_dimentions(int value, MIN_VALUE_type which)
{
    // An unknown kind is ignored here and reads as 0 from get_min_dimentions.
    if (which == MIN_HEIGHT)
        minHeight = value;
    else if (which == MIN_WIDTH)
        minWidth = value;
}

int TSizeForm::get_min_dimentions(MIN_VALUE_type which) const
{
    if (which == MIN_HEIGHT) return minHeight;
    if (which == MIN_WIDTH) return minWidth;
    return 0;
}

void TSizeForm::SelectTabStopped(TWinControl* current, bool forward)
{
    // The third argument makes SelectNext skip controls that are not tab stops.
    SelectNext(current, forward, true);
}

void TSizeForm::set_default_elem_font(TUpdateDesignProc callback, ZM_FONT* screenFonts_,
                                      TEXT_ELEM* screenElems_, ZM_FONT* printFonts_, TEXT_ELEM* printElems_)
{
    m_stat_fnt_scr = screenFonts_;
    m_stat_elem_scr = screenElems_;
    m_stat_fnt_prnt = printFonts_;
    m_stat_elem_prnt = printElems_;
    m_stat_update_design = callback;
}

void TSizeForm::set_elem_font(ZM_FONT* screenFonts_, TEXT_ELEM* screenElems_, ZM_FONT* printFonts_,
                              TEXT_ELEM* printElems_)
{
    screenFonts = screenFonts_;
    screenElems = screenElems_;
    printFonts = printFonts_;
    printElems = printElems_;
}

void TSizeForm::update_design()
{
    update_design_control(this);
}

void TSizeForm::update_design_control(TControl* control)
{
    // Without a callback from set_default_elem_font, nothing is restyled.
    if (m_stat_update_design)
        m_stat_update_design(control, true, screenFonts, screenElems, printFonts, printElems);
}

void TSizeForm::set_insert_mode(bool insert)
{
    ::set_insert_mode(this, insert);
}

TWinControl* TSizeForm::get_active_control()
{
    // When this form sits inside another form, the active control is that outer form's.
    TCustomForm* form = GetParentForm(this);
    if (!form) form = this;
    return form->ActiveControl();
}

void TSizeForm::set_active_control(TWinControl* control)
{
    TCustomForm* form = GetParentForm(this);
    if (!form) form = this;
    // The form itself may still be hidden while it is being prepared.
    for (TControl* c = control; c && !dynamic_cast<TCustomForm*>(c); c = c->Parent())
        if (!c->Visible() || !c->Enabled()) return;
    try
    {
        form->SetActiveControl(control);
    }
    catch (const Exception&)
    {
        // The class library refuses a control it cannot focus; the form keeps its focus.
    }
}
