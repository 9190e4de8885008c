// Runs the talmora programs with the real plugin on a shared model and checks the dumped state.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "host/tests/test_folder.h"

namespace
{

namespace fs = std::filesystem;

struct ProgramRun
{
    int exitCode = -1;
    std::string output;
};

// Runs a shell command, its standard error joined to its output.
ProgramRun RunCommand(const std::string& command)
{
    ProgramRun run;
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    if (!pipe) return run;
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0)
        run.output.append(buffer, n);
    int status = pclose(pipe);
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

ProgramRun RunProgram(const std::string& program, const std::string& script)
{
    // Each test has a folder of its own: CTest runs them side by side.
    fs::path dir = CaseFolder();
    fs::path scriptPath = dir / "session.tls";
    std::ofstream(scriptPath, std::ios::trunc) << script;
    return RunCommand("AMBRELON_PLUGIN='" + std::string(AMBRELON_PLUGIN_PATH) + "' AMBRELON_SHARED_DIR='" +
                      AMBRELON_SHARED_DIR + "' AMBRELON_LOCAL_APPDATA='" + (dir / "local").string() + "' '" +
                      program + "' '" + scriptPath.string() + "'");
}

std::string ReadFile(const fs::path& path)
{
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
    nlohmann::json json = nlohmann::json::parse(text, nullptr, false);
    EXPECT_FALSE(json.is_discarded()) << text;
    return json.is_discarded() ? nlohmann::json() : json;
}

} // namespace

TEST(EndToEnd, TalmoraRunsThePluginOnASharedModel)
{
    if (!fs::exists(fs::path(AMBRELON_SHARED_DIR) / "data/ifc/MEP.ifc"))
        GTEST_SKIP() << "shared models not found under " << AMBRELON_SHARED_DIR;
    fs::path dump = CaseFolder() / "state.json";
    fs::remove(dump);
    ProgramRun run = RunProgram(TALMORA_PROGRAM, "language pl\n"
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

TEST(EndToEnd, BareHostExportsNothing)
{
    fs::path dump = CaseFolder() / "bare.json";
    ProgramRun run =
        RunProgram(TALMORA_BARE_PROGRAM, "plugin ${AMBRELON_PLUGIN}\n"
                                         "open " AMBRELON_SOURCE_DIR "/examples/models/small-house.ifc\n"
                                         "dump " +
                                             dump.string() + "\n");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_TRUE(Has(run.output, "registered events:\n")) << run.output;
    EXPECT_TRUE(Has(run.output, "texts: 0 from (none)")) << run.output;
    const nlohmann::json state = ReadJson(dump);
    ASSERT_TRUE(state.is_object());
    ASSERT_EQ(state["plugins"].size(), 1u);
    EXPECT_EQ(state["plugins"][0]["registered_events"], nlohmann::json::array());
    EXPECT_EQ(state["model"].value("object_count", 0), 20);
    EXPECT_EQ(state["calls"], nlohmann::json::array());
}

TEST(EndToEnd, BadScriptLineFails)
{
    ProgramRun run = RunProgram(TALMORA_PROGRAM, "echo one\nclick btn_nothing\n");
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(Has(run.output, "session.tls:2: unknown key 'btn_nothing'")) << run.output;
}

TEST(EndToEnd, HelpListsTheCommandsAndAFolderIsNoScript)
{
    ProgramRun help = RunCommand(std::string("'") + TALMORA_PROGRAM + "' --help");
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_TRUE(Has(help.output, "  answer_file PATH...|cancel")) << help.output;
    EXPECT_TRUE(Has(help.output, "  view_rect WIDTH HEIGHT [LEFT TOP]")) << help.output;
    ProgramRun folder = RunCommand(std::string("'") + TALMORA_PROGRAM + "' '" + CaseFolder().string() + "'");
    EXPECT_EQ(folder.exitCode, 1);
    EXPECT_TRUE(Has(folder.output, "not a file")) << folder.output;
}
