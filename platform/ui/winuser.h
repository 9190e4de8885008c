/*
 * Declares the window-system interface the rest of the program is written against: the structures
 * passed through calls and messages, the numbers for messages, styles, flags and errors, and the
 * functions grouped by area. A window is made from a registered class, and its WNDPROC receives
 * messages either at once through SendMessageW, or later, after PostMessageW or injected input,
 * when GetMessageW or PeekMessageW take them off the single queue and DispatchMessageW hands them
 * on. Painting takes the same path: invalidation leaves an update region that is delivered as
 * WM_PAINT, which BeginPaint and EndPaint consume. The objects behind the handles and the shared
 * queue state are the pal types in window.h, and timers run on that state's own clock rather than
 * on wall time.
 */
#pragma once
// USER of the stand-in platform: windows and their classes, the message queue, painting, geometry,
// focus, activation and capture, mouse and keyboard input, timers, scroll bars, the caret, the
// clipboard and cursors. Message numbers and constants keep the original platform's values.
//
// One user-interface thread: every function here is meant to be called from it. Window handles come
// from the platform's handle table, so a destroyed window's handle fails like an invalid one.
// Unlike the original, where any thread may own windows, SendMessageW to another thread's window
// runs on that thread and PostMessageW works from any thread, the stand-in keeps one unlocked queue
// for the thread that first used the window system: creating a window, sending or posting from any
// other thread stops the program with a message instead of racing.

#include "platform/gfx/wingdi.h"
#include "platform/win32/shell.h"
#include "platform/win32/win_types.h"

// ---- Types --------------------------------------------------------------------------------------

typedef LRESULT(CALLBACK* WNDPROC)(HWND, UINT, WPARAM, LPARAM);
// Receives the window, WM_TIMER, the timer's id and a time; a timer set with a procedure keeps it
// in pal::Timer::proc.
typedef void(CALLBACK* TIMERPROC)(HWND, UINT, UINT_PTR, DWORD);
// Enumeration callbacks return FALSE to stop the walk early; the LPARAM given to the Enum call is
// passed through unchanged.
typedef BOOL(CALLBACK* WNDENUMPROC)(HWND, LPARAM);
typedef BOOL(CALLBACK* MONITORENUMPROC)(HMONITOR, HDC, LPRECT, LPARAM);
// An opaque handle for a batch of moves built by BeginDeferWindowPos and DeferWindowPos and
// applied by EndDeferWindowPos.
DECLARE_HANDLE(HDWP);

// Packs a 16-bit number into a pointer so name parameters can take either a string or a number:
// MAKEINTRESOURCEW(32512) is a pointer whose value is 32512, and the (WORD) cast drops higher
// bits, so 0x12345 becomes 0x2345.
#define MAKEINTRESOURCEW(i) ((LPWSTR)((ULONG_PTR)((WORD)(i))))
#define MAKEINTRESOURCE MAKEINTRESOURCEW
// Tells the two kinds apart by the high bits alone: any value below 0x10000 counts as a number, so
// IS_INTRESOURCE(IDC_ARROW) holds, while a pointer at or above 0x10000 is taken as a string.
#define IS_INTRESOURCE(r) ((((ULONG_PTR)(r)) >> 16) == 0)
// Class-name parameters accept an ATOM the same way, such as the one RegisterClassExW returned, so
// a class can be named without its string.
#define MAKEINTATOM(i) ((LPWSTR)((ULONG_PTR)((WORD)(i))))

// The caller sets cbSize to sizeof(WNDCLASSEXW). The fields correspond to pal::WindowClass;
// cbClsExtra and cbWndExtra are byte counts for extra storage per class and per window, the latter
// kept in Window::extra.
struct WNDCLASSEXW
{
    UINT cbSize;
    UINT style;
    WNDPROC lpfnWndProc;
    int cbClsExtra;
    int cbWndExtra;
    HINSTANCE hInstance;
    HICON hIcon;
    HCURSOR hCursor;
    HBRUSH hbrBackground;
    LPCWSTR lpszMenuName;
    LPCWSTR lpszClassName;
    HICON hIconSm;
};
typedef WNDCLASSEXW* LPWNDCLASSEXW;
typedef WNDCLASSEXW WNDCLASSEX;

// The same fields without cbSize and hIconSm, for RegisterClassW.
struct WNDCLASSW
{
    UINT style;
    WNDPROC lpfnWndProc;
    int cbClsExtra;
    int cbWndExtra;
    HINSTANCE hInstance;
    HICON hIcon;
    HCURSOR hCursor;
    HBRUSH hbrBackground;
    LPCWSTR lpszMenuName;
    LPCWSTR lpszClassName;
};
typedef WNDCLASSW* LPWNDCLASSW;
typedef WNDCLASSW WNDCLASS;

// Reaches the window procedure through lParam of WM_NCCREATE and WM_CREATE, with lpCreateParams
// holding CreateWindowExW's last argument. The fields run opposite to the argument order (cy, cx,
// y, x), so fill and read them by name; hMenu carries the menu argument, which for a child window
// is its id.
struct CREATESTRUCTW
{
    LPVOID lpCreateParams;
    HINSTANCE hInstance;
    HMENU hMenu;
    HWND hwndParent;
    int cy;
    int cx;
    int y;
    int x;
    LONG style;
    LPCWSTR lpszName;
    LPCWSTR lpszClass;
    DWORD dwExStyle;
};
typedef CREATESTRUCTW* LPCREATESTRUCTW;
typedef CREATESTRUCTW CREATESTRUCT;

// Filled by retrieval and read by DispatchMessageW; a null hwnd marks a message for the thread
// rather than a window. time and pt record when the message arose and where the cursor was in
// screen coordinates, and GetMessageTime and GetMessagePos answer from the last message retrieved
// (UiState::current).
struct MSG
{
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    DWORD time;
    POINT pt;
};
typedef MSG* LPMSG;
typedef MSG* PMSG;

// Filled by BeginPaint and handed back unchanged to EndPaint. hdc draws on the client area,
// rcPaint is the bounding rectangle of the update region in client coordinates, and fErase says
// the background still needs erasing because WM_ERASEBKGND was answered with zero. The remaining
// fields are not for the caller.
struct PAINTSTRUCT
{
    HDC hdc;
    BOOL fErase;
    RECT rcPaint;
    BOOL fRestore;
    BOOL fIncUpdate;
    BYTE rgbReserved[32];
};
typedef PAINTSTRUCT* LPPAINTSTRUCT;

// Carries a pending or finished change in WM_WINDOWPOSCHANGING and WM_WINDOWPOSCHANGED. x and y
// use the same coordinates as Window::rect (the parent's client area, the screen for top-level
// windows), and flags holds SWP_ bits telling which of position, size and z-order change.
struct WINDOWPOS
{
    HWND hwnd;
    HWND hwndInsertAfter;
    int x;
    int y;
    int cx;
    int cy;
    UINT flags;
};
typedef WINDOWPOS* LPWINDOWPOS;
typedef WINDOWPOS* PWINDOWPOS;

// For WM_NCCALCSIZE with wParam TRUE: rgrc[0] arrives as the proposed window rectangle and the
// procedure shrinks it to the client rectangle; rgrc[1] and rgrc[2] hold the old window and client
// rectangles, and lppos the change being made.
struct NCCALCSIZE_PARAMS
{
    RECT rgrc[3];
    PWINDOWPOS lppos;
};
typedef NCCALCSIZE_PARAMS* LPNCCALCSIZE_PARAMS;

// Sent in WM_GETMINMAXINFO for the procedure to adjust. Each POINT holds a width in x and a height
// in y: ptMinTrackSize and ptMaxTrackSize bound what a sizing drag can reach, ptMaxSize and
// ptMaxPosition describe the maximized window.
struct MINMAXINFO
{
    POINT ptReserved;
    POINT ptMaxSize;
    POINT ptMaxPosition;
    POINT ptMinTrackSize;
    POINT ptMaxTrackSize;
};
typedef MINMAXINFO* LPMINMAXINFO;

// length must equal sizeof(WINDOWPLACEMENT); rcNormalPosition is the restored rectangle kept in
// Window::normalRect, showCmd an SW_ value and flags a mix of WPF_ bits.
struct WINDOWPLACEMENT
{
    UINT length;
    UINT flags;
    UINT showCmd;
    POINT ptMinPosition;
    POINT ptMaxPosition;
    RECT rcNormalPosition;
};
typedef WINDOWPLACEMENT* LPWINDOWPLACEMENT;
typedef WINDOWPLACEMENT* PWINDOWPLACEMENT;

// fMask (SIF_ bits) picks which fields a call reads or fills. nMax is inclusive, and a nonzero
// page limits the position to nMax - nPage + 1: with nMin 0, nMax 99 and nPage 10 the thumb stops
// at 90. nTrackPos is the position during a thumb drag and is only read back.
struct SCROLLINFO
{
    UINT cbSize;
    UINT fMask;
    int nMin;
    int nMax;
    UINT nPage;
    int nPos;
    int nTrackPos;
};
typedef SCROLLINFO* LPSCROLLINFO;
typedef const SCROLLINFO* LPCSCROLLINFO;

// cbSize must be set; dwFlags combines TME_ bits, and dwHoverTime is milliseconds or HOVER_DEFAULT
// for the system hover time.
struct TRACKMOUSEEVENT
{
    DWORD cbSize;
    DWORD dwFlags;
    HWND hwndTrack;
    DWORD dwHoverTime;
};
typedef TRACKMOUSEEVENT* LPTRACKMOUSEEVENT;

