// The "EDIT" window class: layout, editing, painting and messages.

#include "platform/controls/edit_control.h"

#include <algorithm>
#include <memory>
#include <optional>

#include "platform/controls/control_windows.h"
#include "platform/controls/menus.h"
#include "platform/rtl/char_boundary.h"

namespace pal
{

// ---- Layout --------------------------------------------------------------------------------------

std::vector<EditState::Line> EditState::Layout() const
{
    // Splits the text into display lines of {start, length, next}, where next is where the
    // following line begins. In a multi-line edit, "ab\r\ncd" gives {0,2,4} and {4,2,6}; "ab\r\n"
    // gives {0,2,4} and then an empty {4,0,4} line, where the caret can sit after the final break.
    // A single-line edit yields one line covering the whole text.
    std::vector<Line> lines;
    const int n = Length();
    const int width = formatRect.right - formatRect.left;
    int start = 0;
    while (true)
    {
        // A paragraph ends at CR LF (or a lone LF) in a multi-line edit.
        int end = start;
        int next = n;
        if (Multiline())
        {
            while (end < n && text[static_cast<size_t>(end)] != u'\n' &&
                   !(text[static_cast<size_t>(end)] == u'\r' && end + 1 < n &&
                     text[static_cast<size_t>(end) + 1] == u'\n'))
                ++end;
            if (end < n) next = end + (text[static_cast<size_t>(end)] == u'\r' ? 2 : 1);
        }
        else
            end = n;
        // Wrapping happens only with the word-wrap style and a positive format width; otherwise
        // each paragraph becomes one line however wide it is.
        if (WordWrapped() && width > 0)
        {
            int ls = start;
            while (true)
            {
                // If the rest of the paragraph fits, it becomes the paragraph's last line, and its
                // next skips the line break.
                if (TextWidth(ls, end - ls) <= width)
                {
                    lines.push_back({ls, end - ls, end < n ? next : n});
                    break;
                }
                // The longest prefix that fits, broken after the last blank in it.
                int fit = ls + 1;
                while (fit < end && TextWidth(ls, fit + 1 - ls) <= width)
                    ++fit;
                int brk = fit;
                // The break goes after the last space or tab inside the fitting prefix. With none,
                // the word is cut at fit. Example: "hello world" where eight units fit gives fit 8
                // and brk 6, so "world" moves to the next line.
                for (int i = fit; i > ls; --i)
                    if (text[static_cast<size_t>(i) - 1] == u' ' || text[static_cast<size_t>(i) - 1] == u'\t')
                    {
                        brk = i;
                        break;
                    }
                int shown = brk - ls;
                // Blanks at the break stay on the line they end (not drawn past the edge).
                while (shown > 0 && (text[static_cast<size_t>(ls + shown) - 1] == u' '))
                    --shown;
                // A prefix made entirely of spaces keeps them, so such a line keeps its width
                // instead of showing nothing.
                if (shown == 0 && brk == fit) shown = brk - ls;
                lines.push_back({ls, shown, brk});
                ls = brk;
                // Once the breaks reach the paragraph's end, the last piece's next takes over the
                // paragraph's next, which lies past its line break.
                if (ls >= end)
                {
                    lines.back().next = end < n ? next : n;
                    if (ls == end && end < n)
                    {
                        // The paragraph's break follows; the next line starts after it.
                    }
                    break;
                }
            }
        }
        else
            lines.push_back({start, end - start, end < n ? next : n});
        if (end >= n) break;
        start = next;
        if (start >= n)
        {
            lines.push_back({n, 0, n});
            break;
        }
    }
    // Callers index lines[0] and lines.back() without checking, so at least one line is always
    // returned.
    if (lines.empty()) lines.push_back({0, 0, 0});
    return lines;
}

int EditState::LineOfChar(const std::vector<Line>& lines, int pos) const
{
    for (size_t i = 0; i < lines.size(); ++i)
    {
        const Line& l = lines[i];
        if (pos < l.next || i + 1 == lines.size()) return static_cast<int>(i);
        if (pos >= l.start && pos <= l.start + l.length && lines[i + 1].start > pos)
            return static_cast<int>(i);
    }
    return static_cast<int>(lines.size()) - 1;
}

// With a password character, every UTF-16 unit is replaced, so both widths and drawing depend only
// on the length.
std::u16string EditState::Shown(int start, int length) const
{
    if (passwordChar) return std::u16string(static_cast<size_t>(length), passwordChar);
    return text.substr(static_cast<size_t>(start), static_cast<size_t>(length));
}

// Without a measure callback, which CreateEdit installs, every width is 0.
int EditState::TextWidth(int start, int length) const
{
    if (length <= 0 || !measure) return 0;
    std::u16string s = Shown(start, length);
    return measure(s.data(), static_cast<int>(s.size()));
}

// Returns the client x of a caret before pos: the left edge, plus the centring or right-alignment
// offset, plus the width of the line's text up to pos, minus the horizontal scroll. With width 100
// and a 60-wide line under ES_CENTER, the offset is 20. A pos inside trailing blanks or a line
// break is placed at the end of the shown text.
int EditState::XOfChar(const std::vector<Line>& lines, int pos) const
{
    const Line& l = lines[static_cast<size_t>(LineOfChar(lines, pos))];
    int width = formatRect.right - formatRect.left;
    int lineWidth = TextWidth(l.start, l.length);
    int offset = 0;
    if ((style & ES_CENTER) && lineWidth < width)
        offset = (width - lineWidth) / 2;
    else if ((style & ES_RIGHT) && lineWidth < width)
        offset = width - lineWidth;
    return formatRect.left + offset + TextWidth(l.start, std::min(pos, l.start + l.length) - l.start) -
           scrollX;
}

// Picks the row from y, counting whole lines from firstLine; a point above the top goes to rows
// before it, so y one pixel above gives firstLine-1. The row is clamped into the layout. Within
// the row, every caret position is measured and the one nearest to x wins, the earlier one on a
// tie.
int EditState::CharFromPoint(const std::vector<Line>& lines, int x, int y) const
{
    int row = firstLine + (y - formatRect.top) / std::max(lineHeight, 1);
    if (y < formatRect.top) row = firstLine - 1 - (formatRect.top - y - 1) / std::max(lineHeight, 1);
    row = std::clamp(row, 0, static_cast<int>(lines.size()) - 1);
    const Line& l = lines[static_cast<size_t>(row)];
    int best = l.start;
    int bestDist = std::abs(XOfChar(lines, l.start) - x);
    for (int i = 1; i <= l.length; ++i)
    {
        int d = std::abs(XOfChar(lines, l.start + i) - x);
        if (d < bestDist)
        {
            best = l.start + i;
            bestDist = d;
        }
    }
    return best;
}

// The y is relative to firstLine, so it can fall outside the format rectangle when the caret's
// line is scrolled out of view.
POINT EditState::CaretPoint(const std::vector<Line>& lines) const
{
    int line = LineOfChar(lines, selCaret);
    return POINT{XOfChar(lines, selCaret), formatRect.top + (line - firstLine) * lineHeight};
}

// Never less than 1, even with a rectangle shorter than one line or a line height of zero.
int EditState::VisibleLines() const
{
    return std::max(1, (formatRect.bottom - formatRect.top) / std::max(lineHeight, 1));
}

// Both ends are clamped to the text. An end between CR and LF moves back before the CR; otherwise
// it is moved to the character boundary at or before it.
void EditState::SetSelection(int anchor, int caret)
{
    selAnchor = std::clamp(anchor, 0, Length());
    selCaret = std::clamp(caret, 0, Length());
    // Never inside a CR LF pair or a surrogate pair.
    auto fix = [this](int& p)
    {
        if (SplitsLineBreak(p))
            --p;
        else
            p = pal::CharBoundaryAtOrBefore(text, p);
    };
    fix(selAnchor);
    fix(selCaret);
}

bool EditState::SplitsLineBreak(int pos) const
{
    return pos > 0 && pos < Length() && text[static_cast<size_t>(pos) - 1] == u'\r' &&
           text[static_cast<size_t>(pos)] == u'\n';
}

// Steps back one whole character and treats CR LF as one unit: from position 3 in "a\r\nb", the
// step lands on 1, not 2.
int EditState::PreviousChar(int pos) const
{
    const int p = pal::PreviousCharBoundary(text, pos);
    return SplitsLineBreak(p) ? p - 1 : p;
}

// Steps forward one whole character and treats CR LF as one unit: from position 1 in "a\r\nb", the
// step lands on 3.
int EditState::NextChar(int pos) const
{
    const int p = pal::NextCharBoundary(text, pos);
    return SplitsLineBreak(p) ? p + 1 : p;
}

// A single-line edit keeps the replacement up to its first CR or LF. Each UTF-16 unit is
// case-mapped on its own, keeping only the first unit of the result. The replacement is then cut
// at a character boundary to fit the limit: with limit 10, an 8-unit text and 2 units selected,
// room is 4.
bool EditState::ReplaceSelection(const std::u16string& replacement, bool keepUndo)
{
    std::u16string r = replacement;
    if (!Multiline())
    {
        // A single-line edit keeps the first line only.
        size_t br = r.find_first_of(u"\r\n");
        if (br != std::u16string::npos) r.resize(br);
    }
    for (char16_t& c : r)
    {
        if (style & ES_UPPERCASE)
            c = static_cast<char16_t>(
                std::u16string(UnicodeString(std::u16string(1, c)).UpperCase().u16())[0]);
        if (style & ES_LOWERCASE)
            c = static_cast<char16_t>(
                std::u16string(UnicodeString(std::u16string(1, c)).LowerCase().u16())[0]);
    }
    int s = SelStart(), e = SelEnd();
    int room = limit - (Length() - (e - s));
    if (room < static_cast<int>(r.size()))
        r.resize(static_cast<size_t>(pal::CharBoundaryAtOrBefore(r, std::max(room, 0))));
    // Returns false only when nothing is selected and nothing remains to insert. A replacement cut
    // down to empty still deletes a non-empty selection.
    if (r.empty() && s == e) return false;
    // keepUndo records the text and selection from before the change, replacing whatever was
    // recorded earlier.
    if (keepUndo)
    {
        undoText = text;
        undoSelStart = s;
        undoSelEnd = e;
        canUndo = true;
    }
    text.replace(static_cast<size_t>(s), static_cast<size_t>(e - s), r);
    // The caret lands right after the inserted text. desiredX is reset so that the next vertical
    // move takes its column from the caret's new place.
    selAnchor = selCaret = s + static_cast<int>(r.size());
    modified = true;
    desiredX = -1;
    return true;
}

// Swaps the current and recorded states, so a second Undo restores the change. canUndo stays set.
void EditState::Undo()
{
    if (!canUndo) return;
    std::u16string current = text;
    int cs = SelStart(), ce = SelEnd();
    text = undoText;
    selAnchor = undoSelStart;
    selCaret = undoSelEnd;
    // Undo again redoes: the undone state becomes the undo buffer.
    undoText = current;
    undoSelStart = cs;
    undoSelEnd = ce;
    modified = true;
}

// Vertically, firstLine is moved just enough that the caret's line lies within the visible rows.
void EditState::ScrollToCaret()
{
    std::vector<Line> lines = Layout();
    int line = LineOfChar(lines, selCaret);
    if (Multiline())
    {
        int visible = VisibleLines();
        if (line < firstLine) firstLine = line;
        if (line >= firstLine + visible) firstLine = line - visible + 1;
        int maxFirst = std::max(0, static_cast<int>(lines.size()) - visible);
        firstLine =
            std::clamp(firstLine, 0, std::max(maxFirst, line - visible + 1 > 0 ? line - visible + 1 : 0));
    }
    // Word-wrapped text never scrolls sideways.
    if (WordWrapped()) return;
    int width = formatRect.right - formatRect.left;
    if (width <= 0) return;
    const Line& l = lines[static_cast<size_t>(line)];
    // This x is measured from the line's start and ignores alignment. Past either edge, the view
    // jumps an extra quarter width: with width 200, scrollX 0 and a caret at 250, scrollX becomes
    // 250-200+1+50 = 101.
    int x = TextWidth(l.start, selCaret - l.start);
    if (x < scrollX)
        scrollX = std::max(0, x - width / 4);
    else if (x > scrollX + width - 1)
        scrollX = x - width + 1 + width / 4;
    int total = 0;
    for (const Line& ln : lines)
        total = std::max(total, TextWidth(ln.start, ln.length));
    // Nothing scrolled beyond what the text needs.
    scrollX = std::clamp(scrollX, 0, std::max(0, total - width + 1));
    // The clamp may undo the quarter-width jump; this step still keeps the caret itself inside the
    // view.
    if (x > scrollX + width - 1) scrollX = x - width + 1;
}

namespace
{
// Only spaces, tabs and line breaks separate words, so punctuation counts as part of a word.
bool IsWordChar(char16_t c)
{
    return c != u' ' && c != u'\t' && c != u'\r' && c != u'\n';
}
} // namespace

// Skips the blanks before pos, then the word before them: in "ab  cd", from position 6 it goes to
// 4, and from 4 it goes to 0.
int EditState::WordLeft(int pos) const
{
    while (pos > 0 && !IsWordChar(text[static_cast<size_t>(pos) - 1]))
        --pos;
    while (pos > 0 && IsWordChar(text[static_cast<size_t>(pos) - 1]))
        --pos;
    return pos;
}

// Skips the rest of the current word, then the blanks after it, landing at the start of the next
// word: in "ab  cd", from position 0 it goes to 4.
int EditState::WordRight(int pos) const
{
    int n = Length();
    while (pos < n && IsWordChar(text[static_cast<size_t>(pos)]))
        ++pos;
    while (pos < n && !IsWordChar(text[static_cast<size_t>(pos)]))
        ++pos;
    return pos;
}

// ---- The window ----------------------------------------------------------------------------------

namespace
{

// typingRun is set while successive typed characters form one undo step. hasCaret is set while
// this window owns the system caret between gaining and losing focus.
struct EditWindow
{
    EditState state;
    HFONT font = nullptr;
    HWND hwnd = nullptr;
    bool mouseSelecting = false;
    bool typingRun = false;
    bool hasCaret = false;
};

// Owns the state of every edit window, keyed by its handle. An entry is added at WM_NCCREATE and
// erased at WM_NCDESTROY.
std::unordered_map<HWND, std::unique_ptr<EditWindow>>& Edits()
{
    static std::unordered_map<HWND, std::unique_ptr<EditWindow>> edits;
    return edits;
}

EditWindow* Lookup(HWND hwnd)
{
    auto it = Edits().find(hwnd);
    return it == Edits().end() ? nullptr : it->second.get();
}

// Only a child window with a parent sends notifications: a WM_COMMAND carrying its control ID and
// the code.
void Notify(EditWindow& w, WORD code)
{
    HWND parent = GetParent(w.hwnd);
    if (parent && (GetWindowLongW(w.hwnd, GWL_STYLE) & WS_CHILD))
        SendMessageW(parent, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(w.hwnd), code),
                     reinterpret_cast<LPARAM>(w.hwnd));
}

// The line height comes from the current font, or the default GUI font when none is set, and is at
// least 1.
void Measure(EditWindow& w)
{
    HDC dc = GetDC(w.hwnd);
    HGDIOBJ old = SelectObject(dc, w.font ? static_cast<HGDIOBJ>(w.font) : GetStockObject(DEFAULT_GUI_FONT));
    TEXTMETRICW tm{};
    GetTextMetricsW(dc, &tm);
    SelectObject(dc, old);
    ReleaseDC(w.hwnd, dc);
    w.state.lineHeight = std::max<int>(tm.tmHeight, 1);
}

// The format rectangle is the client area minus the margins. A single-line edit starts 1 pixel
// down and is one line tall, and it is centred when the client is taller than a line plus 2: a
// 30-pixel client with 16-pixel lines gets top 7 and bottom 23.
void ResetFormatRect(EditWindow& w)
{
    RECT c;
    GetClientRect(w.hwnd, &c);
    EditState& s = w.state;
    s.formatRect =
        RECT{c.left + s.leftMargin, c.top + (s.Multiline() ? 0 : 1), c.right - s.rightMargin, c.bottom};
    if (!s.Multiline())
    {
        // One line, vertically centred in a tall single-line edit.
        int h = c.bottom - c.top;
        if (h > s.lineHeight + 2) s.formatRect.top = (h - s.lineHeight) / 2;
        s.formatRect.bottom = s.formatRect.top + s.lineHeight;
    }
}

// Only moves the caret while one exists, that is, while the window has focus.
void UpdateCaret(EditWindow& w)
{
    if (!w.hasCaret) return;
    std::vector<EditState::Line> lines = w.state.Layout();
    POINT p = w.state.CaretPoint(lines);
    SetCaretPos(p.x, p.y);
}

// The scroll range covers every layout line, the page is the number of visible rows, and the
// position is firstLine. Only a multi-line edit with WS_VSCROLL has one.
void UpdateScrollBars(EditWindow& w)
{
    LONG style = GetWindowLongW(w.hwnd, GWL_STYLE);
    if (!(style & WS_VSCROLL) || !w.state.Multiline()) return;
    int count = static_cast<int>(w.state.Layout().size());
    SCROLLINFO si{sizeof(SCROLLINFO),
                  SIF_RANGE | SIF_PAGE | SIF_POS | SIF_DISABLENOSCROLL,
                  0,
                  count - 1,
                  static_cast<UINT>(w.state.VisibleLines()),
                  w.state.firstLine,
                  0};
    SetScrollInfo(w.hwnd, SB_VERT, &si, TRUE);
}

// Scrolling comes first, so that the caret and the scroll bar are placed against the new
// firstLine. EN_UPDATE is sent before EN_CHANGE.
void Changed(EditWindow& w, bool notify)
{
    w.state.ScrollToCaret();
    InvalidateRect(w.hwnd, nullptr, TRUE);
    UpdateCaret(w);
    UpdateScrollBars(w);
    if (notify)
    {
        Notify(w, EN_UPDATE);
        Notify(w, EN_CHANGE);
    }
}

// Ends any typing run, so that the next typed character starts a new undo step.
void SelectionMoved(EditWindow& w)
{
    w.typingRun = false;
    w.state.ScrollToCaret();
    InvalidateRect(w.hwnd, nullptr, FALSE);
    UpdateCaret(w);
    UpdateScrollBars(w);
}

bool ReadOnly(EditWindow& w)
{
    return (GetWindowLongW(w.hwnd, GWL_STYLE) & ES_READONLY) != 0;
}

// A read-only edit beeps and stays unchanged.
void Replace(EditWindow& w, const std::u16string& text, bool undo = true)
{
    if (ReadOnly(w))
    {
        MessageBeep(0);
        return;
    }
    int before = w.state.Length() - (w.state.SelEnd() - w.state.SelStart());
    bool changed = w.state.ReplaceSelection(text, undo);
    // EN_MAXTEXT compares the full requested insertion with the limit, so it is sent even when
    // part of the text was inserted.
    if (before + static_cast<int>(text.size()) > w.state.limit) Notify(w, EN_MAXTEXT);
    if (changed) Changed(w, true);
}

// Returns an empty string when the clipboard cannot be opened or holds no Unicode text.
std::u16string ClipboardText(HWND hwnd)
{
    std::u16string out;
    if (!OpenClipboard(hwnd)) return out;
    if (HANDLE h = GetClipboardData(CF_UNICODETEXT))
        if (auto* p = static_cast<const char16_t*>(GlobalLock(h)))
        {
            out = p;
            GlobalUnlock(h);
        }
    CloseClipboard();
    return out;
}

// Nothing is copied from a password edit or from an empty selection. The data is written with a
// terminating zero and then handed to the clipboard.
void Copy(EditWindow& w)
{
    EditState& s = w.state;
    if (s.passwordChar || s.SelStart() == s.SelEnd()) return;
    std::u16string sel =
        s.text.substr(static_cast<size_t>(s.SelStart()), static_cast<size_t>(s.SelEnd() - s.SelStart()));
    if (!OpenClipboard(w.hwnd)) return;
    EmptyClipboard();
    HGLOBAL mem = GlobalAlloc(GMEM_MOVEABLE, (sel.size() + 1) * sizeof(char16_t));
    if (auto* p = static_cast<char16_t*>(GlobalLock(mem)))
    {
        std::copy(sel.begin(), sel.end(), p);
        p[sel.size()] = 0;
        GlobalUnlock(mem);
        SetClipboardData(CF_UNICODETEXT, mem);
    }
    CloseClipboard();
}

// In an ES_NUMBER edit, a paste that contains any non-digit is refused as a whole, with a beep.
void Paste(EditWindow& w)
{
    std::u16string t = ClipboardText(w.hwnd);
    if (GetWindowLongW(w.hwnd, GWL_STYLE) & ES_NUMBER)
        if (std::any_of(t.begin(), t.end(), [](char16_t c) { return c < u'0' || c > u'9'; }))
        {
            MessageBeep(0);
            return;
        }
    w.typingRun = false;
    Replace(w, t);
}

// With no selection, the character after the caret (forward) or before it (backward) is selected,
// a CR LF counting as one. Nothing happens at the text's end or start, respectively.
void DeleteSelectionOr(EditWindow& w, bool forward)
{
    EditState& s = w.state;
    w.typingRun = false;
    if (s.SelStart() == s.SelEnd())
    {
        const int p = s.selCaret;
        if (forward ? p >= s.Length() : p <= 0) return;
        s.selAnchor = forward ? p : s.PreviousChar(p);
        s.selCaret = forward ? s.NextChar(p) : p;
    }
    Replace(w, u"");
}

void MoveCaret(EditWindow& w, int pos, bool extend)
{
    EditState& s = w.state;
    if (extend)
        s.SetSelection(s.selAnchor, pos);
    else
        s.SetSelection(pos, pos);
    SelectionMoved(w);
}

// The layout and the caret's line are taken once, before the move.
void KeyDown(EditWindow& w, WPARAM vk)
{
    EditState& s = w.state;
    bool shift = GetKeyState(VK_SHIFT) < 0, ctrl = GetKeyState(VK_CONTROL) < 0;
    std::vector<EditState::Line> lines = s.Layout();
    int line = s.LineOfChar(lines, s.selCaret);
    const EditState::Line& l = lines[static_cast<size_t>(line)];
    bool hasSel = s.SelStart() != s.SelEnd();
    // desiredX is kept in text coordinates, with scroll added, so successive Up or Down presses
    // return to the same column after crossing a shorter line.
    auto vertical = [&](int delta)
    {
        if (s.desiredX < 0) s.desiredX = s.XOfChar(lines, s.selCaret) + s.scrollX;
        int target = std::clamp(line + delta, 0, static_cast<int>(lines.size()) - 1);
        int y = s.formatRect.top + (target - s.firstLine) * s.lineHeight;
        int keep = s.desiredX;
        int pos = s.CharFromPoint(lines, s.desiredX - s.scrollX, y);
        MoveCaret(w, pos, shift);
        s.desiredX = keep;
    };
    switch (vk)
    {
    case VK_LEFT:
        s.desiredX = -1;
        // Without Shift, Left or Right only collapses an existing selection to its nearer end.
        if (hasSel && !shift)
            MoveCaret(w, s.SelStart(), false);
        else
        {
            MoveCaret(w, ctrl ? s.WordLeft(s.selCaret) : s.PreviousChar(s.selCaret), shift);
        }
        break;
    case VK_RIGHT:
        s.desiredX = -1;
        if (hasSel && !shift)
            MoveCaret(w, s.SelEnd(), false);
        else
        {
            MoveCaret(w, ctrl ? s.WordRight(s.selCaret) : s.NextChar(s.selCaret), shift);
        }
        break;
    case VK_HOME:
        s.desiredX = -1;
        // Home and End go to the ends of the display line; with Ctrl, to the ends of the whole
        // text.
        MoveCaret(w, ctrl ? 0 : l.start, shift);
        break;
    case VK_END:
        s.desiredX = -1;
        MoveCaret(w, ctrl ? s.Length() : l.start + l.length, shift);
        break;
    case VK_UP:
        // In a single-line edit, Up and Down move by one character, like Left and Right.
        if (s.Multiline())
            vertical(-1);
        else
            MoveCaret(w, s.PreviousChar(s.selCaret), shift);
        break;
    case VK_DOWN:
        if (s.Multiline())
            vertical(1);
        else
            MoveCaret(w, s.NextChar(s.selCaret), shift);
        break;
    case VK_PRIOR:
        if (s.Multiline()) vertical(-s.VisibleLines());
        break;
    case VK_NEXT:
        if (s.Multiline()) vertical(s.VisibleLines());
        break;
    case VK_DELETE:
        // Shift+Delete cuts. In a read-only edit, the copy still happens and the delete only
        // beeps.
        if (shift)
        {
            Copy(w);
            DeleteSelectionOr(w, true);
        }
        else if (!ReadOnly(w))
            DeleteSelectionOr(w, true);
        break;
    case VK_INSERT:
        // Ctrl+Insert copies and Shift+Insert pastes.
        if (ctrl)
            Copy(w);
        else if (shift)
            Paste(w);
        break;
    default:
        break;
    }
}

void Char(EditWindow& w, char16_t ch)
{
    EditState& s = w.state;
    LONG style = GetWindowLongW(w.hwnd, GWL_STYLE);
    switch (ch)
    {
    case 1: // Ctrl+A selects the whole text, as the system's later edit controls do
        s.SetSelection(0, s.Length());
        s.desiredX = -1;
        SelectionMoved(w);
        return;
    // The next three cases copy, paste, and cut (copy, then delete forward).
    case 3:
        Copy(w);
        return;
    case 22:
        Paste(w);
        return;
    case 24:
        Copy(w);
        DeleteSelectionOr(w, true);
        return;
    // Undo here is ignored in a read-only edit or when nothing is recorded.
    case 26:
        if (!ReadOnly(w) && s.canUndo)
        {
            s.Undo();
            Changed(w, true);
        }
        return;
    // Deletes backward, or beeps in a read-only edit.
    case 8:
        if (ReadOnly(w))
        {
            MessageBeep(0);
            return;
        }
        DeleteSelectionOr(w, false);
        return;
    // Selects from the start of the word before the caret to the caret, then deletes that span.
    case 127:
        if (!ReadOnly(w))
        {
            s.SetSelection(s.WordLeft(s.selCaret), s.selCaret);
            DeleteSelectionOr(w, false);
        }
        return;
    // In a multi-line edit, Enter inserts CR LF as a step of its own; in a single-line edit it
    // only beeps.
    case u'\r':
        if (s.Multiline())
        {
            w.typingRun = false;
            Replace(w, u"\r\n");
        }
        else
            MessageBeep(0);
        return;
    // A tab is inserted only in a multi-line edit; a single-line edit ignores it.
    case u'\t':
        if (s.Multiline()) Replace(w, u"\t");
        return;
    default:
        break;
    }
    // Every other control character is ignored.
    if (ch < 32) return;
    if ((style & ES_NUMBER) && (ch < u'0' || ch > u'9'))
    {
        MessageBeep(0);
        return;
    }
    if (ReadOnly(w))
    {
        MessageBeep(0);
        return;
    }
    // Typing runs undo as one change.
    bool run = w.typingRun && s.SelStart() == s.SelEnd();
    std::u16string undoText = s.undoText;
    int us = s.undoSelStart, ue = s.undoSelEnd;
    Replace(w, std::u16string(1, ch), true);
    if (run)
    {
        s.undoText = undoText;
        s.undoSelStart = us;
        s.undoSelEnd = ue;
    }
    w.typingRun = true;
}

// Into the device context given (WM_PAINT with a DC, as the class library passes its own), else
// between BeginPaint and EndPaint.
void Paint(EditWindow& w, HDC given)
{
    PAINTSTRUCT ps{};
    // Paints into the device context in wParam when one is given, and otherwise between BeginPaint
    // and EndPaint.
    HDC dc = given ? given : BeginPaint(w.hwnd, &ps);
    int savedDC = SaveDC(dc);
    EditState& s = w.state;
    LONG style = GetWindowLongW(w.hwnd, GWL_STYLE);
    bool enabled = IsWindowEnabled(w.hwnd);
    HWND parent = GetParent(w.hwnd);
    SetTextColor(dc, GetSysColor(enabled ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT));
    SetBkColor(dc, GetSysColor((style & ES_READONLY) || !enabled ? COLOR_BTNFACE : COLOR_WINDOW));
    HBRUSH brush = nullptr;
    // A child asks its parent for a brush: as static colours when read-only or disabled, as edit
    // colours otherwise. The parent may change the DC's colours too.
    if (parent && (style & WS_CHILD))
        brush = reinterpret_cast<HBRUSH>(
            SendMessageW(parent, (style & ES_READONLY) || !enabled ? WM_CTLCOLORSTATIC : WM_CTLCOLOREDIT,
                         reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(w.hwnd)));
    // A disabled edit is drawn in grey text even if the parent set another colour.
    if (!enabled) SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
    COLORREF text = GetTextColor(dc), back = GetBkColor(dc);
    RECT client;
    GetClientRect(w.hwnd, &client);
    if (brush)
        FillRect(dc, &client, brush);
    else
    {
        HBRUSH b = CreateSolidBrush(back);
        FillRect(dc, &client, b);
        DeleteObject(b);
    }
    HGDIOBJ oldFont =
        SelectObject(dc, w.font ? static_cast<HGDIOBJ>(w.font) : GetStockObject(DEFAULT_GUI_FONT));
    // Drawing is clipped to the format rectangle, so text never spills over the margins.
    IntersectClipRect(dc, s.formatRect.left, s.formatRect.top, s.formatRect.right, s.formatRect.bottom);
    std::vector<EditState::Line> lines = s.Layout();
    bool focused = GetFocus() == w.hwnd;
    bool showSel = focused || (style & ES_NOHIDESEL);
    int selS = s.SelStart(), selE = s.SelEnd();
    // One extra row is drawn, for a partly visible line at the bottom.
    int visible = s.VisibleLines() + 1;
    for (int i = s.firstLine; i < static_cast<int>(lines.size()) && i < s.firstLine + visible; ++i)
    {
        const EditState::Line& l = lines[static_cast<size_t>(i)];
        int y = s.formatRect.top + (i - s.firstLine) * s.lineHeight;
        int x0 = s.XOfChar(lines, l.start);
        // Three runs: before, inside and after the selection.
        int a = std::clamp(selS, l.start, l.start + l.length),
            b = std::clamp(selE, l.start, l.start + l.length);
        // With the selection hidden (no focus and no ES_NOHIDESEL), the whole line is drawn as one
        // unselected run.
        if (!showSel) a = b = l.start;
        struct Run
        {
            int from, to;
            bool selected;
        } runs[3] = {{l.start, a, false}, {a, b, true}, {b, l.start + l.length, false}};
        int x = x0;
        for (const Run& r : runs)
        {
            if (r.to <= r.from) continue;
            std::u16string piece = s.Shown(r.from, r.to - r.from);
            if (r.selected)
            {
                SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
                SetBkColor(dc, GetSysColor(COLOR_HIGHLIGHT));
                SetBkMode(dc, OPAQUE);
            }
            else
            {
                SetTextColor(dc, text);
                SetBkColor(dc, back);
                SetBkMode(dc, TRANSPARENT);
            }
            TextOutW(dc, x, y, piece.c_str(), static_cast<int>(piece.size()));
            x += s.TextWidth(r.from, r.to - r.from);
        }
        // A selected line break shows as a small selected block.
        if (showSel && selS <= l.start + l.length && selE > l.start + l.length && l.next > l.start + l.length)
        {
            RECT br{x, y, x + 4, y + s.lineHeight};
            HBRUSH hb = CreateSolidBrush(GetSysColor(COLOR_HIGHLIGHT));
            FillRect(dc, &br, hb);
            DeleteObject(hb);
        }
    }
    SelectObject(dc, oldFont);
    RestoreDC(dc, savedDC);
    // EndPaint runs only when this function called BeginPaint.
    if (!given) EndPaint(w.hwnd, &ps);
}

void ContextMenu(EditWindow& w, LPARAM lParam)
{
    int x = static_cast<short>(LOWORD(lParam)), y = static_cast<short>(HIWORD(lParam));
    // A position of -1,-1 means the menu came from the keyboard, so it opens at the client's
    // top-left corner.
    if (x == -1 && y == -1)
    {
        POINT p{0, 0};
        ClientToScreen(w.hwnd, &p);
        x = p.x;
        y = p.y;
    }
    if (GetFocus() != w.hwnd) SetFocus(w.hwnd);
    UINT cmd = TrackEditContextMenu(w.hwnd, x, y);
    // Select All comes back as EM_SETSEL and is sent with 0 and -1, which selects the whole text;
    // other commands are sent without arguments.
    if (cmd == EM_SETSEL)
        SendMessageW(w.hwnd, EM_SETSEL, 0, -1);
    else if (cmd)
        SendMessageW(w.hwnd, cmd, 0, 0);
}

// Makes the edit's state when its window is created.
LRESULT CreateEdit(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    // The state is built from the creation data. A single-line edit drops CR and LF from the
    // initial text, and ES_PASSWORD masks with '*'.
    auto ew = std::make_unique<EditWindow>();
    ew->hwnd = hwnd;
    auto* cs = reinterpret_cast<CREATESTRUCTW*>(lParam);
    ew->state.style = static_cast<DWORD>(cs->style);
    if (cs->lpszName) ew->state.text = cs->lpszName;
    if (!ew->state.Multiline())
        ew->state.text.erase(std::remove_if(ew->state.text.begin(), ew->state.text.end(),
                                            [](char16_t c) { return c == u'\r' || c == u'\n'; }),
                             ew->state.text.end());
    if (cs->style & ES_PASSWORD) ew->state.passwordChar = u'*';
    HWND h = hwnd;
    EditWindow* raw = ew.get();
    // The measure callback uses the window's current font, so widths follow WM_SETFONT. Its
    // pointer stays valid for as long as the map holds the entry.
    ew->state.measure = [raw, h](const char16_t* t, int n)
    {
        HDC dc = GetDC(h);
        HGDIOBJ old =
            SelectObject(dc, raw->font ? static_cast<HGDIOBJ>(raw->font) : GetStockObject(DEFAULT_GUI_FONT));
        SIZE sz{0, 0};
        GetTextExtentPoint32W(dc, t, n, &sz);
        SelectObject(dc, old);
        ReleaseDC(h, dc);
        return static_cast<int>(sz.cx);
    };
    // The entry is stored before Measure runs, and returning TRUE lets creation go on.
    Edits()[hwnd] = std::move(ew);
    Measure(*raw);
    DefWindowProcW(hwnd, msg, wParam, lParam);
    return TRUE;
}

// Creation sizes, text, font, painting, focus and keys.
std::optional<LRESULT> WindowMessage(EditWindow* w, UINT msg, WPARAM wParam, LPARAM lParam)
{
    HWND hwnd = w->hwnd;
    EditState& s = w->state;
    switch (msg)
    {
    case WM_CREATE:
    case WM_SIZE:
        // A rectangle set by EM_SETRECT is kept across resizes.
        if (!s.formatRectSet) ResetFormatRect(*w);
        s.ScrollToCaret();
        UpdateScrollBars(*w);
        InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
    case WM_STYLECHANGED:
        if (wParam == static_cast<WPARAM>(GWL_STYLE))
        {
            s.style = reinterpret_cast<STYLESTRUCT*>(lParam)->styleNew;
            InvalidateRect(hwnd, nullptr, TRUE);
        }
        return 0;
    // New text loses CR and LF in a single-line edit and is cut to the limit. The selection,
    // scrolling, modified flag, undo and typing run are all reset. DefWindowProcW also stores the
    // text as the window text.
    case WM_SETTEXT:
    {
        const char16_t* t = reinterpret_cast<const char16_t*>(lParam);
        std::u16string nt = t ? t : u"";
        if (!s.Multiline())
            nt.erase(
                std::remove_if(nt.begin(), nt.end(), [](char16_t c) { return c == u'\r' || c == u'\n'; }),
                nt.end());
        if (static_cast<int>(nt.size()) > s.limit) nt.resize(static_cast<size_t>(s.limit));
        s.text = nt;
        s.selAnchor = s.selCaret = 0;
        s.scrollX = 0;
        s.firstLine = 0;
        s.modified = false;
        s.canUndo = false;
        w->typingRun = false;
        DefWindowProcW(hwnd, msg, wParam, lParam);
        Changed(*w, true);
        return TRUE;
    }
    // Copies at most size-1 units and always writes the terminating zero, returning the count
    // copied; with no buffer or no room, it returns 0.
    case WM_GETTEXT:
    {
        auto* buf = reinterpret_cast<char16_t*>(lParam);
        int size = static_cast<int>(wParam);
        if (!buf || size <= 0) return 0;
        int n = std::min(s.Length(), size - 1);
        std::copy(s.text.begin(), s.text.begin() + n, buf);
        buf[n] = 0;
        return n;
    }
    case WM_GETTEXTLENGTH:
        return s.Length();
    case WM_SETFONT:
        w->font = reinterpret_cast<HFONT>(wParam);
        Measure(*w);
        if (!s.formatRectSet) ResetFormatRect(*w);
        if (LOWORD(lParam)) InvalidateRect(hwnd, nullptr, TRUE);
        UpdateCaret(*w);
        return 0;
    case WM_GETFONT:
        return reinterpret_cast<LRESULT>(w->font);
    case WM_ERASEBKGND:
        // Returns 1 because Paint fills the whole client area itself.
        return 1;
    case WM_PAINT:
        Paint(*w, reinterpret_cast<HDC>(wParam));
        return 0;
    case WM_ENABLE:
        InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
    case WM_SETFOCUS:
        // The caret is 1 pixel wide and one line tall.
        CreateCaret(hwnd, nullptr, 1, s.lineHeight);
        w->hasCaret = true;
        UpdateCaret(*w);
        ShowCaret(hwnd);
        InvalidateRect(hwnd, nullptr, FALSE);
        Notify(*w, EN_SETFOCUS);
        return 0;
    case WM_KILLFOCUS:
        if (w->hasCaret)
        {
            DestroyCaret();
            w->hasCaret = false;
        }
        w->mouseSelecting = false;
        InvalidateRect(hwnd, nullptr, FALSE);
        Notify(*w, EN_KILLFOCUS);
        return 0;
    case WM_GETDLGCODE:
    {
        LRESULT code = DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
        // A multi-line edit also asks for Enter, Tab and the other keys that a dialog would
        // otherwise take.
        if (s.Multiline()) code |= DLGC_WANTALLKEYS;
        return code;
    }
    case WM_KEYDOWN:
        KeyDown(*w, wParam);
        return 0;
    case WM_CONTEXTMENU:
        ContextMenu(*w, lParam);
        return 0;
    default:
        return std::nullopt;
    }
}

// Selecting with the mouse, the cursor and the wheel.
std::optional<LRESULT> MouseMessage(EditWindow* w, UINT msg, WPARAM wParam, LPARAM lParam)
{
    HWND hwnd = w->hwnd;
    EditState& s = w->state;
    switch (msg)
    {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    {
        if (GetFocus() != hwnd) SetFocus(hwnd);
        std::vector<EditState::Line> lines = s.Layout();
        int pos =
            s.CharFromPoint(lines, static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam)));
        // A double click selects the run of text around the point up to a space or a line break;
        // unlike word movement, tabs do not end it.
        if (msg == WM_LBUTTONDBLCLK)
        {
            int b = pos, e = pos;
            while (b > 0 && s.text[static_cast<size_t>(b) - 1] != u' ' &&
                   s.text[static_cast<size_t>(b) - 1] != u'\n')
                --b;
            while (e < s.Length() && s.text[static_cast<size_t>(e)] != u' ' &&
                   s.text[static_cast<size_t>(e)] != u'\r')
                ++e;
            s.SetSelection(b, e);
            SelectionMoved(*w);
            return 0;
        }
        s.desiredX = -1;
        MoveCaret(*w, pos, (wParam & MK_SHIFT) != 0);
        // While the button is down, the mouse is captured so dragging outside the window keeps
        // extending the selection.
        w->mouseSelecting = true;
        SetCapture(hwnd);
        return 0;
    }
    case WM_MOUSEMOVE:
        if (w->mouseSelecting && GetCapture() == hwnd)
        {
            std::vector<EditState::Line> lines = s.Layout();
            int pos = s.CharFromPoint(lines, static_cast<short>(LOWORD(lParam)),
                                      static_cast<short>(HIWORD(lParam)));
            if (pos != s.selCaret) MoveCaret(*w, pos, true);
        }
        return 0;
    case WM_LBUTTONUP:
        if (w->mouseSelecting)
        {
            w->mouseSelecting = false;
            if (GetCapture() == hwnd) ReleaseCapture();
        }
        return 0;
    case WM_CAPTURECHANGED:
        w->mouseSelecting = false;
        return 0;
    case WM_SETCURSOR:
        if (LOWORD(lParam) == HTCLIENT)
        {
            SetCursor(LoadCursorW(nullptr, IDC_IBEAM));
            return TRUE;
        }
        return DefWindowProcW(hwnd, msg, wParam, lParam);
    case WM_MOUSEWHEEL:
        if (s.Multiline())
        {
            // Scrolls three lines per full notch; a wheel delta smaller than one notch scrolls
            // nothing. A forward notch of +120 moves firstLine back by 3.
            int delta = GET_WHEEL_DELTA_WPARAM(wParam) / WHEEL_DELTA * 3;
            int count = static_cast<int>(s.Layout().size());
            s.firstLine = std::clamp(s.firstLine - delta, 0, std::max(0, count - s.VisibleLines()));
            InvalidateRect(hwnd, nullptr, FALSE);
            UpdateCaret(*w);
            UpdateScrollBars(*w);
            return 0;
        }
        return DefWindowProcW(hwnd, msg, wParam, lParam);
    default:
        return std::nullopt;
    }
}

