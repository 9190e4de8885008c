#pragma once
// The class library's Controls unit: TControl (windowless or not), TWinControl (a window behind a
// HWND), TCustomControl and TGraphicControl (painted by the class itself), the control messages
// CM_* and the reflected notifications CN_*, the mouse, and the helpers that find controls.
//
// Messages reach a control through WndProc: a class handles what it needs and passes the rest to
// the inherited WndProc; TControl::WndProc ends in DefaultHandler, which for a windowed control is
// the window class's procedure (DefWindowProcW, or the system class it subclasses). Windowless
// controls get their mouse messages from the parent window and paint into its WM_PAINT.

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/controls/window_state.h"
#include "platform/gfx/graphics.h"
#include "platform/gfx/image_list.h"
#include "platform/rtl/classes.h"
#include "platform/rtl/sysutils.h"
#include "platform/ui/winuser.h"
#include "platform/win32/windows.h"

class TControl;
class TWinControl;
class TPopupMenu;
class TBasicAction;
class TCustomForm;

using TCustomImageList = TImageList;
// The class library's WideChar: one UTF-16 unit.
typedef char16_t WideChar;

namespace pal
{
LRESULT CALLBACK ControlWndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
}

// ---- Messages ----------------------------------------------------------------------------------

// A message as the class library's handlers see it.
struct TMessage
{
    UINT Msg = 0;
    WPARAM WParam = 0;
    LPARAM LParam = 0;
    LRESULT Result = 0;

    WORD WParamLo() const { return LOWORD(WParam); }
    WORD WParamHi() const { return HIWORD(WParam); }
    WORD LParamLo() const { return LOWORD(LParam); }
    WORD LParamHi() const { return HIWORD(LParam); }
    // Signed coordinates of a mouse message.
    int XPos() const { return static_cast<short>(LOWORD(LParam)); }
    int YPos() const { return static_cast<short>(HIWORD(LParam)); }
};

#define CM_BASE 0xB000
#define CM_ACTIVATE (CM_BASE + 0)
#define CM_DEACTIVATE (CM_BASE + 1)
#define CM_GOTFOCUS (CM_BASE + 2)
#define CM_LOSTFOCUS (CM_BASE + 3)
#define CM_CANCELMODE (CM_BASE + 4)
#define CM_DIALOGKEY (CM_BASE + 5)
#define CM_DIALOGCHAR (CM_BASE + 6)
#define CM_FOCUSCHANGED (CM_BASE + 7)
#define CM_PARENTFONTCHANGED (CM_BASE + 8)
#define CM_PARENTCOLORCHANGED (CM_BASE + 9)
#define CM_HITTEST (CM_BASE + 10)
#define CM_VISIBLECHANGED (CM_BASE + 11)
#define CM_ENABLEDCHANGED (CM_BASE + 12)
#define CM_COLORCHANGED (CM_BASE + 13)
#define CM_FONTCHANGED (CM_BASE + 14)
#define CM_CURSORCHANGED (CM_BASE + 15)
#define CM_CTL3DCHANGED (CM_BASE + 16)
#define CM_PARENTCTL3DCHANGED (CM_BASE + 17)
#define CM_TEXTCHANGED (CM_BASE + 18)
#define CM_MOUSEENTER (CM_BASE + 19)
#define CM_MOUSELEAVE (CM_BASE + 20)
#define CM_MENUCHANGED (CM_BASE + 21)
#define CM_APPKEYDOWN (CM_BASE + 22)
#define CM_APPSYSCOMMAND (CM_BASE + 23)
#define CM_BUTTONPRESSED (CM_BASE + 24)
#define CM_SHOWINGCHANGED (CM_BASE + 25)
#define CM_ENTER (CM_BASE + 26)
#define CM_EXIT (CM_BASE + 27)
#define CM_DESIGNHITTEST (CM_BASE + 28)
#define CM_ICONCHANGED (CM_BASE + 29)
#define CM_WANTSPECIALKEY (CM_BASE + 30)
#define CM_INVOKEHELP (CM_BASE + 31)
#define CM_WINDOWHOOK (CM_BASE + 32)
#define CM_RELEASE (CM_BASE + 33)
#define CM_SHOWHINTCHANGED (CM_BASE + 34)
#define CM_PARENTSHOWHINTCHANGED (CM_BASE + 35)
#define CM_SYSCOLORCHANGE (CM_BASE + 36)
#define CM_WININICHANGE (CM_BASE + 37)
#define CM_FONTCHANGE (CM_BASE + 38)
#define CM_TIMECHANGE (CM_BASE + 39)
#define CM_TABSTOPCHANGED (CM_BASE + 40)
#define CM_UIACTIVATE (CM_BASE + 41)
#define CM_UIDEACTIVATE (CM_BASE + 42)
#define CM_DOCWINDOWACTIVATE (CM_BASE + 43)
#define CM_CONTROLLISTCHANGE (CM_BASE + 44)
#define CM_GETDATALINK (CM_BASE + 45)
#define CM_CHILDKEY (CM_BASE + 46)
#define CM_DRAG (CM_BASE + 47)
#define CM_HINTSHOW (CM_BASE + 48)
#define CM_DIALOGHANDLE (CM_BASE + 49)
#define CM_ISTOOLCONTROL (CM_BASE + 50)
#define CM_RECREATEWND (CM_BASE + 51)
#define CM_INVALIDATE (CM_BASE + 52)
#define CM_SYSFONTCHANGED (CM_BASE + 53)
#define CM_CONTROLCHANGE (CM_BASE + 54)
#define CM_CHANGED (CM_BASE + 55)
#define CM_BORDERCHANGED (CM_BASE + 59)
#define CM_ACTIONUPDATE (CM_BASE + 63)
#define CM_ACTIONEXECUTE (CM_BASE + 64)
#define CM_HINTSHOWPAUSE (CM_BASE + 65)
#define CM_MOUSEWHEEL (CM_BASE + 67)
#define CM_ISSHORTCUT (CM_BASE + 68)

