/*
 * Drives popup menus through a script: each test queues callbacks with script.OnWindow, OnMenu or
 * ChooseMenu. Those callbacks run as menu windows open, inject keys or clicks, and let Popup
 * return once every menu has closed. Build assembles one menu for most tests: a group caption, two
 * buttons, a sub-menu holding a button and an edit item, and a last button that starts a group.
 * The checks cover layout, keyboard and mouse navigation, sub-menu placement, edit items, check
 * buttons, bounded placement and ribbon colours. They also show that a class-library popup menu
 * and a suite popup menu answer the same keys and scripted answers.
 */
#include <gtest/gtest.h>

#include <functional>

#include "platform/dx/dxribbon.h"
#include "platform/dx/tests/dx_test_support.h"

namespace
{

using dxtest::Centre;
using dxtest::Keys;

// The script's queued answers are used one per menu window, in the order the windows open, as the
// sub-menu tests rely on.
class DxPopupMenuTest : public testkit::UiTest
{
protected:
    // Handles to every item Build adds, so that tests can reach links and events.
    struct Menu
    {
        TdxBarManager* manager;
        TdxRibbonPopupMenu* popup;
        TdxBarSeparator* caption;
        TdxBarButton* first;
        TdxBarButton* second;
        TdxBarSubItem* sub;
        TdxBarButton* inner;
        TdxBarEdit* edit;
        TdxBarButton* last;
    };

    // Items are added in display order, and the caption separator comes first, so keyboard
    // navigation has to step past it.
    Menu Build(TForm* form)
    {
        Menu m{};
        m.manager = make<TdxBarManager>(form);
        // The manager gets an image list because First shows the glyph at index 0.
        m.manager->SetImages(dxtest::MakeGlyphs(form, 16, 6));
        m.popup = make<TdxRibbonPopupMenu>(m.manager);
        // Sets the caption and adds a link to the item in the given list; group puts a line before
        // that link.
        auto add =
            [&](TdxBarItem* item, const UnicodeString& caption, TdxBarItemLinks* links, bool group = false)
        {
            item->SetCaption(caption);
            links->AddItem(item)->SetBeginGroup(group);
        };
        m.caption = make<TdxBarSeparator>(m.manager);
        add(m.caption, u"Show", m.popup->ItemLinks());
        m.first = make<TdxBarButton>(m.manager);
        add(m.first, u"First", m.popup->ItemLinks());
        m.first->SetImageIndex(0);
        m.second = make<TdxBarButton>(m.manager);
        add(m.second, u"Second", m.popup->ItemLinks());
        m.sub = make<TdxBarSubItem>(m.manager);
        add(m.sub, u"Label text", m.popup->ItemLinks());
        m.inner = make<TdxBarButton>(m.manager);
        add(m.inner, u"Inner", m.sub->ItemLinks());
        m.edit = make<TdxBarEdit>(m.manager);
        m.edit->SetWidth(150);
        m.edit->SetMaxLength(25);
        add(m.edit, u"", m.sub->ItemLinks());
        m.last = make<TdxBarButton>(m.manager);
        // Last begins a group, so a line separates the sub-menu item from Last.
        add(m.last, u"Last", m.popup->ItemLinks(), true);
        return m;
    }

