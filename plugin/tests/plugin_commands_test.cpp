// The plugin's commands against a fake viewer: the dispatch of every button, the colour commands
// with the suite's colour dialog answered through real input, the last selection, the default
// view, the context-menu item, the user dialog and the topics window made, shown and restored.

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "model/topic.h"
#include "platform/controls/forms.h"
#include "platform/controls/stdctrls.h"
#include "platform/dx/dx_color_dialog.h"
#include "platform/testkit/temp_folder.h"
#include "platform/testkit/ui_test.h"
#include "platform/win32/module.h"
#include "plugin/color_window.h"
#include "plugin/frm_user.h"
#include "plugin/plugin.h"
#include "plugin/tests/plugin_ui_fixture.h"
#include "plugin/topics_window.h"
#include "plugin/user_settings.h"

namespace
{

// What the plugin asked of its topics window, in order.
std::vector<std::string> g_windowCalls;
// Counts FakeTopicsWindow constructions; SetUp resets it, so a test can see whether the plugin
// made the window again.
int g_windowsMade = 0;
// The screen cursor at the moment the window was made, to show the plugin set the hourglass around
// the making.
TCursor g_cursorWhileMade = crDefault;
// The window's refresh fails (as one may, running out of memory).
bool g_refreshFails = false;

// A topics window that appends each call the plugin makes to g_windowCalls; Form returns the form
// itself, so the plugin shows, restores and raises a real window.
class FakeTopicsWindow : public TForm, public TopicsWindow
{
public:
    explicit FakeTopicsWindow(Plugin*) : TForm(nullptr, 0)
    {
        SetName(u"frm_topics");
        ++g_windowsMade;
        g_cursorWhileMade = Screen->Cursor();
    }
    void Destroy() override { Free(); }
    void UpdateView() override
    {
        // The throw comes before the call is recorded, so a failed refresh leaves no "UpdateView"
        // in g_windowCalls.
        if (g_refreshFails) throw std::runtime_error("the refresh failed");
        g_windowCalls.push_back("UpdateView");
    }
    void SelectTopic(Topic* topic) override { g_windowCalls.push_back("SelectTopic " + topic->Title.utf8()); }
    void update_gui_colors() override { g_windowCalls.push_back("update_gui_colors"); }
    TForm* Form() override { return this; }
};

// Holds two real colour dialogs owned by the form: ColorDialog(true) gives the one with alpha
// editing, ColorDialog(false) the one where it is turned off, so the script answers the suite's
// real dialog.
class FakeColorWindow : public TForm, public ColorWindow
{
public:
    explicit FakeColorWindow(Plugin*)
        : TForm(nullptr, 0), dlg(new TdxColorDialog(this)), dlg_transparent(new TdxColorDialog(this))
    {
        dlg_transparent->Options()->SetAllowEditAlpha(false);
    }
    void Destroy() override { Free(); }
    TdxColorDialog* ColorDialog(bool alpha) override { return alpha ? dlg : dlg_transparent; }

