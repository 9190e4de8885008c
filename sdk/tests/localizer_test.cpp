/*
 * Checks how vcl_zm::Localizer replaces the captions, hints, items and tab titles of controls and
 * components with texts looked up in the FakeViewer. SetUp fills fake.texts with keys and their
 * texts and makes a new form. Each test adds controls that hold keys, calls
 * setControlCaptionAndHint or setComponentCaptionAndHint, then compares the new texts with the
 * keys recorded in fake.keys. Exact classes are translated, while subclasses of them and unrelated
 * classes keep their text. Some parts are looked up even when empty, and others are skipped.
 */
#include <gtest/gtest.h>

#include "platform/controls/combo_box.h"
#include "platform/controls/stdctrls.h"
#include "platform/dx/cx_color_combo_box.h"
#include "platform/dx/cx_tab_control.h"
#include "platform/dx/dx_bar_button.h"
#include "platform/dx/dx_bar_manager.h"
#include "platform/dx/dx_bar_separator.h"
#include "platform/dx/dx_bar_static.h"
#include "platform/dx/dx_bar_sub_item.h"
#include "platform/dx/dx_bars.h"
#include "platform/dx/dx_ribbon.h"
#include "platform/testkit/ui_test.h"
#include "sdk/localizer.h"
#include "sdk/tests/fake_viewer.h"
#include "sdk/tests/window_plugin.h"
#include "sdk/vcl_zm_dialog.h"
#include "sdk/vcl_zm_window.h"

