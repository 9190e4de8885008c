#pragma once
// The "EDIT" window class of the stand-in platform: single- and multi-line text editing with a
// caret, selection by keyboard and mouse, word wrap, horizontal and vertical scrolling, the
// clipboard, one level of undo, a context menu, and the EM_* messages. Notifications go to the
// parent as WM_COMMAND (EN_CHANGE, EN_UPDATE, EN_SETFOCUS, EN_KILLFOCUS, EN_MAXTEXT).
// The class is registered on first use (RegisterEditClass); TCustomEdit subclasses it.

#include <functional>
#include <vector>

#include "platform/gfx/types.h"
#include "platform/rtl/ustring.h"
#include "platform/win32/windows.h"

#ifndef ES_LEFT
#define ES_LEFT 0x0000L
#define ES_CENTER 0x0001L
#define ES_RIGHT 0x0002L
#define ES_MULTILINE 0x0004L
#define ES_UPPERCASE 0x0008L
#define ES_LOWERCASE 0x0010L
#define ES_PASSWORD 0x0020L
#define ES_AUTOVSCROLL 0x0040L
#define ES_AUTOHSCROLL 0x0080L
#define ES_NOHIDESEL 0x0100L
#define ES_OEMCONVERT 0x0400L
#define ES_READONLY 0x0800L
#define ES_WANTRETURN 0x1000L
#define ES_NUMBER 0x2000L
#endif

#ifndef EN_SETFOCUS
#define EN_SETFOCUS 0x0100
#define EN_KILLFOCUS 0x0200
#define EN_CHANGE 0x0300
#define EN_UPDATE 0x0400
#define EN_ERRSPACE 0x0500
#define EN_MAXTEXT 0x0501
#define EN_HSCROLL 0x0601
#define EN_VSCROLL 0x0602
#endif

#ifndef EM_GETSEL
#define EM_GETSEL 0x00B0
#define EM_SETSEL 0x00B1
#define EM_GETRECT 0x00B2
#define EM_SETRECT 0x00B3
#define EM_SETRECTNP 0x00B4
#define EM_SCROLL 0x00B5
#define EM_LINESCROLL 0x00B6
#define EM_SCROLLCARET 0x00B7
#define EM_GETMODIFY 0x00B8
#define EM_SETMODIFY 0x00B9
#define EM_GETLINECOUNT 0x00BA
#define EM_LINEINDEX 0x00BB
#define EM_SETHANDLE 0x00BC
#define EM_GETHANDLE 0x00BD
#define EM_GETTHUMB 0x00BE
#define EM_LINELENGTH 0x00C1
#define EM_REPLACESEL 0x00C2
#define EM_GETLINE 0x00C4
#define EM_LIMITTEXT 0x00C5
#define EM_CANUNDO 0x00C6
#define EM_UNDO 0x00C7
#define EM_FMTLINES 0x00C8
#define EM_LINEFROMCHAR 0x00C9
#define EM_SETTABSTOPS 0x00CB
#define EM_SETPASSWORDCHAR 0x00CC
#define EM_EMPTYUNDOBUFFER 0x00CD
#define EM_GETFIRSTVISIBLELINE 0x00CE
#define EM_SETREADONLY 0x00CF
#define EM_GETPASSWORDCHAR 0x00D2
#define EM_SETMARGINS 0x00D3
#define EM_GETMARGINS 0x00D4
#define EM_SETLIMITTEXT EM_LIMITTEXT
#define EM_GETLIMITTEXT 0x00D5
#define EM_POSFROMCHAR 0x00D6
#define EM_CHARFROMPOS 0x00D7
#endif

#ifndef EC_LEFTMARGIN
#define EC_LEFTMARGIN 0x0001
#define EC_RIGHTMARGIN 0x0002
#define EC_USEFONTINFO 0xffff
#endif

#ifndef WM_CUT
#define WM_CUT 0x0300
#define WM_COPY 0x0301
#define WM_PASTE 0x0302
#define WM_CLEAR 0x0303
#define WM_UNDO 0x0304
#endif

