// The viewer's windows and the script commands that drive a plugin's windows: the main window and
// its 3D view, modal forms answered from the script, input, popup menus, timers, file dialogs,
// snapshots and the windows in the dump. The plugin is the test plugin window_probe.so.

#include <gtest/gtest.h>

#include "host/tests/script_session.h"

#include <nlohmann/json.hpp>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "host/script_runner.h"
#include "host/talmora_host.h"
#include "host/tests/shared_data.h"
#include "platform/gfx/png_io.h"
#include "platform/rtl/codepage.h"
#include "platform/ui/winuser.h"
#include "platform/win32/common_dialogs.h"
#include "sdk/viewer_api.h"

using nlohmann::json;

namespace
{

namespace fs = std::filesystem;

// This GUID string is resolved with ObjectIdOfGuid in the label test, so the label is attached to
// an object of the house model.
const char* const kNorthWall = "0Hi0jK2lM4nO6pQ8rS0tU2";

// The fixture builds on ScriptSession, which provides Run, Failure, Dump, m_host, m_out and
// CaseFolder.
class WindowSessionTest : public ScriptSession
{
protected:
    void SetUp() override
    {
        KeepSettingsInTestFolder();
        // The list of shown file dialogs is cleared for each test, so the save test can expect
        // exactly one entry in the dump.
        pal::ClearShownFileDialogs();
    }

    // The probe plugin with its form open.
    void OpenProbeForm() { Run("plugin " WINDOW_PROBE_PATH "\nraw_message tester window_probe.so 100\n"); }