// Scrolling by lines and pages.
std::optional<LRESULT> ScrollMessage(EditWindow* w, UINT msg, WPARAM wParam, LPARAM lParam)
{
    HWND hwnd = w->hwnd;
    EditState& s = w->state;
    switch (msg)
    {
    case WM_VSCROLL:
    case EM_SCROLL:
    {
        // SB_BOTTOM asks for line count and is pulled back by the clamp so that the last page
        // fills the view. A thumb position is read as a signed 16-bit value.
        int count = static_cast<int>(s.Layout().size());
        int page = s.VisibleLines();
        int first = s.firstLine;
        switch (LOWORD(wParam))
        {
        case SB_LINEUP:
            --first;
            break;
        case SB_LINEDOWN:
            ++first;
            break;
        case SB_PAGEUP:
            first -= page;
            break;
        case SB_PAGEDOWN:
            first += page;
            break;
        case SB_THUMBTRACK:
        case SB_THUMBPOSITION:
            first = static_cast<short>(HIWORD(wParam));
            break;
        case SB_TOP:
            first = 0;
            break;
        case SB_BOTTOM:
            first = count;
            break;
        default:
            break;
        }
        s.firstLine = std::clamp(first, 0, std::max(0, count - page));
        InvalidateRect(hwnd, nullptr, FALSE);
        UpdateCaret(*w);
        UpdateScrollBars(*w);
        return msg == EM_SCROLL ? MAKELRESULT(s.firstLine - first, 1) : 0;
    }
    case EM_GETFIRSTVISIBLELINE:
        // A single-line edit always reports 0.
        return s.Multiline() ? s.firstLine : 0;
    case EM_SCROLLCARET:
        s.ScrollToCaret();
        InvalidateRect(hwnd, nullptr, FALSE);
        UpdateCaret(*w);
        return TRUE;
    case EM_LINESCROLL:
    {
        int count = static_cast<int>(s.Layout().size());
        // lParam counts lines to scroll. Unlike the scroll bar, this can scroll until only the
        // last line is at the top.
        s.firstLine = std::clamp(s.firstLine + static_cast<int>(lParam), 0, std::max(0, count - 1));
        InvalidateRect(hwnd, nullptr, FALSE);
        UpdateCaret(*w);
        return TRUE;
    }
    default:
        return std::nullopt;
    }
}

