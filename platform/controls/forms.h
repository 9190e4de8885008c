#pragma once
// The class library's Forms unit: scrolling containers, forms (built in code: no form files),
// the application object and the screen.
//
// A modal loop (ShowModal, a popup menu) pumps the same message queue nested (pal::ModalLoop of the
// window system). With the headless backend nobody can answer it: the window system's modal-start
// handler (set by the test kit) gives the scripted answer, and the test kit raises
// EModalNotAnswered when it has none, instead of waiting forever.

#include <functional>
#include <vector>

#include "platform/controls/controls.h"

class TCustomForm;
class TForm;
class TButtonControl;
class TMenuItem;

// ---- Scrolling containers ----------------------------------------------------------------------

enum TScrollBarKind
{
    sbHorizontal,
    sbVertical
};

class TScrollingWinControl;

// One scroll bar of a scrolling container: Range is the scrolled extent, Position the offset.
class TControlScrollBar : public TPersistent
{
public:
    TControlScrollBar(TScrollingWinControl* control, TScrollBarKind kind);
    TScrollBarKind Kind() const { return m_kind; }
    int Position() const { return m_position; }
    void SetPosition(int value);
    int Range() const { return m_range; }
    void SetRange(int value);
    int Increment() const { return m_increment; }
    void SetIncrement(int value) { m_increment = value; }
    bool Visible() const { return m_visible; }
    void SetVisible(bool value);
    bool Tracking() const { return m_tracking; }
    void SetTracking(bool value) { m_tracking = value; }
    bool IsScrollBarVisible();
    int ScrollPos();

private:
    friend class TScrollingWinControl;
    void Update();
    void ScrollMessage(TMessage& message);
    int ControlSize();

    TScrollingWinControl* m_control;
    TScrollBarKind m_kind;
    int m_position = 0;
    int m_range = 0;
    int m_increment = 8;
    bool m_visible = true;
    bool m_tracking = false;
    bool m_calcRange = true;
};

class TScrollingWinControl : public TWinControl
{
public:
    explicit TScrollingWinControl(TComponent* owner);
    ~TScrollingWinControl() override;
    TControlScrollBar* HorzScrollBar() const { return m_horz.get(); }
    TControlScrollBar* VertScrollBar() const { return m_vert.get(); }
    bool AutoScroll() const { return m_autoScroll; }
    void SetAutoScroll(bool value);
    // Scrolls so that the control is in view.
    void ScrollInView(TControl* control);
    void WndProc(TMessage& message) override;

protected:
    friend class TControlScrollBar;
    void CreateParams(TCreateParams& params) override;
    void AlignControls(TControl* control, TRect& rect) override;
    void CalcAutoRange();
    void UpdateScrollBars();

    std::unique_ptr<TControlScrollBar> m_horz;
    std::unique_ptr<TControlScrollBar> m_vert;
    bool m_autoScroll = true;
    bool m_updatingScrollBars = false;
};

class TScrollBox : public TScrollingWinControl
{
public:
    explicit TScrollBox(TComponent* owner);
    TBorderStyle BorderStyle() const { return m_borderStyle; }
    void SetBorderStyle(TBorderStyle value);

protected:
    void CreateParams(TCreateParams& params) override;
    void WndProc(TMessage& message) override;

private:
    TBorderStyle m_borderStyle = bsSingle;
};

// ---- Forms -------------------------------------------------------------------------------------

enum TFormStyle
{
    fsNormal,
    fsMDIChild,
    fsMDIForm,
    fsStayOnTop
};

enum TBorderIcon
{
    biSystemMenu,
    biMinimize,
    biMaximize,
    biHelp
};
using TBorderIcons = Set<TBorderIcon, biSystemMenu, biHelp>;

enum TPosition
{
    poDesigned,
    poDefault,
    poDefaultPosOnly,
    poDefaultSizeOnly,
    poScreenCenter,
    poDesktopCenter,
    poMainFormCenter,
    poOwnerFormCenter
};

enum TCloseAction
{
    caNone,
    caHide,
    caFree,
    caMinimize
};