    // What the last find printed.
    std::string Found(const std::string& path)
    {
        // The output stream is cleared first, so the returned text holds only what this find
        // printed.
        m_out.str("");
        Run("find " + path + "\n");
        return m_out.str();
    }
};

// The window in the dump's list with that name, or null.
json WindowNamed(const json& state, const std::string& name)
{
    // value() gives "" when a window has no name, so a nameless window never matches a non-empty
    // name. A copy is returned, and null when nothing matches.
    for (const json& window : state["windows"])
        if (window.value("name", "") == name) return window;
    return json();
}

// The search is depth-first through nested "controls" arrays, and the first match wins, so a
// nested control with the same name as a later sibling shadows it.
json ControlNamed(const json& controls, const std::string& name)
{
    for (const json& control : controls)
    {
        if (control.value("name", "") == name) return control;
        if (control.contains("controls"))
            if (json found = ControlNamed(control["controls"], name); !found.is_null()) return found;
    }
    return json();
}

bool Has(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

TEST_F(WindowSessionTest, MainWindowIsATopLevelWindowWithTheViewAsItsChild)
{
    HWND main = m_host.MainWindow();
    HWND view = m_host.ViewWindow();
    ASSERT_TRUE(IsWindow(main));
    EXPECT_TRUE(IsWindowVisible(main));
    EXPECT_EQ(GetWindowLongW(main, GWL_STYLE) & WS_CHILD, 0);
    EXPECT_EQ(GetParent(view), main);
    Run("plugin " WINDOW_PROBE_PATH "\n");
    // The first plugin's pointer serves as the plugin id that every viewer API call takes.
    void* pid = m_host.Plugins().front().get();
    // The rectangle get_view_rect reports is the view window's own.
    RECT reported{}, window{};
    get_view_rect(pid, &reported);
    GetWindowRect(view, &window);
    EXPECT_TRUE(EqualRect(&reported, &window));
    // The view starts 240 pixels from the left and 800 pixels wide.
    EXPECT_EQ(reported.left, 240);
    EXPECT_EQ(reported.right - reported.left, 800);

    // Moving the view moves the child; the main window grows when the view would stick out.
    Run("view_rect 1600 900 100 120\n");
    get_view_rect(pid, &reported);
    GetWindowRect(view, &window);
    EXPECT_TRUE(EqualRect(&reported, &window));
    EXPECT_EQ(reported.left, 100);
    EXPECT_EQ(reported.bottom, 1020);
    RECT mainRect{};
    GetWindowRect(main, &mainRect);
    EXPECT_LE(mainRect.left, reported.left);
    EXPECT_GE(mainRect.right, reported.right);
    EXPECT_GE(mainRect.bottom, reported.bottom);
    // The dump gives the view rectangle as [left, top, right, bottom].
    json views = Dump()["view_rect"];
    EXPECT_EQ(views[0], 100);
    EXPECT_EQ(views[3], 1020);
}

TEST_F(WindowSessionTest, FormOwnedByTheMainWindowShowsInTheDumpWithItsControls)
{
    OpenProbeForm();
    json state = Dump();
    json form = WindowNamed(state, "ProbeForm");
    ASSERT_FALSE(form.is_null()) << state["windows"].dump(1);
    EXPECT_EQ(form["owned_by_main_window"], true);
    EXPECT_EQ(form["visible"], true);
    EXPECT_EQ(form["caption"], "Probe");
    json edit = ControlNamed(form["controls"], "NoteEdit");
    EXPECT_EQ(edit["class"], "TEdit");
    EXPECT_EQ(edit["enabled"], true);
    EXPECT_EQ(edit["bounds"], json::parse("[10, 10, 200, 24]"));
    json grid = ControlNamed(form["controls"], "Grid");
    EXPECT_EQ(grid["row_count"], 5);
    EXPECT_EQ(grid["col_count"], 3);
    EXPECT_EQ(grid["current_cell"], json::parse("[1, 1]"));
    // The viewer's own window is listed with its 3D view.
    bool mainListed = false;
    for (const json& window : state["windows"])
        if (window["class"] == "TalmoraMainWindow")
        {
            mainListed = true;
            // The main window's only child is the 3D view, and its rectangle matches the dump's
            // view_rect.
            ASSERT_EQ(window["children"].size(), 1u);
            EXPECT_EQ(window["children"][0]["rect"], state["view_rect"]);
        }
    EXPECT_TRUE(mainListed);
}

TEST_F(WindowSessionTest, PathsFindFormsAndControlsByNameCaptionOrClass)
{
    OpenProbeForm();
    // A path step matches a window or control by name, by caption with '&' ignored, or by class,
    // without regard to case; an empty step between two slashes is an error.
    EXPECT_TRUE(Has(Found("ProbeForm"), "found TOwnedForm")) << m_out.str();
    EXPECT_TRUE(Has(Found("Probe/Ask..."), "'AskButton'")) << m_out.str();     // captions, & ignored
    EXPECT_TRUE(Has(Found("probeform/TStringGrid"), "'Grid'")) << m_out.str(); // a class name
    EXPECT_TRUE(Has(Found("main/view"), "TalmoraView3D")) << m_out.str();
    EXPECT_TRUE(Has(Failure("find ProbeForm/NoSuchButton\n"), "no control 'NoSuchButton'"));
    EXPECT_TRUE(Has(Failure("find Nowhere\n"), "no window 'Nowhere'"));
    EXPECT_TRUE(Has(Failure("find ProbeForm//Grid\n"), "empty step"));
}

TEST_F(WindowSessionTest, ModalFormIsAnsweredBySettingControlsAndPressingAButton)
{
    OpenProbeForm();
    // The answer is queued before the click that opens the modal form: each set fills a control,
    // then press closes the form with a button, and the plugin writes what it read into
    // ResultLabel.
    Run("answer_form AskForm set TitleEdit \"Pęknięcie\" set UrgentCheck on set StatusCombo Closed press "
        "OkButton\n"
        "click_control ProbeForm/AskButton\n");
    EXPECT_TRUE(Has(Found("ProbeForm/ResultLabel"), "text 'ok: Pęknięcie urgent=1 status=Closed'"))
        << m_out.str();
    // By class name and modal result; the item by its index.
    Run("answer_form TOwnedForm set StatusCombo #1 press cancel\n"
        "raw_message tester window_probe.so 101\n");
    EXPECT_TRUE(Has(Found("ProbeForm/ResultLabel"), "text 'cancel:  urgent=0 status=Closed'")) << m_out.str();
    // The modal form is gone again.
    EXPECT_TRUE(WindowNamed(Dump(), "AskForm").is_null());
}

TEST_F(WindowSessionTest, UnansweredOrMisansweredModalFormFailsTheLineLoudly)
{
    OpenProbeForm();
    std::string failure = Failure("raw_message tester window_probe.so 101\n");
    EXPECT_TRUE(Has(failure, "session.tls:1:")) << failure;
    EXPECT_TRUE(Has(failure, "'AskForm' (TOwnedForm) was shown with no scripted answer")) << failure;
    // The form was cancelled, so the plugin went on.
    EXPECT_TRUE(Has(Found("ProbeForm/ResultLabel"), "'cancel: ")) << m_out.str();

    failure =
        Failure("answer_form AskForm set NoSuchEdit x press ok\nraw_message tester window_probe.so 101\n");
    EXPECT_TRUE(Has(failure, "session.tls:2:")) << failure;
    EXPECT_TRUE(Has(failure, "no control 'NoSuchEdit'")) << failure;
    failure = Failure(
        "answer_form AskForm set UrgentCheck maybe press ok\nraw_message tester window_probe.so 101\n");
    EXPECT_TRUE(Has(failure, "takes on or off")) << failure;
    failure = Failure(
        "answer_form AskForm set StatusCombo Lost press ok\nraw_message tester window_probe.so 101\n");
    EXPECT_TRUE(Has(failure, "no item 'Lost'")) << failure;
    failure = Failure("answer_form AskForm press NoButton\nraw_message tester window_probe.so 101\n");
    EXPECT_TRUE(Has(failure, "no button 'NoButton'")) << failure;
    failure = Failure("answer_form AskForm press TitleEdit\nraw_message tester window_probe.so 101\n");
    // Pressing a control that does not close the form is an error, which keeps a modal loop from
    // hanging.
    EXPECT_TRUE(Has(failure, "pressing 'TitleEdit' left the form open")) << failure;
    // A set without a value, and an answer that never presses anything, are both rejected as usage
    // errors.
    EXPECT_TRUE(Has(Failure("answer_form AskForm set TitleEdit\n"), "usage: answer_form"));
    EXPECT_TRUE(Has(Failure("answer_form AskForm set A b\n"), "usage: answer_form"));
}

TEST_F(WindowSessionTest, ALineRunsAsTheNextModalLoopStartsBeforeItsAnswer)
{
    OpenProbeForm();
    // The modal form exists only while its loop runs: the line finds it, then the answer closes it.
    Run("while_modal find AskForm/TitleEdit\n"
        "while_modal echo asked\n"
        "answer_form AskForm set TitleEdit Seen press OkButton\n"
        "click_control ProbeForm/AskButton\n");
    const std::string out = m_out.str();
    EXPECT_TRUE(Has(out, "TEdit 'TitleEdit'")) << out;
    EXPECT_LT(out.find("TitleEdit"), out.find("asked")) << "in the order given";
    EXPECT_TRUE(Has(Found("ProbeForm/ResultLabel"), "text 'ok: Seen")) << m_out.str();
    EXPECT_TRUE(WindowNamed(Dump(), "AskForm").is_null());

    // A line that fails as the loop starts fails the line that opened the loop; the answer still
    // closes it. A misspelt one fails at once.
    std::string failure = Failure("while_modal find NoSuchForm\nanswer_form AskForm press cancel\n"
                                  "click_control ProbeForm/AskButton\n");
    EXPECT_TRUE(Has(failure, "session.tls:3:")) << failure;
    EXPECT_TRUE(Has(failure, "no window 'NoSuchForm'")) << failure;
    EXPECT_TRUE(Has(Found("ProbeForm/ResultLabel"), "'cancel: ")) << m_out.str();
    failure = Failure("while_modal no_such_command\n");
    EXPECT_TRUE(Has(failure, "session.tls:1:") && Has(failure, "unknown command 'no_such_command'"))
        << failure;
    EXPECT_TRUE(Has(Failure("while_modal answer_box\n"), "usage: answer_box"));
    EXPECT_TRUE(Has(Failure("while_modal\n"), "usage: while_modal"));
}

TEST_F(WindowSessionTest, TypedTextAndKeysReachTheFocusedControl)
{
    OpenProbeForm();
    // Traced: the text is typed, home goes to the start, ">" is typed in front, ctrl+end goes to
    // the end, shift+left selects the final "ń" and delete removes it, leaving ">Zażółć gęślą
    // jaź".
    Run("click_control ProbeForm/NoteEdit\n"
        "type \"Zażółć gęślą jaźń\"\n"
        "key home\n"
        "type >\n"
        "key ctrl+end shift+left delete\n");
    EXPECT_TRUE(Has(Found("ProbeForm/NoteEdit"), "text '>Zażółć gęślą jaź'")) << m_out.str();
    // shift+home from the end selects the whole text, so backspace empties it before "ok" is
    // typed.
    Run("focus ProbeForm/NoteEdit\nkey end shift+home backspace\ntype ok\n");
    EXPECT_TRUE(Has(Found("ProbeForm/NoteEdit"), "text 'ok'")) << m_out.str();
    EXPECT_TRUE(Has(Failure("key ctrl+nokey\n"), "unknown key 'nokey'"));
    EXPECT_TRUE(Has(Failure("key hyper+a\n"), "unknown modifier 'hyper'"));
    // Focus needs a windowed control, and the label is not one.
    EXPECT_TRUE(Has(Failure("focus ProbeForm/ResultLabel\n"), "windowed control"));
}

TEST_F(WindowSessionTest, ClicksAtControlPointsAndPopupMenus)
{
    OpenProbeForm();
    // Cells of the grid are 64 x 24 by default: a point in column 2, row 3.
    Run("double_click ProbeForm/Grid 140 80\n");
    EXPECT_EQ(ControlNamed(WindowNamed(Dump(), "ProbeForm")["controls"], "Grid")["current_cell"],
              json::parse("[2, 3]"));
    // A menu answer is a path through submenus. Copy matches the caption "&Copy" with the
    // ampersand ignored, while the plugin reports the caption with it.
    Run("answer_menu Colour/Green\nright_click ProbeForm/MenuPanel\n");
    EXPECT_TRUE(Has(Found("ProbeForm/ResultLabel"), "text 'menu Green'")) << m_out.str();
    Run("answer_menu Copy\nright_click ProbeForm/MenuPanel 5 5\n");
    EXPECT_TRUE(Has(Found("ProbeForm/ResultLabel"), "text 'menu &Copy'")) << m_out.str();
    // Dismissed, and one with an item that is not there: the menu closes and the line fails.
    Run("answer_menu \"\"\nright_click ProbeForm/MenuPanel\n");
    std::string failure = Failure("answer_menu Colour/Blue\nright_click ProbeForm/MenuPanel\n");
    EXPECT_TRUE(Has(failure, "session.tls:2:")) << failure;
    EXPECT_TRUE(Has(failure, "no item Colour/Blue")) << failure;
    failure = Failure("right_click ProbeForm/MenuPanel\n");
    EXPECT_TRUE(Has(failure, "popup menu was opened with no scripted answer")) << failure;
    // click_control takes both coordinates or none, so a single coordinate is a usage error.
    EXPECT_TRUE(Has(Failure("click_control ProbeForm/Grid 5\n"), "usage: click_control"));
}

TEST_F(WindowSessionTest, PumpRunsTheQueueAndMovesTheClockForTimers)
{
    OpenProbeForm();
    // A pump with no time runs queued messages without moving the clock, so no tick has fired yet.
    Run("pump\n");
    EXPECT_TRUE(Has(Found("ProbeForm/TickLabel"), "text 'ticks 0'"));
    Run("pump 1000\n");
    EXPECT_TRUE(Has(Found("ProbeForm/TickLabel"), "text 'ticks 2'")) << m_out.str();
    // Ticks count across pumps: 1000 ms gives 2 ticks, and two further pumps of 250 ms bring the
    // count to 3.
    Run("pump 250\npump 250\n");
    EXPECT_TRUE(Has(Found("ProbeForm/TickLabel"), "text 'ticks 3'")) << m_out.str();
    // Posted messages run too.
    PostMessageW(m_host.MainWindow(), WM_NULL, 0, 0);
    Run("pump\n");
    // After a pump, the posted message has been handled and the queue is empty.
    EXPECT_TRUE(pal::QueueIdle());
    EXPECT_TRUE(Has(Failure("pump -5\n"), "pump takes"));
}

TEST_F(WindowSessionTest, SaveAnswerChoosesTheFileTypeAndRecordsTheOwner)
{
    OpenProbeForm();
    // answer_file chooses file type 3 and the file name for the next save dialog; the plugin
    // reports the type it got.
    Run("answer_file filter 3 out/topics.bcfzip\nraw_message tester window_probe.so 102\n");
    EXPECT_TRUE(Has(Found("ProbeForm/ResultLabel"), "text 'saved type 3'")) << m_out.str();
    json dialogs = Dump()["file_dialogs"];
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_EQ(dialogs[0]["filter_index"], 3);
    EXPECT_EQ(dialogs[0]["save"], true);
    EXPECT_EQ(dialogs[0]["owned_by_main_window"], true);
    // The owner is recorded as the window handle's integer value, so it is compared with the main
    // window handle cast to uintptr_t.
    EXPECT_EQ(dialogs[0]["owner"].get<uint64_t>(), reinterpret_cast<uintptr_t>(m_host.MainWindow()));
    Run("answer_file cancel\nraw_message tester window_probe.so 102\n");
    EXPECT_TRUE(Has(Found("ProbeForm/ResultLabel"), "text 'save cancelled'"));
    // File types count from 1, as in the Win32 file dialog, so 0 is rejected.
    EXPECT_TRUE(Has(Failure("answer_file filter 0 a.bcf\n"), "no file type 0"));
    // Each answer serves one dialog; once the cancel has been used, the next save dialog has no
    // answer and fails the line.
    std::string failure = Failure("raw_message tester window_probe.so 102\n");
    EXPECT_TRUE(Has(failure, "save dialog was shown with no scripted answer")) << failure;
}

TEST_F(WindowSessionTest, SnapshotsOfWindowsAndControls)
{
    Run("open " + kHouse + "\n");
    OpenProbeForm();
    fs::path form = CaseFolder() / "probe-form.png", main = CaseFolder() / "main-window.png";
    // The relative name "grid.png" is written into the case folder, as the loop below checks.
    Run("snapshot ProbeForm " + form.string() + "\nsnapshot main " + main.string() +
        "\nsnapshot ProbeForm/Grid grid.png\n");
    for (const fs::path& file : {form, main, CaseFolder() / "grid.png"})
    {
        std::string error;
        pal::CairoSurfacePtr picture = pal::LoadPngFile(UnicodeString(pal::FromUtf8(file.string())), &error);
        ASSERT_TRUE(picture) << file << ": " << error;
    }
    pal::CairoSurfacePtr picture = pal::LoadPngFile(UnicodeString(pal::FromUtf8(form.string())));
    // The form is snapshotted at 420 by 320, and the main window at the width of its own window
    // rectangle.
    EXPECT_EQ(cairo_image_surface_get_width(picture.get()), 420);
    EXPECT_EQ(cairo_image_surface_get_height(picture.get()), 320);
    picture = pal::LoadPngFile(UnicodeString(pal::FromUtf8(main.string())));
    RECT mainRect{};
    GetWindowRect(m_host.MainWindow(), &mainRect);
    EXPECT_EQ(cairo_image_surface_get_width(picture.get()), mainRect.right - mainRect.left);
    EXPECT_TRUE(Has(Failure("snapshot ProbeForm /nonexistent/folder/x.png\n"), "cannot write"));
}

// Pixels of exactly this colour in an RGB picture.
size_t CountColour(const std::vector<uint8_t>& rgb, uint8_t r, uint8_t g, uint8_t b)
{
    size_t n = 0;
    // The buffer is read as packed RGB triples; the i + 2 bound stops before a trailing partial
    // pixel.
    for (size_t i = 0; i + 2 < rgb.size(); i += 3)
        if (rgb[i] == r && rgb[i + 1] == g && rgb[i + 2] == b) ++n;
    return n;
}

// The picture (bottom row first) as a PNG a person can look at.
void WritePicture(const std::vector<uint8_t>& rgb, int width, int height, const std::string& name)
{
    // Rows are flipped because the buffer starts with the bottom row. Cairo RGB24 stores each
    // pixel as a native 32-bit word with red in bits 16 to 23, which is why p[0] is shifted by 16.
    // The surface is flushed before direct writes and marked dirty after them.
    pal::CairoSurfacePtr surface(cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height));
    cairo_surface_flush(surface.get());
    unsigned char* data = cairo_image_surface_get_data(surface.get());
    const int stride = cairo_image_surface_get_stride(surface.get());
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            const uint8_t* p = rgb.data() + (size_t(height - 1 - y) * width + x) * 3;
            reinterpret_cast<uint32_t*>(data + y * stride)[x] = 0xFF000000u | p[0] << 16 | p[1] << 8 | p[2];
        }
    cairo_surface_mark_dirty(surface.get());
    // The picture goes under the test output folder, for a person to look at; no test checks it.
    fs::path folder = fs::path(AMBRELON_TEST_OUTPUT) / "host";
    fs::create_directories(folder);
    pal::SavePngFile(surface.get(), UnicodeString(pal::FromUtf8((folder / name).string())));
}

