// The library's list box: a virtual list of a million items that asks only for the items it
// shows, the top-index event before the new texts, LB_GETTEXT bounded by the length it answered,
// each list box with its own top index and blocking, colours by focus, Enter, and streaming.

#include <memory>

#include "platform/controls/forms.h"
#include "platform/controls/stdctrls.h"
#include "platform/rtl/classes.h"
#include "platform/testkit/ui_test.h"
#include "zm/controls/zm_list_box.h"

namespace
{

// Tests ZM_list_box in virtual mode. Each box made by the fixture reports a million items and
// supplies its texts through OnGetData. OnGetData counts every request in asked and logs it, so a
// test can tell how many items were fetched and in what order relative to OnTopIndexChanged. The
// tests act through window messages, keyboard and wheel input, and Items. They check the blocking
// of text requests during the top-index event, the bounds on copied text, clearing and count
// rules, focus colours, Enter, and streaming.
constexpr int kItems = 1000000;
constexpr int kRows = 10; // items of 16 px in the client area

class ZmListBox : public testkit::UiTest
{
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        form = NewForm(400, 260);
        list = AddVirtual(10, 10);
        next = Add<TEdit>(form, 10, 200, 100, 21);
        form->Show();
        input.Pump();
    }
    ZM_list_box* AddVirtual(int left, int top)
    {
        // The height is kRows rows of 16 px plus 4 px, so exactly kRows items fit. End therefore
        // puts the top at kItems - kRows.
        auto* box = Add<ZM_list_box>(form, left, top, 160, 4 + kRows * 16);
        box->set_virtual(true);
        box->set_count(kItems);
        // Each call adds one to asked and logs "text N". A non-zero column is appended as /column,
        // and the colour is red for the fixture's own list and blue for any other box.
        box->OnGetData = [this](TWinControl* sender, int index, int column, AnsiString& text, TColor* color)
        {
            ++asked;
            log.push_back(u"text " + IntToStr(index));
            text = AnsiString(u"Pozycja żółta " + IntToStr(index) + (column ? u"/" + IntToStr(column) : u""));
            if (color) *color = sender == list ? clRed : clBlue;
        };
        return box;
    }
    TForm* form = nullptr;
    ZM_list_box* list = nullptr;
    TEdit* next = nullptr;
    int asked = 0;
    std::vector<UnicodeString> log;
};

TEST_F(ZmListBox, AVirtualListOfAMillionItemsAsksOnlyForTheItemsInView)
{
    EXPECT_EQ(list->get_count(), kItems);
    EXPECT_EQ(list->Count(), kItems);
    EXPECT_EQ(list->Items()->Strings(999999), u"Pozycja żółta 999999");
    asked = 0;
    list->Invalidate();
    input.Pump();
    // Each item drawn asks its length and its text.
    EXPECT_EQ(asked, 2 * kRows);
    list->SetFocus();
    input.Pump();
    asked = 0;
    input.Press(VK_END);
    // End scrolls to the last full page, with 1000000 - 10 = 999990 at the top. Only those ten
    // rows are fetched, ending with item 999999.
    EXPECT_EQ(list->TopIndex(), kItems - kRows);
    EXPECT_EQ(asked, 2 * kRows);
    EXPECT_EQ(log.back(), u"text 999999");
    asked = 0;
    // The two wheel notches move the top up 6 rows, to 999984, and the page-up message moves it up
    // another kRows, to 999974. Together they cause 4 * kRows requests, which is two full repaints
    // of kRows rows, each asking length and text.
    input.Wheel(list, 2);
    EXPECT_EQ(list->TopIndex(), kItems - kRows - 6);
    SendMessageW(list->Handle(), WM_VSCROLL, SB_PAGEUP, 0);
    input.Pump();
    EXPECT_EQ(list->TopIndex(), kItems - 2 * kRows - 6);
    EXPECT_EQ(asked, 4 * kRows);
    Snapshot(form, u"zm_list_box_virtual_end");
}

