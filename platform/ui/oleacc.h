#pragma once
// The accessibility subset: COM's IUnknown, IDispatch and IEnumVARIANT, VARIANT and BSTR, the
// IAccessible interface, WinEvents (NotifyWinEvent) and WM_GETOBJECT answers (LresultFromObject,
// CreateStdAccessibleObject). There is no screen reader here: the events and the objects handed
// out are recorded so that tests can read them (pal::AccessibilityRecorder).

#include <string>
#include <vector>

#include "platform/win32/guid.h"
#include "platform/win32/win_types.h"

#define STDMETHODCALLTYPE
#define STDMETHOD(name) virtual HRESULT STDMETHODCALLTYPE name
#define STDMETHOD_(type, name) virtual type STDMETHODCALLTYPE name

typedef WCHAR OLECHAR;
typedef OLECHAR* BSTR;
typedef const OLECHAR* LPCOLESTR;
typedef OLECHAR* LPOLESTR;
typedef short VARIANT_BOOL;
typedef USHORT VARTYPE;
typedef LONG DISPID;
typedef DISPID MEMBERID;
typedef double DATE;
typedef LONG SCODE;
#define VARIANT_TRUE ((VARIANT_BOOL)-1)
#define VARIANT_FALSE ((VARIANT_BOOL)0)

enum VARENUM
{
    VT_EMPTY = 0,
    VT_NULL = 1,
    VT_I2 = 2,
    VT_I4 = 3,
    VT_R4 = 4,
    VT_R8 = 5,
    VT_CY = 6,
    VT_DATE = 7,
    VT_BSTR = 8,
    VT_DISPATCH = 9,
    VT_ERROR = 10,
    VT_BOOL = 11,
    VT_VARIANT = 12,
    VT_UNKNOWN = 13,
    VT_I1 = 16,
    VT_UI1 = 17,
    VT_UI2 = 18,
    VT_UI4 = 19,
    VT_I8 = 20,
    VT_UI8 = 21,
    VT_INT = 22,
    VT_UINT = 23,
    VT_ARRAY = 0x2000,
    VT_BYREF = 0x4000
};

struct IUnknown;
struct IDispatch;
struct ITypeInfo; // type information is not offered: GetTypeInfo answers E_NOTIMPL

struct VARIANT
{
    VARTYPE vt;
    WORD wReserved1;
    WORD wReserved2;
    WORD wReserved3;
    union
    {
        LONGLONG llVal;
        LONG lVal;
        BYTE bVal;
        SHORT iVal;
        FLOAT fltVal;
        double dblVal;
        VARIANT_BOOL boolVal;
        SCODE scode;
        DATE date;
        BSTR bstrVal;
        IUnknown* punkVal;
        IDispatch* pdispVal;
        CHAR cVal;
        USHORT uiVal;
        ULONG ulVal;
        INT intVal;
        UINT uintVal;
    };
};
typedef VARIANT VARIANTARG;
typedef VARIANT* LPVARIANT;

struct DISPPARAMS
{
    VARIANTARG* rgvarg;
    DISPID* rgdispidNamedArgs;
    UINT cArgs;
    UINT cNamedArgs;
};

struct EXCEPINFO
{
    WORD wCode;
    WORD wReserved;
    BSTR bstrSource;
    BSTR bstrDescription;
    BSTR bstrHelpFile;
    DWORD dwHelpContext;
    PVOID pvReserved;
    HRESULT(STDMETHODCALLTYPE* pfnDeferredFillIn)(EXCEPINFO*);
    SCODE scode;
};

#define DISP_E_MEMBERNOTFOUND ((HRESULT)0x80020003L)
#define DISP_E_UNKNOWNNAME ((HRESULT)0x80020006L)
#define DISP_E_BADINDEX ((HRESULT)0x8002000BL)
#define CO_E_OBJNOTCONNECTED ((HRESULT)0x800401FDL)
#define RPC_E_DISCONNECTED ((HRESULT)0x80010108L)

extern const IID IID_IUnknown;
extern const IID IID_IDispatch;
extern const IID IID_IEnumVARIANT;
extern const IID IID_IAccessible;

struct IUnknown
{
    STDMETHOD(QueryInterface)(REFIID riid, void** object) = 0;
    STDMETHOD_(ULONG, AddRef)() = 0;
    STDMETHOD_(ULONG, Release)() = 0;

protected:
    ~IUnknown() = default;
};

