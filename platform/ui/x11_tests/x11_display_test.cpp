// The X11 display on a real X server (the tests' own Xvfb): what a form shows there is what the
// headless snapshot shows, and real X input, window-manager requests and the clipboard reach the
// controls as a user's would. Without DISPLAY every test is skipped with a message.

#include <X11/keysym.h>

#include <atomic>
#include <chrono>
#include <clocale>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <string>
#include <thread>

#include "platform/controls/extctrls.h"
#include "platform/controls/stdctrls.h"
#include "platform/gfx/gdi_objects.h"
#include "platform/rtl/codepage.h"
#include "platform/testkit/locale_scope.h"
#include "platform/testkit/temp_folder.h"
#include "platform/testkit/ui_test.h"
#include "platform/ui/x11_tests/x11_test_support.h"

using namespace testkit;
using x11test::PumpUntil;
using x11test::Settle;

namespace
{

// Each test runs on a freshly installed X11 display and its own Tester connection, which drives
// the server as a user would; TearDown removes both and puts the US layout back only when a test
// changed it.
class X11DisplayTest : public UiTest
{
protected:
    // The skip comes before UiTest::SetUp, so m_up stays false for a skipped test and TearDown
    // then leaves alone what was never set up.
    void SetUp() override
    {
        const std::string missing = x11test::MissingDisplay();
        if (!missing.empty()) GTEST_SKIP() << missing;
        UiTest::SetUp();
        m_up = true;
        Connect();
    }
    // Runs in the reverse order of SetUp: UiTest first, then the display backend and the Tester.
    void TearDown() override
    {
        if (!m_up) return;
        UiTest::TearDown();
        pal::SetDisplayBackend(nullptr);
        m_tester.reset();
        if (m_layoutSet) (void)std::system("setxkbmap us");
    }
    void Connect()
    {
        std::string error;
        ASSERT_TRUE(pal::UseX11Display(&error)) << error;
        m_tester = std::make_unique<x11test::Tester>();
        ASSERT_TRUE(m_tester->Connected());
    }

    // Connects again, after the server's keyboard layout is set by setxkbmap's arguments, when
    // given (the connection reads the layout when it is made); the US layout comes back after.
    void Reconnect(const char* layout = nullptr)
    {
        // The old display and Tester go before the layout changes, so the Connect below is a new
        // connection that reads the new layout.
        pal::SetDisplayBackend(nullptr);
        m_tester.reset();
        if (layout)
        {
            // Set before the command runs, so TearDown restores the US layout even when setxkbmap
            // fails and the assertion ends the helper.
            m_layoutSet = true;
            ASSERT_EQ(std::system((std::string("setxkbmap ") + layout).c_str()), 0);
        }
        Connect();
    }

    // An edit on a form on screen, with the focus.
    TEdit* FocusedEdit()
    {
        TForm* form = NewForm(300, 100);
        TEdit* edit = Add<TEdit>(form, 10, 10, 250, 21);
        ShowOnScreen(form);
        // The focus comes from a real click through the server rather than SetFocus, so the typed
        // keys reach the edit by the same path a user's would; the click arrives asynchronously,
        // hence the pumping.
        X().Click(Centre(edit));
        EXPECT_TRUE(PumpUntil([&] { return edit->Focused(); }));
        return edit;
    }

    // Shows the form and waits until the server has it on screen, painted.
    void ShowOnScreen(TForm* form)
    {
        form->Show();
        ASSERT_TRUE(PumpUntil([&] { return m_tester->Viewable(pal::X11WindowOf(form->Handle())); }));
        ASSERT_TRUE(x11test::Quiet());
    }
    POINT Centre(TControl* control)
    {
        // The centre is taken in the control's own coordinates and mapped to the screen; e.g. a 90
        // by 25 button gives (45, 12) before mapping, since integer division rounds down.
        const TPoint p = InputDriver::ScreenPoint(control, control->Width() / 2, control->Height() / 2);
        return POINT{p.x, p.y};
    }
    x11test::Tester& X() { return *m_tester; }

