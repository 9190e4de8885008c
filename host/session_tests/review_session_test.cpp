// A whole review session in the viewer's window on a real X server, played by XTEST input as a
// person would: the model opened through the file dialog, two topics made from the view's context
// menu and renamed in the topics window, a comment added and one removed through its question on
// screen, the selection coloured through the ribbon's colour menu and dialog, the topics saved as
// BCF 2.1 and in the own format through the ribbon's Import/Export menu and the file dialog, the
// project saved with Ctrl+S, the viewer closed with its save question answered, started again and
// the project reopened with everything in it. A screenshot of each step is written to the test
// output folder. Skipped without DISPLAY.

#include <X11/keysym.h>
#include <unistd.h>

#include <chrono>
#include <deque>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "host/session_tests/desktop_session.h"
#include "host/talmora_host.h"
#include "host/window_app.h"
#include "platform/controls/combo_box.h"
#include "platform/controls/controls.h"
#include "platform/controls/date_picker.h"
#include "platform/controls/extctrls.h"
#include "platform/controls/forms.h"
#include "platform/controls/grids.h"
#include "platform/controls/menus.h"
#include "platform/controls/stdctrls.h"
#include "platform/dx/dx_bar_item.h"
#include "platform/dx/dx_bar_item_links.h"
#include "platform/dx/dx_sub_menu_control.h"
#include "platform/rtl/codepage.h"
#include "platform/testkit/locale_scope.h"
#include "platform/testkit/ui_driver.h"
#include "platform/ui/x11_tests/x11_test_support.h"
#include "platform/win32/message_box.h"

namespace
{

namespace fs = std::filesystem;
using desktop::Centre;
using desktop::FormOfClass;
using desktop::kGuardMs;

const fs::path kModel = fs::path(AMBRELON_SOURCE_DIR) / "examples/models/small-house.ifc";

std::string Output(const std::string& command)
{
    std::string out;
    if (FILE* pipe = popen(command.c_str(), "r"))
    {
        char buffer[4096];
        size_t n;
        while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0)
            out.append(buffer, n);
        pclose(pipe);
    }
    return out;
}

