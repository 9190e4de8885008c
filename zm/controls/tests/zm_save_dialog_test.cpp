// The export's save dialog: the check box below the system dialog and its choice kept between runs.

#include <gtest/gtest.h>

#include "platform/testkit/ui_test.h"
#include "zm/base/zm_localization.h"
#include "zm/controls/zm_save_dialog.h"

namespace
{

// Fixture that puts the file-dialog provider back to empty after each test, so a fake answer
// installed by one test cannot answer a dialog shown by the next.
class SaveDialog : public testkit::UiTest
{
protected:
    void TearDown() override
    {
        pal::SetFileDialogProvider({});
        testkit::UiTest::TearDown();
    }
};

TEST_F(SaveDialog, CheckBoxCarriesTheChoiceFromRunToRun)
{
    // Right after creation the dialog asks before overwriting, starts with openAfterSave set, and
    // uses its own panel (the one holding the check box) as its template.
    auto dialog = MakeOwned<ZM_save_dialog>(nullptr);
    EXPECT_TRUE(dialog->Options().Contains(ofOverwritePrompt));
    EXPECT_TRUE(dialog->openAfterSave);
    EXPECT_EQ(dialog->Template(), dialog->TemplatePanel());

    std::vector<bool> shownChecked;
    bool untick = true;
    // The provider runs while the dialog is on screen, so it can read and change the check box as
    // the user would; it answers with a single chosen path.
    pal::SetFileDialogProvider(
        [&](const pal::ShownFileDialog& shown)
        {
            EXPECT_TRUE(shown.save);
            // The caption is expected in Polish when no text hook is set.
            EXPECT_EQ(dialog->OpenCheckBox()->Caption(), u"Otwórz w domyślnym programie");
            shownChecked.push_back(dialog->OpenCheckBox()->Checked());
            if (untick) dialog->OpenCheckBox()->SetChecked(false); // the user clears the box
            pal::FileDialogAnswer answer;
            answer.paths.push_back(u"/nowhere/report.xlsx");
            return answer;
        });
    // First run: the box is shown ticked and then cleared, so Execute copies the cleared state
    // into openAfterSave.
    ASSERT_TRUE(dialog->Execute());
    EXPECT_FALSE(dialog->openAfterSave);
    untick = false;
    // Second run: nothing is changed in the box, so the false seen here can only come from the
    // first run's choice.
    ASSERT_TRUE(dialog->Execute());
    EXPECT_EQ(shownChecked, (std::vector<bool>{true, false})); // the second run starts unticked
    EXPECT_FALSE(dialog->openAfterSave);
    EXPECT_EQ(dialog->FileName(), u"/nowhere/report.xlsx");
}

TEST_F(SaveDialog, CheckBoxTextComesFromTheTextHook)
{
    // The hook returns the expected caption only for that one key and "?" for any other, so the
    // caption proves which key the dialog asked for.
    SetLocalizationEvent([](const char* key) -> const char16_t*
                         { return std::string(key) == "open.open_in_default_app" ? u"Open it" : u"?"; });
    auto dialog = MakeOwned<ZM_save_dialog>(nullptr);
    script.AnswerFileDialog(UnicodeString()); // cancel
    // A cancelled dialog returns false and leaves openAfterSave at its starting value.
    EXPECT_FALSE(dialog->Execute());
    EXPECT_EQ(dialog->OpenCheckBox()->Caption(), u"Open it");
    EXPECT_TRUE(dialog->openAfterSave);
    // The hook is global, so it is removed before the next test.
    SetLocalizationEvent(nullptr);
}

} // namespace