#define CN_BASE 0xBC00
#define CN_CHARTOITEM (CN_BASE + WM_CHARTOITEM)
#define CN_COMMAND (CN_BASE + WM_COMMAND)
#define CN_COMPAREITEM (CN_BASE + WM_COMPAREITEM)
#define CN_CTLCOLORBTN (CN_BASE + WM_CTLCOLORBTN)
#define CN_CTLCOLOREDIT (CN_BASE + WM_CTLCOLOREDIT)
#define CN_CTLCOLORSTATIC (CN_BASE + WM_CTLCOLORSTATIC)
#define CN_DELETEITEM (CN_BASE + WM_DELETEITEM)
#define CN_DRAWITEM (CN_BASE + WM_DRAWITEM)
#define CN_HSCROLL (CN_BASE + WM_HSCROLL)
#define CN_MEASUREITEM (CN_BASE + WM_MEASUREITEM)
#define CN_PARENTNOTIFY (CN_BASE + WM_PARENTNOTIFY)
#define CN_VKEYTOITEM (CN_BASE + WM_VKEYTOITEM)
#define CN_VSCROLL (CN_BASE + WM_VSCROLL)
#define CN_KEYDOWN (CN_BASE + WM_KEYDOWN)
#define CN_KEYUP (CN_BASE + WM_KEYUP)
#define CN_CHAR (CN_BASE + WM_CHAR)
#define CN_SYSKEYDOWN (CN_BASE + WM_SYSKEYDOWN)
#define CN_SYSCHAR (CN_BASE + WM_SYSCHAR)
#define CN_NOTIFY (CN_BASE + WM_NOTIFY)

// CM_MOUSEWHEEL: WParam low word the shift state (KeysToShiftState), high word the delta;
// LParam the screen point. CM_INVALIDATE: WParam 1 when the parent (not the control) asks.

// ---- Types -------------------------------------------------------------------------------------

enum TAlign
{
    alNone,
    alTop,
    alBottom,
    alLeft,
    alRight,
    alClient,
    alCustom
};

enum TAnchorKind
{
    akLeft,
    akTop,
    akRight,
    akBottom
};
using TAnchors = Set<TAnchorKind, akLeft, akBottom>;

enum TAlignment
{
    taLeftJustify,
    taRightJustify,
    taCenter
};

enum TVerticalAlignment
{
    taAlignTop,
    taAlignBottom,
    taVerticalCenter
};

enum TTextLayout
{
    tlTop,
    tlCenter,
    tlBottom
};

enum TMouseButton
{
    mbLeft,
    mbRight,
    mbMiddle
};

enum TShiftStateItem
{
    ssShift,
    ssAlt,
    ssCtrl,
    ssLeft,
    ssRight,
    ssMiddle,
    ssDouble
};
using TShiftState = Set<TShiftStateItem, ssShift, ssDouble>;

// The shift state of the MK_* bits of a mouse message, and of the keyboard now (GetKeyState).
TShiftState KeysToShiftState(WORD keys);
TShiftState KeyboardStateToShiftState();
// The MK_* bits of a shift state.
WORD ShiftStateToKeys(TShiftState shift);

typedef int TCursor;
enum : int
{
    crDefault = 0,
    crNone = -1,
    crArrow = -2,
    crCross = -3,
    crIBeam = -4,
    crSize = -22,
    crSizeNESW = -6,
    crSizeNS = -7,
    crSizeNWSE = -8,
    crSizeWE = -9,
    crUpArrow = -10,
    crHourGlass = -11,
    crDrag = -12,
    crNoDrop = -13,
    crHSplit = -14,
    crVSplit = -15,
    crMultiDrag = -16,
    crSQLWait = -17,
    crNo = -18,
    crAppStart = -19,
    crHelp = -20,
    crHandPoint = -21,
    crSizeAll = -22
};
// The system cursor (IDC_*) of a standard cursor value.
HCURSOR CursorHandle(TCursor cursor);