TEST_F(WindowSessionTest, LabelsAndLinesAreDrawnIntoPicturesAndTheView)
{
    Run("open " + kHouse + "\nplugin " WINDOW_PROBE_PATH "\n");
    void* pid = m_host.Plugins().front().get();
    const int w = 400, h = 300;
    std::vector<uint8_t> before(size_t(w) * h * 3);
    ASSERT_TRUE(render_screenshot(pid, w, h, before.data()));
    // Before anything is drawn, no pixel has the label colour, so the later counts come only from
    // the overlay.
    EXPECT_EQ(CountColour(before, 0xFF, 0xFF, 0xAF), 0u);

    LabelInfo label{};
    label.color = 0xAFFFFF; // the plugin's label colour: red and green full, blue 0xAF
    label.id = m_host.ObjectIdOfGuid(kNorthWall);
    label.title = u"Topic 1";
    label.text = u"Pęknięcie";
    label.style = 1;
    draw_label(pid, &label);
    viewer::Line line{};
    line.start = {0, 0, 0, 0};
    line.end = {0, 10, 0, 0};
    line.color = 0xFF00FF00; // opaque green
    line.flag1 = line.flag2 = 1;
    draw_line(pid, &line);

    std::vector<uint8_t> after(size_t(w) * h * 3);
    ASSERT_TRUE(render_screenshot(pid, w, h, after.data()));
    WritePicture(after, w, h, "view_with_label_and_line.png");
    EXPECT_GT(CountColour(after, 0xFF, 0xFF, 0xAF), 200u); // the label's box
    EXPECT_GT(CountColour(after, 0x00, 0xFF, 0x00), 20u);  // the line

    // The 3D view window shows the same overlay.
    fs::path file = CaseFolder() / "view.png";
    Run("snapshot view " + file.string() + "\n");
    pal::CairoSurfacePtr view = pal::LoadPngFile(UnicodeString(pal::FromUtf8(file.string())));
    ASSERT_TRUE(view);
    cairo_surface_flush(view.get());
    const int vw = cairo_image_surface_get_width(view.get()), vh = cairo_image_surface_get_height(view.get());
    const int stride = cairo_image_surface_get_stride(view.get());
    const unsigned char* data = cairo_image_surface_get_data(view.get());
    size_t labelPixels = 0;
    for (int y = 0; y < vh; ++y)
        for (int x = 0; x < vw; ++x)
            if ((reinterpret_cast<const uint32_t*>(data + y * stride)[x] & 0xFFFFFF) == 0xFFFFAF)
                ++labelPixels;
    EXPECT_GT(labelPixels, 200u);
}

