// Edits, memos, buttons, check boxes, radio buttons, group boxes and labels.

#include "platform/controls/stdctrls.h"

#include <algorithm>

#include "platform/controls/control_windows.h"
#include "platform/controls/forms.h"
#include "platform/gfx/icon.h"

// ---- TCustomEdit ---------------------------------------------------------------------------------

TCustomEdit::TCustomEdit(TComponent* owner) : TWinControl(owner)
{
    // The style set is assigned whole, so whatever the base constructor put in it is replaced;
    // TCustomMemo later takes csFixedHeight back out of this same set.
    m_controlStyle = TControlStyle{csClickEvents, csSetCaption, csDoubleClicks, csFixedHeight};
    m_width = 121;
    m_height = 21;
    m_tabStop = true;
    m_color = clWindow;
    m_parentColor = false;
    // The brush keeps the colour of m_color because WndProc hands this brush back for
    // CN_CTLCOLOREDIT and CN_CTLCOLORSTATIC to paint the edit's background.
    m_brush->SetColor(m_color);
}

TCustomEdit::~TCustomEdit() = default;

const pal::PropertyTable& TCustomEdit::StaticProperties()
{
    using P = pal::Publish<TCustomEdit>;
    // The table is built once, on the first call, and chained to TWinControl's table so the
    // inherited published properties come first; later calls return the same object.
    static const pal::PropertyTable table(
        &TWinControl::StaticProperties(),
        {
            P::Boolean(u"AutoSelect", &TCustomEdit::AutoSelect, &TCustomEdit::SetAutoSelect).Default(true),
            P::Enumeration(u"CharCase", &TCustomEdit::CharCase, &TCustomEdit::SetCharCase,
                           {u"ecNormal", u"ecUpperCase", u"ecLowerCase"})
                .Default(ecNormal),
            P::Integer(u"MaxLength", &TCustomEdit::MaxLength, &TCustomEdit::SetMaxLength).Default(0),
            P::Boolean(u"ReadOnly", &TCustomEdit::ReadOnly, &TCustomEdit::SetReadOnly).Default(false),
            P::String(u"Text", &TCustomEdit::Text, &TCustomEdit::SetText),
        });
    return table;
}

void TCustomEdit::CreateParams(TCreateParams& params)
{
    // The edit class is registered before CreateSubClass names "EDIT", so the window created from
    // these params can be based on it.
    pal::RegisterEditClass();
    TWinControl::CreateParams(params);
    CreateSubClass(params, u"EDIT");
    params.Style |= ES_AUTOHSCROLL | ES_AUTOVSCROLL;
    // Indexed by m_alignment in enumeration order: taLeftJustify (0) gives ES_LEFT, taRightJustify
    // (1) ES_RIGHT and taCenter (2) ES_CENTER, the same order TCustomLabel's table lists.
    static const DWORD alignments[] = {ES_LEFT, ES_RIGHT, ES_CENTER};
    params.Style |= alignments[m_alignment];
    if (m_charCase == ecUpperCase) params.Style |= ES_UPPERCASE;
    if (m_charCase == ecLowerCase) params.Style |= ES_LOWERCASE;
    if (!m_hideSelection) params.Style |= ES_NOHIDESEL;
    if (m_oemConvert) params.Style |= ES_OEMCONVERT;
    if (m_readOnly) params.Style |= ES_READONLY;
    if (m_numbersOnly) params.Style |= ES_NUMBER;
    // Only bsSingle draws a border: with Ctl3D it is the sunken client edge, otherwise a flat
    // WS_BORDER line; any other border style adds neither.
    if (m_borderStyle == bsSingle)
    {
        if (m_ctl3D)
            params.ExStyle |= WS_EX_CLIENTEDGE;
        else
            params.Style |= WS_BORDER;
    }
}

void TCustomEdit::CreateWnd()
{
    // While the base creates the window, m_creating makes WndProc ignore EN_CHANGE, so setting the
    // initial text raises no OnChange; the catch clears the flag before rethrowing so a failed
    // creation does not mute later changes.
    m_creating = true;
    try
    {
        TWinControl::CreateWnd();
    }
    catch (...)
    {
        m_creating = false;
        throw;
    }
    m_creating = false;
    HWND h = m_handle;
    // State kept in fields while there was no window (limit, password character, selection,
    // modified flag) is pushed into the new window; DestroyWnd saved it, so RecreateWnd keeps it.
    // With m_selStart 2 and m_selLength 3, EM_SETSEL selects characters 2 to 5.
    SendMessageW(h, EM_LIMITTEXT, static_cast<WPARAM>(m_maxLength), 0);
    if (m_passwordChar) SendMessageW(h, EM_SETPASSWORDCHAR, m_passwordChar, 0);
    SendMessageW(h, EM_SETSEL, static_cast<WPARAM>(m_selStart), m_selStart + m_selLength);
    SendMessageW(h, EM_SETMODIFY, m_modified ? 1 : 0, 0);
}

void TCustomEdit::DestroyWnd()
{
    // Read while the handle still exists, so Modified, SelStart and SelLength still query the live
    // window rather than the stale fields they are written into.
    m_modified = Modified();
    m_selStart = SelStart();
    m_selLength = SelLength();
    TWinControl::DestroyWnd();
}

pal::EditState* TCustomEdit::Engine()
{
    // Null without a window; callers such as TCustomMemo::CaretPos then fall back to EM_GETSEL.
    return m_handle ? pal::EditStateOf(m_handle) : nullptr;
}

UnicodeString TCustomEdit::GetText() const
{
    return TWinControl::GetText();
}
void TCustomEdit::SetTextInternal(const UnicodeString& value)
{
    TWinControl::SetTextInternal(value);
}

void TCustomEdit::SetBorderStyle(TBorderStyle value)
{
    if (m_borderStyle == value) return;
    m_borderStyle = value;
    // The border is fixed at creation by CreateParams, so the window must be rebuilt; DestroyWnd
    // and CreateWnd carry the text state across.
    RecreateWnd();
}

void TCustomEdit::SetCharCase(TEditCharCase value)
{
    if (m_charCase == value) return;
    m_charCase = value;
    // Text already present is converted once here; the case style that CreateParams adds after
    // RecreateWnd covers what is typed later. Switching back to ecNormal leaves the text as it is.
    if (value == ecUpperCase) SetText(Text().UpperCase());
    if (value == ecLowerCase) SetText(Text().LowerCase());
    RecreateWnd();
}

void TCustomEdit::SetHideSelection(bool value)
{
    if (m_hideSelection == value) return;
    m_hideSelection = value;
    RecreateWnd();
}

void TCustomEdit::SetMaxLength(int value)
{
    // Negative lengths are stored as 0, the published default; the window, if any, gets the new
    // limit at once and a later CreateWnd sends it again.
    m_maxLength = std::max(value, 0);
    if (m_handle) SendMessageW(m_handle, EM_LIMITTEXT, static_cast<WPARAM>(m_maxLength), 0);
}

bool TCustomEdit::Modified()
{
    // With a window its flag is the truth (typing sets it); the field is only read when there is
    // no window.
    if (m_handle) return SendMessageW(m_handle, EM_GETMODIFY, 0, 0) != 0;
    return m_modified;
}

void TCustomEdit::SetModified(bool value)
{
    m_modified = value;
    if (m_handle) SendMessageW(m_handle, EM_SETMODIFY, value ? 1 : 0, 0);
}