// Filled by SystemParametersInfoW with SPI_GETNONCLIENTMETRICS once cbSize holds the structure
// size; sizes are in pixels and the fonts describe caption, small caption, menu, status and
// message text.
struct NONCLIENTMETRICSW
{
    UINT cbSize;
    int iBorderWidth;
    int iScrollWidth;
    int iScrollHeight;
    int iCaptionWidth;
    int iCaptionHeight;
    LOGFONTW lfCaptionFont;
    int iSmCaptionWidth;
    int iSmCaptionHeight;
    LOGFONTW lfSmCaptionFont;
    int iMenuWidth;
    int iMenuHeight;
    LOGFONTW lfMenuFont;
    LOGFONTW lfStatusFont;
    LOGFONTW lfMessageFont;
    int iPaddedBorderWidth;
};
typedef NONCLIENTMETRICSW* LPNONCLIENTMETRICSW;
typedef NONCLIENTMETRICSW NONCLIENTMETRICS;

// rcMonitor is the whole monitor and rcWork the part left for windows, both in screen coordinates;
// MONITORINFOF_PRIMARY in dwFlags marks the primary monitor, and cbSize tells GetMonitorInfoW
// which form the caller passed.
struct MONITORINFO
{
    DWORD cbSize;
    RECT rcMonitor;
    RECT rcWork;
    DWORD dwFlags;
};
typedef MONITORINFO* LPMONITORINFO;

#define CCHDEVICENAME 32
// Derives from MONITORINFO so its address passes as LPMONITORINFO; with cbSize set to
// sizeof(MONITORINFOEXW), szDevice is filled as well.
struct MONITORINFOEXW : MONITORINFO
{
    WCHAR szDevice[CCHDEVICENAME];
};
typedef MONITORINFOEXW* LPMONITORINFOEXW;

// The lParam of WM_STYLECHANGING and WM_STYLECHANGED, whose wParam is GWL_STYLE or GWL_EXSTYLE;
// during WM_STYLECHANGING the procedure may still edit styleNew.
struct STYLESTRUCT
{
    DWORD styleOld;
    DWORD styleNew;
};
typedef STYLESTRUCT* LPSTYLESTRUCT;

// Sent in WM_DRAWITEM to the owner of an owner-drawn control: hDC and rcItem say where to draw,
// itemAction and itemState what changed, CtlID and hwndItem which control.
struct DRAWITEMSTRUCT
{
    UINT CtlType;
    UINT CtlID;
    UINT itemID;
    UINT itemAction;
    UINT itemState;
    HWND hwndItem;
    HDC hDC;
    RECT rcItem;
    ULONG_PTR itemData;
};
typedef DRAWITEMSTRUCT* LPDRAWITEMSTRUCT;

// In WM_MEASUREITEM the owner answers by filling itemWidth and itemHeight.
struct MEASUREITEMSTRUCT
{
    UINT CtlType;
    UINT CtlID;
    UINT itemID;
    UINT itemWidth;
    UINT itemHeight;
    ULONG_PTR itemData;
};
typedef MEASUREITEMSTRUCT* LPMEASUREITEMSTRUCT;

// Heads every WM_NOTIFY payload; longer notification structures begin with it, so lParam can be
// read as NMHDR first and code decides how to read the rest.
struct NMHDR
{
    HWND hwndFrom;
    UINT_PTR idFrom;
    UINT code;
};
typedef NMHDR* LPNMHDR;

// The key is wVk, or with KEYEVENTF_UNICODE a character in wScan; dwFlags takes KEYEVENTF_ bits.
struct KEYBDINPUT
{
    WORD wVk;
    WORD wScan;
    DWORD dwFlags;
    DWORD time;
    ULONG_PTR dwExtraInfo;
};

// dx and dy are a move, and mouseData carries the wheel amount in multiples of WHEEL_DELTA for
// MOUSEEVENTF_WHEEL and MOUSEEVENTF_HWHEEL.
struct MOUSEINPUT
{
    LONG dx;
    LONG dy;
    DWORD mouseData;
    DWORD dwFlags;
    DWORD time;
    ULONG_PTR dwExtraInfo;
};

// type (INPUT_MOUSE or INPUT_KEYBOARD) selects which union member is read; SendInput's size
// argument must equal sizeof(INPUT).
struct INPUT
{
    DWORD type;
    union
    {
        MOUSEINPUT mi;
        KEYBDINPUT ki;
    };
};
typedef INPUT* LPINPUT;

// ---- Messages -----------------------------------------------------------------------------------

#define WM_NULL 0x0000
#define WM_CREATE 0x0001
#define WM_DESTROY 0x0002
#define WM_MOVE 0x0003
#define WM_SIZE 0x0005
#define WM_ACTIVATE 0x0006
#define WM_SETFOCUS 0x0007
#define WM_KILLFOCUS 0x0008
#define WM_ENABLE 0x000A
#define WM_SETREDRAW 0x000B
#define WM_SETTEXT 0x000C
#define WM_GETTEXT 0x000D
#define WM_GETTEXTLENGTH 0x000E
#define WM_PAINT 0x000F
#define WM_CLOSE 0x0010
#define WM_QUERYENDSESSION 0x0011
// Posted by PostQuitMessage with the exit code in wParam; GetMessageW returns 0 on retrieving it,
// which ends a standard message loop.
#define WM_QUIT 0x0012
#define WM_ERASEBKGND 0x0014
#define WM_SYSCOLORCHANGE 0x0015
#define WM_ENDSESSION 0x0016
#define WM_SHOWWINDOW 0x0018
#define WM_SETTINGCHANGE 0x001A
// The same number as WM_SETTINGCHANGE, so a switch can have a case for only one of them.
#define WM_WININICHANGE WM_SETTINGCHANGE
#define WM_FONTCHANGE 0x001D
#define WM_ACTIVATEAPP 0x001C
#define WM_CANCELMODE 0x001F
#define WM_SETCURSOR 0x0020
#define WM_MOUSEACTIVATE 0x0021
#define WM_CHILDACTIVATE 0x0022
#define WM_GETMINMAXINFO 0x0024
#define WM_NEXTDLGCTL 0x0028
#define WM_DRAWITEM 0x002B
#define WM_MEASUREITEM 0x002C
#define WM_DELETEITEM 0x002D
#define WM_VKEYTOITEM 0x002E
#define WM_CHARTOITEM 0x002F
#define WM_SETFONT 0x0030
#define WM_GETFONT 0x0031
#define WM_COMPAREITEM 0x0039
#define WM_GETOBJECT 0x003D
#define WM_WINDOWPOSCHANGING 0x0046
#define WM_WINDOWPOSCHANGED 0x0047
#define WM_NOTIFY 0x004E
#define WM_INPUTLANGCHANGEREQUEST 0x0050
#define WM_INPUTLANGCHANGE 0x0051
#define WM_HELP 0x0053
#define WM_CONTEXTMENU 0x007B
#define WM_STYLECHANGING 0x007C
#define WM_STYLECHANGED 0x007D
#define WM_DISPLAYCHANGE 0x007E
#define WM_GETICON 0x007F
#define WM_SETICON 0x0080
#define WM_NCCREATE 0x0081
#define WM_NCDESTROY 0x0082
#define WM_NCCALCSIZE 0x0083
#define WM_NCHITTEST 0x0084
#define WM_NCPAINT 0x0085
#define WM_NCACTIVATE 0x0086
#define WM_GETDLGCODE 0x0087
#define WM_NCMOUSEMOVE 0x00A0
#define WM_NCLBUTTONDOWN 0x00A1
#define WM_NCLBUTTONUP 0x00A2
#define WM_NCLBUTTONDBLCLK 0x00A3
#define WM_NCRBUTTONDOWN 0x00A4
#define WM_NCRBUTTONUP 0x00A5
#define WM_NCRBUTTONDBLCLK 0x00A6
#define WM_NCMBUTTONDOWN 0x00A7
#define WM_NCMBUTTONUP 0x00A8
#define WM_NCMBUTTONDBLCLK 0x00A9
// WM_KEYFIRST to WM_KEYLAST (0x100 to 0x109) bound the keyboard messages for a retrieval filter;
// the WM_IME_ messages at 0x10D to 0x10F lie outside that range.
#define WM_KEYFIRST 0x0100
#define WM_KEYDOWN 0x0100
#define WM_KEYUP 0x0101
#define WM_CHAR 0x0102
#define WM_DEADCHAR 0x0103
#define WM_SYSKEYDOWN 0x0104
#define WM_SYSKEYUP 0x0105
#define WM_SYSCHAR 0x0106
#define WM_SYSDEADCHAR 0x0107
#define WM_UNICHAR 0x0109
#define WM_KEYLAST 0x0109
#define WM_INITDIALOG 0x0110
#define WM_COMMAND 0x0111
#define WM_SYSCOMMAND 0x0112
#define WM_TIMER 0x0113
#define WM_HSCROLL 0x0114
#define WM_VSCROLL 0x0115
#define WM_INITMENU 0x0116
#define WM_INITMENUPOPUP 0x0117
#define WM_MENUSELECT 0x011F
#define WM_MENUCHAR 0x0120
#define WM_ENTERIDLE 0x0121
#define WM_CHANGEUISTATE 0x0127
#define WM_UPDATEUISTATE 0x0128
#define WM_QUERYUISTATE 0x0129
#define WM_CTLCOLORMSGBOX 0x0132
#define WM_CTLCOLOREDIT 0x0133
#define WM_CTLCOLORLISTBOX 0x0134
#define WM_CTLCOLORBTN 0x0135
#define WM_CTLCOLORDLG 0x0136
#define WM_CTLCOLORSCROLLBAR 0x0137
#define WM_CTLCOLORSTATIC 0x0138
// WM_MOUSEFIRST to WM_MOUSELAST (0x200 to 0x20E) bound the client-area mouse messages; the
// non-client ones from 0xA0 to 0xA9 are not in that range.
#define WM_MOUSEFIRST 0x0200
#define WM_MOUSEMOVE 0x0200
// Each button has down, up and double click in consecutive numbers, so down plus 2 is the double
// click: 0x201 + 2 = 0x203 for the left button, and 0xA1 + 2 = 0xA3 in the non-client set. Double
// clicks go only to classes with CS_DBLCLKS.
#define WM_LBUTTONDOWN 0x0201
#define WM_LBUTTONUP 0x0202
#define WM_LBUTTONDBLCLK 0x0203
#define WM_RBUTTONDOWN 0x0204
#define WM_RBUTTONUP 0x0205
#define WM_RBUTTONDBLCLK 0x0206
#define WM_MBUTTONDOWN 0x0207
#define WM_MBUTTONUP 0x0208
#define WM_MBUTTONDBLCLK 0x0209
#define WM_MOUSEWHEEL 0x020A
#define WM_XBUTTONDOWN 0x020B
#define WM_XBUTTONUP 0x020C
#define WM_XBUTTONDBLCLK 0x020D
#define WM_MOUSEHWHEEL 0x020E
#define WM_MOUSELAST 0x020E
#define WM_PARENTNOTIFY 0x0210
#define WM_ENTERMENULOOP 0x0211
#define WM_EXITMENULOOP 0x0212
#define WM_SIZING 0x0214
#define WM_CAPTURECHANGED 0x0215
#define WM_MOVING 0x0216
#define WM_ENTERSIZEMOVE 0x0231
#define WM_EXITSIZEMOVE 0x0232
#define WM_DROPFILES 0x0233
#define WM_IME_STARTCOMPOSITION 0x010D
#define WM_IME_ENDCOMPOSITION 0x010E
#define WM_IME_COMPOSITION 0x010F
#define WM_IME_CHAR 0x0286
// WM_MOUSEHOVER and WM_MOUSELEAVE come only after TrackMouseEvent asked for them, and each request
// yields one at most.
#define WM_MOUSEHOVER 0x02A1
#define WM_NCMOUSELEAVE 0x02A2
#define WM_MOUSELEAVE 0x02A3
#define WM_DPICHANGED 0x02E0
#define WM_CUT 0x0300
#define WM_COPY 0x0301
#define WM_PASTE 0x0302
#define WM_CLEAR 0x0303
#define WM_UNDO 0x0304
#define WM_PRINT 0x0317
#define WM_PRINTCLIENT 0x0318
#define WM_THEMECHANGED 0x031A
// Numbers from WM_USER up to WM_APP are for a window class's own messages, WM_APP and above for
// messages the whole application agrees on.
#define WM_USER 0x0400
#define WM_APP 0x8000

