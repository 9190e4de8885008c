// The list box through real input and its messages: items kept behind LB_*, the selection by keys,
// typing, mouse and program, scrolling by wheel and bar, owner drawing through CN_DRAWITEM, a
// WndProc that answers the texts itself, and a no-data list of a million items.

#include "platform/controls/forms.h"
#include "platform/controls/list_box.h"
#include "platform/controls/stdctrls.h"
#include "platform/testkit/ui_test.h"

namespace
{

// Exercises a list box through real keyboard and mouse input and through its LB_* messages. SetUp
// builds a form with a list box whose client area shows five 13-pixel rows of eight entries, two
// of them with Polish letters. It counts OnClick and OnDblClick in clicks and doubleClicks, adds
// an edit that can take focus away, shows the form and gives the list focus. NoDataListBox changes
// only the window style, so its window keeps a count and no item data, and owner drawing supplies
// what is shown.
class ListBoxTest : public testkit::UiTest
{
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        form = NewForm(300, 240);
        // With eight items and five rows in view, the highest top index is 8 - 5 = 3, the bound
        // the key and scroll tests run into.
        list = Add<TListBox>(form, 10, 10, 150, 4 + 5 * 13); // five items of 13 px in the client area
        list->Items()->SetText(u"Alpha\nBeta\nGamma\nŻuraw\nGęś\nDelta\nEpsilon\nZeta");
        list->OnClick = [this](TObject*) { ++clicks; };
        list->OnDblClick = [this](TObject*) { ++doubleClicks; };
        other = Add<TEdit>(form, 10, 200, 100, 21);
        form->Show();
        list->SetFocus();
        input.Pump();
    }
    TForm* form = nullptr;
    TListBox* list = nullptr;
    TEdit* other = nullptr;
    int clicks = 0, doubleClicks = 0;
};

// A list box whose window runs without stored items: only a count (LB_SETCOUNT).
class NoDataListBox : public TListBox
{
public:
    explicit NoDataListBox(TComponent* owner) : TListBox(owner) {}

protected:
    // A no-data list box has to be owner-draw fixed and may not have LBS_HASSTRINGS or LBS_SORT,
    // so the inherited style is adjusted both ways.
    void CreateParams(TCreateParams& params) override
    {
        TListBox::CreateParams(params);
        params.Style |= LBS_NODATA | LBS_OWNERDRAWFIXED;
        params.Style &= ~static_cast<DWORD>(LBS_HASSTRINGS | LBS_SORT);
    }
};

TEST_F(ListBoxTest, ItemsLiveBehindTheListMessages)
{
    TStrings* items = list->Items();
    ASSERT_EQ(items->Count(), 8);
    EXPECT_EQ(list->Perform(LB_GETCOUNT, 0, 0), 8);
    EXPECT_EQ(items->Strings(3), u"Żuraw");
    EXPECT_EQ(list->Perform(LB_GETTEXTLEN, 4, 0), 3);
    items->Insert(1, u"Ąb");
    // Inserting at 1 and then deleting 0 leaves Ąb, Beta, Gamma, Żuraw and the rest, eight items
    // again; SetStrings then turns Gamma into Gamma2.
    items->Delete(0);
    items->SetStrings(2, u"Gamma2");
    EXPECT_EQ(items->Strings(0), u"Ąb");
    EXPECT_EQ(items->Strings(2), u"Gamma2");
    EXPECT_EQ(items->IndexOf(u"żURAW"), 3) << "LB_FINDSTRINGEXACT ignores case";
    EXPECT_EQ(items->IndexOf(u"Żura"), -1);
    TObject marker;
    items->SetObjects(4, &marker);
    EXPECT_EQ(items->Objects(4), &marker);
    // With eight items, 8 is one past the end. Out-of-range reads raise EStringListError, while an
    // insert past the end that the list window refuses comes back as EOutOfResources.
    EXPECT_THROW(items->Strings(8), EStringListError);
    EXPECT_THROW(items->Strings(-1), EStringListError);
    EXPECT_THROW(items->Insert(20, u"x"), EOutOfResources);
    EXPECT_EQ(list->Perform(LB_DELETESTRING, 99, 0), LB_ERR);
    EXPECT_EQ(list->Perform(LB_SETCOUNT, 5, 0), LB_ERR) << "only a no-data list takes a count";
}