enum TFormStateItem
{
    fsCreating,
    fsVisible,
    fsShowing,
    fsModal,
    fsCreatedMDIChild,
    fsActivated
};
using TFormState = Set<TFormStateItem, fsCreating, fsActivated>;

using TCloseEvent = Closure<void(TObject* sender, TCloseAction& action)>;
using TCloseQueryEvent = Closure<void(TObject* sender, bool& canClose)>;

class TCustomForm : public TScrollingWinControl
{
public:
    // A form without a stored layout (there are no form files: every form is built in code).
    explicit TCustomForm(TComponent* owner);
    TCustomForm(TComponent* owner, int dummy);
    ~TCustomForm() override;
    void AfterConstruction() override;
    void BeforeDestruction() override;

    static const pal::PropertyTable& StaticProperties();
    const pal::PropertyTable* PublishedProperties() const override { return &StaticProperties(); }

    // ---- Showing and closing
    void Show();
    void Hide();
    // Asks OnCloseQuery and CloseQuery, then OnClose; hides (caHide), frees later (caFree) or ends
    // the modal loop (ModalResult mrCancel when none was set).
    void Close();
    virtual bool CloseQuery();
    // Shows the form modally and answers its ModalResult (see the header comment on modal loops).
    virtual int ShowModal();
    TModalResult ModalResult() const { return m_modalResult; }
    void SetModalResult(TModalResult value) { m_modalResult = value; }
    // Frees the form once the messages now queued are handled (CM_RELEASE).
    void Release();
    bool Active() const { return m_active; }
    TFormState FormState() const { return m_formState; }

    // ---- Focus
    TWinControl* ActiveControl() const { return m_activeControl; }
    // Focuses the control when the form is active (running the old control's exit first).
    void SetActiveControl(TWinControl* control);
    // The control with the input focus within this form (windowed), or null.
    TWinControl* FocusedControl() const { return m_focusedControl; }
    // Moves the focus to the control: CM_EXIT up from the old control, CM_ENTER down to the new;
    // false when an exit handler moved the focus elsewhere.
    bool SetFocusedControl(TWinControl* control);
    void FocusControl(TWinControl* control);
    void DefocusControl(TWinControl* control, bool removing);
    void SetFocus() override;
    bool KeyPreview() const { return m_keyPreview; }
    void SetKeyPreview(bool value) { m_keyPreview = value; }
    TButtonControl* DefaultButton() const { return m_defaultButton; }
    TButtonControl* CancelButton() const { return m_cancelButton; }
    // Kept by the buttons (Default, Cancel).
    void SetDefaultButton(TButtonControl* button, bool isDefault);
    void SetCancelButton(TButtonControl* button, bool isCancel);

    // ---- Look and placement
    TFormBorderStyle BorderStyle() const { return m_borderStyle; }
    void SetBorderStyle(TFormBorderStyle value);
    TBorderIcons BorderIcons() const { return m_borderIcons; }
    void SetBorderIcons(TBorderIcons value);
    TFormStyle FormStyle() const { return m_formStyle; }
    void SetFormStyle(TFormStyle value);
    TPosition Position() const { return m_position; }
    void SetPosition(TPosition value) { m_position = value; }
    TWindowState WindowState() const { return m_windowState; }
    void SetWindowState(TWindowState value);
    TCanvas* Canvas() const { return m_canvas.get(); }
    // Pixels per inch (fixed 96).
    int PixelsPerInch() const { return 96; }
    bool Scaled() const { return false; }
    // The owner window of a popup form (the application window by default); a form whose window
    // exists takes the new owner at once. A modal form without one on screen is owned by the
    // window that was active when it opened (ShowModal).
    HWND PopupParentWindow() const { return m_popupParent; }
    void SetPopupParentWindow(HWND value);

    void WndProc(TMessage& message) override;
    // The dialog keys of the form (Tab, arrows, Enter for the default button, Esc for cancel).
    bool IsShortCut(TMessage& message);

