// Sessions of the host driven by script, with the real plugin loaded in this process; the dumped
// state is read back as JSON.

#include <gtest/gtest.h>

#include "host/tests/script_session.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>

#include "host/json_writer.h"
#include "host/script_runner.h"
#include "host/step_file.h"
#include "host/talmora_host.h"
#include "host/tests/shared_data.h"
#include "host/tlf_file.h"
#include "platform/rtl/codepage.h"
#include "platform/ui/winuser.h"
#include "platform/win32/common_dialogs.h"
#include "platform/win32/message_box.h"
#include "sdk/viewer_api.h"

using nlohmann::json;
using talmora::Talmora;

namespace
{

namespace fs = std::filesystem;

const char* const kNorthWall = "0Hi0jK2lM4nO6pQ8rS0tU2";
const char* const kFrontDoor = "3Op7qR9sT1uV3wX5yZ7aB9";
const char* const kGroundSlab = "1Mn5oP7qR9sT1uV3wX5yZ7";

// A second, hand-made model with other GlobalIds.
const char* const kShedModel =
    "ISO-10303-21;\nHEADER;\nENDSEC;\nDATA;\n"
    "#1=IFCPROJECT('0Sh1eD2pR3oJ4eC5tX6yZ7',$,'shed',$,$,$,$,$,$);\n"
    "#2=IFCRELAGGREGATES('1Sh2eD3aG4gR5eG6aT7eX8',$,$,$,#1,(#3));\n"
    "#3=IFCSITE('2Sh3eD4sI5tE6sI7tE8xY9',$,'yard',$,$,#9,$,$,.ELEMENT.,$,$,$,$,$);\n"
    "#4=IFCWALL('3Sh4eD5wA6lL7wA8lL9xZ0',$,'shed wall',$,$,#9,$,$);\n"
    "#5=IFCRELCONTAINEDINSPATIALSTRUCTURE('0Sh5eD6cO7nT8aI9nS0xA1',$,$,$,(#4),#3);\n"
    "#9=IFCLOCALPLACEMENT($,$);\n"
    "ENDSEC;\nEND-ISO-10303-21;\n";

class SessionTest : public ScriptSession
{
protected:
    // Each test starts with no recorded message boxes or file dialogs and no queued answers, so
    // the dumps it checks hold only its own. Its settings go to the test's folder.
    void SetUp() override
    {
        KeepSettingsInTestFolder();
        pal::ClearShownMessageBoxes();
        pal::ClearMessageBoxAnswers();
        pal::ClearShownFileDialogs();
        pal::ClearFileDialogAnswers();
    }

    // The plugin id the viewer API takes: the first loaded plugin's object. A test must run its
    // plugin line before calling this.
    void* Pid() { return m_host.Plugins().front().get(); }

    // A GlobalId the scene holds gives a non-zero id, as the check on the shed wall relies on.
    uint64_t Id(const char* guid) { return m_host.ObjectIdOfGuid(guid); }

