/*
 * Checks ZM_window_config, one stored form geometry with a data text and an Id, and
 * ZM_windows_config, a collection of them looked up by Id with one main-window item, all through
 * FormGeometry values. get copies stored values onto a form and keeps at least 100 pixels of it on
 * the desktop; set stores either the form's bounds or its normal-position rectangle, chosen by
 * show command. The last tests publish the collection from a ZM_config subclass and compare the
 * XML written on destruction and read at construction.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "zm/base/tests/settings_file_test.h"
#include "zm/base/zm_config.h"
#include "zm/base/zm_window_config.h"
#include "zm/base/zm_windows_config.h"

namespace
{

// A form on a desktop from (0, 0) to (1920, 1080).
FormGeometry Form(int left, int top, int width, int height)
{
    // wsMaximized is preset so a test can see whether get overwrites the state; the 1920 by 1080
    // desktop sets the limits the clamping uses.
    FormGeometry form;
    form.Left = left;
    form.Top = top;
    form.Width = width;
    form.Height = height;
    form.WindowState = wsMaximized;
    form.Desktop = RECT{0, 0, 1920, 1080};
    return form;
}

TEST(WindowConfig, NewItemChangesOnlyTheState)
{
    ZM_windows_config windows;
    auto* item = static_cast<ZM_window_config*>(windows.Add());
    EXPECT_EQ(item->Left(), ZM_window_config::NotSet);
    EXPECT_EQ(item->Top(), ZM_window_config::NotSet);
    EXPECT_EQ(item->Width(), ZM_window_config::NotSet);
    EXPECT_EQ(item->Height(), ZM_window_config::NotSet);
    EXPECT_EQ(item->WindowState(), wsNormal);
    FormGeometry form = Form(10, 20, 300, 200);
    // Nothing is stored, so the bounds stay and only the state is set, to the item's wsNormal.
    EXPECT_EQ(item->get(form), "");
    EXPECT_EQ(form.Left, 10);
    EXPECT_EQ(form.Top, 20);
    EXPECT_EQ(form.Width, 300);
    EXPECT_EQ(form.Height, 200);
    EXPECT_EQ(form.WindowState, wsNormal);
}

TEST(WindowConfig, RestoringKeepsPartOfTheFormOnTheDesktop)
{
    // Worked through: left -5000 with width 800 gives -700, whose right edge is at 100; left 1900
    // gives 1920 - 100 = 1820; top -5000 with height 600 gives -500, and top 1000 on the 1080
    // desktop gives 980.
    const struct
    {
        int left, top, width, height;
        int expectLeft, expectTop;
    } cases[] = {
        {-5000, 10, 800, 600, -700, 10},   // 100 pixels stay visible at the left
        {1900, 10, 800, 600, 1820, 10},    // and at the right
        {100, -5000, 800, 600, 100, -500}, // top
        {100, 1000, 800, 600, 100, 980},   // bottom
        {-700, 980, 800, 600, -700, 980},  // exactly 100 pixels visible: kept
        {-701, 981, 800, 600, -700, 980},  {50, 60, 800, 600, 50, 60},
    };
    for (const auto& c : cases)
    {
        ZM_windows_config windows;
        auto* item = static_cast<ZM_window_config*>(windows.Add());
        item->SetLeft(c.left);
        item->SetTop(c.top);
        item->SetWidth(c.width);
        item->SetHeight(c.height);
        item->SetData("payload");
        // The tiny form shows that stored width and height replace the form's own.
        FormGeometry form = Form(0, 0, 10, 10);
        EXPECT_EQ(item->get(form), "payload");
        EXPECT_EQ(form.Width, c.width);
        EXPECT_EQ(form.Height, c.height);
        EXPECT_EQ(form.Left, c.expectLeft) << c.left;
        EXPECT_EQ(form.Top, c.expectTop) << c.top;
    }
    // Without a stored width the form's own width counts.
    ZM_windows_config windows;
    auto* item = static_cast<ZM_window_config*>(windows.Add());
    item->SetLeft(-5000);
    item->SetWindowState(wsMaximized);
    FormGeometry form = Form(0, 0, 400, 300);
    form.WindowState = wsNormal;
    item->get(form);
    // -300 is 100 minus the form's width of 400; top was not stored, so the form's 0 stays, while
    // the stored state replaces wsNormal.
    EXPECT_EQ(form.Left, -300);
    EXPECT_EQ(form.Top, 0);
    EXPECT_EQ(form.WindowState, wsMaximized);
}

TEST(WindowConfig, StoredValuesAtTheIntLimitsDoNotOverflow)
{
    constexpr int kMax = INT32_MAX;
    constexpr int kLow = INT32_MIN + 1; // INT32_MIN itself means "not set"
    // Left plus width is worked out without wrapping: kMax - 50 plus kMax lies beyond int yet
    // still gives 1820, and a left of kLow with width kMax ends at 100 - kMax, its right edge 100
    // pixels in.
    const struct
    {
        int left, width;
        int expectLeft;
    } cases[] = {
        {kMax, 800, 1820},        // far right: 100 pixels stay visible
        {kMax - 50, kMax, 1820},  // left + width beyond the int range
        {kLow, 800, -700},        // far left
        {kLow, kMax, 100 - kMax}, // a huge width keeps its right edge on the desktop
        {0, kLow, INT32_MAX},     // absurd negative width: clamped, not wrapped
    };
    for (const auto& c : cases)
    {
        ZM_windows_config windows;
        auto* item = static_cast<ZM_window_config*>(windows.Add());
        item->SetLeft(c.left);
        // Top and height take the same extremes so the vertical axis meets them too; only the left
        // is checked.
        item->SetTop(c.left);
        item->SetWidth(c.width);
        item->SetHeight(c.width);
        FormGeometry form = Form(0, 0, 10, 10);
        item->get(form);
        EXPECT_EQ(form.Left, c.expectLeft) << c.left << " " << c.width;
    }
    // Storing a normal-position rectangle wider than an int holds.
    ZM_windows_config windows;
    auto* item = static_cast<ZM_window_config*>(windows.Add());
    FormGeometry form = Form(0, 0, 10, 10);
    // Show command 3 stores from NormalPosition, whose width kMax - kLow exceeds int; the stored
    // width is held at kMax.
    form.ShowCmd = 3;
    form.NormalPosition = RECT{kLow, kLow, kMax, kMax};
    item->set(form, "");
    EXPECT_EQ(item->Width(), kMax);
    EXPECT_EQ(item->Height(), kMax);
}

TEST(WindowConfig, StoringFollowsTheShowCommand)
{
    // The normal-position rectangle 5,6 to 105,56 gives width 100 and height 50; show command 3
    // also stores wsMaximized, while 2 keeps that rectangle but stores wsNormal.
    const struct
    {
        UINT showCmd;
        int left, top, width, height;
        TWindowState state;
    } cases[] = {
        {1, 10, 20, 300, 200, wsNormal}, // normal: the form's own bounds
        {3, 5, 6, 100, 50, wsMaximized}, // maximised: the normal-position rectangle
        {2, 5, 6, 100, 50, wsNormal},    // minimised: stored as normal
    };
    for (const auto& c : cases)
    {
        ZM_windows_config windows;
        auto* item = static_cast<ZM_window_config*>(windows.Add());
        FormGeometry form = Form(10, 20, 300, 200);
        form.ShowCmd = c.showCmd;
        form.NormalPosition = RECT{5, 6, 105, 56};
        item->set(form, "data");
        EXPECT_EQ(item->Left(), c.left) << c.showCmd;
        EXPECT_EQ(item->Top(), c.top) << c.showCmd;
        EXPECT_EQ(item->Width(), c.width) << c.showCmd;
        EXPECT_EQ(item->Height(), c.height) << c.showCmd;
        EXPECT_EQ(item->WindowState(), c.state) << c.showCmd;
        EXPECT_EQ(item->Data(), "data");
    }
    ZM_windows_config windows;
    auto* item = static_cast<ZM_window_config*>(windows.Add());
    FormGeometry unreadable = Form(1, 2, 3, 4);
    // With the placement not read, set stores nothing, not even the data text.
    unreadable.PlacementRead = false;
    item->set(unreadable, "x");
    EXPECT_EQ(item->Left(), ZM_window_config::NotSet);
    EXPECT_EQ(item->Data(), "");
}

TEST(WindowsConfig, ItemsByIdentifier)
{
    ZM_windows_config windows;
    FormGeometry form = Form(10, 20, 300, 200);
    // An empty Id is not stored at all.
    windows.destruct_form("", form, "ignored");
    EXPECT_EQ(windows.Count(), 0);
    windows.destruct_form("Tfrm_topics", form, "first");
    ASSERT_EQ(windows.Count(), 1);
    // The same Id updates the existing item instead of adding one.
    windows.destruct_form("Tfrm_topics", Form(1, 2, 300, 400), "second");
    ASSERT_EQ(windows.Count(), 1);
    EXPECT_EQ(windows.Item(0)->Data(), "second");
    EXPECT_EQ(windows.Item(0)->Left(), 1);
    windows.destruct_form("other", form, "");
    EXPECT_EQ(windows.Count(), 2);

    EXPECT_EQ(windows.find_item("Tfrm_topics"), windows.Item(0));
    EXPECT_EQ(windows.find_item("tfrm_topics"), nullptr); // compared byte for byte
    EXPECT_EQ(windows.find_item("missing"), nullptr);
    auto* duplicate = static_cast<ZM_window_config*>(windows.Add());
    duplicate->SetId("other");
    EXPECT_EQ(windows.find_item("other"), windows.Item(1)); // the lowest index counts

    FormGeometry untouched = Form(7, 8, 9, 10);
    // An unknown Id returns empty data and leaves the whole form, state included, as it was.
    EXPECT_EQ(windows.construct_form("missing", untouched), "");
    EXPECT_EQ(untouched.Left, 7);
    EXPECT_EQ(untouched.Width, 9);
    EXPECT_EQ(untouched.WindowState, wsMaximized);
    FormGeometry restored = Form(0, 0, 50, 50);
    EXPECT_EQ(windows.construct_form("Tfrm_topics", restored), "second");
    EXPECT_EQ(restored.Left, 1);
    EXPECT_EQ(restored.Width, 300);

    // Only the first match is removed, three items becoming two, so the duplicate added above is
    // now the one found.
    windows.remove_item("other");
    EXPECT_EQ(windows.Count(), 2);
    EXPECT_EQ(windows.find_item("other"), duplicate);
    windows.remove_item("nothing");
    EXPECT_EQ(windows.Count(), 2);
}

TEST(WindowsConfig, MainWindowItem)
{
    ZM_windows_config windows;
    FormGeometry form = Form(10, 20, 300, 200);
    // destruct_main only updates an existing main item and never creates one; construct_main below
    // does.
    windows.destruct_main(form, "before"); // no main item yet: nothing
    EXPECT_EQ(windows.Count(), 0);
    EXPECT_EQ(windows.construct_main(form), "");
    ASSERT_EQ(windows.Count(), 1);
    EXPECT_EQ(windows.Item(0)->Id(), "Okno g\xB3\xF3wne");
    EXPECT_EQ(windows.main_item(), windows.Item(0));
    windows.destruct_main(form, "kept");
    EXPECT_EQ(windows.Item(0)->Data(), "kept");
    EXPECT_EQ(windows.Item(0)->Width(), 300);

    ZM_windows_config named;
    static_cast<ZM_window_config*>(named.Add())->SetId("first");
    static_cast<ZM_window_config*>(named.Add())->SetId("second");
    // With items present, construct_main renames item 0 instead of adding, so the count stays 2.
    named.construct_main(form);
    EXPECT_EQ(named.Count(), 2);
    EXPECT_EQ(named.Item(0)->Id(), ZM_windows_config::MainWindowId);
    // Removing the main item forgets it.
    named.remove_item(ZM_windows_config::MainWindowId);
    EXPECT_EQ(named.main_item(), nullptr);
    // With the main item forgotten, destruct_main stores nothing, and item 0 keeps its empty data.
    named.destruct_main(form, "x");
    EXPECT_EQ(named.Item(0)->Data(), "");
    named.construct_main(form);
    named.Clear();
    EXPECT_EQ(named.main_item(), nullptr);
}

TEST(WindowsConfig, AssignCopiesEveryItem)
{
    ZM_windows_config source;
    source.destruct_form("a", Form(1, 2, 3, 4), "x");
    FormGeometry maximised = Form(0, 0, 0, 0);
    maximised.ShowCmd = 3;
    maximised.NormalPosition = RECT{5, 6, 7, 8};
    source.destruct_form("b", maximised, "y");
    ZM_windows_config copy;
    copy.destruct_form("old", Form(1, 1, 1, 1), "");
    // Assign replaces the old items rather than appending, and the stored maximised rectangle 5,6
    // to 7,8 gives width 2.
    copy.Assign(&source);
    ASSERT_EQ(copy.Count(), 2);
    EXPECT_EQ(copy.Item(1)->Id(), "b");
    EXPECT_EQ(copy.Item(1)->Width(), 2);
    EXPECT_EQ(copy.Item(1)->WindowState(), wsMaximized);
    EXPECT_EQ(copy.Item(1)->Data(), "y");
}

// A settings object that publishes the geometry, as the application's settings classes do.
class GeometrySettings : public ZM_config
{
public:
    // The collection is created here and owned for the object's whole life; SetWindowsGeometry
    // copies into it with Assign, so the pointer the property hands out stays the same.
    explicit GeometrySettings(const UnicodeString& file)
        : ZM_config(file), m_windows(std::make_unique<ZM_windows_config>())
    {
    }
    static const pal::PropertyTable& StaticProperties()
    {
        using P = pal::Publish<GeometrySettings>;
        // The table chains to TComponent's properties and lists WindowsGeometry as an object
        // property and Splitter as an integer whose default 190 matches the member's initial
        // value.
        static const pal::PropertyTable table(
            &TComponent::StaticProperties(),
            {
                P::Object(u"WindowsGeometry", &GeometrySettings::WindowsGeometry,
                          &GeometrySettings::SetWindowsGeometry),
                P::Integer(u"Splitter", &GeometrySettings::Splitter, &GeometrySettings::SetSplitter)
                    .Default(190),
            });
        return table;
    }
    const pal::PropertyTable* PublishedProperties() const override { return &StaticProperties(); }
    ZM_windows_config* WindowsGeometry() const { return m_windows.get(); }
    void SetWindowsGeometry(ZM_windows_config* v) { m_windows->Assign(v); }
    int Splitter() const { return m_splitter; }
    void SetSplitter(int v) { m_splitter = v; }

private:
    std::unique_ptr<ZM_windows_config> m_windows;
    int m_splitter = 190;
};

class WindowsConfigFile : public SettingsFileTest
{
};

// The exact bytes written for the settings built in the first file test. The second item has no
// WindowState or Data line, as its values there are wsNormal and an empty text; its height, one
// above INT32_MIN, the NotSet value, is written as a number.
const char* const kGeometryFile =
    "<?xml version=\"1.0\"  encoding=\"none\"?>\n"
    "\n"
    "<Object>\n"
    "   <Property Name=\"WindowsGeometry\" Type=\"14\">\n"
    "      <Items>\n"
    "         <Item>\n"
    "            <Property Name=\"Id\" Type=\"6\">Tfrm_topics</Property>\n"
    "            <Property Name=\"Left\" Type=\"2\">10</Property>\n"
    "            <Property Name=\"Top\" Type=\"3\">-200</Property>\n"
    "            <Property Name=\"Width\" Type=\"3\">800</Property>\n"
    "            <Property Name=\"Height\" Type=\"3\">600</Property>\n"
    "            <Property Name=\"WindowState\" Type=\"7\">wsMaximized</Property>\n"
    "            <Property Name=\"Data\" Type=\"6\">a=1;b=2</Property>\n"
    "         </Item>\n"
    "         <Item>\n"
    "            <Property Name=\"Id\" Type=\"18\">Okno g\xC5\x82\xC3\xB3wne</Property>\n"
    "            <Property Name=\"Left\" Type=\"2\">0</Property>\n"
    "            <Property Name=\"Top\" Type=\"2\">0</Property>\n"
    "            <Property Name=\"Width\" Type=\"3\">1920</Property>\n"
    "            <Property Name=\"Height\" Type=\"4\">-2147483647</Property>\n"
    "         </Item>\n"
    "      </Items>\n"
    "   </Property>\n"
    "   <Property Name=\"Splitter\" Type=\"3\">250</Property>\n"
    "</Object>";

TEST_F(WindowsConfigFile, CollectionIsWrittenAsItemsAndItem)
{
    auto settings = MakeOwned<GeometrySettings>(FileName());
    ZM_windows_config* windows = settings->WindowsGeometry();
    FormGeometry form = Form(10, -200, 800, 600);
    form.ShowCmd = 1;
    windows->destruct_form("Tfrm_topics", form, "a=1;b=2");
    windows->Item(0)->SetWindowState(wsMaximized);
    // construct_main takes item 0 as the main item by renaming it, so the next line names it back
    // and a separate main item is appended after it.
    windows->construct_main(form); // renames item 0 ...
    windows->Item(0)->SetId("Tfrm_topics");
    auto* main = static_cast<ZM_window_config*>(windows->Add());
    main->SetId(ZM_windows_config::MainWindowId);
    main->SetLeft(0);
    main->SetTop(0);
    main->SetWidth(1920);
    main->SetHeight(-2147483647);
    settings->SetSplitter(250);
    // Destroying the settings writes the file, which must then match kGeometryFile byte for byte.
    settings.reset();
    EXPECT_EQ(ReadFile(), kGeometryFile);
}

TEST_F(WindowsConfigFile, HandWrittenGeometryLoads)
{
    std::ofstream(m_file, std::ios::binary) << kGeometryFile;
    // Loading reads both items and the splitter, and destruction later writes the same bytes back,
    // so reading then writing leaves this file unchanged.
    auto settings = MakeOwned<GeometrySettings>(FileName());
    ZM_windows_config* windows = settings->WindowsGeometry();
    ASSERT_EQ(windows->Count(), 2);
    ZM_window_config* topics = windows->find_item("Tfrm_topics");
    ASSERT_NE(topics, nullptr);
    EXPECT_EQ(topics->Top(), -200);
    EXPECT_EQ(topics->WindowState(), wsMaximized);
    EXPECT_EQ(topics->Data(), "a=1;b=2");
    ZM_window_config* main = windows->find_item(ZM_windows_config::MainWindowId);
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(main->Left(), 0);
    EXPECT_EQ(main->Height(), -2147483647);
    EXPECT_EQ(settings->Splitter(), 250);
    FormGeometry form = Form(0, 0, 100, 100);
    EXPECT_EQ(windows->construct_form("Tfrm_topics", form), "a=1;b=2");
    EXPECT_EQ(form.Top, -200);
    settings.reset();
    EXPECT_EQ(ReadFile(), kGeometryFile); // written back unchanged
}

TEST_F(WindowsConfigFile, UnsetGeometryReadsBackUnset)
{
    auto settings = MakeOwned<GeometrySettings>(FileName());
    // An item with only an Id set keeps NotSet coordinates and wsNormal through a write and a
    // read.
    static_cast<ZM_window_config*>(settings->WindowsGeometry()->Add())->SetId("new");
    settings.reset();
    auto again = MakeOwned<GeometrySettings>(FileName());
    ASSERT_EQ(again->WindowsGeometry()->Count(), 1);
    ZM_window_config* item = again->WindowsGeometry()->Item(0);
    EXPECT_EQ(item->Id(), "new");
    EXPECT_EQ(item->Left(), ZM_window_config::NotSet);
    EXPECT_EQ(item->Top(), ZM_window_config::NotSet);
    EXPECT_EQ(item->Width(), ZM_window_config::NotSet);
    EXPECT_EQ(item->Height(), ZM_window_config::NotSet);
    EXPECT_EQ(item->WindowState(), wsNormal);
}

TEST_F(WindowsConfigFile, OrderNumbersAndUnknownItemPropertiesAreIgnored)
{
    // The stray "3" inside the first Item and its unknown "Gone" property are skipped, and an
    // empty Item still adds an item with an empty Id.
    std::ofstream(m_file, std::ios::binary)
        << "<?xml version=\"1.0\"  encoding=\"none\"?>\n<Object>\n"
           "<Property Name=\"WindowsGeometry\" Type=\"14\"><Items>\n"
           "<Item>3\n<Property Name=\"Id\" Type=\"6\">x</Property>\n<Property Name=\"Gone\" "
           "Type=\"2\">1</Property>\n"
           "<Property Name=\"Width\" Type=\"2\">99</Property></Item>\n"
           "<Item></Item>\n"
           "</Items></Property></Object>";
    auto settings = MakeOwned<GeometrySettings>(FileName());
    ZM_windows_config* windows = settings->WindowsGeometry();
    ASSERT_EQ(windows->Count(), 2);
    EXPECT_EQ(windows->Item(0)->Id(), "x");
    EXPECT_EQ(windows->Item(0)->Width(), 99);
    EXPECT_EQ(windows->Item(1)->Id(), "");
}

} // namespace
