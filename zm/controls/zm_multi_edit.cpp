/*
 * Extends the memo with a hidden side button, six colours (normal and focused foreground and
 * background, then normal and focused border), optional flattening of line breaks, insert and
 * overwrite typing, and work with a host grid through m_capability. Frame, border and popup
 * messages go through zm_edit_message_before and zm_edit_message_after, and SetEditRect narrows
 * the text area for the button and the border. DoExit lets OnExit refuse the exit and keep the
 * focus; after an accepted exit the next DoEnter saves the contents that Escape restores.
 */
#include "zm/controls/zm_multi_edit.h"

#include "platform/controls/forms.h"
#include "platform/rtl/string_utils.h"
#include "zm/controls/zm_editor_properties.h"

#include <algorithm>

ZM_multi_edit::ZM_multi_edit(TComponent* owner) : TCustomMemo(owner)
{
    m_button = new ZM_edit_button(this);
    m_button->SetWidth(18);
    m_button->SetVisible(false);
}

const pal::PropertyTable& ZM_multi_edit::StaticProperties()
{
    using P = pal::Publish<ZM_multi_edit>;
    using E = ZM_multi_edit;
    static const pal::PropertyTable table(
        &TCustomMemo::StaticProperties(),
        zm_properties_with_colors<E>(
            {
                P::Boolean(u"DefaultPopup", &E::DefaultPopup, &E::SetDefaultPopup).Default(false),
                P::Boolean(u"ArrowGoToNextCtrl", &E::ArrowGoToNextCtrl, &E::SetArrowGoToNextCtrl)
                    .Default(false),
            },
            true,
            {
                P::Boolean(u"FlushReturns", &E::FlushReturns, &E::set_flush_ret).Default(false),
                P::Boolean(u"InsertMode", &E::InsertMode, &E::set_insert_mode).Default(true),
                P::Boolean(u"Aborted", &E::Aborted, nullptr).Stored(false),
                P::Boolean(u"ShowButton", &E::get_show_button, &E::set_show_button).Default(false),
            }));
    return table;
}

void ZM_multi_edit::Register()
{
    zm_register_class<ZM_multi_edit>();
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
            // Each run of CR and LF becomes one space, then trailing blanks go: "a\r\n\r\nb\r\n"
            // becomes "a b " and then "a b".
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
    // Turning it on flattens the current text at once; turning it off leaves the text as it is.
    if (value) setText(Text());
}