void TCustomEdit::SetNumbersOnly(bool value)
{
    if (m_numbersOnly == value) return;
    m_numbersOnly = value;
    if (m_handle)
    {
        // ES_NUMBER is switched on the live window's style bits instead of recreating it;
        // CreateParams sets it again from m_numbersOnly on any later rebuild.
        LONG style = GetWindowLongW(m_handle, GWL_STYLE);
        SetWindowLongW(m_handle, GWL_STYLE, value ? (style | ES_NUMBER) : (style & ~ES_NUMBER));
    }
}

void TCustomEdit::SetPasswordChar(WideChar value)
{
    if (m_passwordChar == value) return;
    m_passwordChar = value;
    if (m_handle)
    {
        SendMessageW(m_handle, EM_SETPASSWORDCHAR, value, 0);
        // Repaint so the text already shown is drawn with the new mask character.
        Invalidate();
    }
}

void TCustomEdit::SetReadOnly(bool value)
{
    if (m_readOnly == value) return;
    m_readOnly = value;
    if (m_handle) SendMessageW(m_handle, EM_SETREADONLY, value ? 1 : 0, 0);
}

void TCustomEdit::SetAlignment(TAlignment value)
{
    if (m_alignment == value) return;
    m_alignment = value;
    RecreateWnd();
}

void TCustomEdit::SetTextHint(const UnicodeString& value)
{
    // Only stored and repainted; nothing else in this code reads the hint.
    m_textHint = value;
    Invalidate();
}

int TCustomEdit::SelStart()
{
    // Without a window the value saved by DestroyWnd or SetSelStart is returned; with one, the
    // start of EM_GETSEL's range.
    if (!m_handle) return m_selStart;
    DWORD s = 0, e = 0;
    SendMessageW(m_handle, EM_GETSEL, reinterpret_cast<WPARAM>(&s), reinterpret_cast<LPARAM>(&e));
    return static_cast<int>(s);
}

void TCustomEdit::SetSelStart(int value)
{
    // Only a control with neither window nor parent just stores the value; it also zeroes the
    // stored length, matching the window branch, where start and end are both set to value so the
    // selection collapses to a caret.
    if (!m_handle && !m_parent)
    {
        m_selStart = value;
        m_selLength = 0;
        return;
    }
    SendMessageW(Handle(), EM_SETSEL, static_cast<WPARAM>(value), value);
}

int TCustomEdit::SelLength()
{
    if (!m_handle) return m_selLength;
    DWORD s = 0, e = 0;
    SendMessageW(m_handle, EM_GETSEL, reinterpret_cast<WPARAM>(&s), reinterpret_cast<LPARAM>(&e));
    return static_cast<int>(e - s);
}

void TCustomEdit::SetSelLength(int value)
{
    // Without window or parent only the length is stored, leaving the stored start alone.
    if (!m_handle && !m_parent)
    {
        m_selLength = value;
        return;
    }
    // The current start is kept and the end moved: start 4 with value 3 selects characters 4 to 7,
    // then the caret is scrolled into view.
    DWORD s = 0, e = 0;
    SendMessageW(Handle(), EM_GETSEL, reinterpret_cast<WPARAM>(&s), reinterpret_cast<LPARAM>(&e));
    SendMessageW(m_handle, EM_SETSEL, s, static_cast<LPARAM>(s) + value);
    SendMessageW(m_handle, EM_SCROLLCARET, 0, 0);
}

UnicodeString TCustomEdit::SelText()
{
    int s = SelStart(), n = SelLength();
    // SubString is 1-based, hence s + 1: for text "hello" with SelStart 1 and SelLength 3 this
    // gives SubString(2, 3) = "ell".
    return Text().SubString(s + 1, n);
}

void TCustomEdit::SetSelText(const UnicodeString& value)
{
    // The current selection, or the caret position when nothing is selected, is replaced by value
    // through the window.
    SendMessageW(Handle(), EM_REPLACESEL, 0, reinterpret_cast<LPARAM>(value.c_str()));
}

void TCustomEdit::SelectAll()
{
    // Without a window nothing is selected and the stored selection fields are left unchanged.
    if (m_handle) SendMessageW(m_handle, EM_SETSEL, 0, -1);
}
void TCustomEdit::ClearSelection()
{
    // Deletes only the selected text; Clear below empties the whole text through SetText instead.
    SendMessageW(Handle(), WM_CLEAR, 0, 0);
}
void TCustomEdit::Clear()
{
    SetText(u"");
}
void TCustomEdit::CopyToClipboard()
{
    SendMessageW(Handle(), WM_COPY, 0, 0);
}
void TCustomEdit::CutToClipboard()
{
    SendMessageW(Handle(), WM_CUT, 0, 0);
}
void TCustomEdit::PasteFromClipboard()
{
    SendMessageW(Handle(), WM_PASTE, 0, 0);
}
void TCustomEdit::Undo()
{
    // Undo, CanUndo and ClearUndo act only on an existing window; CanUndo answers false when there
    // is none, since undo history lives in the window.
    if (m_handle) SendMessageW(m_handle, WM_UNDO, 0, 0);
}
bool TCustomEdit::CanUndo()
{
    return m_handle && SendMessageW(m_handle, EM_CANUNDO, 0, 0) != 0;
}
void TCustomEdit::ClearUndo()
{
    if (m_handle) SendMessageW(m_handle, EM_EMPTYUNDOBUFFER, 0, 0);
}

int TCustomEdit::CharFromPos(const TPoint& point)
{
    // MAKELPARAM packs x and y into 16 bits each; the result is returned unsplit, and for a
    // standard edit its low word is the character index and its high word the line.
    return static_cast<int>(SendMessageW(Handle(), EM_CHARFROMPOS, 0, MAKELPARAM(point.x, point.y)));
}

void TCustomEdit::Change()
{
    // Changed runs before the OnChange handler, so anything hooked to Changed sees the change
    // first.
    Changed();
    if (OnChange) OnChange(this);
}

void TCustomEdit::DoEnter()
{
    // Select-all on entry is skipped while the left button is down, so a click can place the
    // caret, and for multiline windows such as memos.
    if (m_autoSelect && !m_controlState.Contains(csLButtonDown) && m_handle &&
        !(GetWindowLongW(m_handle, GWL_STYLE) & ES_MULTILINE))
        SelectAll();
    TWinControl::DoEnter();
}

void TCustomEdit::DoExit()
{
    TWinControl::DoExit();
}

// The written reflection rule: the edit window sends EN_CHANGE to its parent as WM_COMMAND; the
// parent's control sends it back as CN_COMMAND, which runs Change and so OnChange. Text set by the
// program changes the window text (WM_SETTEXT) and raises it the same way.
void TCustomEdit::WndProc(TMessage& message)
{
    switch (message.Msg)
    {
    case CN_COMMAND:
        // Returns without calling the base, so the reflected command is consumed here; changes
        // made during CreateWnd are ignored via m_creating.
        if (HIWORD(message.WParam) == EN_CHANGE && !m_creating) Change();
        return;
    case CN_CTLCOLOREDIT:
    case CN_CTLCOLORSTATIC:
    {
        HDC dc = reinterpret_cast<HDC>(message.WParam);
        // Disabled edits draw their text in clGrayText, enabled ones in the font colour; the
        // background uses m_color and the returned brush, kept at that colour by the constructor.
        SetTextColor(dc, static_cast<COLORREF>(ColorToRGB(m_enabled ? Font()->Color() : clGrayText)));
        SetBkColor(dc, static_cast<COLORREF>(ColorToRGB(m_color)));
        message.Result = reinterpret_cast<LRESULT>(m_brush->Handle());
        return;
    }
    default:
        break;
    }
    TWinControl::WndProc(message);
}

