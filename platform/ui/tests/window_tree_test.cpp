// Window classes, the window tree, window data and destruction.

#include "platform/ui/tests/ui_test_support.h"
#include "platform/win32/handle_table.h"

using namespace uitest;

using WindowTree = UiTest;

// Registering a name twice fails with ERROR_CLASS_ALREADY_EXISTS. UnregisterClassW refuses while
// any window of the class lives; once both windows are gone it succeeds, and creating by that name
// then fails.
TEST_F(WindowTree, ClassesRegisterOnceAndUnregisterOnlyWithoutWindows)
{
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = RecordingProc;
    wc.lpszClassName = u"OnceClass";
    ATOM atom = RegisterClassExW(&wc);
    ASSERT_NE(atom, 0);
    EXPECT_EQ(RegisterClassExW(&wc), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_CLASS_ALREADY_EXISTS));
    // Class names compare without case, and an atom names the class as well.
    HWND w =
        CreateWindowExW(0, u"onceclass", u"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    ASSERT_TRUE(w);
    EXPECT_FALSE(UnregisterClassW(u"OnceClass", nullptr));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_CLASS_HAS_WINDOWS));
    WCHAR name[32];
    // Nine characters come back in the spelling used at registration, not the lowercase one used
    // to create the window.
    EXPECT_EQ(GetClassNameW(w, name, 32), 9);
    EXPECT_EQ(std::u16string(name), u"OnceClass");
    HWND byAtom = CreateWindowExW(0, MAKEINTATOM(atom), u"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                  nullptr, nullptr);
    EXPECT_TRUE(byAtom);
    DestroyWindow(w);
    DestroyWindow(byAtom);
    EXPECT_TRUE(UnregisterClassW(u"OnceClass", nullptr));
    EXPECT_FALSE(
        CreateWindowExW(0, u"OnceClass", u"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_CANNOT_FIND_WND_CLASS));
}

// Only the listed kinds are kept from the log, so other messages sent during creation do not
// disturb the order being checked.
TEST_F(WindowTree, CreationSendsItsMessagesInOrder)
{
    HWND top = Top(10, 20, 300, 200, WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    ASSERT_TRUE(top);
    auto seq = Sequence({WM_GETMINMAXINFO, WM_NCCREATE, WM_NCCALCSIZE, WM_CREATE, WM_SIZE, WM_MOVE,
                         WM_SHOWWINDOW, WM_ACTIVATE, WM_SETFOCUS},
                        top);
    std::vector<UINT> kinds;
    for (auto& [h, m] : seq)
        kinds.push_back(m);
    std::vector<UINT> expected{WM_GETMINMAXINFO, WM_NCCREATE,   WM_NCCALCSIZE, WM_CREATE,  WM_SIZE,
                               WM_MOVE,          WM_SHOWWINDOW, WM_ACTIVATE,   WM_SETFOCUS};
    EXPECT_EQ(kinds, expected);
    EXPECT_EQ(GetActiveWindow(), top);
    EXPECT_EQ(GetFocus(), top);
    // A child notifies its parent.
    Log().clear();
    HWND child = Child(top, 5, 5, 50, 20);
    auto notes = Got(top, WM_PARENTNOTIFY);
    ASSERT_EQ(notes.size(), 1u);
    // The notice carries the event in the low word of wParam and the child's handle in lParam.
    EXPECT_EQ(LOWORD(notes[0].wp), WM_CREATE);
    EXPECT_EQ(reinterpret_cast<HWND>(notes[0].lp), child);
}

// A WM_CREATE answer of -1 must leave the window handle count unchanged, so the half-made window
// is removed. A WS_CHILD window with no parent is refused as well.
TEST_F(WindowTree, AFailedCreateLeavesNoWindow)
{
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = [](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT
    {
        if (m == WM_CREATE) return -1;
        return DefWindowProcW(h, m, w, l);
    };
    wc.lpszClassName = u"RefusingClass";
    RegisterClassExW(&wc);
    // Window handles counted before the attempt, to show that nothing is left behind afterwards.
    const size_t before = pal::HandleTable::Instance().Handles(pal::HandleKind::Window).size();
    EXPECT_EQ(
        CreateWindowExW(0, u"RefusingClass", u"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr),
        nullptr);
    EXPECT_EQ(pal::HandleTable::Instance().Handles(pal::HandleKind::Window).size(), before);
    EXPECT_EQ(CreateWindowExW(0, kClass, u"", WS_CHILD, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr),
              nullptr);
}

// owned is a top-level popup with an owner, while a and b are children. The test keeps the owner
// relation apart from the parent relation.
TEST_F(WindowTree, TreeParentsOwnersAndZOrder)
{
    HWND owner = Top(0, 0, 400, 300);
    HWND owned =
        CreateWindowExW(0, kClass, u"owned", WS_POPUP, 0, 0, 50, 50, owner, nullptr, nullptr, nullptr);
    HWND a = Child(owner, 0, 0, 10, 10);
    HWND b = Child(owner, 0, 0, 10, 10);
    HWND grand = Child(a, 0, 0, 5, 5);
    EXPECT_EQ(GetParent(a), owner);
    EXPECT_EQ(GetParent(owned), owner); // a top-level window's parent is its owner
    EXPECT_EQ(GetWindow(owned, GW_OWNER), owner);
    EXPECT_EQ(GetAncestor(owned, GA_PARENT), GetDesktopWindow());
    EXPECT_EQ(GetAncestor(grand, GA_ROOT), owner);
    EXPECT_TRUE(IsChild(owner, grand));
    EXPECT_FALSE(IsChild(owner, owned));
    // The newest child is on top.
    EXPECT_EQ(GetWindow(owner, GW_CHILD), b);
    // a was created before b, so the sibling order from the top is b, then a.
    EXPECT_EQ(GetWindow(b, GW_HWNDNEXT), a);
    EXPECT_EQ(GetWindow(a, GW_HWNDPREV), b);
    // HWND_TOP brings a above b; HWND_BOTTOM then puts it back last.
    SetWindowPos(a, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    EXPECT_EQ(GetTopWindow(owner), a);
    SetWindowPos(a, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    EXPECT_EQ(GetWindow(owner, GW_CHILD), b);
    EXPECT_EQ(GetWindow(b, GW_HWNDLAST), a);
    std::vector<HWND> seen;
    EnumChildWindows(
        owner,
        [](HWND h, LPARAM p)
        {
            reinterpret_cast<std::vector<HWND>*>(p)->push_back(h);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&seen));
    // Siblings come in their current z order, b before a, and grand follows its parent a.
    EXPECT_EQ(seen, (std::vector<HWND>{b, a, grand}));
    // Reparenting moves the subtree.
    SetParent(grand, b);
    EXPECT_EQ(GetParent(grand), b);
    EXPECT_EQ(GetWindow(a, GW_CHILD), nullptr);
    EXPECT_EQ(SetParent(b, grand), nullptr); // a window cannot go below itself
}

// Destroying the owner first destroys the owned popup completely. Then WM_DESTROY goes down the
// child tree, and the WM_NCDESTROY messages come back up with the deepest window first.
TEST_F(WindowTree, DestroyOrderAndStaleHandles)
{
    HWND owner = Top(0, 0, 100, 100);
    HWND owned = CreateWindowExW(0, kClass, u"", WS_POPUP, 0, 0, 5, 5, owner, nullptr, nullptr, nullptr);
    HWND c1 = Child(owner, 0, 0, 10, 10);
    HWND c2 = Child(c1, 0, 0, 5, 5);
    Log().clear();
    EXPECT_TRUE(DestroyWindow(owner));
    auto seq = Sequence({WM_DESTROY, WM_NCDESTROY});
    std::vector<std::pair<HWND, UINT>> expected{
        {owned, WM_DESTROY}, {owned, WM_NCDESTROY}, {owner, WM_DESTROY}, {c1, WM_DESTROY},
        {c2, WM_DESTROY},    {c2, WM_NCDESTROY},    {c1, WM_NCDESTROY},  {owner, WM_NCDESTROY}};
    EXPECT_EQ(seq, expected);
    // Every destroyed handle must fail each call cleanly, returning false, zero or null.
    for (HWND h : {owner, owned, c1, c2})
    {
        EXPECT_FALSE(IsWindow(h));
        // Cleared so the error code checked next can only have come from SetWindowTextW.
        SetLastError(0);
        EXPECT_FALSE(SetWindowTextW(h, u"x"));
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_WINDOW_HANDLE));
        EXPECT_FALSE(PostMessageW(h, WM_USER, 0, 0));
        EXPECT_EQ(SendMessageW(h, WM_GETTEXTLENGTH, 0, 0), 0);
        RECT r;
        EXPECT_FALSE(GetWindowRect(h, &r));
        EXPECT_EQ(GetDC(h), nullptr);
    }
    // A new window reusing the slot keeps the old handle dead.
    HWND fresh = Top(0, 0, 10, 10);
    // The new window may reuse the freed slot, but its handle value differs, so the old value
    // stays invalid and DestroyWindow on it fails.
    EXPECT_NE(fresh, owner);
    EXPECT_FALSE(IsWindow(owner));
    EXPECT_FALSE(IsWindow(reinterpret_cast<HWND>(0x12345670)));
    EXPECT_FALSE(DestroyWindow(owner));
}

// The child calls DestroyWindow from its own handler and again from inside its WM_DESTROY.
// Afterwards only the child is gone, and top is left with no children.
TEST_F(WindowTree, DestroyingFromItsOwnHandlerIsSafe)
{
    HWND top = Top(0, 0, 100, 100);
    HWND child = Child(top, 0, 0, 10, 10);
    Handlers()[child] = [](HWND h, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT>
    {
        if (m == WM_USER) DestroyWindow(h);
        if (m == WM_DESTROY) DestroyWindow(h); // again while being destroyed
        return std::nullopt;
    };
    SendMessageW(child, WM_USER, 0, 0);
    EXPECT_FALSE(IsWindow(child));
    EXPECT_TRUE(IsWindow(top));
    EXPECT_EQ(GetWindow(top, GW_CHILD), nullptr);
}

TEST_F(WindowTree, WindowLongsTextAndProperties)
{
    HWND top = Top(0, 0, 100, 100, WS_POPUP);
    EXPECT_TRUE(static_cast<DWORD>(GetWindowLongW(top, GWL_STYLE)) & WS_POPUP);
    SetWindowLongPtrW(top, GWLP_USERDATA, 1234);
    EXPECT_EQ(GetWindowLongPtrW(top, GWLP_USERDATA), 1234);
    Log().clear();
    // Changing GWL_EXSTYLE sends exactly one WM_STYLECHANGING and one WM_STYLECHANGED.
    SetWindowLongW(top, GWL_EXSTYLE, WS_EX_TOOLWINDOW);
    EXPECT_EQ(GetWindowLongW(top, GWL_EXSTYLE), static_cast<LONG>(WS_EX_TOOLWINDOW));
    EXPECT_EQ(Got(top, WM_STYLECHANGING).size(), 1u);
    EXPECT_EQ(Got(top, WM_STYLECHANGED).size(), 1u);
    // An unknown index gives 0 and sets ERROR_INVALID_INDEX.
    EXPECT_EQ(GetWindowLongPtrW(top, 9999), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_INDEX));
    // Extra window bytes of the class.
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = DefWindowProcW;
    wc.cbWndExtra = 16;
    wc.lpszClassName = u"ExtraBytesClass";
    RegisterClassExW(&wc);
    HWND extra =
        CreateWindowExW(0, u"ExtraBytesClass", u"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
    // Offsets index the class's 16 extra bytes. With an 8-byte LONG_PTR, offset 8 ends exactly at
    // byte 16, and the previous value, zero, is returned. Offset 9 would run one byte past the
    // end.
    EXPECT_EQ(SetWindowLongPtrW(extra, 8, 42), 0);
    EXPECT_EQ(GetWindowLongPtrW(extra, 8), 42);
    EXPECT_EQ(SetWindowLongPtrW(extra, 9, 1), 0); // past the end
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_INDEX));
    EXPECT_EQ(GetClassLongPtrW(extra, GCL_CBWNDEXTRA), 16u);
    EXPECT_EQ(SetClassLongPtrW(extra, GCL_CBWNDEXTRA, 99), 0u); // cannot be changed
    DestroyWindow(extra);

    EXPECT_TRUE(SetWindowTextW(top, u"Zażółć gęślą jaźń"));
    // The length is counted in UTF-16 units; each of these 17 characters takes one unit.
    EXPECT_EQ(GetWindowTextLengthW(top), 17);
    WCHAR buf[8];
    // An 8-unit buffer holds seven characters plus the terminator, so the text stops after the
    // first space.
    EXPECT_EQ(GetWindowTextW(top, buf, 8), 7); // cut to the buffer, terminated
    EXPECT_EQ(std::u16string(buf), u"Zażółć ");

    EXPECT_TRUE(SetPropW(top, u"Key", reinterpret_cast<HANDLE>(7)));
    EXPECT_EQ(GetPropW(top, u"Key"), reinterpret_cast<HANDLE>(7));
    EXPECT_EQ(RemovePropW(top, u"Key"), reinterpret_cast<HANDLE>(7));
    EXPECT_EQ(GetPropW(top, u"Key"), nullptr);
}

namespace
{
// The procedure Subclass forwards to, taken from the return value of SetWindowLongPtrW.
WNDPROC g_oldProc = nullptr;
// Counts the WM_USER + 5 messages Subclass answered itself.
int g_subclassed = 0;
// Answers WM_USER + 5 with 55. Every other message goes through CallWindowProcW to the saved
// procedure, so logging still happens.
LRESULT CALLBACK Subclass(HWND h, UINT m, WPARAM w, LPARAM l)
{
    if (m == WM_USER + 5)
    {
        ++g_subclassed;
        return 55;
    }
    return CallWindowProcW(g_oldProc, h, m, w, l);
}

TEST_F(WindowTree, SubclassingThroughTheWindowProcedure)
{
    HWND top = Top(0, 0, 50, 50);
    g_oldProc =
        reinterpret_cast<WNDPROC>(SetWindowLongPtrW(top, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(Subclass)));
    // SetWindowLongPtrW returns the previous procedure, which is the class's RecordingProc.
    EXPECT_EQ(g_oldProc, RecordingProc);
    EXPECT_EQ(SendMessageW(top, WM_USER + 5, 0, 0), 55);
    EXPECT_EQ(g_subclassed, 1);
    Log().clear();
    SendMessageW(top, WM_USER + 6, 1, 2); // passes on to the old procedure
    ASSERT_EQ(Got(top, WM_USER + 6).size(), 1u);
    // Puts the original procedure back before the fixture tears down.
    SetWindowLongPtrW(top, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(g_oldProc));
}

} // namespace