    // Renders the current view into 200 by 150 pixels of three bytes each, 90000 bytes, and fails
    // the test when the render call reports failure.
    std::vector<uint8_t> Picture()
    {
        std::vector<uint8_t> rgb(200 * 150 * 3);
        EXPECT_TRUE(render_screenshot(Pid(), 200, 150, rgb.data()));
        return rgb;
    }
};

std::vector<std::string> Strings(const json& list)
{
    return list.get<std::vector<std::string>>();
}

// The callbacks the tests plant in place of the plugin's.
void* g_sessionPid = nullptr;
// The entries save_project writes through the save callback. Each entry's content is its own name,
// so a read can be checked against it.
std::vector<std::string> g_entriesToWrite;
// What the load callback read, keyed by entry name. A test clears it before its runs.
std::map<std::string, std::string> g_entriesRead;
// The value file_was_added had when the load callback ran.
bool g_readWhileAdded = false;

// Runs inside save_project and begins each entry before writing it. A failed ASSERT returns at
// once and leaves the later entries unwritten.
void WriteSessionEntries()
{
    for (const std::string& name : g_entriesToWrite)
    {
        std::u16string wide = pal::FromUtf8(name);
        ASSERT_TRUE(begin_write_tlf(g_sessionPid, wide.c_str()));
        ASSERT_TRUE(write_tlf(g_sessionPid, name.data(), static_cast<uint32_t>(name.size())));
    }
}

// Runs on model load. Entries the project lacks are skipped and leave no key, and a negative read
// count is stored as an empty string.
void ReadSessionEntries()
{
    g_readWhileAdded = file_was_added(g_sessionPid);
    for (const char16_t* name : {u"ambrelon/comments.xml", u"other/data.bin", u"ambrelon/old.png"})
    {
        if (!begin_read_tlf(g_sessionPid, name)) continue;
        std::string buffer(get_tlf_size(g_sessionPid), '\0');
        int32_t n = read_tlf(g_sessionPid, buffer.data(), static_cast<uint32_t>(buffer.size()));
        g_entriesRead[pal::ToUtf8(name)] = buffer.substr(0, n < 0 ? 0 : static_cast<size_t>(n));
    }
}

// Runs from within the draw event, so its label is the one drawn during a draw. It has no object
// id; only its x is set.
void DrawDuringDraw()
{
    LabelInfo label{};
    label.color = 0xAFFFFF;
    label.x = 1;
    label.title = u"during";
    label.text = u"draw";
    label.style = 1;
    draw_label(g_sessionPid, &label);
}

TEST_F(SessionTest, ViewCommandsShowInTheDumpAndTheApi)
{
    Run("plugin " AMBRELON_PLUGIN_PATH "\n"
        "open " +
        kHouse +
        "\n"
        "select " +
        kFrontDoor + " " + kNorthWall +
        "\n"
        "hide all\n"
        "show " +
        kNorthWall + " " + kFrontDoor +
        "\n"
        "value " +
        kGroundSlab +
        " 5\n"
        "active " +
        kGroundSlab +
        " off\n"
        "color " +
        kNorthWall +
        " #FF000080\n"
        "color " +
        kFrontDoor +
        " #00FF00\n"
        "camera 0.1 0.2 0.30000000000000004 0 1 0 0 0 1 0.5 0\n"
        "clip 0 0 -1 0 0 2.5 1 0 0 -1e-300 0 0\n");
    json dump = Dump();
    const json& view = dump["view"];
    EXPECT_EQ(Strings(view["selected"]), (std::vector<std::string>{kFrontDoor, kNorthWall})); // in order
    EXPECT_EQ(view["default_value"], 0);
    EXPECT_EQ(view["values"].size(), 3u);
    EXPECT_EQ(Strings(view["inactive"]), std::vector<std::string>{kGroundSlab});
    // Every object but the two shown is hidden, the slab by its flag although its value is 5.
    EXPECT_EQ(view["hidden"].size(), dump["model"]["object_count"].get<size_t>() - 2);
    ASSERT_EQ(view["colors"].size(), 2u);
    std::map<std::string, std::string> colors;
    for (const json& c : view["colors"])
        colors[c["guid"]] = c["rgba"];
    EXPECT_EQ(colors[kNorthWall], "#FF000080");
    EXPECT_EQ(colors[kFrontDoor], "#00FF00FF");
    const json& camera = view["camera"];
    // 0.30000000000000004 and -1e-300 must come back unchanged, so the dump keeps a double
    // exactly.
    EXPECT_EQ(camera["view_point"][2].get<double>(), 0.30000000000000004);
    EXPECT_EQ(camera["view_point"][0].get<double>(), 0.1);
    EXPECT_EQ(camera["zoom"].get<double>(), 0.5);
    EXPECT_EQ(camera["fov"], 0);
    ASSERT_EQ(view["clipping_planes"].size(), 2u);
    EXPECT_EQ(view["clipping_planes"][0]["location"][2].get<double>(), 2.5);
    EXPECT_EQ(view["clipping_planes"][1]["location"][0].get<double>(), -1e-300);

    // What the plugin asks: value and flag as set; the colour with its alpha; the selection's order.
    uint64_t ids[] = {Id(kNorthWall), Id(kGroundSlab), Id("2No6pQ8rS0tU2vW4xY6zA8")};
    // The third GUID is an object the script leaves alone. After hide all it reads value 0 with
    // flag 1, while the shown north wall reads value 1.
    viewer::ObjectState states[3]{};
    get_object_state(Pid(), ids, states, 3);
    EXPECT_EQ(states[0].value, 1);
    EXPECT_EQ(states[0].flag, 1);
    EXPECT_EQ(states[1].value, 5);
    EXPECT_EQ(states[1].flag, 0);
    EXPECT_EQ(states[2].value, 0);
    EXPECT_EQ(states[2].flag, 1);
    uint32_t color = 0;
    ASSERT_TRUE(get_object_color(Pid(), Id(kNorthWall), &color));
    // #FF000080 reads back as 0x800000FF: alpha 0x80 in the top byte and red 0xFF in the lowest.
    EXPECT_EQ(color, 0x800000FFu);
    uint64_t selected[2] = {};
    ASSERT_EQ(get_selected(Pid(), selected, 2), 2u);
    EXPECT_EQ(selected[0], Id(kFrontDoor));
    // Activating everything gives the slab its flag back.
    set_object_active(Pid(), get_all_objects_id(Pid()), true, true);
    get_object_state(Pid(), ids, states, 3);
    EXPECT_EQ(states[1].flag, 1);
}

TEST_F(SessionTest, ViewStateBlobCarriesTheWholeView)
{
    Run("plugin " AMBRELON_PLUGIN_PATH "\nopen " + kHouse + "\nselect " + kFrontDoor + " " + kNorthWall +
        "\nhide " + kGroundSlab + "\nactive " + kNorthWall + " off\ncolor " + kFrontDoor +
        " #10203040\nclip 0 0 1 0 0 0\n");
    // The first call, with no buffer, gives the size. The second must fill exactly that many
    // bytes.
    std::vector<uint8_t> block(get_view_state(Pid(), 0, nullptr, 0));
    ASSERT_EQ(get_view_state(Pid(), 0, block.data(), static_cast<uint32_t>(block.size())), block.size());
    json before = Dump()["view"];
    // Undoes each setting of the first script and moves the camera, so the view differs before the
    // blob is restored.
    Run("select none\nshow all\nactive all on\ndefault_color all\nclip none\nitem btn_view_front\n");
    EXPECT_NE(Dump()["view"], before);
    set_view_state(Pid(), 0, block.data(), static_cast<uint32_t>(block.size()));
    json after = Dump()["view"];
    // zoomed_to is left out, so the two dumps are compared on the rest of the view only.
    after.erase("zoomed_to");
    before.erase("zoomed_to");
    EXPECT_EQ(after, before);
}

TEST_F(SessionTest, OverlayDrawnOutsideADrawSurvivesRedraws)
{
    Run("plugin " AMBRELON_PLUGIN_PATH "\nopen " + kHouse + "\n");
    g_sessionPid = Pid();
    viewer::Line line{};
    line.start = {0, 1, 2, 3};
    line.end = {0, 4, 5, 6.5};
    line.color = 0xFF0000FF;
    line.flag1 = line.flag2 = 1;
    draw_line(Pid(), &line);
    LabelInfo label{};
    label.color = 0xAFFFFF;
    label.id = Id(kNorthWall);
    label.x = 0.25;
    label.title = u"Topic";
    label.text = u"first line...";
    label.style = 1;
    label.bottom = 1;
    draw_label(Pid(), &label);
    ::on_draw(Pid(), DrawDuringDraw);
    invalidate(Pid());
    Run("pump\ndraw\n");
    json draw = Dump()["draw"];
    EXPECT_EQ(draw["count"], 2);
    ASSERT_EQ(draw["lines"].size(), 1u);
    EXPECT_EQ(draw["lines"][0]["end"], json::parse("[4, 5, 6.5]"));
    EXPECT_EQ(draw["lines"][0]["rgba"], "#FF0000FF");
    // flag1 and flag2 were set and the third flag left zero, giving [1, 1, 0].
    EXPECT_EQ(draw["lines"][0]["flags"], json::parse("[1, 1, 0]"));
    // The label drawn outside stays; the one of the draw event is there once, from the last draw.
    ASSERT_EQ(draw["labels"].size(), 2u);
    EXPECT_EQ(draw["labels"][0]["guid"], kNorthWall);
    EXPECT_EQ(draw["labels"][0]["position"], json::parse("[0.25, 0, 0]"));
    EXPECT_EQ(draw["labels"][0]["color"], 0xAFFFFF);
    EXPECT_EQ(draw["labels"][0]["title"], "Topic");
    EXPECT_EQ(draw["labels"][0]["bottom"], 1);
    EXPECT_EQ(draw["labels"][1]["title"], "during");
    EXPECT_EQ(draw["labels"][1]["during_draw"], true);

    // Restoring a view state takes the overlay away.
    std::vector<uint8_t> block(get_view_state(Pid(), 0, nullptr, 0));
    get_view_state(Pid(), 0, block.data(), static_cast<uint32_t>(block.size()));
    set_view_state(Pid(), 0, block.data(), static_cast<uint32_t>(block.size()));
    EXPECT_EQ(Dump()["draw"]["line_count"], 0);
}

TEST_F(SessionTest, PicturesFollowTheView)
{
    Run("plugin " AMBRELON_PLUGIN_PATH "\nopen " + kHouse + "\nview_rect 320 240\n");
    fs::path out = fs::path(AMBRELON_TEST_OUTPUT) / "host";
    fs::create_directories(out);
    struct Step
    {
        const char* name;
        std::string script;
    };
    const Step steps[] = {
        {"default", ""},
        {"selected", std::string("select ") + kNorthWall + " " + kFrontDoor + "\n"},
        {"coloured", std::string("color ") + kNorthWall + " #FF0000FF\n"},
        {"transparent", std::string("color ") + kNorthWall + " #FF000040\n"},
        {"hidden", std::string("hide ") + kFrontDoor + "\n"},
        {"inactive", std::string("active ") + kGroundSlab + " off\n"},
        {"clipped", "clip 0 -1 0 0 3 0\n"},
        {"front", "item btn_view_front\n"},
        {"back", "item btn_view_back\n"},
        {"orthogonal", "item btn_oblique\n"},
        {"camera", "camera 2 -6 8 0 0.6 -0.8 0 0 1 1 45\n"},
    };
    std::vector<std::vector<uint8_t>> pictures;
    for (const Step& step : steps)
    {
        // Nothing is undone between steps, so each step's script acts on the view the earlier
        // steps left.
        Run(step.script + "screenshot " + (out / (std::string("view-") + step.name + ".png")).string() +
            "\n");
        pictures.push_back(Picture());
        EXPECT_EQ(Picture(), pictures.back()) << step.name; // the same view, the same picture
        // Each new picture is compared with every earlier one, so each step must change what is
        // drawn.
        for (size_t i = 0; i + 1 < pictures.size(); ++i)
            EXPECT_NE(pictures[i], pictures.back()) << steps[i].name << " and " << step.name;
    }
    // The buffer's last row is the picture's top: the red edge.
    const std::vector<uint8_t>& last = pictures.back();
    // Offset (149 * 200) * 3 = 89400 is the first pixel of row 149, the last of the 150 rows. Its
    // red byte must be 255 and its green 0.
    EXPECT_EQ(last[(149 * 200) * 3], 255);
    EXPECT_EQ(last[(149 * 200) * 3 + 1], 0);
    json shots = Dump()["screenshots"]["rendered"];
    // Each step made three pictures, one from the screenshot command and two from Picture, so 11
    // steps give 33.
    EXPECT_EQ(shots.size(), 3 * std::size(steps));
    EXPECT_EQ(shots.back()["width"], 200);
}

TEST_F(SessionTest, AbsurdCamerasGiveAPictureWithoutObjects)
{
    Run("plugin " AMBRELON_PLUGIN_PATH "\nopen " + kHouse + "\n");
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // NaN and infinite positions, zero vectors, a field of view of 100000 and a far-off eye. Each
    // must still render, before and after zooming to all objects.
    const viewer::DirectionCamera cameras[] = {
        {{nan, 0, 0}, {0, 1, 0}, {0, 0, 1}, 1, 60, {}},
        {{0, 0, 0}, {nan, nan, nan}, {0, 0, 1}, 1, 0, {}},
        {{inf, 0, 0}, {0, 1, 0}, {0, 0, 1}, inf, 0, {}},
        {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}, 0, 100000, {}},
        {{0, -1e300, 0}, {0, 1, 0}, {0, 1, 0}, 1e300, 0, {}},
    };
    for (const viewer::DirectionCamera& camera : cameras)
    {
        set_direction_camera(Pid(), &camera);
        Picture();
        zoom_to(Pid(), get_all_objects_id(Pid()));
        Picture();
    }
}

