// The combo box through real input: keyboard selection, typing to find items, the drop-down list
// by mouse, wheel and keys with its scroll bar, the edit part, item heights (one per item in
// csOwnerDrawVariable) and owner drawing.

#include "platform/controls/combo_box.h"
#include "platform/controls/forms.h"
#include "platform/controls/stdctrls.h"
#include "platform/testkit/ui_test.h"

namespace
{

// Each test starts with a 300 by 220 form showing a 150 by 21 combo with five items and an edit
// below it as a focus target, the combo focused; the counters record each OnChange, OnSelect and
// OnCloseUp.
class ComboTest : public testkit::UiTest
{
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        form = NewForm(300, 220);
        combo = Add<TComboBox>(form, 10, 10, 150, 21);
        // Five items, indices 0 to 4: Alpha, Beta, Gamma, Żuraw, Gęś.
        combo->Items()->SetText(u"Alpha\nBeta\nGamma\nŻuraw\nGęś");
        combo->OnChange = [this](TObject*) { ++changes; };
        combo->OnSelect = [this](TObject*) { ++selects; };
        combo->OnCloseUp = [this](TObject*) { ++closeUps; };
        other = Add<TEdit>(form, 10, 150, 100, 21);
        form->Show();
        combo->SetFocus();
        // Handles pending messages so that Show and SetFocus have taken effect before any input is
        // sent.
        input.Pump();
    }
    TForm* form = nullptr;
    TComboBox* combo = nullptr;
    TEdit* other = nullptr;
    int changes = 0, selects = 0, closeUps = 0;
};

TEST_F(ComboTest, ArrowKeysMoveThroughTheItemsAndStopAtTheEnds)
{
    combo->SetStyle(csDropDownList);
    // Each step is a key, the ItemIndex expected after it and the running count of changes: Down
    // with nothing selected picks item 0, while Up on item 0 and Down on item 4 leave both
    // unchanged, so eight keys give six changes.
    struct Step
    {
        UINT key;
        int index;
        int changes;
    } steps[] = {{VK_DOWN, 0, 1}, {VK_DOWN, 1, 2}, {VK_UP, 0, 3},   {VK_UP, 0, 3},
                 {VK_END, 4, 4},  {VK_DOWN, 4, 4}, {VK_HOME, 0, 5}, {VK_NEXT, 4, 6}};
    for (const Step& s : steps)
    {
        input.Press(s.key);
        EXPECT_EQ(combo->ItemIndex(), s.index) << "key " << s.key;
        EXPECT_EQ(changes, s.changes) << "key " << s.key;
    }
    EXPECT_EQ(combo->Text(), u"Gęś");
    // Every step that changed the item also fired OnSelect, so selects matches the six changes.
    EXPECT_EQ(selects, 6);
    EXPECT_TRUE(combo->Focused()) << "arrows stay in the combo";
}

TEST_F(ComboTest, TypingFindsItemsByPrefixPolishLettersIncluded)
{
    combo->SetStyle(csDropDownList);
    // A single g lands on the first item starting with G, Gamma at index 2.
    input.Type(u"g");
    EXPECT_EQ(combo->Text(), u"Gamma");
    // The wait lets the typed prefix expire, so the next letter starts a new search; the test
    // relies on that timeout being under 1100 ms.
    input.Wait(1100);
    input.Type(u"g");
    EXPECT_EQ(combo->Text(), u"Gęś") << "the same letter again goes to the next match";
    input.Wait(1100);
    // A lowercase ż finds Żuraw, so matching ignores case for letters outside ASCII as well.
    input.Type(u"ż");
    EXPECT_EQ(combo->ItemIndex(), 3);
    input.Wait(1100);
    // Typed without a pause, the two letters search as one prefix.
    input.Type(u"be");
    EXPECT_EQ(combo->Text(), u"Beta");
    input.Wait(1100);
    input.Type(u"x");
    EXPECT_EQ(combo->Text(), u"Beta") << "no match keeps the item";
}

TEST_F(ComboTest, ClickDropsTheListAndClickingAnItemSelectsAndClosesIt)
{
    combo->SetStyle(csDropDownList);
    combo->SetDropDownCount(3);
    input.Click(combo);
    ASSERT_TRUE(combo->DroppedDown());
    Snapshot(form, u"combo_dropped");
    // The list lies below the combo: three rows of ItemHeight plus the frame.
    TPoint item = testkit::InputDriver::ScreenPoint(combo, 20, combo->Height() + 1 + combo->ItemHeight() + 5);
    // The point lies ItemHeight plus 5 pixels below the list's top edge and its frame pixel, so
    // inside the second row, item 1 (Beta).
    input.ClickScreen(item);
    EXPECT_FALSE(combo->DroppedDown());
    EXPECT_EQ(combo->ItemIndex(), 1);
    // One click: one change, one select and one close-up.
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(selects, 1);
    EXPECT_EQ(closeUps, 1);
}

