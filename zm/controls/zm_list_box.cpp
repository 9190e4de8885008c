/*
 * Extends the list box with four focus colours (normal foreground and background, active
 * foreground and background) applied by Update on enter and exit, and with Enter moving on. In
 * virtual mode the window is created without stored strings, so it holds only the count sent by
 * LB_SETCOUNT; LB_GETTEXT and LB_GETTEXTLEN are answered from OnGetData by AnswerText.
 * CheckTopIndex runs on each owner-draw message and each text request, so a scroll is reported
 * before the new items' texts are asked for.
 */
#include "zm/controls/zm_list_box.h"

#include <algorithm>

ZM_list_box::ZM_list_box(TComponent* owner) : TListBox(owner) {}

const pal::PropertyTable& ZM_list_box::StaticProperties()
{
    using P = pal::Publish<ZM_list_box>;
    using C = ZM_list_box;
    // Each colour property reads and writes one slot of m_colors by index and is published as a
    // TColor ident with its default.
    auto color = [](const char16_t* name, int index, TColor def)
    {
        return P::Integer(
                   name, [index](const C& c) { return c.get_color(index); },
                   [index](C& c, TColor v) { c.set_color(index, v); })
            .Default(static_cast<int>(def))
            .Idents(u"TColor");
    };
    static const pal::PropertyTable table(
        &TCustomListBox::StaticProperties(),
        {
            P::Boolean(u"Virtual", &C::Virtual, &C::set_virtual).Default(false),
            P::Integer(
                u"Count", [](const C& c) { return c.m_count; }, &C::set_count)
                .Default(0),
            color(u"ColorNormFrgr", 0, clWindowText),
            color(u"ColorNormBkgr", 1, clWindow),
            color(u"ColorActvFrgr", 2, clWindowText),
            color(u"ColorActvBkgr", 3, clWindow),
        });
    return table;
}

void ZM_list_box::set_virtual(bool value)
{
    if (value == m_virtual) return;
    m_virtual = value;
    // Window styles are fixed at creation, so a live window is recreated; while streaming, the
    // window made later picks the mode up through CreateParams.
    if (!ComponentState().Contains(csReading) && HandleAllocated()) RecreateWnd();
}

int ZM_list_box::get_count()
{
    return m_virtual ? m_count : Items()->Count();
}

void ZM_list_box::set_count(int n)
{
    m_count = std::max(0, n);
    // While streaming, the count reaches the window through CreateWnd instead.
    if (!ComponentState().Contains(csReading)) Perform(LB_SETCOUNT, static_cast<WPARAM>(m_count), 0);
}

void ZM_list_box::set_color(int index, TColor color)
{
    if (index < 0 || index > 3) return;
    m_colors[index] = color;
    Update();
}

const char* ZM_list_box::GetString(int index, int column, TColor* color)
{
    // Cleared first, so a handler that leaves the text alone, or a virtual list without a handler,
    // gives an empty string.
    m_textBuffer = AnsiString();
    if (m_virtual && OnGetData)
        OnGetData(this, index, column, m_textBuffer, color);
    else if (!m_virtual)
        m_textBuffer = AnsiString(Items()->Strings(index));
    return m_textBuffer.c_str();
}

void ZM_list_box::Update()
{
    bool focused = HandleAllocated() && Focused();
    // Slots 2 and 3 are the focused colours, 0 and 1 the unfocused ones.
    TColor fore = m_colors[focused ? 2 : 0];
    TColor back = m_colors[focused ? 3 : 1];
    if (Font()->Color() != fore) Font()->SetColor(fore);
    if (Color() != back) SetColor(back);
    TListBox::Update();
}

void ZM_list_box::CreateParams(TCreateParams& params)
{
    TListBox::CreateParams(params);
    if (m_virtual)
    {
        // A no-data list keeps no strings, so the string and sorting styles are removed.
        params.Style |= LBS_NODATA | LBS_OWNERDRAWFIXED | LBS_OWNERDRAWVARIABLE;
        params.Style &= ~static_cast<DWORD>(LBS_HASSTRINGS | LBS_SORT);
    }
    else
    {
        params.Style |= LBS_HASSTRINGS;
        params.Style &= ~static_cast<DWORD>(LBS_NODATA);
    }
}

void ZM_list_box::CreateWnd()
{
    TListBox::CreateWnd();
    // Sent after every creation, so a window recreated by set_virtual gets its count back.
    Perform(LB_SETCOUNT, static_cast<WPARAM>(m_count), 0);
}

void ZM_list_box::DoEnter()
{
    Update();
    TListBox::DoEnter();
}

void ZM_list_box::DoExit()
{
    Update();
    TListBox::DoExit();
}

void ZM_list_box::KeyPress(WideChar& key)
{
    TListBox::KeyPress(key);
    // Enter moves the focus to the next control once the base class has handled the key.
    if (key == u'\r') select_next();
}

void ZM_list_box::ResetContent()
{
    if (!m_virtual) TListBox::ResetContent();
}

bool ZM_list_box::CheckTopIndex()
{
    int top = TopIndex();
    // An unchanged top index fires nothing and gives false.
    if (top == m_topIndex) return false;
    struct Unblock
    {
        bool& block;
        bool saved;
        ~Unblock() { block = saved; }
    } unblock{m_block, m_block};
    m_block = true;
    int previous = m_topIndex;
    m_topIndex = top;
    if (OnTopIndexChanged) OnTopIndexChanged(this, previous, top);
    return true;
}

void ZM_list_box::AnswerText(TMessage& message)
{
    // LB_ERR stays the answer for every refused request.
    message.Result = LB_ERR;
    const int index = static_cast<int>(message.WParam);
    // A text asked for from inside OnTopIndexChanged is refused.
    if (!CheckTopIndex() && m_block) return;
    // Only the items the list has: the application's handler never sees another index.
    if (index < 0 || index >= Count()) return;
    m_textBuffer = AnsiString();
    OnGetData(this, index, 0, m_textBuffer, nullptr);
    UnicodeString text(m_textBuffer);
    // The length in UTF-16 characters of the converted text.
    int length = static_cast<int>(text.Length());
    if (message.Msg == LB_GETTEXTLEN)
    {
        m_lengthIndex = index;
        m_length = length;
    }
    else
    {
        // The handler may answer a longer text now than when the length was asked for: never
        // more than the caller's buffer holds.
        if (m_lengthIndex == index) length = std::min(length, m_length);
        m_lengthIndex = -1;
        if (auto* out = reinterpret_cast<char16_t*>(message.LParam))
        {
            std::copy(text.c_str(), text.c_str() + length, out);
            out[length] = u'\0';
        }
    }
    // Both messages answer the character count without the terminating zero.
    message.Result = length;
}

void ZM_list_box::WndProc(TMessage& message)
{
    switch (message.Msg)
    {
    case LB_GETTEXT:
    case LB_GETTEXTLEN:
        if (m_virtual && OnGetData)
        {
            AnswerText(message);
            return;
        }
        break;
    case CN_DRAWITEM:
        if (m_virtual) CheckTopIndex();
        break;
    default:
        break;
    }
    TListBox::WndProc(message);
}