// Typing, the clipboard, undo and the selection.
std::optional<LRESULT> EditingMessage(EditWindow* w, UINT msg, WPARAM wParam, LPARAM lParam)
{
    EditState& s = w->state;
    switch (msg)
    {
    case WM_CHAR:
        Char(*w, static_cast<char16_t>(wParam));
        return 0;
    case WM_CUT:
        Copy(*w);
        DeleteSelectionOr(*w, true);
        return 0;
    case WM_COPY:
        Copy(*w);
        return 0;
    case WM_PASTE:
        Paste(*w);
        return 0;
    case WM_CLEAR:
        if (s.SelStart() != s.SelEnd()) DeleteSelectionOr(*w, true);
        return 0;
    case WM_UNDO:
    case EM_UNDO:
        if (!s.canUndo) return FALSE;
        s.Undo();
        w->typingRun = false;
        Changed(*w, true);
        return TRUE;
    case EM_CANUNDO:
        return s.canUndo;
    case EM_EMPTYUNDOBUFFER:
        s.canUndo = false;
        return 0;
    case EM_GETSEL:
        // The out pointers get the full offsets, while the packed result caps each at 0xFFFF.
        if (wParam) *reinterpret_cast<DWORD*>(wParam) = static_cast<DWORD>(s.SelStart());
        if (lParam) *reinterpret_cast<DWORD*>(lParam) = static_cast<DWORD>(s.SelEnd());
        return MAKELRESULT(std::min(s.SelStart(), 0xFFFF), std::min(s.SelEnd(), 0xFFFF));
    case EM_SETSEL:
    {
        int a = static_cast<int>(wParam), b = static_cast<int>(lParam);
        // A start of -1 removes the selection and leaves the caret where it is.
        if (a == -1)
            s.SetSelection(s.selCaret, s.selCaret);
        else
        {
            // Any other negative end reads as -1 (to the end), a negative start as 0.
            if (b < 0 || b > s.Length()) b = s.Length();
            a = std::clamp(a, 0, s.Length());
            s.SetSelection(a, b);
        }
        s.desiredX = -1;
        SelectionMoved(*w);
        return 0;
    }
    case EM_REPLACESEL:
    {
        const char16_t* t = reinterpret_cast<const char16_t*>(lParam);
        w->typingRun = false;
        // A non-zero wParam makes the replacement undoable.
        bool changed = s.ReplaceSelection(t ? t : u"", wParam != 0);
        if (changed) Changed(*w, true);
        return 0;
    }
    default:
        return std::nullopt;
    }
}