enum TBorderStyle
{
    bsNone,
    bsSingle,
    bsSizeable,
    bsDialog,
    bsToolWindow,
    bsSizeToolWin
};
using TFormBorderStyle = TBorderStyle;

enum TBevelCut
{
    bvNone,
    bvLowered,
    bvRaised,
    bvSpace
};
enum TBevelKind
{
    bkNone,
    bkTile,
    bkSoft,
    bkFlat
};
enum TBevelEdge
{
    beLeft,
    beTop,
    beRight,
    beBottom
};
using TBevelEdges = Set<TBevelEdge, beLeft, beBottom>;
typedef int TBevelWidth;
typedef int TBorderWidth;

typedef int TModalResult;
enum : int
{
    mrNone = 0,
    mrOk = IDOK,
    mrCancel = IDCANCEL,
    mrAbort = IDABORT,
    mrRetry = IDRETRY,
    mrIgnore = IDIGNORE,
    mrYes = IDYES,
    mrNo = IDNO,
    mrClose = IDCLOSE,
    mrHelp = IDHELP,
    mrTryAgain = IDTRYAGAIN,
    mrContinue = IDCONTINUE,
    mrAll = mrContinue + 1,
    mrNoToAll = mrAll + 1,
    mrYesToAll = mrNoToAll + 1
};

enum TControlStateItem
{
    csLButtonDown,
    csClicked,
    csPalette,
    csReadingState,
    csAlignmentNeeded,
    csFocusing,
    csCreating,
    csPaintCopy,
    csCustomPaint,
    csDestroyingHandle,
    csDocking,
    csDesignerHide,
    csPanning,
    csRecreating,
    csAligning,
    csGlassPaint,
    csPrintClient
};
using TControlState = Set<TControlStateItem, csLButtonDown, csPrintClient>;

enum TControlStyleItem
{
    csAcceptsControls,
    csCaptureMouse,
    csDesignInteractive,
    csClickEvents,
    csFramed,
    csSetCaption,
    csOpaque,
    csDoubleClicks,
    csFixedWidth,
    csFixedHeight,
    csNoDesignVisible,
    csReplicatable,
    csNoStdEvents,
    csDisplayDragImage,
    csReflector,
    csActionClient,
    csMenuEvents,
    csNeedsBorderPaint,
    csParentBackground,
    csPannable,
    csAlignWithMargins
};
using TControlStyle = Set<TControlStyleItem, csAcceptsControls, csAlignWithMargins>;

// ---- Events ------------------------------------------------------------------------------------

using TMouseEvent = Closure<void(TObject* sender, TMouseButton button, TShiftState shift, int x, int y)>;
using TMouseMoveEvent = Closure<void(TObject* sender, TShiftState shift, int x, int y)>;
using TKeyEvent = Closure<void(TObject* sender, WORD& key, TShiftState shift)>;
using TKeyPressEvent = Closure<void(TObject* sender, WideChar& key)>;
using TMouseWheelEvent =
    Closure<void(TObject* sender, TShiftState shift, int wheelDelta, TPoint mousePos, bool& handled)>;
using TMouseWheelUpDownEvent =
    Closure<void(TObject* sender, TShiftState shift, TPoint mousePos, bool& handled)>;
using TContextPopupEvent = Closure<void(TObject* sender, TPoint mousePos, bool& handled)>;
using TCanResizeEvent = Closure<void(TObject* sender, int& newWidth, int& newHeight, bool& resize)>;
using TConstrainedResizeEvent =
    Closure<void(TObject* sender, int& minWidth, int& minHeight, int& maxWidth, int& maxHeight)>;

// ---- Helper objects ----------------------------------------------------------------------------

// Minimum and maximum size of a control; 0 means no limit.
class TSizeConstraints : public TPersistent
{
public:
    explicit TSizeConstraints(TControl* control) : m_control(control) {}
    static const pal::PropertyTable& StaticProperties();
    const pal::PropertyTable* PublishedProperties() const override { return &StaticProperties(); }
    void Assign(TPersistent* source) override;

    int MaxHeight() const { return m_maxHeight; }
    void SetMaxHeight(int value);
    int MaxWidth() const { return m_maxWidth; }
    void SetMaxWidth(int value);
    int MinHeight() const { return m_minHeight; }
    void SetMinHeight(int value);
    int MinWidth() const { return m_minWidth; }
    void SetMinWidth(int value);
    TControl* Control() const { return m_control; }

