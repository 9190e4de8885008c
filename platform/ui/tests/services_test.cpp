// The caret, the clipboard, cursors, the accessibility subset and the visual-styles library.

#include "platform/ui/oleacc.h"
#include "platform/ui/tests/ui_test_support.h"
#include "platform/ui/uxtheme.h"
#include "platform/win32/module.h"

using namespace uitest;

using Services = UiTest;

// The caret is 2x16 at (10, 5), so it covers the pixel at (10, 10) that each snapshot reads.
TEST_F(Services, TheCaretShowsInSnapshotsOnlyWhenShown)
{
    HWND w = Top(0, 0, 100, 50);
    pal::PumpUntilIdle();
    // Before CreateCaret there is no caret to move, so the call fails.
    EXPECT_FALSE(SetCaretPos(1, 1)); // no caret yet
    // A null bitmap asks for a solid caret of the given width and height.
    ASSERT_TRUE(CreateCaret(w, nullptr, 2, 16));
    SetCaretPos(10, 5);
    auto caretPixel = []
    {
        HBITMAP shot = pal::SnapshotScreen();
        const COLORREF c = Pixel(shot, 10, 10);
        DeleteObject(shot);
        return c;
    };
    EXPECT_EQ(caretPixel(), GetSysColor(COLOR_WINDOW)); // created hidden
    EXPECT_TRUE(ShowCaret(w));
    EXPECT_EQ(caretPixel(), RGB(0, 0, 0)); // white inverted
    HideCaret(w);
    // Two hides need two shows. After one ShowCaret the caret is still hidden.
    HideCaret(w);
    ShowCaret(w);
    EXPECT_EQ(caretPixel(), GetSysColor(COLOR_WINDOW)); // hides nest
    // This show balances the second hide, so the caret is visible again.
    ShowCaret(w);
    POINT p;
    GetCaretPos(&p);
    EXPECT_EQ(p.x, 10);
    // The caret belongs to w. A fresh window is not its owner, so ShowCaret fails for it.
    EXPECT_FALSE(ShowCaret(Top(0, 0, 1, 1))); // not the owner
    DestroyWindow(w);
    // Destroying the owner destroys the caret, so SetCaretPos fails again.
    EXPECT_FALSE(SetCaretPos(0, 0)); // gone with its window
}

TEST_F(Services, TheClipboardKeepsUnicodeTextAndMakesTheNarrowForm)
{
    HWND w = Top(0, 0, 10, 10);
    // With the clipboard closed, SetClipboardData fails and sets the last error.
    EXPECT_EQ(SetClipboardData(CF_UNICODETEXT, nullptr), nullptr); // not open
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_CLIPBOARD_NOT_OPEN));
    ASSERT_TRUE(OpenClipboard(w));
    // The clipboard is already open for w, so opening it for another owner fails.
    EXPECT_FALSE(OpenClipboard(nullptr)); // open by another
    ASSERT_TRUE(EmptyClipboard());
    const std::u16string text = u"Zażółć gęślą jaźń";
    // The size is in bytes: (characters + 1) * 2 for UTF-16 with its terminator.
    HGLOBAL mem = GlobalAlloc(GMEM_MOVEABLE, (text.size() + 1) * 2);
    auto* p = static_cast<char16_t*>(GlobalLock(mem));
    std::copy(text.begin(), text.end(), p);
    p[text.size()] = 0;
    GlobalUnlock(mem);
    EXPECT_EQ(SetClipboardData(CF_UNICODETEXT, mem), mem);
    CloseClipboard();
    EXPECT_EQ(GetClipboardOwner(), w);
    EXPECT_TRUE(IsClipboardFormatAvailable(CF_UNICODETEXT));
    // Only Unicode text was placed, so the CF_TEXT form is made from it.
    EXPECT_TRUE(IsClipboardFormatAvailable(CF_TEXT));
    EXPECT_FALSE(IsClipboardFormatAvailable(CF_BITMAP));
    ASSERT_TRUE(OpenClipboard(nullptr));
    HANDLE u = GetClipboardData(CF_UNICODETEXT);
    EXPECT_EQ(std::u16string(static_cast<char16_t*>(GlobalLock(u))), text);
    GlobalUnlock(u);
    HANDLE a = GetClipboardData(CF_TEXT);
    ASSERT_TRUE(a);
    const std::string narrow(static_cast<char*>(GlobalLock(a)));
    GlobalUnlock(a);
    EXPECT_EQ(narrow, "Za\xBF\xF3\xB3\xE6 g\xEA\x9Cl\xB9 ja\x9F\xF1"); // Windows-1250
    EmptyClipboard();
    EXPECT_FALSE(IsClipboardFormatAvailable(CF_UNICODETEXT));
    // EmptyClipboard freed the block it owned, so locking it fails.
    EXPECT_FALSE(GlobalLock(mem)); // the clipboard freed what it owned
    CloseClipboard();
    // A second close fails because the clipboard is no longer open.
    EXPECT_FALSE(CloseClipboard());
    // Absurd sizes fail instead of crashing.
    EXPECT_EQ(GlobalAlloc(GMEM_MOVEABLE, SIZE_T{1} << 40), nullptr);
    // GlobalFree signals failure by returning the handle it was given.
    EXPECT_EQ(GlobalFree(reinterpret_cast<HGLOBAL>(0x1230)), reinterpret_cast<HGLOBAL>(0x1230));
}