// The format rectangle, margins and the edit's settings.
std::optional<LRESULT> FormatMessage(EditWindow* w, UINT msg, WPARAM wParam, LPARAM lParam)
{
    HWND hwnd = w->hwnd;
    EditState& s = w->state;
    switch (msg)
    {
    case EM_GETRECT:
        if (lParam) *reinterpret_cast<RECT*>(lParam) = s.formatRect;
        return 0;
    // A null rectangle restores the default one computed from the client and margins. Only
    // EM_SETRECT repaints.
    case EM_SETRECT:
    case EM_SETRECTNP:
        if (lParam)
        {
            s.formatRect = *reinterpret_cast<const RECT*>(lParam);
            s.formatRectSet = true;
        }
        else
        {
            s.formatRectSet = false;
            ResetFormatRect(*w);
        }
        s.ScrollToCaret();
        UpdateCaret(*w);
        if (msg == EM_SETRECT) InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
    case EM_SETMARGINS:
    {
        int left = LOWORD(lParam), right = HIWORD(lParam);
        // EC_USEFONTINFO gives a 1-pixel margin.
        if (wParam & EC_LEFTMARGIN) s.leftMargin = left == EC_USEFONTINFO ? 1 : left;
        if (wParam & EC_RIGHTMARGIN) s.rightMargin = right == EC_USEFONTINFO ? 1 : right;
        if (!s.formatRectSet) ResetFormatRect(*w);
        s.ScrollToCaret();
        InvalidateRect(hwnd, nullptr, TRUE);
        UpdateCaret(*w);
        return 0;
    }
    case EM_GETMARGINS:
        return MAKELRESULT(s.leftMargin, s.rightMargin);
    case EM_GETMODIFY:
        return s.modified;
    case EM_SETMODIFY:
        s.modified = wParam != 0;
        return 0;
    case EM_LIMITTEXT:
        // Zero, or any larger value, sets the largest limit; text already longer is kept.
        s.limit = wParam == 0 ? 0x7FFFFFFE : static_cast<int>(std::min<WPARAM>(wParam, 0x7FFFFFFE));
        return 0;
    case EM_GETLIMITTEXT:
        return s.limit;
    case EM_SETREADONLY:
    {
        LONG style = GetWindowLongW(hwnd, GWL_STYLE);
        SetWindowLongW(hwnd, GWL_STYLE, wParam ? (style | ES_READONLY) : (style & ~ES_READONLY));
        // The style is read back so that the state matches the window.
        s.style = static_cast<DWORD>(GetWindowLongW(hwnd, GWL_STYLE));
        InvalidateRect(hwnd, nullptr, TRUE);
        return TRUE;
    }
    case EM_SETPASSWORDCHAR:
        // A zero character turns masking off, since Shown then uses the real text.
        s.passwordChar = static_cast<char16_t>(wParam);
        InvalidateRect(hwnd, nullptr, TRUE);
        UpdateCaret(*w);
        return 0;
    case EM_GETPASSWORDCHAR:
        return s.passwordChar;
    default:
        return std::nullopt;
    }
}