    TdxColorDialog* dlg;
    TdxColorDialog* dlg_transparent;
};

class CommandsTest : public PluginUiTest
{
protected:
    void SetUp() override
    {
        PluginUiTest::SetUp();
        // This name becomes the author of topics made by commands, as
        // NewTopicOpensTheWindowOnItAndCountsIt checks.
        m_plugin->SetUserName(u"anna");
        m_plugin->selected_id = FakeViewer::kSelectedId;
        // The viewer hands out the ids when the plugin loads; here each button gets its own.
        int32_t id = 101;
        // In the order listed the buttons get 101 to 113, so btn_topics is 101 and btn_new_topic
        // is 102, the id the context-menu test expects.
        for (int32_t* button :
             {&m_plugin->buttons.btn_topics, &m_plugin->buttons.btn_new_topic, &m_plugin->buttons.btn_user,
              &m_plugin->buttons.btn_import_export, &m_plugin->buttons.btn_save, &m_plugin->buttons.btn_load,
              &m_plugin->buttons.btn_set_color, &m_plugin->buttons.btn_custom,
              &m_plugin->buttons.btn_cutom_no_alpha, &m_plugin->buttons.btn_original,
              &m_plugin->buttons.btn_last_selection, &m_plugin->buttons.btn_default_state,
              &m_plugin->buttons.btn_replace_default_state})
            *button = id++;
        g_windowCalls.clear();
        g_windowsMade = 0;
        // The makers return the fake windows, so no real topics or colour window is built; a test
        // may clear one of them.
        m_plugin->windowMakers = {
            [](Plugin* plugin) -> TopicsWindow* { return make<FakeTopicsWindow>(plugin); },
            [](Plugin* plugin) -> ColorWindow* { return make<FakeColorWindow>(plugin); }};
    }
    // Runs the command with a label position asked for, which a command run to its end drops; the
    // viewer's calls of the asking are forgotten.
    void Click(int32_t id)
    {
        // Each command runs with a label position pending on the active topic, or on m_unstored
        // when none is active, so the tests can check it was dropped; the viewer calls of that
        // request are cleared so only the command's calls remain.
        Topic* active = m_plugin->View().active_topic;
        m_plugin->BeginUpdateTooltipPos(active ? active : &m_unstored);
        ASSERT_TRUE(m_plugin->View().label_pos_requested);
        m_viewer.calls.clear();
        m_plugin->on_button_click(id);
    }
    // The original colours keep the selection they cleared.
    void KeepSelection(const std::vector<uint64_t>& ids)
    {
        // Original colours with these ids selected store them as the last selection; an empty list
        // stores an empty one.
        m_viewer.selected = ids;
        Click(m_plugin->buttons.btn_original);
        ASSERT_EQ(m_plugin->View().last_selection, ids);
        m_viewer.calls.clear();
    }
    // Picks the colour in the next colour dialog by typing its components, then OK or Cancel.
    void AnswerColor(int red, int green, int blue, int alpha, bool ok)
    {
        // Registered for the next form of that name only, so each command needs its own answer.
        script.OnNextForm(u"dxColorDialogForm",
                          [=, this](TCustomForm* form)
                          {
                              std::pair<const char16_t*, int> parts[] = {
                                  {u"Red", red}, {u"Green", green}, {u"Blue", blue}, {u"Alpha", alpha}};
                              for (const auto& [name, value] : parts)
                              {
                                  TEdit* edit = testkit::Find<TEdit>(form, name);
                                  // A component without an edit in this dialog is skipped.
                                  if (!edit) continue;
                                  input.Click(edit);
                                  // Home then Shift+End selects the edit's whole text, so the
                                  // typed digits replace it; values are typed in decimal, 0x80 as
                                  // "128".
                                  input.Press(VK_HOME);
                                  input.Press(VK_END, TShiftState() << ssShift);
                                  const std::string digits = std::to_string(value);
                                  input.Type(std::u16string(digits.begin(), digits.end()));
                              }
                              // The dialog is closed through the button found by the name OK or
                              // Cancel.
                              input.Click(testkit::Find<TButton>(form, ok ? u"OK" : u"Cancel"));
                          });
    }
    // The plugin's topics window cast back to the fake type; null before any is made.
    FakeTopicsWindow* Window() { return dynamic_cast<FakeTopicsWindow*>(m_plugin->frm_topics); }