TEST_F(ZmListBox, TheTopIndexEventComesBeforeTheNewTextsAndRefusesTextsAskedInside)
{
    LRESULT inside = 0;
    // While the event is running, the handler logs the change and asks for the new top item's
    // length. The box refuses with LB_ERR, and the log shows the event before the first text of
    // item 500.
    list->OnTopIndexChanged = [&](TObject*, int oldTop, int newTop)
    {
        log.push_back(u"top " + IntToStr(oldTop) + u">" + IntToStr(newTop));
        inside = SendMessageW(list->Handle(), LB_GETTEXTLEN, static_cast<WPARAM>(newTop), 0);
    };
    log.clear();
    list->SetTopIndex(500);
    input.Pump();
    ASSERT_GE(log.size(), 3u);
    EXPECT_EQ(log[0], u"top 0>500");
    EXPECT_EQ(log[1], u"text 500");
    EXPECT_EQ(inside, LB_ERR);
    log.clear();
    SendMessageW(list->Handle(), WM_VSCROLL, SB_LINEDOWN, 0);
    input.Pump();
    EXPECT_EQ(log.front(), u"top 500>501");
    EXPECT_EQ(std::count(log.begin(), log.end(), UnicodeString(u"top 500>501")), 1) << "once per change";
}

TEST_F(ZmListBox, AThrowingTopIndexHandlerDoesNotLeaveTheListBlocked)
{
    // The handler throws on every change. SetTopIndex itself is not expected to throw here; the
    // exception surfaces on the next text request, and the request after it is answered normally.
    list->OnTopIndexChanged = [](TObject*, int, int) { throw Exception(u"refused"); };
    list->SetTopIndex(50);
    EXPECT_THROW(list->Items()->Strings(50), Exception);
    EXPECT_EQ(list->Items()->Strings(51), u"Pozycja żółta 51") << "texts are answered again";
}

TEST_F(ZmListBox, EachListBoxKeepsItsOwnTopIndexAndBlocking)
{
    // The second box counts into the same asked and log. Reading its item from inside the first
    // box's event checks that the blocking belongs to each box separately.
    ZM_list_box* second = AddVirtual(200, 10);
    std::vector<UnicodeString> events;
    UnicodeString readInside;
    list->OnTopIndexChanged = [&](TObject*, int oldTop, int newTop)
    {
        events.push_back(u"first " + IntToStr(oldTop) + u">" + IntToStr(newTop));
        // Another list box is not blocked by this one's event.
        readInside = second->Items()->Strings(7);
    };
    second->OnTopIndexChanged = [&](TObject*, int oldTop, int newTop)
    { events.push_back(u"second " + IntToStr(oldTop) + u">" + IntToStr(newTop)); };
    input.Pump();
    list->SetTopIndex(100);
    input.Pump();
    second->SetTopIndex(5);
    input.Pump();
    list->SetTopIndex(90);
    input.Pump();
    // The second box reports its own old top of 0, not the first box's 100.
    EXPECT_EQ(events, (std::vector<UnicodeString>{u"first 0>100", u"second 0>5", u"first 100>90"}));
    EXPECT_EQ(readInside, u"Pozycja żółta 7");
}

TEST_F(ZmListBox, GetTextNeverCopiesMoreThanTheLengthItAnswered)
{
    // The application's text grows between the two questions: the buffer sized by LB_GETTEXTLEN
    // must still not be overrun.
    int calls = 0;
    // Each call returns a longer text: 4 characters, then 44, then 84. This makes LB_GETTEXT
    // produce more than LB_GETTEXTLEN just reported.
    list->OnGetData = [&](TWinControl*, int, int, AnsiString& text, TColor*)
    { text = AnsiString(std::string(static_cast<size_t>(4 + 40 * calls++), 'x').c_str()); };
    HWND h = list->Handle();
    LRESULT length = SendMessageW(h, LB_GETTEXTLEN, 3, 0);
    ASSERT_EQ(length, 4);
    // The buffer holds exactly length characters plus the terminator. LB_GETTEXT must stop at 4
    // even though its own request produces 44 characters.
    auto buffer = std::make_unique<char16_t[]>(static_cast<size_t>(length) + 1);
    EXPECT_EQ(SendMessageW(h, LB_GETTEXT, 3, reinterpret_cast<LPARAM>(buffer.get())), 4);
    EXPECT_EQ(std::u16string(buffer.get()), u"xxxx");
    // Items reads through the same two messages.
    calls = 0;
    EXPECT_EQ(list->Items()->Strings(3), u"xxxx");
    calls = 0;
    // kItems is one past the last index and -1 is below the first. Both return LB_ERR before
    // OnGetData runs, so calls stays 0.
    EXPECT_EQ(SendMessageW(h, LB_GETTEXT, kItems, reinterpret_cast<LPARAM>(buffer.get())), LB_ERR);
    EXPECT_EQ(SendMessageW(h, LB_GETTEXTLEN, static_cast<WPARAM>(-1), 0), LB_ERR);
    EXPECT_EQ(calls, 0) << "indexes outside the list never reach the application";
}