// Lines and the positions of characters.
std::optional<LRESULT> LineMessage(EditWindow* w, UINT msg, WPARAM wParam, LPARAM lParam)
{
    EditState& s = w->state;
    switch (msg)
    {
    case EM_GETLINECOUNT:
        return static_cast<LRESULT>(s.Layout().size());
    case EM_LINEINDEX:
    {
        std::vector<EditState::Line> lines = s.Layout();
        // A line of -1 means the caret's line; a line outside the layout gives -1.
        int line =
            static_cast<int>(wParam) == -1 ? s.LineOfChar(lines, s.selCaret) : static_cast<int>(wParam);
        if (line < 0 || line >= static_cast<int>(lines.size())) return -1;
        return lines[static_cast<size_t>(line)].start;
    }
    case EM_LINEFROMCHAR:
    {
        std::vector<EditState::Line> lines = s.Layout();
        int pos = static_cast<int>(wParam) == -1 ? s.selCaret : static_cast<int>(wParam);
        return s.LineOfChar(lines, std::clamp(pos, 0, s.Length()));
    }
    case EM_LINELENGTH:
    {
        std::vector<EditState::Line> lines = s.Layout();
        int pos = static_cast<int>(wParam);
        // A position of -1 gives 0. Any other position is clamped and gives the shown length of
        // its display line.
        if (pos == -1) return 0;
        return lines[static_cast<size_t>(s.LineOfChar(lines, std::clamp(pos, 0, s.Length())))].length;
    }
    case EM_GETLINE:
    {
        std::vector<EditState::Line> lines = s.Layout();
        int line = static_cast<int>(wParam);
        auto* buf = reinterpret_cast<char16_t*>(lParam);
        if (!buf || line < 0 || line >= static_cast<int>(lines.size())) return 0;
        // On input, the first WORD of the buffer holds its capacity. The copy has no terminating
        // zero, and the count copied is returned.
        int size = *reinterpret_cast<WORD*>(buf);
        const EditState::Line& l = lines[static_cast<size_t>(line)];
        int n = std::min(l.length, size);
        std::copy(s.text.begin() + l.start, s.text.begin() + l.start + n, buf);
        return n;
    }
    case EM_POSFROMCHAR:
    {
        std::vector<EditState::Line> lines = s.Layout();
        int pos = static_cast<int>(wParam);
        if (pos < 0 || pos > s.Length()) return -1;
        int line = s.LineOfChar(lines, pos);
        // Returns the client x and y packed into the low and high words; a position beyond the
        // text gives -1.
        return MAKELRESULT(s.XOfChar(lines, pos), s.formatRect.top + (line - s.firstLine) * s.lineHeight);
    }
    case EM_CHARFROMPOS:
    {
        std::vector<EditState::Line> lines = s.Layout();
        int pos =
            s.CharFromPoint(lines, static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam)));
        // The low word is the nearest position and the high word its line.
        return MAKELRESULT(pos, s.LineOfChar(lines, pos));
    }
    default:
        return std::nullopt;
    }
}