    // Pops the menu up, opens the sub-menu and its edit item (holding "Old"), and types; answers
    // the texts OnCurChange saw.
    std::vector<UnicodeString> TypeInEditItem(TForm* form, Menu& m, const std::function<void()>& typing)
    {
        form->Show();
        std::vector<UnicodeString> seen;
        // Records CurText on each change, which follows every keystroke.
        m.edit->OnCurChange = [&](TObject*) { seen.push_back(m.edit->CurText()); };
        // Opening the sub-menu sets the edit text back to Old, so every run starts from the same
        // text.
        m.sub->OnPopup = [&](TObject*) { m.edit->SetText(u"Old"); };
        // The first window is the main menu, where a click on the sub-menu item opens the second
        // window.
        script.OnWindow([&](HWND menu) { dxtest::ClickWindow(menu, Centre(m.sub->Links(0))); });
        // The second window is the sub-menu; clicking the edit item focuses it before the typing
        // runs.
        script.OnWindow(
            [&](HWND menu)
            {
                dxtest::ClickWindow(menu, Centre(m.edit->Links(0)));
                typing();
            });
        m.popup->Popup(100, 100);
        // The handler is cleared after Popup returns because it captures seen, a local of this
        // call, by reference.
        m.edit->OnCurChange = nullptr;
        return seen;
    }
};

TEST_F(DxPopupMenuTest, LinksHaveNoHeightBeforeTheMenuIsBuilt)
{
    TForm* form = NewForm();
    Menu m = Build(form);
    // Before a bar control exists no link has been laid out, so the heights add up to 0.
    int sum = 0;
    for (int i = 0; i < m.popup->ItemLinks()->Count(); ++i)
        sum += m.popup->ItemLinks()->Items(i)->ItemRect().Height();
    EXPECT_EQ(sum, 0);
    EXPECT_FALSE(m.popup->HasBarControl());
    // Creating the bar control lays the links out, giving each of them a height.
    m.popup->CreateBarControl();
    EXPECT_TRUE(m.popup->HasBarControl());
    for (int i = 0; i < m.popup->ItemLinks()->Count(); ++i)
        EXPECT_GT(m.popup->ItemLinks()->Items(i)->ItemRect().Height(), 0);
    // The line before the last item is no part of a link.
    EXPECT_GT(m.last->Links(0)->ItemRect().top, m.sub->Links(0)->ItemRect().bottom);
}

TEST_F(DxPopupMenuTest, KeysMoveThroughTheMenuAndEnterChooses)
{
    TForm* form = NewForm();
    Menu m = Build(form);
    form->Show();
    int popups = 0, closeUps = 0;
    // The counters show one popup and one close-up for each Popup call.
    m.popup->OnPopup = [&](TObject*) { ++popups; };
    m.popup->OnCloseUp = [&](TObject*) { ++closeUps; };
    std::vector<UnicodeString> clicks;
    for (TdxBarButton* b : {m.first, m.second, m.last})
        b->OnClick = [&, b](TObject*)
        {
            EXPECT_EQ(pal::DxOpenMenuWindow(), nullptr) << "the click runs once the menu is gone";
            clicks.push_back(b->Caption());
        };
    // Down skips the group caption; Up from the top wraps to the last item.
    script.OnWindow([](HWND) { Keys({VK_DOWN, VK_DOWN, VK_RETURN}); });
    // The first Down passes the caption and lands on First, the second lands on Second, and Enter
    // chooses it.
    m.popup->Popup(200, 200);
    script.OnWindow([](HWND) { Keys({VK_UP, VK_RETURN}); });
    m.popup->Popup(200, 200);
    EXPECT_EQ(clicks, (std::vector<UnicodeString>{u"Second", u"Last"}));
    // LastChosen holds the item chosen in the most recent Popup.
    EXPECT_EQ(m.popup->LastChosen(), m.last);
    EXPECT_EQ(popups, 2);
    EXPECT_EQ(closeUps, 2);
    script.OnWindow([](HWND) { Keys({VK_DOWN, VK_ESCAPE}); });
    m.popup->Popup(200, 200);
    // A menu closed with Esc sets LastChosen back to null and fires no click.
    EXPECT_EQ(m.popup->LastChosen(), nullptr);
    EXPECT_EQ(clicks.size(), 2u);
}

TEST_F(DxPopupMenuTest, TheMouseChoosesAndAClickOutsideDismisses)
{
    TForm* form = NewForm();
    Menu m = Build(form);
    form->Show();
    script.OnWindow([&](HWND menu) { dxtest::ClickWindow(menu, Centre(m.first->Links(0))); });
    m.popup->Popup(150, 150);
    EXPECT_EQ(m.popup->LastChosen(), m.first);
    // A click on the group caption chooses nothing; one outside closes the menu.
    script.OnWindow(
        [&](HWND menu)
        {
            dxtest::ClickWindow(menu, Centre(m.caption->Links(0)));
            // The point (-50, -50) lies outside the menu window, so this click closes the menu.
            dxtest::ClickWindow(menu, TPoint(-50, -50));
        });
    m.popup->Popup(150, 150);
    EXPECT_EQ(m.popup->LastChosen(), nullptr);
}

TEST_F(DxPopupMenuTest, ASubMenuOpensBesideItsItemAndItsChoiceEndsBothMenus)
{
    TForm* form = NewForm();
    Menu m = Build(form);
    form->Show();
    int subPopups = 0;
    m.sub->OnPopup = [&](TObject*) { ++subPopups; };
    int innerClicks = 0;
    m.inner->OnClick = [&](TObject*) { ++innerClicks; };
    RECT outer{}, inner{};
    script.OnWindow(
        [&](HWND menu)
        {
            // The outer menu's screen rectangle, kept to place the sub-menu against it.
            GetWindowRect(menu, &outer);
            // End reaches Last, Up moves to the sub-menu item, and Right opens its sub-menu.
            Keys({VK_END, VK_UP, VK_RIGHT});
        });
    script.OnWindow(
        [&](HWND menu)
        {
            GetWindowRect(menu, &inner);
            Keys({VK_DOWN, VK_DOWN, VK_RETURN}); // two items: the second Down wraps to the first
        });
    // One Popup call runs both windows, and a choice in the sub-menu closes both of them.
    m.popup->Popup(100, 100);
    EXPECT_EQ(subPopups, 1);
    EXPECT_EQ(innerClicks, 1);
    EXPECT_EQ(m.popup->LastChosen(), m.inner);
    // The sub-menu's left edge sits 2 pixels inside the outer menu's right edge.
    EXPECT_EQ(inner.left, outer.right - 2);
    // Left (or Esc) closes only the sub-menu; the mouse opens it too.
    script.OnWindow([&](HWND menu) { dxtest::ClickWindow(menu, Centre(m.sub->Links(0))); });
    script.OnWindow([&](HWND) { Keys({VK_LEFT}); });
    // Back in the first menu, which the test ends with Esc once the sub-menu closed.
    m.popup->OnCloseUp = nullptr;
    // Both queued answers are used up by the time the sub-menu closes, so the outer menu's wait
    // ends with EModalNotAnswered thrown out of Popup.
    EXPECT_THROW(m.popup->Popup(100, 100), EModalNotAnswered) << "the first menu waits for more input";
}

TEST_F(DxPopupMenuTest, AnEditItemInASubMenuReportsEveryKeystroke)
{
    TForm* form = NewForm();
    Menu m = Build(form);
    const std::vector<UnicodeString> seen = TypeInEditItem(form, m,
                                                           []
                                                           {
                                                               // Backspace arrives as raw key-down and key-up
                                                               // events, and the text that follows arrives as
                                                               // characters, one of them outside ASCII.
                                                               pal::InjectKey(VK_BACK, true);
                                                               pal::InjectKey(VK_BACK, false);
                                                               pal::InjectText(u"ł!");
                                                               // Enter accepts the text without choosing an item,
                                                               // and each Esc then closes one menu.
                                                               Keys({VK_RETURN, VK_ESCAPE, VK_ESCAPE});
                                                           });
    // Backspace takes Old to Ol, and each injected character adds one more notice.
    EXPECT_EQ(seen, (std::vector<UnicodeString>{u"Ol", u"Olł", u"Olł!"}));
    EXPECT_EQ(m.edit->Text(), u"Olł!");
    EXPECT_EQ(m.popup->LastChosen(), nullptr);
}

TEST_F(DxPopupMenuTest, EscInAnEditItemTakesItsTextBackAndClosesEveryMenu)
{
    TForm* form = NewForm();
    Menu m = Build(form);
    // One Esc is all it takes: no menu waits for more input.
    const std::vector<UnicodeString> seen = TypeInEditItem(form, m,
                                                           []
                                                           {
                                                               pal::InjectText(u"ab");
                                                               Keys({VK_ESCAPE});
                                                           });
    // Typing a and b gives Olda and Oldab; Esc then restores Old and reports that as a change too.
    EXPECT_EQ(seen, (std::vector<UnicodeString>{u"Olda", u"Oldab", u"Old"}));
    EXPECT_EQ(m.edit->Text(), u"Old");
    EXPECT_EQ(pal::DxOpenMenuWindow(), nullptr);
    EXPECT_EQ(m.popup->LastChosen(), nullptr);
}

TEST_F(DxPopupMenuTest, ACheckButtonThatKeepsTheMenuOpenTogglesInPlace)
{
    TForm* form = NewForm();
    Menu m = Build(form);
    form->Show();
    // A check button that leaves the menu open toggles Down on each click.
    m.first->SetButtonStyle(bsChecked);
    m.first->SetCloseSubMenuOnClick(false);
    int clicks = 0;
    m.first->OnClick = [&](TObject*)
    {
        ++clicks;
        EXPECT_NE(pal::DxOpenMenuWindow(), nullptr) << "still open";
    };
    script.OnWindow(
        [&](HWND menu)
        {
            dxtest::ClickWindow(menu, Centre(m.first->Links(0)));
            // After the first click, Down and Up come back to First and three Enters toggle it
            // three more times, four clicks in all; an even count leaves Down false, and Esc
            // closes the menu.
            Keys({VK_DOWN, VK_UP, VK_RETURN, VK_RETURN, VK_RETURN, VK_ESCAPE});
        });
    m.popup->Popup(100, 100);
    EXPECT_EQ(clicks, 4);
    EXPECT_FALSE(m.first->Down());
    EXPECT_EQ(m.popup->LastChosen(), nullptr);
}

TEST_F(DxPopupMenuTest, PopupExKeepsInsideTheOwnerBoundsAndFlipsAboveTheOwner)
{
    TForm* form = NewForm();
    Menu m = Build(form);
    form->Show();
    RECT shown{};
    auto record = [&](HWND menu)
    {
        GetWindowRect(menu, &shown);
        Keys({VK_ESCAPE});
    };
    // The bounds span x from 100 to 400 and y from 100 to 700.
    const TRect bounds(100, 100, 400, 700);
    script.OnWindow(record);
    // Asked for at x 400, the bounds' right edge, the menu moves left so that its right edge is
    // 400, while its top stays at 500.
    m.popup->PopupEx(400, 500, 0, 0, false, &bounds, false, nullptr);
    EXPECT_EQ(shown.right, 400) << "right-aligned at the bounds' edge";
    EXPECT_EQ(shown.top, 500);
    // Near the bottom of the work area the menu goes above its owner.
    script.OnWindow(record);
    // Here the menu opens upward: its bottom lands at 1030 - 22 = 1008, and its left stays at 300.
    m.popup->PopupEx(300, 1030, -40, 22, false, nullptr, false, nullptr);
    EXPECT_EQ(shown.bottom, 1030 - 22);
    EXPECT_EQ(shown.left, 300);
}

TEST_F(DxPopupMenuTest, ARibbonPopupMenuPaintsInItsRibbonsScheme)
{
    TForm* form = NewForm();
    Menu m = Build(form);
    auto* ribbon = make<TdxRibbon>(form);
    m.popup->SetRibbon(ribbon);
    form->Show();
    for (const char16_t* scheme : {u"Office2010Black", u"Office2007Blue", u"Office2013White"})
    {
        ribbon->SetColorSchemeName(scheme);
        TColor back = clNone;
        script.OnWindow(
            [&](HWND menu)
            {
                // The menu has to finish painting before its pixels are read.
                pal::PumpUntilIdle();
                HDC dc = GetDC(menu);
                const TRect r = m.second->Links(0)->ItemRect();
                // Samples 4 pixels in from the right end of Second's rectangle, at mid height.
                back = static_cast<TColor>(GetPixel(dc, r.right - 4, r.CenterPoint().y));
                ReleaseDC(menu, dc);
                Keys({VK_ESCAPE});
            });
        m.popup->Popup(100, 100);
        // GetPixel answers plain RGB, so the scheme colour goes through ColorToRGB before the
        // comparison.
        EXPECT_EQ(back, ColorToRGB(ribbon->ColorScheme()->Colors().menuBack)) << UnicodeString(scheme).utf8();
    }
    // Deleting the ribbon clears the popup's reference to it.
    delete ribbon;
    EXPECT_EQ(m.popup->Ribbon(), nullptr);
}

// The same entries in a class-library popup menu and in a suite's popup menu; Paste is disabled.
struct TwinMenus
{
    // Holds five entries, the separator line among them.
    TPopupMenu* classic = nullptr;
    // Holds four buttons, with a group line before Copy where the classic menu has its separator.
    TdxBarPopupMenu* suite = nullptr;
    // Captions of clicked entries from both menus, in the order they were clicked.
    std::vector<UnicodeString> clicks;

