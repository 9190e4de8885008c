#include "zm/controls/zm_edits.h"

#include "platform/controls/forms.h"
#include "zm/base/zm_localization.h"

namespace
{
bool IsControlChar(WideChar c)
{
    return c < 32 || c == 127;
}
} // namespace

// ---- ZM_edit_button ------------------------------------------------------------------------------

ZM_edit_button::ZM_edit_button(TWinControl* owner) : TSpeedButton(owner)
{
    SetCursor(crArrow);
    SetWidth(GetSystemMetrics(SM_CXVSCROLL));
    SetParent(owner);
    set_type(EBT_COMBO);
}

void ZM_edit_button::set_type(EDIT_BUTTON_type type)
{
    m_type = type;
    if (type == EBT_COMBO) SetHint(UnicodeString(GetLocalizationText(TextId::combo_show_menu)) + u" (F4)");
    Invalidate();
}

void ZM_edit_button::Paint()
{
    if (Flat())
    {
        TSpeedButton::Paint();
        return;
    }
    bool pressed = m_state == bsDown || m_state == bsExclusive;
    RECT r = {0, 0, Width(), Height()};
    UINT state = m_type == EBT_COMBO ? DFCS_SCROLLCOMBOBOX : DFCS_BUTTONPUSH;
    if (pressed) state |= DFCS_PUSHED | DFCS_FLAT;
    if (!Enabled()) state |= DFCS_INACTIVE;
    DrawFrameControl(Canvas()->Handle(), &r, m_type == EBT_COMBO ? DFC_SCROLL : DFC_BUTTON, state);
}

// ---- ZM_standard_edit ----------------------------------------------------------------------------

ZM_standard_edit::ZM_standard_edit(TComponent* owner) : TCustomEdit(owner)
{
    m_button = new ZM_edit_button(this);
    m_button->SetWidth(18);
    m_button->SetVisible(false);
}

ZM_standard_edit::~ZM_standard_edit() = default;

void ZM_standard_edit::set_color(int index, TColor color)
{
    if (index < 0 || index > 5) return;
    m_colors[index] = color;
    Update();
}

void ZM_standard_edit::set_show_button(bool show)
{
    m_button->SetVisible(show);
}

void ZM_standard_edit::SetFocus()
{
    TCustomForm* form = GetParentForm(this);
    if (form && CanFocus()) form->FocusControl(this);
}

void ZM_standard_edit::Update()
{
    bool focused = HandleAllocated() && Focused();
    TColor fore = m_parentColor ? m_colors[0] : m_colors[focused ? 2 : 0];
    if (Font()->Color() != fore) Font()->SetColor(fore);
    if (!m_parentColor)
    {
        TColor back = m_colors[focused ? 3 : 1];
        if (Color() != back) SetColor(back);
    }
    TCustomEdit::Update();
    if (HandleAllocated()) Invalidate();
}

void ZM_standard_edit::SetEditRect()
{
    if (!HandleAllocated()) return;
    TRect client = ClientRect();
    int b = m_button->Width();
    if (m_button->Visible())
        SendMessageW(Handle(), EM_SETMARGINS, EC_RIGHTMARGIN, MAKELPARAM(0, b));
    else
        return;
    int x = client.right - b;
    if (Ctl3D())
        m_button->SetBounds(x, 0, b, m_borderStyle == bsNone ? Height() : Height() - 4);
    else
        m_button->SetBounds(x + 1, 1, b, Height() - 2);
}

void ZM_standard_edit::draw_border(HDC device, RECT& rect)
{
    bool focused = Focused();
    HBRUSH brush = CreateSolidBrush(static_cast<COLORREF>(ColorToRGB(m_colors[focused ? 5 : 4])));
    RECT top = {rect.left, rect.top, rect.right, rect.top + 1};
    RECT bottom = {rect.left, rect.bottom - 1, rect.right, rect.bottom};
    RECT left = {rect.left, rect.top, rect.left + 1, rect.bottom};
    RECT right = {rect.right - 1, rect.top, rect.right, rect.bottom};
    FillRect(device, &top, brush);
    FillRect(device, &bottom, brush);
    FillRect(device, &left, brush);
    FillRect(device, &right, brush);
    DeleteObject(brush);
    InflateRect(&rect, -1, -1);
}