TEST_F(WindowSessionTest, ProjectWithAMissingModelLeavesNothingHalfLoaded)
{
    fs::path folder = CaseFolder();
    // The house is copied next to the project so the project can refer to both models in the case
    // folder; the shed is a minimal file holding only a project entity.
    fs::copy_file(kHouse, folder / "house.ifc", fs::copy_options::overwrite_existing);
    std::ofstream(folder / "shed.ifc") << "ISO-10303-21;\nHEADER;\nENDSEC;\nDATA;\n"
                                          "#1=IFCPROJECT('0Sh1eD2pR3oJ4eC5tX6yZ7',$,'shed',$,$,$,$,$,$);\n"
                                          "ENDSEC;\nEND-ISO-10303-21;\n";
    Run("open house.ifc\nadd shed.ifc\nsave_project two.tlf\nclose\n");
    fs::remove(folder / "shed.ifc");
    // Opening a project whose model file is gone fails and leaves no model loaded.
    std::string failure = Failure("open two.tlf\n");
    EXPECT_TRUE(Has(failure, "shed.ifc' is missing")) << failure;
    EXPECT_TRUE(m_host.Models().empty());
    // Added to a scene, a project with an unreadable model takes its other models out again.
    std::ofstream(folder / "shed.ifc") << "not a model";
    Run("open " + kHouse + "\n");
    failure = Failure("add two.tlf\n");
    EXPECT_TRUE(Has(failure, "cannot read model")) << failure;
    ASSERT_EQ(m_host.Models().size(), 1u);
    EXPECT_EQ(Dump()["model"]["object_count"], 20);
}