TEST_F(SessionTest, StandardViewsMoveTheCamera)
{
    Run("plugin " AMBRELON_PLUGIN_PATH "\nopen " + kHouse + "\nitem btn_view_front\n");
    viewer::DirectionCamera camera{};
    get_direction_camera(Pid(), &camera);
    // btn_view_front looks along +y with a 60 degree field. btn_oblique then gives fov 0 with a
    // positive zoom.
    EXPECT_EQ(camera.direction.y, 1.0);
    EXPECT_EQ(camera.fov, 60);
    item_command(Pid(), u"btn_oblique", u"click");
    get_direction_camera(Pid(), &camera);
    EXPECT_EQ(camera.fov, 0);
    EXPECT_GT(camera.zoom, 0.0);
    // An unknown item returns false yet is still recorded, so item_commands lists all three in
    // order.
    EXPECT_FALSE(item_command(Pid(), u"btn_unknown", u"click"));
    EXPECT_EQ(Strings(Dump()["item_commands"]),
              (std::vector<std::string>{"btn_view_front click", "btn_oblique click", "btn_unknown click"}));
    EXPECT_EQ(Failure("item btn_unknown\n"), "session.tls:1: unknown item 'btn_unknown'");
}

TEST_F(SessionTest, ProjectWithTwoModelsAndAForeignEntrySurvivesSaveAndReopen)
{
    fs::path dir = CaseFolder();
    g_entriesRead.clear();
    // A folder whose name is not UTF-8 (Latin-1 e-acute).
    fs::path odd = dir / std::string("caf\xE9");
    fs::create_directories(odd);
    std::ofstream(odd / "shed.ifc", std::ios::trunc) << kShedModel;
    Run("plugin " AMBRELON_PLUGIN_PATH "\nopen " + kHouse + "\nadd " + (odd / "shed.ifc").string() + "\n");
    g_sessionPid = Pid();
    ::on_save_tlf(Pid(), WriteSessionEntries);
    ::on_model_load(Pid(), ReadSessionEntries);
    // The first save writes three entries: two in the plugin's folder and one under other/.
    g_entriesToWrite = {"ambrelon/comments.xml", "ambrelon/old.png", "other/data.bin"};
    Run("save_project first.tlf\n");
    // The second save comes from a plugin that writes only its own folder.
    g_entriesToWrite = {"ambrelon/comments.xml"};
    Run("save_project second.tlf\nopen second.tlf\n");
    // other/data.bin survives from the first project although the second save did not write it.
    // ambrelon/old.png, which the second save left out of the plugin's folder, is gone.
    EXPECT_EQ(g_entriesRead.count("other/data.bin"), 1u);
    EXPECT_EQ(g_entriesRead["other/data.bin"], "other/data.bin");
    EXPECT_EQ(g_entriesRead.count("ambrelon/old.png"), 0u);
    // The project was opened, not added, so file_was_added was false during the reads.
    EXPECT_FALSE(g_readWhileAdded);
    json dump = Dump();
    ASSERT_EQ(dump["model"]["files"].size(), 2u);
    EXPECT_EQ(m_host.Models()[1].path, (odd / "shed.ifc").string());
    EXPECT_NE(m_host.ObjectIdOfGuid("3Sh4eD5wA6lL7wA8lL9xZ0"), 0u);
    std::vector<std::string> names;
    for (const json& entry : dump["project"]["entries"])
        names.push_back(entry["name"]);
    EXPECT_EQ(names, (std::vector<std::string>{"ambrelon/comments.xml", "other/data.bin"}));
    // The entry holds its own name, "other/data.bin", which is 14 bytes.
    EXPECT_EQ(dump["project"]["entries"][1]["size"], 14);
    // Stored paths are absolute, whatever the script said.
    for (const std::string& path : talmora::TlfFile::Read((dir / "second.tlf").string()).modelPaths)
        EXPECT_TRUE(fs::path(path).is_absolute()) << path;
}