LRESULT CALLBACK EditWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    // The state is created at WM_NCCREATE. Messages for a window without state go to
    // DefWindowProcW.
    if (msg == WM_NCCREATE) return CreateEdit(hwnd, msg, wParam, lParam);
    EditWindow* w = Lookup(hwnd);
    if (!w) return DefWindowProcW(hwnd, msg, wParam, lParam);
    // The caret and the state are released at WM_NCDESTROY, the last message the window gets.
    if (msg == WM_NCDESTROY)
    {
        if (w->hasCaret) DestroyCaret();
        Edits().erase(hwnd);
        return DefWindowProcW(hwnd, msg, wParam, lParam);
    }
    using Handler = std::optional<LRESULT> (*)(EditWindow*, UINT, WPARAM, LPARAM);
    // The handlers are tried in order, and the first one that returns a value answers the message.
    for (Handler handler :
         {WindowMessage, MouseMessage, ScrollMessage, EditingMessage, FormatMessage, LineMessage})
    {
        if (std::optional<LRESULT> result = handler(w, msg, wParam, lParam)) return *result;
    }
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}

} // namespace

ATOM RegisterEditClass()
{
    // Registers the class with double clicks and an I-beam cursor, then returns what GetClassInfoW
    // reports for "EDIT" as the ATOM.
    EnsureWindowClass(u"EDIT", EditWndProc, CS_DBLCLKS | CS_GLOBALCLASS, IDC_IBEAM);
    WNDCLASSW wc{};
    return static_cast<ATOM>(GetClassInfoW(nullptr, u"EDIT", &wc));
}