    explicit TwinMenus(TForm* form)
    {
        classic = make<TPopupMenu>(form);
        auto* manager = make<TdxBarManager>(form);
        suite = make<TdxBarPopupMenu>(manager);
        const char16_t* captions[] = {u"&Open", u"-", u"&Copy", u"&Paste", u"&Delete"};
        for (const char16_t* caption : captions)
        {
            // A separator goes only into the classic menu; the suite marks the same place by
            // starting a group at Copy.
            const bool line = caption == UnicodeString(u"-");
            auto* item = make<TMenuItem>(classic);
            item->SetCaption(caption);
            // Paste is disabled in both menus, so it can never be chosen.
            item->SetEnabled(caption != UnicodeString(u"&Paste"));
            item->OnClick = [this, item](TObject*) { clicks.push_back(item->Caption()); };
            classic->Items()->Add(item);
            if (line) continue;
            auto* button = make<TdxBarButton>(manager);
            button->SetCaption(caption);
            button->SetEnabled(item->Enabled());
            button->OnClick = [this, button](TObject*) { clicks.push_back(button->Caption()); };
            suite->ItemLinks()->AddItem(button)->SetBeginGroup(caption == UnicodeString(u"&Copy"));
        }
    }
};

// One engine answers the keys of both kinds of menu: Home and End, Up and Down over lines and
// disabled entries, Left and Right only for sub-menus, the underlined letter.
TEST_F(DxPopupMenuTest, BothKindsOfMenuAnswerTheSameKeys)
{
    TForm* form = NewForm();
    form->Show();
    TwinMenus menus(form);
    // For example, Down, Down goes from Open across the line to Copy, and 'D' chooses Delete by
    // its underlined letter without Enter.
    struct Case
    {
        std::vector<UINT> keys;
        const char16_t* chosen;
    } cases[] = {
        {{VK_HOME, VK_RETURN}, u"&Open"},
        {{VK_END, VK_RETURN}, u"&Delete"},
        {{VK_DOWN, VK_DOWN, VK_RETURN}, u"&Copy"},
        {{VK_END, VK_UP, VK_UP, VK_RETURN}, u"&Copy"},
        {{VK_UP, VK_DOWN, VK_RETURN}, u"&Open"},
        {{'D'}, u"&Delete"},
        {{VK_LEFT, VK_HOME, VK_RETURN}, u"&Open"},
        {{VK_HOME, VK_RIGHT, VK_DOWN, VK_RETURN}, u"&Copy"},
        {{VK_END, VK_ESCAPE}, nullptr},
    };
    auto press = [](const std::vector<UINT>& keys)
    {
        for (UINT vk : keys)
        {
            pal::InjectKey(vk, true);
            pal::InjectKey(vk, false);
        }
    };
    for (const Case& c : cases)
    {
        // The trace prints the keys, so a failure names its case.
        SCOPED_TRACE(testing::PrintToString(c.keys));
        const std::vector<UnicodeString> expected =
            c.chosen ? std::vector<UnicodeString>{c.chosen, c.chosen} : std::vector<UnicodeString>{};
        menus.clicks.clear();
        // OnMenu answers the classic menu and OnWindow answers the suite's window, and both press
        // the same keys.
        script.OnMenu([&](HWND, TMenuItem*) { press(c.keys); });
        menus.classic->Popup(100, 100);
        script.OnWindow([&](HWND) { press(c.keys); });
        menus.suite->Popup(100, 100);
        EXPECT_EQ(menus.clicks, expected);
    }
}

// A scripted answer names the entry by its caption in either kind of menu, sub-menus included; a
// missing or disabled entry fails the answer and closes the menus.
TEST_F(DxPopupMenuTest, ScriptedAnswersChooseInBothKindsOfMenu)
{
    TForm* form = NewForm();
    form->Show();
    TwinMenus menus(form);
    // An answer may leave out the & marker and use any letter case, as copy shows.
    script.ChooseMenu(u"copy");
    menus.classic->Popup(100, 100);
    script.ChooseMenu(u"Copy");
    menus.suite->Popup(100, 100);
    EXPECT_EQ(menus.clicks, (std::vector<UnicodeString>{u"&Copy", u"&Copy"}));
    // Paste is disabled, Cut does not exist, and Copy has no sub-menu, so each answer fails in
    // both menus.
    for (const char16_t* answer : {u"Paste", u"Cut", u"Copy/More"})
    {
        SCOPED_TRACE(UnicodeString(answer).utf8());
        script.ChooseMenu(answer);
        EXPECT_THROW(menus.classic->Popup(100, 100), EModalNotAnswered);
        script.ChooseMenu(answer);
        EXPECT_THROW(menus.suite->Popup(100, 100), EModalNotAnswered);
        // A failed answer leaves no menu open.
        EXPECT_EQ(pal::InnermostMenu(), nullptr);
    }
    EXPECT_EQ(menus.clicks.size(), 2u);

    // A sub-menu's entry, and a check button that keeps the menu open: clicked once, then closed.
    Menu m = Build(form);
    int inner = 0, first = 0;
    m.inner->OnClick = [&](TObject*) { ++inner; };
    m.first->SetButtonStyle(bsChecked);
    m.first->SetCloseSubMenuOnClick(false);
    m.first->OnClick = [&](TObject*) { ++first; };
    // A slash separates a sub-menu's caption from the entry inside it.
    script.ChooseMenu(u"Label text/Inner");
    m.popup->Popup(100, 100);
    script.ChooseMenu(u"First");
    m.popup->Popup(100, 100);
    EXPECT_EQ(inner, 1);
    EXPECT_EQ(first, 1);
    EXPECT_TRUE(m.first->Down());
    EXPECT_EQ(pal::InnermostMenu(), nullptr);
    // Every queued answer has been used.
    EXPECT_EQ(script.PendingAnswers(), 0u);
}

} // namespace
