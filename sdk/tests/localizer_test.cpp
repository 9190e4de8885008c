#include <gtest/gtest.h>

#include "platform/controls/combo_box.h"
#include "platform/controls/stdctrls.h"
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

class LocalizerTest : public testkit::UiTest
{
protected:
    void SetUp() override
    {
        testkit::UiTest::SetUp();
        fake.texts = {{"tab_topics", u"Topics"}, {"tab_views", u"Views"}, {"", u"(empty)"},
                      {"app_file", u"File"},     {"it_open", u"Open"},    {"Open", u"Twice"}};
        form = NewForm();
    }
    FakeViewer fake;
    WindowPlugin plugin;
    vcl_zm::Localizer localizer{&plugin};
    TForm* form = nullptr;
};

} // namespace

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
    EXPECT_EQ(combo->Items()->Strings(2), u"[it_missing]");
    localizer.setControlCaptionAndHint(combo);
    EXPECT_EQ(combo->Items()->Strings(0), u"Twice");
}

TEST_F(LocalizerTest, SubclassesAndOtherClassesAreLeftAlone)
{
    auto* own = Add<OwnCombo>(form, 0, 0, 100, 20);
    own->Items()->Add(u"it_open");
    auto* edit = Add<TEdit>(form, 0, 30, 100, 20);
    edit->SetText(u"it_open");
    localizer.setControlCaptionAndHint(own);
    localizer.setControlCaptionAndHint(edit);
    localizer.setControlCaptionAndHint(nullptr);
    localizer.setComponentCaptionAndHint(nullptr);
    localizer.setComponentCaptionAndHint(form);
    EXPECT_EQ(own->Items()->Strings(0), u"it_open");
    EXPECT_EQ(edit->Text(), u"it_open");
    EXPECT_TRUE(fake.keys.empty());
}

TEST_F(LocalizerTest, InHouseFormsAskTheLocalizerFirst)
{
    vcl_zm::Window::localizer = &localizer;
    std::unique_ptr<vcl_zm::Dialog, TObjectDeleter> dialog(make<vcl_zm::Dialog>(&plugin, 0));
    auto* combo = testkit::AddControl<TComboBox>(dialog.get(), 0, 0, 100, 20);
    combo->Items()->Add(u"it_open");
    dialog->SetCaption(u"");
    dialog->localize();
    vcl_zm::Window::localizer = nullptr;
    EXPECT_EQ(dialog->Caption(), u"(empty)");
    // The localizer translated the item; the generic walk then looked up the combo's text.
    EXPECT_EQ(combo->Items()->Strings(0), u"Open");
}
