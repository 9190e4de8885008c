// The multi-line edit: line breaks folded when asked, Enter and Ctrl+Enter, Esc, the arrows that
// leave an in-grid editor while the row grows with the text, the border, the formatting
// rectangle and the edit menu.

#include "platform/controls/forms.h"
#include "platform/controls/menus.h"
#include "platform/testkit/ui_test.h"
#include "zm/controls/zm_multi_edit.h"
#include "zm/controls/zm_window_sizing.h"

namespace
{

TEST(ZmMultiEditFold, RunsOfLineBreaksBecomeOneBlank)
{
    struct Case
    {
        const char16_t* in;
        const char16_t* out;
    } cases[] = {
        {u"a\r\n\r\nb", u"a b"},
        {u"x\r\ny\r\nz", u"x y z"},
        {u"one\r\ntwo\r\n", u"one two"},
        {u"\r\nq\r\n", u" q"},
        {u"a\nb\rc", u"a b c"},
        {u"ząb  \t", u"ząb"},
        {u"", u""},
    };
    for (const Case& c : cases)
    {
        UnicodeString text = c.in;
        ZM_multi_edit::flush_return(text);
        EXPECT_EQ(text, c.out);
    }
}

class ZmMultiEdit : public testkit::UiTest
{
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        form = NewForm(300, 200);
        memo = Add<ZM_multi_edit>(form, 10, 10, 200, 80);
        next = Add<ZM_multi_edit>(form, 10, 100, 200, 40);
        form->Show();
        next->SetFocus();
        memo->SetFocus();
        input.Pump();
    }
    TForm* form = nullptr;
    ZM_multi_edit* memo = nullptr;
    ZM_multi_edit* next = nullptr;
};

TEST_F(ZmMultiEdit, FlushReturnsFoldsAtOnceAndOnTheWayInAndOut)
{
    memo->SetText(u"pierwsza\r\ndruga");
    memo->set_flush_ret(true);
    EXPECT_EQ(memo->Text(), u"pierwsza druga") << "switching it on folds the text at once";
    memo->setText(u"a\r\n\r\nb");
    EXPECT_EQ(memo->Text(), u"a b");
}

TEST_F(ZmMultiEdit, WithoutWantReturnsEnterMovesOnAndCtrlEnterBreaksTheLine)
{
    memo->SetWantReturns(false);
    input.Type(u"źdźbło");
    input.Press(VK_RETURN, TShiftState() << ssCtrl);
    input.Type(u"łąka");
    EXPECT_EQ(memo->Text(), u"źdźbło\r\nłąka");
    EXPECT_TRUE(memo->Focused());
    input.Press(VK_RETURN);
    EXPECT_TRUE(next->Focused());
    EXPECT_EQ(memo->Text(), u"źdźbło\r\nłąka");
    EXPECT_TRUE(memo->Modified());
}

TEST_F(ZmMultiEdit, EscRestoresTheEntryTextAndOverwriteTypingWorks)
{
    memo->SetText(u"abc");
    next->SetFocus();
    memo->SetFocus();
    input.Pump();
    memo->set_insert_mode(false);
    memo->SetSelStart(1);
    input.Type(u"ż");
    EXPECT_EQ(memo->Text(), u"ażc");
    input.Press(VK_ESCAPE);
    EXPECT_EQ(memo->Text(), u"abc");
    EXPECT_TRUE(memo->Aborted());
    Snapshot(form, u"multi_edit");
}

class RowHost : public TCustomControl, public ZM_editor_host
{
public:
    explicit RowHost(TComponent* owner) : TCustomControl(owner) {}
    ~RowHost() override
    {
        if (editor) editor->set_grid(nullptr);
    }
    TWinControl* host_control() override { return this; }
    void RemoveEditor(TWinControl*) override {}
    void set_last_key(WORD key) override { lastKey = key; }
    void editor_exit() override {}
    int UpdateRowHeight(int, bool grow) override
    {
        grows += grow ? 1 : 0;
        return 0;
    }
    int current_row() override { return 0; }
    void host_key_down(WORD&, TShiftState) override {}
    void WndProc(TMessage& message) override
    {
        if (message.Msg == WM_ZM_EDITOR_KEY)
        {
            ++posted;
            return;
        }
        TCustomControl::WndProc(message);
    }
    ZM_grid_capability* editor = nullptr;
    WORD lastKey = 0;
    int posted = 0;
    int grows = 0;
};

TEST_F(ZmMultiEdit, InAGridCtrlArrowsLeavePlainArrowsStayAndTypingGrowsTheRow)
{
    auto* host = Add<RowHost>(form, 10, 150, 200, 40);
    host->editor = &memo->capability();
    memo->SetScrollBars(ssVertical);
    memo->capability().set_grid(host);
    EXPECT_EQ(memo->ScrollBars(), ssNone);
    memo->SetFocus();
    input.Pump();
    int before = host->grows;
    input.Type(u"ab");
    EXPECT_EQ(host->grows - before, 2) << "every change re-measures the row";
    input.Press(VK_UP);
    EXPECT_EQ(host->posted, 0);
    input.Press(VK_UP, TShiftState() << ssCtrl);
    EXPECT_EQ(host->posted, 1);
    EXPECT_EQ(memo->capability().get_key(), VK_UP);
    memo->SetArrowGoToNextCtrl(true);
    input.Press(VK_DOWN);
    EXPECT_EQ(host->posted, 2);
}