// WM_SIZE.
#define SIZE_RESTORED 0
#define SIZE_MINIMIZED 1
#define SIZE_MAXIMIZED 2
#define SIZE_MAXSHOW 3
#define SIZE_MAXHIDE 4
// WM_ACTIVATE.
#define WA_INACTIVE 0
// The low word of WM_ACTIVATE's wParam; WA_CLICKACTIVE means a mouse press did the activating.
#define WA_ACTIVE 1
#define WA_CLICKACTIVE 2
// WM_MOUSEACTIVATE.
#define MA_ACTIVATE 1
// The EAT answers activate or not as their partners do and also throw away the press that caused
// WM_MOUSEACTIVATE.
#define MA_ACTIVATEANDEAT 2
#define MA_NOACTIVATE 3
#define MA_NOACTIVATEANDEAT 4
// WM_SIZING.
#define WMSZ_LEFT 1
// Numbered so that a sizing hit code from HTLEFT to HTBOTTOMRIGHT maps to its edge by subtracting
// 9: HTTOPRIGHT (14) gives WMSZ_TOPRIGHT (5), HTLEFT (10) gives WMSZ_LEFT (1).
#define WMSZ_RIGHT 2
#define WMSZ_TOP 3
#define WMSZ_TOPLEFT 4
#define WMSZ_TOPRIGHT 5
#define WMSZ_BOTTOM 6
#define WMSZ_BOTTOMLEFT 7
#define WMSZ_BOTTOMRIGHT 8
// WM_SYSCOMMAND.
#define SC_SIZE 0xF000
// WM_SYSCOMMAND uses the low four bits of wParam for itself, so compare (wParam & 0xFFF0) with
// these: 0xF062 & 0xFFF0 is 0xF060, SC_CLOSE.
#define SC_MOVE 0xF010
#define SC_MINIMIZE 0xF020
#define SC_MAXIMIZE 0xF030
#define SC_NEXTWINDOW 0xF040
#define SC_CLOSE 0xF060
#define SC_KEYMENU 0xF100
#define SC_RESTORE 0xF120
#define SC_DEFAULT 0xF160
// WM_NCCALCSIZE answers.
#define WVR_ALIGNTOP 0x0010
// Answers to WM_NCCALCSIZE saying how the old client pixels are kept; zero keeps them at the
// top-left.
#define WVR_REDRAW 0x0300
// WM_SHOWWINDOW lParam.
#define SW_PARENTCLOSING 1
// In WM_SHOWWINDOW's lParam these say a parent's showing or hiding caused the message; zero means
// a direct ShowWindow call.
#define SW_PARENTOPENING 3
// WM_UPDATEUISTATE.
#define UIS_SET 1
// UIS_ actions travel in the low word of WM_CHANGEUISTATE and WM_UPDATEUISTATE's wParam, UISF_
// flags in the high word.
#define UIS_CLEAR 2
#define UIS_INITIALIZE 3
#define UISF_HIDEFOCUS 0x1
#define UISF_HIDEACCEL 0x2

// WM_NCHITTEST answers.
#define HTERROR (-2)
// HTTRANSPARENT makes the hit search go on to the window underneath instead of stopping at this
// one.
#define HTTRANSPARENT (-1)
// SystemTracker::hit holds one of these codes for the press it follows, HTNOWHERE when none.
#define HTNOWHERE 0
#define HTCLIENT 1
#define HTCAPTION 2
#define HTSYSMENU 3
#define HTGROWBOX 4
#define HTSIZE HTGROWBOX
#define HTMENU 5
#define HTHSCROLL 6
#define HTVSCROLL 7
#define HTMINBUTTON 8
#define HTMAXBUTTON 9
// HTLEFT to HTBOTTOMRIGHT are the sizing borders; StartMoveSize takes one of them or HTCAPTION as
// its hit.
#define HTLEFT 10
#define HTRIGHT 11
#define HTTOP 12
#define HTTOPLEFT 13
#define HTTOPRIGHT 14
#define HTBOTTOM 15
#define HTBOTTOMLEFT 16
#define HTBOTTOMRIGHT 17
#define HTBORDER 18
// Other names for the minimize and maximize buttons, equal to HTMINBUTTON and HTMAXBUTTON.
#define HTREDUCE HTMINBUTTON
#define HTZOOM HTMAXBUTTON
#define HTCLOSE 20
#define HTHELP 21

// WM_GETDLGCODE answers.
#define DLGC_WANTARROWS 0x0001
#define DLGC_WANTTAB 0x0002
#define DLGC_WANTALLKEYS 0x0004
// The same bit as DLGC_WANTALLKEYS, so testing either tests both.
#define DLGC_WANTMESSAGE 0x0004
#define DLGC_HASSETSEL 0x0008
#define DLGC_DEFPUSHBUTTON 0x0010
#define DLGC_UNDEFPUSHBUTTON 0x0020
#define DLGC_RADIOBUTTON 0x0040
#define DLGC_WANTCHARS 0x0080
#define DLGC_STATIC 0x0100
#define DLGC_BUTTON 0x2000

// Mouse key flags in wParam.
#define MK_LBUTTON 0x0001
#define MK_RBUTTON 0x0002
#define MK_SHIFT 0x0004
#define MK_CONTROL 0x0008
#define MK_MBUTTON 0x0010
#define MK_XBUTTON1 0x0020
#define MK_XBUTTON2 0x0040

// One notch of the wheel; a message can carry a fraction or several notches, so add deltas up
// before acting on them.
#define WHEEL_DELTA 120
// The high word is cast to short to regain the sign: a high word of 0xFF88 gives -120, one notch
// toward the user.
#define GET_WHEEL_DELTA_WPARAM(w) ((short)HIWORD(w))
#define GET_KEYSTATE_WPARAM(w) (LOWORD(w))
#define GET_XBUTTON_WPARAM(w) (HIWORD(w))
#define XBUTTON1 0x0001
#define XBUTTON2 0x0002

// ---- Window styles --------------------------------------------------------------------------------

#define WS_OVERLAPPED 0x00000000L
// The high 16 bits of a style belong to the window system; the low 16 bits are left to each class.
#define WS_POPUP 0x80000000L
// Window::IsChild needs this bit and a parent other than the desktop; without it a window is
// top-level, and a parent argument to CreateWindowExW becomes its owner.
#define WS_CHILD 0x40000000L
#define WS_MINIMIZE 0x20000000L
#define WS_VISIBLE 0x10000000L
#define WS_DISABLED 0x08000000L
#define WS_CLIPSIBLINGS 0x04000000L
#define WS_CLIPCHILDREN 0x02000000L
#define WS_MAXIMIZE 0x01000000L
// Equals WS_BORDER | WS_DLGFRAME (0x00800000 | 0x00400000), so test (style & WS_CAPTION) ==
// WS_CAPTION for a title bar; a single bit set is only a border.
#define WS_CAPTION 0x00C00000L
#define WS_BORDER 0x00800000L
#define WS_DLGFRAME 0x00400000L
#define WS_VSCROLL 0x00200000L
#define WS_HSCROLL 0x00100000L
#define WS_SYSMENU 0x00080000L
#define WS_THICKFRAME 0x00040000L
// WS_GROUP shares its bit with WS_MINIMIZEBOX and WS_TABSTOP with WS_MAXIMIZEBOX: dialog controls
// read them as group start and tab stop, framed top-level windows as the two caption buttons.
#define WS_GROUP 0x00020000L
#define WS_TABSTOP 0x00010000L
#define WS_MINIMIZEBOX 0x00020000L
#define WS_MAXIMIZEBOX 0x00010000L
#define WS_TILED WS_OVERLAPPED
#define WS_ICONIC WS_MINIMIZE
#define WS_SIZEBOX WS_THICKFRAME
// The usual top-level frame: caption, system menu, sizing border and both buttons; WS_OVERLAPPED
// is zero and adds nothing.
#define WS_OVERLAPPEDWINDOW                                                                                  \
    (WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX)