// ---- Memo ----------------------------------------------------------------------------------------

namespace
{
// Whether the caption underlines the character ('&' before it), in either case.
bool IsAccel(WPARAM charCode, const UnicodeString& caption)
{
    // Both sides are lowercased so Alt+s and Alt+S match "&Save": t is "&save", amp is 1, t[2] is
    // 's'. Pos and indexing are 1-based, amp < Length requires a character after the '&', and only
    // the first '&' is examined.
    UnicodeString t = caption.LowerCase();
    int amp = t.Pos(u"&");
    return amp > 0 && amp < t.Length() &&
           t[amp + 1] == UnicodeString(std::u16string(1, static_cast<char16_t>(charCode))).LowerCase()[1];
}

// Splits at CR LF (or a lone LF); a text ending with a line break has no empty last line.
std::vector<UnicodeString> SplitLines(const UnicodeString& text)
{
    // "a\r\nb\r\n" gives "a" and "b"; "a\n\nb" gives "a", "" and "b"; empty text gives no lines. A
    // CR is stripped only before an LF, so a trailing lone "\r" stays in the last line.
    std::vector<UnicodeString> out;
    const std::u16string& t = text.u16();
    size_t start = 0;
    while (start < t.size())
    {
        size_t br = t.find(u'\n', start);
        size_t end = br == std::u16string::npos ? t.size() : br;
        size_t shown = end > start && t[end - 1] == u'\r' && br != std::u16string::npos ? end - 1 : end;
        out.emplace_back(t.substr(start, shown - start));
        if (br == std::u16string::npos) break;
        start = br + 1;
    }
    return out;
}
} // namespace

std::vector<UnicodeString> TMemoStrings::Split() const
{
    // Reads the memo's whole text on every call, so each Put, Insert or Delete re-splits and
    // rewrites all of it.
    return SplitLines(m_memo->Text());
}

void TMemoStrings::Join(const std::vector<UnicodeString>& lines)
{
    // CR LF goes between lines only, never after the last; a trailing empty line is therefore lost
    // on the next Split, since {"a", ""} joins to "a\r\n", which splits to {"a"}.
    UnicodeString t;
    for (size_t i = 0; i < lines.size(); ++i)
    {
        t += lines[i];
        if (i + 1 < lines.size()) t += u"\r\n";
    }
    m_memo->SetText(t);
}

// The lines are those shown: with WordWrap a long line counts as the lines it wraps into, as the
// class library's memo (over the edit's EM_GETLINE) reports them.
int TMemoStrings::GetCount() const
{
    // Without a window only hard line breaks count. With one, a last line that is empty and starts
    // at the text's end is dropped: "a\r\nb\r\n" reports 3 lines, the last starting at 6, the text
    // length, so the count is 2; empty text gives 1 minus 1, so 0.
    if (!m_memo->HandleAllocated()) return static_cast<int>(Split().size());
    HWND h = m_memo->Handle();
    int count = static_cast<int>(SendMessageW(h, EM_GETLINECOUNT, 0, 0));
    LRESULT last = SendMessageW(h, EM_LINEINDEX, static_cast<WPARAM>(count - 1), 0);
    if (SendMessageW(h, EM_LINELENGTH, static_cast<WPARAM>(last), 0) == 0 && last == m_memo->GetTextLen())
        --count;
    return count;
}

UnicodeString TMemoStrings::Get(int index) const
{
    if (!m_memo->HandleAllocated())
    {
        auto lines = Split();
        // Out-of-range indices give an empty string rather than an error.
        if (index < 0 || index >= static_cast<int>(lines.size())) return UnicodeString();
        return lines[static_cast<size_t>(index)];
    }
    HWND h = m_memo->Handle();
    int count = static_cast<int>(SendMessageW(h, EM_GETLINECOUNT, 0, 0));
    // Checked against the window's unadjusted count, so the empty line after a final line break
    // can still be read and returns empty.
    if (index < 0 || index >= count) return UnicodeString();
    LRESULT start = SendMessageW(h, EM_LINEINDEX, static_cast<WPARAM>(index), 0);
    int len = static_cast<int>(SendMessageW(h, EM_LINELENGTH, static_cast<WPARAM>(start), 0));
    // EM_GETLINE takes the buffer's size in its first character, so at least one character is
    // allocated and len written there; the result is cut to the number of characters copied, with
    // no terminator expected.
    std::u16string buf(static_cast<size_t>(std::max(len, 1)), u'\0');
    buf[0] = static_cast<char16_t>(len);
    int got = static_cast<int>(
        SendMessageW(h, EM_GETLINE, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(buf.data())));
    buf.resize(static_cast<size_t>(std::max(got, 0)));
    return UnicodeString(buf);
}

void TMemoStrings::Put(int index, const UnicodeString& s)
{
    // Put, Insert and Delete work on the hard lines split at line breaks, not on the wrapped lines
    // the window counts; a bad index throws EStringListError.
    auto lines = Split();
    if (index < 0 || index >= static_cast<int>(lines.size()))
        throw EStringListError(u"List index out of bounds");
    lines[static_cast<size_t>(index)] = s;
    Join(lines);
}

void TMemoStrings::Insert(int index, const UnicodeString& s)
{
    auto lines = Split();
    // index may equal the line count, which appends a line at the end.
    if (index < 0 || index > static_cast<int>(lines.size()))
        throw EStringListError(u"List index out of bounds");
    lines.insert(lines.begin() + index, s);
    Join(lines);
}

void TMemoStrings::Delete(int index)
{
    auto lines = Split();
    // Unlike Put and Insert, an out-of-range Delete is silently ignored.
    if (index < 0 || index >= static_cast<int>(lines.size())) return;
    lines.erase(lines.begin() + index);
    Join(lines);
}

void TMemoStrings::Clear()
{
    m_memo->Clear();
}

// Nothing is batched: each change writes the memo text at once, so there is no update state to
// track.
void TMemoStrings::SetUpdateState(bool) {}

UnicodeString TMemoStrings::GetTextStr() const
{
    return m_memo->Text();
}
void TMemoStrings::SetTextStr(const UnicodeString& value)
{
    m_memo->SetText(value);
}

TCustomMemo::TCustomMemo(TComponent* owner)
    : TCustomEdit(owner), m_lines(std::make_unique<TMemoStrings>(this))
{
    m_width = 185;
    m_height = 89;
    m_autoSize = false;
    // Removing csFixedHeight from the edit's style frees the memo's height.
    m_controlStyle >> csFixedHeight;
}

TCustomMemo::~TCustomMemo() = default;

