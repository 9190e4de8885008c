/*
 * Tests the plugin window and dialog bases against a FakeViewer and a WindowPlugin. The areas are:
 * the host window and pid taken from the plugin, dialog placement against the 3D view rectangle,
 * popup ownership, translation through get_text, the rules for an active control, and theme
 * colours. Dialog geometry stored in and restored from the plugin's ZM_windows_config is tested
 * last. Windows made in a test body are destroyed before the fixture's members; the plugin goes
 * before the fake, whose guard then restores the API pointers.
 */
#include <gtest/gtest.h>

#include "platform/controls/actnlist.h"
#include "platform/controls/extctrls.h"
#include "platform/controls/menus.h"
#include "platform/controls/stdctrls.h"
#include "platform/testkit/ui_test.h"
#include "sdk/tests/fake_viewer.h"
#include "sdk/tests/window_plugin.h"
#include "sdk/update_design.h"
#include "sdk/vcl_dialog.h"
#include "sdk/vcl_zm_dialog.h"
#include "sdk/vcl_zm_window.h"
#include "zm/base/zm_windows_config.h"

namespace
{

class FormBasesTest : public testkit::UiTest
{
protected:
    FakeViewer fake;
    WindowPlugin plugin;
};

class SizedDialog : public vcl::Dialog
{
public:
    explicit SizedDialog(vcl::PluginBase* plugin) : vcl::Dialog(plugin, nullptr)
    {
        // An odd size of 301 by 201, so the halves used in centring truncate to 150 and 100.
        SetBounds(0, 0, 301, 201);
    }
};

// A dialog whose designed name is set by its constructor, as a designed form has it.
class ColorsDialog : public vcl_zm::Dialog
{
public:
    explicit ColorsDialog(vcl_zm::PluginBase* plugin) : vcl_zm::Dialog(plugin, 0) { SetName(u"dlgColors"); }
};

class OwnMenuItem : public TMenuItem
{
public:
    using TMenuItem::TMenuItem;
};

TEST_F(FormBasesTest, AWindowCopiesTheHostFromItsPlugin)
{
    TForm* host = NewForm();
    plugin.host_window = host->Handle();
    std::unique_ptr<vcl::Window, TObjectDeleter> window(make<vcl::Window>(&plugin));
    EXPECT_EQ(window->hostWindow(), host->Handle());
    EXPECT_EQ(window->pid(), &plugin);
    EXPECT_EQ(window->plugin(), &plugin);
    EXPECT_EQ(window->Owner(), nullptr);
}

TEST_F(FormBasesTest, ADialogIsPlacedAgainstTheViewRectangle)
{
    struct Case
    {
        // 0 centres on the view, 1 centres horizontally 20 below the view's top, 2 sits 20 in from
        // the view's left and top, and 7 leaves the dialog where it was.
        int position;
        RECT view;
        int left, top;
    };
    // Width 301 and height 201: halves truncate to 150 and 100.
    const Case cases[] = {
        {0, {100, 50, 901, 650}, 500 - 150, 350 - 100},
        {1, {100, 50, 901, 650}, 500 - 150, 70},
        {2, {100, 50, 901, 650}, 120, 70},
        {7, {100, 50, 901, 650}, 11, 12},
        // Quotients truncate towards zero: (-101 + 0) / 2 is -50.
        {0, {-101, -31, 0, 0}, -50 - 150, -15 - 100},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.position);
        fake.viewRect = c.view;
        fake.log.clear();
        std::unique_ptr<SizedDialog, TObjectDeleter> dialog(make<SizedDialog>(&plugin));
        dialog->SetLeft(11);
        dialog->SetTop(12);
        dialog->setPosition(static_cast<vcl::Dialog::Position>(c.position));
        // Each placement reads the view rectangle exactly once and asks the viewer nothing else.
        EXPECT_EQ(fake.log, std::vector<std::string>{"get_view_rect"});
        EXPECT_EQ(dialog->Left(), c.left);
        EXPECT_EQ(dialog->Top(), c.top);
    }
}

TEST_F(FormBasesTest, ADialogIsATopLevelWindowOwnedByItsParentOrTheHost)
{
    TForm* host = NewForm();
    TForm* parent = NewForm();
    plugin.host_window = host->Handle();
    std::unique_ptr<vcl::Dialog, TObjectDeleter> owned(make<vcl::Dialog>(&plugin, parent));
    std::unique_ptr<vcl::Dialog, TObjectDeleter> byHost(make<vcl::Dialog>(&plugin, nullptr));
    // Passing 0 gives a dialog with no popup parent, while nullptr falls back to the host window.
    std::unique_ptr<vcl::Dialog, TObjectDeleter> empty(make<vcl::Dialog>(&plugin, 0));
    EXPECT_EQ(owned->PopupParentWindow(), parent->Handle());
    EXPECT_EQ(byHost->PopupParentWindow(), host->Handle());
    EXPECT_EQ(empty->PopupParentWindow(), nullptr);
    owned->Show();
    // Even when shown, the owned dialog is no child window, yet it shares its root owner with the
    // parent form.
    EXPECT_EQ(GetWindowLongW(owned->Handle(), GWL_STYLE) & WS_CHILD, 0);
    EXPECT_EQ(GetAncestor(owned->Handle(), GA_ROOTOWNER), GetAncestor(parent->Handle(), GA_ROOTOWNER));
}