TEST_F(ZmMultiEdit, TheFormattingRectangleMakesRoomForTheBorderAndTheButton)
{
    const TRect c = memo->ClientRect();
    struct Case
    {
        bool ctl3D, none, button;
        RECT format;
    } cases[] = {
        {true, false, false, {0, 0, c.right - 2, c.bottom + 1}},
        {false, false, false, {2, 0, c.right - 4, c.bottom + 1}},
        {true, true, false, {4, 2, c.right - 2, c.bottom + 1}},
        {false, true, true, {6, 2, c.right - 2 - 18 - 2, c.bottom + 1}},
    };
    for (const Case& k : cases)
    {
        memo->SetCtl3D(k.ctl3D);
        memo->SetBorderStyle(k.none ? bsNone : bsSingle);
        memo->set_show_button(k.button);
        memo->SetBounds(10, 10, 200, 80);
        memo->SetEditRect();
        const TRect now = memo->ClientRect();
        RECT got{};
        SendMessageW(memo->Handle(), EM_GETRECT, 0, reinterpret_cast<LPARAM>(&got));
        RECT want = k.format;
        want.right += now.right - c.right;
        want.bottom += now.bottom - c.bottom;
        EXPECT_EQ(TRect(got), TRect(want)) << k.ctl3D << k.none << k.button;
        if (k.button)
        {
            EXPECT_EQ(memo->Button()->Left(), now.right - 18 + 1);
            EXPECT_EQ(memo->Button()->Top(), 1);
            EXPECT_EQ(memo->Button()->Height(), memo->Height() - 2);
        }
    }
}

TEST_F(ZmMultiEdit, TheBorderFollowsTheFocusAndDefaultPopupShowsTheEditMenu)
{
    memo->set_color(4, clBlue);
    memo->set_color(5, clRed);
    memo->SetCtl3D(false);
    memo->Repaint();
    input.Pump();
    EXPECT_EQ(testkit::PixelAt(memo, 0, 20), clRed);
    EXPECT_EQ(testkit::PixelAt(memo, memo->ClientWidth() - 1, 20), clRed);
    next->SetFocus();
    input.Pump();
    EXPECT_EQ(testkit::PixelAt(memo, 0, 20), clBlue);
    Snapshot(form, u"multi_edit_border");

    TPopupMenu own(form);
    auto* item = new TMenuItem(&own);
    item->SetCaption(u"Własne");
    own.Items()->Add(item);
    memo->SetPopupMenu(&own);
    memo->SetDefaultPopup(true);
    memo->SetText(u"linia\r\ndruga");
    script.ChooseMenu(u"Delete");
    input.Click(memo, -1, -1, pal::MouseButton::Right);
    EXPECT_TRUE(memo->Focused()) << "the edit menu takes the focus (all selected on entry)";
    EXPECT_EQ(memo->Text(), u"");
}

TEST_F(ZmMultiEdit, InAGridAHiddenEditorHandsTheFocusOnAndAVisibleOneKeepsTheCaretAtTheEnd)
{
    auto* host = Add<RowHost>(form, 10, 150, 200, 40);
    host->SetTabStop(true);
    host->editor = &memo->capability();
    memo->capability().set_grid(host);
    int exits = 0;
    memo->OnExit = [&](TObject*, bool&) { ++exits; };
    next->SetFocus();
    input.Pump();
    memo->Hide();
    ::SetFocus(memo->Handle());
    input.Pump();
    EXPECT_EQ(form->ActiveControl(), host) << "the focus reached a hidden editor: the grid takes it";
    EXPECT_EQ(exits, 0);
    memo->Show();
    memo->SetAutoSelect(false);
    memo->SetText(u"tekst");
    memo->SetFocus();
    input.Pump();
    EXPECT_EQ(memo->SelStart(), 5);
    EXPECT_EQ(memo->SelLength(), 0);
}

TEST_F(ZmMultiEdit, WhileAFormIsSizedTheEraseClearsOnlyTheMarginsAndBelowTheText)
{
    memo->SetBorderStyle(bsNone);
    memo->set_color(1, clAqua);
    memo->SetText(u"jedna linia");
    next->SetFocus();
    input.Pump();
    RECT format{};
    SendMessageW(memo->Handle(), EM_GETRECT, 0, reinterpret_cast<LPARAM>(&format));
    ASSERT_EQ(format.left, 4) << "the formatting rectangle of a borderless memo";
    const HDC dc = GetDC(memo->Handle());
    RECT all = memo->ClientRect();
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    FillRect(dc, &all, red);
    DeleteObject(red);
    is_window_sizing = true;
    const LRESULT result = memo->Perform(WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
    is_window_sizing = false;
    const COLORREF aqua = static_cast<COLORREF>(ColorToRGB(clAqua));
    EXPECT_EQ(result, 1) << "not passed on";
    EXPECT_EQ(GetPixel(dc, 1, 5), aqua) << "the left margin";
    EXPECT_EQ(GetPixel(dc, format.left + 3, 3), RGB(255, 0, 0)) << "the text line is left alone";
    EXPECT_EQ(GetPixel(dc, format.left + 3, format.bottom - 3), aqua) << "below the last line";
    memo->Perform(WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
    EXPECT_EQ(GetPixel(dc, format.left + 3, 3), aqua) << "otherwise the whole background";
    ReleaseDC(memo->Handle(), dc);
}

} // namespace