TEST_F(SessionTest, ProjectAddedToTheScene)
{
    fs::path dir = CaseFolder();
    std::ofstream(dir / "shed.ifc", std::ios::trunc) << kShedModel;
    Run("plugin " AMBRELON_PLUGIN_PATH "\nopen shed.ifc\n");
    g_sessionPid = Pid();
    ::on_save_tlf(Pid(), WriteSessionEntries);
    ::on_model_load(Pid(), ReadSessionEntries);
    g_entriesToWrite = {"other/data.bin"};
    g_entriesRead.clear();
    // Adding the project to a scene holding the house loads shed.ifc as a second model and runs
    // the load callback with file_was_added true. The main model's path stays the house.
    Run("save_project shed.tlf\nopen " + kHouse + "\nadd shed.tlf\n");
    EXPECT_TRUE(g_readWhileAdded);
    EXPECT_EQ(g_entriesRead["other/data.bin"], "other/data.bin");
    EXPECT_EQ(m_host.Models().size(), 2u);
    EXPECT_EQ(std::u16string(get_loaded_ifc_path(Pid())), pal::FromUtf8(kHouse));
    EXPECT_EQ(Failure("add shed.tlf\n"),
              "session.tls:1: model '" + (dir / "shed.ifc").string() + "' is already in the scene");
}

