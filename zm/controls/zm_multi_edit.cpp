#include "zm/controls/zm_multi_edit.h"

#include "platform/rtl/string_utils.h"

ZM_multi_edit::ZM_multi_edit(TComponent* owner) : TCustomMemo(owner)
{
    m_button = new ZM_edit_button(this);
    m_button->SetWidth(18);
    m_button->SetVisible(false);
}

void ZM_multi_edit::flush_return(UnicodeString& text)
{
    std::u16string out;
    const std::u16string in(text.c_str(), text.Length());
    for (size_t i = 0; i < in.size(); ++i)
    {
        if (in[i] == u'\r' || in[i] == u'\n')
        {
            while (i + 1 < in.size() && (in[i + 1] == u'\r' || in[i + 1] == u'\n'))
                ++i;
            out += u' ';
        }
        else
            out += in[i];
    }
    text = TrimRight(UnicodeString(out));
}

UnicodeString ZM_multi_edit::getText() const
{
    UnicodeString text = Text();
    if (m_flushReturns) flush_return(text);
    return text;
}

void ZM_multi_edit::setText(const UnicodeString& text)
{
    UnicodeString value = text;
    if (m_flushReturns) flush_return(value);
    SetText(value);
}

void ZM_multi_edit::set_flush_ret(bool value)
{
    m_flushReturns = value;
    if (value) setText(Text());
}

void ZM_multi_edit::set_color(int index, TColor color)
{
    if (index < 0 || index > 5) return;
    m_colors[index] = color;
    Update();
}

void ZM_multi_edit::Update()
{
    bool focused = HandleAllocated() && Focused();
    if (Font()->Color() != m_colors[focused ? 2 : 0]) Font()->SetColor(m_colors[focused ? 2 : 0]);
    if (Color() != m_colors[focused ? 3 : 1]) SetColor(m_colors[focused ? 3 : 1]);
    TCustomMemo::Update();
}

void ZM_multi_edit::WndProc(TMessage& message)
{
    TCustomMemo::WndProc(message);
    if (message.Msg == WM_GETDLGCODE && (m_capability.get_grid() || !WantReturns()))
        message.Result |= DLGC_WANTALLKEYS;
}

void ZM_multi_edit::DoEnter()
{
    m_entered = true;
    Update();
    m_aborted = false;
    Change();
    if (AutoSelect()) SelectAll();
    TWinControl::DoEnter();
    if (m_saveOnEnter)
    {
        save_contents();
        m_saveOnEnter = false;
    }
}

void ZM_multi_edit::DoExit()
{
    Update();
    SetModified(getText() != m_savedText);
    TWinControl::DoExit();
    bool allow = true;
    if (m_entered && OnExit) OnExit(this, allow);
    if (allow)
    {
        TExpandEvent exitEvent = OnExit;
        OnExit = nullptr;
        m_capability.do_exit();
        OnExit = exitEvent;
        m_saveOnEnter = true;
        m_entered = false;
        return;
    }
    if (!Visible()) Show();
    SetFocus();
}

void ZM_multi_edit::KeyDown(WORD& key, TShiftState shift)
{
    if (check_replace_insert_mode(m_insertMode, key, shift)) return;
    bool ctrl = shift.Contains(ssCtrl);
    TShiftState mods = shift * (TShiftState() << ssShift << ssAlt << ssCtrl);
    if (key == 'A' && mods == (TShiftState() << ssCtrl)) SelectAll();
    TCustomMemo::KeyDown(key, shift);
    bool taken = false;
    if (key == VK_ESCAPE)
    {
        return_contents();
        SelectAll();
        m_aborted = true;
    }
    if (key == VK_RETURN)
    {
        if (!WantReturns() && !ctrl)
        {
            taken = m_capability.key_down(key, shift);
            WideChar copy = u'\r';
            m_capability.key_press(copy);
        }
    }
    else if (key == VK_UP || key == VK_DOWN)
    {
        // Which of plain and Ctrl-held arrows leave; the grid then moves as for a plain arrow.
        if (m_arrowGoToNextCtrl != ctrl) taken = m_capability.key_down(key, TShiftState(shift) >> ssCtrl);
    }
    else
        taken = m_capability.key_down(key, shift);
    if (key == VK_RETURN && !taken && !WantReturns() && !ctrl && !m_capability.get_grid()) select_next();
    if (key == VK_F4 && m_button->Visible() && m_button->OnClick) m_button->OnClick(m_button);
}

void ZM_multi_edit::KeyPress(WideChar& key)
{
    bool ctrl = GetKeyState(VK_CONTROL) < 0;
    if (!WantReturns() && key == u'\n')
    {
        // Ctrl+Enter breaks the line even without WantReturns.
        if (ctrl && !ReadOnly()) SetSelText(u"\r\n");
        key = 0;
    }
    if (!m_insertMode && key >= 32 && key != 127)
    {
        m_overwriteText = getText();
        int p = SelStart();
        if (zm_overwrite_char(m_overwriteText, p, SelLength(), key))
        {
            SetText(m_overwriteText);
            SetSelStart(p);
            key = 0;
        }
    }
    TCustomMemo::KeyPress(key);
    if (!WantReturns()) m_capability.key_press(key);
    if (key == u'\x1b')
    {
        return_contents();
        SelectAll();
    }
}

void ZM_multi_edit::Change()
{
    TCustomMemo::Change();
    if (ZM_editor_host* grid = m_capability.get_grid(); grid && Visible())
        grid->UpdateRowHeight(grid->current_row(), true);
}
