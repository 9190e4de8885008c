// Runs the talmora programs with the real plugin on a shared model and checks the dumped state.

#include <gtest/gtest.h>

#include "host/tests/test_folder.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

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
    EXPECT_TRUE(Has(run.output, "plugin ambrelon.so: ambrelon.dll (api 5.36)")) << run.output;
    EXPECT_TRUE(Has(run.output, "registered events: on_measure_change on_model_load")) << run.output;
    EXPECT_TRUE(Has(run.output, "model Architectural.ifc:")) << run.output;
    std::string json = ReadFile(dump);
    EXPECT_TRUE(Has(json, "\"language\": \"pl\"")) << json;
    EXPECT_TRUE(Has(json, "\"file\": \"ambrelon.so\""));
    EXPECT_TRUE(Has(json, "\"api_version\": [\n        5,\n        36\n      ]")) << json;
    EXPECT_TRUE(Has(json, "\"on_object_list_changed\"\n      ]"));
    EXPECT_TRUE(Has(json, "lang.pl\""));
    EXPECT_TRUE(Has(json, "\"guid\": \"2SugUv4EX5LAhcVpDp2dUH\",\n        \"type\": \"IFCPROJECT\""));
    EXPECT_TRUE(Has(json, "\"selected\": [\n      \"3woirKUVTF1wlWXy6aBfQJ\"\n    ]")) << json;
    EXPECT_TRUE(Has(json, "\"unit_factor\": 0.001"));
    EXPECT_TRUE(
        Has(json, "\"sender\": \"korvane.dll\",\n      \"target\": \"ambrelon.dll\",\n      \"type\": 3"));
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
    std::string json = ReadFile(dump);
    EXPECT_TRUE(Has(json, "\"registered_events\": []"));
    EXPECT_TRUE(Has(json, "\"object_count\": 20"));
    EXPECT_TRUE(Has(json, "\"calls\": []"));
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