TEST_F(SessionTest, ProjectIsNeverSavedOverAModel)
{
    fs::path dir = CaseFolder();
    std::ofstream(dir / "shed.ifc", std::ios::trunc) << kShedModel;
    Run("open shed.ifc\n");
    // ./shed.ifc resolves to a model of the scene, so the save is refused and the file keeps its
    // bytes, as the read-back shows.
    EXPECT_EQ(Failure("save_project ./shed.ifc\n"),
              "session.tls:1: '" + (dir / "shed.ifc").string() +
                  "' is a model of the scene; a project is not saved over it");
    std::ifstream in(dir / "shed.ifc");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text, kShedModel);
}

TEST_F(SessionTest, PluginLibraryIsLoadedOnce)
{
    Run("plugin " AMBRELON_PLUGIN_PATH "\n");
    std::string copy = (CaseFolder() / "ambrelon.so").string();
    fs::copy_file(AMBRELON_PLUGIN_PATH, copy, fs::copy_options::overwrite_existing);
    EXPECT_EQ(Failure("plugin " AMBRELON_PLUGIN_PATH "\n"),
              "session.tls:1: plugin '" AMBRELON_PLUGIN_PATH "' is already loaded (as '" AMBRELON_PLUGIN_PATH
              "')");
    // A copy of the library under another name is refused too, so the check is not by path alone.
    // Only one plugin stays loaded.
    EXPECT_NE(Failure("plugin ambrelon.so\n").find("is already loaded"), std::string::npos);
    EXPECT_EQ(m_host.Plugins().size(), 1u);
}