namespace pal
{

// The text, caret and selection of one edit, with its layout. Positions are UTF-16 indexes from 0
// into the text (CR LF line breaks in a multi-line edit). Independent of windows, so the layout
// rules can be tested alone; the window procedure owns one per window.
class EditState
{
public:
    struct Line
    {
        int start;  // first character
        int length; // characters shown (without the line break)
        int next;   // first character of the next line
    };

    // Text width of a piece of text in the edit's font.
    using MeasureFn = std::function<int(const char16_t* text, int length)>;

    DWORD style = 0;
    std::u16string text;
    int selAnchor = 0; // the fixed end of the selection
    int selCaret = 0;  // the moving end (where the caret is)
    int limit = 0x7FFFFFFE;
    bool modified = false;
    char16_t passwordChar = 0;
    int leftMargin = 1;
    int rightMargin = 1;
    RECT formatRect{0, 0, 0, 0};
    bool formatRectSet = false; // EM_SETRECT(NP) given: kept over size changes
    int lineHeight = 13;
    int scrollX = 0;   // pixels scrolled to the left (single-line and unwrapped multi-line)
    int firstLine = 0; // first visible line (multi-line)
    int desiredX = -1; // caret x kept over Up/Down (-1: take the caret's)
    std::u16string undoText;
    int undoSelStart = 0;
    int undoSelEnd = 0;
    bool canUndo = false;
    MeasureFn measure;

    bool Multiline() const { return (style & ES_MULTILINE) != 0; }
    bool WordWrapped() const { return Multiline() && (style & ES_AUTOHSCROLL) == 0; }
    int SelStart() const { return std::min(selAnchor, selCaret); }
    int SelEnd() const { return std::max(selAnchor, selCaret); }
    int Length() const { return static_cast<int>(text.size()); }

    // The lines as shown: split at CR LF (and LF), wrapped at word breaks to the format width.
    std::vector<Line> Layout() const;
    int LineOfChar(const std::vector<Line>& lines, int pos) const;
    // The text as drawn (password characters replace the text).
    std::u16string Shown(int start, int length) const;
    int TextWidth(int start, int length) const;
    // Client x (before scrolling) of a position within its line.
    int XOfChar(const std::vector<Line>& lines, int pos) const;
    // The position nearest to a client point.
    int CharFromPoint(const std::vector<Line>& lines, int x, int y) const;
    // Caret client point (top of the line).
    POINT CaretPoint(const std::vector<Line>& lines) const;

    // Clamped to the text, and never inside a CR LF pair or a surrogate pair.
    void SetSelection(int anchor, int caret);
    // The caret's positions before and after pos: a CR LF pair and a surrogate pair are one step.
    int PreviousChar(int pos) const;
    int NextChar(int pos) const;
    // Whether pos falls between the CR and the LF of a line break.
    bool SplitsLineBreak(int pos) const;
    // Replaces the selection with text (filtered by the style: case, digits, one line, limit);
    // returns false when nothing changed. canUndo keeps the text before the change.
    bool ReplaceSelection(const std::u16string& replacement, bool keepUndo);
    void Undo();
    // Keeps the caret in view by moving scrollX/firstLine.
    void ScrollToCaret();
    int VisibleLines() const;
    // Word boundaries for Ctrl+arrows and double clicks.
    int WordLeft(int pos) const;
    int WordRight(int pos) const;
};

// Registers the "EDIT" class once (with CS_DBLCLKS); returns its atom.
ATOM RegisterEditClass();
// The state behind an edit window, or null for another window.
EditState* EditStateOf(HWND window);
// The edit's standard context menu (Undo, Cut, Copy, Paste, Delete, Select All) at a screen point;
// answers the command chosen (WM_UNDO, WM_CUT...) or 0. Uses the popup menu's modal loop.
UINT TrackEditContextMenu(HWND window, int x, int y);

} // namespace pal
