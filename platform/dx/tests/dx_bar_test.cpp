/*
 * Drives bars built by dxtest::BarForm with simulated mouse and keyboard input, and checks how the
 * items and the dock respond: clicks, check and group states, hot and pressed faces, hints,
 * keyboard movement, edit items, sub-menus, held updates and teardown. Tests that use input show
 * the form and pump messages first. A menu runs a modal loop, so its answer is set with
 * script.OnWindow before the click that opens it. The last tests destroy items, managers and dock
 * controls in different orders and check what each one lets go of.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/dx/tests/dx_test_support.h"

namespace
{

using dxtest::BarForm;
using dxtest::Centre;

// Adds nothing to testkit::UiTest; the tests use the form maker, input and modal script they reach
// from it.
class DxBarTest : public testkit::UiTest
{
};

TEST_F(DxBarTest, ButtonsClickCheckAndGroup)
{
    BarForm b(NewForm(500, 200), u"Office2007Blue");
    int clicks = 0;
    auto* plain = b.Item<TdxBarButton>(u"Plain", 0);
    plain->OnClick = [&](TObject*) { ++clicks; };
    auto* check = b.Item<TdxBarButton>(u"Check", 1);
    check->SetButtonStyle(bsChecked);
    auto* left = b.Item<TdxBarButton>(u"Left", 2);
    auto* right = b.Item<TdxBarButton>(u"Right", 3);
    auto* loose = b.Item<TdxBarButton>(u"Loose", 4);
    // Left and right share group index 1, so only one of them can be down at a time. Loose sits
    // alone in group 2 with AllowAllUp, so a second click can raise it.
    for (TdxBarButton* g : {left, right})
    {
        g->SetButtonStyle(bsChecked);
        g->SetGroupIndex(1);
    }
    loose->SetButtonStyle(bsChecked);
    loose->SetGroupIndex(2);
    loose->SetAllowAllUp(true);
    auto* off = b.Item<TdxBarButton>(u"Off", 5);
    off->SetEnabled(false);
    off->OnClick = [&](TObject*) { ADD_FAILURE() << "a disabled button clicked"; };
    // A true second argument to Link starts a group, so links 1, 2 and 5 get a group line before
    // them. The ItemRect checks at the end of the test depend on this.
    TdxBarItemLink* links[] = {b.Link(plain), b.Link(check, true), b.Link(left, true),
                               b.Link(right), b.Link(loose),       b.Link(off, true)};
    b.form->Show();
    input.Pump();

    input.Click(b.dock, Centre(links[0]).x, Centre(links[0]).y);
    EXPECT_EQ(clicks, 1);
    input.Wait(1000); // no double click
    // A checked-style button toggles Down on each click: the first click sets it down and the
    // second, after the pause, lets it up.
    input.Click(b.dock, Centre(links[1]).x, Centre(links[1]).y);
    EXPECT_TRUE(check->Down());
    input.Wait(1000);
    input.Click(b.dock, Centre(links[1]).x, Centre(links[1]).y);
    EXPECT_FALSE(check->Down());

    input.Click(b.dock, Centre(links[2]).x, Centre(links[2]).y);
    EXPECT_TRUE(left->Down());
    input.Wait(1000);
    input.Click(b.dock, Centre(links[3]).x, Centre(links[3]).y);
    EXPECT_TRUE(right->Down());
    EXPECT_FALSE(left->Down()) << "one button of a group is down";
    input.Wait(1000);
    // A second click on the button that is already down in group 1 leaves it down, because that
    // group does not allow all buttons up.
    input.Click(b.dock, Centre(links[3]).x, Centre(links[3]).y);
    EXPECT_TRUE(right->Down()) << "without AllowAllUp the down button stays down";

    input.Click(b.dock, Centre(links[4]).x, Centre(links[4]).y);
    input.Wait(1000);
    input.Click(b.dock, Centre(links[4]).x, Centre(links[4]).y);
    EXPECT_FALSE(loose->Down()) << "AllowAllUp lets it up";

    // The disabled button's OnClick records a test failure, so this click must not reach it.
    input.Click(b.dock, Centre(links[5]).x, Centre(links[5]).y);
    // A press dragged off the button and released elsewhere is no click.
    input.Drag(b.dock, Centre(links[0]), TPoint(Centre(links[0]).x, 150));
    // Still 1: neither the disabled button's click nor the drag that ended outside the button
    // counted.
    EXPECT_EQ(clicks, 1);
    // Group lines take room between links.
    EXPECT_GT(links[1]->ItemRect().left, links[0]->ItemRect().right);
    // Right has no group start, so it begins exactly where left ends.
    EXPECT_EQ(links[3]->ItemRect().left, links[2]->ItemRect().right);
}

TEST_F(DxBarTest, HotAndPressedFacesPaintAndHintsShow)
{
    BarForm b(NewForm(400, 120), u"Office2007Blue");
    auto* button = b.Item<TdxBarButton>(u"Save", 0);
    // Only the text before '|' shows as the dock's hint, as the check of ShownHint below confirms.
    button->SetHint(u"Saves the topics|Saves every topic to the file");
    TdxBarItemLink* link = b.Link(button);
    b.form->Show();
    input.Pump();
    const TRect r = link->ItemRect();
    // The sample point sits near the bottom-left edge of the link, so it reads the face's
    // background and not the caption.
    const TColor rest = testkit::PixelAt(b.dock, r.left + 2, r.bottom - 4);
    input.MoveTo(b.dock, r.left + 2, r.bottom - 4);
    EXPECT_EQ(b.dock->HotLink(), link);
    const TColor hot = testkit::PixelAt(b.dock, r.left + 2, r.bottom - 4);
    EXPECT_NE(hot, rest);
    input.Down(b.dock, r.left + 2, r.bottom - 4);
    const TColor pressed = testkit::PixelAt(b.dock, r.left + 2, r.bottom - 4);
    EXPECT_NE(pressed, hot);
    input.Up(b.dock, r.left + 2, r.bottom - 4);
    EXPECT_EQ(b.dock->ShownHint(), u"") << "pressing hides the hint";
    // Moving off the link and back makes the hint pause start again from this point.
    input.MoveTo(b.dock, 380, 10);
    input.MoveTo(b.dock, r.left + 3, r.top + 3);
    input.Wait(Application->HintPause() + 10);
    EXPECT_EQ(b.dock->ShownHint(), u"Saves the topics");
    input.MoveTo(b.dock, 380, 10);
    EXPECT_EQ(b.dock->ShownHint(), u"");
    // Clicked before the hint's time: the hint does not come after the click.
    input.MoveTo(b.dock, r.left + 2, r.bottom - 4);
    input.Click(b.dock, r.left + 2, r.bottom - 4);
    input.Wait(Application->HintPause() + 10);
    EXPECT_EQ(b.dock->ShownHint(), u"");
}

// With the dock focused, Right steps to the next link that can be clicked, Return and Space click
// the hot link, and End jumps to the last link.
TEST_F(DxBarTest, TheKeyboardMovesAlongTheBarAndClicks)
{
    BarForm b(NewForm(400, 120), u"Office2013White");
    std::vector<UnicodeString> clicked;
    auto* first = b.Item<TdxBarButton>(u"First", 0);
    auto* label = b.Item<TdxBarStatic>(u"Label");
    auto* second = b.Item<TdxBarButton>(u"Second", 1);
    for (TdxBarButton* x : {first, second})
        x->OnClick = [&, x](TObject*) { clicked.push_back(x->Caption()); };
    TdxBarItemLink* l1 = b.Link(first);
    b.Link(label);
    TdxBarItemLink* l2 = b.Link(second);
    b.dock->SetTabStop(true);
    b.form->Show();
    b.dock->SetFocus();
    input.Pump();
    // No link is hot yet, so the first Right makes the first link hot.
    input.Press(VK_RIGHT);
    EXPECT_EQ(b.dock->HotLink(), l1);
    input.Press(VK_RIGHT);
    EXPECT_EQ(b.dock->HotLink(), l2) << "the static text is stepped over";
    input.Press(VK_RETURN);
    input.Press(VK_RIGHT);
    EXPECT_EQ(b.dock->HotLink(), l1) << "wraps";
    input.Press(VK_SPACE);
    input.Press(VK_END);
    EXPECT_EQ(b.dock->HotLink(), l2);
    // Return clicked Second and Space then clicked First, in that order.
    EXPECT_EQ(clicked, (std::vector<UnicodeString>{u"Second", u"First"}));
}

// Typed text goes to CurText with one OnCurChange per change; Text and OnChange follow only when
// Return commits the edit.
TEST_F(DxBarTest, AnEditItemTakesTypedTextUpToItsMaximum)
{
    BarForm b(NewForm(400, 120), u"Office2010Black");
    auto* edit = b.Item<TdxBarEdit>(u"Title");
    edit->SetWidth(120);
    edit->SetMaxLength(5);
    int curChanges = 0, changes = 0;
    edit->OnCurChange = [&](TObject*) { ++curChanges; };
    edit->OnChange = [&](TObject*) { ++changes; };
    TdxBarItemLink* link = b.Link(edit);
    b.form->Show();
    input.Pump();
    EXPECT_GE(link->ItemRect().Width(), 120);
    const TRect box = link->ItemRect();
    input.Click(b.dock, box.right - 10, box.CenterPoint().y);
    EXPECT_TRUE(edit->Editing());
    // With a maximum of 5, "Okno1" is taken and the keys 2 and 3 are refused. That gives five
    // current changes.
    input.Type(u"Okno123");
    EXPECT_EQ(edit->CurText(), u"Okno1");
    EXPECT_EQ(curChanges, 5) << "one change per keystroke that changed the text";
    EXPECT_EQ(edit->Text(), u"");
    // Backspace makes "Okno" (change 6), and Return commits it as Text with one OnChange.
    input.Press(VK_BACK);
    input.Press(VK_RETURN);
    EXPECT_EQ(edit->Text(), u"Okno");
    EXPECT_EQ(changes, 1);
    input.Click(b.dock, box.right - 10, box.CenterPoint().y);
    // From "Okno", x makes "Oknox" (change 7) and y would be a sixth character, so it is refused.
    input.Type(u"xy");
    EXPECT_EQ(curChanges, 7) << "the second letter is beyond the maximum";
    input.Press(VK_ESCAPE);
    EXPECT_EQ(edit->Text(), u"Okno");
    EXPECT_EQ(edit->CurText(), u"Okno");
    EXPECT_EQ(curChanges, 8) << "the text taken back is told as a change too";
    EXPECT_EQ(changes, 1);
}

// The maximum counts UTF-16 units. An emoji is a surrogate pair, so it is two units.
TEST_F(DxBarTest, AnEditItemTakesAnEmojiWholeAndBackspaceTakesItBackWhole)
{
    BarForm b(NewForm(400, 120), u"Office2010Black");
    auto* edit = b.Item<TdxBarEdit>(u"Title");
    edit->SetWidth(120);
    edit->SetMaxLength(4);
    TdxBarItemLink* link = b.Link(edit);
    b.form->Show();
    input.Pump();
    const TRect box = link->ItemRect();
    input.Click(b.dock, box.right - 10, box.CenterPoint().y);
    ASSERT_TRUE(edit->Editing());
    const std::u16string smile = u"\U0001F600";
    // The second emoji would end past the maximum: none of it stays.
    input.Type(u"a" + smile + smile);
    EXPECT_EQ(edit->CurText(), u"a" + smile);
    input.Press(VK_BACK);
    EXPECT_EQ(edit->CurText(), u"a");
    // Escape ends the edit so the test leaves no editor open.
    input.Press(VK_ESCAPE);
}

TEST_F(DxBarTest, ASubItemOpensItsMenuBelowItAndReturnsTheChoice)
{
    BarForm b(NewForm(400, 200), u"Office2007Blue");
    auto* sub = b.Item<TdxBarSubItem>(u"More");
    auto* a = b.Item<TdxBarButton>(u"Alpha", 0);
    auto* z = b.Item<TdxBarButton>(u"Zeta", 1);
    sub->ItemLinks()->AddItem(a);
    sub->ItemLinks()->AddItem(z);
    int popups = 0;
    sub->OnPopup = [&](TObject*) { ++popups; };
    TdxBarItem* chosen = nullptr;
    for (TdxBarButton* x : {a, z})
        x->OnClick = [&, x](TObject*) { chosen = x; };
    TdxBarItemLink* link = b.Link(sub);
    b.form->Show();
    input.Pump();
    TRect menuRect;
    // The menu's loop is answered here, before the click that opens it. By then the sub-menu's
    // links already have a layout, so their ItemRect has height.
    script.OnWindow(
        [&](HWND menu)
        {
            GetWindowRect(menu, &menuRect);
            EXPECT_NE(z->Links(0)->ItemRect().Height(), 0);
            dxtest::ClickWindow(menu, Centre(z->Links(0)));
        });
    input.Click(b.dock, Centre(link).x, Centre(link).y);
    // The choice comes back from the loop and the chosen item's Click runs, while the sub-item's
    // OnPopup runs once.
    EXPECT_EQ(chosen, z);
    EXPECT_EQ(popups, 1);
    // The menu's top-left is the link's bottom-left corner, converted from dock to screen
    // coordinates.
    const TPoint below = b.dock->ClientToScreen(TPoint(link->ItemRect().left, link->ItemRect().bottom));
    EXPECT_EQ(menuRect.left, below.x);
    EXPECT_EQ(menuRect.top, below.y);
}

TEST_F(DxBarTest, BeginUpdateHoldsTheLayoutUntilTheLastEnd)
{
    BarForm b(NewForm(400, 120), u"Office2007Blue");
    auto* button = b.Item<TdxBarButton>(u"A");
    TdxBarItemLink* link = b.Link(button);
    b.form->Show();
    input.Pump();
    const int width = link->ItemRect().Width();
    // Two begins need two ends. The caption change is held through the first end and laid out only
    // at the second.
    b.manager->BeginUpdate();
    b.manager->BeginUpdate();
    button->SetCaption(u"A much longer caption");
    b.manager->EndUpdate();
    EXPECT_EQ(link->ItemRect().Width(), width);
    b.manager->EndUpdate();
    EXPECT_GT(link->ItemRect().Width(), width);
}

TEST_F(DxBarTest, DeletingAnItemTakesItsLinksAway)
{
    BarForm b(NewForm(400, 120), u"Office2007Blue");
    auto* button = b.Item<TdxBarButton>(u"A");
    auto* sub = b.Item<TdxBarSubItem>(u"Sub");
    // The button is linked twice, once on the bar and once in the sub-item's list. Deleting it
    // removes both links and leaves only the sub-item in the manager.
    b.Link(button);
    sub->ItemLinks()->AddItem(button);
    b.Link(sub);
    EXPECT_EQ(button->LinkCount(), 2);
    delete button;
    EXPECT_EQ(b.bar->ItemLinks()->Count(), 1);
    EXPECT_EQ(sub->ItemLinks()->Count(), 0);
    EXPECT_EQ(b.manager->ItemCount(), 1);
}

} // namespace

namespace
{

// A button that notes, as it goes, whether it still holds a bar manager and whether the manager it
// was made for is still whole (in ~TComponent the object under destruction is no manager any
// more: its members have gone).
class NotingButton : public TdxBarButton
{
public:
    // Holds the state recorded when a NotingButton is destroyed.
    struct Note
    {
        // True when the button still held a bar manager while it was destroyed.
        bool holdsManager;
        // True when the object it was made for was still a TdxBarManager at that moment.
        bool managerWhole;
    };
    // The manager given here is both the button's manager and the object it was made for.
    NotingButton(TdxBarManager* manager, std::vector<Note>& notes)
        : TdxBarButton(manager), m_madeFor(manager), m_notes(notes)
    {
    }
    ~NotingButton() override
    {
        m_notes.push_back({BarManager() != nullptr, dynamic_cast<TdxBarManager*>(m_madeFor) != nullptr});
    }

private:
    // Kept as TComponent* so that the destructor's dynamic_cast tests what the object is at that
    // moment.
    TComponent* m_madeFor;
    std::vector<Note>& m_notes;
};

// Own is made with the manager, so it is the manager's own item. Foreign and menu are made with
// the form and only refer to the manager.
TEST_F(DxBarTest, AManagerEndsItsOwnItemsWhileWholeAndLetsGoOfTheOthers)
{
    // Free runs BeforeDestruction first; a plain delete (an owner's unique_ptr) does not.
    const struct
    {
        const char* way;
        void (*destroy)(TdxBarManager*);
    } ways[] = {
        {"Free", [](TdxBarManager* m) { m->Free(); }},
        {"delete", [](TdxBarManager* m) { delete m; }},
    };
    // Each way of destroying the manager runs on a fresh form, so the two ways do not affect each
    // other.
    for (const auto& way : ways)
    {
        SCOPED_TRACE(way.way);
        BarForm b(NewForm(400, 160), u"Office2007Blue");
        std::vector<NotingButton::Note> notes;
        auto* own = make<NotingButton>(b.manager, notes);
        auto* sub = b.Item<TdxBarSubItem>(u"Sub");
        sub->ItemLinks()->AddItem(own);
        auto* foreign = make<TdxBarButton>(b.form);
        foreign->SetBarManager(b.manager);
        auto* menu = make<TdxBarPopupMenu>(b.form);
        menu->SetBarManager(b.manager);
        menu->ItemLinks()->AddItem(own);
        menu->ItemLinks()->AddItem(foreign);
        b.Link(own);
        b.Link(foreign);
        b.Link(sub);
        b.form->Show();
        input.Pump();

        way.destroy(b.manager);
        // Exactly one note, so only the manager's own item was destroyed; foreign and menu outlive
        // the manager.
        ASSERT_EQ(notes.size(), 1u);
        EXPECT_FALSE(notes[0].holdsManager) << "an item went still holding its manager";
        EXPECT_TRUE(notes[0].managerWhole) << "the manager's own item went after the manager's members";
        EXPECT_EQ(foreign->BarManager(), nullptr);
        EXPECT_EQ(menu->BarManager(), nullptr);
        // The menu's links to the destroyed item are gone, and the link to the item that survives
        // is kept.
        ASSERT_EQ(menu->ItemLinks()->Count(), 1);
        EXPECT_EQ(menu->ItemLinks()->Items(0)->Item(), foreign);
        // The item that stays works without a manager.
        foreign->SetCaption(u"Stays");
        menu->CreateBarControl();
        input.Pump();
        // The form still owns foreign and menu, and freeing it ends them at the end of each pass.
        b.form->Free();
        input.Pump();
    }
}

// After the manager is deleted, the dock holds no bars and no manager. Moving the mouse over it
// and pumping messages then exercises the dock on its own.
TEST_F(DxBarTest, TheManagerMayGoBeforeItsDockControl)
{
    BarForm b(NewForm(400, 120), u"Office2007Blue");
    b.Link(b.Item<TdxBarButton>(u"A"));
    b.form->Show();
    input.Pump();
    delete b.manager;
    EXPECT_EQ(b.dock->BarCount(), 0);
    EXPECT_EQ(b.dock->BarManager(), nullptr);
    input.MoveTo(b.dock);
    input.Pump();
}

} // namespace