    TNotifyEvent OnChange;

private:
    void Change();
    TControl* m_control;
    int m_maxHeight = 0;
    int m_maxWidth = 0;
    int m_minHeight = 0;
    int m_minWidth = 0;
};

// Space kept around a control aligned with AlignWithMargins (3 pixels on each side by default).
class TMargins : public TPersistent
{
public:
    explicit TMargins(TControl* control) : m_control(control) {}
    static const pal::PropertyTable& StaticProperties();
    const pal::PropertyTable* PublishedProperties() const override { return &StaticProperties(); }
    void Assign(TPersistent* source) override;

    int Left() const { return m_left; }
    void SetLeft(int value);
    int Top() const { return m_top; }
    void SetTop(int value);
    int Right() const { return m_right; }
    void SetRight(int value);
    int Bottom() const { return m_bottom; }
    void SetBottom(int value);
    void SetBounds(int left, int top, int right, int bottom);
    TControl* Control() const { return m_control; }

    TNotifyEvent OnChange;

private:
    void Change();
    TControl* m_control;
    int m_left = 3;
    int m_top = 3;
    int m_right = 3;
    int m_bottom = 3;
};

// A canvas on a control: a device context of its window (or of its parent's window for a
// windowless control, with the origin and clipping moved to the control), taken on first use.
class TControlCanvas : public TCanvas
{
public:
    TControlCanvas() = default;
    ~TControlCanvas() override;
    TControl* Control() const { return m_control; }
    void SetControl(TControl* control);
    // Gives the device context back (the next drawing takes a fresh one).
    void FreeHandle();

protected:
    void CreateHandle() override;

private:
    TControl* m_control = nullptr;
    HDC m_ownDC = nullptr;
    HWND m_window = nullptr;
};

// ---- TControl ----------------------------------------------------------------------------------

namespace pal
{
// Positions and sizes of controls are kept within +-2^24 (as the window system keeps windows), so
// that sums of them never overflow.
constexpr int kMaxControlCoordinate = 1 << 24;
inline int ClampCoordinate(int v)
{
    return v < -kMaxControlCoordinate  ? -kMaxControlCoordinate
           : v > kMaxControlCoordinate ? kMaxControlCoordinate
                                       : v;
}
inline int ClampSize(int v)
{
    return v < 0 ? 0 : v > kMaxControlCoordinate ? kMaxControlCoordinate : v;
}
} // namespace pal

class TControl : public TComponent
{
public:
    explicit TControl(TComponent* owner);
    ~TControl() override;
    void BeforeDestruction() override;

    static const pal::PropertyTable& StaticProperties();
    const pal::PropertyTable* PublishedProperties() const override { return &StaticProperties(); }

    // ---- Tree and geometry
    TWinControl* Parent() const { return m_parent; }
    virtual void SetParent(TWinControl* parent);
    bool HasParent() const { return m_parent != nullptr; }

    int Left() const { return m_left; }
    void SetLeft(int value) { SetBounds(value, m_top, m_width, m_height); }
    int Top() const { return m_top; }
    void SetTop(int value) { SetBounds(m_left, value, m_width, m_height); }
    int Width() const { return m_width; }
    void SetWidth(int value) { SetBounds(m_left, m_top, value, m_height); }
    int Height() const { return m_height; }
    void SetHeight(int value) { SetBounds(m_left, m_top, m_width, value); }
    // Moves and sizes the control (constraints applied), realigning its parent and its children.
    virtual void SetBounds(int left, int top, int width, int height);
    TRect BoundsRect() const { return TRect(m_left, m_top, m_left + m_width, m_top + m_height); }
    void SetBoundsRect(const TRect& r) { SetBounds(r.left, r.top, r.Width(), r.Height()); }
    // The client area: (0, 0, width, height) less the window's non-client parts.
    virtual TRect ClientRect();
    int ClientWidth() { return ClientRect().Width(); }
    void SetClientWidth(int value);
    int ClientHeight() { return ClientRect().Height(); }
    void SetClientHeight(int value);
    void SetClientSize(const TPoint& size);
    // Screen position of the client area's top-left corner.
    TPoint ClientOrigin();
    TPoint ClientToScreen(const TPoint& point);
    TPoint ScreenToClient(const TPoint& point);
    TPoint ClientToParent(const TPoint& point, TWinControl* parent = nullptr);
    TPoint ParentToClient(const TPoint& point, TWinControl* parent = nullptr);

    TAlign Align() const { return m_align; }
    void SetAlign(TAlign value);
    TAnchors Anchors() const { return m_anchors; }
    void SetAnchors(TAnchors value);
    TMargins* Margins() const { return m_margins.get(); }
    void SetMargins(TMargins* value) { m_margins->Assign(value); }
    bool AlignWithMargins() const { return m_alignWithMargins; }
    void SetAlignWithMargins(bool value);
    TSizeConstraints* Constraints() const { return m_constraints.get(); }
    void SetConstraints(TSizeConstraints* value) { m_constraints->Assign(value); }
    bool AutoSize() const { return m_autoSize; }
    virtual void SetAutoSize(bool value);