    TNotifyEvent OnActivate;
    TNotifyEvent OnDeactivate;
    TNotifyEvent OnCreate;
    TNotifyEvent OnDestroy;
    TNotifyEvent OnShow;
    TNotifyEvent OnHide;
    TNotifyEvent OnPaint;
    TCloseEvent OnClose;
    TCloseQueryEvent OnCloseQuery;

protected:
    friend class TButtonControl;
    friend class TApplication;
    friend class TWinControl;

    void CreateParams(TCreateParams& params) override;
    void CreateWnd() override;
    virtual void DoShow();
    virtual void DoHide();
    virtual void DoClose(TCloseAction& action);
    virtual void DoCreate();
    virtual void DoDestroy();
    virtual void Activate();
    virtual void Deactivate();
    virtual void Paint();
    void PaintWindow(HDC dc) override;
    void SetVisibleState(bool visible);
    void SetActive(bool value);
    void SetWindowFocus();
    // A modal loop is asked to end: CloseQuery and OnClose may keep the form open.
    void CloseModal();
    void MoveToPosition();
    void Notification(TComponent* component, TOperation operation) override;
    // Dialog keys: Tab and the arrows move the focus, Enter and Esc press the buttons.
    void DialogKey(TMessage& message);

    TWinControl* m_activeControl = nullptr;
    TWinControl* m_focusedControl = nullptr;
    TWinControl* m_lastActiveControl = nullptr;
    TButtonControl* m_defaultButton = nullptr;
    TButtonControl* m_cancelButton = nullptr;
    TModalResult m_modalResult = mrNone;
    TFormState m_formState;
    TFormBorderStyle m_borderStyle = bsSizeable;
    TBorderIcons m_borderIcons{biSystemMenu, biMinimize, biMaximize};
    TFormStyle m_formStyle = fsNormal;
    TPosition m_position = poDefaultPosOnly;
    TWindowState m_windowState = wsNormal;
    std::unique_ptr<TControlCanvas> m_canvas;
    HWND m_popupParent = nullptr;
    bool m_keyPreview = false;
    bool m_active = false;
    bool m_positioned = false;
};

class TForm : public TCustomForm
{
public:
    explicit TForm(TComponent* owner) : TCustomForm(owner) {}
    // The class library's constructor for a form without a stored layout.
    static TForm* CreateNew(TComponent* owner, int dummy = 0);
    TForm(TComponent* owner, int dummy) : TCustomForm(owner, dummy) {}
};

// The form that holds a control (the topmost one unless topForm is false), or null.
TCustomForm* GetParentForm(TControl* control, bool topForm = true);
// A form that must be open for the control, else EInvalidOperation.
TCustomForm* ValidParentForm(TControl* control, bool topForm = true);

// ---- Modal loops and their scripted answers -----------------------------------------------------

// A modal loop started with nothing to answer it (see the header comment).
class EModalNotAnswered : public Exception
{
public:
    explicit EModalNotAnswered(const UnicodeString& message) : Exception(message) {}
};

// ---- The application ---------------------------------------------------------------------------

using TMessageEvent = Closure<void(MSG& msg, bool& handled)>;
using TExceptionEvent = Closure<void(TObject* sender, Exception* e)>;
using TIdleEvent = Closure<void(TObject* sender, bool& done)>;

struct THintInfo
{
    TControl* HintControl = nullptr;
    HWND HintWindowClassHandle = nullptr;
    TPoint HintPos;
    int HintMaxWidth = 0;
    TColor HintColor = clInfoBk;
    TRect CursorRect;
    TPoint CursorPos;
    int ReshowTimeout = 0;
    int HideTimeout = 0;
    UnicodeString HintStr;
    void* HintData = nullptr;
};
using TShowHintEvent = Closure<void(UnicodeString& hintStr, bool& canShow, THintInfo& hintInfo)>;

class TApplication : public TComponent
{
public:
    explicit TApplication(TComponent* owner);
    ~TApplication() override;

