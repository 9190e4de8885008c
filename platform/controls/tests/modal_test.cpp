// Modal forms, popup menus, message boxes and file dialogs with scripted answers; posted messages.

#include "platform/controls/control_windows.h"
#include "platform/controls/dialogs.h"
#include "platform/controls/forms.h"
#include "platform/controls/menus.h"
#include "platform/controls/stdctrls.h"
#include "platform/testkit/ui_test.h"

namespace
{

// A dialog with an edit, an OK button that is the default (Enter) and a Cancel button that is the
// cancel button (Esc). Scripts can find it by its name AskForm or by its class name.
class TAskForm : public TForm
{
public:
    explicit TAskForm(TComponent* owner) : TForm(owner, 0)
    {
        SetName(u"AskForm");
        SetBorderStyle(bsDialog);
        SetPosition(poScreenCenter);
        SetClientSize(TPoint(240, 100));
        Answer = make<TEdit>(this);
        Answer->SetName(u"Answer");
        Answer->SetParent(this);
        Answer->SetBounds(10, 10, 200, 21);
        Ok = make<TButton>(this);
        Ok->SetName(u"Ok");
        Ok->SetParent(this);
        Ok->SetBounds(10, 60, 75, 25);
        // Clicking Ok ends ShowModal with mrOk.
        Ok->SetModalResult(mrOk);
        Ok->SetDefault(true);
        Cancel = make<TButton>(this);
        Cancel->SetName(u"Cancel");
        Cancel->SetParent(this);
        Cancel->SetBounds(100, 60, 75, 25);
        Cancel->SetModalResult(mrCancel);
        Cancel->SetCancel(true);
    }
    TEdit* Answer;
    TButton* Ok;
    TButton* Cancel;
};

class ModalTest : public testkit::UiTest
{
};

// The script handler runs while the form is shown modally. It types "tak" into the focused edit
// and clicks Ok, and ShowModal then returns mrOk with the form hidden.
TEST_F(ModalTest, ShowModalReturnsTheModalResultOfTheScriptedAnswer)
{
    TAskForm* ask = make<TAskForm>(Application);
    script.OnForm(u"TAskForm",
                  [&](TCustomForm* f)
                  {
                      EXPECT_TRUE(f->Visible());
                      // Focus is checked only on a first showing, while nothing has been answered
                      // and the edit is still empty.
                      if (f->ModalResult() == mrNone && ask->Answer->Text().IsEmpty())
                      {
                          EXPECT_TRUE(testkit::Find<TEdit>(f, u"Answer")->Focused());
                      }
                      input.Type(u"tak");
                      input.Click(testkit::Find<TButton>(f, u"Ok"));
                  });
    EXPECT_EQ(ask->ShowModal(), mrOk);
    EXPECT_FALSE(ask->Visible());
    EXPECT_EQ(ask->Answer->Text(), u"tak");

    // Enter presses the default button, Esc the cancel button.
    // A form's name wins over its class name; the active control is kept between shows.
    script.OnForm(u"AskForm",
                  [&](TCustomForm* f)
                  {
                      EXPECT_EQ(f->ActiveControl(), ask->Ok);
                      input.Press(VK_ESCAPE);
                  });
    EXPECT_EQ(ask->ShowModal(), mrCancel);
    script.OnForm(u"AskForm", [&](TCustomForm*) { input.Press(VK_RETURN); });
    EXPECT_EQ(ask->ShowModal(), mrOk);
}

// The first close, through the system command, is refused by the query (queries = 1, canClose
// false). The second, WM_CLOSE, is allowed (queries = 2), and a close without a button gives
// mrCancel.
TEST_F(ModalTest, TheCloseBoxGivesCancelAndCloseQueryCanRefuse)
{
    TAskForm* ask = make<TAskForm>(Application);
    int queries = 0;
    ask->OnCloseQuery = [&](TObject*, bool& canClose)
    {
        ++queries;
        canClose = queries > 1;
    };
    script.OnForm(u"TAskForm",
                  [&](TCustomForm* f)
                  {
                      PostMessageW(f->Handle(), WM_SYSCOMMAND, SC_CLOSE, 0);
                      // Pumping lets the refused close run before the visibility is checked.
                      input.Pump();
                      EXPECT_TRUE(f->Visible()) << "the first close was refused";
                      PostMessageW(f->Handle(), WM_CLOSE, 0, 0);
                  });
    EXPECT_EQ(ask->ShowModal(), mrCancel);
    EXPECT_EQ(queries, 2);
}

// With no script handler, ShowModal throws instead of blocking, and the form is hidden again
// afterwards.
TEST_F(ModalTest, AModalFormWithoutAnAnswerFailsLoudly)
{
    TAskForm* ask = make<TAskForm>(Application);
    EXPECT_THROW(ask->ShowModal(), EModalNotAnswered);
    EXPECT_FALSE(ask->Visible());
    // An answer that does not close the form fails too, instead of waiting.
    script.OnForm(u"TAskForm", [](TCustomForm*) {});
    EXPECT_THROW(ask->ShowModal(), EModalNotAnswered);
    // ShowModal on a form that is already visible throws EInvalidOperation.
    EXPECT_THROW(
        {
            ask->Show();
            ask->ShowModal();
        },
        EInvalidOperation);
}

// The state of the main window is sampled inside the handler, while the modal loop runs, and again
// after ShowModal returns.
TEST_F(ModalTest, OtherFormsAreDisabledWhileAModalFormRuns)
{
    TForm* main = NewForm(200, 100);
    main->Show();
    TAskForm* ask = make<TAskForm>(Application);
    bool mainEnabled = true;
    script.OnForm(u"TAskForm",
                  [&](TCustomForm* f)
                  {
                      mainEnabled = IsWindowEnabled(main->Handle()) != FALSE;
                      f->SetModalResult(mrYes);
                  });
    EXPECT_EQ(ask->ShowModal(), mrYes);
    EXPECT_FALSE(mainEnabled);
    EXPECT_TRUE(IsWindowEnabled(main->Handle()));
}

// A raw window, not a form, is made active. The modal form must take it as owner and disable it
// along with every form.
TEST_F(ModalTest, AModalFormIsOwnedByTheActiveWindowAndEveryOtherWindowTakesNoInput)
{
    // The active window is a plain one of the program, not a form (as a host's main window is).
    TForm* form = NewForm(200, 100);
    form->Show();
    // The class uses DefWindowProcW, so the window has no behaviour of its own.
    pal::EnsureWindowClass(u"PlainHostWindow", DefWindowProcW);
    HWND plain = CreateWindowExW(0, u"PlainHostWindow", u"host", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 300, 300,
                                 200, 100, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(plain, nullptr);
    SetActiveWindow(plain);
    TEdit* edit = make<TEdit>(form);
    edit->SetParent(form);
    edit->SetBounds(10, 10, 100, 21);
    int moves = 0;
    edit->OnMouseMove = [&](TObject*, TShiftState, int, int) { ++moves; };
    TAskForm* ask = make<TAskForm>(Application);
    HWND owner = nullptr;
    bool plainEnabled = true, formEnabled = true;
    script.OnForm(u"TAskForm",
                  [&](TCustomForm* f)
                  {
                      // No moves either: nothing hovers or shows its hint under the modal form.
                      input.MoveTo(edit, 5, 5);
                      input.MoveTo(edit, 20, 8);
                      owner = GetWindow(f->Handle(), GW_OWNER);
                      plainEnabled = IsWindowEnabled(plain) != FALSE;
                      formEnabled = IsWindowEnabled(form->Handle()) != FALSE;
                      f->SetModalResult(mrOk);
                  });
    EXPECT_EQ(ask->ShowModal(), mrOk);
    EXPECT_EQ(owner, plain);
    EXPECT_EQ(moves, 0);
    input.MoveTo(edit, 6, 6);
    EXPECT_GT(moves, 0) << "enabled again, it takes the mouse";
    EXPECT_FALSE(plainEnabled);
    EXPECT_FALSE(formEnabled);
    EXPECT_TRUE(IsWindowEnabled(plain));
    EXPECT_TRUE(IsWindowEnabled(form->Handle()));
    // A popup parent of its own on screen stays its owner.
    ask->SetPopupParentWindow(form->Handle());
    EXPECT_EQ(GetWindow(ask->Handle(), GW_OWNER), form->Handle()) << "taken at once";
    SetActiveWindow(plain);
    script.OnForm(u"TAskForm",
                  [&](TCustomForm* f)
                  {
                      owner = GetWindow(f->Handle(), GW_OWNER);
                      f->SetModalResult(mrOk);
                  });
    EXPECT_EQ(ask->ShowModal(), mrOk);
    EXPECT_EQ(owner, form->Handle());
    // Nothing frees the raw window, so the test destroys it itself.
    DestroyWindow(plain);
}

// A form created during the modal loop stays enabled and takes activation on a click. A click on a
// disabled window that was raised over the modal form brings the modal form to the top and
// activates it.
TEST_F(ModalTest, AClickOnAWindowTheModalFormDisablesBringsTheFormToTheFrontAndActivatesIt)
{
    // The owner (as the viewer's main window) and another window of the program beside it (as the
    // plugin's own window), which something raised over the modal form.
    TForm* main = NewForm(300, 200);
    main->Show();
    TForm* other = NewForm(300, 200);
    other->SetLeft(400);
    other->Show();
    SetActiveWindow(main->Handle());
    TAskForm* ask = make<TAskForm>(Application);
    HWND top = nullptr, active = nullptr;
    script.OnForm(u"TAskForm",
                  [&](TCustomForm* f)
                  {
                      // A window shown meanwhile takes input and the activation with a click.
                      TForm* late = NewForm(100, 100);
                      late->SetLeft(800);
                      late->Show();
                      input.Click(late, 20, 20);
                      EXPECT_EQ(GetActiveWindow(), late->Handle());
                      // SWP_NOACTIVATE raises other above the modal form without activating it,
                      // which sets up the click test.
                      SetWindowPos(other->Handle(), HWND_TOP, 0, 0, 0, 0,
                                   SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
                      EXPECT_EQ(GetTopWindow(nullptr), other->Handle());
                      input.Click(other, 20, 20);
                      top = GetTopWindow(nullptr);
                      active = GetActiveWindow();
                      f->SetModalResult(mrOk);
                  });
    EXPECT_EQ(ask->ShowModal(), mrOk);
    EXPECT_EQ(top, ask->Handle());
    EXPECT_EQ(active, ask->Handle());
}

class PopupTest : public testkit::UiTest
{
protected:
    // The menu has four items: "&Open", a separator, "&Copy" with Ctrl+C, and a disabled
    // "Disabled". Each OnClick appends its own caption, ampersand included, to clicks. The lambdas
    // hold clicks by reference, so the vector must outlive any use of the menu.
    TPopupMenu* MakeMenu(TComponent* owner, std::vector<UnicodeString>& clicks)
    {
        TPopupMenu* menu = make<TPopupMenu>(owner);
        for (const char16_t* caption : {u"&Open", u"-", u"&Copy", u"Disabled"})
        {
            TMenuItem* item = make<TMenuItem>(menu);
            item->SetCaption(caption);
            item->OnClick = [&clicks, item](TObject*) { clicks.push_back(item->Caption()); };
            menu->Items()->Add(item);
        }
        menu->Items()->Items(2)->SetShortCut(ShortCut(u'C', TShiftState{ssCtrl}));
        menu->Items()->Items(3)->SetEnabled(false);
        return menu;
    }
};

// Popup blocks until the menu closes. Two downs skip the separator from Open to Copy, and the
// chosen item's OnClick runs only after the menu window is gone.
TEST_F(PopupTest, PopupBlocksUntilClosedAndRunsTheClickAfterwards)
{
    TForm* form = NewForm();
    form->Show();
    std::vector<UnicodeString> clicks;
    TPopupMenu* menu = MakeMenu(form, clicks);
    bool menuOpenDuringClick = true;
    menu->Items()->Items(2)->OnClick = [&](TObject*)
    {
        menuOpenDuringClick = pal::OpenPopupMenuWindow() != nullptr;
        clicks.push_back(u"copy");
    };
    script.OnMenu(
        [&](HWND, TMenuItem* root)
        {
            EXPECT_EQ(root, menu->Items());
            Snapshot(form, u"popup_open");
            input.Press(VK_DOWN);
            input.Press(VK_DOWN);
            EXPECT_TRUE(clicks.empty()) << "nothing runs while the menu is open";
            input.Press(VK_RETURN);
        });
    menu->Popup(150, 150);
    EXPECT_EQ(clicks, std::vector<UnicodeString>{u"copy"});
    EXPECT_FALSE(menuOpenDuringClick);
    EXPECT_EQ(menu->LastChosen(), menu->Items()->Items(2));
    EXPECT_EQ(pal::OpenPopupMenuWindow(), nullptr);
}

// ChooseMenu answers the next popup by the caption without its ampersand. In the second popup, a
// click on the disabled item keeps the menu open and a click outside closes it with nothing
// chosen. A third Popup with no answer queued throws.
TEST_F(PopupTest, ClicksChooseItemsAndOutsideClicksDismiss)
{
    TForm* form = NewForm();
    form->Show();
    std::vector<UnicodeString> clicks;
    TPopupMenu* menu = MakeMenu(form, clicks);
    script.ChooseMenu(u"Open");
    menu->Popup(120, 120);
    // A disabled item does not close the menu; a click outside does.
    script.OnMenu(
        [&](HWND window, TMenuItem* root)
        {
            TRect r = pal::PopupMenuItemRect(window, root->Items(3));
            POINT p{r.left + 5, r.top + 5};
            ClientToScreen(window, &p);
            input.ClickScreen(p);
            EXPECT_NE(pal::OpenPopupMenuWindow(), nullptr);
            input.ClickScreen(TPoint(5, 5)); // outside
        });
    menu->Popup(120, 120);
    EXPECT_EQ(clicks, std::vector<UnicodeString>{u"&Open"});
    EXPECT_EQ(menu->LastChosen(), nullptr);
    EXPECT_THROW(menu->Popup(10, 10), EModalNotAnswered);
}

// A right click on the button opens its popup menu with the button as PopupComponent. Ctrl+C then
// runs Copy through its shortcut while the button has focus.
TEST_F(PopupTest, RightClickOpensTheControlsPopupMenuAndShortcutsRunItems)
{
    TForm* form = NewForm();
    TEdit* edit = Add<TEdit>(form, 10, 10, 100, 21);
    TButton* button = Add<TButton>(form, 10, 50, 75, 25);
    std::vector<UnicodeString> clicks;
    TPopupMenu* menu = MakeMenu(form, clicks);
    button->SetPopupMenu(menu);
    form->Show();
    input.Pump();
    script.ChooseMenu(u"Open");
    input.Click(button, -1, -1, pal::MouseButton::Right);
    EXPECT_EQ(menu->PopupComponent(), button);
    EXPECT_EQ(clicks, std::vector<UnicodeString>{u"&Open"});
    button->SetFocus();
    input.Pump();
    input.Press(u'C', TShiftState{ssCtrl});
    EXPECT_EQ(clicks.back(), u"&Copy");
    (void)edit;
}

TEST_F(PopupTest, OwnerDrawnItemsAreMeasuredAndDrawnByTheirEvents)
{
    TForm* form = NewForm();
    form->Show();
    std::vector<UnicodeString> clicks;
    TPopupMenu* menu = MakeMenu(form, clicks);
    TMenuItem* item = menu->Items()->Items(0);
    int measured = 0, drawn = 0;
    // The measure handler sets the item to 150 × 30, so its rectangle is 30 high and at least 150
    // wide.
    item->OnMeasureItem = [&](TObject*, TCanvas*, int& w, int& h)
    {
        ++measured;
        w = 150;
        h = 30;
    };
    item->OnAdvancedDrawItem = [&](TObject*, TCanvas* c, TRect r, TOwnerDrawState)
    {
        ++drawn;
        c->Brush()->SetColor(clRed);
        c->FillRect(r);
    };
    script.OnMenu(
        [&](HWND window, TMenuItem* root)
        {
            TRect r = pal::PopupMenuItemRect(window, root->Items(0));
            EXPECT_EQ(r.Height(), 30);
            EXPECT_GE(r.Width(), 150);
            input.Pump();
            HBITMAP shot = pal::SnapshotWindow(window);
            HDC dc = CreateCompatibleDC(nullptr);
            HGDIOBJ old = SelectObject(dc, shot);
            RECT wr;
            GetWindowRect(window, &wr);
            POINT p{r.left + 10, r.top + 10};
            ClientToScreen(window, &p);
            // 0x0000FF is red in COLORREF byte order (0x00BBGGRR), the colour the draw handler
            // filled.
            EXPECT_EQ(GetPixel(dc, p.x - wr.left, p.y - wr.top), 0x0000FFu);
            SelectObject(dc, old);
            DeleteDC(dc);
            DeleteObject(shot);
            // Passing nullptr closes the menu with no item chosen, so no OnClick runs.
            pal::ChoosePopupMenuItem(window, nullptr);
        });
    menu->Popup(100, 100);
    EXPECT_EQ(measured, 1);
    EXPECT_GE(drawn, 1);
}

class DialogTest : public testkit::UiTest
{
};

// Answers are consumed in order. "folder/topics" with filter index 2 gets DefaultExt added to
// become topics.bcf. An empty answer is Cancel, and no answer at all throws.
TEST_F(DialogTest, MessageBoxesAndFileDialogsTakeScriptedAnswers)
{
    script.AnswerMessageBox(IDNO);
    EXPECT_EQ(Application->MessageBox(u"Save?", u"Q", MB_YESNO), IDNO);
    EXPECT_EQ(pal::ShownMessageBoxes().back().text, u"Save?");

    TOpenDialog* open = make<TOpenDialog>(Application);
    open->SetFilter(u"BCF|*.bcf|All|*.*");
    open->SetDefaultExt(u"bcf");
    script.AnswerFileDialog(u"folder/topics", 2);
    ASSERT_TRUE(open->Execute());
    EXPECT_EQ(open->FileName(), u"folder/topics.bcf");
    EXPECT_EQ(open->FilterIndex(), 2);
    EXPECT_EQ(pal::ShownFileDialogs().back().filter, u"BCF|*.bcf|All|*.*");
    script.AnswerFileDialog(u"");
    EXPECT_FALSE(open->Execute()) << "an empty answer is Cancel";
    EXPECT_THROW(open->Execute(), EModalNotAnswered);

    // ofFileMustExist refuses a file that is not there.
    open->SetOptions(open->Options() + TOpenOptions{ofFileMustExist});
    script.AnswerFileDialog(u"no/such/file.bcf");
    EXPECT_FALSE(open->Execute());

    // Eight chars hold at most seven plus the terminator. "a/very/long/name.txt" has 20 chars and
    // fails; "a.txt" has 5 and fits.
    char16_t buffer[8] = u"";
    OPENFILENAMEW ofn{};
    ofn.lStructSize = sizeof(ofn);
    ofn.lpstrFile = buffer;
    ofn.nMaxFile = 8;
    script.AnswerFileDialog(u"a/very/long/name.txt");
    EXPECT_FALSE(GetSaveFileNameW(&ofn)) << "a path longer than the buffer fails instead of overrunning";
    script.AnswerFileDialog(u"a.txt");
    EXPECT_TRUE(GetSaveFileNameW(&ofn));
    EXPECT_EQ(std::u16string(buffer), u"a.txt");
}

class MessageOrderTest : public testkit::UiTest
{
};

// The written rule: a posted message runs after the handler that posted it has returned.
TEST_F(MessageOrderTest, APostedMessageRunsAfterTheCurrentHandler)
{
    TForm* form = NewForm();
    TButton* button = Add<TButton>(form, 10, 10, 75, 25);
    std::vector<int> order;
    const UINT kAsk = WM_USER + 100;
    // kAsk is logged as 2 and swallowed; every other message goes on to the form's own WndProc.
    form->WindowProc = [&](TMessage& m)
    {
        if (m.Msg == kAsk)
        {
            order.push_back(2);
            return;
        }
        form->WndProc(m);
    };
    // The click logs 1, posts kAsk, then logs 3. The posted message runs only afterwards, so the
    // order is 1, 3, 2.
    button->OnClick = [&](TObject*)
    {
        order.push_back(1);
        PostMessageW(form->Handle(), kAsk, 0, 0);
        order.push_back(3);
    };
    form->Show();
    input.Click(button);
    EXPECT_EQ(order, (std::vector<int>{1, 3, 2}));
    // Application->OnMessage sees posted messages first and may take them.
    Application->OnMessage = [&](MSG& msg, bool& handled)
    {
        if (msg.message == kAsk)
        {
            order.push_back(9);
            handled = true;
        }
    };
    PostMessageW(form->Handle(), kAsk, 0, 0);
    input.Pump();
    EXPECT_EQ(order.back(), 9);
    // Both hooks capture locals by reference, so they are cleared before the test returns.
    form->WindowProc = nullptr;
    Application->OnMessage = nullptr;
}

} // namespace