TEST_F(ListBoxTest, SortedListsAddInOrderAndClearEmptiesThem)
{
    TListBox* sorted = Add<TListBox>(form, 170, 10, 100, 80);
    sorted->SetSorted(true);
    for (const char16_t* s : {u"gęś", u"Alfa", u"ćma", u"Beta"})
        sorted->Items()->Add(s);
    // The order ignores case and puts ć after B and gęś last.
    EXPECT_EQ(sorted->Items()->CommaText(), u"Alfa,Beta,ćma,gęś");
    sorted->SetItemIndex(2);
    sorted->Items()->Clear();
    EXPECT_EQ(sorted->Count(), 0);
    EXPECT_EQ(sorted->ItemIndex(), -1);
}

TEST_F(ListBoxTest, KeysMoveTheSelectionAndKeepItInView)
{
    // Each step is a key plus the item index and top index it must leave. Paging moves four rows:
    // from 1 down to 5 with top 1, then toward 9 capped at 7 with top 3. Prior from 7 gives 3,
    // already in view.
    struct Step
    {
        UINT key;
        int index;
        int top;
    } steps[] = {{VK_DOWN, 0, 0},  {VK_DOWN, 1, 0}, {VK_NEXT, 5, 1}, {VK_NEXT, 7, 3}, {VK_DOWN, 7, 3},
                 {VK_PRIOR, 3, 3}, {VK_HOME, 0, 0}, {VK_UP, 0, 0},   {VK_END, 7, 3}};
    for (const Step& s : steps)
    {
        input.Press(s.key);
        EXPECT_EQ(list->ItemIndex(), s.index) << "key " << s.key;
        EXPECT_EQ(list->TopIndex(), s.top) << "key " << s.key;
    }
    // Seven steps change the index; the Down at 7 and the Up at 0 change nothing and raise no
    // click.
    EXPECT_EQ(clicks, 7) << "OnClick for every change the user made";
    EXPECT_TRUE(list->Focused()) << "arrows stay in the list";
}

TEST_F(ListBoxTest, TypingFindsItemsByPrefixPolishLettersIncluded)
{
    // g matches Gamma at 2 and the second g matches Gęś at 4; then ż matches Żuraw at 3 and ep
    // matches Epsilon at 6.
    input.Type(u"g");
    EXPECT_EQ(list->ItemIndex(), 2);
    // Waiting over a second ends the typed prefix, so the next letter starts a new search.
    input.Wait(1100);
    input.Type(u"g");
    EXPECT_EQ(list->ItemIndex(), 4) << "the same letter again goes to the next match";
    input.Wait(1100);
    input.Type(u"ż");
    EXPECT_EQ(list->ItemIndex(), 3);
    input.Wait(1100);
    input.Type(u"ep");
    EXPECT_EQ(list->ItemIndex(), 6);
    input.Wait(1100);
    input.Type(u"x");
    EXPECT_EQ(list->ItemIndex(), 6) << "no match keeps the item";
}

TEST_F(ListBoxTest, MouseSelectsDragsAndDoubleClicks)
{
    // Row n covers y from 13n to 13n+12. So y 19 hits item 1, and the drag ending at y 45 hits
    // item 3.
    input.Click(list, 20, 13 + 6);
    EXPECT_EQ(list->ItemIndex(), 1);
    EXPECT_EQ(clicks, 1);
    // Waiting past the double-click time keeps the next press from pairing with the last one.
    input.Wait(GetDoubleClickTime() + 10);
    input.Drag(list, TPoint(20, 6), TPoint(20, 3 * 13 + 6));
    EXPECT_EQ(list->ItemIndex(), 3) << "the selection follows the pressed mouse";
    input.Wait(GetDoubleClickTime() + 10);
    // Resetting clicks isolates the double click, which must count once in each counter.
    clicks = 0;
    input.DoubleClick(list, 20, 2 * 13 + 6);
    EXPECT_EQ(list->ItemIndex(), 2);
    EXPECT_EQ(doubleClicks, 1);
    EXPECT_EQ(clicks, 1) << "the second press of a double click is no click";
    input.Wait(GetDoubleClickTime() + 10);
    input.Click(list, 20, 4 * 13 + 6);
    EXPECT_EQ(list->ItemIndex(), 4);
    list->SetItemIndex(-1);
    EXPECT_EQ(list->ItemIndex(), -1);
    // y 66 lies below the 65-pixel client area. When an existing item is required the answer is
    // -1; otherwise it is the item count, 8.
    EXPECT_EQ(list->ItemAtPos(TPoint(5, 5 * 13 + 1), true), -1) << "below the client area";
    EXPECT_EQ(list->ItemAtPos(TPoint(5, 5 * 13 + 1), false), 8);
}