void ZM_multi_edit::set_color(int index, TColor color)
{
    // Slots 0 to 3 are the text colours as in the list box; 4 and 5 are the normal and focused
    // border.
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

void ZM_multi_edit::draw_border(HDC device, RECT& rect)
{
    zm_draw_border(device, rect, m_colors[Focused() ? 5 : 4]);
}

void ZM_multi_edit::WndProc(TMessage& message)
{
    const ZM_edit_frame frame{this, m_defaultPopup, !Ctl3D() && BorderStyle() == bsSingle,
                              m_colors[Focused() ? 5 : 4]};
    if (zm_edit_message_before(frame, message)) return;
    TCustomMemo::WndProc(message);
    // In a grid, or without WantReturns, every key reaches KeyDown instead of being used for
    // dialog navigation.
    if (message.Msg == WM_GETDLGCODE && (m_capability.get_grid() || !WantReturns()))
        message.Result |= DLGC_WANTALLKEYS;
    // A true answer from the shared handler means the text area must be laid out again.
    if (zm_edit_message_after(frame, message)) SetEditRect();
}

void ZM_multi_edit::CreateWnd()
{
    TCustomMemo::CreateWnd();
    SetEditRect();
}

void ZM_multi_edit::SetEditRect()
{
    if (!HandleAllocated()) return;
    TRect c = ClientRect();
    int b = m_button->Width(), h = m_button->Height();
    bool none = BorderStyle() == bsNone;
    // With no border and a 100 x 40 client area this gives {4, 2, 98, 41}; a visible 18 px button
    // cuts the right edge to 80.
    RECT r = {none ? 4 : 0, none ? 2 : 0, c.right - c.left - 2, c.bottom - c.top + 1};
    if (m_button->Visible()) r.right -= b;
    if (!Ctl3D())
    {
        // Without 3D, left 0 becomes 2 and left 4 becomes 6, and the right edge moves in by 2.
        r.left |= 2;
        r.right -= 2;
    }
    SendMessageW(Handle(), EM_SETRECTNP, 0, reinterpret_cast<LPARAM>(&r));
    SendMessageW(Handle(), EM_GETRECT, 0, reinterpret_cast<LPARAM>(&r));
    if (ComponentState().Contains(csDesigning))
        m_button->SetBounds(-b, -h, b, h);
    else if (m_button->Visible())
    {
        int x = c.right - b;
        if (Ctl3D())
            m_button->SetBounds(x, 0, b, none ? Height() : Height() - 4);
        else
            m_button->SetBounds(x + 1, 1, b, Height() - 2);
    }
}

void ZM_multi_edit::DoEnter()
{
    m_entered = true;
    ZM_editor_host* grid = m_capability.get_grid();
    if (!Visible() && grid)
    {
        // The focus reached a hidden editor: it goes to the grid, without raising OnExit.
        TExpandEvent exitEvent = OnExit;
        OnExit = nullptr;
        if (TCustomForm* form = GetParentForm(this)) form->SetActiveControl(grid->host_control());
        OnExit = exitEvent;
    }
    Update();
    m_aborted = false;
    // Change lets a host grid fit the row height to the text on entry.
    Change();
    if (AutoSelect()) SelectAll();
    TWinControl::DoEnter();
    // m_saveOnEnter is set by each accepted exit, so the contents are saved once on the entry that
    // follows it.
    if (m_saveOnEnter)
    {
        save_contents();
        m_saveOnEnter = false;
    }
    // In a grid without AutoSelect the caret goes to the end of the text.
    if (grid && !AutoSelect()) SetSelStart(getText().Length());
}

void ZM_multi_edit::DoExit()
{
    Update();
    // Modified tells whether the text differs from m_savedText.
    SetModified(getText() != m_savedText);
    TWinControl::DoExit();
    bool allow = true;
    // OnExit fires only for an entry DoEnter saw; setting allow false keeps the focus here.
    if (m_entered && OnExit) OnExit(this, allow);
    if (allow)
    {
        TExpandEvent exitEvent = OnExit;
        // OnExit is detached while the capability handles the exit, so any OnExit raised from
        // there finds nothing assigned.
        OnExit = nullptr;
        m_capability.do_exit();
        OnExit = exitEvent;
        m_saveOnEnter = true;
        m_entered = false;
        return;
    }
    // A refused exit shows a hidden editor again and takes the focus back.
    if (!Visible()) Show();
    SetFocus();
}

void ZM_multi_edit::KeyDown(WORD& key, TShiftState shift)
{
    // When the application took Insert, key is 0 and nothing else runs.
    if (check_replace_insert_mode(m_insertMode, key, shift)) return;
    // Ctrl is read before the base class can change the key.
    bool ctrl = shift.Contains(ssCtrl);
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
            // Without WantReturns a plain Enter goes to the capability both as a key down and as a
            // '\r' press.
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
    // Outside a grid an Enter nothing took moves the focus to the next control.
    if (key == VK_RETURN && !taken && !WantReturns() && !ctrl && !m_capability.get_grid()) select_next();
    // F4 acts as a click on the button while the button is shown.
    if (key == VK_F4 && m_button->Visible() && m_button->OnClick) m_button->OnClick(m_button);
}

void ZM_multi_edit::KeyPress(WideChar& key)
{
    bool ctrl = GetKeyState(VK_CONTROL) < 0;
    // Ctrl+Enter arrives as the line-feed character.
    if (!WantReturns() && key == u'\n')
    {
        // Ctrl+Enter breaks the line even without WantReturns.
        if (ctrl && !ReadOnly()) SetSelText(u"\r\n");
        key = 0;
    }
    // In overwrite mode a printable character other than DEL replaces text at the caret through
    // zm_overwrite_char; key becomes 0 so the base class does not insert it again.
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
    // Without WantReturns the capability also sees every character that is left.
    if (!WantReturns()) m_capability.key_press(key);
    // The Escape character restores the saved contents, as the Escape key does in KeyDown.
    if (key == u'\x1b')
    {
        return_contents();
        SelectAll();
    }
}

void ZM_multi_edit::Change()
{
    TCustomMemo::Change();
    // The grid row height follows the text only while the editor is shown.
    if (ZM_editor_host* grid = m_capability.get_grid(); grid && Visible())
        grid->UpdateRowHeight(grid->current_row(), true);
}