TEST_F(ZmListBox, ResetContentKeepsAVirtualListAndCountZeroEmptiesIt)
{
    // Clearing Items of a virtual list leaves the count at a million. A negative set_count ends
    // with a count of 0.
    list->Items()->Clear();
    EXPECT_EQ(list->Count(), kItems);
    list->set_count(-5);
    EXPECT_EQ(list->get_count(), 0);
    EXPECT_EQ(list->Count(), 0);
    // After leaving virtual mode Items holds real strings. GetString returns an item converted to
    // the system code page, checked byte by byte.
    list->set_virtual(false);
    list->Items()->SetText(u"Ąb\nCd");
    EXPECT_EQ(list->get_count(), 2);
    EXPECT_STREQ(list->GetString(0, 0, nullptr), "\xA5"
                                                 "b")
        << "the item's text in the system code page";
    list->Items()->Clear();
    EXPECT_EQ(list->get_count(), 0);
}

TEST_F(ZmListBox, GetStringPassesTheColumnAndTheColourOfVirtualItems)
{
    // clNone is a start value that the handler must overwrite. The fixture's handler gives clRed
    // for this box and appends the column.
    TColor color = clNone;
    EXPECT_EQ(AnsiString(list->GetString(12, 2, &color)), AnsiString(u"Pozycja żółta 12/2"));
    EXPECT_EQ(color, clRed);
}

TEST_F(ZmListBox, ColoursFollowTheFocusAndEnterMovesOn)
{
    next->SetFocus();
    input.Pump();
    // The expectations read index 1 as the unfocused background, index 3 as the focused background
    // and index 2 as the focused font colour. With only two items, the pixel at (80, 100) lies
    // below them and shows the background itself.
    list->set_color(1, clYellow);
    list->set_color(3, clAqua);
    list->set_color(2, clNavy);
    list->set_count(2);
    input.Pump();
    EXPECT_EQ(list->Color(), clYellow);
    EXPECT_EQ(testkit::PixelAt(list, 80, 100), ColorToRGB(clYellow));
    list->SetFocus();
    input.Pump();
    EXPECT_EQ(list->Color(), clAqua);
    EXPECT_EQ(list->Font()->Color(), clNavy);
    EXPECT_EQ(testkit::PixelAt(list, 80, 100), ColorToRGB(clAqua));
    Snapshot(form, u"zm_list_box_focused");
    // Enter moves the focus to the next control, and the background goes back to the unfocused
    // colour.
    input.Press(VK_RETURN);
    EXPECT_TRUE(next->Focused());
    EXPECT_EQ(list->Color(), clYellow);
}

TEST_F(ZmListBox, VirtualModeAndCountComeFromAStream)
{
    auto stream = std::make_unique<TMemoryStream>();
    {
        // The source has no owner and is deleted after writing, so the loaded box can get its
        // settings only from the stream.
        auto* source = make<ZM_list_box>(nullptr);
        source->set_virtual(true);
        source->set_count(12345);
        source->set_color(3, clLime);
        stream->WriteComponent(source);
        delete source;
    }
    auto* loaded = make<ZM_list_box>(form);
    stream->SetPosition(0);
    stream->ReadComponent(loaded);
    EXPECT_TRUE(loaded->Virtual());
    EXPECT_EQ(loaded->get_count(), 12345);
    EXPECT_EQ(loaded->get_color(3), clLime);
    // A parent and bounds are given before Handle() is used. LB_GETCOUNT then reads the count from
    // the new window, and LBS_NODATA in its style shows a data-less list.
    loaded->SetParent(form);
    loaded->SetBounds(200, 10, 100, 100);
    EXPECT_EQ(SendMessageW(loaded->Handle(), LB_GETCOUNT, 0, 0), 12345) << "sent when the window is made";
    EXPECT_NE(GetWindowLongW(loaded->Handle(), GWL_STYLE) & LBS_NODATA, 0);
}

} // namespace