TEST_F(WindowSessionTest, UnitFactorIsTheFirstModelsInAMixedScene)
{
    fs::path folder = CaseFolder();
    std::ofstream(folder / "feet.ifc")
        << "ISO-10303-21;\nHEADER;\nENDSEC;\nDATA;\n"
           "#1=IFCPROJECT('0Ft1oJ2eC3tX4yZ5aB6cD7',$,'p',$,$,$,$,$,#20);\n"
           "#10=IFCSIUNIT(*,.LENGTHUNIT.,$,.METRE.);\n#11=IFCMEASUREWITHUNIT(IFCRATIOMEASURE(0.3048),#10);\n"
           "#13=IFCCONVERSIONBASEDUNIT(*,.LENGTHUNIT.,'FOOT',#11);\n#20=IFCUNITASSIGNMENT((#13));\n"
           "ENDSEC;\nEND-ISO-10303-21;\n";
    // The feet model comes first, so the scene factor is 0.3048 while the house keeps its own
    // 0.001. In the reverse order below, the scene factor becomes 0.001.
    Run("plugin " WINDOW_PROBE_PATH "\nopen feet.ifc\nadd " + kHouse + "\n");
    void* pid = m_host.Plugins().front().get();
    EXPECT_DOUBLE_EQ(get_unit_factor(pid), 0.3048);
    json model = Dump()["model"];
    EXPECT_DOUBLE_EQ(model["unit_factor"].get<double>(), 0.3048);
    EXPECT_EQ(model["unit_factors"].size(), 2u);
    EXPECT_DOUBLE_EQ(model["unit_factors"][1].get<double>(), 0.001);
    Run("open " + kHouse + "\nadd feet.ifc\n");
    EXPECT_DOUBLE_EQ(get_unit_factor(pid), 0.001);
}

TEST_F(WindowSessionTest, FormsAPluginLeftOpenAreFreedBeforeItsLibraryGoes)
{
    OpenProbeForm();
    // Message 103 makes the plugin open LeftOpenForm and leave it open; unload must free that form
    // and log that it did.
    Run("raw_message tester window_probe.so 103\n");
    ASSERT_FALSE(WindowNamed(Dump(), "LeftOpenForm").is_null());
    Run("unload\n");
    EXPECT_TRUE(Has(m_out.str(), "plugin window_probe.so left the form 'LeftOpenForm' open; freed"))
        << m_out.str();
    json state = Dump();
    EXPECT_TRUE(WindowNamed(state, "LeftOpenForm").is_null());
    EXPECT_TRUE(WindowNamed(state, "ProbeForm").is_null()); // freed by the plugin itself
}

} // namespace