    // ---- State
    bool Visible() const { return m_visible; }
    void SetVisible(bool value);
    void Show();
    void Hide();
    bool Enabled() const { return m_enabled; }
    virtual void SetEnabled(bool value);
    TControlState ControlState() const { return m_controlState; }
    void SetControlState(TControlState value) { m_controlState = value; }
    TControlStyle ControlStyle() const { return m_controlStyle; }
    void SetControlStyle(TControlStyle value) { m_controlStyle = value; }
    // Visible, and every parent up to a shown form visible.
    bool IsVisibleOnScreen();
    bool MouseCapture();
    void SetMouseCapture(bool value);
    // The control under the mouse, tracked for CM_MOUSEENTER/CM_MOUSELEAVE.
    bool MouseInClient() const { return m_mouseInClient; }

    // ---- Look
    TColor Color() const { return m_color; }
    void SetColor(TColor value);
    bool ParentColor() const { return m_parentColor; }
    void SetParentColor(bool value);
    TFont* Font() const { return m_font.get(); }
    void SetFont(TFont* value) { m_font->Assign(value); }
    bool ParentFont() const { return m_parentFont; }
    void SetParentFont(bool value);
    UnicodeString Caption() const { return GetText(); }
    void SetCaption(const UnicodeString& value) { SetText(value); }
    UnicodeString Text() const { return GetText(); }
    void SetText(const UnicodeString& value);
    int GetTextLen() const;
    UnicodeString Hint() const { return m_hint; }
    void SetHint(const UnicodeString& value) { m_hint = value; }
    bool ShowHint() const { return m_showHint; }
    void SetShowHint(bool value);
    bool ParentShowHint() const { return m_parentShowHint; }
    void SetParentShowHint(bool value);
    TCursor Cursor() const { return m_cursor; }
    void SetCursor(TCursor value);
    TPopupMenu* PopupMenu() const { return m_popupMenu; }
    void SetPopupMenu(TPopupMenu* value);
    TBasicAction* Action() const { return m_action; }
    void SetAction(TBasicAction* value);
    bool IsRightToLeft() const { return false; }
    bool Floating() const { return false; }

    // ---- Painting and messages
    virtual void Invalidate();
    virtual void Repaint();
    virtual void Update();
    void Refresh() { Repaint(); }
    void BringToFront();
    void SendToBack();
    LRESULT Perform(UINT msg, WPARAM wParam, LPARAM lParam);
    virtual void WndProc(TMessage& message);
    virtual void DefaultHandler(TMessage& message);
    // Runs the handlers of the message (WndProc by default; a window procedure hook replaces it).
    void Dispatch(TMessage& message);
    // Replaces the message handler of this control (the class library's WindowProc property);
    // an empty closure restores WndProc.
    Closure<void(TMessage&)> WindowProc;

    // Asks the action list for the action's state (TAction::Update) and follows it.
    virtual void InitiateAction();
    // Runs Click as a user click would (events included).
    virtual void Click();

    // Published events (the class library publishes them per class; here they are public).
    TNotifyEvent OnClick;
    TNotifyEvent OnDblClick;
    TMouseEvent OnMouseDown;
    TMouseMoveEvent OnMouseMove;
    TMouseEvent OnMouseUp;
    TNotifyEvent OnMouseEnter;
    TNotifyEvent OnMouseLeave;
    TMouseWheelEvent OnMouseWheel;
    TMouseWheelUpDownEvent OnMouseWheelDown;
    TMouseWheelUpDownEvent OnMouseWheelUp;
    TNotifyEvent OnResize;
    TContextPopupEvent OnContextPopup;
    TCanResizeEvent OnCanResize;
    TConstrainedResizeEvent OnConstrainedResize;

    // Follows the name into the caption while it was the name (csSetCaption).
    void SetName(const UnicodeString& value) override;

    // True for controls with a window of their own.
    virtual bool IsWindowed() const { return false; }

protected:
    friend class TWinControl;
    friend class TControlCanvas;

