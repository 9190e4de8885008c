/*
 * Checks TdxPopup and the bar-link helpers on a real form. Each popup test builds a popup for a
 * control from a ribbon popup menu holding two unnamed buttons. It then right-clicks through
 * injected input, notes where the menu window appears and closes it with Escape. A hidden ribbon
 * lets the grid case check that the menu is linked to it, while the plain-control case passes
 * none. The last test draws a small image list by hand to compare the fast draw with the blended
 * one.
 */
#include <gtest/gtest.h>

#include <memory>

#include "gui/dx_bar_helpers.h"
#include "gui/dx_popup.h"
#include "platform/controls/extctrls.h"
#include "platform/controls/stdctrls.h"
#include "platform/dx/cx_image_list.h"
#include "platform/dx/dx_ribbon.h"
#include "platform/dx/dx_ribbon_popup_menu.h"
#include "platform/dx/dxbar.h"
#include "platform/testkit/ui_test.h"
#include "platform/ui/ui_hooks.h"
#include "zm/controls/zm_standard_grid.h"

namespace
{

class DxPopupTest : public testkit::UiTest
{
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        form = NewForm(400, 300);
        manager = make<TdxBarManager>(form);
        menu = make<TdxRibbonPopupMenu>(form);
        menu->SetBarManager(manager);
        for (const char16_t* caption : {u"Open", u"Delete"})
        {
            auto* button = make<TdxBarButton>(form);
            button->SetBarManager(manager);
            button->SetCaption(caption);
            menu->ItemLinks()->AddItem(button);
        }
        ribbon = Add<TdxRibbon>(form, 0, 0, 10, 10);
        // Hidden; the tests only read its link with the menu.
        ribbon->SetVisible(false);
    }
    // Right-clicks the control at the client point; answers where the suite's menu opened (screen).
    TPoint RightClickAndDismiss(TControl* control, int x, int y)
    {
        TPoint opened(-1, -1);
        // The script calls this with the window that opens after the click. Its top-left corner is
        // kept, and Escape is pressed and released to close it. If no window opens, the answer
        // stays -1, -1.
        script.OnWindow(
            [&](HWND window)
            {
                RECT r{};
                GetWindowRect(window, &r);
                opened = TPoint(r.left, r.top);
                pal::InjectKey(VK_ESCAPE, true);
                pal::InjectKey(VK_ESCAPE, false);
            });
        input.Click(control, x, y, pal::MouseButton::Right);
        return opened;
    }

    TForm* form = nullptr;
    TdxBarManager* manager = nullptr;
    TdxRibbonPopupMenu* menu = nullptr;
    TdxRibbon* ribbon = nullptr;
};

TEST_F(DxPopupTest, AGridShowsTheSuitesMenuAtTheClickForHeaderAndDataRows)
{
    auto* grid = Add<ZM_standard_grid>(form, 20, 20, 300, 200);
    grid->SetRowCount(6);
    grid->SetFixedRows(1);
    auto* popup = make<TdxPopup>(grid, menu, ribbon);
    EXPECT_EQ(popup->Owner(), form);
    EXPECT_EQ(menu->Ribbon(), ribbon);
    form->Show();
    // The y values 5 and 60 are meant for the header row and a data row; in both cases the menu's
    // corner must be at the click.
    for (int y : {5, 60})
    {
        SCOPED_TRACE(y);
        const TPoint click = testkit::InputDriver::ScreenPoint(grid, 40, y);
        EXPECT_EQ(RightClickAndDismiss(grid, 40, y), click);
        // Gives the closed menu time to go before the next right-click.
        input.Wait(1000);
    }
    EXPECT_FALSE(menu->Visible());
}

TEST_F(DxPopupTest, APlainControlGetsItAsItsPopupMenu)
{
    auto* panel = Add<TPanel>(form, 20, 20, 200, 100);
    auto* edit = Add<TEdit>(panel, 10, 10, 100, 20);
    auto* popup = make<TdxPopup>(edit, menu, nullptr);
    // A control that is not a grid takes the popup as its PopupMenu, and the owner is still the
    // form two levels up.
    EXPECT_EQ(edit->PopupMenu(), popup);
    EXPECT_EQ(popup->Owner(), form);
    EXPECT_EQ(TdxPopup::get_parent_form(edit), form);
    // A form counts as its own parent form.
    EXPECT_EQ(TdxPopup::get_parent_form(form), form);
    EXPECT_EQ(menu->Ribbon(), nullptr);
    form->Show();
    const TPoint click = testkit::InputDriver::ScreenPoint(edit, 30, 5);
    EXPECT_EQ(RightClickAndDismiss(edit, 30, 5), click);
}

