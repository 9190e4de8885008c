// Message boxes and file dialogs on screen: queued answers first, then a modal form answered by
// keys and clicks; the file dialog's folders, file types and typed names.

#include <filesystem>
#include <fstream>
#include <functional>

#include "platform/controls/list_box.h"
#include "platform/controls/screen_dialogs.h"
#include "platform/controls/stdctrls.h"
#include "platform/rtl/codepage.h"
#include "platform/testkit/temp_folder.h"
#include "platform/testkit/ui_test.h"

namespace
{

namespace fs = std::filesystem;

class ScreenDialogsTest : public testkit::UiTest
{
};

// Scans only the form's direct controls and returns the first button whose modal result matches,
// or nullptr if there is none.
TButton* ButtonOf(TCustomForm* form, int result)
{
    for (int i = 0; i < form->ControlCount(); ++i)
        if (auto* b = dynamic_cast<TButton*>(form->Controls(i)); b && b->ModalResult() == result) return b;
    return nullptr;
}

TEST_F(ScreenDialogsTest, BoxesTakeAQueuedAnswerElseAskOnScreen)
{
    // The boxes below without a queued answer come up as forms, and OnNextForm answers them.
    pal::ScreenDialogs screen;
    // A script's answer is taken without a box on screen (the fixture fails on an unexpected form).
    pal::PushMessageBoxAnswer(IDNO);
    EXPECT_EQ(MessageBoxW(nullptr, u"Remove the comment?", u"Question", MB_YESNO), IDNO);

    // Each case has a label, the MB_ flags, what to do on the shown form, and the IDxxx the call
    // must return.
    struct Case
    {
        const char* what;
        UINT type;
        std::function<void(testkit::InputDriver&, TCustomForm*)> act;
        int answer;
    };
    using T = testkit::InputDriver;
    const Case cases[] = {
        {"Enter presses the default (first) button", MB_YESNO | MB_ICONQUESTION,
         [](T& t, TCustomForm*) { t.Press(VK_RETURN); }, IDYES},
        {"the default button can be the second", MB_YESNO | MB_DEFBUTTON2,
         [](T& t, TCustomForm*) { t.Press(VK_RETURN); }, IDNO},
        {"Esc answers No without Cancel", MB_YESNO, [](T& t, TCustomForm*) { t.Press(VK_ESCAPE); }, IDNO},
        {"Esc answers Cancel", MB_YESNOCANCEL | MB_ICONWARNING,
         [](T& t, TCustomForm*) { t.Press(VK_ESCAPE); }, IDCANCEL},
        {"Esc answers OK alone", MB_OK | MB_ICONERROR, [](T& t, TCustomForm*) { t.Press(VK_ESCAPE); }, IDOK},
        {"Alt+N presses No", MB_YESNOCANCEL, [](T& t, TCustomForm*) { t.Press('N', TShiftState() << ssAlt); },
         IDNO},
        {"the arrows move between the buttons", MB_YESNOCANCEL,
         [](T& t, TCustomForm*)
         {
             // The default button is Yes, the first. Two right arrows reach Cancel, the third.
             t.Press(VK_RIGHT);
             t.Press(VK_RIGHT);
             t.Press(VK_RETURN);
         },
         IDCANCEL},
        {"a click answers", MB_OKCANCEL | MB_ICONINFORMATION,
         [](T& t, TCustomForm* f) { t.Click(ButtonOf(f, IDCANCEL)); }, IDCANCEL},
        {"the frame's close answers as Esc does", MB_YESNO, [](T&, TCustomForm* f) { f->Close(); }, IDNO},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        bool shown = false;
        // The handler serves only the next TForm shown. The box's title is the form's caption.
        script.OnNextForm(u"TForm",
                          [&](TCustomForm* form)
                          {
                              shown = true;
                              EXPECT_EQ(form->Caption(), u"Ambrelon");
                              // Only the warning yes/no/cancel case is saved as a snapshot.
                              if (c.type == (MB_YESNOCANCEL | MB_ICONWARNING))
                                  Snapshot(form, u"question_box");
                              c.act(input, form);
                          });
        EXPECT_EQ(MessageBoxW(nullptr, u"The project has changes that are not saved.\nSave them?",
                              u"Ambrelon", c.type),
                  c.answer);
        EXPECT_TRUE(shown);
    }
}

TEST_F(ScreenDialogsTest, TheFileDialogListsFoldersAndFilesOfTheTypeAndTakesTypedNames)
{
    // The tree is a project folder, topics.bcf, notes.txt, and project/old.comments2.
    TempDirectory folder("screen-dialogs");
    const fs::path root = folder.Path();
    fs::create_directories(root / "project");
    std::ofstream(root / "topics.bcf") << "x";
    std::ofstream(root / "notes.txt") << "x";
    std::ofstream(root / "project" / "old.comments2") << "x";

    pal::ShownFileDialog dialog{};
    dialog.save = true;
    dialog.title = u"Save topics";
    dialog.filter = u"BCF 2.1 (*.bcf)|*.bcf|Ambrelon topics (*.comments2)|*.comments2";
    dialog.initialFolder = pal::FromUtf8(root.string());
    script.OnNextForm(u"TForm",
                      [&](TCustomForm* form)
                      {
                          EXPECT_EQ(form->Caption(), u"Save topics");
                          TListBox* list = nullptr;
                          for (int i = 0; i < form->ControlCount() && !list; ++i)
                              list = dynamic_cast<TListBox*>(form->Controls(i));
                          ASSERT_NE(list, nullptr);
                          // Folders appear in brackets after [..], and only files of the first
                          // type (*.bcf) are listed, so notes.txt is missing.
                          EXPECT_EQ(list->Items()->CommaText().utf8(), "[..],[project],topics.bcf");
                          Snapshot(form, u"save_dialog");
                          // A folder's name opens it; the second type lists its own files.
                          input.Type(u"project");
                          input.Press(VK_RETURN);
                          // Typing a folder's name and pressing Enter opens that folder. Inside it
                          // no file is .bcf, so only [..] is listed.
                          EXPECT_EQ(list->Items()->CommaText().utf8(), "[..]");
                          // Alt+T reaches the file type, and Down picks the second type, which
                          // lists old.comments2. Alt+N reaches the name field, where "review" is
                          // typed and saved.
                          input.Press('T', TShiftState() << ssAlt);
                          input.Press(VK_DOWN);
                          EXPECT_EQ(list->Items()->CommaText().utf8(), "[..],old.comments2");
                          input.Press('N', TShiftState() << ssAlt);
                          input.Type(u"review");
                          input.Press(VK_RETURN);
                      });
    pal::FileDialogAnswer answer = pal::ShowFileDialogForm(dialog);
    EXPECT_FALSE(answer.cancel);
    ASSERT_EQ(answer.paths.size(), 1u);
    // The name is taken as typed, with no extension added. The filter index is 1-based, so the
    // second type gives 2.
    EXPECT_EQ(answer.paths[0], pal::FromUtf8((root / "project" / "review").string()));
    EXPECT_EQ(answer.filterIndex, 2u);

    // Opening a file that is not there says so and keeps the dialog; Esc cancels it.
    dialog.save = false;
    script.OnNextForm(u"TForm",
                      [&](TCustomForm*)
                      {
                          input.Type(u"missing.bcf");
                          input.Press(VK_RETURN);
                          input.Press(VK_ESCAPE);
                      });
    answer = pal::ShowFileDialogForm(dialog);
    EXPECT_TRUE(answer.cancel);
    ASSERT_FALSE(pal::ShownMessageBoxes().empty());
    EXPECT_NE(pal::ShownMessageBoxes().back().text.find(u"File not found"), std::u16string::npos);
}

// A folder whose path is wider than the dialog leaves the dialog as it is: no scroll bars come over
// its buttons.
TEST_F(ScreenDialogsTest, ALongFolderPathLeavesTheFileDialogWithoutScrollBars)
{
    TempDirectory folder("screen-dialogs");
    // Two 120-character folder names make the path far wider than the dialog.
    const fs::path deep = fs::path(folder.Path()) / std::string(120, 'f') / std::string(120, 'g');
    fs::create_directories(deep);
    pal::ShownFileDialog dialog{};
    dialog.save = true;
    dialog.filter = u"BCF 2.1 (*.bcf)|*.bcf";
    dialog.initialFolder = pal::FromUtf8(deep.string());
    script.OnNextForm(
        u"TForm",
        [&](TCustomForm* form)
        {
            // The form has no scroll bar styles, and each control's right edge lies within the
            // client width.
            EXPECT_FALSE(GetWindowLongW(form->Handle(), GWL_STYLE) & (WS_VSCROLL | WS_HSCROLL));
            for (int i = 0; i < form->ControlCount(); ++i)
                EXPECT_LE(form->Controls(i)->Left() + form->Controls(i)->Width(), form->ClientWidth())
                    << form->Controls(i)->ClassName().utf8();
            input.Press(VK_ESCAPE);
        });
    EXPECT_TRUE(pal::ShowFileDialogForm(dialog).cancel);
}

} // namespace
