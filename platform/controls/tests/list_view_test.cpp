// TListView in report style: columns, items, selection, hit tests, keyboard, scrolling and
// custom drawing, through the window system.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/controls/comctrls.h"
#include "platform/controls/forms.h"
#include "platform/ui/ui_hooks.h"

namespace
{
// Fixture: a 300×240 form holds a client-aligned report-style list with row select and no border.
// The first column is pinned at 25 pixels and the second sizes itself. Four 16-pixel state images
// alternate red and green. Each selection change is logged in events as "+" or "-" followed by the
// item's first subitem.
class ListViewTest : public ::testing::Test
{
protected:
    // The form gets designed position and fixed bounds, so client widths and row positions are the
    // same in every test.
    void SetUp() override
    {
        pal::EnsureApplication();
        form = TForm::CreateNew(nullptr);
        form->SetPosition(poDesigned);
        form->SetBounds(40, 40, 300, 240);
        list = new TListView(form);
        static_cast<TControl*>(list)->SetParent(form);
        list->SetAlign(alClient);
        list->SetViewStyle(vsReport);
        list->SetRowSelect(true);
        list->SetBorderStyle(bsNone);
        // Setting width, minimum and maximum all to 25 pins the column, so a later SetWidth(100)
        // is clamped back to 25.
        TListColumn* check = list->Columns()->Add();
        check->SetWidth(25);
        check->SetMinWidth(25);
        check->SetMaxWidth(25);
        TListColumn* name = list->Columns()->Add();
        name->SetCaption(u"Nazwa");
        name->SetAutoSize(true);
        // The colour follows i % 2: images 0 and 2 are red, images 1 and 3 are green. Fill uses
        // state indexes 0 and 1 only, so rows show red, green, red.
        for (int i = 0; i < 4; ++i)
        {
            TBitmap b(16, 16);
            b.Canvas()->Brush()->SetColor(i % 2 ? clGreen : clRed);
            b.Canvas()->FillRect(TRect(0, 0, 16, 16));
            states.Add(&b, nullptr);
        }
        // The list is given the image list after it is filled, and before any items exist.
        list->SetStateImages(&states);
        // The handler reads SubItems()->Strings(0), so every item that is selected needs at least
        // one subitem; Fill gives each item "Kolumna i".
        list->OnSelectItem = [this](TObject*, TListItem* item, bool selected)
        { events.push_back((selected ? u"+" : u"-") + item->SubItems()->Strings(0).u16()); };
    }
    // The list lets go of the member image list before the form is freed. After the form is gone,
    // pending messages are pumped, and input, application and window system are reset, so the next
    // test starts from nothing.
    void TearDown() override
    {
        list->SetStateImages(nullptr);
        form->Free();
        pal::PumpUntilIdle();
        pal::ResetInput();
        pal::ShutdownApplication();
        pal::ResetWindowSystem();
    }
    // BeginUpdate/EndUpdate bracket the adds. Item i gets subitem "Kolumna i", state index i % 2,
    // and i stored as Data, so tests can still tell items apart after inserts or sorts. The form
    // is shown and pumped only afterwards, so layout is done before any measurement.
    void Fill(int count)
    {
        list->Items()->BeginUpdate();
        for (int i = 0; i < count; ++i)
        {
            TListItem* item = list->Items()->Add();
            item->SubItems()->Add(UnicodeString(u"Kolumna ") + UnicodeString(std::to_string(i).c_str()));
            item->SetStateIndex(i % 2);
            item->SetData(reinterpret_cast<void*>(static_cast<intptr_t>(i)));
        }
        list->Items()->EndUpdate();
        form->Show();
        pal::PumpUntilIdle();
    }
    // Injected input takes screen points, so list client coordinates are converted here.
    POINT ScreenOf(int x, int y)
    {
        TPoint p = list->ClientToScreen(TPoint(x, y));
        return POINT{p.x, p.y};
    }
    // The pointer moves to the point first, then the left button goes down and up there. Pumping
    // afterwards lets every handler run before the test checks results.
    void Click(int x, int y)
    {
        pal::InjectMouseMove(ScreenOf(x, y));
        pal::InjectMouseButton(pal::MouseButton::Left, true, ScreenOf(x, y));
        pal::InjectMouseButton(pal::MouseButton::Left, false, ScreenOf(x, y));
        pal::PumpUntilIdle();
    }
    void Key(UINT vk)
    {
        pal::InjectKey(vk, true);
        pal::InjectKey(vk, false);
        pal::PumpUntilIdle();
    }
    // This is the vertical middle of a row below the header. With a 20-pixel header and 17-pixel
    // rows, row 1 gives 20 + 17 + 8 = 45. Indexes past the last item give points in empty space.
    int RowY(int index) { return list->HeaderHeight() + index * list->ItemHeight() + list->ItemHeight() / 2; }

