// Runs the talmora programs with the real plugin on a shared model and checks the dumped state.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>

#include <nlohmann/json.hpp>

#include "host/tests/shell_command.h"
#include "host/tests/test_folder.h"
#include "platform/testkit/test_locales.h"

namespace
{

namespace fs = std::filesystem;

// Writes the script to session.tls in the test's own folder and runs the program on it. The plugin
// path, the shared data folder and a local app-data folder under the test folder are passed as
// environment variables, which scripts use as ${AMBRELON_PLUGIN} and ${AMBRELON_SHARED_DIR}. The
// result carries the exit code and the output.
ShellRun RunProgram(const std::string& program, const std::string& script)
{
    // Each test has a folder of its own: CTest runs them side by side.
    fs::path dir = CaseFolder();
    fs::path scriptPath = dir / "session.tls";
    // std::ios::trunc replaces the script of an earlier run in the same folder, since one test may
    // run several scripts.
    std::ofstream(scriptPath, std::ios::trunc) << script;
    return RunShellCommand("AMBRELON_PLUGIN='" + std::string(AMBRELON_PLUGIN_PATH) +
                           "' AMBRELON_SHARED_DIR='" + AMBRELON_SHARED_DIR + "' AMBRELON_LOCAL_APPDATA='" +
                           (dir / "local").string() + "' '" + program + "' '" + scriptPath.string() + "'");
}

// An example script of examples/, its plugin in the variable it reads, its output into out.
ShellRun RunExample(const char* example, const char* pluginVariable, const std::string& plugin,
                    const fs::path& out)
{
    // pluginVariable is the variable the example reads its plugin from. AMBRELON_DEMO_OUT sends
    // the example's snapshots and dumps into out, and the local app data goes to out/local.
    return RunShellCommand(std::string(pluginVariable) + "='" + plugin + "' AMBRELON_DEMO_OUT='" +
                           out.string() + "' AMBRELON_LOCAL_APPDATA='" + (out / "local").string() + "' '" +
                           TALMORA_PROGRAM + "' '" + AMBRELON_SOURCE_DIR + "/examples/" + example + "'");
}

std::string ReadFile(const fs::path& path)
{
    // Binary mode keeps the bytes as written, so two dumps can be compared exactly.
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

bool Has(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

// The dumped state, parsed; null (with a failure) when it is no JSON document.
nlohmann::json ReadJson(const fs::path& path)
{
    const std::string text = ReadFile(path);
    // With exceptions turned off, a text that is no JSON gives a discarded value instead of a
    // throw. Returning null then makes the caller's is_object assertion fail with the text shown.
    nlohmann::json json = nlohmann::json::parse(text, nullptr, false);
    EXPECT_FALSE(json.is_discarded()) << text;
    return json.is_discarded() ? nlohmann::json() : json;
}

} // namespace

// The session sets the language to Polish, loads a fake plugin named korvane.dll and the real
// plugin, opens a model and selects one object. It then sends a message of type 3 from the fake
// plugin to ambrelon.dll and runs pump before dumping the state.
TEST(EndToEnd, TalmoraRunsThePluginOnASharedModel)
{
    // Without the shared models the test is skipped rather than failed.
    if (!fs::exists(fs::path(AMBRELON_SHARED_DIR) / "data/ifc/MEP.ifc"))
        GTEST_SKIP() << "shared models not found under " << AMBRELON_SHARED_DIR;
    fs::path dump = CaseFolder() / "state.json";
    // Removing any earlier dump keeps a run that writes none from passing on an old file.
    fs::remove(dump);
    ShellRun run = RunProgram(TALMORA_PROGRAM, "language pl\n"
                                               "fake_plugin korvane.dll\n"
                                               "plugin ${AMBRELON_PLUGIN}\n"
                                               "open ${AMBRELON_SHARED_DIR}/data/ifc/Architectural.ifc\n"
                                               "select 3woirKUVTF1wlWXy6aBfQJ\n"
                                               "message korvane.dll ambrelon.dll 3\n"
                                               "pump\n"
                                               "dump " +
                                                   dump.string() + "\n");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_TRUE(Has(run.output, "plugin ambrelon.so: Ambrelon (api 5.36)")) << run.output;
    EXPECT_TRUE(Has(run.output, "registered events: on_measure_change on_model_load")) << run.output;
    EXPECT_TRUE(Has(run.output, "model Architectural.ifc:")) << run.output;
    const nlohmann::json state = ReadJson(dump);
    ASSERT_TRUE(state.is_object());
    EXPECT_EQ(state.value("language", ""), "pl");
    ASSERT_EQ(state["plugins"].size(), 1u);
    const nlohmann::json& plugin = state["plugins"][0];
    EXPECT_EQ(plugin.value("file", ""), "ambrelon.so");
    EXPECT_EQ(plugin["api_version"], nlohmann::json::array({5, 36}));
    ASSERT_TRUE(plugin["registered_events"].is_array());
    EXPECT_EQ(plugin["registered_events"].size(), 16u);
    EXPECT_EQ(plugin["registered_events"].back(), "on_object_list_changed");
    EXPECT_TRUE(plugin.value("texts_file", "").ends_with("lang.pl"));
    ASSERT_FALSE(state["model"]["objects"].empty());
    EXPECT_EQ(state["model"]["objects"][0].value("guid", ""), "2SugUv4EX5LAhcVpDp2dUH");
    EXPECT_EQ(state["model"]["objects"][0].value("type", ""), "IFCPROJECT");
    EXPECT_EQ(state["model"].value("unit_factor", 0.0), 0.001);
    EXPECT_EQ(state["view"]["selected"], nlohmann::json::array({"3woirKUVTF1wlWXy6aBfQJ"}));
    ASSERT_EQ(state["messages"].size(), 1u);
    EXPECT_EQ(state["messages"][0].value("sender", ""), "korvane.dll");
    EXPECT_EQ(state["messages"][0].value("target", ""), "ambrelon.dll");
    EXPECT_EQ(state["messages"][0].value("type", 0), 3);
}

// The bare program loads the same plugin, yet no event is registered, no text is loaded and no
// call is recorded. The 20 counts the objects of small-house.ifc.
TEST(EndToEnd, BareHostExportsNothing)
{
    fs::path dump = CaseFolder() / "bare.json";
    ShellRun run =
        RunProgram(TALMORA_BARE_PROGRAM, "plugin ${AMBRELON_PLUGIN}\n"
                                         "open " AMBRELON_SOURCE_DIR "/examples/models/small-house.ifc\n"
                                         "dump " +
                                             dump.string() + "\n");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    // The newline straight after the colon shows that the list of events is empty.
    EXPECT_TRUE(Has(run.output, "registered events:\n")) << run.output;
    EXPECT_TRUE(Has(run.output, "texts: 0 from (none)")) << run.output;
    const nlohmann::json state = ReadJson(dump);
    ASSERT_TRUE(state.is_object());
    ASSERT_EQ(state["plugins"].size(), 1u);
    EXPECT_EQ(state["plugins"][0]["registered_events"], nlohmann::json::array());
    EXPECT_EQ(state["model"].value("object_count", 0), 20);
    EXPECT_EQ(state["calls"], nlohmann::json::array());
}

// An unknown control key on the second line stops the run with exit code 1. The message names the
// script and the line.
TEST(EndToEnd, BadScriptLineFails)
{
    ShellRun run = RunProgram(TALMORA_PROGRAM, "echo one\nclick btn_nothing\n");
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(Has(run.output, "session.tls:2: unknown key 'btn_nothing'")) << run.output;
}

TEST(EndToEnd, HelpListsTheCommandsAndAFolderIsNoScript)
{
    // --help exits with 0 and prints each command with its arguments. The loop below also checks
    // the notes on script syntax and options.
    ShellRun help = RunShellCommand(std::string("'") + TALMORA_PROGRAM + "' --help");
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_TRUE(Has(help.output, "  answer_file [filter N] PATH...|cancel")) << help.output;
    EXPECT_TRUE(Has(help.output, "  view_rect WIDTH HEIGHT [LEFT TOP]")) << help.output;
    // The syntax before the commands: comments, quoting, variables, relative paths, window paths.
    for (const char* part : {"is a comment", "\"double quotes\"", "${NAME}", "script's own folder",
                             "WINDOW is a path", "answer_form CLASS|NAME [set CONTROL VALUE]... press",
                             "[--user-locale] SCRIPT", "  --user-locale SCRIPT\n"})
        EXPECT_TRUE(Has(help.output, part)) << part << "\n" << help.output;
    // A folder given where a script belongs is refused with exit code 1.
    ShellRun folder =
        RunShellCommand(std::string("'") + TALMORA_PROGRAM + "' '" + CaseFolder().string() + "'");
    EXPECT_EQ(folder.exitCode, 1);
    EXPECT_TRUE(Has(folder.output, "not a file")) << folder.output;
}

TEST(EndToEnd, WindowsOfAPluginAreDrivenByTheExampleScript)
{
    // The example session: a form owned by the main window, a modal form answered, Polish text
    // typed, a popup-menu item chosen, a timer run, a save dialog's file type, snapshots, the dump.
    fs::path out = CaseFolder();
    // The window probe plugin is passed in AMBRELON_WINDOW_PROBE, the variable windows.tls reads.
    ShellRun run = RunExample("windows.tls", "AMBRELON_WINDOW_PROBE", WINDOW_PROBE_PATH, out);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_TRUE(Has(run.output, "found TOwnedForm 'ProbeForm'")) << run.output;
    // The modal form's answer comes back with its Polish title, the urgent flag and the status.
    EXPECT_TRUE(Has(run.output, "text 'ok: Pęknięcie ściany urgent=1 status=Open'")) << run.output;
    EXPECT_TRUE(Has(run.output, "'NoteEdit' at 10,10 200x24 visible enabled text 'Zażółć gęślą jaźń'"))
        << run.output;
    EXPECT_TRUE(Has(run.output, "text 'menu Red'")) << run.output;
    EXPECT_TRUE(Has(run.output, "text 'ticks 2'")) << run.output;
    EXPECT_TRUE(Has(run.output, "text 'saved type 3'")) << run.output;
    EXPECT_TRUE(fs::file_size(out / "probe-form.png") > 0);
    EXPECT_TRUE(fs::file_size(out / "main-window.png") > 0);
    const nlohmann::json state = ReadJson(out / "windows.json");
    ASSERT_TRUE(state.is_object());
    // The test fails if no window named ProbeForm is listed; the dump of all windows is shown
    // then.
    bool formListed = false;
    for (const nlohmann::json& window : state["windows"])
        if (window.value("name", "") == "ProbeForm")
        {
            formListed = true;
            EXPECT_EQ(window["owned_by_main_window"], true);
            EXPECT_GE(window["controls"].size(), 6u);
            for (const nlohmann::json& control : window["controls"])
            {
                if (control["name"] == "Grid")
                {
                    EXPECT_EQ(control["current_cell"], nlohmann::json::parse("[2, 3]"));
                }
            }
        }
    EXPECT_TRUE(formListed) << state["windows"].dump(1);
    // The save dialog's chosen file type, 3, matches the "saved type 3" text the probe shows.
    EXPECT_EQ(state["file_dialogs"][0]["filter_index"], 3);
}

// The script names the plugin without a folder and is run by its bare name from its own folder,
// with the plugin copied beside it.
TEST(EndToEnd, RelativePluginPathIsTheScriptsFolders)
{
    // Run from the script's own folder, with the plugin beside it named without a folder.
    fs::path dir = CaseFolder();
    fs::copy_file(WINDOW_PROBE_PATH, dir / "window_probe.so", fs::copy_options::overwrite_existing);
    std::ofstream(dir / "session.tls", std::ios::trunc) << "plugin window_probe.so\n";
    ShellRun run = RunShellCommand("cd '" + dir.string() + "' && AMBRELON_LOCAL_APPDATA='" +
                                   (dir / "local").string() + "' '" + TALMORA_PROGRAM + "' session.tls");
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_TRUE(Has(run.output, "plugin window_probe.so:")) << run.output;
}

TEST(EndToEnd, LongAndBinaryScriptLinesAreQuotedShortAndEscaped)
{
    // A line of 1 MiB of 'x' is an unknown command. The error quotes only its start with the total
    // byte count, and the whole output stays under 1000 bytes.
    ShellRun run = RunProgram(TALMORA_PROGRAM, "echo one\n" + std::string(1 << 20, 'x') + "\n");
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(Has(run.output, "session.tls:2: unknown command 'xxx")) << run.output.substr(0, 500);
    EXPECT_TRUE(Has(run.output, "bytes in all)")) << run.output.substr(0, 500);
    EXPECT_LT(run.output.size(), 1000u);
    // Control characters are escaped, not written raw.
    run = RunProgram(TALMORA_PROGRAM, "find \"a\x1b[31mred\"\n");
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(Has(run.output, "no window 'a\\x1B[31mred'")) << run.output;
    // A binary file is refused as one; bytes that are no UTF-8 are escaped where quoted.
    run = RunProgram(TALMORA_PROGRAM, std::string("echo one\n\x7f"
                                                  "ELF\0\x01\x02\n",
                                                  15));
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(Has(run.output, "session.tls:2: this is a binary file, not a script")) << run.output;
    // The literal is split so that "d" is not taken into the hex escape. The bytes B3 F3 are no
    // UTF-8, and the error shows them escaped.
    run = RunProgram(TALMORA_PROGRAM, "find \xB3\xF3"
                                      "d\n");
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(Has(run.output, "session.tls:1: no window '\\xB3\\xF3d'")) << run.output;
}

TEST(EndToEnd, ProjectIsSavedByReplacingTheFileWhole)
{
    // A reader holding the old project (here: a second link to it) keeps the old file whole; the
    // save writes a new file and renames it over the old name.
    fs::path dir = CaseFolder();
    fs::remove(dir / "p.tlf");
    // old.tlf is removed first because create_hard_link fails when the link name already exists.
    fs::remove(dir / "old.tlf");
    std::string script = "open " AMBRELON_SOURCE_DIR "/examples/models/small-house.ifc\nsave_project " +
                         (dir / "p.tlf").string() + "\n";
    ASSERT_EQ(RunProgram(TALMORA_PROGRAM, script).exitCode, 0);
    // old.tlf is a second name for the same file. A save that wrote into the file in place would
    // change what old.tlf reads too.
    fs::create_hard_link(dir / "p.tlf", dir / "old.tlf");
    const std::string before = ReadFile(dir / "old.tlf");
    // The session is run again with a selection added and saved over p.tlf.
    ShellRun run = RunProgram(TALMORA_PROGRAM, script + "select 0Hi0jK2lM4nO6pQ8rS0tU2\nsave_project " +
                                                   (dir / "p.tlf").string() + "\n");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(ReadFile(dir / "old.tlf"), before);
    // After the rename p.tlf is a new file with one link, while old.tlf still holds the first
    // save; no temporary file is left in the folder.
    EXPECT_EQ(fs::hard_link_count(dir / "p.tlf"), 1u);
    for (const auto& entry : fs::directory_iterator(dir))
        EXPECT_FALSE(Has(entry.path().filename().string(), ".tmp")) << entry.path();
}

TEST(EndToEnd, DemoPrintsTheContextMenuAndTheRedraw)
{
    fs::path out = CaseFolder();
    ShellRun run = RunExample("demo.tls", "AMBRELON_PLUGIN", AMBRELON_PLUGIN_PATH, out);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_TRUE(Has(run.output, "\ncontext menu:")) << run.output;
    EXPECT_TRUE(Has(run.output, "\nredraw 1: ")) << run.output;
    EXPECT_TRUE(fs::exists(out / "state.json"));
}

TEST(EndToEnd, TheBcfExampleExportsAndReadsBackBothVersions)
{
    if (!fs::exists(fs::path(AMBRELON_SHARED_DIR) / "data/ifc/Architectural.ifc"))
        GTEST_SKIP() << "shared models not found under " << AMBRELON_SHARED_DIR;
    fs::path out = CaseFolder();
    for (const char* name : {"architectural.bcf", "architectural.bcfzip", "bcf-2.1.json", "bcf-2.0.json"})
        fs::remove(out / name);
    // bcf.tls exports architectural.bcf and architectural.bcfzip and writes bcf-2.1.json and
    // bcf-2.0.json after reading them back.
    ShellRun run =
        RunShellCommand("AMBRELON_PLUGIN='" + std::string(AMBRELON_PLUGIN_PATH) + "' AMBRELON_SHARED_DIR='" +
                        AMBRELON_SHARED_DIR + "' AMBRELON_DEMO_OUT='" + out.string() +
                        "' AMBRELON_LOCAL_APPDATA='" + (out / "local").string() + "' '" + TALMORA_PROGRAM +
                        "' '" + AMBRELON_SOURCE_DIR + "/examples/bcf.tls'");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_TRUE(fs::exists(out / "architectural.bcf"));
    EXPECT_TRUE(fs::exists(out / "architectural.bcfzip"));
    // The topic made without the door keeps it hidden in its own viewpoint, in both versions.
    std::ofstream(out / "hidden.py") << R"(import sys, zipfile, xml.etree.ElementTree as ET
z = zipfile.ZipFile(sys.argv[1])
for n in z.namelist():
    if n.endswith("/markup.bcf") and ET.fromstring(z.read(n)).findtext("Topic/Title") == "Without the door":
        c = ET.fromstring(z.read(n[:-len("markup.bcf")] + "viewpoint.bcfv")).find("Components")
        v = c.find("Visibility")
        if v is not None and v.get("DefaultVisibility") == "true":
            for e in v.findall("Exceptions/Component"): print("hidden", e.get("IfcGuid"))
        for e in c.findall("Component"):
            if e.get("Visible") == "false": print("hidden", e.get("IfcGuid"))
)";
    for (const char* archive : {"architectural.bcf", "architectural.bcfzip"})
    {
        ShellRun hidden = RunShellCommand("python3 '" + (out / "hidden.py").string() + "' '" +
                                          (out / archive).string() + "'");
        EXPECT_EQ(hidden.exitCode, 0) << hidden.output;
        // The trailing newline makes the GUID match as a whole line.
        EXPECT_TRUE(Has(hidden.output, "hidden 2ABTOtP4HAZgIuV7LUYbfs\n"))
            << archive << ": " << hidden.output;
    }
    for (const char* dump : {"bcf-2.1.json", "bcf-2.0.json"})
    {
        SCOPED_TRACE(dump);
        const nlohmann::json state = ReadJson(out / dump);
        ASSERT_TRUE(state.is_object());
        // The topics button counts the two topics read back.
        bool counted = false;
        // counted turns true as soon as any button's caption holds "(2)".
        for (const nlohmann::json& button : state["ribbon"]["buttons"])
            counted = counted || Has(button.value("caption", ""), "(2)");
        EXPECT_TRUE(counted) << state["ribbon"].dump();
        for (const nlohmann::json& box : state["message_boxes"])
            EXPECT_FALSE(Has(box.value("text", ""), "could not")) << box.dump();
    }
}

TEST(EndToEnd, InTheUsersPolishLocaleFilesAreThoseOfTheCLocale)
{
    if (!fs::exists(fs::path(AMBRELON_SHARED_DIR) / "data/ifc/Architectural.ifc"))
        GTEST_SKIP() << "shared models not found under " << AMBRELON_SHARED_DIR;
    // The program takes its locale from the environment, as a desktop program does.
    fs::path out = CaseFolder();
    // Each run writes its script to session.tls and sets LC_ALL to the given locale, so the
    // program takes that locale as a desktop program would.
    auto runIn = [&](const std::string& locale, const std::string& script)
    {
        std::ofstream(out / "session.tls", std::ios::trunc) << script;
        return RunShellCommand("LC_ALL=" + locale + " AMBRELON_PLUGIN='" + std::string(AMBRELON_PLUGIN_PATH) +
                               "' AMBRELON_SHARED_DIR='" + AMBRELON_SHARED_DIR + "' AMBRELON_DEMO_OUT='" +
                               out.string() + "' AMBRELON_LOCAL_APPDATA='" + (out / "local").string() +
                               "' '" + TALMORA_PROGRAM + "' '" + (out / "session.tls").string() + "'");
    };
    // A model with reals such as 1.000000000000000E-5 loads alike.
    for (const char* locale : {"C", "pl_PL.UTF-8"})
    {
        ShellRun run = runIn(locale, "open ${AMBRELON_SHARED_DIR}/data/ifc/Architectural.ifc\n"
                                     "select 3woirKUVTF1wlWXy6aBfQJ\n"
                                     "dump ${AMBRELON_DEMO_OUT}/" +
                                         std::string(locale) + ".json\n");
        ASSERT_EQ(run.exitCode, 0) << locale << ": " << run.output;
    }
    // Equal dumps show that reading reals such as 1.000000000000000E-5 does not follow the Polish
    // decimal comma.
    EXPECT_EQ(ReadFile(out / "pl_PL.UTF-8.json"), ReadFile(out / "C.json"));

    // The BCF example's exports and imports, and its archives' numbers with points.
    fs::remove(out / "architectural.bcf");
    ShellRun run = runIn("pl_PL.UTF-8", ReadFile(fs::path(AMBRELON_SOURCE_DIR) / "examples/bcf.tls"));
    ASSERT_EQ(run.exitCode, 0) << run.output;
    ShellRun viewpoints = RunShellCommand("unzip -p '" + (out / "architectural.bcf").string() + "' '*.bcfv'");
    ASSERT_TRUE(Has(viewpoints.output, "<CameraViewPoint>")) << viewpoints.output;
    // The pattern catches an element whose text starts with a number written with a comma, such as
    // <X>-1,5.
    EXPECT_FALSE(std::regex_search(viewpoints.output, std::regex("<[A-Za-z]+>-?[0-9]+,[0-9]")))
        << viewpoints.output;
    const nlohmann::json state = ReadJson(out / "bcf-2.1.json");
    for (const nlohmann::json& box : state["message_boxes"])
        EXPECT_FALSE(Has(box.value("text", ""), "could not")) << box.dump();
}

// A session run without a window in the user's locale (--user-locale): the dates and times on
// screen are written as the locale writes them, month names of a locale in another code set too;
// without the option a session sees the Polish settings whatever the locale.
TEST(EndToEnd, ASessionWithoutAWindowShowsDatesInTheUsersLocale)
{
    // userLocale adds --user-locale, and date, time and month are the texts the probe's three
    // pickers must show.
    struct Case
    {
        const char* locale;
        bool userLocale;
        const char *date, *time, *month;
    } cases[] = {
        {"pl_PL.UTF-8", true, "24.12.2026", "21:35:00", "24 grudzień 2026"},
        {"pl_PL.ISO-8859-2", true, "24.12.2026", "21:35:00", "24 grudzień 2026"},
        {"en_US.UTF-8", true, "12/24/2026", "09:35:00 PM", "24 December 2026"},
        {"ja_JP.UTF-8", true, "2026年12月24日", "21時35分00秒", "24 12月 2026"},
        {"en_US.UTF-8", false, "24.12.2026", "21:35:00", "24 grudzień 2026"},
    };
    const fs::path out = CaseFolder();
    // Message 100 to the probe comes before the dump, so the pickers' texts are in the dumped
    // window list.
    std::ofstream(out / "session.tls", std::ios::trunc) << "plugin " WINDOW_PROBE_PATH "\n"
                                                           "raw_message tester window_probe.so 100\n"
                                                           "dump ${AMBRELON_DEMO_OUT}/state.json\n";
    std::string missing;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.locale) + (c.userLocale ? " --user-locale" : ""));
        // LocaleMissing gives a reason when the locale cannot be used. Such cases are collected
        // and skipped, while the other locales are still checked.
        if (const std::string why = testkit::LocaleMissing(c.locale); !why.empty())
        {
            missing += why + "\n";
            continue;
        }
        fs::remove(out / "state.json");
        const ShellRun run = RunShellCommand(
            "LC_ALL=" + std::string(c.locale) + " AMBRELON_DEMO_OUT='" + out.string() +
            "' AMBRELON_LOCAL_APPDATA='" + (out / "local").string() + "' '" + TALMORA_PROGRAM + "' " +
            (c.userLocale ? "--user-locale " : "") + "'" + (out / "session.tls").string() + "'");
        ASSERT_EQ(run.exitCode, 0) << run.output;
        const nlohmann::json state = ReadJson(out / "state.json");
        std::map<std::string, std::string> shown;
        // Only the controls of ProbeForm are collected by name; a missing picker compares as an
        // empty text.
        for (const nlohmann::json& window : state["windows"])
            if (window.value("name", "") == "ProbeForm")
                for (const nlohmann::json& control : window["controls"])
                    shown[control.value("name", "")] = control.value("text", "");
        EXPECT_EQ(shown["DatePicker"], c.date);
        EXPECT_EQ(shown["TimePicker"], c.time);
        EXPECT_EQ(shown["MonthPicker"], c.month);
    }
    // The skip comes after the loop, so every installed locale is checked first and the reasons
    // for the others are reported together.
    if (!missing.empty()) GTEST_SKIP() << missing;
}