    // Dynamic methods of the class library.
    virtual void DblClick();
    virtual void MouseDown(TMouseButton button, TShiftState shift, int x, int y);
    virtual void MouseMove(TShiftState shift, int x, int y);
    virtual void MouseUp(TMouseButton button, TShiftState shift, int x, int y);
    virtual bool DoMouseWheel(TShiftState shift, int wheelDelta, TPoint mousePos);
    virtual bool DoMouseWheelDown(TShiftState shift, TPoint mousePos);
    virtual bool DoMouseWheelUp(TShiftState shift, TPoint mousePos);
    virtual void DoContextPopup(TPoint mousePos, bool& handled);
    virtual void Resize();
    virtual void AdjustSize();
    virtual bool CanAutoSize(int& newWidth, int& newHeight);
    virtual bool CanResize(int& newWidth, int& newHeight);
    virtual bool DoCanAutoSize(int& newWidth, int& newHeight);
    virtual void ConstrainedResize(int& minWidth, int& minHeight, int& maxWidth, int& maxHeight);
    void DoConstraintsChange(TObject* sender);
    void DoMarginChange(TObject* sender);
    virtual void RequestAlign();
    virtual void Changed();
    virtual UnicodeString GetText() const;
    virtual void SetTextInternal(const UnicodeString& value);
    void Loaded() override;
    void Notification(TComponent* component, TOperation operation) override;
    virtual TPopupMenu* GetPopupMenu() const { return m_popupMenu; }
    virtual TPoint GetClientOrigin();
    virtual void VisibleChanging() {}
    virtual void ActionChange(TObject* sender, bool checkDefaults);
    // Runs the click: the action's Execute when an action is linked, else OnClick.
    void DoClick();
    // The default window-less message handling (mouse, CM_*).
    void ControlWndProc(TMessage& message);
    // Keeps Left/Top/Width/Height without realigning (the window moved itself).
    void UpdateBoundsRectRaw(const TRect& r);
    void InvalidateControl(bool isVisible, bool isOpaque);
    void FontChanged(TObject* sender);

    TControlState m_controlState;
    TControlStyle m_controlStyle{csCaptureMouse, csClickEvents, csSetCaption, csDoubleClicks};
    TWinControl* m_parent = nullptr;
    int m_left = 0;
    int m_top = 0;
    int m_width = 0;
    int m_height = 0;
    TAlign m_align = alNone;
    TAnchors m_anchors{akLeft, akTop};
    // Distances kept by the anchors: the anchor rule (right and bottom) and the original size.
    TPoint m_anchorRules;
    TPoint m_anchorSize;
    TPoint m_originalParentSize{-1, -1};
    std::unique_ptr<TMargins> m_margins;
    bool m_alignWithMargins = false;
    std::unique_ptr<TSizeConstraints> m_constraints;
    bool m_autoSize = false;
    bool m_visible = true;
    bool m_enabled = true;
    TColor m_color = clWindow;
    bool m_parentColor = true;
    std::unique_ptr<TFont> m_font;
    bool m_parentFont = true;
    UnicodeString m_text;
    UnicodeString m_hint;
    bool m_showHint = false;
    bool m_parentShowHint = true;
    TCursor m_cursor = crDefault;
    TPopupMenu* m_popupMenu = nullptr;
    TBasicAction* m_action = nullptr;
    bool m_mouseInClient = false;
    bool m_isAligning = false;
    int m_anchorMove = 0;
};

// ---- TWinControl -------------------------------------------------------------------------------

struct TCreateParams
{
    UnicodeString Caption;
    DWORD Style = 0;
    DWORD ExStyle = 0;
    int X = 0;
    int Y = 0;
    int Width = 0;
    int Height = 0;
    HWND WndParent = nullptr;
    void* Param = nullptr;
    WNDCLASSW WindowClass{};
    UnicodeString WinClassName;
};

class TWinControl : public TControl
{
public:
    explicit TWinControl(TComponent* owner);
    // Creates a control whose parent is a window the class library does not know.
    static TWinControl* CreateParented(HWND parentWindow);
    ~TWinControl() override;
    void BeforeDestruction() override;

    static const pal::PropertyTable& StaticProperties();
    const pal::PropertyTable* PublishedProperties() const override { return &StaticProperties(); }

    bool IsWindowed() const override { return true; }
    void SetParent(TWinControl* parent) override;

    // ---- The window
    // Created on first use (with the parent's window first).
    HWND Handle();
    bool HandleAllocated() const { return m_handle != nullptr; }
    void HandleNeeded();
    HWND ParentWindow() const { return m_parentWindow; }
    void SetParentWindow(HWND value);
    // Visible and every parent showing: the window is shown.
    bool Showing() const { return m_showing; }
    void RecreateWnd();
    // Destroys the window (it is made again on the next use).
    void DestroyHandle();

    // ---- Children
    int ControlCount() const { return static_cast<int>(m_controls.size()); }
    TControl* Controls(int index) const;
    void InsertControl(TControl* control);
    void RemoveControl(TControl* control);
    bool ContainsControl(TControl* control) const;
    // The visible child at a client point, topmost first; windowed children only when asked.
    TControl* ControlAtPos(const TPoint& pos, bool allowDisabled, bool allowWinControls = false,
                           bool allLevels = false);
    TControl* FindChildControl(const UnicodeString& controlName) const;
    // Children in z-order (first is bottom-most).
    const std::vector<TControl*>& ControlList() const { return m_controls; }