    TForm* form = nullptr;
    TListView* list = nullptr;
    TImageList states{16, 16};
    std::vector<std::u16string> events;
};

// The auto-sized column takes whatever client width the fixed column leaves, and it follows a
// resize of the form.
TEST_F(ListViewTest, ColumnsWithFixedAndAutomaticWidths)
{
    Fill(3);
    EXPECT_EQ(list->Column(0)->Width(), 25);
    EXPECT_EQ(list->Column(1)->Width(), list->ClientWidth() - 25);
    list->Column(0)->SetWidth(100); // held by the maximum
    EXPECT_EQ(list->Column(0)->Width(), 25);
    form->SetWidth(400);
    pal::PumpUntilIdle();
    EXPECT_EQ(list->Column(1)->Width(), list->ClientWidth() - 25);
    EXPECT_EQ(list->ColumnLeft(1), 25);
    EXPECT_GE(list->ItemHeight(), 17); // the 16-pixel state images fit
}

// Insert(1) shifts the old items down, so the item whose Data is 1 moves to index 2. With 4 items,
// Insert(9) and Item(4) are both out of range and throw EListError.
TEST_F(ListViewTest, ItemsAddInsertDeleteClear)
{
    Fill(3);
    TListItem* inserted = list->Items()->Insert(1);
    inserted->SubItems()->Add(u"Nowa");
    EXPECT_EQ(list->Items()->Count(), 4);
    EXPECT_EQ(list->Items()->Item(1), inserted);
    EXPECT_EQ(inserted->Index(), 1);
    EXPECT_EQ(list->Items()->Item(2)->Data(), reinterpret_cast<void*>(1));
    EXPECT_THROW(list->Items()->Insert(9), EListError);
    EXPECT_THROW(list->Items()->Item(4), EListError);
    // Deleting item 0 moves the inserted item up to index 0.
    list->Items()->Delete(0);
    EXPECT_EQ(list->Items()->Item(0), inserted);
    inserted->Delete();
    EXPECT_EQ(list->Items()->Count(), 2);
    list->Items()->Clear();
    EXPECT_EQ(list->Items()->Count(), 0);
    EXPECT_EQ(list->Selected(), nullptr);
}

// Selection is single: selecting item 2 first deselects item 0. The log therefore reads +0, -0,
// +2, and SelCount stays at 1.
TEST_F(ListViewTest, SingleSelectionWithEvents)
{
    Fill(3);
    list->Items()->Item(0)->SetSelected(true);
    list->Items()->Item(2)->SetSelected(true);
    EXPECT_EQ(list->Selected(), list->Items()->Item(2));
    EXPECT_EQ(list->SelCount(), 1);
    EXPECT_EQ(events, (std::vector<std::u16string>{u"+Kolumna 0", u"-Kolumna 0", u"+Kolumna 2"}));
    list->Items()->Delete(2); // deleting the selected item deselects it first
    EXPECT_EQ(list->Selected(), nullptr);
    EXPECT_EQ(events.back(), u"-Kolumna 2");
    list->SetItemIndex(1);
    EXPECT_EQ(list->ItemIndex(), 1);
}

// x = 8 lies inside the 25-pixel first column where the state image is drawn, and x = 60 lies in
// the second column's label. RowY(5) is past the three rows, y = 2 is inside the header, negative
// x is to the left, and a y past the client height is below.
TEST_F(ListViewTest, HitTestsAndItemRectangles)
{
    Fill(3);
    const int y = RowY(1);
    EXPECT_TRUE(list->GetHitTestInfoAt(8, y).Contains(htOnStateIcon));
    EXPECT_TRUE(list->GetHitTestInfoAt(8, y).Contains(htOnItem));
    EXPECT_TRUE(list->GetHitTestInfoAt(60, y).Contains(htOnLabel));
    EXPECT_FALSE(list->GetHitTestInfoAt(60, y).Contains(htOnStateIcon));
    EXPECT_TRUE(list->GetHitTestInfoAt(60, RowY(5)).Contains(htNowhere));
    EXPECT_TRUE(list->GetHitTestInfoAt(60, 2).Contains(htNowhere)); // the header
    EXPECT_TRUE(list->GetHitTestInfoAt(-3, y).Contains(htToLeft));
    EXPECT_TRUE(list->GetHitTestInfoAt(10, list->ClientHeight() + 1).Contains(htBelow));
    EXPECT_EQ(list->GetItemAt(60, y), list->Items()->Item(1));
    EXPECT_EQ(list->GetItemAt(60, RowY(5)), nullptr);
    const TRect bounds = list->Items()->Item(1)->DisplayRect(drBounds);
    EXPECT_EQ(bounds.top, list->HeaderHeight() + list->ItemHeight());
    EXPECT_EQ(bounds.Height(), list->ItemHeight());
    // The state image rectangle of an item is expected to end at x = 18.
    const TRect icon = list->Items()->Item(1)->DisplayRect(drIcon);
    EXPECT_EQ(icon.right, 18);
}

// Twenty items overflow the 240-pixel form, so End has to scroll.
TEST_F(ListViewTest, MouseAndKeyboardSelect)
{
    Fill(20);
    std::vector<THitTests> downs;
    // Each mouse-down records a hit test at the event's coordinates. This checks that those
    // coordinates are list client coordinates.
    list->OnMouseDown = [&](TObject*, TMouseButton, TShiftState, int x, int y)
    { downs.push_back(list->GetHitTestInfoAt(x, y)); };
    Click(80, RowY(2));
    EXPECT_EQ(list->Selected(), list->Items()->Item(2));
    EXPECT_EQ(list->ItemFocused(), list->Items()->Item(2));
    ASSERT_EQ(downs.size(), 1u);
    EXPECT_TRUE(downs[0].Contains(htOnLabel));
    // The moves go 2 → 3, then up twice to 1, End to 19, Home to 0. Page down from top 0 lands on
    // the last row that is fully visible, VisibleRowCount() - 1.
    Key(VK_DOWN);
    EXPECT_EQ(list->ItemIndex(), 3);
    Key(VK_UP);
    Key(VK_UP);
    EXPECT_EQ(list->ItemIndex(), 1);
    Key(VK_END);
    EXPECT_EQ(list->ItemIndex(), 19);
    EXPECT_GT(list->TopItem()->Index(), 0); // scrolled to show it
    Key(VK_HOME);
    EXPECT_EQ(list->ItemIndex(), 0);
    EXPECT_EQ(list->TopItem()->Index(), 0);
    Key(VK_NEXT);
    EXPECT_EQ(list->ItemIndex(), list->VisibleRowCount() - 1);
}

// Forty rows give a scroll range. SB_BOTTOM leaves top = 40 − visible rows, so the last row is at
// the bottom edge.
TEST_F(ListViewTest, ScrollingByBarAndWheel)
{
    Fill(40);
    list->SetFocus();
    SendMessageW(list->Handle(), WM_VSCROLL, SB_LINEDOWN, 0);
    EXPECT_EQ(list->TopItem()->Index(), 1);
    SendMessageW(list->Handle(), WM_VSCROLL, SB_BOTTOM, 0);
    EXPECT_EQ(list->TopItem()->Index(), 40 - list->VisibleRowCount());
    SendMessageW(list->Handle(), WM_VSCROLL, SB_TOP, 0);
    // One notch of −120 scrolls 3 rows down from the top.
    pal::InjectMouseWheel(-120, ScreenOf(60, 60));
    pal::PumpUntilIdle();
    EXPECT_EQ(list->TopItem()->Index(), 3);
    // Three deltas of +40 add up to 120, one notch up, which takes the top back from row 3 to row
    // 0.
    for (int i = 0; i < 3; ++i)
        pal::InjectMouseWheel(40, ScreenOf(60, 60)); // small deltas add up
    pal::PumpUntilIdle();
    EXPECT_EQ(list->TopItem()->Index(), 0);
}

// Item 1 is selected. The custom-draw handler sets a yellow brush for item 2 only and leaves
// default drawing on, so the default paint uses that brush as the row background.
TEST_F(ListViewTest, PaintsStateImagesSelectionAndCustomDraw)
{
    Fill(3);
    list->SetDoubleBuffered(true);
    list->Items()->Item(1)->SetSelected(true);
    list->OnCustomDrawItem = [](TCustomListView* sender, TListItem* item, TCustomDrawState, bool& defaultDraw)
    {
        if (item->Index() == 2) sender->Canvas()->Brush()->SetColor(clYellow);
        defaultDraw = true;
    };
    list->Invalidate();
    pal::PumpUntilIdle();
    // The snapshot covers the whole window, frame included. at() shifts client coordinates by the
    // client origin minus the window origin: with the client at screen (104,64) and the window at
    // (100,60), client (8,45) becomes bitmap (12,49).
    HBITMAP bmp = pal::SnapshotWindow(list->Handle());
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, bmp);
    RECT wr;
    GetWindowRect(list->Handle(), &wr);
    const TPoint o = list->ClientToScreen(TPoint(0, 0));
    auto at = [&](int x, int y) { return GetPixel(dc, x + o.x - wr.left, y + o.y - wr.top); };
    EXPECT_EQ(at(8, RowY(0)), RGB(255, 0, 0));       // state image 0
    // RGB(0,128,0) is the value of clGreen that state image 1 was filled with.
    EXPECT_EQ(at(8, RowY(1)), RGB(0, 128, 0));       // state image 1
    EXPECT_EQ(at(200, RowY(2)), RGB(255, 255, 0));   // custom-drawn background
    EXPECT_NE(at(200, RowY(1)), RGB(255, 255, 255)); // the selected row
    EXPECT_EQ(at(200, RowY(5)), RGB(255, 255, 255)); // below the items
    // The bitmap is selected out again before the DC is deleted, and only then is it deleted
    // itself.
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(bmp);
    // The output folder is created before the form's PNG is written into it.
    std::filesystem::create_directories(std::string(AMBRELON_TEST_OUTPUT) + "/list_view");
    pal::SaveSnapshotPng(
        form->Handle(),
        UnicodeString((std::string(AMBRELON_TEST_OUTPUT) + "/list_view/report.png").c_str()).u16());
}