    // The hidden application window (owner of the top-level forms and target of 5028-style asks).
    HWND Handle();
    TForm* MainForm() const { return m_mainForm; }
    void SetMainForm(TForm* form) { m_mainForm = form; }
    HWND MainFormHandle();
    UnicodeString Title() const { return m_title; }
    void SetTitle(const UnicodeString& value) { m_title = value; }
    UnicodeString ExeName() const;
    bool Terminated() const { return m_terminated; }
    void Terminate();
    bool Active() const { return true; }

    // Creates a form of class T (owned by the application); the first becomes the main form.
    template <class T>
    void CreateForm(T*& reference)
    {
        reference = make<T>(this);
        if (!m_mainForm) m_mainForm = reference;
    }
    void Initialize() {}
    // Handles messages until Terminate (or the main form closes).
    void Run();
    // Handles every queued message (timers that are due included), then returns.
    void ProcessMessages();
    // Handles one message, waiting (moving the clock to the next timer) when there is none; idle
    // handling when the queue is empty.
    void HandleMessage();
    // One message from the queue through OnMessage, the hint and key hooks, to the window; false
    // when the queue was empty.
    bool ProcessMessage(MSG& msg);
    // OnMessage, hints and keys (CN_KEYDOWN/CN_CHAR to the control: dialog keys, shortcuts); true
    // when the message was taken and must not be dispatched. Every message loop runs it.
    bool PreProcessMessage(MSG& msg);
    // An exception escaped an event handler: OnException, else ShowException.
    void HandleException(TObject* sender);
    void ShowException(Exception* e);
    // Application->MessageBox: MessageBoxW owned by the active form.
    int MessageBox(const char16_t* text, const char16_t* caption, int flags = MB_OK);
    void BringToFront();
    void CancelHint();
    void ActivateHint(const TPoint& cursorPos);
    void HideHint();

    // ---- Hints
    bool ShowHint() const { return m_showHint; }
    void SetShowHint(bool value);
    int HintPause() const { return m_hintPause; }
    void SetHintPause(int value) { m_hintPause = value; }
    int HintHidePause() const { return m_hintHidePause; }
    void SetHintHidePause(int value) { m_hintHidePause = value; }
    int HintShortPause() const { return m_hintShortPause; }
    TColor HintColor() const { return m_hintColor; }
    void SetHintColor(TColor value) { m_hintColor = value; }
    UnicodeString Hint() const { return m_hint; }
    void SetHint(const UnicodeString& value);
    // The hint window now shown, or null.
    THintWindow* HintWindow() const { return m_hintWindow; }
    static THintWindowClass HintWindowClass;

    TMessageEvent OnMessage;
    TExceptionEvent OnException;
    TIdleEvent OnIdle;
    TNotifyEvent OnHint;
    TShowHintEvent OnShowHint;
    TNotifyEvent OnActivate;
    TNotifyEvent OnDeactivate;

    // Internal: the hint timer and mouse tracking.
    void NoteMouseMove(HWND window, const TPoint& screenPos);
    void DoIdle();
    void ForgetControl(TControl* control);

protected:
    void Notification(TComponent* component, TOperation operation) override;

private:
    bool IsKeyMsg(MSG& msg);
    bool IsHintMsg(MSG& msg);
    void HintTimerExpired();
    static LRESULT CALLBACK AppWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

    HWND m_handle = nullptr;
    TForm* m_mainForm = nullptr;
    UnicodeString m_title = u"Application";
    bool m_terminated = false;
    bool m_showHint = true;
    int m_hintPause = 500;
    int m_hintHidePause = 2500;
    int m_hintShortPause = 50;
    TColor m_hintColor = clInfoBk;
    UnicodeString m_hint;
    THintWindow* m_hintWindow = nullptr;
    TControl* m_hintControl = nullptr;
    TControl* m_mouseControl = nullptr;
    TControl* m_hintDismissed = nullptr; // clicked (or typed on): no hint until the mouse leaves it
    UINT_PTR m_hintTimer = 0;
    bool m_hintShown = false;
};

// ---- The screen --------------------------------------------------------------------------------