void ZM_standard_edit::WndProc(TMessage& message)
{
    bool border = !Ctl3D() && m_borderStyle == bsSingle;
    switch (message.Msg)
    {
    case CM_TEXTCHANGED:
        Change();
        break;
    case WM_ERASEBKGND:
        if (border)
        {
            RECT r = ClientRect();
            draw_border(reinterpret_cast<HDC>(message.WParam), r);
        }
        break;
    default:
        break;
    }
    TCustomEdit::WndProc(message);
    switch (message.Msg)
    {
    case WM_PAINT:
        if (border && HandleAllocated())
        {
            HDC dc = GetDC(Handle());
            RECT r = ClientRect();
            draw_border(dc, r);
            ReleaseDC(Handle(), dc);
        }
        break;
    case WM_SIZE:
    case WM_SETFOCUS:
        SetEditRect();
        break;
    default:
        break;
    }
}

void ZM_standard_edit::CreateWnd()
{
    TCustomEdit::CreateWnd();
    SetEditRect();
}

void ZM_standard_edit::check_char_range(WideChar& key)
{
    if (m_charRange.IsEmpty()) return;
    if (key < 128 && IsControlChar(key)) return;
    if (m_charRange.Pos(UnicodeString(std::u16string(1, key))) == 0) key = 0;
}

void ZM_standard_edit::DoEnter()
{
    Update();
    m_aborted = false;
    if (AutoSelect()) SelectAll();
    TWinControl::DoEnter();
    if (m_saveOnEnter)
    {
        save_contents();
        m_saveOnEnter = false;
    }
}

bool ZM_standard_edit::AllowExit()
{
    Update();
    bool allow = true;
    if (OnExit) OnExit(this, allow);
    if (!allow)
    {
        if (!Visible()) Show();
        SetFocus();
        return false;
    }
    m_capability.do_exit();
    m_saveOnEnter = true;
    return true;
}

void ZM_standard_edit::DoExit()
{
    AllowExit();
}

void ZM_line_edit::DoExit()
{
    SetModified(Text() != m_savedText);
    ZM_standard_edit::DoExit();
}

void ZM_standard_edit::KeyDown(WORD& key, TShiftState shift)
{
    if (check_replace_insert_mode(m_insertMode, key, shift)) return;
    TShiftState mods = shift * (TShiftState() << ssShift << ssAlt << ssCtrl);
    if (key == 'A' && mods == (TShiftState() << ssCtrl)) SelectAll();
    TCustomEdit::KeyDown(key, shift);
    if (key == VK_ESCAPE)
    {
        return_contents();
        SelectAll();
        m_aborted = true;
    }
    bool taken = m_capability.key_down(key, shift);
    if (key == VK_RETURN && !taken && !m_capability.get_grid()) select_next();
    if (key == VK_F4 && m_button->Visible() && m_button->OnClick) m_button->OnClick(m_button);
}

bool zm_overwrite_char(UnicodeString& text, int& selStart, int selLength, WideChar key)
{
    int n = static_cast<int>(text.Length());
    if (selStart >= n || IsControlChar(text[selStart + 1])) return false;
    if (selLength > 1) text.Delete(selStart + 2, selLength - 1);
    text[selStart + 1] = key;
    ++selStart;
    return true;
}

void ZM_standard_edit::KeyPress(WideChar& key)
{
    check_char_range(key);
    if (!m_insertMode && key && !IsControlChar(key))
    {
        m_overwriteText = Text();
        int p = SelStart();
        if (zm_overwrite_char(m_overwriteText, p, SelLength(), key))
        {
            SetText(m_overwriteText);
            SetSelStart(p);
            key = 0;
        }
    }
    TCustomEdit::KeyPress(key);
    m_capability.key_press(key);
}