#define WS_TILEDWINDOW WS_OVERLAPPEDWINDOW
#define WS_POPUPWINDOW (WS_POPUP | WS_BORDER | WS_SYSMENU)
#define WS_CHILDWINDOW WS_CHILD

// Extended styles, kept in Window::exStyle; edges such as WS_EX_CLIENTEDGE widen the frame, which
// is why NonClientInsets and AdjustWindowRectEx take both style words.
#define WS_EX_DLGMODALFRAME 0x00000001L
#define WS_EX_NOPARENTNOTIFY 0x00000004L
#define WS_EX_TOPMOST 0x00000008L
#define WS_EX_ACCEPTFILES 0x00000010L
#define WS_EX_TRANSPARENT 0x00000020L
#define WS_EX_MDICHILD 0x00000040L
#define WS_EX_TOOLWINDOW 0x00000080L
#define WS_EX_WINDOWEDGE 0x00000100L
#define WS_EX_CLIENTEDGE 0x00000200L
#define WS_EX_CONTEXTHELP 0x00000400L
#define WS_EX_RIGHT 0x00001000L
// WS_EX_LEFT, WS_EX_LTRREADING and WS_EX_RIGHTSCROLLBAR are zero: they name the defaults and can
// never be found with a bit test.
#define WS_EX_LEFT 0x00000000L
#define WS_EX_RTLREADING 0x00002000L
#define WS_EX_LTRREADING 0x00000000L
#define WS_EX_LEFTSCROLLBAR 0x00004000L
#define WS_EX_RIGHTSCROLLBAR 0x00000000L
#define WS_EX_CONTROLPARENT 0x00010000L
#define WS_EX_STATICEDGE 0x00020000L
#define WS_EX_APPWINDOW 0x00040000L
#define WS_EX_OVERLAPPEDWINDOW (WS_EX_WINDOWEDGE | WS_EX_CLIENTEDGE)
#define WS_EX_PALETTEWINDOW (WS_EX_WINDOWEDGE | WS_EX_TOOLWINDOW | WS_EX_TOPMOST)
#define WS_EX_LAYERED 0x00080000L
#define WS_EX_NOINHERITLAYOUT 0x00100000L
#define WS_EX_LAYOUTRTL 0x00400000L
#define WS_EX_COMPOSITED 0x02000000L
#define WS_EX_NOACTIVATE 0x08000000L

// Class styles.
#define CS_VREDRAW 0x0001
// Class styles, kept in WindowClass::style: CS_HREDRAW and CS_VREDRAW repaint the whole window
// when its width or height changes, CS_DBLCLKS turns a second quick press into a double-click
// message.
#define CS_HREDRAW 0x0002
#define CS_DBLCLKS 0x0008
#define CS_OWNDC 0x0020
#define CS_CLASSDC 0x0040
#define CS_PARENTDC 0x0080
#define CS_NOCLOSE 0x0200
#define CS_SAVEBITS 0x0800
#define CS_BYTEALIGNCLIENT 0x1000
#define CS_BYTEALIGNWINDOW 0x2000
#define CS_GLOBALCLASS 0x4000
#define CS_DROPSHADOW 0x00020000

// Window and class longs.
#define GWLP_WNDPROC (-4)
#define GWLP_HINSTANCE (-6)
#define GWLP_HWNDPARENT (-8)
#define GWLP_ID (-12)
#define GWL_STYLE (-16)
#define GWL_EXSTYLE (-20)
#define GWLP_USERDATA (-21)
#define GWL_WNDPROC GWLP_WNDPROC
#define GWL_HINSTANCE GWLP_HINSTANCE
#define GWL_HWNDPARENT GWLP_HWNDPARENT
#define GWL_ID GWLP_ID
#define GWL_USERDATA GWLP_USERDATA
// Class indexes form their own space, so GCLP_MENUNAME and GWLP_HWNDPARENT can both be -8; pass
// these only to the class calls.
#define GCLP_MENUNAME (-8)
#define GCLP_HBRBACKGROUND (-10)
#define GCLP_HCURSOR (-12)
#define GCLP_HICON (-14)
#define GCLP_HMODULE (-16)
#define GCL_CBWNDEXTRA (-18)
#define GCL_CBCLSEXTRA (-20)
#define GCLP_WNDPROC (-24)
#define GCL_STYLE (-26)
#define GCLP_HICONSM (-34)

// ShowWindow (SW_HIDE to SW_SHOWDEFAULT come with the shell's header).
#define SW_FORCEMINIMIZE 11

// GetWindow and GetAncestor.
#define GW_HWNDFIRST 0
// GW_ commands walk siblings in z-order, which Window::children keeps topmost first; GA_PARENT
// stops at the real parent, GA_ROOT at the top-level window, and GA_ROOTOWNER also climbs owners.
#define GW_HWNDLAST 1
#define GW_HWNDNEXT 2
#define GW_HWNDPREV 3
#define GW_OWNER 4
#define GW_CHILD 5
#define GW_ENABLEDPOPUP 6
#define GA_PARENT 1
#define GA_ROOT 2
#define GA_ROOTOWNER 3

// ChildWindowFromPointEx.
#define CWP_ALL 0x0000
// Flags for ChildWindowFromPointEx; CWP_ALL (zero) skips no child.
#define CWP_SKIPINVISIBLE 0x0001
#define CWP_SKIPDISABLED 0x0002
#define CWP_SKIPTRANSPARENT 0x0004

// SetWindowPos.
#define SWP_NOSIZE 0x0001
// SetWindowPos ignores x and y under SWP_NOMOVE, the size under SWP_NOSIZE and insertAfter under
// SWP_NOZORDER; SWP_FRAMECHANGED asks for WM_NCCALCSIZE even when the size stays the same.
#define SWP_NOMOVE 0x0002
#define SWP_NOZORDER 0x0004
#define SWP_NOREDRAW 0x0008
#define SWP_NOACTIVATE 0x0010
#define SWP_FRAMECHANGED 0x0020
#define SWP_SHOWWINDOW 0x0040
#define SWP_HIDEWINDOW 0x0080
#define SWP_NOCOPYBITS 0x0100
#define SWP_NOOWNERZORDER 0x0200
#define SWP_NOSENDCHANGING 0x0400
#define SWP_DRAWFRAME SWP_FRAMECHANGED
#define SWP_NOREPOSITION SWP_NOOWNERZORDER
#define SWP_DEFERERASE 0x2000
#define SWP_ASYNCWINDOWPOS 0x4000
// Pseudo-handles: HWND_TOP and HWND_DESKTOP are both null, so which one is meant depends on the
// parameter; HWND_MESSAGE as a parent makes a message-only window (Window::messageOnly).
#define HWND_TOP ((HWND)0)
#define HWND_BOTTOM ((HWND)1)
#define HWND_TOPMOST ((HWND)-1)
#define HWND_NOTOPMOST ((HWND)-2)
#define HWND_MESSAGE ((HWND)-3)
#define HWND_DESKTOP ((HWND)0)
#define HWND_BROADCAST ((HWND)0xffff)

// WINDOWPLACEMENT flags.
#define WPF_SETMINPOSITION 0x0001
#define WPF_RESTORETOMAXIMIZED 0x0002
#define WPF_ASYNCWINDOWPLACEMENT 0x0004

// INT_MIN as an int, so it has to be recognised before ClampCoordinate runs, which would turn
// -2147483648 into -16777216 (-kMaxCoordinate) and lose the request for a default.
#define CW_USEDEFAULT ((int)0x80000000)

// ---- Painting -------------------------------------------------------------------------------------

#define RDW_INVALIDATE 0x0001
// RedrawWindow and InvalidateWindow flags come in pairs that add or remove one part of a pending
// paint: INVALIDATE and VALIDATE, INTERNALPAINT and NOINTERNALPAINT, ERASE and NOERASE, FRAME and
// NOFRAME; NOCHILDREN and ALLCHILDREN decide whether children follow, UPDATENOW and ERASENOW
// deliver the paint before returning.
#define RDW_INTERNALPAINT 0x0002
#define RDW_ERASE 0x0004
#define RDW_VALIDATE 0x0008
#define RDW_NOINTERNALPAINT 0x0010
#define RDW_NOERASE 0x0020
#define RDW_NOCHILDREN 0x0040
#define RDW_ALLCHILDREN 0x0080
#define RDW_UPDATENOW 0x0100
#define RDW_ERASENOW 0x0200
#define RDW_FRAME 0x0400
#define RDW_NOFRAME 0x0800

// GetDCEx.
#define DCX_WINDOW 0x00000001L
// GetDCEx flags: DCX_WINDOW gives the whole window as GetWindowDC does, and DCX_EXCLUDERGN or
// DCX_INTERSECTRGN says how the clip argument applies.
#define DCX_CACHE 0x00000002L
#define DCX_NORESETATTRS 0x00000004L
#define DCX_CLIPCHILDREN 0x00000008L
#define DCX_CLIPSIBLINGS 0x00000010L
#define DCX_PARENTCLIP 0x00000020L
#define DCX_EXCLUDERGN 0x00000040L
#define DCX_INTERSECTRGN 0x00000080L
#define DCX_LOCKWINDOWUPDATE 0x00000400L

// ScrollWindowEx.
#define SW_SCROLLCHILDREN 0x0001
// ScrollWindowEx flags: SW_INVALIDATE adds the uncovered area to the update region, SW_ERASE also
// marks it for erasing, SW_SCROLLCHILDREN moves the children inside the scrolled rectangle.
#define SW_INVALIDATE 0x0002
#define SW_ERASE 0x0004

// WM_PRINT flags.
#define PRF_CHECKVISIBLE 0x00000001L
// WM_PRINT's lParam names the parts to draw into the DC passed in wParam; with PRF_CHECKVISIBLE a
// hidden window draws nothing.
#define PRF_NONCLIENT 0x00000002L
#define PRF_CLIENT 0x00000004L
#define PRF_ERASEBKGND 0x00000008L
#define PRF_CHILDREN 0x00000010L
#define PRF_OWNED 0x00000020L