EditState* EditStateOf(HWND window)
{
    // Returns null for any window without edit state.
    EditWindow* w = Lookup(window);
    return w ? &w->state : nullptr;
}

UINT TrackEditContextMenu(HWND window, int x, int y)
{
    EditState* s = EditStateOf(window);
    if (!s) return 0;
    bool readOnly = (GetWindowLongW(window, GWL_STYLE) & ES_READONLY) != 0;
    bool sel = s->SelStart() != s->SelEnd();
    bool clip = IsClipboardFormatAvailable(CF_UNICODETEXT) != FALSE;
    // Each item's tag holds the message to send back; separators carry 0. Cut and Copy are
    // disabled in password edits, and Select All is disabled when the text is empty or already
    // wholly selected.
    TObjectPtr<TMenuItem> root(make<TMenuItem>(nullptr));
    struct Entry
    {
        const char16_t* caption;
        UINT command;
        bool enabled;
    } entries[] = {
        {u"&Undo", WM_UNDO, s->canUndo && !readOnly},
        {u"-", 0, true},
        {u"Cu&t", WM_CUT, sel && !readOnly && !s->passwordChar},
        {u"&Copy", WM_COPY, sel && !s->passwordChar},
        {u"&Paste", WM_PASTE, clip && !readOnly},
        {u"&Delete", WM_CLEAR, sel && !readOnly},
        {u"-", 0, true},
        {u"Select &All", EM_SETSEL, !(s->SelStart() == 0 && s->SelEnd() == s->Length()) && s->Length() > 0},
    };
    for (const Entry& e : entries)
    {
        TMenuItem* item = make<TMenuItem>(root.get());
        item->SetCaption(e.caption);
        item->SetEnabled(e.enabled);
        item->SetTag(static_cast<intptr_t>(e.command));
        root->Add(item);
    }
    TMenuItem* chosen = TrackMenu(root.get(), nullptr, x, y, paLeft);
    // A dismissed menu returns 0.
    return chosen ? static_cast<UINT>(chosen->Tag()) : 0;
}

} // namespace pal