const pal::PropertyTable& TCustomMemo::StaticProperties()
{
    using P = pal::Publish<TCustomMemo>;
    static const pal::PropertyTable table(
        &TCustomEdit::StaticProperties(),
        {
            P::Enumeration(u"ScrollBars", &TCustomMemo::ScrollBars, &TCustomMemo::SetScrollBars,
                           {u"ssNone", u"ssHorizontal", u"ssVertical", u"ssBoth"})
                .Default(ssNone),
            P::Boolean(u"WantReturns", &TCustomMemo::WantReturns, &TCustomMemo::SetWantReturns).Default(true),
            P::Boolean(u"WantTabs", &TCustomMemo::WantTabs, &TCustomMemo::SetWantTabs).Default(false),
            P::Boolean(u"WordWrap", &TCustomMemo::WordWrap, &TCustomMemo::SetWordWrap).Default(true),
        });
    return table;
}

void TCustomMemo::SetLines(TStrings* value)
{
    // The other list's lines are copied in through Assign, which ends by setting the memo text;
    // the memo does not keep value.
    m_lines->Assign(value);
}

void TCustomMemo::SetWordWrap(bool value)
{
    if (m_wordWrap == value) return;
    m_wordWrap = value;
    RecreateWnd();
}

void TCustomMemo::SetScrollBars(TScrollStyle value)
{
    if (m_scrollBars == value) return;
    m_scrollBars = value;
    RecreateWnd();
}

void TCustomMemo::CreateParams(TCreateParams& params)
{
    TCustomEdit::CreateParams(params);
    params.Style |= ES_MULTILINE;
    // With WordWrap on and no horizontal scroll bar, ES_AUTOHSCROLL is dropped so lines wrap;
    // ssHorizontal or ssBoth keep it, so WordWrap has no effect with a horizontal scroll bar.
    if (m_wordWrap && m_scrollBars != ssHorizontal && m_scrollBars != ssBoth) params.Style &= ~ES_AUTOHSCROLL;
    if (m_scrollBars == ssVertical || m_scrollBars == ssBoth) params.Style |= WS_VSCROLL;
    if (m_scrollBars == ssHorizontal || m_scrollBars == ssBoth) params.Style |= WS_HSCROLL;
}

TPoint TCustomMemo::CaretPos()
{
    HWND h = Handle();
    DWORD s = 0, e = 0;
    SendMessageW(h, EM_GETSEL, reinterpret_cast<WPARAM>(&s), reinterpret_cast<LPARAM>(&e));
    pal::EditState* st = Engine();
    int caret = st ? st->selCaret : static_cast<int>(e);
    int line = static_cast<int>(SendMessageW(h, EM_LINEFROMCHAR, static_cast<WPARAM>(caret), 0));
    int start = static_cast<int>(SendMessageW(h, EM_LINEINDEX, static_cast<WPARAM>(line), 0));
    return TPoint(caret - start, line);
}

void TCustomMemo::SetCaretPos(const TPoint& value)
{
    HWND h = Handle();
    LRESULT start = SendMessageW(h, EM_LINEINDEX, static_cast<WPARAM>(value.y), 0);
    // A line number past the end gives a negative index and the call does nothing; value.x is
    // added as it stands, with no limit to the line's length.
    if (start < 0) return;
    SendMessageW(h, EM_SETSEL, static_cast<WPARAM>(start + value.x), start + value.x);
}

void TCustomMemo::KeyPress(WideChar& key)
{
    // The base handler runs first with the Return still in key; only then is it dropped when
    // WantReturns is off.
    TCustomEdit::KeyPress(key);
    if (key == u'\r' && !m_wantReturns) key = 0;
}

void TCustomMemo::WndProc(TMessage& message)
{
    if (message.Msg == WM_GETDLGCODE)
    {
        // The base answer is taken and adjusted: DLGC_WANTTAB follows WantTabs, and without
        // WantReturns DLGC_WANTALLKEYS is removed so the form can pass Enter to the default button
        // as a dialog key.
        TCustomEdit::WndProc(message);
        if (m_wantTabs)
            message.Result |= DLGC_WANTTAB;
        else
            message.Result &= ~static_cast<LRESULT>(DLGC_WANTTAB);
        if (!m_wantReturns) message.Result &= ~static_cast<LRESULT>(DLGC_WANTALLKEYS);
        return;
    }
    TCustomEdit::WndProc(message);
}

// ---- Buttons -------------------------------------------------------------------------------------

TButtonControl::TButtonControl(TComponent* owner)
    : TWinControl(owner), m_canvas(std::make_unique<TControlCanvas>())
{
    // The style set is assigned whole; buttons, check boxes and radio buttons all start from it
    // with a clBtnFace brush and the canvas bound to this control.
    m_controlStyle = TControlStyle{csSetCaption, csDoubleClicks};
    m_tabStop = true;
    m_color = clBtnFace;
    m_parentColor = false;
    m_brush->SetColor(m_color);
    m_canvas->SetControl(this);
}

TButtonControl::~TButtonControl()
{
    // The canvas's device context is released before the control is destroyed.
    m_canvas->FreeHandle();
}

void TButtonControl::SetWordWrap(bool value)
{
    if (m_wordWrap == value) return;
    m_wordWrap = value;
    // Only a repaint is needed: Paint reads m_wordWrap to choose DT_WORDBREAK or DT_SINGLELINE.
    Invalidate();
}

void TButtonControl::CreateParams(TCreateParams& params)
{
    TWinControl::CreateParams(params);
    // Without CS_DBLCLKS the window gets no WM_LBUTTONDBLCLK, so a second quick click arrives as
    // another WM_LBUTTONDOWN and presses the button again.
    params.WindowClass.style &= ~static_cast<UINT>(CS_DBLCLKS);
}

void TButtonControl::PaintWindow(HDC dc)
{
    pal::PaintWithCanvas(m_canvas.get(), this, dc, [this] { Paint(m_canvas.get()); });
}

void TButtonControl::NotifyClicked()
{
    // With a parent window, BN_CLICKED goes to the parent as WM_COMMAND and comes back reflected
    // as CN_COMMAND; otherwise CN_COMMAND is performed directly, so both paths end in the
    // CN_COMMAND case below.
    if (m_parent && m_parent->HandleAllocated() && m_handle)
        SendMessageW(m_parent->Handle(), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(m_handle), BN_CLICKED),
                     reinterpret_cast<LPARAM>(m_handle));
    else
        Perform(CN_COMMAND, MAKEWPARAM(0, BN_CLICKED), 0);
}