class TMonitor : public TObject
{
public:
    TMonitor(HMONITOR handle, int index) : m_handle(handle), m_index(index) {}
    HMONITOR Handle() const { return m_handle; }
    int MonitorNum() const { return m_index; }
    TRect BoundsRect() const;
    TRect WorkareaRect() const;
    int Left() const { return BoundsRect().left; }
    int Top() const { return BoundsRect().top; }
    int Width() const { return BoundsRect().Width(); }
    int Height() const { return BoundsRect().Height(); }
    bool Primary() const;

private:
    HMONITOR m_handle;
    int m_index;
};

// Which monitor the look-ups give for a point or rectangle on none.
enum TMonitorDefaultTo
{
    mdNearest,
    mdNull,
    mdPrimary
};

class TScreen : public TComponent
{
public:
    explicit TScreen(TComponent* owner);
    ~TScreen() override;

    int Width() const;
    int Height() const;
    int PixelsPerInch() const { return 96; }
    TRect DesktopRect() const;
    int DesktopLeft() const { return DesktopRect().left; }
    int DesktopTop() const { return DesktopRect().top; }
    int DesktopWidth() const { return DesktopRect().Width(); }
    int DesktopHeight() const { return DesktopRect().Height(); }
    TRect WorkAreaRect() const;
    int WorkAreaWidth() const { return WorkAreaRect().Width(); }
    int WorkAreaHeight() const { return WorkAreaRect().Height(); }
    int MonitorCount();
    TMonitor* Monitors(int index);
    TMonitor* MonitorFromPoint(const TPoint& point, TMonitorDefaultTo monitorDefault = mdNearest);
    // The monitor the rectangle overlaps most.
    TMonitor* MonitorFromRect(const TRect& rect, TMonitorDefaultTo monitorDefault = mdNearest);
    TMonitor* MonitorFromWindow(HWND window, TMonitorDefaultTo monitorDefault = mdNearest);

    int FormCount() const { return static_cast<int>(m_forms.size()); }
    TCustomForm* Forms(int index) const { return m_forms.at(static_cast<size_t>(index)); }
    TCustomForm* ActiveForm() const { return m_activeForm; }
    TWinControl* ActiveControl() const { return m_activeControl; }
    TCursor Cursor() const { return m_cursor; }
    // A cursor for the whole application (crDefault: each control's own).
    void SetCursor(TCursor value);
    TFont* HintFont() const { return m_hintFont.get(); }
    TFont* MenuFont() const { return m_menuFont.get(); }
    TFont* MessageFont() const { return m_messageFont.get(); }
    TFont* IconFont() const { return m_iconFont.get(); }

    TNotifyEvent OnActiveControlChange;
    TNotifyEvent OnActiveFormChange;

    // Internal bookkeeping of the forms.
    void AddForm(TCustomForm* form);
    void RemoveForm(TCustomForm* form);
    void SetActiveForm(TCustomForm* form);
    void SetActiveControl(TWinControl* control);
    // The form that last took the focus (CM_ACTIVATE went to it).
    TCustomForm* FocusedForm() const { return m_focusedForm; }
    void SetFocusedForm(TCustomForm* form) { m_focusedForm = form; }
    void ForgetControl(TControl* control);

private:
    void RefreshMonitors();
    // The monitor object of a handle (null for none).
    TMonitor* FindMonitor(HMONITOR handle);
    std::vector<TCustomForm*> m_forms;
    std::vector<std::unique_ptr<TMonitor>> m_monitors;
    TCustomForm* m_activeForm = nullptr;
    TCustomForm* m_focusedForm = nullptr;
    TWinControl* m_activeControl = nullptr;
    TCursor m_cursor = crDefault;
    std::unique_ptr<TFont> m_hintFont;
    std::unique_ptr<TFont> m_menuFont;
    std::unique_ptr<TFont> m_messageFont;
    std::unique_ptr<TFont> m_iconFont;
};

extern TApplication* Application;
extern TScreen* Screen;

namespace pal
{
// Makes Application and Screen when they do not exist yet (the test kit and the host call it).
void EnsureApplication();
// Frees every form and the two globals (the test kit's teardown).
void ShutdownApplication();
} // namespace pal