TEST_F(ComboTest, KeysOpenMoveAndCloseTheList)
{
    combo->SetStyle(csDropDownList);
    combo->SetItemIndex(0);
    input.Press(VK_F4);
    ASSERT_TRUE(combo->DroppedDown());
    input.Press(VK_DOWN);
    input.Press(VK_DOWN);
    EXPECT_EQ(combo->ItemIndex(), 0) << "the list's own cursor moves while dropped";
    input.Press(VK_ESCAPE);
    EXPECT_FALSE(combo->DroppedDown());
    EXPECT_EQ(combo->ItemIndex(), 0) << "Esc closes without choosing";
    EXPECT_EQ(closeUps, 1);
    // Alt+Down opens the list as F4 did; Down then moves the list's cursor from item 0 to 1 and
    // Enter chooses Beta, the first change of the test.
    input.Press(VK_DOWN, TShiftState() << ssAlt);
    ASSERT_TRUE(combo->DroppedDown());
    input.Press(VK_DOWN);
    input.Press(VK_RETURN);
    EXPECT_FALSE(combo->DroppedDown());
    EXPECT_EQ(combo->Text(), u"Beta");
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(closeUps, 2);
    // Opened by code rather than by input, then the focus is moved away.
    combo->SetDroppedDown(true);
    other->SetFocus();
    input.Pump();
    EXPECT_FALSE(combo->DroppedDown()) << "leaving the combo closes the list";
}

TEST_F(ComboTest, TheEditPartTypesAndKeepsItsSelection)
{
    ASSERT_EQ(combo->Style(), csDropDown);
    // No item matches Gęx, so ItemIndex is -1; Backspace and śś then give Gęśś, and a further
    // Backspace leaves Gęś, equal to item 4.
    input.Type(u"Gęx");
    EXPECT_EQ(combo->Text(), u"Gęx");
    EXPECT_EQ(combo->ItemIndex(), -1);
    input.Press(VK_BACK);
    input.Type(u"śś");
    EXPECT_EQ(combo->Text(), u"Gęśś");
    input.Press(VK_BACK);
    EXPECT_EQ(combo->ItemIndex(), 4) << "text equal to an item selects it";
    // Positions 1 and 2 hold ę and ś, one UTF-16 unit each; typing o replaces them, giving Go with
    // the caret after the o at 2.
    combo->SetSelStart(1);
    combo->SetSelLength(2);
    EXPECT_EQ(combo->SelText(), u"ęś");
    input.Type(u"o");
    EXPECT_EQ(combo->Text(), u"Go");
    EXPECT_EQ(combo->SelStart(), 2);
    // 99 is past the two units of Go, so it is clamped to 2.
    combo->SetSelStart(99);
    EXPECT_EQ(combo->SelStart(), 2) << "clamped to the text";
    // One change per key that edited the text: G, ę, x, Backspace, ś, ś, Backspace and o make
    // eight.
    EXPECT_EQ(changes, 8);
    Snapshot(form, u"combo_edit_part");
}

TEST_F(ComboTest, TheEditPartStepsOverAndDeletesAnEmojiWhole)
{
    ASSERT_EQ(combo->Style(), csDropDown);
    // U+1F600 lies outside the 16-bit range, so each one takes two UTF-16 units; the typed text is
    // five units long.
    const std::u16string smile = u"\U0001F600";
    input.Type(u"a" + smile + smile);
    ASSERT_EQ(combo->Text(), u"a" + smile + smile);
    input.Press(VK_BACK);
    EXPECT_EQ(combo->Text(), u"a" + smile);
    // From the end at 3, Left skips both units of the emoji to 1, and Right comes back to 3.
    input.Press(VK_LEFT);
    EXPECT_EQ(combo->SelStart(), 1);
    input.Press(VK_RIGHT);
    EXPECT_EQ(combo->SelStart(), 3);
    // Home and Right put the caret at 1, before the emoji; Delete removes both its units, leaving
    // a.
    input.Press(VK_HOME);
    input.Press(VK_RIGHT);
    input.Press(VK_DELETE);
    EXPECT_EQ(combo->Text(), u"a");
}