void TButtonControl::WndProc(TMessage& message)
{
    switch (message.Msg)
    {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        // A press takes focus first, then captures the mouse so the release is seen even outside
        // the button.
        if (CanFocus() && !Focused()) SetFocus();
        m_mouseDown = true;
        m_face.SetPressed(true);
        SetCapture(m_handle);
        Invalidate();
        break;
    case WM_MOUSEMOVE:
        if (m_mouseDown)
        {
            // While held, the pressed look follows the pointer: on a 75x25 button a pointer at
            // (80, 10) is outside, so the face pops up, and it sinks again on re-entry; repaints
            // happen only when this changes.
            bool inside = TRect(0, 0, m_width, m_height).Contains(TPoint(message.XPos(), message.YPos()));
            if (inside != m_face.Pressed())
            {
                m_face.SetPressed(inside);
                Invalidate();
            }
        }
        break;
    case WM_LBUTTONUP:
        if (m_mouseDown)
        {
            m_mouseDown = false;
            // Release's answer decides whether a click is sent; capture is released only if this
            // window still holds it.
            bool click = m_face.Release();
            if (GetCapture() == m_handle) ReleaseCapture();
            Invalidate();
            if (click) NotifyClicked();
        }
        break;
    case WM_CAPTURECHANGED:
        // Capture taken by another window cancels the press without a click.
        if (m_mouseDown && reinterpret_cast<HWND>(message.LParam) != m_handle)
        {
            m_mouseDown = false;
            m_face.Release();
            Invalidate();
        }
        break;
    case WM_KEYDOWN:
        // m_spaceDown ignores auto-repeated key-downs; the click comes only on key-up, and only if
        // the press began here.
        if (message.WParam == VK_SPACE && !m_spaceDown)
        {
            m_spaceDown = true;
            m_face.SetPressed(true);
            Invalidate();
        }
        break;
    case WM_KEYUP:
        if (message.WParam == VK_SPACE && m_spaceDown)
        {
            m_spaceDown = false;
            m_face.Release();
            Invalidate();
            NotifyClicked();
        }
        break;
    case WM_KILLFOCUS:
        // Losing focus cancels a Space press; the face stays pressed if the mouse is still held.
        m_spaceDown = false;
        if (!m_mouseDown) m_face.Release();
        Invalidate();
        break;
    case WM_SETFOCUS:
        Invalidate();
        break;
    case WM_ERASEBKGND:
        // Background erasing is skipped; painting is left to Paint.
        message.Result = 1;
        return;
    case WM_GETDLGCODE:
        message.Result = DLGC_BUTTON;
        return;
    case CN_COMMAND:
        // Returns without calling the base, so the click is handled here only, through Click.
        if (HIWORD(message.WParam) == BN_CLICKED) Click();
        return;
    case CM_MOUSEENTER:
    case CM_MOUSELEAVE:
        m_face.TrackMouse(message.Msg);
        Invalidate();
        break;
    case CM_ENABLEDCHANGED:
        // Changing Enabled drops any pressed look and then still passes the message to the base.
        m_face.Release();
        break;
    default:
        break;
    }
    TWinControl::WndProc(message);
}

namespace
{
void DrawCaption(TCanvas* canvas, TRect r, const UnicodeString& caption, bool enabled, UINT format)
{
    HDC dc = canvas->Handle();
    SetBkMode(dc, TRANSPARENT);
    // Disabled text is embossed: a highlight copy one pixel down and right, then the same text in
    // the shadow colour over it.
    if (!enabled)
    {
        RECT shifted = r;
        OffsetRect(&shifted, 1, 1);
        SetTextColor(dc, static_cast<COLORREF>(ColorToRGB(clBtnHighlight)));
        DrawTextW(dc, caption.c_str(), -1, &shifted, format);
        SetTextColor(dc, static_cast<COLORREF>(ColorToRGB(clBtnShadow)));
    }
    else
        SetTextColor(dc, static_cast<COLORREF>(ColorToRGB(canvas->Font()->Color())));
    RECT rr = r;
    DrawTextW(dc, caption.c_str(), -1, &rr, format);
}
} // namespace

// The shield is drawn at the small icon size.
constexpr int kShieldSize = 16;

TButton::TButton(TComponent* owner) : TButtonControl(owner)
{
    // Default push button size: 75 by 25 pixels.
    m_width = 75;
    m_height = 25;
}

const pal::PropertyTable& TButton::StaticProperties()
{
    using P = pal::Publish<TButton>;
    // This table chains to TWinControl's table, not to a TButtonControl table.
    static const pal::PropertyTable table(
        &TWinControl::StaticProperties(),
        {
            P::Boolean(u"Cancel", &TButton::Cancel, &TButton::SetCancel).Default(false),
            P::Boolean(u"Default", &TButton::Default, &TButton::SetDefault).Default(false),
            P::Integer(u"ModalResult", &TButton::ModalResult, &TButton::SetModalResult).Default(0),
        });
    return table;
}

void TButton::SetDefault(bool value)
{
    m_default = value;
    // m_active, which draws the button as default and lets it take Enter, starts equal to Default;
    // if a button holds focus, only that button is active. Setting Default on OK while Cancel is
    // focused leaves OK inactive until focus moves off the buttons.
    m_active = value;
    if (TCustomForm* form = GetParentForm(this))
    {
        form->SetDefaultButton(this, value);
        if (TWinControl* focused = form->ActiveControl())
            if (dynamic_cast<TButton*>(focused)) m_active = focused == this;
    }
    Invalidate();
}

void TButton::SetElevationRequired(bool value)
{
    // Routed through Perform so the BCM_SETSHIELD case in WndProc stores the flag and repaints.
    Perform(BCM_SETSHIELD, 0, value ? TRUE : FALSE);
}

void TButton::SetCancel(bool value)
{
    m_cancel = value;
    if (TCustomForm* form = GetParentForm(this)) form->SetCancelButton(this, value);
}

void TButton::SetParent(TWinControl* parent)
{
    // The form is found through the parent chain, so after moving to a new parent the Default and
    // Cancel flags are registered with the new form.
    TButtonControl::SetParent(parent);
    if (TCustomForm* form = GetParentForm(this))
    {
        if (m_default) form->SetDefaultButton(this, true);
        if (m_cancel) form->SetCancelButton(this, true);
    }
}

void TButton::Click()
{
    // The form's modal result is set before the click handlers run, even when ModalResult is 0.
    if (TCustomForm* form = GetParentForm(this)) form->SetModalResult(m_modalResult);
    TButtonControl::Click();
}

// Enter presses the default button (the focused button, else the one with Default) and Esc the
// cancel button, unless the focused control asks for those keys (DLGC_WANTALLKEYS): the form
// broadcasts CM_DIALOGKEY only for keys the focused control does not want.
void TButton::WndProc(TMessage& message)
{
    switch (message.Msg)
    {
    case CM_DIALOGCHAR:
        // Alt+letter or a plain letter matching the caption's accelerator clicks the button when
        // it can take focus.
        if (IsAccel(message.WParam, Caption()) && CanFocus())
        {
            Click();
            message.Result = 1;
            return;
        }
        break;
    case CM_DIALOGKEY:
        // Enter is taken only by the active button and Esc only by a cancel button; both are
        // ignored while Alt is held, as GetKeyState is negative for a key that is down.
        if (((message.WParam == VK_RETURN && m_active) || (message.WParam == VK_ESCAPE && m_cancel)) &&
            GetKeyState(VK_MENU) >= 0 && CanFocus())
        {
            Click();
            message.Result = 1;
            return;
        }
        break;
    case CM_FOCUSCHANGED:
    {
        auto* sender = reinterpret_cast<TWinControl*>(message.LParam);
        // Focus on a button makes only that button active; focus on any other control gives it
        // back to the Default button. Tab from OK (Default) to Cancel makes Cancel active; Tab on
        // to an edit makes OK active again.
        bool active = dynamic_cast<TButton*>(sender) ? sender == this : m_default;
        if (active != m_active)
        {
            m_active = active;
            Invalidate();
        }
        return;
    }
    case WM_GETDLGCODE:
        // Tells the dialog manager whether this button is currently drawn and acting as default.
        message.Result = DLGC_BUTTON | (m_active ? DLGC_DEFPUSHBUTTON : DLGC_UNDEFPUSHBUTTON);
        return;
    case BCM_SETSHIELD:
        // A nonzero LParam turns the shield on; repaints only on a change.
        if (m_shield != (message.LParam != 0))
        {
            m_shield = message.LParam != 0;
            Invalidate();
        }
        message.Result = 1;
        return;
    default:
        break;
    }
    TButtonControl::WndProc(message);
}