TEST_F(ListBoxTest, WheelAndScrollBarMoveTheTopIndex)
{
    SCROLLINFO si{};
    si.cbSize = sizeof(si);
    si.fMask = SIF_ALL;
    ASSERT_TRUE(GetScrollInfo(list->Handle(), SB_VERT, &si));
    // nMax is the last index and nPage is the five rows in view.
    EXPECT_EQ(si.nMax, 7);
    EXPECT_EQ(si.nPage, 5u);
    // A notch moves three lines; from top 0 that is 3, which is also the last possible top.
    input.Wheel(list, -1);
    EXPECT_EQ(list->TopIndex(), 3) << "three lines a notch, up to the last page";
    SendMessageW(list->Handle(), WM_VSCROLL, SB_LINEUP, 0);
    EXPECT_EQ(list->TopIndex(), 2);
    SendMessageW(list->Handle(), WM_VSCROLL, SB_TOP, 0);
    EXPECT_EQ(list->TopIndex(), 0);
    // A page down from 0 would reach 5 and is capped at 3, and the scroll bar position follows.
    SendMessageW(list->Handle(), WM_VSCROLL, SB_PAGEDOWN, 0);
    EXPECT_EQ(list->TopIndex(), 3);
    si.fMask = SIF_POS;
    GetScrollInfo(list->Handle(), SB_VERT, &si);
    EXPECT_EQ(si.nPos, 3);
    list->SetTopIndex(1);
    EXPECT_EQ(list->TopIndex(), 1);
    list->Items()->Clear();
    EXPECT_EQ(list->TopIndex(), 0);
}

TEST_F(ListBoxTest, PaintsTheSystemColoursAndTheFocusedSelection)
{
    list->SetItemIndex(1);
    input.Pump();
    Snapshot(form, u"list_box_selected");
    // y 19 lies in the selected row 1, and y 6 in row 0.
    EXPECT_EQ(testkit::PixelAt(list, 100, 13 + 6), ColorToRGB(clHighlight));
    EXPECT_EQ(testkit::PixelAt(list, 100, 6), ColorToRGB(clWindow));
    // Item text in the window text colour: some pixel of "Alpha" differs from the background.
    bool ink = false;
    // Scans the first 38 columns of row 0 for a pixel in the window text colour.
    for (int x = 2; x < 40 && !ink; ++x)
        for (int y = 0; y < 13 && !ink; ++y)
            ink = testkit::PixelAt(list, x, y) == ColorToRGB(clWindowText);
    EXPECT_TRUE(ink);
    other->SetFocus();
    input.Pump();
    EXPECT_EQ(testkit::PixelAt(list, 100, 13 + 6), ColorToRGB(clHighlight)) << "the selection stays";
}

TEST_F(ListBoxTest, OwnerDrawGoesThroughCnDrawItemWithTheItemState)
{
    // At 20 pixels per item, rows start at 0, 20, 40 and 60 within 65 pixels, so four rows are
    // drawn. y 25 falls in row 1 (odd, red) and y 45 in row 2 (even, lime).
    list->SetStyle(lbOwnerDrawFixed);
    list->SetItemHeight(20);
    std::vector<std::pair<int, TOwnerDrawState>> drawn;
    list->OnDrawItem = [&](TWinControl* control, int index, TRect rect, TOwnerDrawState state)
    {
        drawn.push_back({index, state});
        TCanvas* c = static_cast<TListBox*>(control)->Canvas();
        c->Brush()->SetColor(index % 2 ? clRed : clLime);
        c->FillRect(rect);
    };
    list->SetFocus();
    list->SetItemIndex(1);
    input.Pump();
    ASSERT_EQ(drawn.size(), 4u) << "four rows of 20 px show (the fourth in part)";
    // Only the selected, focused item carries both flags; item 0 is drawn with none.
    EXPECT_EQ(drawn[1].second, TOwnerDrawState() << odSelected << odFocused);
    EXPECT_EQ(drawn[0].second, TOwnerDrawState());
    EXPECT_EQ(testkit::PixelAt(list, 50, 25), ColorToRGB(clRed));
    EXPECT_EQ(testkit::PixelAt(list, 50, 45), ColorToRGB(clLime));
    Snapshot(form, u"list_box_owner_draw");
}