TEST_F(ComboTest, SetItemHeightWithMinusOneSizesTheSelectionField)
{
    // Index -1 addresses the selection field, not the list items; with a 24 pixel field the
    // control becomes 6 pixels taller than its field.
    SendMessageW(combo->Handle(), CB_SETITEMHEIGHT, static_cast<WPARAM>(-1), 24);
    EXPECT_EQ(combo->FieldHeight(), 24);
    EXPECT_EQ(combo->Height(), 30);
    EXPECT_EQ(SendMessageW(combo->Handle(), CB_GETITEMHEIGHT, static_cast<WPARAM>(-1), 0), 24);
    // Index 0 sets the list items' height only; the field keeps its 24.
    SendMessageW(combo->Handle(), CB_SETITEMHEIGHT, 0, 20);
    EXPECT_EQ(combo->ItemHeight(), 20);
    EXPECT_EQ(combo->FieldHeight(), 24);
    SendMessageW(combo->Handle(), CB_SETITEMHEIGHT, 0, -5);
    EXPECT_EQ(combo->ItemHeight(), 20) << "a bad height is ignored";
}

TEST_F(ComboTest, OwnerDrawItemsGetTheirStateAndAPreparedBrush)
{
    combo->SetStyle(csOwnerDrawVariable);
    combo->SetItemIndex(2);
    std::vector<std::pair<int, TOwnerDrawState>> drawn;
    combo->OnDrawItem = [&](TWinControl* control, int index, TRect rect, TOwnerDrawState state)
    {
        auto* c = static_cast<TComboBox*>(control)->Canvas();
        drawn.emplace_back(index, state);
        EXPECT_EQ(c->Brush()->Color(), state.Contains(odSelected) ? clHighlight : clWindow);
        c->Brush()->SetColor(clRed);
        c->FillRect(rect);
    };
    combo->Repaint();
    input.Pump();
    ASSERT_FALSE(drawn.empty());
    EXPECT_EQ(drawn.back().first, 2);
    EXPECT_TRUE(drawn.back().second.Contains(odComboBoxEdit));
    EXPECT_TRUE(drawn.back().second.Contains(odFocused));
    EXPECT_EQ(testkit::PixelAt(combo, 10, 10), clRed);
    drawn.clear();
    input.Press(VK_F4);
    input.Pump();
    bool listItem = false;
    for (auto& [index, state] : drawn)
        if (!state.Contains(odComboBoxEdit)) listItem = true;
    EXPECT_TRUE(listItem) << "the list's items are drawn by the same event";
    Snapshot(form, u"combo_owner_draw");
}

// The drop-down list as the test sees it: below the combo, framed by one pixel.
TPoint ListPoint(TComboBox* combo, int x, int y)
{
    return testkit::InputDriver::ScreenPoint(combo, 1 + x, combo->Height() + 1 + y);
}

TEST_F(ComboTest, VariableHeightsAreMeasuredOnceAndSetPerItem)
{
    combo->SetStyle(csOwnerDrawVariable);
    std::vector<int> measured;
    // Each measure starts from ItemHeight and becomes 14 + 6 × index: 14, 20, 26, 32 and 38 for
    // items 0 to 4.
    combo->OnMeasureItem = [&](TWinControl* control, int index, int& height)
    {
        EXPECT_EQ(control, combo);
        EXPECT_EQ(height, combo->ItemHeight()) << "comes with ItemHeight";
        measured.push_back(index);
        height = 14 + 6 * index;
    };
    // Item 1 is given 30 directly, so it is never measured; asking for item 2's height measures it
    // on the spot as 26, which is why 2 comes first in the measured order and 0, 3 and 4 follow
    // when the list drops.
    SendMessageW(combo->Handle(), CB_SETITEMHEIGHT, 1, 30);
    EXPECT_EQ(SendMessageW(combo->Handle(), CB_GETITEMHEIGHT, 1, 0), 30) << "set, not measured";
    EXPECT_EQ(SendMessageW(combo->Handle(), CB_GETITEMHEIGHT, 2, 0), 26);
    input.Press(VK_F4);
    ASSERT_TRUE(combo->DroppedDown());
    const std::vector<int> once = {2, 0, 3, 4};
    EXPECT_EQ(measured, once) << "each item once, item 1 never";
    Snapshot(form, u"combo_variable_heights_dropped");
    input.Press(VK_ESCAPE);
    input.Press(VK_F4);
    EXPECT_EQ(measured, once) << "not again at the next drop";
    // Rows: 14, 30, 26, 32, 38 pixels; a click 50 pixels down is in the third row.
    input.ClickScreen(ListPoint(combo, 20, 50));
    EXPECT_EQ(combo->ItemIndex(), 2);
    // Choosing the item also closes the list, with one OnSelect.
    EXPECT_FALSE(combo->DroppedDown());
    EXPECT_EQ(selects, 1);

    // Each pair must be refused with CB_ERR: index 5 is past the last item, -2 is negative, and
    // heights 0 and 256 are rejected.
    struct Bad
    {
        int index, height;
    } bad[] = {{5, 20}, {-2, 20}, {0, 0}, {0, 256}};
    for (const Bad& b : bad)
        EXPECT_EQ(SendMessageW(combo->Handle(), CB_SETITEMHEIGHT, static_cast<WPARAM>(b.index), b.height),
                  CB_ERR)
            << b.index << " " << b.height;
    EXPECT_EQ(SendMessageW(combo->Handle(), CB_GETITEMHEIGHT, 7, 0), CB_ERR);
    // An inserted item is measured; the others keep their heights with them.
    combo->Items()->Insert(0, u"Nowy");
    EXPECT_EQ(SendMessageW(combo->Handle(), CB_GETITEMHEIGHT, 2, 0), 30);
    EXPECT_EQ(SendMessageW(combo->Handle(), CB_GETITEMHEIGHT, 0, 0), 14);
    combo->Items()->Delete(0);
    EXPECT_EQ(SendMessageW(combo->Handle(), CB_GETITEMHEIGHT, 1, 0), 30);
}