// ---- Scroll bars ----------------------------------------------------------------------------------

#define SB_HORZ 0
// Bar identifiers: SB_HORZ and SB_VERT select Window::hbar and Window::vbar, SB_CTL a scroll-bar
// control itself, SB_BOTH both bars at once.
#define SB_VERT 1
#define SB_CTL 2
#define SB_BOTH 3
// Request codes in the low word of WM_HSCROLL and WM_VSCROLL; horizontal and vertical names share
// numbers so one handler serves both. A thumb drag sends SB_THUMBTRACK on each move and
// SB_THUMBPOSITION on release, and SB_ENDSCROLL closes each action.
#define SB_LINEUP 0
#define SB_LINELEFT 0
#define SB_LINEDOWN 1
#define SB_LINERIGHT 1
#define SB_PAGEUP 2
#define SB_PAGELEFT 2
#define SB_PAGEDOWN 3
#define SB_PAGERIGHT 3
#define SB_THUMBPOSITION 4
#define SB_THUMBTRACK 5
#define SB_TOP 6
#define SB_LEFT 6
#define SB_BOTTOM 7
#define SB_RIGHT 7
#define SB_ENDSCROLL 8
#define SIF_RANGE 0x0001
#define SIF_PAGE 0x0002
#define SIF_POS 0x0004
#define SIF_DISABLENOSCROLL 0x0008
#define SIF_TRACKPOS 0x0010
// SIF_ALL is 0x17 and leaves out SIF_DISABLENOSCROLL, which changes how a bar is hidden, so that
// bit must be added on its own.
#define SIF_ALL (SIF_RANGE | SIF_PAGE | SIF_POS | SIF_TRACKPOS)
#define ESB_ENABLE_BOTH 0x0000
// ESB_DISABLE_BOTH is LEFT | RIGHT (1 | 2 = 3); the UP and DOWN names reuse the same bits for
// vertical bars, as ScrollBarState::disabledArrows stores them.
#define ESB_DISABLE_BOTH 0x0003
#define ESB_DISABLE_LEFT 0x0001
#define ESB_DISABLE_RIGHT 0x0002
#define ESB_DISABLE_UP 0x0001
#define ESB_DISABLE_DOWN 0x0002

// ---- Messages and queue ---------------------------------------------------------------------------

#define PM_NOREMOVE 0x0000
// With PM_NOREMOVE (zero) the message stays queued, so the next retrieval returns it again.
#define PM_REMOVE 0x0001
#define PM_NOYIELD 0x0002
// GetQueueStatus bits; the combinations work out to QS_MOUSE 0x06, QS_INPUT 0x07, QS_ALLEVENTS
// 0x3F and QS_ALLINPUT 0x7F.
#define QS_KEY 0x0001
#define QS_MOUSEMOVE 0x0002
#define QS_MOUSEBUTTON 0x0004
#define QS_POSTMESSAGE 0x0008
#define QS_TIMER 0x0010
#define QS_PAINT 0x0020
#define QS_SENDMESSAGE 0x0040
#define QS_MOUSE (QS_MOUSEMOVE | QS_MOUSEBUTTON)
#define QS_INPUT (QS_MOUSE | QS_KEY)
#define QS_ALLEVENTS (QS_INPUT | QS_POSTMESSAGE | QS_TIMER | QS_PAINT)
#define QS_ALLINPUT (QS_ALLEVENTS | QS_SENDMESSAGE)

// SetTimer raises smaller intervals to this one, so an elapse of 1 fires every 10 ms of the window
// system's clock.
#define USER_TIMER_MINIMUM 0x0000000A
#define USER_TIMER_MAXIMUM 0x7FFFFFFF

// TrackMouseEvent.
#define TME_HOVER 0x00000001
// TME_NONCLIENT turns the leave notice into WM_NCMOUSELEAVE; TME_CANCEL with the same bits
// withdraws a request, and TME_QUERY fills the structure with what is in force.
#define TME_LEAVE 0x00000002
#define TME_NONCLIENT 0x00000010
#define TME_QUERY 0x40000000
#define TME_CANCEL 0x80000000
// All bits set, so it cannot be mistaken for a real number of milliseconds.
#define HOVER_DEFAULT 0xFFFFFFFF

// ---- Keyboard -------------------------------------------------------------------------------------

#define VK_LBUTTON 0x01
// Every code is below 256, so it indexes UiState::keys and asyncKeys directly. Digits and letters
// have no names because their codes are the characters '0' to '9' and 'A' to 'Z', so 'A' is 0x41;
// mouse buttons have codes so that GetKeyState can report them.
#define VK_RBUTTON 0x02
#define VK_CANCEL 0x03
#define VK_MBUTTON 0x04
#define VK_XBUTTON1 0x05
#define VK_XBUTTON2 0x06
#define VK_BACK 0x08
#define VK_TAB 0x09
#define VK_CLEAR 0x0C
#define VK_RETURN 0x0D
// VK_SHIFT, VK_CONTROL and VK_MENU (Alt) stand for either side of the keyboard; VK_LSHIFT to
// VK_RMENU name one side.
#define VK_SHIFT 0x10
#define VK_CONTROL 0x11
#define VK_MENU 0x12
#define VK_PAUSE 0x13
#define VK_CAPITAL 0x14
#define VK_ESCAPE 0x1B
#define VK_SPACE 0x20
#define VK_PRIOR 0x21
#define VK_NEXT 0x22
#define VK_END 0x23
#define VK_HOME 0x24
#define VK_LEFT 0x25
#define VK_UP 0x26
#define VK_RIGHT 0x27
#define VK_DOWN 0x28
#define VK_SELECT 0x29
#define VK_PRINT 0x2A
#define VK_EXECUTE 0x2B
#define VK_SNAPSHOT 0x2C
#define VK_INSERT 0x2D
#define VK_DELETE 0x2E
#define VK_HELP 0x2F
#define VK_LWIN 0x5B
#define VK_RWIN 0x5C
#define VK_APPS 0x5D
#define VK_SLEEP 0x5F
#define VK_NUMPAD0 0x60
#define VK_NUMPAD1 0x61
#define VK_NUMPAD2 0x62
#define VK_NUMPAD3 0x63
#define VK_NUMPAD4 0x64
#define VK_NUMPAD5 0x65
#define VK_NUMPAD6 0x66
#define VK_NUMPAD7 0x67
#define VK_NUMPAD8 0x68
#define VK_NUMPAD9 0x69
#define VK_MULTIPLY 0x6A
#define VK_ADD 0x6B
#define VK_SEPARATOR 0x6C
#define VK_SUBTRACT 0x6D
#define VK_DECIMAL 0x6E
#define VK_DIVIDE 0x6F
#define VK_F1 0x70
#define VK_F2 0x71
#define VK_F3 0x72
#define VK_F4 0x73
#define VK_F5 0x74
#define VK_F6 0x75
#define VK_F7 0x76
#define VK_F8 0x77
#define VK_F9 0x78
#define VK_F10 0x79
#define VK_F11 0x7A
#define VK_F12 0x7B
#define VK_F13 0x7C
#define VK_F14 0x7D
#define VK_F15 0x7E
#define VK_F16 0x7F
#define VK_F17 0x80
#define VK_F18 0x81
#define VK_F19 0x82
#define VK_F20 0x83
#define VK_F21 0x84
#define VK_F22 0x85
#define VK_F23 0x86
#define VK_F24 0x87
#define VK_NUMLOCK 0x90
#define VK_SCROLL 0x91
#define VK_LSHIFT 0xA0
#define VK_RSHIFT 0xA1
#define VK_LCONTROL 0xA2
#define VK_RCONTROL 0xA3
#define VK_LMENU 0xA4
#define VK_RMENU 0xA5
#define VK_OEM_1 0xBA
#define VK_OEM_PLUS 0xBB
#define VK_OEM_COMMA 0xBC
#define VK_OEM_MINUS 0xBD
#define VK_OEM_PERIOD 0xBE
#define VK_OEM_2 0xBF
#define VK_OEM_3 0xC0
#define VK_OEM_4 0xDB
#define VK_OEM_5 0xDC
#define VK_OEM_6 0xDD
#define VK_OEM_7 0xDE
#define VK_OEM_8 0xDF
#define VK_OEM_102 0xE2
#define VK_PROCESSKEY 0xE5
#define VK_PACKET 0xE7

// keybd_event, mouse_event and SendInput.
#define KEYEVENTF_EXTENDEDKEY 0x0001
// Without KEYEVENTF_KEYUP an event is a press; KEYEVENTF_UNICODE sends the character in wScan,
// delivered as VK_PACKET.
#define KEYEVENTF_KEYUP 0x0002
#define KEYEVENTF_UNICODE 0x0004
#define KEYEVENTF_SCANCODE 0x0008
#define INPUT_MOUSE 0
#define INPUT_KEYBOARD 1
// One mouse event can combine several of these, such as MOVE | LEFTDOWN; without
// MOUSEEVENTF_ABSOLUTE a move is relative.
#define MOUSEEVENTF_MOVE 0x0001
#define MOUSEEVENTF_LEFTDOWN 0x0002
#define MOUSEEVENTF_LEFTUP 0x0004
#define MOUSEEVENTF_RIGHTDOWN 0x0008
#define MOUSEEVENTF_RIGHTUP 0x0010
#define MOUSEEVENTF_MIDDLEDOWN 0x0020
#define MOUSEEVENTF_MIDDLEUP 0x0040
#define MOUSEEVENTF_WHEEL 0x0800
#define MOUSEEVENTF_HWHEEL 0x1000
#define MOUSEEVENTF_ABSOLUTE 0x8000