TEST_F(SessionTest, TextsAreLoadedOnlyFromFiles)
{
    Run("plugin " AMBRELON_PLUGIN_PATH "\n");
    fs::path folder = CaseFolder() / "lang.dd";
    fs::create_directories(folder);
    std::u16string path = pal::FromUtf8(folder.string());
    // A folder and a missing path both make load_texts return false.
    EXPECT_FALSE(load_texts(Pid(), path.c_str()));
    EXPECT_FALSE(load_texts(Pid(), u"/nonexistent/lang.en"));
}

TEST_F(SessionTest, MainWindowOwnsTheBoxesAndAnswersComeFromTheScript)
{
    HWND window = m_host.MainWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(IsWindow(window));
    // The queued answer makes the box return IDNO with no user. The dump records the text, the
    // answer and the owner.
    Run("answer_box no\n");
    EXPECT_EQ(MessageBoxW(window, u"Save?", u"ambrelon.dll", MB_YESNO), IDNO);
    json boxes = Dump()["message_boxes"];
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0]["text"], "Save?");
    EXPECT_EQ(boxes[0]["answer"], IDNO);
    EXPECT_EQ(boxes[0]["owned_by_main_window"], true);
    EXPECT_EQ(Dump()["main_window"].get<uint64_t>(), reinterpret_cast<uintptr_t>(window));
    Run("view_rect 640 480\n");
    RECT rect{};
    // Loaded here so that Pid() has a plugin for get_view_rect.
    Run("plugin " AMBRELON_PLUGIN_PATH "\n");
    get_view_rect(Pid(), &rect);
    EXPECT_EQ(rect.left, 240); // in screen coordinates, not at the origin
    EXPECT_EQ(rect.right - rect.left, 640);
    // The four numbers act as left, top, width and height, so the bottom is 20 + 7 = 27.
    Run("view_rect 10 20 5 7\n");
    get_view_rect(Pid(), &rect);
    EXPECT_EQ(rect.bottom, 27);
    EXPECT_EQ(Failure("answer_box maybe\n"), "session.tls:1: not a number: 'maybe'");

    // Answers are used in order: topics.bcf for the save dialog, taken from the test's folder,
    // then cancel for the open dialog, which returns false.
    Run("answer_file topics.bcf\nanswer_file cancel\n");
    char16_t file[260] = {};
    OPENFILENAMEW ofn{};
    ofn.hwndOwner = window;
    ofn.lpstrFile = file;
    ofn.nMaxFile = 260;
    ofn.lpstrTitle = u"Export";
    ASSERT_TRUE(GetSaveFileNameW(&ofn));
    EXPECT_EQ(pal::ToUtf8(file), (CaseFolder() / "topics.bcf").string());
    EXPECT_FALSE(GetOpenFileNameW(&ofn));
    json dialogs = Dump()["file_dialogs"];
    ASSERT_EQ(dialogs.size(), 2u);
    EXPECT_EQ(dialogs[0]["save"], true);
    EXPECT_EQ(dialogs[0]["title"], "Export");
    EXPECT_EQ(dialogs[0]["owned_by_main_window"], true);
    EXPECT_EQ(dialogs[1]["cancelled"], true);
}