struct IDispatch : IUnknown
{
    STDMETHOD(GetTypeInfoCount)(UINT* count) = 0;
    STDMETHOD(GetTypeInfo)(UINT index, LCID lcid, ITypeInfo** info) = 0;
    STDMETHOD(GetIDsOfNames)(REFIID riid, LPOLESTR* names, UINT count, LCID lcid, DISPID* ids) = 0;
    STDMETHOD(Invoke)
    (DISPID id, REFIID riid, LCID lcid, WORD flags, DISPPARAMS* params, VARIANT* result, EXCEPINFO* excepInfo,
     UINT* argErr) = 0;

protected:
    ~IDispatch() = default;
};

struct IEnumVARIANT : IUnknown
{
    STDMETHOD(Next)(ULONG count, VARIANT* items, ULONG* fetched) = 0;
    STDMETHOD(Skip)(ULONG count) = 0;
    STDMETHOD(Reset)() = 0;
    STDMETHOD(Clone)(IEnumVARIANT** copy) = 0;

protected:
    ~IEnumVARIANT() = default;
};

struct IAccessible : IDispatch
{
    STDMETHOD(get_accParent)(IDispatch** parent) = 0;
    STDMETHOD(get_accChildCount)(LONG* count) = 0;
    STDMETHOD(get_accChild)(VARIANT child, IDispatch** object) = 0;
    STDMETHOD(get_accName)(VARIANT child, BSTR* name) = 0;
    STDMETHOD(get_accValue)(VARIANT child, BSTR* value) = 0;
    STDMETHOD(get_accDescription)(VARIANT child, BSTR* description) = 0;
    STDMETHOD(get_accRole)(VARIANT child, VARIANT* role) = 0;
    STDMETHOD(get_accState)(VARIANT child, VARIANT* state) = 0;
    STDMETHOD(get_accHelp)(VARIANT child, BSTR* help) = 0;
    STDMETHOD(get_accHelpTopic)(BSTR* helpFile, VARIANT child, LONG* topic) = 0;
    STDMETHOD(get_accKeyboardShortcut)(VARIANT child, BSTR* shortcut) = 0;
    STDMETHOD(get_accFocus)(VARIANT* child) = 0;
    STDMETHOD(get_accSelection)(VARIANT* children) = 0;
    STDMETHOD(get_accDefaultAction)(VARIANT child, BSTR* action) = 0;
    STDMETHOD(accSelect)(LONG flags, VARIANT child) = 0;
    STDMETHOD(accLocation)(LONG* left, LONG* top, LONG* width, LONG* height, VARIANT child) = 0;
    STDMETHOD(accNavigate)(LONG navDir, VARIANT start, VARIANT* end) = 0;
    STDMETHOD(accHitTest)(LONG left, LONG top, VARIANT* child) = 0;
    STDMETHOD(accDoDefaultAction)(VARIANT child) = 0;
    STDMETHOD(put_accName)(VARIANT child, BSTR name) = 0;
    STDMETHOD(put_accValue)(VARIANT child, BSTR value) = 0;

protected:
    ~IAccessible() = default;
};

// BSTR: a length-prefixed UTF-16 text; SysFreeString(nullptr) does nothing.
BSTR SysAllocString(const OLECHAR* text);
BSTR SysAllocStringLen(const OLECHAR* text, UINT length);
void SysFreeString(BSTR text);
UINT SysStringLen(BSTR text);
void VariantInit(VARIANTARG* v);
// Frees a BSTR, releases an interface.
HRESULT VariantClear(VARIANTARG* v);
HRESULT VariantCopy(VARIANTARG* dest, const VARIANTARG* src);

// Object ids (WM_GETOBJECT lParam, NotifyWinEvent).
#define OBJID_WINDOW ((LONG)0x00000000)
#define OBJID_SYSMENU ((LONG)0xFFFFFFFF)
#define OBJID_TITLEBAR ((LONG)0xFFFFFFFE)
#define OBJID_MENU ((LONG)0xFFFFFFFD)
#define OBJID_CLIENT ((LONG)0xFFFFFFFC)
#define OBJID_VSCROLL ((LONG)0xFFFFFFFB)
#define OBJID_HSCROLL ((LONG)0xFFFFFFFA)
#define OBJID_SIZEGRIP ((LONG)0xFFFFFFF9)
#define OBJID_CARET ((LONG)0xFFFFFFF8)
#define OBJID_CURSOR ((LONG)0xFFFFFFF7)
#define OBJID_ALERT ((LONG)0xFFFFFFF6)
#define OBJID_SOUND ((LONG)0xFFFFFFF5)
#define OBJID_QUERYCLASSNAMEIDX ((LONG)0xFFFFFFF4)
#define OBJID_NATIVEOM ((LONG)0xFFFFFFF0)
#define CHILDID_SELF 0