    // A topic of no store, whose label a command may find asked for.
    Topic m_unstored;
};

// The colour items need a current selection and the last-selection item a kept one; each case
// first sets the kept selection through Original colours, and the last case, {7} with {5} kept,
// enables all four.
TEST_F(CommandsTest, ColourItemsFollowTheSelectionAndTheKeptSelection)
{
    struct Case
    {
        std::vector<uint64_t> selected;
        std::vector<uint64_t> kept;
        bool colours;
        bool last;
    } cases[] = {
        {{}, {}, false, false},
        {{7, 8}, {}, true, false},
        {{}, {5}, false, true},
        {{7}, {5}, true, true},
    };
    for (const Case& c : cases)
    {
        KeepSelection(c.kept);
        m_viewer.selected = c.selected;
        Click(m_plugin->buttons.btn_set_color);
        for (int32_t item : {m_plugin->buttons.btn_custom, m_plugin->buttons.btn_cutom_no_alpha,
                             m_plugin->buttons.btn_original})
            EXPECT_EQ(m_viewer.enabled.at(item), c.colours) << item;
        EXPECT_EQ(m_viewer.enabled.at(m_plugin->buttons.btn_last_selection), c.last);
        // Opening the colour menu, too, ends by dropping the label request.
        EXPECT_FALSE(m_plugin->View().label_pos_requested);
    }
}

TEST_F(CommandsTest, ColourCommandsColourTheSelectionAndKeepIt)
{
    struct Case
    {
        bool alpha;
        const char* call;
    } cases[] = {
        // Red 0x11, green 0x22, blue 0x33, alpha 0x80: the viewer takes A B G R.
        {true, "set_object_color FFFFFFFFFFFFFFFE 80332211 false"},
        // Without alpha editing the colour is opaque.
        {false, "set_object_color_rgb FFFFFFFFFFFFFFFE FF332211 false"},
    };
    for (const Case& c : cases)
    {
        m_viewer.calls.clear();
        // Two ids, so the kept selection shows both and in order.
        m_viewer.selected = {0x100000001, 0x100000002};
        AnswerColor(0x11, 0x22, 0x33, 0x80, true);
        Click(c.alpha ? m_plugin->buttons.btn_custom : m_plugin->buttons.btn_cutom_no_alpha);
        // The colour is set on the selection, then the selection is cleared and the view redrawn,
        // in that order.
        EXPECT_EQ(m_viewer.calls, (std::vector<std::string>{c.call, "select", "invalidate"}));
        EXPECT_EQ(m_plugin->View().last_selection, (std::vector<uint64_t>{0x100000001, 0x100000002}));
        EXPECT_TRUE(m_viewer.selected.empty()) << "the selection is cleared";
        EXPECT_FALSE(m_plugin->View().label_pos_requested);
    }
    // One colour dialog was answered for each case.
    EXPECT_EQ(script.Asked().size(), 2u);

    // The last selection comes back, and stays for another time.
    Click(m_plugin->buttons.btn_last_selection);
    EXPECT_EQ(m_viewer.selected, (std::vector<uint64_t>{0x100000001, 0x100000002}));
    // The restore ends by redrawing the view.
    EXPECT_EQ(m_viewer.calls.back(), "invalidate");
    EXPECT_EQ(m_plugin->View().last_selection.size(), 2u);
    EXPECT_FALSE(m_plugin->View().label_pos_requested);
}

TEST_F(CommandsTest, ACancelledColourDialogChangesNothing)
{
    // Kept {5}, current {7}: after Cancel neither has moved and the viewer got no call at all.
    KeepSelection({5});
    m_viewer.selected = {7};
    AnswerColor(1, 2, 3, 4, false);
    Click(m_plugin->buttons.btn_custom);
    EXPECT_TRUE(m_viewer.calls.empty());
    EXPECT_EQ(m_plugin->View().last_selection, std::vector<uint64_t>{5});
    EXPECT_EQ(m_viewer.selected, std::vector<uint64_t>{7});
    EXPECT_FALSE(m_plugin->View().label_pos_requested) << "the final step still runs";
    ASSERT_NE(m_plugin->frm_color, nullptr) << "the holder stays until unload";
    // The no-alpha command uses the same holder, so it is made only once.
    ColorWindow* holder = m_plugin->frm_color;
    AnswerColor(1, 2, 3, 4, false);
    Click(m_plugin->buttons.btn_cutom_no_alpha);
    EXPECT_EQ(m_plugin->frm_color, holder);
}

TEST_F(CommandsTest, OriginalColoursKeepAndClearTheSelection)
{
    m_viewer.selected = {9, 3};
    Click(m_plugin->buttons.btn_original);
    EXPECT_EQ(m_viewer.calls, (std::vector<std::string>{"set_object_default_color FFFFFFFFFFFFFFFE false",
                                                        "select", "invalidate"}));
    // The kept selection is in the order it was selected, 9 then 3, and the current one is
    // cleared.
    EXPECT_EQ(m_plugin->View().last_selection, (std::vector<uint64_t>{9, 3}));
    EXPECT_TRUE(m_viewer.selected.empty());
    EXPECT_EQ(m_plugin->frm_color, nullptr) << "no dialog was needed";
}

TEST_F(CommandsTest, EmptyLastSelectionAndUnknownIdsOnlyClearTheLabelRequest)
{
    m_viewer.selected = {4};
    // An empty last selection, an id no button has, and import/export each leave the viewer and
    // its selection untouched here, yet the label request is still dropped.
    for (int32_t id : {m_plugin->buttons.btn_last_selection, 9999, m_plugin->buttons.btn_import_export})
    {
        Click(id);
        EXPECT_TRUE(m_viewer.calls.empty()) << id;
        EXPECT_FALSE(m_plugin->View().label_pos_requested) << id;
        EXPECT_EQ(m_viewer.selected, std::vector<uint64_t>{4});
    }
}

TEST_F(CommandsTest, DefaultViewIsReplacedAndShownAgain)
{
    // Before any model load: no view to set, but the rest runs in order.
    Topic* topic = m_plugin->Store()->CreateTopic();
    // The topic becomes active, so the default view can be seen clearing it.
    m_plugin->SetViewFromTopic(topic);
    // No default state is stored yet, so no set_view_state call comes before the others.
    Click(m_plugin->buttons.btn_default_state);
    EXPECT_EQ(m_viewer.calls,
              (std::vector<std::string>{"clear_measure", "message korvane.dll", "invalidate"}));
    EXPECT_EQ(m_plugin->View().active_topic, nullptr);
    EXPECT_FALSE(m_plugin->View().label_pos_requested);
    EXPECT_FALSE(m_viewer.needSave) << "a view command marks nothing";

    m_viewer.viewState = {1, 2, 3};
    // Replacing stores the viewer's current state {1, 2, 3}; the viewer then moves on to {9}.
    Click(m_plugin->buttons.btn_replace_default_state);
    EXPECT_EQ(m_plugin->View().default_view_state, (std::vector<uint8_t>{1, 2, 3}));
    m_viewer.viewState = {9};
    m_viewer.calls.clear();
    m_plugin->ShowFormTopics(nullptr);
    g_windowCalls.clear();
    // With a stored state the view is set back to {1, 2, 3} first, and the open topics window is
    // refreshed once.
    Click(m_plugin->buttons.btn_default_state);
    EXPECT_EQ(m_viewer.viewState, (std::vector<uint8_t>{1, 2, 3}));
    EXPECT_EQ(m_viewer.calls, (std::vector<std::string>{"set_view_state", "clear_measure",
                                                        "message korvane.dll", "invalidate"}));
    EXPECT_EQ(g_windowCalls, std::vector<std::string>{"UpdateView"});
    EXPECT_FALSE(m_viewer.needSave);
}

TEST_F(CommandsTest, ContextMenuOffersTheNewTopicItemOnlyWithAModel)
{
    // Without objects in the viewer no item is added; with one, the New topic button, id 102, is
    // added.
    m_plugin->on_context_menu();
    EXPECT_TRUE(m_viewer.calls.empty());
    m_viewer.objects = {0x100000001};
    m_plugin->on_context_menu();
    EXPECT_EQ(m_viewer.calls, std::vector<std::string>{"add_context_button 102"});
}

TEST_F(CommandsTest, NewTopicOpensTheWindowOnItAndCountsIt)
{
    // The new topic takes its title from the viewer's "new_topic_title" text, and the topics
    // button its caption from "btn_topics" followed by the topic count.
    m_viewer.objects = {0x100000001};
    m_viewer.texts["new_topic_title"] = u"Fresh";
    m_viewer.texts["btn_topics"] = u"Topics";
    Click(m_plugin->buttons.btn_new_topic);
    ASSERT_EQ(m_plugin->Store()->GetTopicCount(), 1u);
    Topic* topic = m_plugin->Store()->GetTopic(0);
    EXPECT_EQ(topic->Title, u"Fresh");
    EXPECT_EQ(topic->CreationAuthor, u"anna");
    EXPECT_EQ(m_plugin->View().active_topic, topic);
    EXPECT_TRUE(m_viewer.needSave);
    // The window is refreshed before the new topic is selected in it.
    EXPECT_EQ(g_windowCalls, (std::vector<std::string>{"UpdateView", "SelectTopic Fresh"}));
    ASSERT_NE(Window(), nullptr);
    EXPECT_TRUE(Window()->Visible());
    EXPECT_EQ(m_viewer.captions.at(m_plugin->buttons.btn_topics), u"Topics (1)");
    EXPECT_FALSE(m_plugin->View().label_pos_requested);
}

TEST_F(CommandsTest, AHeldBackEventThatFailsFailsTheCallThatRanTheLoop)
{
    // The window must exist so the held-back refresh has something to fail in.
    Click(m_plugin->buttons.btn_topics);
    ASSERT_NE(Window(), nullptr);
    // A model load waits for the loop; its refresh of the window fails as the loop returns.
    g_refreshFails = true;
    // Loop runs the lambda as a modal loop; the load inside it is held back and carried out when
    // Loop returns, and its exception comes out of Loop.
    EXPECT_THROW(CommandScope(*m_plugin).Loop(
                     [this]
                     {
                         m_plugin->on_model_load();
                         return 0;
                     }),
                 std::runtime_error);
    g_refreshFails = false;
    // The failed event still ends the modal state, so the next load refreshes at once.
    EXPECT_FALSE(m_plugin->InModalDialog());
    g_windowCalls.clear();
    m_plugin->on_model_load();
    EXPECT_EQ(g_windowCalls, std::vector<std::string>{"UpdateView"}) << "the next load is not held back";
}

TEST_F(CommandsTest, TopicsWindowIsMadeOnceThenRestoredOrRaised)
{
    // A cursor other than the hourglass, so the check after the click shows it was put back.
    Screen->SetCursor(crHandPoint);
    Click(m_plugin->buttons.btn_topics);
    EXPECT_EQ(g_windowsMade, 1);
    EXPECT_EQ(g_cursorWhileMade, crHourGlass);
    EXPECT_EQ(Screen->Cursor(), crHandPoint) << "the cursor is back";
    ASSERT_NE(Window(), nullptr);
    EXPECT_TRUE(Window()->Visible());
    EXPECT_EQ(g_windowCalls, std::vector<std::string>{"UpdateView"});

    // A minimized window is restored to normal, not made again.
    Window()->SetWindowState(wsMinimized);
    Click(m_plugin->buttons.btn_topics);
    EXPECT_EQ(g_windowsMade, 1) << "not made again";
    EXPECT_EQ(Window()->WindowState(), wsNormal);

    // Visible and not minimized: brought to the front, above another window.
    TForm* other = NewForm();
    other->Show();
    // The other form is on top before the click; after it the topics window is.
    ASSERT_EQ(GetTopWindow(nullptr), other->Handle());
    Click(m_plugin->buttons.btn_topics);
    EXPECT_EQ(g_windowsMade, 1);
    EXPECT_EQ(GetTopWindow(nullptr), Window()->Handle());

    // A hidden window is shown again; the four clicks left four recorded calls in all.
    Window()->Hide();
    Click(m_plugin->buttons.btn_topics);
    EXPECT_TRUE(Window()->Visible());
    EXPECT_EQ(g_windowCalls.size(), 4u);
}

TEST_F(CommandsTest, WithoutAWindowLayerTheTopicsCommandDoesNothing)
{
    // With no maker for the topics window the command makes none, and still drops the label
    // request.
    m_plugin->windowMakers.topics = nullptr;
    Click(m_plugin->buttons.btn_topics);
    EXPECT_EQ(m_plugin->frm_topics, nullptr);
    EXPECT_FALSE(m_plugin->View().label_pos_requested);
}

TEST_F(CommandsTest, UserDialogSetsTheNameAndTheEditAllFlag)
{
    {
        // Custom name "Zofia" in the settings, so OK gives the plugin that name.
        TObjectPtr<UserSettings> settings(make<UserSettings>(m_plugin->UserCfgPath()));
        settings->SetUserType(UserSettings::CustomName);
        settings->SetCustomUser(u"Zofia");
    }
    m_plugin->ShowFormTopics(nullptr);
    g_windowCalls.clear();
    Topic* mine = m_plugin->Store()->CreateTopic();
    mine->CreationAuthor = u"someone";
    mine->Committed = true;

    script.OnNextForm(u"frm_user",
                      [&](TCustomForm* form)
                      {
                          auto* dialog = static_cast<Tfrm_user*>(form);
                          EXPECT_FALSE(dialog->cbx_adnim->Checked());
                          // Ticking the box and OK sets EditAll along with the name, and the open
                          // window is refreshed once.
                          input.Click(dialog->cbx_adnim);
                          input.Click(dialog->btn_ok);
                      });
    Click(m_plugin->buttons.btn_user);
    EXPECT_EQ(m_plugin->CurrentUser().Name, u"Zofia");
    EXPECT_TRUE(m_plugin->CurrentUser().EditAll);
    EXPECT_EQ(g_windowCalls, std::vector<std::string>{"UpdateView"});
    EXPECT_FALSE(m_plugin->View().label_pos_requested);

    // Cancel keeps both; the box shows the flag as it is.
    m_plugin->SetUserName(u"before");
    script.OnNextForm(u"frm_user",
                      [&](TCustomForm* form)
                      {
                          auto* dialog = static_cast<Tfrm_user*>(form);
                          // The box opens ticked, from EditAll; unticking it and then Cancel keeps
                          // both the flag and the name.
                          EXPECT_TRUE(dialog->cbx_adnim->Checked());
                          input.Click(dialog->cbx_adnim);
                          input.Click(dialog->btn_cancel);
                      });
    Click(m_plugin->buttons.btn_user);
    EXPECT_EQ(m_plugin->CurrentUser().Name, u"before");
    EXPECT_TRUE(m_plugin->CurrentUser().EditAll);
    // Cancel leaves the window without a refresh.
    EXPECT_EQ(g_windowCalls.size(), 1u);
}

} // namespace