TEST_F(ComboTest, TheMouseTracksTheItemsAndAPressOutsideClosesTheList)
{
    combo->SetStyle(csDropDownList);
    combo->SetItemIndex(0);
    input.Click(combo);
    ASSERT_TRUE(combo->DroppedDown());
    // Taking rows as 16 pixels high, 3 × 16 + 5 is inside the fourth row; a point further right in
    // the same row must show the highlight colour.
    input.MoveToScreen(ListPoint(combo, 20, 3 * 16 + 5));
    TPoint hot = ListPoint(combo, 100, 3 * 16 + 5);
    TPoint hotInForm = form->ScreenToClient(hot);
    EXPECT_EQ(testkit::PixelAt(form, hotInForm.x, hotInForm.y), ColorToRGB(clHighlight))
        << "the item under the mouse";
    Snapshot(form, u"combo_hover");
    // A press on the form outside the list closes it without choosing: no change, one close-up.
    input.Click(form, 250, 200);
    EXPECT_FALSE(combo->DroppedDown()) << "a press outside closes the list";
    EXPECT_EQ(combo->ItemIndex(), 0);
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(closeUps, 1);
    input.Click(combo);
    ASSERT_TRUE(combo->DroppedDown());
    // The click aimed at the edit only closes the list, and the focus stays on the combo.
    input.Click(other);
    EXPECT_FALSE(combo->DroppedDown());
    EXPECT_TRUE(combo->Focused()) << "the press that closes goes nowhere else";
    // Pressed on the combo, dragged into the list and released on an item: that item.
    input.Down(combo);
    ASSERT_TRUE(combo->DroppedDown());
    input.MoveToScreen(ListPoint(combo, 20, 2 * 16 + 5));
    input.Up(combo, 21, combo->Height() + 1 + 2 * 16 + 5);
    EXPECT_FALSE(combo->DroppedDown());
    EXPECT_EQ(combo->Text(), u"Gamma");
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(selects, 1);
}

