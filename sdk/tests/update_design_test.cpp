/*
 * Tests vcl_zm::UpdateDesign against a fake viewer. They check that the ribbon skin and the two
 * skin names follow the theme number, and that the updater installs its three button painters and
 * removes them again. They check that each painter draws a custom button through a fixed sequence
 * of skin calls, and that updateForm recolours exact known control classes while leaving
 * subclasses alone. Skin calls are observed through RecordingSkin, which appends one line per call
 * to the list g_painted points at. The fixture points it at its own list for the length of each
 * test.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/controls/extctrls.h"
#include "platform/controls/stdctrls.h"
#include "platform/dx/cx_tab_control.h"
#include "platform/dx/dx_bar_manager.h"
#include "platform/dx/dx_ribbon.h"
#include "platform/testkit/ui_test.h"
#include "sdk/tests/fake_viewer.h"
#include "sdk/tests/window_plugin.h"
#include "sdk/update_design.h"
#include "sdk/vcl_zm_window.h"
#include "zm/controls/text_elem.h"
#include "zm/controls/zm_colors.h"
#include "zm/controls/zm_custom_button.h"
#include "zm/controls/zm_panel.h"
#include "zm/controls/zm_splitter.h"
#include "zm/controls/zm_tree_grid.h"

namespace
{

// Target list for RecordingSkin's log; while it is null, as between tests, skin calls are painted
// but not recorded.
std::vector<std::string>* g_painted = nullptr;

// Formats a rectangle as "left,top,right,bottom", e.g. a 60 x 30 box at the origin gives
// "0,0,60,30", the form used in every expected call string.
std::string Box(const TRect& r)
{
    return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
           std::to_string(r.bottom);
}

// The white skin, telling each painter call (name, rectangle, state) before it paints.
class RecordingSkin : public TdxWhiteRibbon2013Skin
{
public:
    // Appends "name rect state", e.g. "DrawSmallButton 0,0,60,30 2".
    static void Log(const char* name, const TRect& r, int state)
    {
        if (g_painted) g_painted->push_back(std::string(name) + " " + Box(r) + " " + std::to_string(state));
    }
    // A separator logs its accent where other calls log a state, so "separator 2,0,58,30 1" ends
    // in the accent 1.
    void DrawItemSeparator(HDC dc, const TRect& r, bool vertical, int accent) override
    {
        Log(vertical ? "separator-v" : "separator", r, accent);
        TdxWhiteRibbon2013Skin::DrawItemSeparator(dc, r, vertical, accent);
    }
// Each generated override checks that the accent is 1, logs the call and then forwards to the
// white skin, so the bitmap is still painted.
#define RECORD(name)                                                                                         \
    void name(HDC dc, const TRect& r, int state, int accent) override                                        \
    {                                                                                                        \
        EXPECT_EQ(accent, 1);                                                                                \
        Log(#name, r, state);                                                                                \
        TdxWhiteRibbon2013Skin::name(dc, r, state, accent);                                                  \
    }
    RECORD(DrawLargeButton)
    RECORD(DrawSmallButton)
    RECORD(DrawLargeButtonDropButtonMainPart)
    RECORD(DrawLargeButtonDropButtonArrowPart)
    RECORD(DrawSmallButtonDropButtonMainPart)
    RECORD(DrawSmallButtonDropButtonArrowPart)
    RECORD(DrawArrowDown)
#undef RECORD
};

// getCurrentRibbonSkin hands out a RecordingSkin. A virtual call made while the base constructor
// runs would not reach this override, so skinChanged is called again once the object is complete,
// putting the recording skin in place before any painting.
class RecordingDesign : public vcl_zm::UpdateDesign
{
public:
    explicit RecordingDesign(void* pid) : vcl_zm::UpdateDesign(pid) { skinChanged(); }
    TdxCustomRibbonSkin* getCurrentRibbonSkin() override { return new RecordingSkin(); }
};

// Subclasses that add nothing: WalkForm uses them to show that the walk matches exact classes and
// leaves a subclass as it is.
class OwnPanel : public ZM_Panel
{
public:
    using ZM_Panel::ZM_Panel;
};

class OwnPages : public TcxPageControl
{
public:
    using TcxPageControl::TcxPageControl;
};

class OwnManager : public TdxBarManager
{
public:
    using TdxBarManager::TdxBarManager;
};

// Keeps the drop-down width of 10 after the walk, where a plain ZM_custom_button is set to 15.
class DesignedButton : public ZM_custom_button
{
public:
    using ZM_custom_button::ZM_custom_button;
};

// Each test gets a fake viewer whose theme, colours and texts the tests set, and a plugin object
// that is passed to the updater as its pid.
class UpdateDesignTest : public testkit::UiTest
{
protected:
    void SetUp() override
    {
        testkit::UiTest::SetUp();
        // From here until TearDown, every RecordingSkin call lands in this test's list.
        g_painted = &painted;
    }
    void TearDown() override
    {
        // Unhooked before the base teardown, so painting that happens afterwards writes into no
        // list.
        g_painted = nullptr;
        testkit::UiTest::TearDown();
    }
    FakeViewer fake;
    WindowPlugin plugin;
    std::vector<std::string> painted;
};

// For each theme, skinChanged must build the named skin class and hold exactly one reference to
// it, and must report the control and bar-manager skin names of that theme.
TEST_F(UpdateDesignTest, TheSkinFollowsTheTheme)
{
    struct Case
    {
        int theme;
        const char* skinClass;
        const char16_t* controls;
        const char16_t* manager;
    };
    // The order 2, 1, 0, 7 changes the skin at every step. Theme 7 has no values of its own and
    // gets the same white skin and names as theme 0.
    const Case cases[] = {
        {2, "TdxBlackRibbon2010Skin", u"Office2013DarkGray", u"Office2010Black"},
        {1, "TdxBlueRibbonSkin", u"Office2007Blue", u"Office2007Blue"},
        {0, "TdxWhiteRibbon2013Skin", u"Office2013White", u"Office2013LightGray"},
        {7, "TdxWhiteRibbon2013Skin", u"Office2013White", u"Office2013LightGray"},
    };
    vcl_zm::UpdateDesign design(&plugin);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.theme);
        fake.theme = c.theme;
        design.skinChanged();
        EXPECT_EQ(design.skin()->ClassName(), UnicodeString(c.skinClass));
        EXPECT_EQ(design.skin()->ReferenceCount(), 1);
        EXPECT_EQ(design.getCurrentSkinName(), c.controls);
        EXPECT_EQ(design.getCurrentSkinNameForManager(), c.manager);
    }
}

// While an updater lives, the installed button theme routes normal, hover and down painting to it.
// Once it is destroyed, nothing stays installed.
TEST_F(UpdateDesignTest, ThePaintersAreInstalledAndTakenOutAgain)
{
    {
        vcl_zm::UpdateDesign design(&plugin);
        // Installed(nullptr) returns the theme in force, or null when none is.
        const ZM_ButtonTheme* theme = ZM_ButtonThemeScope::Installed(nullptr);
        ASSERT_NE(theme, nullptr);
        EXPECT_EQ(theme->normal.Object(), &design);
        EXPECT_EQ(theme->hover.Object(), &design);
        EXPECT_EQ(theme->down.Object(), &design);
    }
    EXPECT_EQ(ZM_ButtonThemeScope::Installed(nullptr), nullptr);
    // A theme installed by someone else meanwhile stays; a second updater gone, the first paints.
    vcl_zm::UpdateDesign design(&plugin);
    {
        // A theme installed on top of the updater's through its own ZM_ButtonThemeScope.
        const ZM_ButtonTheme other{[](ZM_custom_button*, TCanvas*) {}, {}, {}};
        ZM_ButtonThemeScope otherScope(other);
        {
            // Created and destroyed while the other theme is on top; its removal must leave that
            // theme in place.
            vcl_zm::UpdateDesign second(&plugin);
        }
        EXPECT_EQ(ZM_ButtonThemeScope::Installed(nullptr), &other);
    }
    // With the other scope gone, the first updater's painters are in force again.
    ASSERT_NE(ZM_ButtonThemeScope::Installed(nullptr), nullptr);
    EXPECT_EQ(ZM_ButtonThemeScope::Installed(nullptr)->hover.Object(), &design);
}

// Each case builds a 60 x 30 button and runs one painter on it. The drop part starts at size − W +
// 1: 60 − 10 + 1 = 51 across, giving parts 0..51 and 51..60, and 30 − 12 + 1 = 19 down when
// vertical. A separator is drawn alone, inset 2 along its length, even when down and with a menu.
// overArrow swaps the two part states, e.g. 2 and 3 in "hover split" become 3 and 2. "whole" drops
// the split and keeps only the body and arrow.
TEST_F(UpdateDesignTest, ButtonPaintersDrawThroughTheSkin)
{
    struct Case
    {
        const char* name;
        int painter; // 0 normal, 1 hover, 2 down
        bool down, enabled, downWhenDisabled, dropDown, whole, vertical, overArrow, separator;
        std::vector<std::string> calls;
    };
    // Buttons 60 x 30 with W = 10 (W = 12 vertical). Flags: down, enabled, downWhenDisabled, dropDown,
    // whole, vertical, overArrow, separator.
    // clang-format off
    const Case cases[] = {
        {"separator", 0, true, true, true, true, false, false, false, true, {"separator 2,0,58,30 1"}},
        {"separator vertical", 0, false, true, true, false, false, true, false, true, {"separator-v 0,2,60,28 1"}},
        {"normal up", 0, false, true, true, false, false, false, false, false, {}},
        {"normal down", 0, true, true, true, false, false, false, false, false, {"DrawLargeButton 0,0,60,30 7"}},
        {"disabled down kept", 0, true, false, true, false, false, false, false, false,
         {"DrawLargeButton 0,0,60,30 7"}},
        {"disabled down not kept", 0, true, false, false, false, false, false, false, false, {}},
        {"normal with arrow", 0, false, true, true, true, false, false, false, false, {"DrawArrowDown 52,13,57,17 3"}},
        {"hover", 1, false, true, true, false, false, false, false, false, {"DrawSmallButton 0,0,60,30 2"}},
        {"hover down", 1, true, true, true, false, false, false, false, false, {"DrawSmallButton 0,0,60,30 6"}},
        {"hover split", 1, false, true, true, true, false, false, false, false,
         {"DrawSmallButton 0,0,60,30 2", "DrawSmallButtonDropButtonMainPart 0,0,51,30 2",
          "DrawSmallButtonDropButtonArrowPart 51,0,60,30 3", "DrawArrowDown 52,13,57,17 3"}},
        {"hover split on arrow", 1, false, true, true, true, false, false, true, false,
         {"DrawSmallButton 0,0,60,30 2", "DrawSmallButtonDropButtonMainPart 0,0,51,30 3",
          "DrawSmallButtonDropButtonArrowPart 51,0,60,30 2", "DrawArrowDown 52,13,57,17 4"}},
        {"hover split down", 1, true, true, true, true, false, false, false, false,
         {"DrawSmallButton 0,0,60,30 6", "DrawSmallButtonDropButtonMainPart 0,0,51,30 6",
          "DrawSmallButtonDropButtonArrowPart 51,0,60,30 3", "DrawArrowDown 52,13,57,17 3"}},
        {"hover whole", 1, false, true, true, true, true, false, false, false,
         {"DrawSmallButton 0,0,60,30 2", "DrawArrowDown 52,13,57,17 3"}},
        {"hover vertical", 1, false, true, true, true, false, true, true, false,
         {"DrawLargeButtonDropButtonMainPart 0,0,60,19 3", "DrawLargeButtonDropButtonArrowPart 0,19,60,30 2",
          "DrawArrowDown 28,22,33,26 4"}},
        {"down", 2, false, true, true, false, false, false, false, false, {"DrawSmallButton 0,0,60,30 4"}},
        {"down split", 2, false, true, true, true, false, false, false, false,
         {"DrawSmallButtonDropButtonMainPart 0,0,51,30 4", "DrawSmallButtonDropButtonArrowPart 51,0,60,30 3",
          "DrawArrowDown 52,13,57,17 3"}},
        {"down split on arrow", 2, false, true, true, true, false, false, true, false,
         {"DrawSmallButtonDropButtonMainPart 0,0,51,30 3", "DrawSmallButtonDropButtonArrowPart 51,0,60,30 4",
          "DrawArrowDown 52,13,57,17 4"}},
        {"down whole", 2, false, true, true, true, true, false, false, false,
         {"DrawSmallButton 0,0,60,30 4", "DrawArrowDown 52,13,57,17 3"}},
        {"down vertical", 2, false, true, true, true, false, true, false, false,
         {"DrawLargeButtonDropButtonMainPart 0,0,60,19 4", "DrawLargeButtonDropButtonArrowPart 0,19,60,30 3",
          "DrawArrowDown 28,22,33,26 3"}},
    };
    // clang-format on
    RecordingDesign design(&plugin);
    // The popup menu is what turns a button into a drop-down button; the bitmap supplies the
    // canvas the painters draw on.
    TForm* form = NewForm();
    TPopupMenu* menu = make<TPopupMenu>(form);
    TBitmap target(60, 30);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A fresh button per case, so no flag carries over from the case before.
        auto* button = Add<ZM_custom_button>(form, 0, 0, 60, 30);
        button->SetGroupIndex(1);
        button->SetAllowAllUp(true);
        button->SetDown(c.down);
        button->SetEnabled(c.enabled);
        button->SetDownWhenDisabled(c.downWhenDisabled);
        if (c.dropDown) button->SetPopupMenu(menu);
        button->SetWholeBtnDropDown(c.whole);
        button->SetVertical(c.vertical);
        button->SetDropDownWidth(c.vertical ? 12 : 10);
        button->setSeparator(c.separator);
        button->SetBounds(0, 0, 60, 30);
        // Set directly, standing in for the mouse being over the arrow part.
        button->overDropDown = c.overArrow;
        // Cleared just before the painter runs, so only that painter's calls are compared.
        painted.clear();
        if (c.painter == 0) design.customButtonOnDrawNormal(button, target.Canvas());
        if (c.painter == 1) design.customButtonOnDrawHover(button, target.Canvas());
        if (c.painter == 2) design.customButtonOnDrawDown(button, target.Canvas());
        EXPECT_EQ(painted, c.calls);
        button->Free();
    }
}

// Uses real mouse input: moving onto the button must paint it through DrawSmallButton with state
// 2, and pressing it with state 4.
TEST_F(UpdateDesignTest, AButtonUnderTheMouseIsPaintedHotThenPressed)
{
    RecordingDesign design(&plugin);
    TForm* form = NewForm(200, 60);
    auto* button = Add<ZM_custom_button>(form, 10, 10, 60, 30);
    form->Show();
    input.MoveTo(button);
    EXPECT_NE(std::find(painted.begin(), painted.end(), "DrawSmallButton 0,0,60,30 2"), painted.end());
    painted.clear();
    input.Down(button);
    EXPECT_NE(std::find(painted.begin(), painted.end(), "DrawSmallButton 0,0,60,30 4"), painted.end());
    Snapshot(button, u"pressed");
    // Released so the button is not left pressed at teardown.
    input.Up(button);
}

// A form with every class the walk knows, a subclass of two of them, and a nested in-house window.
struct WalkForm
{
    // Every control starts lime, so one the walk skips keeps that colour. A tag picks the viewer
    // colour index: the form's tag 2 asks for colour 2. Tag −1 asks for the parent's colour, and
    // −2 keeps the body colour while the borders are set.
    explicit WalkForm(WindowPlugin* plugin)
    {
        form = make<TForm>(nullptr);
        form->SetBounds(0, 0, 600, 400);
        form->SetTag(2);
        // Parents, tags and colours one control, and returns it typed so it can be stored in its
        // member.
        auto add = [&](auto* control, TWinControl* parent, int tag)
        {
            control->SetParent(parent);
            control->SetTag(tag);
            control->SetColor(clLime);
            return control;
        };
        panel0 = add(make<ZM_Panel>(form), form, 0);
        panel3 = add(make<ZM_Panel>(form), form, 3);
        panelParent = add(make<ZM_Panel>(form), form, -1);
        panelKeep = add(make<ZM_Panel>(form), form, -2);
        plain = add(make<TPanel>(form), form, 0);
        nested = add(make<ZM_Panel>(form), plain, 1); // reached through the plain panel
        own = add(make<OwnPanel>(form), form, 0);
        inOwn = add(make<ZM_Panel>(form), own, 0); // a subclass is walked through, not coloured
        splitter = add(make<ZM_splitter>(form), form, 0);
        grid = add(make<ZM_tree_grid>(form), form, 0);
        ribbon = add(make<TdxRibbon>(form), form, 0);
        // No tag or colour: the button is only checked for its drop-down width, placed inside a
        // panel that sits in a subclass.
        button = make<ZM_custom_button>(form);
        button->SetParent(inOwn);
        ownButton = make<DesignedButton>(form);
        ownButton->SetParent(form);
        label = add(make<TLabel>(form), form, 0);
        pages = add(make<TcxPageControl>(form), form, 0);
        auto* sheet = make<TcxTabSheet>(form);
        sheet->SetPageControl(pages);
        onPage = add(make<ZM_Panel>(form), sheet, 0);
        tabs = add(make<TcxTabControl>(form), form, 0);
        onTabs = add(make<ZM_Panel>(form), tabs, 0);
        ownPages = add(make<OwnPages>(form), form, 0);
        auto* ownSheet = make<TcxTabSheet>(form);
        ownSheet->SetPageControl(ownPages);
        onOwnPage = add(make<ZM_Panel>(form), ownSheet, 0);
        // Bar managers are components, not child windows: two are owned by the form, and one by
        // panel0.
        manager = make<TdxBarManager>(form);
        ownManager = make<OwnManager>(form);
        panelManager = make<TdxBarManager>(panel0); // reached through the panel
        // Made for the plugin, not as one of the form's components, then parented to the form with
        // tag 1.
        window = make<vcl_zm::Window>(plugin);
        window->SetParent(form);
        window->SetTag(1);
    }
    ~WalkForm()
    {
        // The window is freed on its own, before the form it sits in, as the form does not own it.
        window->Free();
        form->Free();
    }
    TForm* form;
    ZM_Panel *panel0, *panel3, *panelParent, *panelKeep, *nested, *inOwn;
    TPanel* plain;
    OwnPanel* own;
    ZM_splitter* splitter;
    ZM_tree_grid* grid;
    TdxRibbon* ribbon;
    ZM_custom_button* button;
    DesignedButton* ownButton;
    TLabel* label;
    TdxBarManager *manager, *ownManager, *panelManager;
    TcxPageControl* pages;
    TcxTabControl* tabs;
    OwnPages* ownPages;
    ZM_Panel *onPage, *onTabs, *onOwnPage;
    vcl_zm::Window* window;
};

// Runs the walk once per theme on a fresh WalkForm and checks each control's colours and skin
// against the fake viewer's colour table.
TEST_F(UpdateDesignTest, TheWalkRecoloursEachKnownClassAndSkipsSubclasses)
{
    struct Case
    {
        int theme;
        TBevelType bevel;
        int borderHi; // colour index of a panel's light border
        const char* skinClass;
        const char16_t* managerSkin;
    };
    const Case cases[] = {
        {0, bvtDots, 0, "TdxWhiteRibbon2013Skin", u"Office2013LightGray"},
        {1, bvtStripes, 4, "TdxBlueRibbonSkin", u"Office2007Blue"},
        {2, bvtStripes, 4, "TdxBlackRibbon2010Skin", u"Office2010Black"},
        {5, bvtRaised, 4, "TdxWhiteRibbon2013Skin", u"Office2013LightGray"},
    };
    // The walk changes these global text elements, so they are saved here and written back after
    // the loop for the tests that follow.
    const TEXT_ELEM saved[3] = {default_text_elem[1], default_text_elem[8], default_text_elem[9]};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.theme);
        fake.theme = c.theme;
        vcl_zm::UpdateDesign design(&plugin);
        WalkForm w(&plugin);
        // The splitter starts unbevelled and raised, so the walk has to switch bevelling on and
        // pick the bevel type: dots for theme 0, stripes for 1 and 2, raised for 5.
        w.splitter->setBevelType(bvtRaised);
        w.splitter->SetBeveled(false);
        // The fake viewer's colour at index i, as the walk should apply it.
        auto color = [&](int index) { return static_cast<TColor>(fake.Color(index)); };

        design.updateForm(w.form);

        EXPECT_EQ(w.form->Color(), color(2));
        EXPECT_EQ(w.panel0->Color(), color(0));
        EXPECT_EQ(w.panel3->Color(), color(3));
        EXPECT_TRUE(w.panelParent->ParentColor());
        // Tag −2 keeps the lime body but takes its borders from the theme: the light border uses
        // index 0 in theme 0 and index 4 in the others.
        EXPECT_EQ(w.panelKeep->Color(), clLime);
        EXPECT_EQ(w.panelKeep->ColorBorderHi(), color(c.borderHi));
        EXPECT_EQ(w.panelKeep->ColorBorderLo(), color(5));
        EXPECT_EQ(w.nested->Color(), color(1));
        EXPECT_EQ(w.plain->Color(), clLime);
        // The subclassed panel keeps lime, yet the ZM_Panel inside it is still reached and
        // coloured.
        EXPECT_EQ(w.own->Color(), clLime);
        EXPECT_EQ(w.inOwn->Color(), color(0));
        EXPECT_TRUE(w.splitter->Beveled());
        EXPECT_EQ(w.splitter->BevelType(), c.bevel);
        EXPECT_EQ(w.splitter->Color(), color(1));
        EXPECT_EQ(w.splitter->ColorBorderHi(), color(0));
        EXPECT_EQ(w.splitter->ColorBorderLo(), color(5));
        // Pairs of a grid colour slot and the viewer colour index it must receive; slots 10 and 14
        // are not checked.
        const int slots[][2] = {{0, 4},  {1, 5},  {2, 11}, {3, 12}, {4, 16}, {5, 17}, {6, 18},
                                {7, 13}, {8, 14}, {9, 15}, {11, 7}, {12, 9}, {13, 8}, {15, 6}};
        for (const auto& slot : slots)
            EXPECT_EQ(w.grid->Colors()->get_colors(slot[0]), color(slot[1])) << slot[0];
        EXPECT_EQ(w.grid->TextElemTable()[8].backColor, color(1));
        // Text element 9 gets a white background whatever the theme.
        EXPECT_EQ(w.grid->TextElemTable()[9].backColor, static_cast<TColor>(0xFFFFFF));
        EXPECT_EQ(w.grid->TextElemTable()[1].fontColor, color(10));
        EXPECT_EQ(w.ribbon->ColorScheme()->ClassName(), UnicodeString(c.skinClass));
        // The ribbon gets a skin of the theme's class, but its own object rather than the
        // updater's.
        EXPECT_NE(w.ribbon->ColorScheme(), design.skin());
        EXPECT_EQ(w.button->DropDownWidth(), 15);
        EXPECT_EQ(w.ownButton->DropDownWidth(), 10);
        EXPECT_EQ(w.label->Color(), clLime);
        EXPECT_EQ(w.window->Color(), color(1));
        EXPECT_EQ(w.manager->LookAndFeel()->SkinName(), c.managerSkin);
        // The exact page and tab control classes lose native style and take the controls skin
        // name; the subclassed page control keeps native style. Panels on all three are coloured.
        for (TcxCustomTabControl* tabbed : std::initializer_list<TcxCustomTabControl*>{w.pages, w.tabs})
        {
            EXPECT_FALSE(tabbed->LookAndFeel()->NativeStyle());
            EXPECT_EQ(tabbed->LookAndFeel()->SkinName(), design.getCurrentSkinName());
        }
        EXPECT_TRUE(w.ownPages->LookAndFeel()->NativeStyle());
        EXPECT_EQ(w.onPage->Color(), color(0));
        EXPECT_EQ(w.onTabs->Color(), color(0));
        EXPECT_EQ(w.onOwnPage->Color(), color(0));
        // The subclassed bar manager is left with no skin name, while the one owned by a panel is
        // reached through it.
        EXPECT_EQ(w.ownManager->LookAndFeel()->SkinName(), u"");
        EXPECT_EQ(w.panelManager->LookAndFeel()->SkinName(), c.managerSkin);
    }
    // Puts back the global text elements the walk changed.
    default_text_elem[1] = saved[0];
    default_text_elem[8] = saved[1];
    default_text_elem[9] = saved[2];
}

} // namespace