// WinEvents.
#define EVENT_SYSTEM_FOREGROUND 0x0003
#define EVENT_SYSTEM_MENUSTART 0x0004
#define EVENT_SYSTEM_MENUEND 0x0005
#define EVENT_SYSTEM_MENUPOPUPSTART 0x0006
#define EVENT_SYSTEM_MENUPOPUPEND 0x0007
#define EVENT_SYSTEM_CAPTURESTART 0x0008
#define EVENT_SYSTEM_CAPTUREEND 0x0009
#define EVENT_SYSTEM_DIALOGSTART 0x0010
#define EVENT_SYSTEM_DIALOGEND 0x0011
#define EVENT_OBJECT_CREATE 0x8000
#define EVENT_OBJECT_DESTROY 0x8001
#define EVENT_OBJECT_SHOW 0x8002
#define EVENT_OBJECT_HIDE 0x8003
#define EVENT_OBJECT_REORDER 0x8004
#define EVENT_OBJECT_FOCUS 0x8005
#define EVENT_OBJECT_SELECTION 0x8006
#define EVENT_OBJECT_SELECTIONADD 0x8007
#define EVENT_OBJECT_SELECTIONREMOVE 0x8008
#define EVENT_OBJECT_SELECTIONWITHIN 0x8009
#define EVENT_OBJECT_STATECHANGE 0x800A
#define EVENT_OBJECT_LOCATIONCHANGE 0x800B
#define EVENT_OBJECT_NAMECHANGE 0x800C
#define EVENT_OBJECT_DESCRIPTIONCHANGE 0x800D
#define EVENT_OBJECT_VALUECHANGE 0x800E

// Roles.
#define ROLE_SYSTEM_TITLEBAR 0x01
#define ROLE_SYSTEM_MENUBAR 0x02
#define ROLE_SYSTEM_SCROLLBAR 0x03
#define ROLE_SYSTEM_GRIP 0x04
#define ROLE_SYSTEM_SOUND 0x05
#define ROLE_SYSTEM_CURSOR 0x06
#define ROLE_SYSTEM_CARET 0x07
#define ROLE_SYSTEM_ALERT 0x08
#define ROLE_SYSTEM_WINDOW 0x09
#define ROLE_SYSTEM_CLIENT 0x0A
#define ROLE_SYSTEM_MENUPOPUP 0x0B
#define ROLE_SYSTEM_MENUITEM 0x0C
#define ROLE_SYSTEM_TOOLTIP 0x0D
#define ROLE_SYSTEM_APPLICATION 0x0E
#define ROLE_SYSTEM_DOCUMENT 0x0F
#define ROLE_SYSTEM_PANE 0x10
#define ROLE_SYSTEM_CHART 0x11
#define ROLE_SYSTEM_DIALOG 0x12
#define ROLE_SYSTEM_BORDER 0x13
#define ROLE_SYSTEM_GROUPING 0x14
#define ROLE_SYSTEM_SEPARATOR 0x15
#define ROLE_SYSTEM_TOOLBAR 0x16
#define ROLE_SYSTEM_STATUSBAR 0x17
#define ROLE_SYSTEM_TABLE 0x18
#define ROLE_SYSTEM_COLUMNHEADER 0x19
#define ROLE_SYSTEM_ROWHEADER 0x1A
#define ROLE_SYSTEM_COLUMN 0x1B
#define ROLE_SYSTEM_ROW 0x1C
#define ROLE_SYSTEM_CELL 0x1D
#define ROLE_SYSTEM_LINK 0x1E
#define ROLE_SYSTEM_HELPBALLOON 0x1F
#define ROLE_SYSTEM_CHARACTER 0x20
#define ROLE_SYSTEM_LIST 0x21
#define ROLE_SYSTEM_LISTITEM 0x22
#define ROLE_SYSTEM_OUTLINE 0x23
#define ROLE_SYSTEM_OUTLINEITEM 0x24
#define ROLE_SYSTEM_PAGETAB 0x25
#define ROLE_SYSTEM_PROPERTYPAGE 0x26
#define ROLE_SYSTEM_INDICATOR 0x27
#define ROLE_SYSTEM_GRAPHIC 0x28
#define ROLE_SYSTEM_STATICTEXT 0x29
#define ROLE_SYSTEM_TEXT 0x2A
#define ROLE_SYSTEM_PUSHBUTTON 0x2B
#define ROLE_SYSTEM_CHECKBUTTON 0x2C
#define ROLE_SYSTEM_RADIOBUTTON 0x2D
#define ROLE_SYSTEM_COMBOBOX 0x2E
#define ROLE_SYSTEM_DROPLIST 0x2F
#define ROLE_SYSTEM_PROGRESSBAR 0x30
#define ROLE_SYSTEM_DIAL 0x31
#define ROLE_SYSTEM_HOTKEYFIELD 0x32
#define ROLE_SYSTEM_SLIDER 0x33
#define ROLE_SYSTEM_SPINBUTTON 0x34
#define ROLE_SYSTEM_DIAGRAM 0x35
#define ROLE_SYSTEM_ANIMATION 0x36
#define ROLE_SYSTEM_EQUATION 0x37
#define ROLE_SYSTEM_BUTTONDROPDOWN 0x38
#define ROLE_SYSTEM_BUTTONMENU 0x39
#define ROLE_SYSTEM_BUTTONDROPDOWNGRID 0x3A
#define ROLE_SYSTEM_WHITESPACE 0x3B
#define ROLE_SYSTEM_PAGETABLIST 0x3C
#define ROLE_SYSTEM_CLOCK 0x3D

