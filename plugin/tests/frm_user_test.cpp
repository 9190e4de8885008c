// The user dialog driven by real input in its modal loop: the names of the automatic choices, the
// rules of OK, "user.cfg" written on OK only, and a plugin event that came while it was open.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "model/topic.h"
#include "platform/testkit/temp_folder.h"
#include "platform/testkit/ui_test.h"
#include "platform/ui/winuser.h"
#include "platform/win32/identity.h"
#include "platform/win32/module.h"
#include "plugin/frm_user.h"
#include "plugin/plugin.h"
#include "plugin/tests/plugin_ui_fixture.h"
#include "plugin/user_settings.h"

namespace
{

// Runs Tfrm_user modally on the plugin of PluginUiTest, with a script that answers the form
// through real input while the modal loop of ShowModal is running; each test first puts what the
// dialog should load into the plugin's own settings file.
class UserDialogTest : public PluginUiTest
{
protected:
    void SetUp() override
    {
        PluginUiTest::SetUp();
        // The viewer's view rectangle, from which the dialog is placed: a form 300 wide is
        // expected at Left (100 + 700 - 300) / 2 = 250.
        m_viewer.viewRect = {100, 100, 700, 500};
    }
    // Sets the type and custom name on a settings object for the plugin's own UserCfgPath, so the
    // dialog opened afterwards loads exactly these.
    void WriteSettings(int type, const char16_t* custom)
    {
        TObjectPtr<UserSettings> settings(make<UserSettings>(m_plugin->UserCfgPath()));
        settings->SetUserType(type);
        settings->SetCustomUser(custom);
    }
    // Reads the whole settings file as text, so a test can compare it before and after the dialog.
    std::string SettingsFile()
    {
        std::ifstream in(pal::ToUtf8(m_plugin->UserCfgPath().u16()));
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    // The answer is registered for the form named "frm_user" before ShowModal, as it has to run
    // inside the modal loop; the value returned is the modal result, mrOk or mrCancel in these
    // tests.
    int Run(const std::function<void(Tfrm_user*)>& answer)
    {
        script.OnForm(u"frm_user", [&](TCustomForm* form) { answer(static_cast<Tfrm_user*>(form)); });
        TObjectPtr<Tfrm_user> dialog(make<Tfrm_user>(m_plugin.get()));
        return dialog->ShowModal();
    }
};

// Starts on WindowsUser with no custom name; the type 1 message from "planner.dll" makes one
// topic, so that a removal sent while the dialog is open can be seen waiting.
TEST_F(UserDialogTest, ShowsTheChoicesAndTakesACustomNameTypedByTheUser)
{
    WriteSettings(UserSettings::WindowsUser, u"");
    viewer::PluginMessage create{};
    create.type = 1;
    m_plugin->on_plugin_message(u"planner.dll", &create);
    ASSERT_EQ(m_plugin->Store()->GetTopicCount(), 1u);

    const int result = Run(
        [&](Tfrm_user* form)
        {
            EXPECT_EQ(form->Caption(), u"frm_user");
            EXPECT_EQ(form->ClientWidth(), 262);
            EXPECT_EQ(form->Left(), (100 + 700 - form->Width()) / 2);
            EXPECT_EQ(form->Top(), (100 + 500 - form->Height()) / 2);
            // Twice 0x010203 is 0x020406.
            EXPECT_EQ(form->Color(), TColor(0x010203 * 2));
            EXPECT_TRUE(form->rbtn_windows->Checked());
            // A settings object made only to ask UserName for each type, to compare the captions
            // of the three automatic choices with it.
            UserSettings names(u"");
            EXPECT_EQ(form->rbtn_windows->Caption(), names.UserName(UserSettings::WindowsUser));
            EXPECT_EQ(form->rbtn_computer->Caption(), names.UserName(UserSettings::UserAndComputer));
            EXPECT_EQ(form->rbtn_domain->Caption(), names.UserName(UserSettings::UserAtDomain));
            EXPECT_FALSE(form->edt_custom_user->Enabled());
            EXPECT_TRUE(form->btn_ok->Enabled());

            // Only the custom choice enables the edit; OK then waits for a name that is more than
            // blanks.
            input.Click(form->rbtn_custom);
            EXPECT_TRUE(form->rbtn_custom->Checked());
            EXPECT_TRUE(form->edt_custom_user->Enabled());
            EXPECT_FALSE(form->btn_ok->Enabled()) << "no name yet";
            input.Click(form->edt_custom_user);
            input.Type(u" ");
            EXPECT_FALSE(form->btn_ok->Enabled()) << "a blank is no name";
            // The edit now holds " Zofia", with the space typed before, and OK stores that text
            // untrimmed, as the end of the test checks.
            input.Type(u"Zofia");
            EXPECT_TRUE(form->btn_ok->Enabled());
            input.Click(form->cbx_adnim);

            // The sender's topics are not deleted under the open dialog.
            viewer::PluginMessage remove{};
            m_plugin->on_plugin_message(u"planner.dll", &remove);
            // The zero-filled message comes back with its type set to 1, while the topic count
            // stays 1 until the modal loop ends.
            EXPECT_EQ(remove.type, 1);
            EXPECT_EQ(m_plugin->Store()->GetTopicCount(), 1u);
            input.Click(form->btn_ok);
        });
    EXPECT_EQ(result, mrOk);
    // The plugin's current name is "Zofia" without the leading blank, while the file keeps the
    // text as typed.
    EXPECT_EQ(m_plugin->CurrentUser().Name, u"Zofia");
    EXPECT_EQ(m_plugin->Store()->GetTopicCount(), 0u) << "the deletion ran when the dialog closed";
    TObjectPtr<UserSettings> saved(make<UserSettings>(m_plugin->UserCfgPath()));
    EXPECT_EQ(saved->UserType(), UserSettings::CustomName);
    EXPECT_EQ(saved->CustomUser(), u" Zofia") << "stored as typed";
}

// Loads UserAndComputer with the custom name "kept", moves the choice to the domain one and
// cancels.
TEST_F(UserDialogTest, CancelChangesNothing)
{
    WriteSettings(UserSettings::UserAndComputer, u"kept");
    // The file's bytes before the dialog, so that any rewrite of the file on Cancel would show as
    // a difference.
    const std::string before = SettingsFile();
    // A name no setting gives, so Cancel applying the settings to the plugin would be seen.
    m_plugin->SetUserName(u"before");
    const int result = Run(
        [&](Tfrm_user* form)
        {
            EXPECT_TRUE(form->rbtn_computer->Checked());
            EXPECT_EQ(form->edt_custom_user->Text(), u"kept");
            input.Click(form->rbtn_domain);
            input.Click(form->btn_cancel);
        });
    EXPECT_EQ(result, mrCancel);
    EXPECT_EQ(m_plugin->CurrentUser().Name, u"before");
    EXPECT_EQ(SettingsFile(), before);
}

// A "user.cfg" that cannot be read when the dialog reads it, here a folder in its place, is set
// aside and told before the dialog shows; the dialog offers the first choice, and OK writes the
// choice in its place without a word more.
TEST_F(UserDialogTest, ASettingsFileThatCannotBeReadIsToldBeforeTheDialogShows)
{
    m_viewer.texts["settings_not_a_file"] = u"%s is no file.";
    m_viewer.texts["settings_set_aside"] = u"Kept as %s.";
    const std::filesystem::path path = m_plugin->UserCfgPath().u16();
    std::filesystem::remove(path);
    // A folder with a child stands where the file should be, so it cannot be read as a file; the
    // child later shows that the folder was moved whole, not emptied.
    std::filesystem::create_directories(path / "inside");
    // Only the message boxes of this test are counted.
    pal::ClearShownMessageBoxes();
    const int result = Run(
        [&](Tfrm_user* form)
        {
            // The warning is already there when the form's answer runs, so it came before the
            // dialog was shown.
            ASSERT_EQ(pal::ShownMessageBoxes().size(), 1u);
            EXPECT_EQ(pal::ShownMessageBoxes()[0].text, path.u16string() + u" is no file. Kept as " +
                                                            path.u16string() +
                                                            u".bad. user_settings_instead");
            EXPECT_EQ(pal::ShownMessageBoxes()[0].type, UINT(MB_OK | MB_ICONWARNING));
            EXPECT_TRUE(form->rbtn_windows->Checked());
            input.Click(form->rbtn_computer);
            input.Click(form->btn_ok);
        });
    EXPECT_EQ(result, mrOk);
    EXPECT_EQ(pal::ShownMessageBoxes().size(), 1u) << "told once";
    // The folder, its child included, now lies at the settings path with ".bad" added.
    EXPECT_TRUE(std::filesystem::is_directory(path.string() + ".bad/inside"));
    TObjectPtr<UserSettings> saved(make<UserSettings>(m_plugin->UserCfgPath()));
    EXPECT_EQ(saved->UserType(), UserSettings::UserAndComputer);
}

TEST_F(UserDialogTest, AnUnknownTypeChecksNoChoice)
{
    // The stored type 7 matches none of the four choices: no radio button is checked, and OK and
    // the edit stay disabled.
    WriteSettings(7, u"");
    Run(
        [&](Tfrm_user* form)
        {
            for (TRadioButton* choice :
                 {form->rbtn_windows, form->rbtn_computer, form->rbtn_domain, form->rbtn_custom})
                EXPECT_FALSE(choice->Checked());
            EXPECT_FALSE(form->btn_ok->Enabled());
            EXPECT_FALSE(form->edt_custom_user->Enabled());
            Snapshot(form, u"user_dialog_no_choice");
            input.Click(form->btn_cancel);
        });
}

} // namespace