TEST_F(DxPopupTest, AControlOnNoFormLeavesItWithoutOwner)
{
    // With no form, nothing owns these objects, so the unique_ptrs free them: the popup first,
    // then the panel.
    std::unique_ptr<TPanel, TObjectDeleter> loose(make<TPanel>(nullptr));
    std::unique_ptr<TdxPopup, TObjectDeleter> popup(make<TdxPopup>(loose.get(), menu, nullptr));
    EXPECT_EQ(popup->Owner(), nullptr);
    EXPECT_EQ(TdxPopup::get_parent_form(loose.get()), nullptr);
    EXPECT_EQ(TdxPopup::get_parent_form(nullptr), nullptr);
    // Detaches the popup from the panel before both are freed.
    loose->SetPopupMenu(nullptr);
}

TEST_F(DxPopupTest, LinkHelpers)
{
    TdxBarItemLinks* links = menu->ItemLinks();
    auto* named = make<TdxBarButton>(form);
    named->SetName(u"btnNamed");
    named->SetBarManager(manager);
    links->AddItem(named);
    links->Add(); // a link of no item
    // The two buttons from SetUp, the named one and the empty link.
    ASSERT_EQ(links->Count(), 4);

    auto* stranger = make<TdxBarButton>(form);
    // An item that has no link in the list changes nothing.
    remove_item_link_from_item_links(links, stranger);
    EXPECT_EQ(links->Count(), 4);
    // Index 1 is the Delete button, so Open, the named button and the empty link remain.
    remove_item_link_from_item_links(links, links->Items(1)->Item());
    EXPECT_EQ(links->Count(), 3);

    // Open has a caption but no name, so it goes; the empty link has no item and stays.
    delete_item_links_without_name(links);
    ASSERT_EQ(links->Count(), 2);
    EXPECT_EQ(links->Items(0)->Item(), named);
    EXPECT_EQ(links->Items(1)->Item(), nullptr);

    const int items = manager->ItemCount();
    // Every link goes, and only the named item is removed from the manager.
    delete_links_with_items(links);
    EXPECT_EQ(links->Count(), 0);
    EXPECT_EQ(manager->ItemCount(), items - 1);
}

TEST_F(DxPopupTest, AFastDrawLeavesOutHalfTransparentPixelsAndKeepsTheBlending)
{
    TcxImageList images(4, 1);
    TBitmap strip;
    strip.SetPixelFormat(pf32bit);
    strip.SetSize(4, 1);
    strip.SetAlphaFormat(afDefined);
    // Opaque red, then red at 60 % and at 40 % opacity (premultiplied), then clear.
    auto* row = static_cast<uint32_t*>(strip.ScanLine(0));
    row[0] = 0xFFFF0000u;
    row[1] = 0x99990000u;
    row[2] = 0x66660000u;
    row[3] = 0x00000000u;
    strip.SetAlphaFormat(afPremultiplied);
    // The strip becomes image 0, with no mask.
    ASSERT_EQ(images.Add(&strip, nullptr), 0);
    auto draw = [&](bool fast)
    {
        TBitmap target(4, 1);
        target.Canvas()->Brush()->SetColor(clWhite);
        target.Canvas()->FillRect(TRect(0, 0, 4, 1));
        if (fast)
            fast_draw_image(&images, target.Canvas(), 0, 0, 0, true);
        else
            images.Draw(target.Canvas(), 0, 0, 0, true);
        return std::vector<TColor>{target.Canvas()->Pixels(0, 0), target.Canvas()->Pixels(1, 0),
                                   target.Canvas()->Pixels(2, 0), target.Canvas()->Pixels(3, 0)};
    };
    const std::vector<TColor> blended = draw(false);
    const std::vector<TColor> fast = draw(true);
    // The fast draw leaves the list's blending setting as it found it: on here, off below.
    EXPECT_TRUE(images.AlphaBlending());
    EXPECT_EQ(fast[0], clRed);
    // The pixel at 60 % coverage is drawn solid red and the one at 40 % not at all, while the
    // blended draw mixes the 60 % pixel with the white.
    EXPECT_EQ(fast[1], clRed);
    EXPECT_EQ(fast[2], clWhite);
    EXPECT_EQ(fast[3], clWhite);
    EXPECT_NE(blended[1], clRed);
    images.SetAlphaBlending(false);
    fast_draw_image(&images, TBitmap(4, 1).Canvas(), 0, 0, 0, true);
    EXPECT_FALSE(images.AlphaBlending());
}

} // namespace
