// Focus, activation and capture, and input routed through the message path.

#include "platform/ui/tests/ui_test_support.h"
#include "platform/ui/wheel_routing.h"

using namespace uitest;

using Focus = UiTest;
using Input = UiTest;

// Moving the focus from a to b tells a first and b second, and each message names the other window
// in wParam, so a handler can tell where the focus went or came from.
TEST_F(Focus, KillFocusComesBeforeSetFocusWithTheOtherWindow)
{
    HWND top = Top(0, 0, 200, 200);
    HWND a = Child(top, 0, 0, 50, 50);
    HWND b = Child(top, 60, 0, 50, 50);
    SetFocus(a);
    // The log is cleared after the first SetFocus so only the messages of the move from a to b are
    // counted.
    Log().clear();
    // SetFocus answers the window that held the focus before, here a.
    EXPECT_EQ(SetFocus(b), a);
    auto seq = Sequence({WM_KILLFOCUS, WM_SETFOCUS});
    ASSERT_EQ(seq.size(), 2u);
    EXPECT_EQ(seq[0], std::make_pair(a, static_cast<UINT>(WM_KILLFOCUS)));
    EXPECT_EQ(seq[1], std::make_pair(b, static_cast<UINT>(WM_SETFOCUS)));
    EXPECT_EQ(reinterpret_cast<HWND>(Got(a, WM_KILLFOCUS)[0].wp), b);
    EXPECT_EQ(reinterpret_cast<HWND>(Got(b, WM_SETFOCUS)[0].wp), a);
    EXPECT_EQ(GetFocus(), b);
}