    // ---- Alignment
    void DisableAlign();
    void EnableAlign();
    void Realign();
    bool AlignDisabled() const { return m_alignLevel > 0; }
    virtual void AdjustClientRect(TRect& rect);
    void ScrollBy(int deltaX, int deltaY);

    // ---- Focus and tabbing
    bool TabStop() const { return m_tabStop; }
    void SetTabStop(bool value);
    int TabOrder() const;
    void SetTabOrder(int value);
    // The windowed children in tab order, depth first (what Tab walks through).
    void GetTabOrderList(TList* list);
    std::vector<TWinControl*> TabOrderList();
    void SelectNext(TWinControl* currentControl, bool goForward, bool checkTabStop);
    TWinControl* FindNextControl(TWinControl* currentControl, bool goForward, bool checkTabStop,
                                 bool checkParent);
    virtual bool CanFocus();
    bool Focused();
    virtual void SetFocus();

    // ---- Look
    TBorderWidth BorderWidth() const { return m_borderWidth; }
    void SetBorderWidth(TBorderWidth value);
    bool DoubleBuffered() const { return m_doubleBuffered; }
    void SetDoubleBuffered(bool value) { m_doubleBuffered = value; }
    bool ParentBackground() const { return m_controlStyle.Contains(csParentBackground); }
    void SetParentBackground(bool value);
    bool Ctl3D() const { return m_ctl3D; }
    void SetCtl3D(bool value);
    bool ParentCtl3D() const { return m_parentCtl3D; }
    void SetParentCtl3D(bool value);
    TBrush* Brush() const { return m_brush.get(); }
    TBevelCut BevelInner() const { return m_bevelInner; }
    void SetBevelInner(TBevelCut value);
    TBevelCut BevelOuter() const { return m_bevelOuter; }
    void SetBevelOuter(TBevelCut value);
    TBevelKind BevelKind() const { return m_bevelKind; }
    void SetBevelKind(TBevelKind value);
    TBevelEdges BevelEdges() const { return m_bevelEdges; }
    void SetBevelEdges(TBevelEdges value);
    TBevelWidth BevelWidth() const { return m_bevelWidth; }
    void SetBevelWidth(TBevelWidth value);

    void Invalidate() override;
    void Repaint() override;
    void Update() override;
    void SetBounds(int left, int top, int width, int height) override;
    TRect ClientRect() override;
    void WndProc(TMessage& message) override;
    void DefaultHandler(TMessage& message) override;
    // Paints the windowless children (from the one given, or all) into a device context.
    void PaintControls(HDC dc, TControl* first);
    // Dispatches a key the way the form does (CM_DIALOGKEY, shortcuts): true when taken.
    bool IsControlMouseMsg(TMessage& message);

    TNotifyEvent OnEnter;
    TNotifyEvent OnExit;
    TKeyEvent OnKeyDown;
    TKeyPressEvent OnKeyPress;
    TKeyEvent OnKeyUp;

protected:
    friend class TControl;
    friend class TCustomForm;
    friend LRESULT CALLBACK pal::ControlWndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

    virtual void CreateParams(TCreateParams& params);
    // Makes params a subclass of a system window class (its procedure becomes DefaultHandler's).
    void CreateSubClass(TCreateParams& params, const char16_t* controlClassName);
    virtual void CreateWnd();
    virtual void CreateWindowHandle(const TCreateParams& params);
    virtual void CreateHandle();
    virtual void DestroyWnd();
    virtual void DestroyWindowHandle();
    virtual void AlignControls(TControl* control, TRect& rect);
    virtual void DoEnter();
    virtual void DoExit();
    virtual void KeyDown(WORD& key, TShiftState shift);
    virtual void KeyUp(WORD& key, TShiftState shift);
    virtual void KeyPress(WideChar& key);
    // OnKeyDown/OnKeyPress/OnKeyUp with the form's KeyPreview first; true when the key is taken.
    bool DoKeyDown(TMessage& message);
    bool DoKeyPress(TMessage& message);
    // kind: WM_KEYDOWN, WM_KEYUP or WM_CHAR.
    bool DoKeyEvent(TMessage& message, UINT kind);
    bool DoKeyUp(TMessage& message);
    virtual void PaintWindow(HDC dc);
    void PaintHandler(TMessage& message);
    virtual void SetZOrder(bool topMost);
    TPoint GetClientOrigin() override;
    // AutoSize of a container: just big enough for its visible children.
    bool CanAutoSize(int& newWidth, int& newHeight) override;
    // The window text while there is a window.
    UnicodeString GetText() const override;
    void SetTextInternal(const UnicodeString& value) override;
    void UpdateControlState();
    void UpdateShowing();
    void ShowControl(TControl* control);
    virtual void Notification(TComponent* component, TOperation operation) override;
    void ReadState(TReader* reader) override;
    void RealignAfter(TControl* changed);
    // Sets a field that shapes the client area: realign and repaint when it changed.
    template <class T>
    void ChangeLayout(T& field, T value)
    {
        if (field == value) return;
        field = value;
        Realign();
        Invalidate();
    }
    // Layout of the children against rect.
    void DoAlign(TAlign align, TRect& rect, TControl* control);
    // The parent form lets go of this control and what it parents as focus or active control.
    void RemoveFocus();
    // A mouse move at pos (client coordinates): the hover goes to the control under it.
    void NoteHover(const TPoint& pos);
    // Takes the bounds the window has now; realigns and resizes when the client size changed.
    void FollowWindow();
    // Realign and Resize for a new client size.
    void ClientSizeChanged();