TEST_F(ComboTest, TheWheelSelectsOrScrollsAndTheListScrollsByItsBar)
{
    combo->SetStyle(csDropDownList);
    combo->Items()->Clear();
    // Twenty items, Pozycja 0 to Pozycja 19, with five rows shown when dropped.
    for (int i = 0; i < 20; ++i)
        combo->Items()->Add(u"Pozycja " + IntToStr(i));
    combo->SetDropDownCount(5);
    combo->SetItemIndex(4);
    // Two wheel calls, two changes: down one notch from 4 to 5, then up two notches to 3.
    input.Wheel(combo, -1);
    EXPECT_EQ(combo->ItemIndex(), 5) << "a notch towards the user: the next item";
    input.Wheel(combo, 2);
    EXPECT_EQ(combo->ItemIndex(), 3);
    EXPECT_EQ(changes, 2);
    combo->SetItemIndex(0);
    input.Press(VK_F4);
    ASSERT_TRUE(combo->DroppedDown());
    input.Wheel(combo, -1);
    EXPECT_TRUE(combo->DroppedDown());
    EXPECT_EQ(combo->ItemIndex(), 0) << "dropped, the wheel scrolls the list only";
    Snapshot(form, u"combo_scrolled");
    // Three items scrolled away: the first row shows item 3.
    input.ClickScreen(ListPoint(combo, 20, 5));
    EXPECT_EQ(combo->ItemIndex(), 3);
    // The bar's down arrow at the bottom right, inside the frame.
    input.Press(VK_F4);
    ASSERT_TRUE(combo->DroppedDown());
    // The down arrow's point is the middle of the bar, inside the right frame pixel, and 4 pixels
    // above the end of five 16 pixel rows.
    const int bar = GetSystemMetrics(SM_CXVSCROLL);
    const TPoint down = ListPoint(combo, combo->Width() - 2 - bar / 2, 5 * 16 - 4);
    // Two clicks on the arrow scroll the list by two lines.
    for (int i = 0; i < 2; ++i)
        input.ClickScreen(down);
    EXPECT_TRUE(combo->DroppedDown()) << "clicks on the bar keep the list";
    input.ClickScreen(ListPoint(combo, 20, 5));
    EXPECT_EQ(combo->ItemIndex(), 2) << "item 3 was in view, so the list opened at the top; two lines down";
    input.Press(VK_F4);
    input.ClickScreen(down);
    input.Click(form, 250, 200);
    EXPECT_FALSE(combo->DroppedDown()) << "the list holds the mouse again after the bar";
}

} // namespace

namespace
{

// The dropped list is looked for among the form's own controls by a class name containing
// TComboDropList; null when no such control is found.
TControl* DropList(TForm* form)
{
    for (int i = 0; i < form->ControlCount(); ++i)
        if (form->Controls(i)->ClassName().Pos(u"TComboDropList") > 0) return form->Controls(i);
    return nullptr;
}

// Where the form has no room below the combo, the list drops upwards whole; where it has room on
// neither side, the list takes the larger side and scrolls. It never reaches beyond the form, so
// the form shows no scroll bars, neither while the list is down nor after a choice.
TEST_F(ComboTest, TheListStaysOnTheFormWholeWhereItFitsAndLeavesNoScrollBars)
{
    combo->SetStyle(csDropDownList);
    form->SetAutoScroll(true);
    // Moved beside the combo so the edit still lies inside the 90 pixel high forms.
    other->SetBounds(170, 10, 100, 21); // within the smallest form
    // Each case gives the form's client height, the combo's top, and whether the list should open
    // above the combo and whether it should need to scroll.
    struct Case
    {
        const char* what;
        int clientHeight, top;
        bool above, scrolls;
    } cases[] = {{"room below", 220, 10, false, false},
                 {"room only above", 220, 180, true, false},
                 {"room on neither side, more above", 90, 50, true, true},
                 {"room on neither side, more below", 90, 20, false, true}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        form->SetClientHeight(c.clientHeight);
        combo->SetTop(c.top);
        combo->SetItemIndex(0);
        input.Click(combo, combo->Width() - 5, 8);
        ASSERT_TRUE(combo->DroppedDown());
        TControl* list = DropList(form);
        ASSERT_NE(list, nullptr);
        // The list must lie wholly inside the form's client area.
        EXPECT_GE(list->Top(), 0);
        EXPECT_LE(list->Top() + list->Height(), form->ClientHeight());
        EXPECT_EQ(list->Top() < combo->Top(), c.above);
        // The list scrolls exactly when it is shorter than its five items, and only then has a
        // vertical bar.
        EXPECT_EQ(list->Height() < 5 * combo->ItemHeight(), c.scrolls);
        EXPECT_EQ((GetWindowLongW(static_cast<TWinControl*>(list)->Handle(), GWL_STYLE) & WS_VSCROLL) != 0,
                  c.scrolls);
        // AutoScroll is on, yet the form must show no scroll bar while the list is down.
        EXPECT_FALSE(GetWindowLongW(form->Handle(), GWL_STYLE) & (WS_VSCROLL | WS_HSCROLL));
        if (!c.scrolls) Snapshot(form, c.above ? u"combo_dropped_above" : u"combo_dropped_below");
        // The second line, chosen by a click.
        input.Click(form, list->Left() + 20, list->Top() + 1 + combo->ItemHeight() * 3 / 2);
        EXPECT_FALSE(combo->DroppedDown());
        EXPECT_EQ(combo->ItemIndex(), 1);
        EXPECT_FALSE(GetWindowLongW(form->Handle(), GWL_STYLE) & (WS_VSCROLL | WS_HSCROLL));
    }
}

} // namespace