// MapVirtualKey.
#define MAPVK_VK_TO_VSC 0
// The direction MapVirtualKeyW converts in: key code to scan code, scan code to key code, key code
// to character.
#define MAPVK_VSC_TO_VK 1
#define MAPVK_VK_TO_CHAR 2
#define MAPVK_VSC_TO_VK_EX 3

// ---- System metrics and parameters -------------------------------------------------------------

#define SM_CXSCREEN 0
// Indexes for GetSystemMetrics; the FIXEDFRAME and SIZEFRAME names are aliases of DLGFRAME and
// FRAME and return the same numbers.
#define SM_CYSCREEN 1
#define SM_CXVSCROLL 2
#define SM_CYHSCROLL 3
#define SM_CYCAPTION 4
#define SM_CXBORDER 5
#define SM_CYBORDER 6
#define SM_CXDLGFRAME 7
#define SM_CYDLGFRAME 8
#define SM_CXFIXEDFRAME SM_CXDLGFRAME
#define SM_CYFIXEDFRAME SM_CYDLGFRAME
#define SM_CYVTHUMB 9
#define SM_CXHTHUMB 10
#define SM_CXICON 11
#define SM_CYICON 12
#define SM_CXCURSOR 13
#define SM_CYCURSOR 14
#define SM_CYMENU 15
#define SM_CXFULLSCREEN 16
#define SM_CYFULLSCREEN 17
#define SM_MOUSEPRESENT 19
#define SM_CYVSCROLL 20
#define SM_CXHSCROLL 21
#define SM_DEBUG 22
#define SM_SWAPBUTTON 23
#define SM_CXMIN 28
#define SM_CYMIN 29
#define SM_CXSIZE 30
#define SM_CYSIZE 31
#define SM_CXFRAME 32
#define SM_CYFRAME 33
#define SM_CXSIZEFRAME SM_CXFRAME
#define SM_CYSIZEFRAME SM_CYFRAME
#define SM_CXMINTRACK 34
#define SM_CYMINTRACK 35
#define SM_CXDOUBLECLK 36
#define SM_CYDOUBLECLK 37
#define SM_CXICONSPACING 38
#define SM_CYICONSPACING 39
#define SM_MENUDROPALIGNMENT 40
#define SM_CXEDGE 45
#define SM_CYEDGE 46
#define SM_CXSMICON 49
#define SM_CYSMICON 50
#define SM_CYSMCAPTION 51
#define SM_CXSMSIZE 52
#define SM_CYSMSIZE 53
#define SM_CXMENUSIZE 54
#define SM_CYMENUSIZE 55
#define SM_CXMAXTRACK 59
#define SM_CYMAXTRACK 60
#define SM_CXMAXIMIZED 61
#define SM_CYMAXIMIZED 62
#define SM_CXDRAG 68
#define SM_CYDRAG 69
#define SM_CXMENUCHECK 71
#define SM_CYMENUCHECK 72
#define SM_MOUSEWHEELPRESENT 75
#define SM_XVIRTUALSCREEN 76
#define SM_YVIRTUALSCREEN 77
#define SM_CXVIRTUALSCREEN 78
#define SM_CYVIRTUALSCREEN 79
#define SM_CMONITORS 80
#define SM_CXFOCUSBORDER 83
#define SM_CYFOCUSBORDER 84
#define SM_CXPADDEDBORDER 92
#define SM_REMOTESESSION 0x1000

// SystemParametersInfoW actions; what data points to depends on the action, for example a RECT for
// SPI_GETWORKAREA and NONCLIENTMETRICSW for SPI_GETNONCLIENTMETRICS.
#define SPI_GETKEYBOARDDELAY 0x0016
#define SPI_GETMENUDROPALIGNMENT 0x001B
#define SPI_GETICONTITLELOGFONT 0x001F
#define SPI_GETDRAGFULLWINDOWS 0x0026
#define SPI_GETNONCLIENTMETRICS 0x0029
#define SPI_GETWORKAREA 0x0030
#define SPI_GETHIGHCONTRAST 0x0042
#define SPI_GETMOUSEHOVERWIDTH 0x0062
#define SPI_GETMOUSEHOVERHEIGHT 0x0064
#define SPI_GETMOUSEHOVERTIME 0x0066
#define SPI_GETWHEELSCROLLLINES 0x0068
#define SPI_GETMENUSHOWDELAY 0x006A
#define SPI_GETWHEELSCROLLCHARS 0x006C
#define SPI_GETMENUANIMATION 0x1002
#define SPI_GETCOMBOBOXANIMATION 0x1004
#define SPI_GETLISTBOXSMOOTHSCROLLING 0x1006
#define SPI_GETGRADIENTCAPTIONS 0x1008
#define SPI_GETKEYBOARDCUES 0x100A
#define SPI_GETMENUUNDERLINES SPI_GETKEYBOARDCUES
#define SPI_GETHOTTRACKING 0x100E
#define SPI_GETMENUFADE 0x1012
#define SPI_GETSELECTIONFADE 0x1014
#define SPI_GETTOOLTIPANIMATION 0x1016
#define SPI_GETTOOLTIPFADE 0x1018
#define SPI_GETFLATMENU 0x1022
#define SPI_GETUIEFFECTS 0x103E
#define SPI_GETCLIENTAREAANIMATION 0x1042
#define SPI_GETCARETWIDTH 0x2006
#define SPI_GETFOCUSBORDERWIDTH 0x200E
#define SPI_GETFOCUSBORDERHEIGHT 0x2010

// Monitors.
#define MONITOR_DEFAULTTONULL 0x00000000
// What MonitorFromWindow, MonitorFromPoint and MonitorFromRect return when no monitor matches:
// null, the primary monitor or the nearest one.
#define MONITOR_DEFAULTTOPRIMARY 0x00000001
#define MONITOR_DEFAULTTONEAREST 0x00000002
#define MONITORINFOF_PRIMARY 0x00000001

// ---- Cursors and icons ----------------------------------------------------------------------------

#define IDC_ARROW MAKEINTRESOURCEW(32512)
// Integer names for LoadCursorW and the icon calls; IDC_ARROW and IDI_APPLICATION share a number
// but go to different calls, so they never clash.
#define IDC_IBEAM MAKEINTRESOURCEW(32513)
#define IDC_WAIT MAKEINTRESOURCEW(32514)
#define IDC_CROSS MAKEINTRESOURCEW(32515)
#define IDC_UPARROW MAKEINTRESOURCEW(32516)
#define IDC_SIZE MAKEINTRESOURCEW(32640)
#define IDC_ICON MAKEINTRESOURCEW(32641)
#define IDC_SIZENWSE MAKEINTRESOURCEW(32642)
#define IDC_SIZENESW MAKEINTRESOURCEW(32643)
#define IDC_SIZEWE MAKEINTRESOURCEW(32644)
#define IDC_SIZENS MAKEINTRESOURCEW(32645)
#define IDC_SIZEALL MAKEINTRESOURCEW(32646)
#define IDC_NO MAKEINTRESOURCEW(32648)
#define IDC_HAND MAKEINTRESOURCEW(32649)
#define IDC_APPSTARTING MAKEINTRESOURCEW(32650)
#define IDC_HELP MAKEINTRESOURCEW(32651)
#define IDI_APPLICATION MAKEINTRESOURCEW(32512)
#define IDI_HAND MAKEINTRESOURCEW(32513)
#define IDI_QUESTION MAKEINTRESOURCEW(32514)
#define IDI_EXCLAMATION MAKEINTRESOURCEW(32515)
#define IDI_ASTERISK MAKEINTRESOURCEW(32516)
#define IDI_WARNING IDI_EXCLAMATION
#define IDI_ERROR IDI_HAND
#define IDI_INFORMATION IDI_ASTERISK

// ---- Clipboard and global memory ------------------------------------------------------------------

#define CF_TEXT 1
// CF_UNICODETEXT data is a null-terminated UTF-16 string in a global memory block.
#define CF_BITMAP 2
#define CF_OEMTEXT 7
#define CF_DIB 8
#define CF_UNICODETEXT 13
#define CF_HDROP 15
#define CF_LOCALE 16
#define GMEM_FIXED 0x0000
// GHND works out to 0x42 and GPTR to 0x40; a moveable block gives a pointer only through
// GlobalLock.
#define GMEM_MOVEABLE 0x0002
#define GMEM_ZEROINIT 0x0040
#define GMEM_DDESHARE 0x2000
#define GHND (GMEM_MOVEABLE | GMEM_ZEROINIT)
#define GPTR (GMEM_FIXED | GMEM_ZEROINIT)

// ---- Window classes and windows ---------------------------------------------------------------------

ATOM RegisterClassExW(const WNDCLASSEXW* wc);
// Both return the class atom, usable through MAKEINTATOM, or 0 on failure.
ATOM RegisterClassW(const WNDCLASSW* wc);
// Fails (ERROR_CLASS_HAS_WINDOWS) while windows of the class exist.
BOOL UnregisterClassW(LPCWSTR className, HINSTANCE instance);
BOOL GetClassInfoExW(HINSTANCE instance, LPCWSTR className, LPWNDCLASSEXW wc);
BOOL GetClassInfoW(HINSTANCE instance, LPCWSTR className, LPWNDCLASSW wc);
int GetClassNameW(HWND hwnd, LPWSTR name, int size);
// The index is a GCL_ or GCLP_ value; the setter answers the previous value.
ULONG_PTR GetClassLongPtrW(HWND hwnd, int index);
ULONG_PTR SetClassLongPtrW(HWND hwnd, int index, LONG_PTR value);

// Top-level windows (no WS_CHILD) may have an owner in parent. Sends WM_GETMINMAXINFO, WM_NCCREATE,
// WM_NCCALCSIZE, WM_CREATE, and WM_SIZE/WM_MOVE; WS_VISIBLE shows the window at the end.
HWND CreateWindowExW(DWORD exStyle, LPCWSTR className, LPCWSTR windowName, DWORD style, int x, int y,
                     int width, int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID param);
#define CreateWindowW(className, windowName, style, x, y, width, height, parent, menu, instance, param)      \
    CreateWindowExW(0, className, windowName, style, x, y, width, height, parent, menu, instance, param)