// States.
#define STATE_SYSTEM_NORMAL 0x00000000
#define STATE_SYSTEM_UNAVAILABLE 0x00000001
#define STATE_SYSTEM_SELECTED 0x00000002
#define STATE_SYSTEM_FOCUSED 0x00000004
#define STATE_SYSTEM_PRESSED 0x00000008
#define STATE_SYSTEM_CHECKED 0x00000010
#define STATE_SYSTEM_MIXED 0x00000020
#define STATE_SYSTEM_READONLY 0x00000040
#define STATE_SYSTEM_HOTTRACKED 0x00000080
#define STATE_SYSTEM_DEFAULT 0x00000100
#define STATE_SYSTEM_EXPANDED 0x00000200
#define STATE_SYSTEM_COLLAPSED 0x00000400
#define STATE_SYSTEM_BUSY 0x00000800
#define STATE_SYSTEM_FLOATING 0x00001000
#define STATE_SYSTEM_MARQUEED 0x00002000
#define STATE_SYSTEM_ANIMATED 0x00004000
#define STATE_SYSTEM_INVISIBLE 0x00008000
#define STATE_SYSTEM_OFFSCREEN 0x00010000
#define STATE_SYSTEM_SIZEABLE 0x00020000
#define STATE_SYSTEM_MOVEABLE 0x00040000
#define STATE_SYSTEM_SELFVOICING 0x00080000
#define STATE_SYSTEM_FOCUSABLE 0x00100000
#define STATE_SYSTEM_SELECTABLE 0x00200000
#define STATE_SYSTEM_LINKED 0x00400000
#define STATE_SYSTEM_TRAVERSED 0x00800000
#define STATE_SYSTEM_MULTISELECTABLE 0x01000000
#define STATE_SYSTEM_EXTSELECTABLE 0x02000000
#define STATE_SYSTEM_PROTECTED 0x20000000
#define STATE_SYSTEM_HASPOPUP 0x40000000

// accNavigate and accSelect.
#define NAVDIR_UP 0x1
#define NAVDIR_DOWN 0x2
#define NAVDIR_LEFT 0x3
#define NAVDIR_RIGHT 0x4
#define NAVDIR_NEXT 0x5
#define NAVDIR_PREVIOUS 0x6
#define NAVDIR_FIRSTCHILD 0x7
#define NAVDIR_LASTCHILD 0x8
#define SELFLAG_NONE 0x0
#define SELFLAG_TAKEFOCUS 0x1
#define SELFLAG_TAKESELECTION 0x2
#define SELFLAG_EXTENDSELECTION 0x4
#define SELFLAG_ADDSELECTION 0x8
#define SELFLAG_REMOVESELECTION 0x10