void TButton::Paint(TCanvas* canvas)
{
    HDC dc = canvas->Handle();
    RECT r{0, 0, m_width, m_height};
    // An active, enabled button gets a one-pixel frame and everything else is drawn one pixel
    // inside it.
    if (m_active && m_enabled)
    {
        // The default button's extra black frame.
        HBRUSH b = CreateSolidBrush(static_cast<COLORREF>(ColorToRGB(clWindowFrame)));
        FrameRect(dc, &r, b);
        DeleteObject(b);
        InflateRect(&r, -1, -1);
    }
    UINT state = DFCS_BUTTONPUSH;
    if (m_face.Pressed()) state |= DFCS_PUSHED;
    if (!m_enabled) state |= DFCS_INACTIVE;
    // Pressed while active, the face is drawn flat with a shadow frame instead of the sunken 3D
    // look.
    if (m_face.Pressed() && m_active)
    {
        HBRUSH face = CreateSolidBrush(static_cast<COLORREF>(ColorToRGB(clBtnFace)));
        FillRect(dc, &r, face);
        DeleteObject(face);
        HBRUSH shadow = CreateSolidBrush(static_cast<COLORREF>(ColorToRGB(clBtnShadow)));
        FrameRect(dc, &r, shadow);
        DeleteObject(shadow);
    }
    else
        DrawFrameControl(dc, &r, DFC_BUTTON, state);
    TRect text(r);
    // Pressed text is shifted one pixel down and right to follow the face.
    if (m_face.Pressed()) text.Offset(1, 1);
    canvas->Font()->Assign(Font());
    SelectObject(dc, canvas->Font()->Handle());
    UINT format = DT_CENTER | DT_VCENTER | (m_wordWrap ? DT_WORDBREAK : DT_SINGLELINE);
    if (m_shield)
    {
        // The small shield and the caption centred together, the shield on the left.
        const int gap = 3;
        // Shield and caption are laid out as one block, left-aligned from x. With a text width of
        // 73 and a caption 30 wide, block is 16 + 3 + 30 = 49 and x is left + 12; wrapping or an
        // oversize block clamps block to width - 8 and x to at least left + 4.
        int block = kShieldSize + gap + canvas->TextWidth(Caption());
        if (m_wordWrap || block > text.Width() - 8) block = text.Width() - 8;
        const int x = text.left + std::max(4, (text.Width() - block) / 2);
        DrawIconEx(dc, x, text.top + (text.Height() - kShieldSize) / 2, LoadIconW(nullptr, IDI_SHIELD),
                   kShieldSize, kShieldSize, 0, nullptr, DI_NORMAL);
        text.left = x + kShieldSize + gap;
        format = (format & ~static_cast<UINT>(DT_CENTER)) | DT_LEFT;
    }
    DrawCaption(canvas, text, Caption(), m_enabled, format);
    if (Focused())
    {
        // The focus rectangle sits three pixels inside the face, drawn with fixed black and white
        // colours rather than those the caption left in the context.
        RECT f = r;
        InflateRect(&f, -3, -3);
        SetTextColor(dc, 0);
        SetBkColor(dc, 0xFFFFFF);
        DrawFocusRect(dc, &f);
    }
}

// ---- Check box -----------------------------------------------------------------------------------

TCustomCheckBox::TCustomCheckBox(TComponent* owner) : TButtonControl(owner)
{
    // Check boxes take their parent's colour and default to 97 by 17 pixels.
    m_width = 97;
    m_height = 17;
    m_parentColor = true;
}

const pal::PropertyTable& TCustomCheckBox::StaticProperties()
{
    using P = pal::Publish<TCustomCheckBox>;
    static const pal::PropertyTable table(
        &TWinControl::StaticProperties(),
        {
            P::Boolean(u"AllowGrayed", &TCustomCheckBox::AllowGrayed, &TCustomCheckBox::SetAllowGrayed)
                .Default(false),
            P::Boolean(u"Checked", &TCustomCheckBox::Checked, &TCustomCheckBox::SetChecked).Default(false),
            P::Enumeration(u"State", &TCustomCheckBox::State, &TCustomCheckBox::SetState,
                           {u"cbUnchecked", u"cbChecked", u"cbGrayed"})
                .Default(cbUnchecked),
        });
    return table;
}

// As in the class library, a state change made by the program raises OnClick too.
void TCustomCheckBox::SetState(TCheckBoxState value)
{
    // An unchanged state raises nothing; any real change repaints and, unless m_clicksDisabled is
    // set, runs Click.
    if (m_state == value) return;
    m_state = value;
    Invalidate();
    if (!m_clicksDisabled) Click();
}

void TCustomCheckBox::SetAlignment(TLeftRight value)
{
    m_alignment = value;
    Invalidate();
}

void TCustomCheckBox::Toggle()
{
    // With AllowGrayed the cycle is unchecked, grayed, checked, unchecked; without it only
    // unchecked and checked alternate.
    switch (m_state)
    {
    case cbUnchecked:
        SetState(m_allowGrayed ? cbGrayed : cbChecked);
        break;
    case cbChecked:
        SetState(cbUnchecked);
        break;
    case cbGrayed:
        SetState(cbChecked);
        break;
    }
}

// A click of a check box toggles it (CN_COMMAND BN_CLICKED reflected from the parent).
void TCustomCheckBox::WndProc(TMessage& message)
{
    // A click only toggles; the Click call itself comes from SetState, so it runs once per change.
    if (message.Msg == CN_COMMAND && HIWORD(message.WParam) == BN_CLICKED)
    {
        Toggle();
        return;
    }
    TButtonControl::WndProc(message);
}

void TCustomCheckBox::Click()
{
    // Changed runs before the base click handlers.
    Changed();
    TButtonControl::Click();
}

namespace
{
void PaintMark(TCanvas* canvas, TControl* c, bool radio, UINT extra, TLeftRight alignment, bool focused)
{
    HDC dc = canvas->Handle();
    RECT all{0, 0, c->Width(), c->Height()};
    // The whole control is filled with its colour first, so nothing is left from earlier paints.
    HBRUSH face = CreateSolidBrush(static_cast<COLORREF>(ColorToRGB(c->Color())));
    FillRect(dc, &all, face);
    DeleteObject(face);
    const int box = 13;
    int top = (c->Height() - box) / 2;
    // taRightSide puts the 13-pixel mark at the left with the caption to its right; otherwise the
    // mark sits at the right edge. At 97x17 the mark's top is 2 and the text starts at 17.
    RECT mark = alignment == taRightSide ? RECT{0, top, box, top + box}
                                         : RECT{c->Width() - box, top, c->Width(), top + box};
    UINT state = (radio ? DFCS_BUTTONRADIO : DFCS_BUTTONCHECK) | extra;
    if (!c->Enabled()) state |= DFCS_INACTIVE;
    DrawFrameControl(dc, &mark, DFC_BUTTON, state);
    TRect text = alignment == taRightSide ? TRect(box + 4, 0, c->Width(), c->Height())
                                          : TRect(0, 0, c->Width() - box - 4, c->Height());
    SelectObject(dc, canvas->Font()->Handle());
    RECT calc = text;
    // The caption is measured so the focus rectangle wraps the text alone, one pixel larger on
    // every side and centred vertically.
    DrawTextW(dc, c->Caption().c_str(), -1, &calc, DT_CALCRECT | DT_SINGLELINE);
    DrawCaption(canvas, text, c->Caption(), c->Enabled(), DT_LEFT | DT_VCENTER | DT_SINGLELINE);
    if (focused)
    {
        int h = calc.bottom - calc.top;
        RECT f{text.left - 1, (c->Height() - h) / 2 - 1, text.left + (calc.right - calc.left) + 1,
               (c->Height() + h) / 2 + 1};
        SetTextColor(dc, 0);
        SetBkColor(dc, 0xFFFFFF);
        DrawFocusRect(dc, &f);
    }
}
} // namespace