TEST_F(FormBasesTest, LocalizingTranslatesControlsMenusAndActionsButOnlyADialogsCaption)
{
    fake.texts = {{"dlg_title", u"Title"}, {"lbl_name", u"Name"}, {"hint_name", u"Your name"},
                  {"btn_ok", u"OK"},       {"mnu_copy", u"Copy"}, {"act_save", u"Save"}};
    for (bool dialog : {false, true})
    {
        SCOPED_TRACE(dialog);
        std::unique_ptr<vcl::Window, TObjectDeleter> window(dialog ? make<vcl::Dialog>(&plugin, 0)
                                                                   : make<vcl::Window>(&plugin, 0));
        window->SetCaption(u"dlg_title");
        auto* panel = testkit::AddControl<TPanel>(window.get(), 0, 0, 200, 100);
        panel->SetCaption(u"");
        auto* label = testkit::AddControl<TLabel>(panel, 0, 0, 50, 20);
        label->SetCaption(u"lbl_name");
        label->SetHint(u"hint_name");
        auto* button = testkit::AddControl<TButton>(window.get(), 0, 120, 50, 20);
        button->SetCaption(u"btn_ok");
        auto* menu = make<TPopupMenu>(window.get());
        auto* item = make<TMenuItem>(window.get());
        item->SetCaption(u"mnu_copy");
        auto* own = make<OwnMenuItem>(window.get());
        own->SetCaption(u"mnu_copy");
        auto* action = make<TAction>(window.get());
        action->SetCaption(u"act_save");
        action->SetHint(u"");
        (void)menu;
        fake.keys.clear();
        window->localize();
        // Only a dialog translates its own caption; a plain window keeps the key.
        EXPECT_EQ(window->Caption(), dialog ? u"Title" : u"dlg_title");
        EXPECT_EQ(label->Caption(), u"Name");
        EXPECT_EQ(label->Hint(), u"Your name");
        EXPECT_EQ(button->Caption(), u"OK");
        EXPECT_EQ(item->Caption(), u"Copy");
        // An item of a TMenuItem subclass keeps its key, while a plain TMenuItem is translated.
        EXPECT_EQ(own->Caption(), u"mnu_copy");
        EXPECT_EQ(action->Caption(), u"Save");
        // Empty texts are not looked up (the panel's caption, the action's hint).
        EXPECT_EQ(std::count(fake.keys.begin(), fake.keys.end(), std::string()), 0);
    }
}

TEST_F(FormBasesTest, ADialogsEmptyCaptionIsLookedUpAsTheEmptyKey)
{
    // Unlike a control's empty text, a dialog's empty caption is looked up, under the key "".
    fake.texts = {{"", u"(empty)"}};
    std::unique_ptr<vcl::Dialog, TObjectDeleter> dialog(make<vcl::Dialog>(&plugin, 0));
    dialog->SetCaption(u"");
    dialog->localize();
    EXPECT_EQ(dialog->Caption(), u"(empty)");
}

TEST_F(FormBasesTest, AnActiveControlNeedsAVisibleEnabledWayToItsForm)
{
    TForm* form = NewForm();
    auto* panel = Add<TPanel>(form, 0, 0, 200, 100);
    auto* first = Add<TEdit>(form, 0, 150, 100, 20);
    auto* inside = Add<TEdit>(panel, 0, 0, 100, 20);
    form->Show();
    std::unique_ptr<vcl::Window, TObjectDeleter> window(make<vcl::Window>(&plugin, 0));
    window->SetParent(form);
    window->Show();
    form->SetActiveControl(first);
    // The hidden panel blocks the way to inside, so the earlier active control stays.
    panel->SetVisible(false);
    window->setActiveControl(inside);
    EXPECT_EQ(window->getActiveControl(), first);
    panel->SetVisible(true);
    panel->SetEnabled(false);
    window->setActiveControl(inside);
    EXPECT_EQ(window->getActiveControl(), first);
    panel->SetEnabled(true);
    window->setActiveControl(inside);
    EXPECT_EQ(window->getActiveControl(), inside);
    // The form's own active control follows the window's choice.
    EXPECT_EQ(form->ActiveControl(), inside);
    window->SetParent(nullptr);
}

TEST_F(FormBasesTest, AWindowWithoutAFormHasNoActiveControl)
{
    std::unique_ptr<vcl::Window, TObjectDeleter> window(make<vcl::Window>(&plugin, 0));
    // Without a form, the answer is the window's own ActiveControl.
    EXPECT_EQ(window->getActiveControl(), window->ActiveControl());
}