TEST_F(SessionTest, ClicksInTheViewAndRawMessages)
{
    Run("plugin " AMBRELON_PLUGIN_PATH "\nfake_plugin korvane.dll\nopen " + kHouse + "\nclick_view " +
        kNorthWall + " 1.5 -2 0.125\n");
    viewer::RelativePos pos{};
    ASSERT_TRUE(get_clicked_pos(Pid(), &pos));
    EXPECT_EQ(pos.id, Id(kNorthWall));
    EXPECT_EQ(pos.z, 0.125);
    EXPECT_EQ(Strings(Dump()["view"]["selected"]), std::vector<std::string>{kNorthWall});
    // 0x10 arrives as 16 and 18446744073709551615 as UINT64_MAX. In the second message, 4294967297
    // is 2^32 + 1 and payload2 is expected as 1, its low 32 bits.
    Run("raw_message ambrelon.dll korvane.dll 77 1 0x10 18446744073709551615\n"
        "message korvane.dll ambrelon.dll 2 5 #4294967297\n");
    json messages = Dump()["messages"];
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0]["type"], 77);
    EXPECT_EQ(messages[0]["payload2"], 16);
    EXPECT_EQ(messages[0]["payload3"].get<uint64_t>(), UINT64_MAX);
    EXPECT_EQ(messages[1]["payload1"], 5);
    EXPECT_EQ(messages[1]["payload2"], 1);
}