size_t Count(const std::string& text, const std::string& what)
{
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

// The form of a window handle (a modal form, a message box, a dialog), or null.
TCustomForm* FormOf(HWND window)
{
    for (int i = 0; Screen && i < Screen->FormCount(); ++i)
        if (Screen->Forms(i)->HandleAllocated() && Screen->Forms(i)->Handle() == window)
            return Screen->Forms(i);
    return nullptr;
}

// The first control of the class below root that passes the test.
template <class T>
T* FindBelow(TWinControl* root, const std::function<bool(T*)>& test = {})
{
    for (int i = 0; i < root->ControlCount(); ++i)
    {
        TControl* c = root->Controls(i);
        if (auto* t = dynamic_cast<T*>(c); t && (!test || test(t))) return t;
        if (auto* w = dynamic_cast<TWinControl*>(c))
            if (T* found = FindBelow<T>(w, test)) return found;
    }
    return nullptr;
}

class ReviewSessionTest : public desktop::DesktopSession
{
protected:
    void SetUp() override
    {
        SetUpDesktop(FolderName());
        if (IsSkipped() || HasFatalFailure()) return;
        fs::copy_file(kModel, m_folder / "small-house.ifc");
        // The file dialogs open in the working folder: names are typed without folders.
        m_cwd = fs::current_path();
        fs::current_path(m_folder);
    }
    void TearDown() override
    {
        m_stepTimer.reset();
        TearDownDesktop();
        if (!m_cwd.empty()) fs::current_path(m_cwd);
    }

    // Where the session's files and screenshots go, below the test output folder.
    virtual std::string FolderName() const { return "ReviewSession"; }

    // The whole screen as the step's picture.
    void Shot(const std::string& step)
    {
        if (m_host) m_host->Draw();
        EXPECT_TRUE(Quiet());
        char name[16];
        std::snprintf(name, sizeof name, "%02d-", ++m_shots);
        EXPECT_TRUE(m_tester->SaveScreenPng((m_folder / (name + step + ".png")).string()));
    }

    void Type(const std::string& text)
    {
        for (char c : text)
        {
            if (c == '_')
                m_tester->Stroke(XK_underscore, {XK_Shift_L});
            else if (c == ':')
                m_tester->Stroke(XK_colon, {XK_Shift_L});
            else if (c >= 'A' && c <= 'Z')
                m_tester->Stroke(static_cast<unsigned long>(c - 'A' + 'a'), {XK_Shift_L});
            else if (c == ' ')
                m_tester->Stroke(XK_space);
            else
                m_tester->Stroke(static_cast<unsigned char>(c));
        }
    }
    void ClickOn(TControl* control, int x = -1, int y = -1) { m_tester->Click(ScreenCentre(control, x, y)); }
    void ClickResult(HWND window, int result)
    {
        TCustomForm* form = FormOf(window);
        ASSERT_NE(form, nullptr);
        TButton* button = FindBelow<TButton>(form, [&](TButton* b) { return b->ModalResult() == result; });
        ASSERT_NE(button, nullptr) << "no button for the result " << result;
        ClickOn(button);
    }
    // A point of the 3D view (screen) on an object, the n-th found along the rows.
    POINT OnObject(int n)
    {
        RECT view;
        GetWindowRect(m_host->ViewWindow(), &view);
        uint64_t last = 0;
        for (int y = 10; y < view.bottom - view.top; y += 6)
            for (int x = 10; x < view.right - view.left; x += 6)
                if (uint64_t id = m_app->ObjectAt(POINT{x, y}); id && id != last && n-- == 0)
                    return POINT{view.left + x, view.top + y};
                else if (id)
                    last = id;
        ADD_FAILURE() << "no object in the view";
        return Centre(view);
    }
    // The viewer's keys reach it: a click on the view where no object is.
    void FocusViewer()
    {
        RECT view;
        GetWindowRect(m_host->ViewWindow(), &view);
        for (int x = 4; x < view.right - view.left; x += 8)
            if (!m_app->ObjectAt(POINT{x, 4}))
            {
                m_tester->Click(POINT{view.left + x, view.top + 4});
                EXPECT_TRUE(Pump([&] { return GetFocus() == m_host->ViewWindow(); }))
                    << "the view has no focus";
                return;
            }
    }
    std::u16string TopicsCaption()
    {
        for (const auto& [id, button] : m_host->buttons)
            if (button.caption.rfind(u"Topics (", 0) == 0) return button.caption;
        return u"";
    }
    // The fields' grid of the topics window.
    TStringGrid* FieldsGrid()
    {
        TCustomForm* topics = FormOfClass(u"Tfrm_topics");
        return topics ? testkit::Find<TStringGrid>(topics, u"gridInfo") : nullptr;
    }
    // A double click on a cell of the fields' grid: the editor it opens, or null when none did.
    TControl* OpenFieldEditor(TStringGrid* info, int column, int row, const char16_t* editorName)
    {
        const TRect cell = info->CellRect(column, row);
        const POINT p = ScreenCentre(info, (cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2);
        m_tester->Click(p);
        m_tester->Click(p);
        TControl* editor = testkit::Find<TControl>(GetParentForm(info), editorName);
        return editor && Pump([&] { return editor->Visible(); }) ? editor : nullptr;
    }
    // The text typed into an open editor of the fields' grid (the screen then shot as `step`, when
    // one is given), then Enter, which closes it.
    void TypeAndEnter(TControl* editor, const std::string& text, const std::string& step = {})
    {
        Type(text);
        if (!step.empty()) Shot(step);
        m_tester->Stroke(XK_Return);
        EXPECT_TRUE(Pump([&] { return !editor->Visible(); }));
    }
    // The topics window's topic title edited in place: a double click on the title row's value.
    void RenameCurrentTopic(const std::string& title)
    {
        TStringGrid* info = FieldsGrid();
        ASSERT_NE(info, nullptr);
        TControl* editor = OpenFieldEditor(info, 1, 0, u"editTitle");
        ASSERT_NE(editor, nullptr) << "the title editor did not open";
        m_tester->Stroke(XK_a, {XK_Control_L});
        TypeAndEnter(editor, title);
    }
    // The current topic's due-date picker: unless the fields' grid is on the due-date row, a click
    // on the name of its top row and the arrow keys take it there; a double click on the row's
    // value opens the picker. Null when it did not open.
    // The due date's picker, opened by a double click on its cell, or by F2 there.
    TDateTimePicker* OpenDueDatePicker(bool byF2 = false)
    {
        constexpr int kDueDateRow = 6;
        TStringGrid* info = FieldsGrid();
        if (!info)
        {
            ADD_FAILURE() << "no fields' grid";
            return nullptr;
        }
        if (info->Row() != kDueDateRow || !info->Focused())
        {
            const TRect name = info->CellRect(0, info->TopRow());
            m_tester->Click(ScreenCentre(info, (name.left + name.right) / 2, (name.top + name.bottom) / 2));
            if (!Pump([&] { return info->Focused(); }))
            {
                ADD_FAILURE() << "the fields' grid has no focus";
                return nullptr;
            }
        }
        for (int i = 0; i < 10 && info->Row() != kDueDateRow; ++i)
        {
            const int row = info->Row();
            m_tester->Stroke(row < kDueDateRow ? XK_Down : XK_Up);
            if (!Pump([&] { return info->Row() != row; }))
            {
                ADD_FAILURE() << "the arrow key left the row at " << row;
                return nullptr;
            }
        }
        if (info->Row() != kDueDateRow || !Quiet())
        {
            ADD_FAILURE() << "the grid did not come to the due-date row: " << info->Row();
            return nullptr;
        }
        if (byF2)
        {
            // The keys bring the cursor to the due date's cell; F2 opens its editor.
            for (int i = 0; i < 4 && info->Col() != 3; ++i)
            {
                const int col = info->Col();
                m_tester->Stroke(col < 3 ? XK_Right : XK_Left);
                if (!Pump([&] { return info->Col() != col; })) break;
            }
            EXPECT_EQ(info->Col(), 3) << "the arrow keys did not reach the due date's cell";
            m_tester->Stroke(XK_F2);
            auto* picker = testkit::Find<TDateTimePicker>(GetParentForm(info), u"editDueDate");
            EXPECT_TRUE(picker && Pump([&] { return picker->Visible(); })) << "F2 did not open the picker";
            return picker && picker->Visible() ? picker : nullptr;
        }
        auto* picker = dynamic_cast<TDateTimePicker*>(OpenFieldEditor(info, 3, kDueDateRow, u"editDueDate"));
        EXPECT_NE(picker, nullptr) << "the due-date picker did not open";
        return picker;
    }
    // The current topic's due date typed key by key into its picker, then Enter.
    void TypeDueDate(const std::string& date)
    {
        TDateTimePicker* picker = OpenDueDatePicker();
        ASSERT_NE(picker, nullptr);
        TypeAndEnter(picker, date, "due-date-typed");
    }
    // The next popup menu: its picture, then a click on its first or last item.
    void OnMenu(const std::string& step, bool lastItem)
    {
        OnModal(
            [this, step, lastItem](HWND)
            {
                HWND menu = pal::OpenPopupMenuWindow();
                ASSERT_NE(menu, nullptr);
                WaitShown(menu);
                Shot(step);
                RECT r;
                GetWindowRect(menu, &r);
                m_tester->Click(POINT{r.left + 30, lastItem ? r.bottom - 10 : r.top + 12});
            });
    }
    // The model opened with Ctrl+O, its name typed into the open dialog.
    bool OpenModelByKeyboard()
    {
        AnswerFileDialog("open-dialog", "small-house.ifc");
        FocusViewer();
        m_tester->Stroke(XK_o, {XK_Control_L});
        const bool opened = Pump([&] { return !m_host->Models().empty(); });
        EXPECT_TRUE(opened) << "the model did not open";
        if (!opened || !ModalsDone()) return false;
        return Quiet();
    }
    // The file dialog: the name typed, the file type chosen (from 1; 0 keeps it), then Open/Save.
    void AnswerFileDialog(const std::string& step, const std::string& name, int type = 0)
    {
        OnModal(
            [this, step, name, type](HWND window)
            {
                Shot(step);
                TCustomForm* form = FormOf(window);
                ASSERT_NE(form, nullptr);
                Type(name);
                if (type > 0)
                {
                    auto* combo = FindBelow<TComboBox>(form);
                    ASSERT_NE(combo, nullptr);
                    m_tester->Stroke(XK_t, {XK_Alt_L});
                    m_tester->Stroke(XK_Home);
                    for (int i = 1; i < type; ++i)
                        m_tester->Stroke(XK_Down);
                    EXPECT_TRUE(Pump([&] { return combo->ItemIndex() == type - 1; })) << combo->ItemIndex();
                    Shot(step + "-type");
                    m_tester->Stroke(XK_n, {XK_Alt_L});
                }
                m_tester->Stroke(XK_Return);
            });
    }

    // The view's pixels on the server (0x00RRGGBB), row by row.
    std::vector<uint32_t> ViewPixels()
    {
        RECT view, main;
        GetWindowRect(m_host->ViewWindow(), &view);
        GetWindowRect(m_host->MainWindow(), &main);
        const int mainWidth = main.right - main.left;
        const std::vector<uint32_t> all =
            m_tester->Capture(pal::X11WindowOf(m_host->MainWindow()), mainWidth, main.bottom - main.top);
        std::vector<uint32_t> part;
        for (int y = 0; !all.empty() && y < view.bottom - view.top; ++y)
            for (int x = 0; x < view.right - view.left; ++x)
                part.push_back(all[static_cast<size_t>(view.top - main.top + y) * mainWidth +
                                   (view.left - main.left + x)]);
        return part;
    }
    // A window manager (twm) takes the screen, then the viewer starts and opens the model. The
    // test skips itself where twm is missing; check IsSkipped() and HasFatalFailure() after it.
    void StartUnderWindowManager()
    {
        StartWindowManager();
        if (IsSkipped() || HasFatalFailure()) return;
        Start();
        ASSERT_TRUE(OpenModelByKeyboard());
    }

    // Steps played while menus and dialogs run their own message loops: a timer takes the next
    // step when its condition holds. A step whose condition does not come within the guard fails
    // the test, and the steps after it are dropped.
    struct Step
    {
        std::string what;
        std::function<bool()> ready; // null: at once
        std::function<void()> act;   // null: nothing, the step only waits
    };
    void Play(std::vector<Step> steps)
    {
        for (Step& step : steps)
            m_steps.push_back(std::move(step));
        m_stepSince = std::chrono::steady_clock::now();
        if (!m_stepTimer)
        {
            m_stepTimer.reset(make<TTimer>(nullptr));
            m_stepTimer->SetInterval(30);
            m_stepTimer->SetOnTimer([this](TObject*) { NextStep(); });
        }
        m_stepTimer->SetEnabled(true);
    }
    bool StepsDone()
    {
        return Pump([&] { return m_steps.empty(); });
    }
    void NextStep()
    {
        if (m_inStep) return;
        if (m_steps.empty())
        {
            m_stepTimer->SetEnabled(false);
            return;
        }
        Step& step = m_steps.front();
        if (step.ready && !step.ready())
        {
            if (std::chrono::steady_clock::now() - m_stepSince > std::chrono::milliseconds(kGuardMs))
            {
                ADD_FAILURE() << "step not reached: " << step.what;
                m_steps.clear();
                // Whatever menu or dialog is open goes, so that the session does not hang.
                for (int i = 0; i < 3; ++i)
                    m_tester->Stroke(XK_Escape);
            }
            return;
        }
        std::function<void()> act = std::move(step.act);
        m_steps.pop_front();
        m_stepSince = std::chrono::steady_clock::now();
        m_inStep = true;
        if (act) act();
        m_inStep = false;
    }

    fs::path m_cwd;
    int m_shots = 0;
    std::deque<Step> m_steps;
    TObjectPtr<TTimer> m_stepTimer;
    std::chrono::steady_clock::time_point m_stepSince;
    bool m_inStep = false;
};

TEST_F(ReviewSessionTest, AWholeReviewSessionByMouseAndKeyboard)
{
    Start();
    Shot("started");

    // The model, through Ctrl+O and the open dialog.
    ASSERT_TRUE(OpenModelByKeyboard());
    Shot("model-open");

    // Two topics from the view's context menu, each renamed in the topics window.
    const char* titles[] = {"Door too narrow", "Window sill too low"};
    for (int i = 0; i < 2; ++i)
    {
        // "Zoom to fit", a separator, then the plugin's "New topic".
        OnMenu("context-menu", true);
        m_tester->Click(OnObject(i * 3), 3);
        const std::u16string count = u"Topics (" + pal::FromUtf8(std::to_string(i + 1)) + u")";
        ASSERT_TRUE(Pump([&] { return TopicsCaption() == count; })) << pal::ToUtf8(TopicsCaption());
        ASSERT_TRUE(
            Pump([&] { return FormOfClass(u"Tfrm_topics") && FormOfClass(u"Tfrm_topics")->Visible(); }));
        WaitShown(FormOfClass(u"Tfrm_topics")->Handle());
        if (i == 0)
        {
            // Put beside the viewer, as a person drags it out of the way.
            TCustomForm* topics = FormOfClass(u"Tfrm_topics");
            m_tester->Move(pal::X11WindowOf(topics->Handle()), 980, 40);
            ASSERT_TRUE(Pump([&] { return topics->Left() == 980; })) << topics->Left();
            ASSERT_TRUE(Quiet());
        }
        RenameCurrentTopic(titles[i]);
        Shot("topic-" + std::to_string(i + 1));
    }
    // A due date typed with the keyboard is stored as typed.
    TypeDueDate("24.12.2026");

    // The search box: Ctrl+A selects its text, so the next word replaces it; Ctrl+Backspace empties it.
    TCustomForm* topics = FormOfClass(u"Tfrm_topics");
    ASSERT_NE(topics, nullptr);
    auto* search = testkit::Find<TEdit>(topics, u"editSearch");
    ASSERT_NE(search, nullptr);
    ClickOn(search);
    Type("door");
    m_tester->Stroke(XK_a, {XK_Control_L});
    Type("sill");
    EXPECT_TRUE(Pump([&] { return search->Text() == u"sill"; })) << search->Text().utf8();
    Shot("search");
    m_tester->Stroke(XK_BackSpace, {XK_Control_L});
    EXPECT_TRUE(Pump([&] { return search->Text().IsEmpty(); }));

    // The wheel over the view zooms it while the topics window keeps the focus.
    const double before = m_host->View().camera.view_point.x;
    RECT view;
    GetWindowRect(m_host->ViewWindow(), &view);
    m_tester->Click(POINT{view.left + 40, view.bottom - 40}, 4);
    EXPECT_TRUE(Pump([&] { return m_host->View().camera.view_point.x != before; }))
        << "the wheel did not zoom";
    EXPECT_EQ(GetParentForm(search)->Handle(), GetActiveWindow());

    // Two comments added, one removed through the question on screen.
    auto* addComment = testkit::Find<TControl>(topics, u"buttonAddComment");
    auto* removeComment = testkit::Find<TControl>(topics, u"buttonRemoveComment");
    ASSERT_TRUE(addComment && removeComment);
    auto* comments = testkit::Find<TStringGrid>(topics, u"gridComments");
    ASSERT_NE(comments, nullptr);
    ClickOn(addComment);
    ASSERT_TRUE(Pump([&] { return removeComment->Enabled(); }));
    ASSERT_TRUE(Quiet());
    ClickOn(addComment);
    ASSERT_TRUE(Pump([&] { return comments->RowCount() >= 2; })) << comments->RowCount();
    ASSERT_TRUE(Quiet());
    Shot("two-comments");
    OnModal(
        [this](HWND box)
        {
            Shot("remove-comment-question");
            ClickResult(box, IDYES);
        });
    ClickOn(removeComment);
    ASSERT_TRUE(ModalsDone());
    EXPECT_TRUE(Pump([&] { return comments->RowCount() == 1; })) << comments->RowCount();
    Shot("one-comment");

    // The selection coloured: the colour button's menu, "Colour...", the colour dialog's OK.
    m_tester->Click(OnObject(0));
    ASSERT_TRUE(Pump([&] { return m_host->View().selected.size() == 1; }));
    m_tester->Key(XK_Control_L, true);
    m_tester->Click(OnObject(6));
    m_tester->Key(XK_Control_L, false);
    EXPECT_TRUE(Pump([&] { return m_host->View().selected.size() == 2; }))
        << "Ctrl+click adds to the selection";
    Shot("selected");
    // "Colour...", the first of the colour items.
    OnMenu("colour-menu", false);
    OnModal(
        [this](HWND dialog)
        {
            Shot("colour-dialog");
            ClickResult(dialog, mrOk);
        });
    m_tester->Click(Centre(Ribbon(u"Colour")));
    ASSERT_TRUE(ModalsDone());
    EXPECT_TRUE(Pump([&] { return !m_host->View().colors.empty(); })) << "nothing was coloured";
    Shot("coloured");

    // "Default view" runs its command from its face and offers "Replace default view" from its arrow.
    OnMenu("default-view-menu", false);
    const RECT defaultView = Ribbon(u"Default view");
    m_tester->Click(POINT{defaultView.right - 5, (defaultView.top + defaultView.bottom) / 2});
    ASSERT_TRUE(ModalsDone());

    // The topics saved as BCF 2.1, then in the own format, through Import/Export, "Save...".
    for (const auto& [type, name] : {std::pair{1, "topics.bcf"}, std::pair{4, "topics.comments2"}})
    {
        // "Load...", then "Save...".
        OnMenu("import-export-menu", true);
        AnswerFileDialog("save-topics-dialog", "topics", type);
        if (type == 1)
            OnModal(
                [this](HWND box)
                {
                    Shot("store-models-question");
                    ClickResult(box, IDNO);
                });
        m_tester->Click(Centre(Ribbon(u"Import/Export")));
        ASSERT_TRUE(ModalsDone());
        EXPECT_TRUE(Pump([&] { return fs::exists(m_folder / name); })) << name;
    }
    const std::string markups =
        Output("unzip -p '" + (m_folder / "topics.bcf").string() + "' '*/markup.bcf'");
    EXPECT_EQ(Count(markups, "<Topic "), 2u) << markups;
    EXPECT_NE(markups.find("Door too narrow"), std::string::npos);
    EXPECT_NE(markups.find("Window sill too low"), std::string::npos);
    EXPECT_NE(
        Output("unzip -l '" + (m_folder / "topics.comments2").string() + "'").find("ambrelon/comments.xml"),
        std::string::npos);

    // The project saved with Ctrl+S: it has no file yet, so the save dialog asks for its name.
    ASSERT_TRUE(m_host->needSave);
    AnswerFileDialog("save-project-dialog", "review");
    FocusViewer();
    m_tester->Stroke(XK_s, {XK_Control_L});
    ASSERT_TRUE(ModalsDone());
    ASSERT_TRUE(Pump([&] { return fs::exists(m_folder / "review.tlf"); }));
    EXPECT_FALSE(m_host->needSave);
    Shot("project-saved");

    // One more change, then the window closed: the save question is answered with Yes.
    ClickOn(addComment);
    ASSERT_TRUE(Pump([&] { return m_host->needSave; }));
    OnModal(
        [this](HWND box)
        {
            Shot("save-question");
            ClickResult(box, IDYES);
        });
    m_tester->RequestClose(pal::X11WindowOf(m_host->MainWindow()));
    // The message loop ends: WM_QUIT, taken by the window system or by the application.
    int code = -1;
    ASSERT_TRUE(Pump([&] { return pal::QuitRequested(&code) || (Application && Application->Terminated()); }))
        << "the viewer did not end";
    pal::ClearQuit();
    EXPECT_FALSE(m_host->needSave);
    Stop();

    // Started again: the project reopened through Ctrl+O holds both topics and two comments.
    Start();
    AnswerFileDialog("reopen-dialog", "review.tlf");
    FocusViewer();
    m_tester->Stroke(XK_o, {XK_Control_L});
    ASSERT_TRUE(ModalsDone());
    ASSERT_TRUE(Pump([&] { return TopicsCaption() == u"Topics (2)"; })) << pal::ToUtf8(TopicsCaption());
    const std::vector<uint8_t>& document = m_host->projectEntries["ambrelon/comments.xml"];
    const std::string text(document.begin(), document.end());
    EXPECT_NE(text.find("Door too narrow"), std::string::npos);
    EXPECT_NE(text.find("Window sill too low"), std::string::npos);
    EXPECT_EQ(Count(text, "<Comment Guid="), 2u) << text;
    // The due date as typed, in local time.
    const size_t due = text.find("<DueDate");
    ASSERT_NE(due, std::string::npos) << text;
    EXPECT_EQ(text.substr(text.find('>', due) + 1, 19), "2026-12-24T00:00:00") << text.substr(due, 80);
    m_tester->Click(Centre(Ribbon(u"Topics (2)")));
    ASSERT_TRUE(Pump([&] { return FormOfClass(u"Tfrm_topics") && FormOfClass(u"Tfrm_topics")->Visible(); }));
    // Where the person left it, with its size.
    TCustomForm* reopened = FormOfClass(u"Tfrm_topics");
    WaitShown(reopened->Handle());
    EXPECT_EQ(reopened->Left(), 980);
    EXPECT_GE(reopened->Height(), 400);
    Shot("reopened");
    Stop();
}

// Due dates typed key by key into the topics window's picker while the viewer runs in the Polish
// or in the C locale (the dates on screen follow it, as when the program starts): each input twice
// in a row on each of two topics, what is stored read from the project saved after each opening.
// A date that does not exist keeps the old one and a message box says so; a day picked in the
// calendar goes on with a typed time of day; Escape leaves the next opening in the date.
class DueDateSessionTest : public ReviewSessionTest, public ::testing::WithParamInterface<const char*>
{
protected:
    std::string FolderName() const override
    {
        return std::string("ReviewSessionDueDates/") + (IsC() ? "C" : "pl_PL");
    }
    void SetUp() override
    {
        m_locale.emplace(GetParam());
        ASSERT_TRUE(m_locale->Active()) << testkit::LocaleMissing(GetParam());
        ReviewSessionTest::SetUp();
    }
    void TearDown() override
    {
        ReviewSessionTest::TearDown();
        m_locale.reset();
    }
    static bool IsC() { return std::string(GetParam()) == "C"; }

    // A topic made from the view's context menu on an object, then given its title.
    void NewTopicFromView(int object, int count, const std::string& title)
    {
        OnMenu("context-menu", true);
        m_tester->Click(OnObject(object), 3);
        const std::u16string caption = u"Topics (" + pal::FromUtf8(std::to_string(count)) + u")";
        ASSERT_TRUE(Pump([&] { return TopicsCaption() == caption; })) << pal::ToUtf8(TopicsCaption());
        ASSERT_TRUE(
            Pump([&] { return FormOfClass(u"Tfrm_topics") && FormOfClass(u"Tfrm_topics")->Visible(); }));
        TCustomForm* topics = FormOfClass(u"Tfrm_topics");
        WaitShown(topics->Handle());
        if (count == 1)
        {
            m_tester->Move(pal::X11WindowOf(topics->Handle()), 980, 40);
            ASSERT_TRUE(Pump([&] { return topics->Left() == 980; })) << topics->Left();
            ASSERT_TRUE(Quiet());
        }
        RenameCurrentTopic(title);
    }
    // The viewer on the model, with two topics made from its view under these titles.
    void StartWithTopics(const std::string (&titles)[2])
    {
        Start();
        ASSERT_TRUE(OpenModelByKeyboard());
        for (int i = 0; i < 2; ++i)
            NewTopicFromView(i * 3, i + 1, titles[i]);
    }
    // A click on the card of the topic list's row.
    void ChooseTopic(int row)
    {
        auto* list = testkit::Find<TStringGrid>(FormOfClass(u"Tfrm_topics"), u"gridTopics");
        ASSERT_NE(list, nullptr);
        const TRect cell = list->CellRect(1, row);
        m_tester->Click(ScreenCentre(list, (cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2));
        ASSERT_TRUE(Pump([&] { return list->Row() == row; })) << list->Row();
        ASSERT_TRUE(Quiet());
    }
    // The picker opened on the current topic: in date entry on its first field.
    TDateTimePicker* OpenInDateEntry(const std::string& shot = {})
    {
        TDateTimePicker* picker = OpenDueDatePicker();
        if (!picker) return nullptr;
        EXPECT_TRUE(Quiet());
        EXPECT_EQ(picker->Kind(), dtkDate) << "not in date entry";
        EXPECT_EQ(picker->SelectedPart(), 0) << "not on the first field";
        if (!shot.empty()) Shot(shot);
        return picker;
    }
    // A day of the month the picker shows, picked in its calendar (opened by its button).
    void PickDay(TDateTimePicker* picker, int day, const std::string& shot = {})
    {
        m_tester->Click(ScreenCentre(picker, picker->Width() - 6, picker->Height() / 2));
        ASSERT_TRUE(Pump([&] { return picker->DroppedDown(); })) << "no calendar";
        TCustomForm* form = GetParentForm(picker);
        TControl* calendar = nullptr;
        for (int i = 0; i < form->ControlCount(); ++i)
            if (form->Controls(i)->ClassName() == u"TPickerCalendar") calendar = form->Controls(i);
        ASSERT_NE(calendar, nullptr);
        ASSERT_TRUE(Quiet());
        if (!shot.empty()) Shot(shot);
        // Six weeks from Monday below the title and the weekday names, cells of 24 by 18.
        unsigned short y, m, d;
        DecodeDate(picker->Date(), y, m, d);
        const int cell = (DayOfWeek(EncodeDate(y, m, 1)) + 5) % 7 + day - 1;
        m_tester->Click(ScreenCentre(calendar, 1 + cell % 7 * 24 + 12, 1 + (2 + cell / 7) * 18 + 9));
        ASSERT_TRUE(Pump([&] { return !picker->DroppedDown(); }));
        EXPECT_EQ(picker->Kind(), dtkTime) << "a picked day goes on with the time of day";
    }
    // The due date of the topic of that title as the project saved now holds it ("" for none).
    std::string SavedDueDate(const std::string& title)
    {
        m_host->SaveProject((m_folder / "due-dates.tlf").string());
        const std::vector<uint8_t>& document = m_host->projectEntries["ambrelon/comments.xml"];
        const std::string text(document.begin(), document.end());
        const size_t at = text.find("<Title>" + title + "</Title>");
        if (at == std::string::npos)
        {
            ADD_FAILURE() << "no topic " << title;
            return "-";
        }
        const size_t begin = text.rfind("<Topic ", at), end = text.find("</Topic>", at);
        const size_t due = text.find("<DueDate", begin);
        return due < end ? text.substr(text.find('>', due) + 1, 19) : std::string();
    }

    std::optional<desktop::UserLocale> m_locale;
};

TEST_P(DueDateSessionTest, TypedDueDatesAreStoredAsTypedOnTheTopicShown)
{
    const std::string titles[] = {"Door too narrow", "Window sill too low"};
    StartWithTopics(titles);
    if (HasFatalFailure()) return;

    // Each from what the one before left: the first sets a day of November 2026.
    struct Input
    {
        const char* polish;
        const char* c;
        const char* stored; // "" where it is no date: the one before is kept
        bool time = false;  // refused in its time of day
    } inputs[] = {
        {"15.11.2026", "11/15/2026", "2026-11-15T00:00:00"},
        {"31.12.2026", "12/31/2026", "2026-12-31T00:00:00"}, // typed on a November
        {"29.02.2028", "2/29/2028", "2028-02-29T00:00:00"},  // typed on a year 2026
        {"1.1.2027", "1/1/2027", "2027-01-01T00:00:00"},
        {"4.1.2027", "1/4/2027", "2027-01-04T00:00:00"},
        {"1.12.2026", "12/1/2026", "2026-12-01T00:00:00"},
        {"31.02.2027", "2/31/2027", ""},
        {"2027-01-04", "2027-01-04", ""}, // the date's separator after its year, then more: no date
    };
    const std::u16string refusal[] = {u"The date typed does not exist; the due date was left as it was.",
                                      u"The time typed does not exist; the due date was left as it was."};
    std::string kept[2];
    for (const Input& input : inputs)
        for (int topic = 0; topic < 2; ++topic)
        {
            ChooseTopic(topic);
            const std::string typed = IsC() ? input.c : input.polish;
            const std::string stored = *input.stored ? input.stored : kept[topic];
            for (int opening = 1; opening <= 2; ++opening)
            {
                SCOPED_TRACE(typed + " on " + titles[topic] + ", opening " + std::to_string(opening));
                const bool pictures = &input == &inputs[1] && topic == 0;
                TDateTimePicker* picker = OpenInDateEntry(
                    pictures ? (opening == 1 ? "picker-first-opening" : "picker-second-opening") : "");
                ASSERT_NE(picker, nullptr);
                pal::ClearShownMessageBoxes();
                if (!*input.stored)
                    OnModal(
                        [this, &input, &inputs, topic, opening](HWND box)
                        {
                            if (&input == &inputs[6] && topic == 0 && opening == 1) Shot("no-such-date");
                            ClickResult(box, IDOK);
                        });
                TypeAndEnter(picker, typed, pictures ? "picker-typed" : "");
                ASSERT_TRUE(ModalsDone());
                const auto& boxes = pal::ShownMessageBoxes();
                ASSERT_EQ(boxes.size(), *input.stored ? 0u : 1u);
                if (!boxes.empty())
                {
                    EXPECT_EQ(boxes[0].text, refusal[input.time]);
                }
                EXPECT_EQ(SavedDueDate(titles[topic]), stored);
            }
            kept[topic] = stored;
        }

    // A day picked in the calendar goes on with the time of day: 10:30 typed is 10:30:00, whatever
    // the seconds before.
    const struct
    {
        const char* time;
        const char* stored;
        bool pictures;
    } times[] = {
        {"08:15:27", "2026-12-25T08:15:27", false},
        {"10:30", "2026-12-25T10:30:00", true},
        {"10:30", "2026-12-25T10:30:00", false},
    };
    for (int topic = 0; topic < 2; ++topic)
    {
        ChooseTopic(topic);
        for (const auto& t : times)
        {
            SCOPED_TRACE(std::string(t.time) + " on " + titles[topic]);
            const bool pictures = t.pictures && topic == 0;
            TDateTimePicker* picker = OpenInDateEntry();
            ASSERT_NE(picker, nullptr);
            PickDay(picker, 25, pictures ? "calendar" : "");
            TypeAndEnter(picker, t.time, pictures ? "time-typed" : "");
            EXPECT_EQ(SavedDueDate(titles[topic]), t.stored);
        }
    }

    // Escape in the middle of a date stores nothing; the next opening starts with the date again.
    for (int topic = 0; topic < 2; ++topic)
    {
        ChooseTopic(topic);
        TDateTimePicker* picker = OpenInDateEntry();
        ASSERT_NE(picker, nullptr);
        Type(IsC() ? "1/1" : "1.1");
        m_tester->Stroke(XK_Escape);
        ASSERT_TRUE(Pump([&] { return !picker->Visible(); }));
        EXPECT_EQ(SavedDueDate(titles[topic]), "2026-12-25T10:30:00");
        picker = OpenInDateEntry(topic == 0 ? "picker-after-escape" : "");
        ASSERT_NE(picker, nullptr);
        TypeAndEnter(picker, IsC() ? "1/4/2027" : "4.1.2027");
        EXPECT_EQ(SavedDueDate(titles[topic]), "2027-01-04T10:30:00");
    }
    Stop();
}

INSTANTIATE_TEST_SUITE_P(Locales, DueDateSessionTest, ::testing::Values(testkit::kPolishLocale, "C"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             return std::string(info.param) == "C" ? std::string("C") : std::string("Polish");
                         });

// Due dates typed by real keys in the viewer's window in each locale the viewer's users type in: a
// date alone; a date and its time after a blank, or after Tab (which leaves the picker on the date:
// the time typed next opens it again, on that date); times before and after noon, midnight and noon
// (12-hour ones in en_US); two-digit years; a time alone (on the date shown); dates and times that do
// not exist, which keep the due date and say which. Each twice in a row on each of two topics, what
// is stored read from the project saved after each; then the calendar moved by its keys.
class DueDateTableSessionTest : public DueDateSessionTest
{
protected:
    std::string FolderName() const override
    {
        const std::string locale = GetParam();
        return "ReviewSessionDueDateTable/" + locale.substr(0, locale.find('.'));
    }

    // Why an entry is refused: the date or the time typed is none, or the date stands for none.
    enum Told
    {
        kNoDate,
        kNoTime,
        kNoDueDate
    };
    struct Entry
    {
        const char* typed;
        const char* afterTab; // typed after Tab; null: none
        const char* stored;   // null: refused, the due date kept
        Told told = kNoDate;  // why refused
    };
    static std::vector<Entry> Entries(const std::string& locale)
    {
        if (locale == "en_US.UTF-8")
            return {
                {"12/24/2026", nullptr, "2026-12-24T00:00:00"},
                {"1/1/2027 9:15 AM", nullptr, "2027-01-01T09:15:00"},
                {"5/6/2027 10:30:0012", nullptr, nullptr, kNoTime}, // digits beyond the last field
                {"12/24/26 10:30 PM", nullptr, "2026-12-24T22:30:00"},
                {"5/6/2027 9:30 PM", nullptr, "2027-05-06T21:30:00"},
                {"12/31/2026 12:00 AM", nullptr, "2026-12-31T00:00:00"},
                {"12/31/2026 12:00 PM", nullptr, "2026-12-31T12:00:00"},
                {"2/1/2027", "10:30 AM", "2027-02-01T10:30:00"},
                {"7:05 PM", nullptr, "2027-02-01T19:05:00"},
                {"2/30/2028 10:30 AM", nullptr, nullptr},
                {"5/6/2027 13:00", nullptr, "2027-05-06T13:00:00"},
                {"5/6/2027 13:00 AM", nullptr, nullptr, kNoTime},
            };
        struct Dates
        {
            const char *alone, *blank, *twoDigits, *midnight, *noon, *beforeTab, *noDate, *noTime;
        };
        const Dates dates =
            locale == "C" ? Dates{"12/24/2026",       "1/1/2027 9:15", "12/24/26 10:30",  "12/31/2026 0:00",
                                  "12/31/2026 12:00", "2/1/2027",      "2/30/2028 10:30", "3/1/2027 25:00"}
            : locale == "en_GB.UTF-8"
                ? Dates{"24/12/2026",     "1/1/27 9:15", "24/12/26 10:30", "31/12/26 0:00",
                        "31/12/26 12:00", "1/2/27",      "29/2/27 10:30",  "1/3/27 24:30"}
            : locale == "sv_SE.UTF-8"
                ? Dates{"2026-12-24",       "2027-01-01 9:15", "26-12-24 10:30",   "2026-12-31 0:00",
                        "2026-12-31 12:00", "2027-02-01",      "2027-02-30 10:30", "2027-03-01 25:00"}
                : Dates{"24.12.2026",       "1.1.2027 9:15", "24.12.26 10:30",   "31.12.2026 0:00",
                        "31.12.2026 12:00", "1.2.2027",      "31.02.2027 10:30", "1.3.2027 25:00"};
        std::vector<Entry> entries = {
            {dates.alone, nullptr, "2026-12-24T00:00:00"},
            {dates.blank, nullptr, "2027-01-01T09:15:00"},
            {dates.twoDigits, nullptr, "2026-12-24T10:30:00"},
            {dates.midnight, nullptr, "2026-12-31T00:00:00"},
            {dates.noon, nullptr, "2026-12-31T12:00:00"},
            {dates.beforeTab, "10:30", "2027-02-01T10:30:00"},
            {"7:05", nullptr, "2027-02-01T07:05:00"},
            {dates.noDate, nullptr, nullptr},
            {dates.noTime, nullptr, nullptr, kNoTime},
        };
        if (locale == testkit::kPolishLocale)
            entries.insert(entries.end(), {
                                              {"24.1.12.2027", nullptr, nullptr},  // the month typed twice
                                              {"24.12.27.2027", nullptr, nullptr}, // the year typed twice
                                              {"1.1.100", nullptr, nullptr},       // a year of three digits
                                              {"30.12.1899 0:00", nullptr, nullptr, kNoDueDate},
                                              {"30.12.1899 7:05", nullptr, "1899-12-30T07:05:00"},
                                              {"1.2.2027 7:05", nullptr, "2027-02-01T07:05:00"},
                                          });
        return entries;
    }
};

TEST_P(DueDateTableSessionTest, DatesAndTimesTypedInTheLocaleAreStoredAsTyped)
{
    const std::string titles[] = {"Door too narrow", "Window sill too low"};
    StartWithTopics(titles);
    if (HasFatalFailure()) return;
    const bool american = std::string(GetParam()) == "en_US.UTF-8";
    const std::u16string refusal[] = {u"The date typed does not exist; the due date was left as it was.",
                                      u"The time typed does not exist; the due date was left as it was.",
                                      u"30 December 1899 at midnight stands for no due date and cannot be "
                                      u"one; the due date was left as it was."};
    const std::vector<Entry> entries = Entries(GetParam());
    // An empty due date opened by F2 and left by Enter without typing stays empty.
    for (int topic = 0; topic < 2; ++topic)
    {
        SCOPED_TRACE("an empty due date opened by F2 on " + titles[topic]);
        ChooseTopic(topic);
        pal::ClearShownMessageBoxes();
        TDateTimePicker* picker = OpenDueDatePicker(true);
        ASSERT_NE(picker, nullptr);
        EXPECT_EQ(picker->SelectedPart(), 0);
        m_tester->Stroke(XK_Return);
        ASSERT_TRUE(Pump([&] { return !picker->Visible(); }));
        ASSERT_TRUE(Quiet());
        EXPECT_TRUE(pal::ShownMessageBoxes().empty());
        EXPECT_EQ(SavedDueDate(titles[topic]), "") << "no due date";
    }
    std::string kept[2];
    for (const Entry& entry : entries)
        for (int topic = 0; topic < 2; ++topic)
        {
            ChooseTopic(topic);
            const std::string stored = entry.stored ? entry.stored : kept[topic];
            for (int opening = 1; opening <= 2; ++opening)
            {
                SCOPED_TRACE(std::string(entry.typed) +
                             (entry.afterTab ? std::string(" Tab ") + entry.afterTab : "") + " on " +
                             titles[topic] + ", opening " + std::to_string(opening));
                // The field as typed: a time after noon, and a date alone (which stays in view).
                const bool first = &entry == &entries.front() && topic == 0 && opening == 1;
                const char* picture =
                    american && std::string(entry.typed) == "5/6/2027 9:30 PM" && topic == 0 && opening == 1
                        ? "picker-pm-time"
                    : first ? "picker-date-typed"
                            : nullptr;
                TDateTimePicker* picker = OpenInDateEntry();
                ASSERT_NE(picker, nullptr);
                pal::ClearShownMessageBoxes();
                if (!entry.stored) OnModal([this](HWND box) { ClickResult(box, IDOK); });
                if (entry.afterTab)
                {
                    Type(entry.typed);
                    m_tester->Stroke(XK_Tab);
                    ASSERT_TRUE(Pump([&] { return !picker->Visible(); })) << "Tab leaves the picker";
                    EXPECT_EQ(SavedDueDate(titles[topic]).substr(0, 10), std::string(stored).substr(0, 10));
                    // The time typed opens the picker again, its first key the first of the time.
                    Type(entry.afterTab);
                    ASSERT_TRUE(Pump([&] { return picker->Visible(); })) << "typing opens the picker";
                    m_tester->Stroke(XK_Return);
                    ASSERT_TRUE(Pump([&] { return !picker->Visible(); }));
                }
                else
                    TypeAndEnter(picker, entry.typed, picture ? picture : "");
                ASSERT_TRUE(ModalsDone());
                const auto& boxes = pal::ShownMessageBoxes();
                ASSERT_EQ(boxes.size(), entry.stored ? 0u : 1u);
                if (!boxes.empty())
                {
                    EXPECT_EQ(boxes[0].text, refusal[entry.told]);
                }
                EXPECT_EQ(SavedDueDate(titles[topic]), stored);
            }
            kept[topic] = stored;
        }

    // The calendar by its keys: Escape closes it without picking; then a day after the arrows, Page
    // Down, Home and the arrows again, picked by Enter, goes on with the time of day.
    ChooseTopic(0);
    TDateTimePicker* picker = OpenInDateEntry();
    ASSERT_NE(picker, nullptr);
    const TDateTime shown = picker->Date();
    m_tester->Stroke(XK_F4);
    ASSERT_TRUE(Pump([&] { return picker->DroppedDown(); })) << "F4 drops the calendar";
    m_tester->Stroke(XK_Right);
    m_tester->Stroke(XK_Escape);
    ASSERT_TRUE(Pump([&] { return !picker->DroppedDown(); }));
    EXPECT_TRUE(picker->Visible()) << "Escape closes only the calendar";
    EXPECT_EQ(picker->Date().Val, shown.Val) << "and picks nothing";
    m_tester->Stroke(XK_F4);
    ASSERT_TRUE(Pump([&] { return picker->DroppedDown(); }));
    for (unsigned long key : {XK_Right, XK_Down, XK_Next, XK_Home, XK_Right, XK_Right})
        m_tester->Stroke(key);
    ASSERT_TRUE(Quiet());
    Shot("calendar-moved-by-keys");
    m_tester->Stroke(XK_Return);
    ASSERT_TRUE(Pump([&] { return !picker->DroppedDown(); }));
    EXPECT_EQ(picker->Kind(), dtkTime) << "the day picked goes on with the time of day";
    TypeAndEnter(picker, american ? "8:00 AM" : "8:00");
    unsigned short y, m, d;
    DecodeDate(shown, y, m, d);
    const TDateTime picked =
        EncodeDate(static_cast<unsigned short>(y + m / 12), static_cast<unsigned short>(m % 12 + 1), 3);
    EXPECT_EQ(SavedDueDate(titles[0]),
              FormatDateTime(u"yyyy-mm-dd'T'08:00:00", picked, TFormatSettings::Invariant()).utf8());
    Stop();
}

INSTANTIATE_TEST_SUITE_P(Locales, DueDateTableSessionTest,
                         ::testing::Values("C", testkit::kPolishLocale, "en_US.UTF-8", "de_DE.UTF-8",
                                           "en_GB.UTF-8", "sv_SE.UTF-8"),
                         [](const ::testing::TestParamInfo<const char*>& info)
                         {
                             const std::string locale = info.param;
                             return locale.substr(0, locale.find('.'));
                         });

// The pixels of a control's rectangle on the server, row by row.
std::vector<uint32_t> PixelsOf(x11test::Tester& tester, TControl* control)
{
    const TPoint origin = control->ClientToScreen(TPoint(0, 0));
    RECT window;
    HWND root = GetAncestor(static_cast<TWinControl*>(GetParentForm(control))->Handle(), GA_ROOT);
    GetWindowRect(root, &window);
    const std::vector<uint32_t> all =
        tester.Capture(pal::X11WindowOf(root), window.right - window.left, window.bottom - window.top);
    std::vector<uint32_t> part;
    if (all.empty()) return part;
    const int stride = window.right - window.left;
    for (int y = 0; y < control->Height(); ++y)
        for (int x = 0; x < control->Width(); ++x)
            part.push_back(
                all[static_cast<size_t>(origin.y - window.top + y) * stride + (origin.x - window.left + x)]);
    return part;
}

// The viewer and the topics window under a real window manager: the active topic's label drawn in
// the view, the topics window resized by its own borders with its minimum held, both windows
// minimised and restored through the window manager with their contents, and the caption's
// double click maximising and restoring.
class WindowManagerSessionTest : public ReviewSessionTest
{
protected:
    std::string FolderName() const override { return "ReviewSessionUnderWindowManager"; }
};

TEST_F(WindowManagerSessionTest, TheViewerAndTheTopicsWindowUnderAWindowManager)
{
    StartUnderWindowManager();
    if (IsSkipped() || HasFatalFailure()) return;
    OnMenu("context-menu", true);
    m_tester->Click(OnObject(0), 3);
    ASSERT_TRUE(Pump([&] { return FormOfClass(u"Tfrm_topics") && FormOfClass(u"Tfrm_topics")->Visible(); }));
    TCustomForm* topics = FormOfClass(u"Tfrm_topics");
    const HWND main = m_host->MainWindow();
    const unsigned long topicsX = pal::X11WindowOf(topics->Handle()), mainX = pal::X11WindowOf(main);
    WaitShown(topics->Handle());

    // Beside the viewer: moved through the window manager.
    auto moveTopics = [&](int x, int y)
    {
        m_tester->Move(topicsX, x, y);
        ASSERT_TRUE(Pump([&] { return topics->Left() == x && topics->Top() == y; }))
            << topics->Left() << "," << topics->Top();
    };
    moveTopics(980, 40);
    int minWidth = 0, minHeight = 0;
    ASSERT_TRUE(m_tester->MinSizeHint(topicsX, &minWidth, &minHeight));
    EXPECT_EQ(minWidth, 605);
    EXPECT_EQ(minHeight, 400);

    // The active topic's label: "Label", "Set position", then a click on an object of the view.
    auto* labelButton = testkit::Find<TControl>(topics, u"buttonTooltip");
    ASSERT_NE(labelButton, nullptr);
    OnModal(
        [this](HWND)
        {
            HWND menu = pal::DxOpenMenuWindow();
            ASSERT_NE(menu, nullptr);
            WaitShown(menu);
            Shot("label-menu");
            TdxBarItemLinks* links = pal::DxMenuLinks(menu);
            ASSERT_TRUE(links && links->Count() > 0);
            const TRect item = links->Items(0)->ItemRect();
            RECT r;
            GetWindowRect(menu, &r);
            m_tester->Click(
                POINT{r.left + (item.left + item.right) / 2, r.top + (item.top + item.bottom) / 2});
        });
    ClickOn(labelButton);
    ASSERT_TRUE(ModalsDone());
    m_tester->Click(OnObject(2));
    ASSERT_TRUE(Pump([&] { return !m_host->labels.empty(); })) << "no label was drawn";
    ASSERT_TRUE(Quiet());
    RECT mainRect;
    GetWindowRect(main, &mainRect);
    const std::vector<uint32_t> withLabel = ViewPixels();
    // The label's box, in the plugin's label colour.
    EXPECT_GT(std::count(withLabel.begin(), withLabel.end(), 0xFFFFAFu), 200) << "the label is not on screen";
    Shot("label");

    // Sized by the borders: a corner dragged far inwards stops at the minimum; moved further
    // aside, the left border dragged out widens the window and the grids follow.
    // Each step of a drag waits until our side is quiet; at its end, until the window manager has
    // answered the last move with the geometry expected (done), then the display is quiet again.
    const int frame = GetSystemMetrics(SM_CXFRAME);
    auto drag = [&](POINT from, POINT to, const std::function<bool()>& done)
    {
        m_tester->MoveTo(from);
        m_tester->Button(1, true);
        EXPECT_TRUE(Quiet());
        m_tester->MoveTo(POINT{(from.x + to.x) / 2, (from.y + to.y) / 2});
        EXPECT_TRUE(Quiet());
        m_tester->MoveTo(to);
        EXPECT_TRUE(Quiet());
        m_tester->Button(1, false);
        EXPECT_TRUE(Pump(done)) << "the drag did not end as expected";
        EXPECT_TRUE(Quiet());
    };
    drag(POINT{topics->Left() + topics->Width() - frame / 2 - 1,
               topics->Top() + topics->Height() - frame / 2 - 1},
         POINT{topics->Left() + 100, topics->Top() + 100},
         [&] { return topics->Width() == 605 && topics->Height() == 400; });
    EXPECT_EQ(topics->Width(), 605);
    EXPECT_EQ(topics->Height(), 400);
    moveTopics(1300, 40);
    auto* comments = testkit::Find<TStringGrid>(topics, u"gridComments");
    ASSERT_NE(comments, nullptr);
    const int commentsWidth = comments->Width();
    drag(POINT{topics->Left() + frame / 2, topics->Top() + 200},
         POINT{topics->Left() + frame / 2 - 50, topics->Top() + 210},
         [&]
         {
             return topics->Left() == 1250 && topics->Width() == 655 &&
                    comments->Width() == commentsWidth + 50 &&
                    m_tester->Capture(topicsX, 655, 400).size() == 655u * 400u;
         });
    EXPECT_EQ(topics->Left(), 1250);
    EXPECT_EQ(topics->Width(), 655);
    EXPECT_EQ(comments->Width(), commentsWidth + 50) << "the form was not laid out again";
    // The server's window has the form's size.
    EXPECT_EQ(m_tester->Capture(topicsX, 655, 400).size(), 655u * 400u);
    Shot("resized");

    // A larger minimum reaches the window manager while the window is shown.
    topics->Constraints()->SetMinWidth(640);
    EXPECT_TRUE(
        Pump([&] { return m_tester->MinSizeHint(topicsX, &minWidth, &minHeight) && minWidth == 640; }))
        << minWidth;
    topics->Constraints()->SetMinWidth(605);

    // Minimised and restored through the window manager: size and contents come back.
    const RECT topicsBefore{topics->Left(), topics->Top(), topics->Left() + topics->Width(),
                            topics->Top() + topics->Height()};
    auto* info = testkit::Find<TStringGrid>(topics, u"gridInfo");
    ASSERT_NE(info, nullptr);
    const std::vector<uint32_t> infoBefore = PixelsOf(*m_tester, info);
    const std::vector<uint32_t> viewBefore = ViewPixels();
    for (unsigned long window : {topicsX, mainX})
        m_tester->Minimise(window);
    ASSERT_TRUE(Pump([&] { return IsIconic(main) && IsIconic(topics->Handle()); })) << "not minimised";
    EXPECT_TRUE(Pump([&] { return !m_tester->Viewable(mainX) && !m_tester->Viewable(topicsX); }));
    Shot("minimised");
    for (unsigned long window : {mainX, topicsX})
        m_tester->Restore(window);
    ASSERT_TRUE(Pump([&] { return !IsIconic(main) && !IsIconic(topics->Handle()); })) << "not restored";
    ASSERT_TRUE(Pump([&] { return m_tester->Viewable(mainX) && m_tester->Viewable(topicsX); }));
    Shot("restored");
    RECT r;
    auto placedAt = [&](HWND window, const RECT& where)
    {
        return Pump(
            [&]
            {
                GetWindowRect(window, &r);
                return EqualRect(&r, &where) != FALSE;
            });
    };
    EXPECT_TRUE(placedAt(main, mainRect)) << r.left << "," << r.top << " " << r.right << "x" << r.bottom;
    EXPECT_TRUE(placedAt(topics->Handle(), topicsBefore))
        << r.left << "," << r.top << " " << r.right << "x" << r.bottom;
    // The contents come back once both windows have been exposed and painted again.
    EXPECT_TRUE(Pump([&] { return ViewPixels() == viewBefore; })) << "the view came back with other pixels";
    EXPECT_TRUE(Pump([&] { return PixelsOf(*m_tester, info) == infoBefore; }))
        << "the topic's fields came back with other pixels";

    // The caption's double click maximises a restored window and restores a maximised one.
    auto doubleClickCaption = [&]
    {
        RECT w;
        GetWindowRect(main, &w);
        const POINT p{(w.left + w.right) / 2,
                      w.top + GetSystemMetrics(SM_CYFRAME) + GetSystemMetrics(SM_CYCAPTION) / 2};
        m_tester->Click(p);
        m_tester->Click(p);
    };
    doubleClickCaption();
    ASSERT_TRUE(Pump([&] { return IsZoomed(main) != FALSE; })) << "not maximised";
    Shot("maximised");
    doubleClickCaption();
    ASSERT_TRUE(Pump([&] { return !IsZoomed(main); })) << "still maximised";
    EXPECT_TRUE(placedAt(main, mainRect)) << r.left << "," << r.top << " " << r.right << "x" << r.bottom;
    Shot("restored-from-maximised");
    Stop();
}

// The viewer and the plugin's windows as a desktop user meets them, under a window manager: a
// click on each cube the view draws selects that cube; every dialog and question box names its
// owner, and a click on the owner leaves it in front; the file dialog's type list shows all its
// lines and leaves no scroll bars; Ctrl+A selects an edit box's text; grids fill their width once
// a scroll bar has gone; the 3D label follows its custom text at each keystroke and one Esc takes
// it back and closes the menu; the search row keeps its buttons in place; a ribbon hint does not
// come over the dialog its button opened. Each scene is a test of its own from the model just
// opened, and waits for the states it needs, never for time.
class DesktopSessionTest : public ReviewSessionTest
{
protected:
    // A folder per scene.
    std::string FolderName() const override
    {
        return std::string("ReviewSessionAsADesktopUser/") +
               ::testing::UnitTest::GetInstance()->current_test_info()->name();
    }
    void SetUp() override
    {
        ReviewSessionTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        StartUnderWindowManager();
    }

    // A topic made from the view's context menu, its window put beside the viewer and sized to
    // 934 x 736 by its corner, as a person does; null when it did not come so.
    TCustomForm* OpenTopicsWindow()
    {
        OnMenu("context-menu", true);
        m_tester->Click(OnObject(0), 3);
        TCustomForm* topics = nullptr;
        if (!Pump(
                [&]
                {
                    topics = FormOfClass(u"Tfrm_topics");
                    return topics && topics->Visible();
                }) ||
            !ModalsDone())
        {
            ADD_FAILURE() << "the topics window did not open";
            return nullptr;
        }
        WaitShown(topics->Handle());
        m_tester->Move(pal::X11WindowOf(topics->Handle()), 900, 40);
        if (!Pump([&] { return topics->Left() == 900 && topics->Top() == 40; }))
        {
            ADD_FAILURE() << "not moved: " << topics->Left() << "," << topics->Top();
            return nullptr;
        }
        EXPECT_TRUE(Quiet());
        const int frame = GetSystemMetrics(SM_CXFRAME);
        m_tester->MoveTo(POINT{topics->Left() + topics->Width() - frame / 2 - 1,
                               topics->Top() + topics->Height() - frame / 2 - 1});
        m_tester->Button(1, true);
        EXPECT_TRUE(Quiet());
        m_tester->MoveTo(POINT{900 + 934 - frame / 2 - 1, 40 + 736 - frame / 2 - 1});
        EXPECT_TRUE(Quiet());
        m_tester->Button(1, false);
        if (!Pump([&] { return topics->Width() == 934 && topics->Height() == 736; }))
        {
            ADD_FAILURE() << "not sized by its corner: " << topics->Width() << "x" << topics->Height();
            return nullptr;
        }
        EXPECT_TRUE(Quiet());
        return topics;
    }
    // Comments added to the new topic through its button, the last one selected; the comment list,
    // or null when they did not come.
    TStringGrid* AddComments(TCustomForm* topics, int count)
    {
        auto* addComment = testkit::Find<TControl>(topics, u"buttonAddComment");
        auto* comments = testkit::Find<TStringGrid>(topics, u"gridComments");
        if (!addComment || !comments)
        {
            ADD_FAILURE() << "no comment list or button to add comments";
            return nullptr;
        }
        for (int i = 0; i < count; ++i)
        {
            ClickOn(addComment);
            if (!Pump([&] { return comments->RowCount() == i + 1 && comments->Row() == i; }))
            {
                ADD_FAILURE() << "comment " << i + 1 << " did not come: " << comments->RowCount();
                return nullptr;
            }
            EXPECT_TRUE(Quiet());
        }
        return comments;
    }

    // The modal form or box was named to the window manager as a dialog owned by owner.
    void ExpectOwnedBy(HWND dialog, HWND owner, const std::string& what)
    {
        const unsigned long x = pal::X11WindowOf(dialog);
        EXPECT_EQ(m_tester->Property(x, "WM_TRANSIENT_FOR", "WINDOW"), pal::X11WindowOf(owner)) << what;
        EXPECT_EQ(m_tester->Property(x, "_NET_WM_WINDOW_TYPE", "ATOM"),
                  m_tester->AtomOf("_NET_WM_WINDOW_TYPE_DIALOG"))
            << what;
    }
    // A click on the owner while the dialog is open leaves the dialog in front of it, once the
    // click and whatever restacking it asked for have been handled.
    void ClickOwnerBehind(HWND dialog, HWND owner, POINT at, const std::string& what)
    {
        m_tester->Click(at);
        EXPECT_TRUE(Quiet());
        const bool above =
            Pump([&] { return m_tester->StackedAbove(pal::X11WindowOf(dialog), pal::X11WindowOf(owner)); });
        EXPECT_TRUE(above) << what;
        EXPECT_TRUE(IsWindowVisible(dialog)) << what;
        if (!above)
        {
            // Brought back, so that the session goes on to its other checks.
            BringWindowToTop(dialog);
            EXPECT_TRUE(Quiet());
        }
    }
    // The next menu of the suite: a click on the entry whose item has that name.
    void OnDxMenu(const std::u16string& itemName, const std::string& step = {})
    {
        OnModal(
            [this, itemName, step](HWND)
            {
                HWND menu = pal::DxOpenMenuWindow();
                ASSERT_NE(menu, nullptr);
                WaitShown(menu);
                if (!step.empty()) Shot(step);
                ClickLink(menu, itemName);
            });
    }
    void ClickLink(HWND menu, const std::u16string& itemName)
    {
        TdxBarItemLinks* links = pal::DxMenuLinks(menu);
        ASSERT_NE(links, nullptr);
        for (int i = 0; i < links->Count(); ++i)
            if (links->Items(i)->Item()->Name() == itemName)
            {
                const TRect item = links->Items(i)->ItemRect();
                RECT r;
                GetWindowRect(menu, &r);
                m_tester->Click(
                    POINT{r.left + (item.left + item.right) / 2, r.top + (item.top + item.bottom) / 2});
                return;
            }
        ADD_FAILURE() << "no menu entry " << pal::ToUtf8(itemName);
        m_tester->Stroke(XK_Escape);
    }
    // The columns shown and their grid lines take the grid's whole client width.
    static void ExpectFilled(TStringGrid* grid, const std::string& what)
    {
        int width = 0;
        for (int c = 0; c < grid->ColCount(); ++c)
            if (grid->ColWidths(c) >= 0) width += grid->ColWidths(c) + grid->GridLineWidth();
        EXPECT_EQ(width, grid->ClientWidth()) << what;
        EXPECT_FALSE(GetWindowLongW(grid->Handle(), GWL_STYLE) & WS_VSCROLL) << what;
    }
    static bool HintShown()
    {
        for (int i = 0; Application && i < Application->ComponentCount(); ++i)
            if (auto* hint = dynamic_cast<THintWindow*>(Application->Components(i));
                hint && hint->HandleAllocated() && IsWindowVisible(hint->Handle()))
                return true;
        return false;
    }
    // A double click on a cell of an in-house grid (the grid's column, the row).
    void DoubleClickCell(TStringGrid* grid, int col, int row)
    {
        const TRect cell = grid->CellRect(col, row);
        const POINT p = ScreenCentre(grid, (cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2);
        m_tester->Click(p);
        m_tester->Click(p);
    }
};

// Each scene starts alike: the viewer under the window manager with the model open.
TEST_F(DesktopSessionTest, AClickOnEachCubeSelectsItAndTheViewFramesIt)
{
    RECT view;
    GetWindowRect(m_host->ViewWindow(), &view);
    const int viewWidth = view.right - view.left;

    // Each cube is told apart by a colour of its own, found on the screen.
    std::map<uint32_t, uint64_t> byColour;
    for (const talmora::SceneItem& item : m_host->SceneItems())
    {
        const uint32_t n = static_cast<uint32_t>(byColour.size()) + 1;
        const uint32_t rgb = ((n * 37) % 200 + 30) << 16 | ((n * 91) % 200 + 30) << 8 | ((n * 53) % 200 + 30);
        ASSERT_TRUE(byColour.emplace(rgb, item.id).second);
        // Opaque, red in the low bits as the viewer's colours are.
        m_host->View().colors[item.id] = 0xFF000000u | (rgb & 0xFF) << 16 | (rgb & 0xFF00) | rgb >> 16;
    }
    ASSERT_GE(byColour.size(), 10u);
    m_host->RequestRedraw();
    ASSERT_TRUE(Quiet());
    const std::vector<uint32_t> coloured = ViewPixels();
    ASSERT_FALSE(coloured.empty());
    auto at = [&](const std::vector<uint32_t>& pixels, int x, int y)
    { return pixels[static_cast<size_t>(y) * viewWidth + x]; };
    int clicked = 0;
    for (const auto& [rgb, id] : byColour)
    {
        // The square's bounds on the screen, and the point nearest their centre that shows the
        // cube with room around it.
        int left = viewWidth, right = -1, top = 0x7FFF, bottom = -1;
        for (size_t i = 0; i < coloured.size(); ++i)
            if (coloured[i] == rgb)
            {
                const int x = static_cast<int>(i % viewWidth), y = static_cast<int>(i / viewWidth);
                left = std::min(left, x), right = std::max(right, x), top = std::min(top, y),
                bottom = std::max(bottom, y);
            }
        if (right < 0) continue; // wholly behind others
        const POINT centre{(left + right) / 2, (top + bottom) / 2};
        POINT best{-1, -1};
        long bestDistance = 0;
        for (int y = top + 3; y <= bottom - 3; ++y)
            for (int x = left + 3; x <= right - 3; ++x)
                if (at(coloured, x, y) == rgb && at(coloured, x - 3, y) == rgb &&
                    at(coloured, x + 3, y) == rgb && at(coloured, x, y - 3) == rgb &&
                    at(coloured, x, y + 3) == rgb)
                {
                    const long d = long(x - centre.x) * (x - centre.x) + long(y - centre.y) * (y - centre.y);
                    if (best.x < 0 || d < bestDistance) best = POINT{x, y}, bestDistance = d;
                }
        if (best.x < 0) continue;
        m_tester->Click(POINT{view.left + best.x, view.top + best.y});
        EXPECT_TRUE(Pump([&] { return m_host->View().selected == std::vector<uint64_t>{id}; }))
            << "the cube at " << best.x << "," << best.y << " is " << id
            << ", selected: " << (m_host->View().selected.empty() ? 0 : m_host->View().selected[0]);
        ++clicked;
        if (clicked == 1 || clicked == static_cast<int>(byColour.size()) / 2)
        {
            // Framed: the selection's yellow runs along the cube's edges.
            ASSERT_TRUE(Quiet());
            const std::vector<uint32_t> framed = ViewPixels();
            int yellow = 0;
            for (int y = top; y <= bottom; ++y)
                for (int x = left; x <= right; ++x)
                    yellow += at(framed, x, y) == 0xFFE600u;
            EXPECT_GT(yellow, 2 * (right - left)) << "the selected cube is framed";
            Shot("cube-selected");
        }
    }
    EXPECT_GE(clicked, 10);
    m_host->View().colors.clear();
    m_tester->Click(OnObject(2));
    ASSERT_TRUE(Pump([&] { return m_host->View().selected.size() == 1; }));
    Shot("cube-selected-own-colours");
}

// The colour dialogs, opened from the ribbon, are owned by the viewer's window; a click on the
// view leaves them in front of it. Ctrl+A selects the text of their number boxes.
TEST_F(DesktopSessionTest, TheColourDialogsStayInFrontOfTheViewer)
{
    const HWND main = m_host->MainWindow();
    RECT view;
    GetWindowRect(m_host->ViewWindow(), &view);
    m_tester->Click(OnObject(2));
    ASSERT_TRUE(Pump([&] { return m_host->View().selected.size() == 1; }));
    for (const auto& [entry, title] :
         {std::pair{0, "colour dialog"}, std::pair{1, "transparent colour dialog"}})
    {
        OnModal(
            [this, entry](HWND)
            {
                HWND menu = pal::OpenPopupMenuWindow();
                ASSERT_NE(menu, nullptr);
                WaitShown(menu);
                RECT r;
                GetWindowRect(menu, &r);
                m_tester->Click(POINT{r.left + 30, r.top + 12 + entry * 20});
            });
        OnModal(
            [this, main, view, title](HWND dialog)
            {
                ExpectOwnedBy(dialog, main, title);
                ClickOwnerBehind(dialog, main, POINT{view.left + 10, view.bottom - 10}, title);
                auto* red = testkit::Find<TEdit>(FormOf(dialog), u"Red");
                ASSERT_NE(red, nullptr);
                ClickOn(red);
                m_tester->Stroke(XK_a, {XK_Control_L});
                Type("100");
                EXPECT_TRUE(Pump([&] { return red->Text() == u"100"; })) << red->Text().utf8();
                Shot(std::string(title) == "colour dialog" ? "colour-dialog" : "transparent-colour-dialog");
                ClickResult(dialog, mrCancel);
            });
        ASSERT_TRUE(Quiet());
        m_tester->Click(Centre(Ribbon(u"Colour")));
        ASSERT_TRUE(ModalsDone());
    }
}

// The save dialog: its type list drops down whole, a choice leaves no scroll bar over the
// buttons, and Ctrl+A in the name box selects the name.
TEST_F(DesktopSessionTest, TheSaveDialogsTypeListShowsWholeAndLeavesNoScrollBars)
{
    const HWND main = m_host->MainWindow();
    OnMenu("import-export-menu", true);
    OnModal(
        [this, main](HWND window)
        {
            ExpectOwnedBy(window, main, "file dialog");
            TCustomForm* form = FormOf(window);
            ASSERT_NE(form, nullptr);
            auto* type = FindBelow<TComboBox>(form);
            ASSERT_NE(type, nullptr);
            ASSERT_EQ(type->Items()->Count(), 4);
            ClickOn(type);
            ASSERT_TRUE(Pump([&] { return type->DroppedDown(); }));
            Shot("file-types-dropped");
            TControl* list = FindBelow<TControl>(form, [](TControl* c)
                                                 { return c->ClassName().Pos(u"TComboDropList") > 0; });
            ASSERT_NE(list, nullptr);
            const TRect client = form->ClientRect();
            EXPECT_GE(list->Top(), 0);
            EXPECT_LE(list->Top() + list->Height(), client.bottom) << "the list lies on the dialog";
            EXPECT_GE(list->Height(), 4 * type->ItemHeight()) << "every line shows";
            // The second line, BCF 2.0.
            const POINT second = ScreenCentre(list, list->Width() / 2, 1 + type->ItemHeight() * 3 / 2);
            m_tester->Click(second);
            EXPECT_TRUE(Pump([&] { return !type->DroppedDown() && type->ItemIndex() == 1; }))
                << type->ItemIndex();
            Shot("file-type-chosen");
            EXPECT_FALSE(GetWindowLongW(form->Handle(), GWL_STYLE) & (WS_VSCROLL | WS_HSCROLL))
                << "no scroll bars";
            for (TButton* button :
                 {FindBelow<TButton>(form, [](TButton* b) { return b->Default(); }),
                  FindBelow<TButton>(form, [](TButton* b) { return b->ModalResult() == mrCancel; })})
            {
                ASSERT_NE(button, nullptr);
                EXPECT_LE(button->Top() + button->Height(), form->ClientHeight()) << button->Caption().utf8();
                EXPECT_LE(button->Left() + button->Width(), form->ClientWidth()) << button->Caption().utf8();
            }
            auto* name = FindBelow<TEdit>(form);
            ASSERT_NE(name, nullptr);
            ClickOn(name);
            Type("abc");
            m_tester->Stroke(XK_a, {XK_Control_L});
            Type("review");
            EXPECT_TRUE(Pump([&] { return name->Text() == u"review"; })) << name->Text().utf8();
            ClickResult(window, mrCancel);
        });
    m_tester->Click(Centre(Ribbon(u"Import/Export")));
    ASSERT_TRUE(ModalsDone());
}

// The user dialog from the ribbon: its button's hint does not come over it, even when the pointer
// moves on the button meanwhile and a hint's pause passes on the window system's clock.
TEST_F(DesktopSessionTest, ARibbonHintDoesNotComeOverTheDialogItsButtonOpened)
{
    const HWND main = m_host->MainWindow();
    const RECT user = Ribbon(u"User");
    m_tester->MoveTo(POINT{user.left + 4, user.top + 4});
    ASSERT_TRUE(Quiet());
    m_tester->MoveTo(Centre(user));
    ASSERT_TRUE(Pump([] { return HintShown(); })) << "the button's hint";
    const POINT moved{Centre(user).x + 2, Centre(user).y + 1};
    uint64_t hintDue = 0;
    OnModal(
        [this, main, moved, &hintDue](HWND dialog)
        {
            ExpectOwnedBy(dialog, main, "user dialog");
            Play({{"the pointer moves on the button", nullptr, [this, moved] { m_tester->MoveTo(moved); }},
                  {"the move is handled",
                   [moved]
                   {
                       POINT at{};
                       GetCursorPos(&at);
                       return at.x == moved.x && at.y == moved.y && pal::QueueIdle();
                   },
                   [&hintDue] { hintDue = pal::ClockNow() + Application->HintPause(); }},
                  {"a hint's pause has passed and every timer due has fired",
                   [&hintDue] { return pal::ClockNow() > hintDue && pal::QueueIdle(); }, nullptr},
                  {"no hint over the dialog", nullptr,
                   [this]
                   {
                       EXPECT_FALSE(HintShown()) << "the ribbon's hint came over the dialog";
                       Shot("user-dialog");
                       m_tester->Stroke(XK_Escape);
                   }}});
        });
    m_tester->Click(Centre(user));
    ASSERT_TRUE(ModalsDone());
    ASSERT_TRUE(StepsDone());
    EXPECT_FALSE(HintShown());
}

// The search row: the clear button after the filter button, also after "Show only images" on and
// off.
TEST_F(DesktopSessionTest, TheSearchRowKeepsItsButtonsInPlace)
{
    TCustomForm* topics = OpenTopicsWindow();
    ASSERT_NE(topics, nullptr);
    auto* clear = testkit::Find<TControl>(topics, u"buttonClearFilter");
    auto* filterButton = testkit::Find<TControl>(topics, u"buttonFilter");
    ASSERT_TRUE(clear && filterButton);
    EXPECT_GT(clear->Left(), filterButton->Left());
    const int clearLeft = clear->Left(), filterLeft = filterButton->Left();
    auto* viewSettings = testkit::Find<TControl>(topics, u"buttonViewSettings");
    ASSERT_NE(viewSettings, nullptr);
    for (int i = 0; i < 2; ++i)
    {
        OnDxMenu(u"buttonShowOnlyImages", i == 0 ? "view-menu" : "");
        ClickOn(viewSettings);
        ASSERT_TRUE(ModalsDone());
        ASSERT_TRUE(Quiet());
        if (i == 0) Shot("only-images");
    }
    EXPECT_EQ(clear->Left(), clearLeft);
    EXPECT_EQ(filterButton->Left(), filterLeft);
}

// Two comments, the second selected: the cards fill the comment list's width.
TEST_F(DesktopSessionTest, CommentCardsFillTheCommentList)
{
    TCustomForm* topics = OpenTopicsWindow();
    ASSERT_NE(topics, nullptr);
    TStringGrid* comments = AddComments(topics, 2);
    ASSERT_NE(comments, nullptr);
    ExpectFilled(comments, "the comment list");
    Shot("two-comments");
}

// The value-list editor: its grid fills its width right after opening, and it stays in front of
// the topics window that owns it.
TEST_F(DesktopSessionTest, TheValueListEditorFillsItsWidthAndStaysInFront)
{
    TCustomForm* topics = OpenTopicsWindow();
    ASSERT_NE(topics, nullptr);
    const HWND topicsWindow = topics->Handle();
    auto* comments = testkit::Find<TStringGrid>(topics, u"gridComments");
    auto* settings = testkit::Find<TControl>(topics, u"buttonSettings");
    ASSERT_TRUE(comments && settings);
    OnDxMenu(u"buttonEditStatusList");
    OnModal(
        [this, topicsWindow, comments](HWND dialog)
        {
            ExpectOwnedBy(dialog, topicsWindow, "value-list editor");
            TStringGrid* grid = FindBelow<TStringGrid>(FormOf(dialog));
            ASSERT_NE(grid, nullptr);
            ExpectFilled(grid, "the value-list editor");
            ClickOwnerBehind(dialog, topicsWindow, ScreenCentre(comments, 20, 10), "value-list editor");
            Shot("value-list-editor");
            m_tester->Stroke(XK_Escape);
        });
    ClickOn(settings);
    ASSERT_TRUE(ModalsDone());
}

// Column headers of 13 and 35 characters (another language file's wording): the value-list editor
// opens without scroll bars, a double click on a name opens its editor, and the name typed there is
// offered for the topic's status.
TEST_F(DesktopSessionTest, LongValueListHeadersLeaveTheNamesToADoubleClick)
{
    ASSERT_FALSE(m_host->Plugins().empty());
    talmora::LoadedPlugin& plugin = *m_host->Plugins().front();
    const std::map<std::string, std::string> headers = {
        {"column_no", "Numer pozycji"},
        {"column_name", "Nazwa"},
        {"column_def_value", "Wartość domyślna dla nowych tematów"},
    };
    {
        std::ifstream in(plugin.textsPath);
        std::ofstream out(m_folder / "lang.long");
        ASSERT_TRUE(in && out) << plugin.textsPath;
        for (std::string line; std::getline(in, line);)
        {
            const auto header = headers.find(line.substr(0, line.find('=')));
            out << (header == headers.end() ? line : header->first + "=" + header->second) << "\n";
        }
    }
    ASSERT_TRUE(plugin.texts.Load((m_folder / "lang.long").string()));
    TCustomForm* topics = OpenTopicsWindow();
    ASSERT_NE(topics, nullptr);
    auto* settings = testkit::Find<TControl>(topics, u"buttonSettings");
    auto* info = testkit::Find<TStringGrid>(topics, u"gridInfo");
    ASSERT_TRUE(settings && info);
    OnDxMenu(u"buttonEditStatusList");
    OnModal(
        [this](HWND dialog)
        {
            TStringGrid* grid = FindBelow<TStringGrid>(FormOf(dialog));
            ASSERT_NE(grid, nullptr);
            ExpectFilled(grid, "the value-list editor");
            EXPECT_FALSE(GetWindowLongW(grid->Handle(), GWL_STYLE) & WS_HSCROLL);
            DoubleClickCell(grid, 1, 2);
            EXPECT_TRUE(Pump(
                [&]
                {
                    TWinControl* focused = FindControl(GetFocus());
                    return focused && focused->Name() == u"editor";
                }))
                << "the name's editor did not open";
            m_tester->Stroke(XK_a, {XK_Control_L});
            Type("W trakcie");
            m_tester->Stroke(XK_Return);
            EXPECT_TRUE(Quiet());
            Shot("long-headers");
            m_tester->Stroke(XK_Return);
        });
    ClickOn(settings);
    ASSERT_TRUE(ModalsDone());
    ASSERT_TRUE(Quiet());
    auto* combo = testkit::Find<TCustomComboBox>(topics, u"comboStatus");
    ASSERT_NE(combo, nullptr);
    DoubleClickCell(info, 1, 3);
    ASSERT_TRUE(Pump([&] { return combo->Visible() && combo->DroppedDown(); }));
    EXPECT_GT(combo->Items()->IndexOf(u"W trakcie"), 0);
    EXPECT_EQ(combo->Items()->IndexOf(u"In Progress"), -1);
    m_tester->Stroke(XK_Escape);
    EXPECT_TRUE(Quiet());
}

// The dialogs of the topic's fields and its questions: each owned by the topics window and in
// front of it after a click on the topic list.
TEST_F(DesktopSessionTest, TheTopicsDialogsAndQuestionsStayInFrontOfTheTopicsWindow)
{
    TCustomForm* topics = OpenTopicsWindow();
    ASSERT_NE(topics, nullptr);
    const HWND topicsWindow = topics->Handle();
    TStringGrid* comments = AddComments(topics, 2);
    ASSERT_NE(comments, nullptr);
    auto* info = testkit::Find<TStringGrid>(topics, u"gridInfo");
    auto* topicList = testkit::Find<TStringGrid>(topics, u"gridTopics");
    ASSERT_TRUE(info && topicList);
    auto owned = [&](const std::string& what)
    {
        OnModal(
            [this, what, topicsWindow, topicList](HWND dialog)
            {
                ExpectOwnedBy(dialog, topicsWindow, what);
                ClickOwnerBehind(dialog, topicsWindow, ScreenCentre(topicList, 40, topicList->Height() - 20),
                                 what);
                Shot(what);
                m_tester->Stroke(XK_Escape);
            });
    };
    owned("labels-picker");
    DoubleClickCell(info, 1, 5);
    ASSERT_TRUE(ModalsDone());
    ASSERT_TRUE(Quiet());
    // Rows 7 to 9 are scrolled into view from the priority row.
    m_tester->Click(ScreenCentre(info, info->CellRect(3, 4).left + 20,
                                 (info->CellRect(3, 4).top + info->CellRect(3, 4).bottom) / 2));
    ASSERT_TRUE(Pump([&] { return info->Row() == 4; })) << info->Row();
    ASSERT_TRUE(Quiet());
    for (int i = 0; i < 5; ++i)
        m_tester->Stroke(XK_Down);
    ASSERT_TRUE(Pump([&] { return info->Row() == 9; })) << info->Row();
    ASSERT_TRUE(Quiet());
    owned("document-references");
    DoubleClickCell(info, 1, 9);
    ASSERT_TRUE(ModalsDone());
    ASSERT_TRUE(Quiet());
    owned("related-topics");
    DoubleClickCell(info, 3, 9);
    ASSERT_TRUE(ModalsDone());
    ASSERT_TRUE(Quiet());
    auto* removeComment = testkit::Find<TControl>(topics, u"buttonRemoveComment");
    ASSERT_NE(removeComment, nullptr);
    owned("remove-comment-question");
    ClickOn(removeComment);
    ASSERT_TRUE(ModalsDone());
    EXPECT_EQ(comments->RowCount(), 2) << "Esc answered No";
}

// The label: "Set position" and a click on an object; then its custom text typed in the Label
// menu is on the view at each keystroke, and one Esc takes it back and closes the menu. The next
// click acts: the search box takes the focus and the typing.
TEST_F(DesktopSessionTest, TheLabelFollowsItsCustomTextAndOneEscTakesItBack)
{
    TCustomForm* topics = OpenTopicsWindow();
    ASSERT_NE(topics, nullptr);
    auto* labelButton = testkit::Find<TControl>(topics, u"buttonTooltip");
    ASSERT_NE(labelButton, nullptr);
    OnDxMenu(u"buttonSetPosition");
    ClickOn(labelButton);
    ASSERT_TRUE(ModalsDone());
    ASSERT_TRUE(Quiet());
    m_tester->Click(OnObject(2));
    ASSERT_TRUE(Pump([&] { return !m_host->labels.empty(); })) << "no label was drawn";
    ASSERT_TRUE(Quiet());
    const std::u16string oldText = m_host->labels[0].text;
    auto labelText = [this]
    { return m_host->labels.empty() ? std::u16string(u"-") : m_host->labels[0].text; };
    OnDxMenu(u"subItemCustomText", "label-menu");
    OnModal(
        [&](HWND)
        {
            HWND sub = pal::DxOpenMenuWindow();
            ASSERT_NE(sub, nullptr);
            WaitShown(sub);
            ClickLink(sub, u"editCustomTitle");
            Play({{"typed", nullptr, [this] { Type("A"); }},
                  {"the label shows the first letter", [&] { return labelText() == u"A"; },
                   [this] { Type("b"); }},
                  {"the label shows the second letter", [&] { return labelText() == u"Ab"; },
                   [this]
                   {
                       Shot("custom-text-typed");
                       m_tester->Stroke(XK_Escape);
                   }},
                  {"one Esc closes the Label menu", [] { return pal::DxOpenMenuWindow() == nullptr; },
                   nullptr},
                  {"the label has its old text again", [&] { return labelText() == oldText; }, nullptr}});
        });
    ClickOn(labelButton);
    ASSERT_TRUE(ModalsDone());
    ASSERT_TRUE(StepsDone());
    EXPECT_EQ(pal::DxOpenMenuWindow(), nullptr);
    Shot("custom-text-taken-back");
    auto* search = testkit::Find<TEdit>(topics, u"editSearch");
    ASSERT_NE(search, nullptr);
    ClickOn(search);
    Type("zz");
    EXPECT_TRUE(Pump([&] { return search->Text() == u"zz"; })) << search->Text().utf8();
    m_tester->Stroke(XK_BackSpace, {XK_Control_L});
    EXPECT_TRUE(Pump([&] { return search->Text().IsEmpty(); }));
}

} // namespace