// A handler may take the focus back during WM_KILLFOCUS; the outer SetFocus(b) must then leave the
// focus where the handler put it rather than finish its own move.
TEST_F(Focus, AWindowThatTakesTheFocusBackWhileLosingItKeepsIt)
{
    HWND top = Top(0, 0, 200, 200);
    HWND a = Child(top, 0, 0, 50, 50);
    HWND b = Child(top, 60, 0, 50, 50);
    SetFocus(a);
    Handlers()[a] = [](HWND h, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT>
    {
        // The handler clears the focus and then sets it on itself again, both from inside the
        // kill-focus notification.
        if (m == WM_KILLFOCUS) SetFocus(nullptr), SetFocus(h);
        return std::nullopt;
    };
    SetFocus(b);
    EXPECT_EQ(GetFocus(), a);
}

// Setting the focus into a window of an inactive top level activates that top level before the
// focus arrives, and the activation also raises it in the z-order.
TEST_F(Focus, FocusActivatesTheTopLevelWindowFirst)
{
    HWND one = Top(0, 0, 100, 100);
    HWND two = Top(200, 0, 100, 100);
    HWND childOfOne = Child(one, 0, 0, 10, 10);
    // Two, the later of the two top levels, is the active one at this point.
    EXPECT_EQ(GetActiveWindow(), two);
    Log().clear();
    SetFocus(childOfOne);
    EXPECT_EQ(GetActiveWindow(), one);
    EXPECT_EQ(GetFocus(), childOfOne);
    // The filtered sequence has four entries: two loses activation first, non-client then client,
    // and one gains it last; the entry at index 2 is not checked.
    auto seq = Sequence({WM_ACTIVATE, WM_NCACTIVATE});
    ASSERT_EQ(seq.size(), 4u);
    EXPECT_EQ(seq[0], std::make_pair(two, static_cast<UINT>(WM_NCACTIVATE)));
    EXPECT_EQ(seq[1], std::make_pair(two, static_cast<UINT>(WM_ACTIVATE)));
    EXPECT_EQ(seq[3], std::make_pair(one, static_cast<UINT>(WM_ACTIVATE)));
    // The low word of wParam is the activation state, WA_INACTIVE for the window that loses it.
    EXPECT_EQ(LOWORD(Got(two, WM_ACTIVATE)[0].wp), WA_INACTIVE);
    EXPECT_EQ(GetTopWindow(nullptr), one); // activation raises
    // ... together with the windows it owns, which stay above it.
    HWND owned = CreateWindowExW(0, kClass, u"", WS_POPUP | WS_VISIBLE | WS_DISABLED, 0, 0, 5, 5, one,
                                 nullptr, nullptr, nullptr);
    // Deactivating and reactivating one raises it again, and the raise carries the owned popup
    // along: the popup ends at the top, with its owner next in z-order.
    SetActiveWindow(two);
    SetActiveWindow(one);
    EXPECT_EQ(GetTopWindow(nullptr), owned);
    EXPECT_EQ(GetWindow(owned, GW_HWNDNEXT), one);
    // Destroying the popup first leaves two as the only other top level when one is hidden.
    DestroyWindow(owned);
    // Hiding the active window hands activation on.
    ShowWindow(one, SW_HIDE);
    // With one hidden, two becomes active and also takes the focus.
    EXPECT_EQ(GetActiveWindow(), two);
    EXPECT_EQ(GetFocus(), two);
}

// Disabling an ancestor of the focused window leaves no window focused, and destroying the focused
// window hands the focus to its parent.
TEST_F(Focus, DisablingOrDestroyingTheFocusedWindowMovesTheFocus)
{
    HWND top = Top(0, 0, 200, 200);
    HWND panel = Child(top, 0, 0, 100, 100);
    HWND edit = Child(panel, 0, 0, 50, 20);
    SetFocus(edit);
    Log().clear();
    EXPECT_FALSE(EnableWindow(panel, FALSE)); // answers whether it was disabled before
    // Disabling panel takes the focus from edit, its child, and edit still gets its WM_KILLFOCUS.
    EXPECT_EQ(GetFocus(), nullptr);
    EXPECT_EQ(Got(edit, WM_KILLFOCUS).size(), 1u);
    EXPECT_EQ(Got(panel, WM_ENABLE).size(), 1u);
    EXPECT_FALSE(IsWindowEnabled(panel));
    // Re-enabling answers TRUE because panel was disabled before this call.
    EXPECT_TRUE(EnableWindow(panel, TRUE));
    SetFocus(edit);
    // Destroying the focused window moves the focus up to its parent panel rather than clearing
    // it.
    DestroyWindow(edit);
    EXPECT_EQ(GetFocus(), panel);
}

// SetCapture answers the previous capture window and tells it of the loss with WM_CAPTURECHANGED,
// whose lParam names the new owner.
TEST_F(Focus, CaptureChangesAreAnnounced)
{
    HWND top = Top(0, 0, 200, 200);
    HWND a = Child(top, 0, 0, 50, 50);
    HWND b = Child(top, 60, 0, 50, 50);
    EXPECT_EQ(SetCapture(a), nullptr);
    EXPECT_EQ(SetCapture(b), a);
    auto changed = Got(a, WM_CAPTURECHANGED);
    ASSERT_EQ(changed.size(), 1u);
    EXPECT_EQ(reinterpret_cast<HWND>(changed[0].lp), b);
    ReleaseCapture();
    EXPECT_EQ(GetCapture(), nullptr);
    // ReleaseCapture announces the change too, this time to b, which held the capture.
    EXPECT_EQ(Got(b, WM_CAPTURECHANGED).size(), 1u);
    SetCapture(a);
    ShowWindow(a, SW_HIDE); // a hidden window loses the capture
    EXPECT_EQ(GetCapture(), nullptr);
}

// The top level sits at (100, 100) with a one-pixel WS_BORDER, so its client origin is (101, 101)
// and the child's client origin is (151, 141); a click at (161, 146) therefore arrives in the
// child at (10, 5).
TEST_F(Input, ClicksGoToTheWindowUnderThePointInClientCoordinates)
{
    HWND top = Top(100, 100, 300, 200, WS_POPUP | WS_VISIBLE | WS_BORDER);
    HWND child = Child(top, 50, 40, 100, 50);
    // Pumping before the log is cleared keeps the messages from creating the windows out of the
    // counts below.
    pal::PumpUntilIdle();
    Log().clear();
    Click(POINT{100 + 1 + 60, 100 + 1 + 45});
    pal::PumpUntilIdle();
    auto downs = Got(child, WM_LBUTTONDOWN);
    ASSERT_EQ(downs.size(), 1u);
    EXPECT_EQ(GET_X_LPARAM(downs[0].lp), 10);
    EXPECT_EQ(GET_Y_LPARAM(downs[0].lp), 5);
    EXPECT_EQ(downs[0].wp & MK_LBUTTON, static_cast<WPARAM>(MK_LBUTTON));
    EXPECT_EQ(Got(child, WM_LBUTTONUP).size(), 1u);
    // Routing asks the child for its hit-test code and lets it set the cursor, and the default
    // handling leaves the standard arrow cursor.
    EXPECT_FALSE(Got(child, WM_NCHITTEST).empty());
    EXPECT_FALSE(Got(child, WM_SETCURSOR).empty());
    EXPECT_EQ(GetCursor(), LoadCursorW(nullptr, IDC_ARROW));
    // The border is non-client: WM_NCLBUTTONDOWN with the hit code.
    Log().clear();
    // (100, 150) is the left border column of the top level, outside the child, so the press
    // arrives at top as a non-client message with HTBORDER in wParam.
    Click(POINT{100, 150});
    pal::PumpUntilIdle();
    auto nc = Got(top, WM_NCLBUTTONDOWN);
    ASSERT_EQ(nc.size(), 1u);
    EXPECT_EQ(nc[0].wp, static_cast<WPARAM>(HTBORDER));
}

// A child that answers HTTRANSPARENT and a disabled child are both skipped, so clicks over either
// land on the parent.
TEST_F(Input, TransparentAndDisabledChildrenPassTheMouseToTheirParent)
{
    HWND top = Top(0, 0, 300, 200);
    HWND glass = Child(top, 0, 0, 100, 100);
    HWND off = Child(top, 150, 0, 100, 100);
    Handlers()[glass] = [](HWND, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT>
    {
        // HTTRANSPARENT makes hit testing look at the window beneath, which here is the parent
        // top.
        if (m == WM_NCHITTEST) return HTTRANSPARENT;
        return std::nullopt;
    };
    EnableWindow(off, FALSE);
    pal::PumpUntilIdle();
    Log().clear();
    // The first click falls inside glass and the second inside the disabled off, so top is
    // expected to get both button downs.
    Click(POINT{10, 10});
    Click(POINT{160, 10});
    pal::PumpUntilIdle();
    EXPECT_EQ(Got(top, WM_LBUTTONDOWN).size(), 2u);
    EXPECT_TRUE(Got(glass, WM_LBUTTONDOWN).empty());
    EXPECT_TRUE(Got(off, WM_LBUTTONDOWN).empty());
    // WindowFromPoint skips the disabled child and answers top; ChildWindowFromPoint does not skip
    // it; CWP_SKIPDISABLED makes the Ex form skip it and answer the parent itself.
    EXPECT_EQ(WindowFromPoint(POINT{160, 10}), top);
    EXPECT_EQ(ChildWindowFromPoint(top, POINT{160, 10}), off);
    EXPECT_EQ(ChildWindowFromPointEx(top, POINT{160, 10}, CWP_SKIPDISABLED), top);
}

// Once the child captures the mouse on button down, every mouse message goes to it until it
// releases, even far outside its rectangle, with coordinates in its client space.
TEST_F(Input, CaptureTakesTheMouseWhereverItIs)
{
    HWND top = Top(0, 0, 300, 200);
    HWND child = Child(top, 10, 10, 50, 50);
    Handlers()[child] = [](HWND h, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT>
    {
        if (m == WM_LBUTTONDOWN) SetCapture(h);
        if (m == WM_LBUTTONUP) ReleaseCapture();
        return std::nullopt;
    };
    pal::PumpUntilIdle();
    Log().clear();
    // The press at (20, 20) is inside the child, whose handler then takes the capture.
    pal::InjectMouseButton(pal::MouseButton::Left, true, POINT{20, 20});
    pal::InjectMouseMove(POINT{250, 150});
    pal::InjectMouseButton(pal::MouseButton::Left, false, POINT{250, 150});
    pal::InjectMouseMove(POINT{250, 160});
    pal::PumpUntilIdle();
    auto moves = Got(child, WM_MOUSEMOVE);
    ASSERT_EQ(moves.size(), 1u);
    // Screen x 250 minus the child's client origin at x = 10 gives 240, well outside the child's
    // 50-pixel width.
    EXPECT_EQ(GET_X_LPARAM(moves[0].lp), 240);
    EXPECT_EQ(Got(child, WM_LBUTTONUP).size(), 1u);
    // The move to (250, 160) comes after the button up released the capture, so it goes to top,
    // the window under the pointer.
    EXPECT_EQ(Got(top, WM_MOUSEMOVE).size(), 1u); // after the release
}

// A double click needs a class that asks for it, a second press soon enough and near enough; the
// cases put the time limit between 500 and 501 ms and the allowed offset between 1 and 5 pixels.
TEST_F(Input, DoubleClicksNeedTheClassStyleTheClockAndTheSpot)
{
    HWND plain = Top(0, 0, 100, 100);
    HWND dbl = Top(200, 0, 100, 100, WS_POPUP | WS_VISIBLE, kDblClass);
    pal::PumpUntilIdle();
    struct Case
    {
        HWND hwnd;
        POINT first, second;
        uint64_t pause;
        bool expectDouble;
    };
    const Case cases[] = {
        {dbl, {210, 10}, {210, 10}, 100, true},
        {dbl, {210, 10}, {211, 11}, 500, true},  // within the time and the double-click square
        {dbl, {210, 10}, {210, 10}, 501, false}, // too late
        {dbl, {210, 10}, {215, 10}, 100, false}, // too far
        {plain, {10, 10}, {10, 10}, 100, false}, // the class does not ask for double clicks
    };
    for (const Case& c : cases)
    {
        // Each case starts from reset input and a clock moved 10 s on, so the previous case's last
        // click cannot pair with this case's first.
        pal::ResetInput();
        pal::AdvanceClock(10000);
        Log().clear();
        Click(c.first);
        pal::PumpUntilIdle();
        pal::AdvanceClock(c.pause);
        Click(c.second);
        pal::PumpUntilIdle();
        // A recognized pair turns the second press into WM_LBUTTONDBLCLK, leaving one button down;
        // otherwise both presses arrive as downs, hence 1 or 2.
        EXPECT_EQ(Got(c.hwnd, WM_LBUTTONDBLCLK).size(), c.expectDouble ? 1u : 0u) << c.pause;
        EXPECT_EQ(Got(c.hwnd, WM_LBUTTONDOWN).size(), c.expectDouble ? 1u : 2u) << c.pause;
    }
    // A third click is a single one again.
    pal::AdvanceClock(10000);
    Log().clear();
    // Three quick presses at one spot give down, double click, down: the third does not pair with
    // the second, so the totals are one double click and two downs.
    Click({210, 10});
    Click({210, 10});
    Click({210, 10});
    pal::PumpUntilIdle();
    EXPECT_EQ(Got(dbl, WM_LBUTTONDBLCLK).size(), 1u);
    EXPECT_EQ(Got(dbl, WM_LBUTTONDOWN).size(), 2u);
}

// The wheel goes to the focused window rather than the one under the pointer, with the signed
// delta in the high word of wParam and the key state in the low word.
TEST_F(Input, TheWheelGoesToTheFocusWithTheDeltaInTheHighWord)
{
    HWND top = Top(0, 0, 300, 200);
    HWND focused = Child(top, 0, 0, 50, 50);
    HWND under = Child(top, 100, 0, 50, 50);
    SetFocus(focused);
    pal::PumpUntilIdle();
    Log().clear();
    pal::InjectKey(VK_CONTROL, true);
    // Two notches down: -WHEEL_DELTA * 2 = -240. The point (120, 10) lies over under, which must
    // still get nothing.
    pal::InjectMouseWheel(-WHEEL_DELTA * 2, POINT{120, 10});
    pal::InjectKey(VK_CONTROL, false);
    pal::PumpUntilIdle();
    EXPECT_TRUE(Got(under, WM_MOUSEWHEEL).empty());
    auto wheel = Got(focused, WM_MOUSEWHEEL);
    ASSERT_EQ(wheel.size(), 1u);
    EXPECT_EQ(GET_WHEEL_DELTA_WPARAM(wheel[0].wp), -240);
    EXPECT_EQ(GET_KEYSTATE_WPARAM(wheel[0].wp) & MK_CONTROL, MK_CONTROL);
    EXPECT_EQ(GET_X_LPARAM(wheel[0].lp), 120); // screen coordinates
    // Unhandled, it climbs to the parent.
    EXPECT_EQ(Got(top, WM_MOUSEWHEEL).size(), 1u);
}

// With the wheel set to follow the pointer, a wheel over another top level goes to the window
// under the pointer there; over the focused window's own top level, or with following off, the
// focus keeps it.
TEST_F(Input, AtADesktopTheWheelGoesToTheWindowUnderThePointerInAnotherTopLevel)
{
    HWND first = Top(0, 0, 300, 200);
    HWND focused = Child(first, 0, 0, 50, 50);
    HWND sibling = Child(first, 100, 0, 50, 50);
    HWND second = Top(400, 0, 300, 200);
    HWND view = Child(second, 0, 0, 200, 100);
    SetFocus(focused);
    pal::PumpUntilIdle();
    struct Case
    {
        bool follow;
        POINT at;
        HWND gets;
    };
    // Within the focused window's own top level the focus keeps the wheel.
    const Case cases[] = {{false, {410, 10}, focused}, {true, {410, 10}, view}, {true, {120, 10}, focused}};
    // Following off sends the wheel at (410, 10) to focused; following on sends it to view, under
    // that point in second; at (120, 10), over sibling inside focused's own top level, focused
    // keeps it even with following on.
    for (const Case& c : cases)
    {
        pal::SetWheelFollowsPointer(c.follow);
        Log().clear();
        pal::InjectMouseWheel(WHEEL_DELTA, c.at);
        pal::PumpUntilIdle();
        EXPECT_EQ(Got(c.gets, WM_MOUSEWHEEL).size(), 1u) << c.follow << " " << c.at.x;
        for (HWND other : {focused, sibling, view})
            if (other != c.gets)
            {
                EXPECT_TRUE(Got(other, WM_MOUSEWHEEL).empty()) << c.follow << " " << c.at.x;
            }
    }
    // A window that a modal loop disabled gets none.
    EnableWindow(second, FALSE);
    Log().clear();
    pal::InjectMouseWheel(WHEEL_DELTA, POINT{410, 10});
    pal::PumpUntilIdle();
    // With second disabled, the wheel over view falls back to the focused window.
    EXPECT_TRUE(Got(view, WM_MOUSEWHEEL).empty());
    EXPECT_EQ(Got(focused, WM_MOUSEWHEEL).size(), 1u);
    // Following is switched off again so the setting does not carry into later tests.
    pal::SetWheelFollowsPointer(false);
}

// Key messages go to the focused window; GetKeyState inside a handler reflects the state as of
// that message, GetAsyncKeyState the input already injected, and lParam carries the repeat,
// extended and transition bits.
TEST_F(Input, KeysFollowTheFocusAndTheKeyboardState)
{
    HWND top = Top(0, 0, 300, 200);
    HWND edit = Child(top, 0, 0, 50, 20);
    SetFocus(edit);
    pal::PumpUntilIdle();
    Log().clear();
    // Both values are captured by the handler for the first VK_LEFT down, while Shift is still
    // held in the message stream.
    SHORT shiftSeen = 0, asyncSeen = 0;
    Handlers()[edit] = [&](HWND, UINT m, WPARAM wp, LPARAM) -> std::optional<LRESULT>
    {
        if (m == WM_KEYDOWN && wp == VK_LEFT)
        {
            shiftSeen = GetKeyState(VK_SHIFT);
            asyncSeen = GetAsyncKeyState(VK_SHIFT);
        }
        return std::nullopt;
    };
    pal::InjectKey(VK_SHIFT, true);
    pal::InjectKey(VK_LEFT, true);
    pal::InjectKey(VK_LEFT, true); // auto-repeat
    pal::InjectKey(VK_LEFT, false);
    pal::InjectKey(VK_SHIFT, false);
    pal::PumpUntilIdle();
    // Bit 15 (0x8000) of a key state means the key is down.
    EXPECT_TRUE(shiftSeen & 0x8000);
    EXPECT_FALSE(asyncSeen & 0x8000); // the key is already up at the end of the injected input
    EXPECT_FALSE(GetKeyState(VK_SHIFT) & 0x8000);
    auto downs = Got(edit, WM_KEYDOWN);
    // Three downs: Shift, then VK_LEFT and its repeat, so downs[1] is the first VK_LEFT press.
    ASSERT_EQ(downs.size(), 3u);
    EXPECT_EQ(downs[1].wp, static_cast<WPARAM>(VK_LEFT));
    // Bit 30 of lParam is the previous key state: clear on the first press, set on the repeat.
    EXPECT_FALSE(downs[1].lp & (1 << 30));
    EXPECT_TRUE(downs[2].lp & (1 << 30)); // the repeat knows the key was down
    EXPECT_TRUE(downs[1].lp & (1 << 24)); // an extended key
    auto ups = Got(edit, WM_KEYUP);
    // Two ups, VK_LEFT then Shift; bit 31 of lParam marks a release.
    ASSERT_EQ(ups.size(), 2u);
    EXPECT_TRUE(static_cast<uint32_t>(ups[0].lp) & 0x80000000u);
    // Alt makes system keys; Alt+F4 closes the window.
    Log().clear();
    pal::InjectKey(VK_MENU, true);
    pal::InjectKey(VK_F4, true);
    pal::InjectKey(VK_F4, false);
    pal::InjectKey(VK_MENU, false);
    pal::PumpUntilIdle();
    // While Alt is held, both the Alt press and F4 arrive as WM_SYSKEYDOWN, and the default
    // handling of Alt+F4 destroys top, the edit's parent.
    EXPECT_EQ(Got(edit, WM_SYSKEYDOWN).size(), 2u);
    EXPECT_FALSE(IsWindow(top));
}

// ToUnicode maps a virtual key through the US layout and a 256-byte key state, where bit 0 of an
// entry is the toggle and 0x80 means held.
TEST_F(Input, CapsLockToggleAndTheLayoutFunctions)
{
    BYTE state[256] = {};
    WCHAR out[4];
    EXPECT_EQ(ToUnicode('A', 0, state, out, 4, 0), 1);
    EXPECT_EQ(out[0], u'a');
    // Caps Lock on capitalizes letters; with Shift held as well the two cancel, so 'A' gives 'a'
    // again.
    state[VK_CAPITAL] = 1;
    ToUnicode('A', 0, state, out, 4, 0);
    EXPECT_EQ(out[0], u'A');
    state[VK_SHIFT] = 0x80;
    ToUnicode('A', 0, state, out, 4, 0);
    EXPECT_EQ(out[0], u'a');
    // VK_OEM_2 is the '/' key, and with Shift still held it gives '?'.
    ToUnicode(VK_OEM_2, 0, state, out, 4, 0);
    EXPECT_EQ(out[0], u'?');
    // A key that makes no character, such as VK_LEFT, answers 0.
    EXPECT_EQ(ToUnicode(VK_LEFT, 0, state, out, 4, 0), 0);
    // VkKeyScanW answers the key in the low byte and the shift state in the high byte, 0x100
    // meaning Shift; a character that no key of the layout produces gives -1.
    EXPECT_EQ(VkKeyScanW(u'?'), 0x100 | VK_OEM_2);
    EXPECT_EQ(VkKeyScanW(u'ą'), -1);
    EXPECT_EQ(MapVirtualKeyW('A', MAPVK_VK_TO_VSC), 0x1Eu);
    EXPECT_EQ(MapVirtualKeyW(0x1E, MAPVK_VSC_TO_VK), static_cast<UINT>('A'));
    WCHAR name[32];
    // GetKeyNameTextW reads the scan code from bits 16 to 23 of its argument, so the scan code of
    // VK_RETURN is shifted left by 16.
    GetKeyNameTextW(static_cast<LONG>(MapVirtualKeyW(VK_RETURN, MAPVK_VK_TO_VSC) << 16), name, 32);
    EXPECT_EQ(std::u16string(name), u"Enter");
    pal::InjectKey(VK_CAPITAL, true);
    pal::InjectKey(VK_CAPITAL, false);
    pal::PumpUntilIdle();
    EXPECT_EQ(GetKeyState(VK_CAPITAL) & 1, 1); // no window: the state still follows
}

// TrackMouseEvent asks for WM_MOUSEHOVER once the pointer has rested in a for the hover time, 300
// ms here, and for WM_MOUSELEAVE when it leaves a.
TEST_F(Input, TrackMouseEventReportsLeavingAndHovering)
{
    HWND top = Top(0, 0, 300, 200);
    HWND a = Child(top, 0, 0, 100, 100);
    // The pointer is placed inside a before tracking starts; (10, 10) lies in a's 100 by 100 area.
    pal::InjectMouseMove(POINT{10, 10});
    pal::PumpUntilIdle();
    TRACKMOUSEEVENT tme{sizeof tme, TME_LEAVE | TME_HOVER, a, 300};
    ASSERT_TRUE(TrackMouseEvent(&tme));
    Log().clear();
    // After 299 ms there is no hover yet; one more millisecond reaches the 300 ms hover time.
    pal::RunClock(299);
    EXPECT_TRUE(Got(a, WM_MOUSEHOVER).empty());
    pal::RunClock(1);
    EXPECT_EQ(Got(a, WM_MOUSEHOVER).size(), 1u);
    // (150, 10) is outside a, which ends at x = 100, so a gets its leave.
    pal::InjectMouseMove(POINT{150, 10});
    pal::PumpUntilIdle();
    EXPECT_EQ(Got(a, WM_MOUSELEAVE).size(), 1u);
    // Asking while the mouse is elsewhere reports the leave at once.
    ASSERT_TRUE(TrackMouseEvent(&tme));
    pal::PumpUntilIdle();
    // The count is 2 because the log was not cleared after the first leave.
    EXPECT_EQ(Got(a, WM_MOUSELEAVE).size(), 2u);
}

// A right-button release handled by default asks for a context menu that passes from the child up
// to its parent; wParam names the clicked child and lParam holds screen coordinates.
TEST_F(Input, RightButtonUpAsksForTheContextMenuUpTheChain)
{
    HWND top = Top(0, 0, 300, 200);
    HWND child = Child(top, 10, 10, 50, 50);
    pal::PumpUntilIdle();
    Log().clear();
    Click(POINT{20, 20}, pal::MouseButton::Right);
    pal::PumpUntilIdle();
    auto menu = Got(top, WM_CONTEXTMENU);
    ASSERT_EQ(menu.size(), 1u);
    EXPECT_EQ(reinterpret_cast<HWND>(menu[0].wp), child);
    EXPECT_EQ(GET_X_LPARAM(menu[0].lp), 20);
}

// Clicking an inactive top level activates it with WA_CLICKACTIVE, unless its answer to
// WM_MOUSEACTIVATE declines.
TEST_F(Input, ClickingAnInactiveWindowActivatesItUnlessItDeclines)
{
    HWND one = Top(0, 0, 100, 100);
    HWND two = Top(200, 0, 100, 100);
    pal::PumpUntilIdle();
    EXPECT_EQ(GetActiveWindow(), two);
    Click(POINT{10, 10});
    pal::PumpUntilIdle();
    EXPECT_EQ(GetActiveWindow(), one);
    EXPECT_EQ(LOWORD(Got(one, WM_ACTIVATE).back().wp), WA_CLICKACTIVE);
    Handlers()[two] = [](HWND, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT>
    {
        // MA_NOACTIVATEANDEAT keeps two inactive and discards the button down; the later button up
        // is still delivered.
        if (m == WM_MOUSEACTIVATE) return MA_NOACTIVATEANDEAT;
        return std::nullopt;
    };
    Log().clear();
    Click(POINT{210, 10});
    pal::PumpUntilIdle();
    EXPECT_EQ(GetActiveWindow(), one);
    EXPECT_TRUE(Got(two, WM_LBUTTONDOWN).empty());
    EXPECT_EQ(Got(two, WM_LBUTTONUP).size(), 1u);
}

// Dragging the right frame edge runs a sizing loop whose WM_SIZING rectangle the handler can
// shrink, and dragging the caption moves the window.
TEST_F(Input, DraggingTheFrameSizesTheWindowWithItsMessages)
{
    HWND w = Top(100, 100, 300, 200, WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    Handlers()[w] = [](HWND, UINT m, WPARAM wp, LPARAM lp) -> std::optional<LRESULT>
    {
        if (m == WM_SIZING && wp == WMSZ_RIGHT)
        {
            auto* r = reinterpret_cast<RECT*>(lp);
            r->right = std::min<LONG>(r->right, r->left + 350); // at most 350 wide
        }
        return std::nullopt;
    };
    pal::PumpUntilIdle();
    Log().clear();
    // The window spans x 100 to 400, so (398, 200) lies on its right frame edge, which the sizing
    // loop treats as WMSZ_RIGHT.
    pal::InjectMouseMove(POINT{398, 200});
    pal::InjectMouseButton(pal::MouseButton::Left, true, POINT{398, 200});
    pal::PumpUntilIdle();
    pal::InjectMouseMove(POINT{420, 200});
    pal::PumpUntilIdle();
    RECT r;
    GetWindowRect(w, &r);
    // The pointer moved 22 pixels right, from 398 to 420, so the right edge goes from 400 to 422.
    EXPECT_EQ(r.right, 422);
    pal::InjectMouseMove(POINT{600, 200});
    pal::InjectMouseButton(pal::MouseButton::Left, false, POINT{600, 200});
    pal::PumpUntilIdle();
    GetWindowRect(w, &r);
    // Dragging to 600 would put the right edge at 602, but the handler caps the width at 350, so
    // it stops at 100 + 350 = 450.
    EXPECT_EQ(r.right, 450);
    auto seq = Sequence({WM_ENTERSIZEMOVE, WM_SIZING, WM_EXITSIZEMOVE}, w);
    ASSERT_GE(seq.size(), 3u);
    EXPECT_EQ(seq.front().second, static_cast<UINT>(WM_ENTERSIZEMOVE));
    EXPECT_EQ(seq.back().second, static_cast<UINT>(WM_EXITSIZEMOVE));
    // The caption moves it; the close box closes it.
    pal::InjectMouseButton(pal::MouseButton::Left, true, POINT{150, 110});
    // The press at (150, 110) grabbed the caption; moving by (10, 20) takes the window from (100,
    // 100) to (110, 120).
    pal::InjectMouseMove(POINT{160, 130});
    pal::InjectMouseButton(pal::MouseButton::Left, false, POINT{160, 130});
    pal::PumpUntilIdle();
    GetWindowRect(w, &r);
    EXPECT_EQ(r.left, 110);
    EXPECT_EQ(r.top, 120);
    // Ten pixels in from the right edge and twelve down from the top lies on the caption's close
    // box.
    const POINT close{r.right - 10, r.top + 12};
    Click(close);
    pal::PumpUntilIdle();
    EXPECT_FALSE(IsWindow(w));
}