void TCustomCheckBox::Paint(TCanvas* canvas)
{
    UINT extra = 0;
    if (m_state == cbChecked) extra |= DFCS_CHECKED;
    // Grayed is drawn as checked with the three-state look.
    if (m_state == cbGrayed) extra |= DFCS_CHECKED | DFCS_BUTTON3STATE;
    if (m_face.Pressed()) extra |= DFCS_PUSHED;
    PaintMark(canvas, this, false, extra, m_alignment, Focused());
}

TRadioButton::TRadioButton(TComponent* owner) : TButtonControl(owner)
{
    m_width = 113;
    m_height = 17;
    m_parentColor = true;
    // A radio button is out of the tab order until checked: SetChecked sets TabStop to the checked
    // value, so Tab reaches only the checked one.
    m_tabStop = false;
}

const pal::PropertyTable& TRadioButton::StaticProperties()
{
    using P = pal::Publish<TRadioButton>;
    static const pal::PropertyTable table(
        &TWinControl::StaticProperties(),
        {
            P::Boolean(u"Checked", &TRadioButton::Checked, &TRadioButton::SetChecked).Default(false),
        });
    return table;
}

void TRadioButton::SetChecked(bool value)
{
    if (m_checked == value) return;
    m_checked = value;
    // Checking clears every other TRadioButton with the same parent, whatever the grouping; only
    // checking raises Changed and Click, and unchecking a sibling raises neither.
    SetTabStop(value);
    Invalidate();
    if (value)
    {
        // One checked radio button per parent.
        if (m_parent)
            for (int i = 0; i < m_parent->ControlCount(); ++i)
                if (auto* other = dynamic_cast<TRadioButton*>(m_parent->Controls(i)); other && other != this)
                    other->SetChecked(false);
        Changed();
        Click();
    }
}

void TRadioButton::SetAlignment(TLeftRight value)
{
    m_alignment = value;
    Invalidate();
}

void TRadioButton::Click()
{
    TButtonControl::Click();
}

void TRadioButton::WndProc(TMessage& message)
{
    if (message.Msg == CN_COMMAND && HIWORD(message.WParam) == BN_CLICKED)
    {
        // Clicking an already checked radio button does nothing, because SetChecked returns at
        // once when the value is unchanged.
        SetChecked(true);
        return;
    }
    if (message.Msg == WM_GETDLGCODE)
    {
        // DLGC_RADIOBUTTON marks the control as a radio button for the dialog manager.
        message.Result = DLGC_BUTTON | DLGC_RADIOBUTTON;
        return;
    }
    TButtonControl::WndProc(message);
}

void TRadioButton::Paint(TCanvas* canvas)
{
    UINT extra = m_checked ? DFCS_CHECKED : 0;
    if (m_face.Pressed()) extra |= DFCS_PUSHED;
    PaintMark(canvas, this, true, extra, m_alignment, Focused());
}

// ---- Group box -----------------------------------------------------------------------------------

TCustomGroupBox::TCustomGroupBox(TComponent* owner) : TCustomControl(owner)
{
    // The style set is assigned whole; csAcceptsControls lets child controls be placed inside the
    // group box.
    m_controlStyle =
        TControlStyle{csAcceptsControls, csCaptureMouse, csClickEvents, csSetCaption, csDoubleClicks};
    m_width = 185;
    m_height = 105;
}

void TCustomGroupBox::CreateParams(TCreateParams& params)
{
    TCustomControl::CreateParams(params);
    // Without CS_HREDRAW and CS_VREDRAW, resizing does not repaint the whole box.
    params.WindowClass.style &= ~static_cast<UINT>(CS_HREDRAW | CS_VREDRAW);
}

void TCustomGroupBox::AdjustClientRect(TRect& rect)
{
    TCustomControl::AdjustClientRect(rect);
    HDC dc = pal::MeasureDC();
    HGDIOBJ old = SelectObject(dc, Font()->Handle());
    SIZE sz{0, 0};
    GetTextExtentPoint32W(dc, u"0", 1, &sz);
    SelectObject(dc, old);
    // Children are kept below the caption: the top drops by the font's height for "0", then one
    // pixel all round, and one more with Ctl3D. A 13-pixel font gives a client top of 15 and a
    // left of 2.
    rect.top += sz.cy;
    rect.Inflate(-1, -1);
    if (m_ctl3D) rect.Inflate(-1, -1);
}

void TCustomGroupBox::Paint()
{
    TCanvas* c = Canvas();
    HDC dc = c->Handle();
    c->Font()->Assign(Font());
    SelectObject(dc, c->Font()->Handle());
    int h = c->TextHeight(u"0");
    RECT all{0, 0, m_width, m_height};
    HBRUSH face = CreateSolidBrush(static_cast<COLORREF>(ColorToRGB(m_color)));
    FillRect(dc, &all, face);
    DeleteObject(face);
    // The etched frame starts at half the text height, so its top line runs through the middle of
    // the caption.
    RECT frame{0, h / 2 - 1, m_width, m_height};
    DrawEdge(dc, &frame, EDGE_ETCHED, BF_RECT);
    UnicodeString text = Caption();
    if (!text.IsEmpty())
    {
        RECT calc{0, 0, 0, 0};
        DrawTextW(dc, text.c_str(), -1, &calc, DT_CALCRECT | DT_SINGLELINE);
        // The caption cell starts 8 pixels in and is filled with the control's brush to hide the
        // frame line behind it, two pixels wider than the text.
        RECT tr{8, 0, 8 + calc.right + 2, h};
        FillRect(dc, &tr, m_brush->Handle());
        tr.left += 1;
        DrawCaption(c, tr, text, m_enabled, DT_LEFT | DT_SINGLELINE);
    }
}

void TCustomGroupBox::WndProc(TMessage& message)
{
    if (message.Msg == CM_TEXTCHANGED || message.Msg == CM_FONTCHANGED)
    {
        // The client rect depends on the caption font's height, so text or font changes realign
        // the children before repainting.
        TCustomControl::WndProc(message);
        Realign();
        Invalidate();
        return;
    }
    if (message.Msg == WM_ERASEBKGND)
    {
        message.Result = 1;
        return;
    }
    TCustomControl::WndProc(message);
}

// ---- Label ---------------------------------------------------------------------------------------

TCustomLabel::TCustomLabel(TComponent* owner) : TGraphicControl(owner)
{
    // Labels are opaque until Transparent is set, and auto-size from the caption by default.
    m_controlStyle << csOpaque << csReplicatable;
    m_width = 65;
    m_height = 17;
    m_autoSize = true;
}