void NotifyWinEvent(DWORD event, HWND hwnd, LONG objectId, LONG childId);
// A WM_GETOBJECT answer for an object: takes a reference that the requester's
// ObjectFromLresult releases. E_INVALIDARG for a null object.
LRESULT LresultFromObject(REFIID riid, WPARAM wParam, IUnknown* object);
// The object behind a LresultFromObject answer (AddRef'ed through QueryInterface).
HRESULT ObjectFromLresult(LRESULT result, REFIID riid, WPARAM wParam, void** object);
// The system's own object for a window: name from the window text, role ROLE_SYSTEM_CLIENT (or
// ROLE_SYSTEM_WINDOW for OBJID_WINDOW), state from visible/enabled/focused, location from the
// window rectangle, child windows as children.
HRESULT CreateStdAccessibleObject(HWND hwnd, LONG objectId, REFIID riid, void** object);
// Asks the window (WM_GETOBJECT) and falls back to the standard object.
HRESULT AccessibleObjectFromWindow(HWND hwnd, DWORD objectId, REFIID riid, void** object);

// WinEvent hooks. An out-of-context hook (the way screen readers listen) is called later, when
// the thread next retrieves a message; WINEVENT_INCONTEXT calls it during NotifyWinEvent. Every
// caller here is in the hooking process, so the skip flags leave such a hook nothing.
DECLARE_HANDLE(HWINEVENTHOOK);
typedef void(CALLBACK* WINEVENTPROC)(HWINEVENTHOOK hook, DWORD event, HWND hwnd, LONG objectId, LONG childId,
                                     DWORD eventThread, DWORD eventTime);
#define WINEVENT_OUTOFCONTEXT 0x0000
#define WINEVENT_SKIPOWNTHREAD 0x0001
#define WINEVENT_SKIPOWNPROCESS 0x0002
#define WINEVENT_INCONTEXT 0x0004
#define EVENT_MIN 0x00000001
#define EVENT_MAX 0x7FFFFFFF
HWINEVENTHOOK SetWinEventHook(DWORD eventMin, DWORD eventMax, HMODULE module, WINEVENTPROC proc,
                              DWORD processId, DWORD threadId, DWORD flags);
BOOL UnhookWinEvent(HWINEVENTHOOK hook);

// The object an event names: for a simple element the container and the child id, for a child
// that is an object of its own that object and CHILDID_SELF.
HRESULT AccessibleObjectFromEvent(HWND hwnd, DWORD objectId, DWORD childId, IAccessible** object,
                                  VARIANT* child);
// The container's children from the zero-based index: through its IEnumVARIANT when it has one,
// else by child ids; children that are objects of their own come as VT_DISPATCH. S_FALSE when
// fewer than asked for were obtained.
HRESULT AccessibleChildren(IAccessible* container, LONG start, LONG count, VARIANT* children, LONG* obtained);
// The localized texts of a role and of one state bit (English here). Without a buffer, the
// length; otherwise the characters copied, truncated to the buffer.
UINT GetRoleTextW(DWORD role, LPWSTR text, UINT size);
UINT GetStateTextW(DWORD stateBit, LPWSTR text, UINT size);

namespace pal
{

// What a screen reader gets for one event or object: the answers of name, role and state.
struct AccessibleReading
{
    HRESULT hr = E_FAIL; // of fetching the object
    DWORD event = 0;
    std::u16string name;
    HRESULT nameResult = E_FAIL;
    LONG role = 0;
    LONG state = 0;
    LONG childId = 0;
};

struct WinEventRecord
{
    DWORD event;
    HWND hwnd;
    LONG objectId;
    LONG childId;
};

// What the accessibility layer saw, for tests: WinEvents in order, and the WM_GETOBJECT answers
// handed out. Recording is always on; the list keeps the most recent few thousand events.
class AccessibilityRecorder
{
public:
    static const std::vector<WinEventRecord>& Events();
    static void Clear();
    // Events of one kind (and window, when given).
    static std::vector<WinEventRecord> EventsOf(DWORD event, HWND hwnd = nullptr);
    static size_t ObjectsHandedOut();

    // A screen reader: while reading, focus and selection events are read out when they are
    // delivered (out of context, at the next message retrieval), through WM_GETOBJECT as a
    // reader would.
    static void StartReading();
    static void StopReading();
    static const std::vector<AccessibleReading>& Readings();
    // Reads one child of an object (or the object, CHILDID_SELF) now.
    static AccessibleReading Read(IAccessible* object, LONG childId);
    static AccessibleReading ReadEvent(DWORD event, HWND hwnd, LONG objectId, LONG childId);
};

// Delivers the out-of-context WinEvents that are waiting (message retrieval does this).
void DeliverWinEvents();

} // namespace pal