    std::unique_ptr<x11test::Tester> m_tester;
    // True only once UiTest::SetUp has run; TearDown checks it.
    bool m_up = false;
    bool m_layoutSet = false;
};

// Reads the headless snapshot as one 0xRRGGBB value per pixel, row by row, to compare with the
// server's capture. The top byte of each 32-bit pixel is masked off. When the bitmap cannot be
// looked up the vector is empty, and the size check in the test then fails; the snapshot is
// deleted in either case.
std::vector<uint32_t> SnapshotPixels(HWND hwnd)
{
    std::vector<uint32_t> pixels;
    HBITMAP snapshot = pal::SnapshotWindow(hwnd);
    auto bitmap = pal::LookupAs<pal::GdiBitmap>(snapshot);
    if (bitmap)
    {
        // Cairo requires a flush before the surface's memory is read directly.
        cairo_surface_flush(bitmap->m_surface.get());
        const int stride = cairo_image_surface_get_stride(bitmap->m_surface.get());
        const uint8_t* data = cairo_image_surface_get_data(bitmap->m_surface.get());
        // Rows are addressed by the stride, which can be larger than width times 4; e.g. a
        // 320-pixel row has at least 1280 bytes.
        for (int y = 0; y < bitmap->m_height; ++y)
            for (int x = 0; x < bitmap->m_width; ++x)
                pixels.push_back(*reinterpret_cast<const uint32_t*>(data + y * stride + x * 4) & 0xFFFFFF);
    }
    DeleteObject(snapshot);
    return pixels;
}

// The Polish caption and text make both images draw non-ASCII glyphs, so the comparison also
// covers text rendering.
TEST_F(X11DisplayTest, AFormOnTheServerHasTheHeadlessSnapshotsPixels)
{
    TForm* form = NewForm(320, 180);
    form->SetCaption(u"Zażółć");
    TButton* button = Add<TButton>(form, 10, 10, 90, 25);
    button->SetCaption(u"Button");
    TEdit* edit = Add<TEdit>(form, 10, 50, 150, 21);
    edit->SetText(u"gęślą jaźń");
    TCheckBox* check = Add<TCheckBox>(form, 10, 90, 150, 17);
    check->SetCaption(u"Check box");
    check->SetChecked(true);
    ShowOnScreen(form);
    edit->SetFocus();
    // The capture waits until the server is quiet again, so the redraw caused by SetFocus is in
    // both images.
    ASSERT_TRUE(x11test::Quiet());
    const int width = form->Width(), height = form->Height();
    const std::vector<uint32_t> onScreen = X().Capture(pal::X11WindowOf(form->Handle()), width, height);
    const std::vector<uint32_t> headless = SnapshotPixels(form->Handle());
    Snapshot(form, u"form_on_x_server");
    ASSERT_EQ(onScreen.size(), static_cast<size_t>(width * height));
    ASSERT_EQ(headless.size(), onScreen.size());
    size_t different = 0, first = SIZE_MAX;
    for (size_t i = 0; i < onScreen.size(); ++i)
        if (onScreen[i] != headless[i] && different++ == 0) first = i;
    EXPECT_EQ(different, 0u) << "first at (" << first % width << ", " << first / width << ")";
    // A window of the desktop with the window system's own frame: no decorations asked of a window
    // manager, a normal window.
    EXPECT_EQ(X().Property(pal::X11WindowOf(form->Handle()), "_NET_WM_WINDOW_TYPE", "ATOM"),
              X().AtomOf("_NET_WM_WINDOW_TYPE_NORMAL"));
}

TEST_F(X11DisplayTest, ClicksDoubleClicksAndTheWheelReachControls)
{
    TForm* form = NewForm(300, 200);
    TButton* button = Add<TButton>(form, 20, 20, 100, 30);
    button->SetCaption(u"Press");
    int clicks = 0;
    button->OnClick = [&](TObject*) { ++clicks; };
    TPanel* panel = Add<TPanel>(form, 20, 80, 200, 80);
    int doubleClicks = 0, wheel = 0;
    bool entered = false, left = false;
    panel->OnDblClick = [&](TObject*) { ++doubleClicks; };
    panel->OnMouseEnter = [&](TObject*) { entered = true; };
    panel->OnMouseLeave = [&](TObject*) { left = true; };
    form->OnMouseWheel = [&](TObject*, TShiftState, int delta, TPoint, bool& handled)
    {
        wheel += delta;
        handled = true;
    };
    ShowOnScreen(form);
    X().Click(Centre(button));
    EXPECT_TRUE(PumpUntil([&] { return clicks == 1; }));
    // Two quick clicks on the panel make one double-click. The first move onto the panel is also
    // what sets entered.
    X().Click(Centre(panel));
    X().Click(Centre(panel));
    EXPECT_TRUE(PumpUntil([&] { return doubleClicks == 1; }));
    EXPECT_TRUE(entered);
    X().MoveTo(Centre(button));
    EXPECT_TRUE(PumpUntil([&] { return left; }));
    // Button 5 is the one X uses for the wheel turned towards the user; two such clicks add up to
    // -2 × 120 = -240.
    X().Click(Centre(panel), 5);
    X().Click(Centre(panel), 5);
    EXPECT_TRUE(PumpUntil([&] { return wheel == -2 * WHEEL_DELTA; }));
    // Clicks far apart in time are two single clicks, by the window system's double-click time.
    SetDoubleClickTime(50);
    X().Click(Centre(panel));
    ASSERT_TRUE(x11test::Quiet());
    Settle(200);
    X().Click(Centre(panel));
    ASSERT_TRUE(x11test::Quiet());
    EXPECT_EQ(doubleClicks, 1);
    SetDoubleClickTime(500);
}

TEST_F(X11DisplayTest, PolishLettersTypedOnAPolishLayoutArriveAsCharacters)
{
    if (!x11test::OwnServer())
        GTEST_SKIP() << "changes the keyboard layout: runs only on the tests' own X server";
    // Polish letters come from AltGr on this layout, so the key text differs from the virtual
    // key's own translation and must arrive as characters.
    Reconnect("pl");
    TEdit* edit = FocusedEdit();
    struct Typed
    {
        unsigned long key;
        bool altGr;
        bool shift;
    };
    // With Shift and AltGr these fifteen strokes spell the expected text one letter each: e.g.
    // AltGr+z gives ż, AltGr+x gives ź and Shift+AltGr+s gives Ś.
    const Typed strokes[] = {
        {XK_z, false, true}, {XK_a, false, false}, {XK_z, true, false},      {XK_o, true, false},
        {XK_l, true, false}, {XK_c, true, false},  {XK_space, false, false}, {XK_g, false, false},
        {XK_e, true, false}, {XK_s, true, false},  {XK_l, false, false},     {XK_a, true, false},
        {XK_n, true, false}, {XK_x, true, false},  {XK_s, true, true},
    };
    for (const Typed& t : strokes)
    {
        std::vector<unsigned long> modifiers;
        if (t.shift) modifiers.push_back(XK_Shift_L);
        if (t.altGr) modifiers.push_back(XK_ISO_Level3_Shift);
        X().Stroke(t.key, modifiers);
    }
    const UnicodeString expected = u"Zażółć gęśląńźŚ";
    EXPECT_TRUE(PumpUntil([&] { return edit->Text() == expected; }))
        << pal::ToUtf8(edit->Text().c_str()) << " instead of " << pal::ToUtf8(expected.c_str());
    // Keys of the layout still work as keys.
    X().Stroke(XK_BackSpace);
    EXPECT_TRUE(PumpUntil([&] { return edit->Text() == u"Zażółć gęśląńź"; }));
}

// The input method opens in a UTF-8 character type whatever the process's, so that a dead key
// combines with the letter after it.
TEST_F(X11DisplayTest, ADeadKeyCombinesWithTheLetterAfterItInTheCLocale)
{
    if (!x11test::OwnServer())
        GTEST_SKIP() << "changes the keyboard layout: runs only on the tests' own X server";
    // The C locale is set before the display opens, so the check below shows that opening it did
    // not change the process's locale.
    ScopedLocale c("C");
    Reconnect("us -variant alt-intl");
    EXPECT_STREQ(std::setlocale(LC_CTYPE, nullptr), "C");
    TEdit* edit = FocusedEdit();
    // On this variant AltGr gives the dead ogonek; the following a combines with it to give ą
    // (U+0105).
    X().Stroke(XK_dead_ogonek, {XK_ISO_Level3_Shift});
    X().Stroke(XK_a);
    EXPECT_TRUE(PumpUntil([&] { return edit->Text() == u"\u0105"; })) << pal::ToUtf8(edit->Text().c_str());
}

// The locale is the process's: a display opened while another thread runs leaves it alone, and
// still reads keys.
TEST_F(X11DisplayTest, ADisplayOpenedBesideAnotherThreadLeavesTheLocaleAlone)
{
    // The fixture's display is removed, so the connection is made again while the reader thread
    // watches the locale.
    pal::SetDisplayBackend(nullptr);
    m_tester.reset();
    ScopedLocale c("C");
    std::atomic<bool> done{false};
    std::atomic<int> changes{0};
    std::thread reader(
        [&]
        {
            // Counts every moment the process's LC_CTYPE is not "C", so even a brief change while
            // the display opens is seen.
            while (!done)
                if (std::strcmp(std::setlocale(LC_CTYPE, nullptr), "C") != 0) ++changes;
        });
    Connect();
    done = true;
    reader.join();
    EXPECT_EQ(changes, 0);
    TEdit* edit = FocusedEdit();
    X().Stroke(XK_a);
    EXPECT_TRUE(PumpUntil([&] { return edit->Text() == u"a"; })) << pal::ToUtf8(edit->Text().c_str());
}

TEST_F(X11DisplayTest, APopupMenuOpensOnARightClickAndAClickChoosesAnItem)
{
    TForm* form = NewForm(300, 200);
    TButton* button = Add<TButton>(form, 20, 20, 100, 30);
    // The "-" caption makes a separator, so &Copy is the third item, index 2 below, and it must be
    // the only one chosen.
    TPopupMenu* menu = make<TPopupMenu>(form);
    std::vector<UnicodeString> chosen;
    for (const char16_t* caption : {u"&Open", u"-", u"&Copy"})
    {
        TMenuItem* item = make<TMenuItem>(menu);
        item->SetCaption(caption);
        item->OnClick = [&chosen, item](TObject*) { chosen.push_back(item->Caption()); };
        menu->Items()->Add(item);
    }
    button->SetPopupMenu(menu);
    ShowOnScreen(form);
    unsigned long menuType = 0;
    bool overrideRedirect = false;
    // The callback runs while the menu is shown; it checks the menu's X window and then clicks the
    // centre of the Copy item, mapped from the menu's client coordinates to the screen.
    script.OnMenu(
        [&](HWND window, TMenuItem* root)
        {
            const unsigned long xid = pal::X11WindowOf(window);
            ASSERT_TRUE(PumpUntil([&] { return X().Viewable(xid); }));
            menuType = X().Property(xid, "_NET_WM_WINDOW_TYPE", "ATOM");
            overrideRedirect = X().OverrideRedirect(xid);
            TRect r = pal::PopupMenuItemRect(window, root->Items(2));
            POINT p{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
            ClientToScreen(window, &p);
            X().Click(p);
        });
    // Button 3 is the right button in X.
    X().Click(Centre(button), 3);
    EXPECT_TRUE(PumpUntil([&] { return !chosen.empty(); }));
    EXPECT_EQ(chosen, std::vector<UnicodeString>{u"&Copy"});
    EXPECT_EQ(menuType, X().AtomOf("_NET_WM_WINDOW_TYPE_POPUP_MENU"));
    // An override-redirect window is one that the window manager neither frames nor places.
    EXPECT_TRUE(overrideRedirect);
}

TEST_F(X11DisplayTest, ADialogIsMovedAndClosedByTheWindowManagersRequests)
{
    TForm* owner = NewForm(400, 300);
    owner->SetCaption(u"Owner");
    ShowOnScreen(owner);
    TForm* dialog = TForm::CreateNew(Application);
    dialog->SetBorderStyle(bsDialog);
    dialog->SetPosition(poDesigned);
    dialog->SetBounds(150, 150, 240, 160);
    // The owner's window becomes the dialog's WM_TRANSIENT_FOR, which is checked after the modal
    // loop ends.
    dialog->SetPopupParentWindow(owner->Handle());
    TPoint closedAt;
    dialog->OnClose = [&](TObject*, TCloseAction&) { closedAt = TPoint(dialog->Left(), dialog->Top()); };
    unsigned long transientFor = 0, type = 0;
    // Runs once the modal dialog is shown; the move and the close come from the X side, as a
    // window manager's requests would.
    script.OnForm(u"TForm",
                  [&](TCustomForm* shown)
                  {
                      const unsigned long xid = pal::X11WindowOf(shown->Handle());
                      ASSERT_TRUE(PumpUntil([&] { return X().Viewable(xid); }));
                      type = X().Property(xid, "_NET_WM_WINDOW_TYPE", "ATOM");
                      transientFor = X().Property(xid, "WM_TRANSIENT_FOR", "WINDOW");
                      X().Move(xid, 420, 260);
                      // The new position reaches the form only through events from the server, so
                      // the test pumps until the form's Left and Top follow.
                      ASSERT_TRUE(PumpUntil([&] { return shown->Left() == 420 && shown->Top() == 260; }));
                      X().RequestClose(xid);
                  });
    // The close request acts as the system menu's Close, which ends the modal loop with mrCancel;
    // closedAt shows the move had reached the form by then.
    EXPECT_EQ(dialog->ShowModal(), mrCancel);
    EXPECT_EQ(closedAt, TPoint(420, 260));
    EXPECT_EQ(type, X().AtomOf("_NET_WM_WINDOW_TYPE_DIALOG"));
    EXPECT_EQ(transientFor, pal::X11WindowOf(owner->Handle()));
    // On the main window too, the close request is the system menu's Close.
    bool ownerClosed = false;
    owner->OnClose = [&](TObject*, TCloseAction&) { ownerClosed = true; };
    X().RequestClose(pal::X11WindowOf(owner->Handle()));
    EXPECT_TRUE(PumpUntil([&] { return ownerClosed; }));
    // The dialog belongs to Application rather than to the test's forms, so it is deleted here.
    delete dialog;
}

TEST_F(X11DisplayTest, TheClipboardGoesBetweenTwoWindowsAndToOtherPrograms)
{
    TForm* first = NewForm(300, 80);
    TEdit* from = Add<TEdit>(first, 10, 10, 200, 21);
    from->SetText(u"Łódź 1");
    TForm* second = NewForm(300, 80);
    // The second form is moved to x = 500, clear of the first, so the click on its edit lands on
    // it.
    second->SetBounds(500, 100, second->Width(), second->Height());
    TEdit* to = Add<TEdit>(second, 10, 10, 200, 21);
    ShowOnScreen(first);
    ShowOnScreen(second);
    X().Click(Centre(from));
    ASSERT_TRUE(PumpUntil([&] { return from->Focused(); }));
    from->SelectAll();
    X().Stroke(XK_c, {XK_Control_L});
    ASSERT_TRUE(x11test::Quiet());
    X().Click(Centre(to));
    ASSERT_TRUE(PumpUntil([&] { return to->Focused(); }));
    X().Stroke(XK_v, {XK_Control_L});
    EXPECT_TRUE(PumpUntil([&] { return to->Text() == u"Łódź 1"; })) << pal::ToUtf8(to->Text().c_str());
    // Another program reads it, and what another program copies is pasted here.
    EXPECT_EQ(x11test::RunWhilePumping("xclip -o -selection clipboard"), "Łódź 1");
    x11test::RunWhilePumping("printf 'zażółć' | xclip -i -selection clipboard >/dev/null 2>&1");
    // The edit is emptied first, so the paste gives exactly the other program's text.
    to->SetText(u"");
    X().Stroke(XK_v, {XK_Control_L});
    EXPECT_TRUE(PumpUntil([&] { return to->Text() == u"zażółć"; })) << pal::ToUtf8(to->Text().c_str());
}

TEST_F(X11DisplayTest, TimersAndPostedMessagesComeFromTheEventLoopWithoutBusyWaiting)
{
    TForm* form = NewForm(200, 100);
    ShowOnScreen(form);
    HWND hwnd = form->Handle();
    // Timer 7 fires after 200 ms; the check allows 150 ms for timer slack.
    SetTimer(hwnd, 7, 200, nullptr);
    const auto started = std::chrono::steady_clock::now();
    const std::clock_t cpu = std::clock();
    MSG msg{};
    // GetMessageW returns false only for WM_QUIT; other messages, such as paints, are passed over
    // until the timer's arrives.
    do
        ASSERT_TRUE(GetMessageW(&msg, nullptr, 0, 0));
    while (msg.message != WM_TIMER);
    const auto waited = std::chrono::steady_clock::now() - started;
    KillTimer(hwnd, 7);
    EXPECT_EQ(msg.wParam, 7u);
    EXPECT_GE(waited, std::chrono::milliseconds(150));
    // Waiting is sleeping on the connection, not spinning.
    EXPECT_LT(double(std::clock() - cpu) / CLOCKS_PER_SEC, 0.1);
    // A posted message comes out of the same loop, with its parameters intact.
    PostMessageW(hwnd, WM_USER + 5, 1, 2);
    do
        ASSERT_TRUE(GetMessageW(&msg, nullptr, 0, 0));
    while (msg.message != WM_USER + 5);
    EXPECT_EQ(msg.lParam, 2);
}

TEST_F(X11DisplayTest, MinimisedWindowsLeaveTheScreenAndComeBack)
{
    TForm* form = NewForm(200, 100);
    ShowOnScreen(form);
    const unsigned long xid = pal::X11WindowOf(form->Handle());
    ShowWindow(form->Handle(), SW_MINIMIZE);
    // Minimising takes the window off the screen, so the server no longer reports it viewable
    // until SW_RESTORE.
    EXPECT_TRUE(PumpUntil([&] { return !X().Viewable(xid); }));
    ShowWindow(form->Handle(), SW_RESTORE);
    EXPECT_TRUE(PumpUntil([&] { return X().Viewable(xid); }));
    EXPECT_FALSE(IsIconic(form->Handle()));
}

// Formats a RECT as "left,top right,bottom", e.g. {0, 0, 400, 300} gives "0,0 400,300", so
// failures print readable rectangles and rectangles compare as text.
std::string Text(const RECT& r)
{
    return std::to_string(r.left) + "," + std::to_string(r.top) + " " + std::to_string(r.right) + "," +
           std::to_string(r.bottom);
}

// True when inner lies wholly within outer, i.e. their intersection is inner itself; false when
// they do not overlap or when inner is empty, since IntersectRect then fails.
bool Holds(const RECT& outer, const RECT& inner)
{
    RECT both;
    return IntersectRect(&both, &outer, &inner) && EqualRect(&both, &inner);
}

// A window manager that frames windows with a title bar and a border: a window shown on the work
// area has its whole frame there, at its size where the work area holds it; one left partly off the
// screen stays where it is.
TEST_F(X11DisplayTest, AWindowShownOnTheWorkAreaHasItsWindowManagersFrameThereToo)
{
    TempDirectory folder("ambrelon_x11_frames");
    x11test::WindowManager manager(folder.Path() + "/twmrc",
                                   x11test::WindowManager::Frames::TitleBarsAndBorders);
    if (!manager.Running()) GTEST_SKIP() << "twm is not installed (scripts/deps.sh installs it)";
    // Frames are only made once the window manager is running on the server.
    ASSERT_TRUE(PumpUntil([&] { return X().WindowManagerRunning(); }));
    const RECT screen{0, 0, X().ScreenWidth(), X().ScreenHeight()};
    const std::filesystem::path shots = std::filesystem::path(AMBRELON_TEST_OUTPUT) / "X11DisplayTest";
    std::filesystem::create_directories(shots);
    const int w = 400, h = 300;
    // The "as large as the screen" row expects the frame itself to fill the screen, which leaves
    // the window smaller by the frame; the last row stays off the left edge.
    const struct
    {
        const char* name;
        RECT asked;
        bool fits; // else it is left where it was asked to be
    } rows[] = {
        {"in the top left corner", {0, 0, w, h}, true},
        {"in the bottom right corner",
         {screen.right - w, screen.bottom - h, screen.right, screen.bottom},
         true},
        {"at the left edge", {0, 200, w, 200 + h}, true},
        {"well inside", {300, 200, 300 + w, 200 + h}, true},
        {"as large as the screen", screen, true},
        {"partly off the screen", {-100, 200, -100 + w, 200 + h}, false},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.name);
        TForm* form = NewForm();
        // SetBounds takes a width and a height, e.g. {0, 200, 400, 500} becomes (0, 200, 400,
        // 300).
        form->SetBounds(row.asked.left, row.asked.top, row.asked.right - row.asked.left,
                        row.asked.bottom - row.asked.top);
        ShowOnScreen(form);
        const unsigned long xid = pal::X11WindowOf(form->Handle());
        RECT inner{}, frame{};
        // Framed, and moved once the frame is known.
        EXPECT_TRUE(PumpUntil(
            [&]
            {
                // inner.top > frame.top shows that a title bar is above the window; for rows that
                // fit, the wait also lasts until the frame is wholly on screen, i.e. until the
                // window has been moved.
                return X().ScreenRect(xid, &inner) && X().FrameRect(xid, &frame) && inner.top > frame.top &&
                       (!row.fits || Holds(screen, frame));
            },
            5000))
            << Text(frame) << " around " << Text(inner);
        ASSERT_TRUE(x11test::Quiet());
        ASSERT_TRUE(X().ScreenRect(xid, &inner));
        ASSERT_TRUE(X().FrameRect(xid, &frame));
        // The form's bounds must follow where the server really put the window after the window
        // manager moved it.
        EXPECT_EQ(Text(inner), Text(form->BoundsRect())) << "the window system has the window where it is";
        if (!row.fits)
        {
            EXPECT_EQ(Text(inner), Text(row.asked));
        }
        else if (EqualRect(&row.asked, &screen))
        {
            // Smaller by the frame's size, no more.
            EXPECT_EQ(Text(frame), Text(screen));
        }
        else
        {
            EXPECT_EQ(inner.right - inner.left, w);
            EXPECT_EQ(inner.bottom - inner.top, h);
        }
        EXPECT_EQ(Holds(screen, frame), row.fits) << Text(frame);
        EXPECT_TRUE(X().SaveScreenPng((shots / "frame ").string() + row.name + ".png"));
        // The form is deleted and the server allowed to settle, so each row starts with no window
        // left over from the one before.
        delete form;
        ASSERT_TRUE(x11test::Quiet());
    }
}

TEST_F(X11DisplayTest, TheScreenIsTheServers)
{
    // The first monitor must be the server's screen, and its size must be what the system metrics
    // report.
    ASSERT_FALSE(pal::Monitors().empty());
    const RECT screen = pal::Monitors()[0].rect;
    EXPECT_EQ(screen.right - screen.left, X().ScreenWidth());
    EXPECT_EQ(screen.bottom - screen.top, X().ScreenHeight());
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), screen.right - screen.left);
}

} // namespace