TEST_F(ListBoxTest, AWindowProcedureAnswersTheTextsOfItemsAndPainting)
{
    // Owner drawing without an OnDrawItem draws Items[index], read through LB_GETTEXT: a class
    // that answers that message supplies the texts shown.
    list->SetStyle(lbOwnerDrawFixed);
    list->SetItemHeight(13);
    int asked = 0;
    list->WindowProc = [&](TMessage& m)
    {
        // The lambda replaces the window procedure. It answers text queries for indexes below
        // Count itself and passes every other message on to WndProc, so the list keeps working.
        if ((m.Msg == LB_GETTEXT || m.Msg == LB_GETTEXTLEN) && static_cast<int>(m.WParam) < list->Count())
        {
            ++asked;
            static const char16_t text[] = u"XXXXXXXX";
            // Nine characters are copied (eight X and the terminator), so the caller's buffer must
            // hold nine.
            if (m.Msg == LB_GETTEXT) std::copy(text, text + 9, reinterpret_cast<char16_t*>(m.LParam));
            m.Result = 8;
            return;
        }
        list->WndProc(m);
    };
    // Items reads through LB_GETTEXT, so it returns the answered text instead of Alpha.
    EXPECT_EQ(list->Items()->Strings(0), u"XXXXXXXX");
    char16_t buffer[16] = {};
    EXPECT_EQ(SendMessageW(list->Handle(), LB_GETTEXT, 2, reinterpret_cast<LPARAM>(buffer)), 8);
    EXPECT_EQ(std::u16string(buffer), u"XXXXXXXX");
    asked = 0;
    list->Invalidate();
    input.Pump();
    EXPECT_EQ(asked, 10) << "length and text of each of the five items in view";
    // Clearing WindowProc drops the lambda, which holds the local asked by reference, before the
    // test returns.
    list->WindowProc = {};
}

TEST_F(ListBoxTest, ANoDataListKeepsACountAndDrawsOnlyTheItemsInView)
{
    // Sized for ten rows of 16 pixels, so ten items are drawn at once.
    auto* big = Add<NoDataListBox>(form, 170, 10, 120, 4 + 10 * 16);
    std::vector<int> drawn;
    big->OnDrawItem = [&](TWinControl*, int index, TRect, TOwnerDrawState) { drawn.push_back(index); };
    // Only the count is stored: adding a string fails, and every text length is 0.
    EXPECT_EQ(big->Perform(LB_SETCOUNT, 1000000, 0), LB_OKAY);
    EXPECT_EQ(big->Count(), 1000000);
    EXPECT_EQ(big->Perform(LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(u"x")), LB_ERR);
    EXPECT_EQ(big->Perform(LB_GETTEXTLEN, 5, 0), 0) << "no texts in a no-data list";
    input.Pump();
    EXPECT_EQ(drawn, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
    big->SetFocus();
    input.Pump();
    drawn.clear();
    // End selects the last item, 999999, and moves the top to 1000000 - 10, so only those ten rows
    // are redrawn. Prior then pages up nine, to 999990.
    input.Press(VK_END);
    EXPECT_EQ(big->ItemIndex(), 999999);
    EXPECT_EQ(big->TopIndex(), 999990);
    EXPECT_EQ(drawn.size(), 10u);
    EXPECT_EQ(drawn.front(), 999990);
    input.Press(VK_PRIOR);
    EXPECT_EQ(big->ItemIndex(), 999990);
    // Shrinking the count to 3 drops the selection at 999990 and resets the top index.
    big->Perform(LB_SETCOUNT, 3, 0);
    EXPECT_EQ(big->ItemIndex(), -1) << "the selection past the new count goes";
    EXPECT_EQ(big->TopIndex(), 0);
    big->Items()->Clear();
    EXPECT_EQ(big->Count(), 0);
}

} // namespace