    HWND m_handle = nullptr;
    HWND m_parentWindow = nullptr;
    WNDPROC m_defWndProc = nullptr;
    std::vector<TControl*> m_controls;
    std::vector<TWinControl*> m_tabList;
    bool m_tabStop = false;
    bool m_showing = false;
    int m_alignLevel = 0;
    bool m_realignPending = false;
    // The client size of the last Resize: WM_SIZE without a change makes none.
    TPoint m_announcedClientSize{-1, -1};
    TBorderWidth m_borderWidth = 0;
    bool m_doubleBuffered = false;
    bool m_ctl3D = true;
    bool m_parentCtl3D = true;
    std::unique_ptr<TBrush> m_brush;
    TBevelCut m_bevelInner = bvRaised;
    TBevelCut m_bevelOuter = bvLowered;
    TBevelKind m_bevelKind = bkNone;
    TBevelEdges m_bevelEdges{beLeft, beTop, beRight, beBottom};
    TBevelWidth m_bevelWidth = 1;
};

// ---- Painted controls --------------------------------------------------------------------------

class TCustomControl : public TWinControl
{
public:
    explicit TCustomControl(TComponent* owner);
    ~TCustomControl() override;
    TCanvas* Canvas() const { return m_canvas.get(); }

protected:
    virtual void Paint() {}
    void PaintWindow(HDC dc) override;
    void WndProc(TMessage& message) override;

private:
    std::unique_ptr<TControlCanvas> m_canvas;
};

class TGraphicControl : public TControl
{
public:
    explicit TGraphicControl(TComponent* owner);
    ~TGraphicControl() override;
    TCanvas* Canvas() const { return m_canvas.get(); }

protected:
    virtual void Paint() {}
    void WndProc(TMessage& message) override;

private:
    std::unique_ptr<TControlCanvas> m_canvas;
};

// ---- Hints -------------------------------------------------------------------------------------

// The tooltip window: a top-level popup showing one text.
class THintWindow : public TCustomControl
{
public:
    explicit THintWindow(TComponent* owner);
    virtual void ActivateHint(TRect rect, const UnicodeString& hint);
    virtual void ActivateHintData(TRect rect, const UnicodeString& hint, void* data);
    // The window's rectangle for a hint text no wider than maxWidth, at the origin.
    virtual TRect CalcHintRect(int maxWidth, const UnicodeString& hint, void* data);
    void ReleaseHandle();
    // Whether a message ends a hint (a key, a click, an activation). Needs no window: a hint still
    // waiting for its time ends too, before the first hint has made one.
    static bool IsHintMsg(const MSG& msg);

protected:
    void CreateParams(TCreateParams& params) override;
    void Paint() override;
    void WndProc(TMessage& message) override;
};
using THintWindowClass = THintWindow* (*)(TComponent* owner);

// ---- The mouse ---------------------------------------------------------------------------------

class TMouse
{
public:
    TPoint CursorPos() const;
    void SetCursorPos(const TPoint& value);
    HWND Capture() const;
    void SetCapture(HWND value);
    bool MousePresent() const { return true; }
    int WheelScrollLines() const { return 3; }
    bool DragImmediate() const { return true; }
    int DragThreshold() const { return 5; }
};
extern TMouse* Mouse;

// ---- Finding controls --------------------------------------------------------------------------

// The control behind a window of the class library (or of a window it subclassed), or null.
TWinControl* FindControl(HWND window);
// The windowed control under a screen point, or null.
TWinControl* FindVCLWindow(const TPoint& pos);
// The control (windowless included) under a screen point.
TControl* FindDragTarget(const TPoint& pos, bool allowDisabled);
TControl* GetCaptureControl();
void SetCaptureControl(TControl* control);

// The class library's 3-D frame: width nested one-pixel rectangles, top and left edges in
// topColor, bottom and right in bottomColor; rect shrinks by width on every side.
void Frame3D(TCanvas* canvas, TRect& rect, TColor topColor, TColor bottomColor, int width);