// The comparator gets the two items as LPARAMs and returns b's Data minus a's. That sorts in
// descending order: with a = 1 and b = 3 it returns 2, so a goes after b.
TEST_F(ListViewTest, CustomSortReordersItems)
{
    Fill(5);
    list->CustomSort(
        [](LPARAM a, LPARAM b, LPARAM) -> int
        {
            return static_cast<int>(reinterpret_cast<intptr_t>(reinterpret_cast<TListItem*>(b)->Data()) -
                                    reinterpret_cast<intptr_t>(reinterpret_cast<TListItem*>(a)->Data()));
        },
        0);
    EXPECT_EQ(list->Items()->Item(0)->Data(), reinterpret_cast<void*>(4));
    EXPECT_EQ(list->Items()->Item(4)->Data(), reinterpret_cast<void*>(0));
}

// Image lists freed while the list uses them: the list lets go of them and paints without.
TEST_F(ListViewTest, FreedImageListsAreDroppedFromTheList)
{
    // The state images are dropped first, so plain is the row height without any images.
    list->SetStateImages(nullptr);
    const int plain = list->ItemHeight();
    auto* small = new TImageList(40, 40);
    auto* checks = new TImageList(16, 16);
    TBitmap b(16, 16);
    checks->Add(&b, nullptr);
    list->SetSmallImages(small);
    list->SetStateImages(checks);
    Fill(3);
    // The 40-pixel small images set the row height to 41.
    EXPECT_EQ(list->ItemHeight(), 41);
    // Freeing the lists alone clears both properties. The row height falls back to plain, and
    // after a repaint the icon rectangle is empty.
    small->Free();
    checks->Free();
    EXPECT_EQ(list->SmallImages(), nullptr);
    EXPECT_EQ(list->StateImages(), nullptr);
    EXPECT_EQ(list->ItemHeight(), plain);
    list->Invalidate();
    pal::PumpUntilIdle();
    EXPECT_EQ(list->Items()->Item(0)->DisplayRect(drIcon).Width(), 0);
}

} // namespace