TEST_F(FormBasesTest, ThemeColoursReachAWindow)
{
    fake.colors[1] = 0x123456;
    std::unique_ptr<vcl::Window, TObjectDeleter> window(make<vcl::Window>(&plugin, 0));
    // A plain window takes colour index 1 as its background.
    window->onGuiColorsChange(true);
    EXPECT_EQ(window->Color(), static_cast<TColor>(0x123456));
}

TEST_F(FormBasesTest, ZmWindowsTakeTheirLookWhenMadeAndOnThemeChanges)
{
    fake.colors[0] = 0x0000AA;
    std::unique_ptr<vcl_zm::Window, TObjectDeleter> before(make<vcl_zm::Window>(&plugin));
    // Before on_plugin_load, a zm window does not take colour 0.
    EXPECT_NE(before->Color(), static_cast<TColor>(0x0000AA)); // no design updater yet
    plugin.on_plugin_load(&plugin, false, nullptr);
    std::unique_ptr<vcl_zm::Window, TObjectDeleter> window(make<vcl_zm::Window>(&plugin));
    std::unique_ptr<vcl_zm::Dialog, TObjectDeleter> dialog(make<vcl_zm::Dialog>(&plugin, 0));
    EXPECT_EQ(window->Color(), static_cast<TColor>(0x0000AA));
    EXPECT_EQ(dialog->Color(), static_cast<TColor>(0x0000AA));
    fake.colors[0] = 0x00BB00;
    // A theme change with false still reads the colours again.
    window->onGuiColorsChange(false);
    dialog->onGuiColorsChange(false);
    EXPECT_EQ(window->Color(), static_cast<TColor>(0x00BB00));
    EXPECT_EQ(dialog->Color(), static_cast<TColor>(0x00BB00));
    plugin.on_plugin_unload();
}

TEST_F(FormBasesTest, DialogGeometryIsStoredAndComesBackOnTheNextShowing)
{
    ZM_windows_config config;
    plugin.windowsConfig = &config;
    // Freed, or deleted as a C++ object: the geometry is stored either way.
    for (bool freed : {false, true})
    {
        SCOPED_TRACE(freed ? "Free" : "delete");
        ColorsDialog* first = make<ColorsDialog>(&plugin);
        // Nothing is stored the first time round; the second time, the geometry stored by the
        // first pass sets the position to poDesigned.
        EXPECT_EQ(first->TCustomForm::Position() == poDesigned, freed) << "restored the second time";
        first->SetBounds(230, 140, freed ? 420 : 400, 310);
        first->Show();
        if (freed)
            first->Free();
        else
        {
            // Deleting stores the geometry in the destructor, so nothing is stored before the
            // delete.
            EXPECT_EQ(config.find_item("dlgColors"), nullptr);
            delete first;
        }
        ZM_window_config* item = config.find_item("dlgColors");
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->Width(), freed ? 420 : 400);
    }

    std::unique_ptr<ColorsDialog, TObjectDeleter> second(make<ColorsDialog>(&plugin));
    EXPECT_EQ(second->TCustomForm::Position(), poDesigned);
    second->Show();
    // The freed pass stored the 420 width over the 400: 230 + 420 = 650 and 140 + 310 = 450.
    EXPECT_EQ(second->BoundsRect(), TRect(230, 140, 650, 450));
}

TEST_F(FormBasesTest, WithoutAStoreNothingIsRestoredOrStored)
{
    std::unique_ptr<vcl_zm::Dialog, TObjectDeleter> dialog(make<vcl_zm::Dialog>(&plugin, 0));
    dialog->SetName(u"dlgUser");
    const TPosition before = dialog->TCustomForm::Position();
    // Without windowsConfig, both calls change nothing.
    dialog->loadGeometry();
    dialog->saveGeometry();
    EXPECT_EQ(dialog->TCustomForm::Position(), before);
}

TEST_F(FormBasesTest, EachPluginsDialogsUseThatPluginsStore)
{
    ZM_windows_config own, others;
    plugin.windowsConfig = &own;
    WindowPlugin other;
    other.windowsConfig = &others;
    ColorsDialog* first = make<ColorsDialog>(&plugin);
    first->SetBounds(230, 140, 420, 310);
    first->Free();
    ASSERT_NE(own.find_item("dlgColors"), nullptr);
    EXPECT_EQ(others.find_item("dlgColors"), nullptr);

    std::unique_ptr<ColorsDialog, TObjectDeleter> second(make<ColorsDialog>(&other));
    // The other plugin's store starts empty, so nothing is restored; destroying the dialog then
    // stores its geometry there.
    EXPECT_NE(second->TCustomForm::Position(), poDesigned) << "nothing stored in its plugin's store";
    second.reset();
    EXPECT_NE(others.find_item("dlgColors"), nullptr);
}

} // namespace