namespace
{

class OwnCombo : public TComboBox
{
public:
    using TComboBox::TComboBox;
};

class OwnTabs : public TcxTabControl
{
public:
    using TcxTabControl::TcxTabControl;
};

class OwnButton : public TdxBarButton
{
public:
    using TdxBarButton::TdxBarButton;
};

class LocalizerTest : public testkit::UiTest
{
protected:
    void SetUp() override
    {
        testkit::UiTest::SetUp();
        // The empty key has a text, so a test can tell an empty entry that was looked up from one
        // that was skipped. "Open" is itself a key, so a second pass over an item that is already
        // translated shows up as "Twice".
        fake.texts = {{"tab_topics", u"Topics"}, {"tab_views", u"Views"}, {"", u"(empty)"},
                      {"app_file", u"File"},     {"it_open", u"Open"},    {"Open", u"Twice"}};
        form = NewForm();
    }
    FakeViewer fake;
    WindowPlugin plugin;
    // Members are built in declaration order, so plugin exists before the localizer takes its
    // address.
    vcl_zm::Localizer localizer{&plugin};
    TForm* form = nullptr;
};

TEST_F(LocalizerTest, RibbonTabsAndTheApplicationButtonAreLookedUpEvenWhenEmpty)
{
    auto* ribbon = Add<TdxRibbon>(form, 0, 0, 300, 100);
    ribbon->AddTab(u"tab_topics");
    ribbon->AddTab(u"");
    ribbon->AddTab(u"tab_views");
    ribbon->ApplicationButton()->SetText(u"app_file");
    localizer.setControlCaptionAndHint(ribbon);
    EXPECT_EQ(ribbon->Tabs(0)->Caption(), u"Topics");
    EXPECT_EQ(ribbon->Tabs(1)->Caption(), u"(empty)");
    EXPECT_EQ(ribbon->Tabs(2)->Caption(), u"Views");
    EXPECT_EQ(ribbon->ApplicationButton()->Text(), u"File");
    // Keys are asked for in the order of the tabs and then the application button, and the empty
    // tab is asked for as the key "".
    EXPECT_EQ(fake.keys, (std::vector<std::string>{"tab_topics", "", "tab_views", "app_file"}));
}

TEST_F(LocalizerTest, ComboItemsAreReplacedInOrderAndASecondRunLooksUpTheTexts)
{
    auto* combo = Add<TComboBox>(form, 0, 0, 100, 20);
    combo->Items()->Add(u"it_open");
    combo->Items()->Add(u"");
    combo->Items()->Add(u"it_missing");
    localizer.setControlCaptionAndHint(combo);
    EXPECT_EQ(combo->Items()->Strings(0), u"Open");
    EXPECT_EQ(combo->Items()->Strings(1), u"(empty)");
    // A key with no text comes back in square brackets, so "it_missing" becomes "[it_missing]".
    EXPECT_EQ(combo->Items()->Strings(2), u"[it_missing]");
    // The localizer keeps no originals: the second pass looks up "Open", the text the first pass
    // wrote, and gets "Twice".
    localizer.setControlCaptionAndHint(combo);
    EXPECT_EQ(combo->Items()->Strings(0), u"Twice");
}

TEST_F(LocalizerTest, SubclassesAndOtherClassesAreLeftAlone)
{
    auto* own = Add<OwnCombo>(form, 0, 0, 100, 20);
    own->Items()->Add(u"it_open");
    auto* edit = Add<TEdit>(form, 0, 30, 100, 20);
    edit->SetText(u"it_open");
    // OwnCombo is a subclass of TComboBox, and TEdit is not handled at all; neither is changed and
    // neither causes a lookup.
    localizer.setControlCaptionAndHint(own);
    localizer.setControlCaptionAndHint(edit);
    // Both entry points take null without effect, and a form given as a component has nothing of
    // its own looked up.
    localizer.setControlCaptionAndHint(nullptr);
    localizer.setComponentCaptionAndHint(nullptr);
    localizer.setComponentCaptionAndHint(form);
    EXPECT_EQ(own->Items()->Strings(0), u"it_open");
    EXPECT_EQ(edit->Text(), u"it_open");
    EXPECT_TRUE(fake.keys.empty());
}

TEST_F(LocalizerTest, InHouseFormsAskTheLocalizerFirst)
{
    // The dialog reaches the localizer through plugin.localizer, so it is set before localize()
    // and released before the dialog is destroyed at the end of the test.
    plugin.localizer = std::make_unique<vcl_zm::Localizer>(&plugin);
    std::unique_ptr<vcl_zm::Dialog, TObjectDeleter> dialog(make<vcl_zm::Dialog>(&plugin, 0));
    auto* combo = testkit::AddControl<TComboBox>(dialog.get(), 0, 0, 100, 20);
    combo->Items()->Add(u"it_open");
    // Even an empty dialog caption is looked up, which gives "(empty)".
    dialog->SetCaption(u"");
    dialog->localize();
    plugin.localizer.reset();
    EXPECT_EQ(dialog->Caption(), u"(empty)");
    // The localizer translated the item; the generic walk then looked up the combo's text.
    EXPECT_EQ(combo->Items()->Strings(0), u"Open");
}

TEST_F(LocalizerTest, BarItemsAndSeparatorsTranslateTheirCaptionAndHint)
{
    fake.texts.insert({{"btn_new", u"New"}, {"hint_new", u"New topic"}, {"grp_view", u"View"}});
    auto* manager = make<TdxBarManager>(form);
    // OwnButton subclasses TdxBarButton, so its caption must keep its key.
    auto* own = make<OwnButton>(form);
    own->SetCaption(u"btn_new");
    std::vector<TdxBarItem*> items = {make<TdxBarButton>(form), make<TdxBarLargeButton>(form),
                                      make<TdxBarSubItem>(form), make<TdxBarStatic>(form),
                                      make<TdxBarSeparator>(form)};
    for (TdxBarItem* item : items)
    {
        item->SetBarManager(manager);
        // A separator gets the group key and every other kind gets the button key; all of them get
        // the same hint key.
        item->SetCaption(item->ClassIs<TdxBarSeparator>() ? u"grp_view" : u"btn_new");
        item->SetHint(u"hint_new");
        localizer.setComponentCaptionAndHint(item);
        // The class name is streamed into the failure message so that a failing kind can be
        // identified inside the loop.
        EXPECT_EQ(item->Caption(), item->ClassIs<TdxBarSeparator>() ? u"View" : u"New")
            << pal::ToUtf8(item->ClassName().u16());
        EXPECT_EQ(item->Hint(), u"New topic");
    }
    localizer.setComponentCaptionAndHint(own);
    EXPECT_EQ(own->Caption(), u"btn_new");
    // Empty captions and hints of items stay empty and are not looked up.
    fake.keys.clear();
    auto* empty = make<TdxBarButton>(form);
    localizer.setComponentCaptionAndHint(empty);
    auto* separator = make<TdxBarSeparator>(form);
    localizer.setComponentCaptionAndHint(separator);
    EXPECT_EQ(empty->Caption(), u"");
    EXPECT_EQ(separator->Caption(), u"");
    EXPECT_TRUE(fake.keys.empty());
}

TEST_F(LocalizerTest, EveryBarCaptionOfAManagerIsLookedUpEvenWhenEmpty)
{
    auto* manager = make<TdxBarManager>(form);
    manager->Bars()->Add()->SetCaption(u"tab_topics");
    manager->Bars()->Add()->SetCaption(u"");
    // Given the manager as a component, the localizer translates each bar caption; the empty
    // second caption is asked for as "" and becomes "(empty)".
    localizer.setComponentCaptionAndHint(manager);
    EXPECT_EQ(manager->Bars()->Items(0)->Caption(), u"Topics");
    EXPECT_EQ(manager->Bars()->Items(1)->Caption(), u"(empty)");
}

TEST_F(LocalizerTest, TabTitlesAreLookedUpEvenWhenEmpty)
{
    auto* tabs = Add<TcxTabControl>(form, 0, 0, 300, 100);
    tabs->Tabs()->Add(u"tab_topics");
    tabs->Tabs()->Add(u"");
    tabs->Tabs()->Add(u"tab_views");
    // As a subclass of TcxTabControl, this control's tab keeps its key.
    auto* own = Add<OwnTabs>(form, 0, 100, 300, 100);
    own->Tabs()->Add(u"tab_topics");
    localizer.setControlCaptionAndHint(tabs);
    localizer.setControlCaptionAndHint(own);
    EXPECT_EQ(tabs->Tabs()->Tabs(0)->Caption(), u"Topics");
    EXPECT_EQ(tabs->Tabs()->Tabs(1)->Caption(), u"(empty)");
    EXPECT_EQ(tabs->Tabs()->Tabs(2)->Caption(), u"Views");
    EXPECT_EQ(own->Tabs()->Tabs(0)->Caption(), u"tab_topics");
}

TEST_F(LocalizerTest, AColourComboTranslatesOnlyAHintItHas)
{
    fake.texts.insert({"hint_colour", u"Colour of the label"});
    auto* combo = Add<TcxColorComboBox>(form, 0, 0, 120, 20);
    // The item count is taken before localizing, to show that no colour items are added or
    // removed.
    const int items = combo->Items()->Count();
    localizer.setControlCaptionAndHint(combo);
    // With no hint, nothing is asked for, so fake.keys stays empty.
    EXPECT_EQ(combo->Hint(), u"");
    EXPECT_TRUE(fake.keys.empty());
    combo->SetHint(u"hint_colour");
    localizer.setControlCaptionAndHint(combo);
    EXPECT_EQ(combo->Hint(), u"Colour of the label");
    EXPECT_EQ(combo->Items()->Count(), items);
    // Only the hint key was asked for, so the colour items themselves were never looked up.
    EXPECT_EQ(fake.keys, std::vector<std::string>{"hint_colour"});
}

} // namespace