// Hides the window, sends WM_DESTROY (parent first) then WM_NCDESTROY (children first); owned
// windows are destroyed first. The handle is stale afterwards.
BOOL DestroyWindow(HWND hwnd);
// Handles what a procedure passes on; hit testing there goes through DefaultHitTest.
LRESULT CALLBACK DefWindowProcW(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
// For subclassing: call the procedure SetWindowLongPtrW(GWLP_WNDPROC) returned so the previous
// handler still runs.
LRESULT CallWindowProcW(WNDPROC proc, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

// FALSE for a destroyed window's handle as for any invalid one, since handles come from the handle
// table.
BOOL IsWindow(HWND hwnd);
BOOL IsWindowVisible(HWND hwnd); // the window and all its ancestors have WS_VISIBLE
BOOL IsWindowEnabled(HWND hwnd);
BOOL IsChild(HWND parent, HWND hwnd);
// IsIconic reports WS_MINIMIZE, IsZoomed WS_MAXIMIZE.
BOOL IsIconic(HWND hwnd);
BOOL IsZoomed(HWND hwnd);
HWND GetParent(HWND hwnd); // the parent of a child, the owner of a top-level window
HWND SetParent(HWND hwnd, HWND newParent);
HWND GetAncestor(HWND hwnd, UINT flags);
HWND GetWindow(HWND hwnd, UINT cmd);
HWND GetTopWindow(HWND hwnd);
#define GetNextWindow(hwnd, cmd) GetWindow(hwnd, cmd)
HWND GetDesktopWindow();
// A null class or title matches any window.
HWND FindWindowW(LPCWSTR className, LPCWSTR windowName);
HWND FindWindowExW(HWND parent, HWND childAfter, LPCWSTR className, LPCWSTR windowName);
// EnumWindows visits top-level windows only, EnumChildWindows every descendant of parent.
BOOL EnumWindows(WNDENUMPROC proc, LPARAM param);
BOOL EnumChildWindows(HWND parent, WNDENUMPROC proc, LPARAM param);
BOOL EnumThreadWindows(DWORD threadId, WNDENUMPROC proc, LPARAM param);
// Finds the child whose id (Window::id, the menu argument at creation) equals id.
HWND GetDlgItem(HWND dialog, int id);
int GetDlgCtrlID(HWND hwnd);
LRESULT SendDlgItemMessageW(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam);
DWORD GetWindowThreadProcessId(HWND hwnd, LPDWORD processId);
HWND GetLastActivePopup(HWND hwnd);
// WindowFromPoint takes screen coordinates; the ChildWindowFromPoint calls take the parent's
// client coordinates and return the parent itself when no child is there.
HWND WindowFromPoint(POINT point);
HWND ChildWindowFromPoint(HWND parent, POINT point);
HWND ChildWindowFromPointEx(HWND parent, POINT point, UINT flags);
HWND RealChildWindowFromPoint(HWND parent, POINT point);

// Setters answer the previous value; since zero can be a real old value, call SetLastError(0)
// first to tell it from failure. After changing GWL_STYLE, SetWindowPos with SWP_FRAMECHANGED
// makes the frame follow.
LONG_PTR GetWindowLongPtrW(HWND hwnd, int index);
LONG_PTR SetWindowLongPtrW(HWND hwnd, int index, LONG_PTR value);
// LONG may be narrower than a pointer, so procedures and pointers belong in the LongPtr calls.
LONG GetWindowLongW(HWND hwnd, int index);
LONG SetWindowLongW(HWND hwnd, int index, LONG value);
// size counts the terminating null; the answer is the number of characters copied without it, and
// longer text is cut off.
int GetWindowTextW(HWND hwnd, LPWSTR text, int size);
int GetWindowTextLengthW(HWND hwnd);
BOOL SetWindowTextW(HWND hwnd, LPCWSTR text);
// Properties live in Window::props, keyed by name; RemovePropW gives the data back and leaves
// releasing it to the caller.
BOOL SetPropW(HWND hwnd, LPCWSTR name, HANDLE data);
HANDLE GetPropW(HWND hwnd, LPCWSTR name);
HANDLE RemovePropW(HWND hwnd, LPCWSTR name);

// Answers whether the window was visible before the call, not whether it succeeded.
BOOL ShowWindow(HWND hwnd, int cmd);
// Answers whether the window was disabled before the call.
BOOL EnableWindow(HWND hwnd, BOOL enable);
BOOL BringWindowToTop(HWND hwnd);
BOOL SetForegroundWindow(HWND hwnd);
HWND GetForegroundWindow();
BOOL FlashWindow(HWND hwnd, BOOL invert);
BOOL LockWindowUpdate(HWND hwnd);
HMENU GetSystemMenu(HWND hwnd, BOOL revert);

// ---- Messages -----------------------------------------------------------------------------------

LRESULT SendMessageW(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
// Queues the message in UiState::posted and returns at once; posted messages are retrieved before
// input.
BOOL PostMessageW(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
// The message is retrieved with a null hwnd and goes to no window procedure.
BOOL PostThreadMessageW(DWORD threadId, UINT message, WPARAM wParam, LPARAM lParam);
BOOL SendNotifyMessageW(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
// Order of retrieval: posted messages, then input, then WM_PAINT, then WM_TIMER. GetMessage waits
// (see pal::SetIdleHandler) and answers 0 for WM_QUIT.
BOOL GetMessageW(LPMSG msg, HWND hwnd, UINT filterMin, UINT filterMax);
// Returns at once, FALSE when nothing matches; a null hwnd accepts any window's messages, and
// filterMin and filterMax of zero accept all numbers.
BOOL PeekMessageW(LPMSG msg, HWND hwnd, UINT filterMin, UINT filterMax, UINT remove);
// Turns key presses into character messages through the US layout that ToUnicode describes.
BOOL TranslateMessage(const MSG* msg);
// Calls the procedure of msg->hwnd and answers its result; a WM_TIMER carrying a TIMERPROC in
// lParam calls that procedure instead.
LRESULT DispatchMessageW(const MSG* msg);
void PostQuitMessage(int exitCode);
BOOL WaitMessage();
LONG GetMessageTime();
DWORD GetMessagePos();
DWORD GetQueueStatus(UINT flags);
BOOL GetInputState();
BOOL InSendMessage();
UINT RegisterWindowMessageW(LPCWSTR name);

// ---- Painting -----------------------------------------------------------------------------------

HDC BeginPaint(HWND hwnd, LPPAINTSTRUCT ps);
// BeginPaint validates the update region and sends WM_ERASEBKGND if erasing is due; a WM_PAINT
// handler that never calls it leaves the region in place, so WM_PAINT keeps coming.
BOOL EndPaint(HWND hwnd, const PAINTSTRUCT* ps);
// A null rect means the whole client area; erase asks for the background to be erased before
// painting.
BOOL InvalidateRect(HWND hwnd, const RECT* rect, BOOL erase);
BOOL InvalidateRgn(HWND hwnd, HRGN rgn, BOOL erase);
BOOL ValidateRect(HWND hwnd, const RECT* rect);
BOOL ValidateRgn(HWND hwnd, HRGN rgn);
// Sends WM_PAINT straight to the window when its update region is not empty, without going through
// the queue.
BOOL UpdateWindow(HWND hwnd);
BOOL RedrawWindow(HWND hwnd, const RECT* rect, HRGN rgn, UINT flags);
// Answers whether the update region is non-empty.
BOOL GetUpdateRect(HWND hwnd, LPRECT rect, BOOL erase);
int GetUpdateRgn(HWND hwnd, HRGN rgn, BOOL erase);
// Device contexts onto the window's surface: the client area (GetDC), the whole window
// (GetWindowDC), clipped to what of the window is visible. GetDC(NULL) is a screen-sized memory DC.
HDC GetDC(HWND hwnd);
HDC GetDCEx(HWND hwnd, HRGN clip, DWORD flags);
HDC GetWindowDC(HWND hwnd);
// Every DC from GetDC, GetDCEx or GetWindowDC has to be handed back here.
int ReleaseDC(HWND hwnd, HDC hdc);
HWND WindowFromDC(HDC hdc);
BOOL ScrollWindow(HWND hwnd, int dx, int dy, const RECT* scrollRect, const RECT* clipRect);
int ScrollWindowEx(HWND hwnd, int dx, int dy, const RECT* scrollRect, const RECT* clipRect, HRGN update,
                   LPRECT updateRect, UINT flags);
BOOL ScrollDC(HDC hdc, int dx, int dy, const RECT* scrollRect, const RECT* clipRect, HRGN update,
              LPRECT updateRect);

// ---- Geometry -----------------------------------------------------------------------------------

BOOL GetWindowRect(HWND hwnd, LPRECT rect); // screen coordinates
BOOL GetClientRect(HWND hwnd, LPRECT rect); // (0, 0, width, height)
BOOL ClientToScreen(HWND hwnd, LPPOINT point);
BOOL ScreenToClient(HWND hwnd, LPPOINT point);
// Null for from or to means the screen; the answer packs the horizontal offset in its low word and
// the vertical one in its high word.
int MapWindowPoints(HWND from, HWND to, LPPOINT points, UINT count);
BOOL SetWindowPos(HWND hwnd, HWND insertAfter, int x, int y, int width, int height, UINT flags);
BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL repaint);
// count is only a hint; each DeferWindowPos returns the handle to pass next, and EndDeferWindowPos
// applies the whole batch.
HDWP BeginDeferWindowPos(int count);
HDWP DeferWindowPos(HDWP info, HWND hwnd, HWND insertAfter, int x, int y, int width, int height, UINT flags);
BOOL EndDeferWindowPos(HDWP info);
BOOL GetWindowPlacement(HWND hwnd, WINDOWPLACEMENT* placement);
BOOL SetWindowPlacement(HWND hwnd, const WINDOWPLACEMENT* placement);
// Grows a client rectangle into the window rectangle that holds it: for a style whose frame is 1
// pixel on every side, (0, 0, 100, 50) becomes (-1, -1, 101, 51).
BOOL AdjustWindowRectEx(LPRECT rect, DWORD style, BOOL menu, DWORD exStyle);
BOOL AdjustWindowRect(LPRECT rect, DWORD style, BOOL menu);
int GetSystemMetrics(int index);
BOOL SystemParametersInfoW(UINT action, UINT param, PVOID data, UINT winIni);
HMONITOR MonitorFromWindow(HWND hwnd, DWORD flags);
HMONITOR MonitorFromPoint(POINT point, DWORD flags);
HMONITOR MonitorFromRect(LPCRECT rect, DWORD flags);
BOOL GetMonitorInfoW(HMONITOR monitor, LPMONITORINFO info);
BOOL EnumDisplayMonitors(HDC hdc, LPCRECT clip, MONITORENUMPROC proc, LPARAM param);

// ---- Focus, activation, capture -----------------------------------------------------------------

HWND SetFocus(HWND hwnd);
// SetFocus answers the window that had the focus before.
HWND GetFocus();
HWND SetActiveWindow(HWND hwnd);
HWND GetActiveWindow();
// Until ReleaseCapture, all mouse input goes to this window wherever the cursor is; the window
// losing capture gets WM_CAPTURECHANGED.
HWND SetCapture(HWND hwnd);
BOOL ReleaseCapture();
HWND GetCapture();

// ---- Input --------------------------------------------------------------------------------------

SHORT GetKeyState(int vk);
// The high bit is set while the key is down, the low bit shows the toggle state. GetKeyState
// answers as of the last message retrieved (UiState::keys), GetAsyncKeyState as of the last input
// injected (UiState::asyncKeys).
SHORT GetAsyncKeyState(int vk);
BOOL GetKeyboardState(PBYTE state);
// Both take an array of 256 bytes indexed by key code.
BOOL SetKeyboardState(PBYTE state);
UINT MapVirtualKeyW(UINT code, UINT mapType);
// A US keyboard layout.
int ToAscii(UINT vk, UINT scanCode, const BYTE* keyState, LPWORD chars, UINT flags);
// Answers the number of characters written, 0 for none, and a negative number for a dead key.
int ToUnicode(UINT vk, UINT scanCode, const BYTE* keyState, LPWSTR chars, int size, UINT flags);
// The low byte is the key code and the high byte the shift state it needs; -1 when no key produces
// the character.
SHORT VkKeyScanW(WCHAR ch);
int GetKeyNameTextW(LONG lParam, LPWSTR name, int size);
// Injected events wait in UiState::rawInput, and windows see them only after routing, when
// messages are next retrieved.
void keybd_event(BYTE vk, BYTE scan, DWORD flags, ULONG_PTR extraInfo);
void mouse_event(DWORD flags, DWORD dx, DWORD dy, DWORD data, ULONG_PTR extraInfo);
// Answers how many of the events were inserted.
UINT SendInput(UINT count, LPINPUT inputs, int size);
BOOL TrackMouseEvent(LPTRACKMOUSEEVENT track);
UINT GetDoubleClickTime();
// Two presses on the same window count as a double click when they fall within this time: with the
// default 500, presses at clock 1000 and 1300 make one, presses at 1000 and 1600 do not.
BOOL SetDoubleClickTime(UINT milliseconds);
BOOL GetCursorPos(LPPOINT point);
BOOL SetCursorPos(int x, int y);
BOOL DragDetect(HWND hwnd, POINT point);

// ---- Timers -------------------------------------------------------------------------------------

// On the window system's clock (pal::AdvanceClock); intervals below USER_TIMER_MINIMUM are raised.
UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT elapse, TIMERPROC proc);
// Takes the same window and id given to SetTimer.
BOOL KillTimer(HWND hwnd, UINT_PTR id);

// ---- Scroll bars ----------------------------------------------------------------------------------

// The window's standard bars (SB_HORZ, SB_VERT); shown and hidden as the range asks unless
// SIF_DISABLENOSCROLL. Positions are full 32-bit values.
int SetScrollInfo(HWND hwnd, int bar, LPCSCROLLINFO info, BOOL redraw);
BOOL GetScrollInfo(HWND hwnd, int bar, LPSCROLLINFO info);
int GetScrollPos(HWND hwnd, int bar);
// Answers the previous position.
int SetScrollPos(HWND hwnd, int bar, int pos, BOOL redraw);
BOOL GetScrollRange(HWND hwnd, int bar, LPINT minPos, LPINT maxPos);
BOOL SetScrollRange(HWND hwnd, int bar, int minPos, int maxPos, BOOL redraw);
BOOL ShowScrollBar(HWND hwnd, int bar, BOOL show);
// arrows takes the ESB_ values above.
BOOL EnableScrollBar(HWND hwnd, UINT bar, UINT arrows);

// ---- Caret --------------------------------------------------------------------------------------

// The caret is shown over the window's pixels in snapshots; it never changes the surface.
BOOL CreateCaret(HWND hwnd, HBITMAP bitmap, int width, int height);
BOOL DestroyCaret();
// Caret positions are in the client coordinates of the caret's window.
BOOL SetCaretPos(int x, int y);
BOOL GetCaretPos(LPPOINT point);
// Hiding counts: each HideCaret needs a matching ShowCaret before the caret shows again.
BOOL ShowCaret(HWND hwnd);
BOOL HideCaret(HWND hwnd);
UINT GetCaretBlinkTime();
BOOL SetCaretBlinkTime(UINT milliseconds);

// ---- Clipboard and global memory ------------------------------------------------------------------

BOOL OpenClipboard(HWND owner);
BOOL CloseClipboard();
// Needs an open clipboard and makes the opener its owner.
BOOL EmptyClipboard();
// Takes ownership of a global memory block (CF_UNICODETEXT, CF_TEXT, other formats as bytes).
HANDLE SetClipboardData(UINT format, HANDLE data);
// CF_TEXT is made from CF_UNICODETEXT (Windows-1250) and back when only one was set.
HANDLE GetClipboardData(UINT format);
BOOL IsClipboardFormatAvailable(UINT format);
HWND GetClipboardOwner();
HWND GetOpenClipboardWindow();
UINT RegisterClipboardFormatW(LPCWSTR name);
HGLOBAL GlobalAlloc(UINT flags, SIZE_T bytes);
LPVOID GlobalLock(HGLOBAL memory);
BOOL GlobalUnlock(HGLOBAL memory);
SIZE_T GlobalSize(HGLOBAL memory);
// Do not free a block handed to SetClipboardData, which owns it from then on.
HGLOBAL GlobalFree(HGLOBAL memory);

// ---- Cursors and icons ----------------------------------------------------------------------------

// The standard cursors (IDC_*) exist once each; other resources are not loaded. Icons (LoadIconW,
// DestroyIcon, DrawIconEx) are drawn by the graphics layer: platform/gfx/icon.h.
HCURSOR LoadCursorW(HINSTANCE instance, LPCWSTR name);
// Answers the cursor shape set before.
HCURSOR SetCursor(HCURSOR cursor);
HCURSOR GetCursor();
// Works on a counter starting at 0 (UiState::cursorCount), and the cursor shows while it is 0 or
// more: two calls with FALSE leave -2 and need two with TRUE to show it again.
int ShowCursor(BOOL show);
BOOL ClipCursor(const RECT* rect);
BOOL DestroyCursor(HCURSOR cursor);
HCURSOR CopyCursor(HCURSOR cursor);

// Codes GetLastError can report after window, class and clipboard calls.
#define ERROR_CLASS_ALREADY_EXISTS 1410L
#define ERROR_CLASS_DOES_NOT_EXIST 1411L
#define ERROR_CLASS_HAS_WINDOWS 1412L
#define ERROR_INVALID_INDEX 1413L
#define ERROR_CLIPBOARD_NOT_OPEN 1418L
#define ERROR_TLW_WITH_WSCHILD 1406L
#define ERROR_CANNOT_FIND_WND_CLASS 1407L

// Narrow-free names, as the original's UNICODE build.
#define RegisterClassEx RegisterClassExW
#define RegisterClass RegisterClassW
#define UnregisterClass UnregisterClassW
#define GetClassInfoEx GetClassInfoExW
#define GetClassInfo GetClassInfoW
#define GetClassName GetClassNameW
#define GetClassLongPtr GetClassLongPtrW
#define SetClassLongPtr SetClassLongPtrW
#define CreateWindowEx CreateWindowExW
#define CreateWindow CreateWindowW
#define DefWindowProc DefWindowProcW
#define CallWindowProc CallWindowProcW
#define FindWindow FindWindowW
#define FindWindowEx FindWindowExW
#define GetWindowLongPtr GetWindowLongPtrW
#define SetWindowLongPtr SetWindowLongPtrW
#define GetWindowLong GetWindowLongW
#define SetWindowLong SetWindowLongW
#define GetWindowText GetWindowTextW
#define GetWindowTextLength GetWindowTextLengthW
#define SetWindowText SetWindowTextW
#define SetProp SetPropW
#define GetProp GetPropW
#define RemoveProp RemovePropW
#define SendMessage SendMessageW
#define PostMessage PostMessageW
#define PostThreadMessage PostThreadMessageW
#define SendNotifyMessage SendNotifyMessageW
#define SendDlgItemMessage SendDlgItemMessageW
#define GetMessage GetMessageW
#define PeekMessage PeekMessageW
#define DispatchMessage DispatchMessageW
#define RegisterWindowMessage RegisterWindowMessageW
#define SystemParametersInfo SystemParametersInfoW
#define GetMonitorInfo GetMonitorInfoW
#define MapVirtualKey MapVirtualKeyW
#define VkKeyScan VkKeyScanW
#define GetKeyNameText GetKeyNameTextW
#define LoadCursor LoadCursorW
#define RegisterClipboardFormat RegisterClipboardFormatW
#define MONITORINFOEX MONITORINFOEXW