const pal::PropertyTable& TCustomLabel::StaticProperties()
{
    using P = pal::Publish<TCustomLabel>;
    static const pal::PropertyTable table(
        &TControl::StaticProperties(),
        {
            P::Enumeration(u"Alignment", &TCustomLabel::Alignment, &TCustomLabel::SetAlignment,
                           {u"taLeftJustify", u"taRightJustify", u"taCenter"})
                .Default(taLeftJustify),
            P::Enumeration(u"Layout", &TCustomLabel::Layout, &TCustomLabel::SetLayout,
                           {u"tlTop", u"tlCenter", u"tlBottom"})
                .Default(tlTop),
            P::Boolean(u"Transparent", &TCustomLabel::Transparent, &TCustomLabel::SetTransparent)
                .Default(false),
            P::Boolean(u"WordWrap", &TCustomLabel::WordWrap, &TCustomLabel::SetWordWrap).Default(false),
        });
    return table;
}

void TCustomLabel::SetAlignment(TAlignment value)
{
    if (m_alignment == value) return;
    m_alignment = value;
    Invalidate();
}
void TCustomLabel::SetLayout(TTextLayout value)
{
    if (m_layout == value) return;
    m_layout = value;
    Invalidate();
}
void TCustomLabel::SetWordWrap(bool value)
{
    if (m_wordWrap == value) return;
    m_wordWrap = value;
    AdjustSize();
    Invalidate();
}
void TCustomLabel::SetTransparent(bool value)
{
    if (m_transparent == value) return;
    m_transparent = value;
    // Transparent and csOpaque are kept opposite, so a transparent label is not treated as
    // covering what lies beneath it.
    if (value)
        m_controlStyle >> csOpaque;
    else
        m_controlStyle << csOpaque;
    Invalidate();
}
void TCustomLabel::SetShowAccelChar(bool value)
{
    if (m_showAccelChar == value) return;
    m_showAccelChar = value;
    AdjustSize();
    Invalidate();
}
void TCustomLabel::SetFocusControl(TWinControl* value)
{
    // The old focus control stops notifying this label and the new one is asked to, so
    // Notification can clear the pointer when it is freed.
    if (m_focusControl) m_focusControl->RemoveFreeNotification(this);
    m_focusControl = value;
    if (value) value->FreeNotification(this);
}
void TCustomLabel::Notification(TComponent* component, TOperation operation)
{
    TGraphicControl::Notification(component, operation);
    if (operation == opRemove && component == m_focusControl) m_focusControl = nullptr;
}

void TCustomLabel::SetAutoSize(bool value)
{
    TGraphicControl::SetAutoSize(value);
    // Turning AutoSize on resizes at once; turning it off leaves the size as it is.
    if (value) AdjustSize();
}

void TCustomLabel::DoDrawText(TRect& rect, UINT flags)
{
    UnicodeString text = Caption();
    // When measuring, an empty caption, or a lone "&" that would draw nothing, is measured as a
    // space, so the label keeps one line's height.
    if ((flags & DT_CALCRECT) && (text.IsEmpty() || (m_showAccelChar && text == u"&"))) text += u" ";
    // With ShowAccelChar off, '&' is drawn literally rather than underlining the next character.
    if (!m_showAccelChar) flags |= DT_NOPREFIX;
    HDC dc = pal::MeasureDC();
    // Measuring, or drawing before the canvas has a context, uses the shared measuring context;
    // the font is selected into the target and restored afterwards.
    bool own = !(Canvas()->HandleAllocated()) || (flags & DT_CALCRECT);
    HDC target = own ? dc : Canvas()->Handle();
    HGDIOBJ old = SelectObject(target, Font()->Handle());
    RECT r = rect;
    if (flags & DT_CALCRECT)
        DrawTextW(target, text.c_str(), -1, &r, flags);
    else
    {
        SetBkMode(target, TRANSPARENT);
        if (!m_enabled)
        {
            RECT s = r;
            OffsetRect(&s, 1, 1);
            SetTextColor(target, static_cast<COLORREF>(ColorToRGB(clBtnHighlight)));
            DrawTextW(target, text.c_str(), -1, &s, flags);
            SetTextColor(target, static_cast<COLORREF>(ColorToRGB(clBtnShadow)));
        }
        else
            SetTextColor(target, static_cast<COLORREF>(ColorToRGB(Font()->Color())));
        DrawTextW(target, text.c_str(), -1, &r, flags);
    }
    SelectObject(target, old);
    // rect receives the measured or drawn rectangle, which is how DT_CALCRECT callers learn the
    // text's size.
    rect = r;
}

void TCustomLabel::Paint()
{
    TCanvas* c = Canvas();
    TRect r = ClientRect();
    if (!m_transparent)
    {
        c->Brush()->SetColor(m_color);
        c->Brush()->SetStyle(bsSolid);
        c->FillRect(r);
    }
    static const UINT alignments[] = {DT_LEFT, DT_RIGHT, DT_CENTER};
    // The alignment table uses the same enumeration order as the published Alignment values.
    UINT flags = DT_EXPANDTABS | alignments[m_alignment] | (m_wordWrap ? DT_WORDBREAK : 0);
    if (m_layout != tlTop)
    {
        TRect calc = r;
        DoDrawText(calc, flags | DT_CALCRECT);
        // For a 17-pixel label holding 13 pixels of text, dy is 4: tlCenter moves the text down 2
        // and tlBottom moves it down 4.
        int dy = r.Height() - calc.Height();
        r.top += m_layout == tlBottom ? dy : dy / 2;
    }
    DoDrawText(r, flags);
}

void TCustomLabel::AdjustSize()
{
    // Nothing is resized while the form is loading or with AutoSize off.
    if (!m_autoSize || ComponentState().Contains(csLoading)) return;
    TRect r = ClientRect();
    // Without word wrap the caption is measured on one line in a 32000-pixel-wide rect; with wrap
    // the width is kept and only the height follows the text.
    if (!m_wordWrap) r.right = r.left + 32000;
    DoDrawText(r, DT_EXPANDTABS | DT_CALCRECT | (m_wordWrap ? DT_WORDBREAK : 0));
    int left = m_left;
    int w = m_wordWrap ? m_width : r.Width();
    // Right-justified and centred labels keep their right edge or centre: a 65-wide label whose
    // text is 40 wide moves right 25 or 12 respectively.
    if (!m_wordWrap && m_alignment == taRightJustify) left += m_width - w;
    if (!m_wordWrap && m_alignment == taCenter) left += (m_width - w) / 2;
    SetBounds(left, m_top, w, r.Height());
}

void TCustomLabel::WndProc(TMessage& message)
{
    switch (message.Msg)
    {
    case CM_TEXTCHANGED:
    case CM_FONTCHANGED:
        // Invalidating before and after resizing repaints both the old and the new area.
        Invalidate();
        AdjustSize();
        Invalidate();
        return;
    case CM_DIALOGCHAR:
        // An accelerator moves focus to FocusControl, only when the label is enabled, shows
        // accelerators and the target can take focus.
        if (m_focusControl && m_enabled && m_showAccelChar)
        {
            if (IsAccel(message.WParam, Caption()) && m_focusControl->CanFocus())
            {
                m_focusControl->SetFocus();
                message.Result = 1;
                return;
            }
        }
        break;
    default:
        break;
    }
    TGraphicControl::WndProc(message);
}