TEST_F(SessionTest, BadScriptsFailClearly)
{
    fs::path dir = CaseFolder();
    // A folder named like a script and a file that starts with a byte-order mark. RunFile must
    // reject both, naming the file.
    fs::create_directories(dir / "folder.tls");
    std::ofstream(dir / "bom.tls", std::ios::binary | std::ios::trunc) << "\xEF\xBB\xBF"
                                                                          "echo hi\n";
    struct Case
    {
        const char* name;
        std::string script;
        std::string failure;
    };
    const Case cases[] = {
        {"unknown event", "event on_nothing\n", "session.tls:1: unknown event 'on_nothing'"},
        {"unknown fault", "fault get_txet fail\n", "session.tls:1: unknown function 'get_txet'"},
        {"usage", "select\n", "session.tls:1: usage: select GUID...|none"},
        {"usage of a fixed count", "camera 1 2 3\n",
         "session.tls:1: usage: camera X Y Z DX DY DZ UX UY UZ ZOOM FOV"},
        {"bad colour", "color all #12345\n", "session.tls:1: not a number: '#12345'"},
        {"extra message words", "fake_plugin k\nmessage a k 3 x\n",
         "session.tls:2: message type 3 takes no arguments; use raw_message"},
        {"on/off", "touch maybe\n", "session.tls:1: expected on or off, not 'maybe'"},
        {"plane numbers", "clip 1 2 3\n", "session.tls:1: usage: clip none | DX DY DZ X Y Z ..."},
        {"byte-order mark",
         "\xEF\xBB\xBF"
         "echo hi\n",
         "session.tls:1: the script starts with a byte-order mark; save it as plain UTF-8"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Failure(c.script), c.failure) << c.name;
    for (const char* file : {"folder.tls", "bom.tls"})
    {
        try
        {
            m_runner.RunFile((dir / file).string());
            // Reached only when RunFile returned normally, which counts as a failure.
            ADD_FAILURE() << file;
        }
        catch (const talmora::ScriptError& e)
        {
            EXPECT_NE(std::string(e.what()).find(file), std::string::npos) << e.what();
        }
    }
    std::ostringstream usage;
    talmora::ScriptRunner::PrintUsage(usage);
    // The usage text must list the clip form that the failure above quotes.
    EXPECT_NE(usage.str().find("  clip none | DX DY DZ X Y Z ..."), std::string::npos) << usage.str();
}

TEST(JsonWriter, DoublesReadBackExactlyAndTextIsUtf8)
{
    std::ostringstream out;
    talmora::JsonWriter writer(out);
    // 0.1 + 0.2, a tiny normal value, the smallest subnormal, the largest finite value, negative
    // zero and a long fraction. Each must parse back to the same double.
    const double values[] = {0.1 + 0.2, 1e-300, 5e-324, 1.7976931348623157e308, -0.0, 12345678.901234567};
    writer.BeginObject().BeginArray("v");
    for (double v : values)
        writer.Value("", v);
    writer.EndArray().Value("text", std::string_view("caf\xE9")).EndObject();
    json read = json::parse(out.str());
    for (size_t i = 0; i < std::size(values); ++i)
        EXPECT_EQ(read["v"][i].get<double>(), values[i]) << i;
    // The Latin-1 byte 0xE9 is not valid UTF-8 and must come out as U+FFFD, the bytes EF BF BD.
    EXPECT_EQ(read["text"], "caf\xEF\xBF\xBD");
}

TEST_F(SessionTest, DamagedModelsAreRefusedNamingTheFile)
{
    fs::path dir = CaseFolder();
    std::ofstream(dir / "no-project.ifc", std::ios::trunc)
        << "ISO-10303-21;\nHEADER;\nENDSEC;\nDATA;\n#1=IFCWALL('0Hi0jK2lM4nO6pQ8rS0tU2',$,'w',$,$,$,$,$);"
           "\nENDSEC;\n"
           "END-ISO-10303-21;\n";
    std::ofstream(dir / "cut.ifc", std::ios::trunc)
        << "ISO-10303-21;\nHEADER;\nENDSEC;\nDATA;\n#1=IFCWALL('x";
    // A sparse file: its size is above the limit without taking the disk.
    std::ofstream(dir / "huge.ifc", std::ios::trunc) << "ISO";
    // One byte above kMaxSize is reported as 2049 MB against a limit of 2048 MB.
    fs::resize_file(dir / "huge.ifc", talmora::StepFile::kMaxSize + 1);
    fs::create_directories(dir / "folder.ifc");
    // A project header followed by a single byte, which the reader must report as truncated.
    std::ofstream(dir / "bad.tlf", std::ios::trunc) << "TALMORA-TLF\n\x07";
    const std::string base = dir.string() + "/";
    struct Case
    {
        const char* file;
        std::string failure;
    };
    const Case cases[] = {
        {"no-project.ifc", "cannot read model '" + base + "no-project.ifc': the model has no IfcProject"},
        {"cut.ifc", "cannot read model '" + base + "cut.ifc': line 5: unterminated string"},
        {"huge.ifc", "cannot read model '" + base + "huge.ifc': file '" + base +
                         "huge.ifc' is too large: 2049 MB, the limit is 2048 MB"},
        {"folder.ifc", "not a file: '" + base + "folder.ifc'"},
        {"bad.tlf", "cannot read project '" + base + "bad.tlf': truncated project file"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Failure(std::string("open ") + c.file + "\n"), "session.tls:1: " + c.failure) << c.file;
    // None of the failed opens leaves a model in the scene.
    EXPECT_TRUE(m_host.Models().empty());
}

} // namespace