TEST_F(Services, CursorsAreSharedAndChosenByWmSetCursor)
{
    HCURSOR arrow = LoadCursorW(nullptr, IDC_ARROW);
    // Loading the same system cursor twice gives the same handle, so cursors are shared.
    EXPECT_EQ(arrow, LoadCursorW(nullptr, IDC_ARROW));
    EXPECT_EQ(pal::CursorResourceId(arrow), 32512);
    EXPECT_NE(LoadCursorW(nullptr, IDC_IBEAM), arrow);
    HWND w = Top(0, 0, 300, 200, WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    pal::PumpUntilIdle();
    // The window spans x 0..299, so x 299 lies on its right frame edge. WM_SETCURSOR handling
    // picks the sizing cursor from the hit test.
    pal::InjectMouseMove(POINT{299, 100}); // the right edge of the frame
    pal::PumpUntilIdle();
    EXPECT_EQ(pal::CursorResourceId(GetCursor()), 32644); // IDC_SIZEWE
    pal::InjectMouseMove(POINT{150, 100});
    pal::PumpUntilIdle();
    // Inside the client area the class cursor is used.
    EXPECT_EQ(GetCursor(), arrow); // the class cursor
    POINT p;
    GetCursorPos(&p);
    EXPECT_EQ(p.x, 150);
    (void)w;
}

namespace
{

// An object a window hands out for WM_GETOBJECT.
class Probe final : public IUnknown
{
public:
    // Only IID_IUnknown is answered, and each success adds a reference.
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override
    {
        if (riid != IID_IUnknown) return E_NOINTERFACE;
        *object = this;
        AddRef();
        return S_OK;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++refs; }
    // Release only counts down and never deletes; the Probe lives on the stack.
    ULONG STDMETHODCALLTYPE Release() override { return --refs; }
    // Starts at 1 for the stack owner's own reference.
    ULONG refs = 1;
};

TEST_F(Services, WinEventsAreRecordedAndObjectsHandedOverOnce)
{
    // The recorder is cleared so that counts include only this test's events.
    pal::AccessibilityRecorder::Clear();
    HWND top = Top(0, 0, 100, 100);
    HWND child = Child(top, 0, 0, 10, 10);
    SetFocus(child);
    NotifyWinEvent(EVENT_OBJECT_VALUECHANGE, child, OBJID_CLIENT, 3);
    EXPECT_EQ(pal::AccessibilityRecorder::EventsOf(EVENT_OBJECT_CREATE, child).size(), 1u);
    EXPECT_EQ(pal::AccessibilityRecorder::EventsOf(EVENT_OBJECT_FOCUS).back().hwnd, child);
    auto values = pal::AccessibilityRecorder::EventsOf(EVENT_OBJECT_VALUECHANGE);
    ASSERT_EQ(values.size(), 1u);
    EXPECT_EQ(values[0].childId, 3);

    Probe probe;
    // Handing the object out takes one reference, so refs goes from 1 to 2.
    const LRESULT r = LresultFromObject(IID_IUnknown, 0, &probe);
    EXPECT_GT(r, 0);
    EXPECT_EQ(probe.refs, 2u);
    EXPECT_EQ(pal::AccessibilityRecorder::ObjectsHandedOut(), 1u);
    void* got = nullptr;
    EXPECT_EQ(ObjectFromLresult(r, IID_IUnknown, 0, &got), S_OK);
    EXPECT_EQ(got, &probe);
    EXPECT_EQ(probe.refs, 2u); // the hand-over's reference became the caller's
    // The LRESULT can be redeemed once; a second redemption is refused.
    EXPECT_EQ(ObjectFromLresult(r, IID_IUnknown, 0, &got), E_INVALIDARG); // only once
    // A null object is refused, and the error comes back as the LRESULT.
    EXPECT_EQ(LresultFromObject(IID_IUnknown, 0, nullptr), E_INVALIDARG);
    // Drops the reference the caller received from ObjectFromLresult, leaving only the stack
    // owner's.
    probe.Release();
}

TEST_F(Services, TheStandardAccessibleObjectDescribesTheWindow)
{
    HWND top = Top(10, 20, 200, 100);
    SetWindowTextW(top, u"Okno");
    HWND a = Child(top, 0, 0, 50, 50);
    Child(top, 60, 0, 50, 50);
    SetFocus(a);
    IAccessible* acc = nullptr;
    ASSERT_EQ(AccessibleObjectFromWindow(top, OBJID_CLIENT, IID_IAccessible, reinterpret_cast<void**>(&acc)),
              S_OK);
    VARIANT self;
    VariantInit(&self);
    // VT_I4 with CHILDID_SELF asks about the object itself rather than a child.
    self.vt = VT_I4;
    self.lVal = CHILDID_SELF;
    BSTR name = nullptr;
    EXPECT_EQ(acc->get_accName(self, &name), S_OK);
    EXPECT_EQ(std::u16string(name, SysStringLen(name)), u"Okno");
    SysFreeString(name);
    VARIANT role;
    acc->get_accRole(self, &role);
    EXPECT_EQ(role.lVal, ROLE_SYSTEM_CLIENT);
    LONG count = 0;
    acc->get_accChildCount(&count);
    EXPECT_EQ(count, 2);
    LONG x, y, w, h;
    acc->accLocation(&x, &y, &w, &h, self);
    // The location matches the x and width passed to Top.
    EXPECT_EQ(x, 10);
    EXPECT_EQ(w, 200);
    VARIANT focus;
    EXPECT_EQ(acc->get_accFocus(&focus), S_OK);
    EXPECT_EQ(focus.vt, VT_DISPATCH);
    VariantClear(&focus);
    VARIANT hit;
    // Screen (80, 30) is client (70, 10), inside the second child at 60..110. The hit comes back
    // as that child window's own object.
    EXPECT_EQ(acc->accHitTest(10 + 70, 20 + 10, &hit), S_OK);
    EXPECT_EQ(hit.vt, VT_DISPATCH);
    VariantClear(&hit);
    VARIANT bad = self;
    // 99 names no child, so the call fails.
    bad.lVal = 99;
    EXPECT_EQ(acc->get_accName(bad, &name), E_INVALIDARG);
    IEnumVARIANT* children = nullptr;
    ASSERT_EQ(acc->QueryInterface(IID_IEnumVARIANT, reinterpret_cast<void**>(&children)), S_OK);
    VARIANT items[3];
    ULONG fetched = 0;
    // Three items are asked for but only two children exist, so S_FALSE is returned with fetched
    // at 2.
    EXPECT_EQ(children->Next(3, items, &fetched), S_FALSE);
    EXPECT_EQ(fetched, 2u);
    // Only the fetched entries hold values to clear.
    for (ULONG i = 0; i < fetched; ++i)
        VariantClear(&items[i]);
    children->Release();
    // The object outlives its window and then fails cleanly.
    DestroyWindow(top);
    // The object still exists after its window is destroyed, but its calls now fail with E_FAIL.
    EXPECT_EQ(acc->get_accChildCount(&count), E_FAIL);
    acc->Release();
}

TEST_F(Services, BstrAndVariantHelpers)
{
    BSTR s = SysAllocString(u"abc");
    EXPECT_EQ(SysStringLen(s), 3u);
    VARIANT a, b;
    VariantInit(&a);
    VariantInit(&b);
    a.vt = VT_BSTR;
    a.bstrVal = s;
    EXPECT_EQ(VariantCopy(&b, &a), S_OK);
    // VariantCopy duplicates the string, so the copy has its own BSTR.
    EXPECT_NE(b.bstrVal, a.bstrVal);
    EXPECT_EQ(std::u16string(b.bstrVal), u"abc");
    VariantClear(&a);
    VariantClear(&b);
    // VariantClear frees the BSTR and resets the type to VT_EMPTY.
    EXPECT_EQ(a.vt, VT_EMPTY);
    SysFreeString(nullptr);
    EXPECT_EQ(SysStringLen(nullptr), 0u);
    // An allocation of this length fails and returns null.
    EXPECT_EQ(SysAllocStringLen(nullptr, 0x7FFFFFFF), nullptr);
}

// The visual-styles library: theme data only while the styles are on, found by name in
// "uxtheme.dll", drawn on a bitmap, and bad handles and arguments refused.
TEST_F(Services, ThemeDataOpensOnlyWithVisualStylesAndDrawsItsParts)
{
    // The destructor turns styles off even when an ASSERT ends the test early.
    struct StylesOff
    {
        ~StylesOff() { pal::SetVisualStylesActive(false); }
    } restore;
    EXPECT_FALSE(IsThemeActive());
    EXPECT_EQ(OpenThemeData(nullptr, u"button"), nullptr) << "the classic look has no theme data";
    pal::SetVisualStylesActive(true);
    // Visual styles are on now, yet "edit" still opens nothing, and neither does a null class
    // list.
    EXPECT_EQ(OpenThemeData(nullptr, u"edit"), nullptr);
    EXPECT_EQ(OpenThemeData(nullptr, nullptr), nullptr);
    // Loaded by an upper-case name; the module is still found.
    HMODULE library = LoadLibraryW(u"UXTHEME.DLL");
    ASSERT_NE(library, nullptr);
    auto open = reinterpret_cast<HTHEME (*)(HWND, LPCWSTR)>(GetProcAddress(library, "OpenThemeData"));
    ASSERT_NE(open, nullptr);
    EXPECT_NE(GetProcAddress(library, "DrawThemeBackground"), nullptr);
    const int before = pal::OpenThemeCount();
    // A semicolon-separated list; per the assertion message, the first class in it that is known
    // is used.
    HTHEME combo = open(nullptr, u"Edit;ComboBox");
    HTHEME button = OpenThemeData(nullptr, u"BUTTON");
    ASSERT_NE(combo, nullptr) << "the first known class of the list";
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(pal::OpenThemeCount(), before + 2);

    // A memory DC with a 40x20 bitmap gives pixels to read back after each draw.
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bmp = CreateCompatibleBitmap(dc, 40, 20);
    HGDIOBJ old = SelectObject(dc, bmp);
    RECT r{0, 0, 40, 20};
    EXPECT_EQ(DrawThemeBackground(button, dc, BP_PUSHBUTTON, PBS_HOT, &r, nullptr), S_OK);
    EXPECT_EQ(GetPixel(dc, 20, 0), RGB(60, 127, 177)) << "the hot frame";
    EXPECT_EQ(DrawThemeBackground(combo, dc, CP_DROPDOWNBUTTON, CBXS_NORMAL, &r, nullptr), S_OK);
    EXPECT_EQ(GetPixel(dc, 20, 0), RGB(150, 150, 150));
    EXPECT_EQ(GetPixel(dc, 20, 10), RGB(64, 64, 64)) << "the arrow in the middle";
    RECT clip{0, 0, 10, 20};
    // The clip covers x 0..9 only, so x 20 keeps the colour from the previous draw.
    EXPECT_EQ(DrawThemeBackground(button, dc, BP_PUSHBUTTON, PBS_PRESSED, &r, &clip), S_OK);
    EXPECT_EQ(GetPixel(dc, 20, 0), RGB(150, 150, 150)) << "nothing drawn outside the clip";
    // Each row pairs a theme, part and state with the error the call must return.
    const struct
    {
        HTHEME theme;
        int part, state;
        HRESULT result;
    } bad[] = {
        {button, 0, 1, E_INVALIDARG},
        {button, BP_PUSHBUTTON, 6, E_INVALIDARG},
        {combo, CP_DROPDOWNBUTTON, 5, E_INVALIDARG},
        {combo, 2, 1, E_INVALIDARG},
        {nullptr, BP_PUSHBUTTON, 1, E_HANDLE},
    };
    for (const auto& c : bad)
        EXPECT_EQ(DrawThemeBackground(c.theme, dc, c.part, c.state, &r, nullptr), c.result)
            << c.part << " " << c.state;
    // Zero width (left equals right) makes the rectangle empty.
    RECT empty{5, 5, 5, 10};
    EXPECT_EQ(DrawThemeBackground(button, dc, BP_PUSHBUTTON, 1, &empty, nullptr), E_INVALIDARG);
    // A null DC is refused.
    EXPECT_EQ(DrawThemeBackground(button, nullptr, BP_PUSHBUTTON, 1, &r, nullptr), E_INVALIDARG);
    SelectObject(dc, old);
    DeleteObject(bmp);
    DeleteDC(dc);

    EXPECT_EQ(CloseThemeData(combo), S_OK);
    EXPECT_EQ(CloseThemeData(combo), E_HANDLE) << "closed already";
    // A closed theme handle is refused with E_HANDLE.
    EXPECT_EQ(DrawThemeBackground(combo, dc, CP_DROPDOWNBUTTON, 1, &r, nullptr), E_HANDLE);
    pal::SetVisualStylesActive(false);
    // Handles opened while styles were on still close after styles are turned off.
    EXPECT_EQ(CloseThemeData(button), S_OK) << "handles opened before stay valid";
    // The open count is back where it was before the two opens.
    EXPECT_EQ(pal::OpenThemeCount(), before);
    FreeLibrary(library);
}

// Filled by Hooked and cleared at the start of the test that uses it.
std::vector<pal::WinEventRecord> g_hooked;

void CALLBACK Hooked(HWINEVENTHOOK, DWORD event, HWND hwnd, LONG objectId, LONG childId, DWORD, DWORD)
{
    g_hooked.push_back(pal::WinEventRecord{event, hwnd, objectId, childId});
}

TEST_F(Services, WinEventHooksOutOfContextAreCalledWhenMessagesAreRetrieved)
{
    g_hooked.clear();
    HWND w = Top(0, 0, 100, 100);
    pal::PumpUntilIdle();
    HWINEVENTHOOK later = SetWinEventHook(EVENT_OBJECT_FOCUS, EVENT_OBJECT_SELECTION, nullptr, Hooked, 0, 0,
                                          WINEVENT_OUTOFCONTEXT);
    ASSERT_TRUE(later);
    // WINEVENT_SKIPOWNPROCESS drops events raised by this process. All the events below come from
    // here, so only the other hook records, giving SELECTION and FOCUS: two entries.
    HWINEVENTHOOK skipping = SetWinEventHook(EVENT_MIN, EVENT_MAX, nullptr, Hooked, 0, 0,
                                             WINEVENT_OUTOFCONTEXT | WINEVENT_SKIPOWNPROCESS);
    ASSERT_TRUE(skipping);
    NotifyWinEvent(EVENT_OBJECT_SELECTION, w, OBJID_CLIENT, 1002);
    NotifyWinEvent(EVENT_OBJECT_NAMECHANGE, w, OBJID_CLIENT, 1); // outside the range
    NotifyWinEvent(EVENT_OBJECT_FOCUS, w, OBJID_CLIENT, 1002);
    EXPECT_TRUE(g_hooked.empty()); // not while the events are raised
    pal::PumpUntilIdle();
    ASSERT_EQ(g_hooked.size(), 2u);
    EXPECT_EQ(g_hooked[0].event, static_cast<DWORD>(EVENT_OBJECT_SELECTION));
    // The second entry is the FOCUS event, raised with child id 1002.
    EXPECT_EQ(g_hooked[1].childId, 1002);

    // In context: called at once; it must name its module.
    EXPECT_FALSE(SetWinEventHook(EVENT_MIN, EVENT_MAX, nullptr, Hooked, 0, 0, WINEVENT_INCONTEXT));
    HWINEVENTHOOK now = SetWinEventHook(EVENT_OBJECT_VALUECHANGE, EVENT_OBJECT_VALUECHANGE,
                                        GetModuleHandleW(nullptr), Hooked, 0, 0, WINEVENT_INCONTEXT);
    ASSERT_TRUE(now);
    NotifyWinEvent(EVENT_OBJECT_VALUECHANGE, w, OBJID_CLIENT, 3);
    // An in-context hook runs during NotifyWinEvent, so the count rises without a pump.
    EXPECT_EQ(g_hooked.size(), 3u);

    // Unhooked before delivery: nothing more arrives.
    NotifyWinEvent(EVENT_OBJECT_FOCUS, w, OBJID_CLIENT, 5);
    EXPECT_TRUE(UnhookWinEvent(later));
    // A hook can be removed only once.
    EXPECT_FALSE(UnhookWinEvent(later));
    pal::PumpUntilIdle();
    // The queued FOCUS event was dropped along with its hook.
    EXPECT_EQ(g_hooked.size(), 3u);
    EXPECT_TRUE(UnhookWinEvent(now));
    EXPECT_TRUE(UnhookWinEvent(skipping));
    // Flags 0 equal WINEVENT_INCONTEXT, so without a module this is refused like the call above.
    EXPECT_FALSE(SetWinEventHook(EVENT_OBJECT_SELECTION, EVENT_OBJECT_FOCUS, nullptr, Hooked, 0, 0, 0));
}

TEST_F(Services, AClientWalksChildrenAndObjectsFromEvents)
{
    HWND top = Top(0, 0, 200, 100);
    HWND a = Child(top, 0, 0, 50, 50);
    Child(top, 60, 0, 50, 50);
    IAccessible* acc = nullptr;
    ASSERT_EQ(AccessibleObjectFromWindow(top, OBJID_CLIENT, IID_IAccessible, reinterpret_cast<void**>(&acc)),
              S_OK);
    VARIANT kids[3];
    LONG got = 0;
    // Starting at 0 and asking for 3 returns the 2 that exist, with S_FALSE.
    EXPECT_EQ(AccessibleChildren(acc, 0, 3, kids, &got), S_FALSE);
    ASSERT_EQ(got, 2);
    EXPECT_EQ(kids[0].vt, VT_DISPATCH); // child windows are objects of their own
    VariantClear(&kids[0]);
    VariantClear(&kids[1]);
    // Starting at 1 and asking for 1 returns exactly one, with S_OK.
    EXPECT_EQ(AccessibleChildren(acc, 1, 1, kids, &got), S_OK);
    EXPECT_EQ(got, 1);
    VariantClear(&kids[0]);
    EXPECT_EQ(AccessibleChildren(acc, 0, 1, nullptr, &got), E_INVALIDARG);
    acc->Release();

    // An event on a child window's object: that object itself.
    IAccessible* from = nullptr;
    VARIANT child;
    // Child id 1 of top's client names its first child window. Because that child is an object of
    // its own, the call returns the child's object with CHILDID_SELF.
    ASSERT_EQ(AccessibleObjectFromEvent(top, static_cast<DWORD>(OBJID_CLIENT), 1, &from, &child), S_OK);
    EXPECT_EQ(child.lVal, CHILDID_SELF);
    pal::AccessibleReading r = pal::AccessibilityRecorder::Read(from, CHILDID_SELF);
    EXPECT_EQ(r.role, ROLE_SYSTEM_WINDOW);
    from->Release();
    r = pal::AccessibilityRecorder::ReadEvent(EVENT_OBJECT_FOCUS, a, OBJID_CLIENT, CHILDID_SELF);
    EXPECT_EQ(r.hr, S_OK);
    EXPECT_EQ(r.role, ROLE_SYSTEM_CLIENT);
    // A null window gives E_INVALIDARG.
    EXPECT_EQ(pal::AccessibilityRecorder::ReadEvent(EVENT_OBJECT_FOCUS, nullptr, OBJID_CLIENT, 0).hr,
              E_INVALIDARG);
}

// Unknown roles get a generic text, state 0 reads "normal", and a combination of state bits gives
// an empty string.
TEST_F(Services, RoleAndStateTexts)
{
    struct Case
    {
        bool role;
        DWORD value;
        const char16_t* text;
    };
    const Case cases[] = {
        {true, ROLE_SYSTEM_TABLE, u"table"},
        {true, ROLE_SYSTEM_ROW, u"row"},
        {true, ROLE_SYSTEM_CELL, u"cell"},
        {true, ROLE_SYSTEM_CLIENT, u"client"},
        {true, 999, u"unknown object"},
        {false, STATE_SYSTEM_FOCUSED, u"focused"},
        {false, STATE_SYSTEM_FOCUSABLE, u"focusable"},
        {false, STATE_SYSTEM_SELECTABLE, u"selectable"},
        {false, 0, u"normal"},
        {false, STATE_SYSTEM_FOCUSED | STATE_SYSTEM_SELECTED, u""},
    };
    for (const Case& c : cases)
    {
        char16_t buffer[64];
        const UINT n = c.role ? GetRoleTextW(c.value, buffer, 64) : GetStateTextW(c.value, buffer, 64);
        EXPECT_EQ(std::u16string(buffer, n), c.text) << c.value;
        // A null buffer returns the same length the filled call returned.
        EXPECT_EQ(c.role ? GetRoleTextW(c.value, nullptr, 0) : GetStateTextW(c.value, nullptr, 0), n);
    }
    char16_t small[3] = {u'x', u'x', u'x'};
    // A 3-character buffer holds two characters and the terminator, and the call returns 2.
    EXPECT_EQ(GetRoleTextW(ROLE_SYSTEM_TABLE, small, 3), 2u); // truncated, terminated
    EXPECT_EQ(std::u16string(small), u"ta");
}

} // namespace
