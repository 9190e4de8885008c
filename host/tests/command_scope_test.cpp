// The plugin's commands that run loops of their own, in the viewer, while the viewer or another
// plugin acts during each of those loops: the save dialog's four types (its dialog, the question
// whether to overwrite the file, the question whether the model goes into a BCF 2 archive) and the
// loads of a BCF archive, an own container and the old comments file (the question about unsaved
// topics, the dialog, the message that ends the import). Meanwhile another model is opened, the
// model closed, the project opened again, another plugin takes its topic back or makes one. A
// save then leaves the file the user picked as it was and says why; a load loads nothing and says
// why, or, when it had loaded what the user chose, what came meanwhile acts on what it loaded. The
// project saved under another name changes neither the model nor the topics: the command goes on.
// A dialog cancelled or a question declined ends the command without a word. Also the one message
// that tells every GUID an import renewed, beside its other messages.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "archive/tests/raw_zip.h"
#include "host/tests/file_state.h"
#include "host/tests/probe_function.h"
#include "host/tests/repeated_comment_guids.h"
#include "host/tests/script_session.h"
#include "host/tests/shared_data.h"
#include "host/tests/test_folder.h"
#include "host/tlf_file.h"
#include "model/topic.h"
#include "platform/rtl/codepage.h"
#include "platform/win32/message_box.h"
#include "plugin/tests/legacy_file_writer.h"

namespace
{

namespace fs = std::filesystem;

const std::u16string kSaveStopped =
    u"The model or the topics changed while Ambrelon waited for your answer. Nothing was saved; the file is "
    u"as it was.";
const std::u16string kLoadStopped =
    u"The model or the topics changed while Ambrelon waited for your answer. Nothing was loaded.";

std::string LegacyFile()
{
    legacy::Annotation annotation;
    annotation.title = u"From file";
    annotation.author = u"ewa";
    return legacy::Writer::File(2, {annotation});
}

// What the viewer or another plugin does while a loop of a command waits (nothing: the command's
// own result), with the titles of the topics after a load it stopped, and after one that had read
// the file's "From file" when it came; whether it stops the command.
struct Event
{
    const char* name;
    std::string line;
    std::vector<std::u16string> afterStop;
    std::vector<std::u16string> afterLoad;
    bool stops = true;
};

class CommandScopeTest : public ScriptSession
{
protected:
    void SetUp() override
    {
        KeepSettingsInTestFolder();
        pal::ClearShownMessageBoxes();
        pal::ClearMessageBoxAnswers();
        m_host.AddFakePlugin("korvane.dll");
        Run("plugin " AMBRELON_PROBE_PATH "\n");
        fs::copy_file(kHouse, Folder() / "house.ifc", fs::copy_options::overwrite_existing);
        fs::copy_file(kHouse, Folder() / "other.ifc", fs::copy_options::overwrite_existing);
        Run("open " + Path("house.ifc") + "\nmessage user.dll ambrelon_probe.dll 1 Mine\nsave_project " +
            Path("house.tlf") + "\n");
    }
    void TearDown() override { pal::ClearMessageBoxAnswers(); }

    static fs::path Folder() { return CaseFolder(); }
    static std::string Path(const std::string& name) { return (Folder() / name).string(); }

    // Each case starts with the project's "Mine" and another plugin's "Planned", unsaved.
    void Start()
    {
        Run("open " + Path("house.tlf") + "\nmessage planner.dll ambrelon_probe.dll 1 Planned\n");
        ASSERT_EQ(Titles(), (std::vector<std::u16string>{u"Mine", u"Planned"}));
        pal::ClearShownMessageBoxes();
    }
    std::vector<Event> Events() const
    {
        const std::vector<std::u16string> started = {u"Mine", u"Planned"};
        return {
            {"nothing", "", {}, {}, false},
            {"another model opened", "open " + Path("other.ifc"), {}, {}},
            {"the model closed", "close", started, {u"From file"}},
            {"the project opened again", "open " + Path("house.tlf"), {u"Mine"}, {u"Mine"}},
            {"a topic taken back", "message planner.dll ambrelon_probe.dll 0", {u"Mine"}, {u"From file"}},
            {"a topic made",
             "message planner.dll ambrelon_probe.dll 1 Fresh",
             {u"Mine", u"Planned", u"Fresh"},
             {u"From file", u"Fresh"}},
            {"the project saved under another name",
             "save_project " + Path("renamed.tlf"),
             {},
             {u"From file"},
             false},
        };
    }
    // The line runs as the command's loop'th loop (from 1) starts.
    void During(size_t loop, const std::string& line)
    {
        std::string lines = line;
        for (size_t i = 0; i < loop; ++i)
            lines = "while_modal " + lines;
        Run(lines + "\n");
    }
    std::vector<std::u16string> Titles()
    {
        std::vector<std::u16string> titles;
        const uint32_t count = ProbeFunction<uint32_t (*)()>(AMBRELON_PROBE_PATH, "probe_topic_count")();
        for (uint32_t i = 0; i < count; ++i)
            titles.push_back(
                ProbeFunction<Topic* (*)(int32_t)>(AMBRELON_PROBE_PATH, "probe_topic")(int32_t(i))
                    ->Title.u16());
        return titles;
    }
    static std::u16string LastMessage()
    {
        const auto& boxes = pal::ShownMessageBoxes();
        return boxes.empty() ? u"(none)" : boxes.back().text;
    }
    static bool Shown(const std::u16string& text)
    {
        for (const pal::ShownMessageBox& box : pal::ShownMessageBoxes())
            if (box.text == text) return true;
        return false;
    }
};

TEST_F(CommandScopeTest, ASaveWritesNothingWhenTheModelOrTheTopicsChangedInAnyOfItsLoops)
{
    const struct
    {
        const char* name;
        int filter;
        const char* extension;
        // The dialog, the question whether to overwrite the file, and for BCF 2 whether the model
        // goes in.
        size_t loops;
    } types[] = {
        {"BCF 2.1", 1, ".bcf", 3},
        {"BCF 2.0", 2, ".bcfzip", 3},
        {"BCF 1.0", 3, ".bcfzip", 2},
        {"own container", 4, ".comments2", 2},
    };
    for (const auto& type : types)
        for (const Event& event : Events())
            for (size_t loop = 1; loop <= type.loops; ++loop)
            {
                if (event.line.empty() && loop > 1) break;
                SCOPED_TRACE(std::string(type.name) + ", " + event.name + " in loop " + std::to_string(loop));
                Start();
                // The name is chosen without its type's extension: the file of that name is asked
                // about after the dialog.
                const fs::path folder = Folder() / ("type" + std::to_string(type.filter));
                fs::create_directories(folder);
                const fs::path picked = folder / (std::string("picked") + type.extension);
                std::ofstream(picked, std::ios::binary) << "the user's file";
                fs::last_write_time(picked, fs::file_time_type::clock::now() - std::chrono::hours(24));
                const FileState before = FileState::Of(picked);
                // Overwrite it; the model does not go in.
                Run("answer_file filter " + std::to_string(type.filter) + " " + (folder / "picked").string() +
                    "\nanswer_box yes\n" + (type.loops == 3 ? "answer_box no\n" : ""));
                if (!event.line.empty()) During(loop, event.line);
                Run("click btn_save\n");
                const size_t unasked = pal::PendingMessageBoxAnswers();
                pal::ClearMessageBoxAnswers();
                if (!event.stops)
                {
                    EXPECT_EQ(unasked, 0u);
                    EXPECT_NE(FileState::Of(picked).bytes, before.bytes);
                    EXPECT_EQ(FileState::Of(picked).bytes.substr(0, 2), "PK") << "an archive";
                    EXPECT_FALSE(Shown(kSaveStopped));
                    continue;
                }
                EXPECT_EQ(unasked, type.loops - loop) << "it asked nothing after its stop";
                EXPECT_TRUE(FileState::Of(picked) == before) << "the file is as it was";
                EXPECT_EQ(LastMessage(), kSaveStopped);
                EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1)
                    << "nothing is left beside it";
            }
}

TEST_F(CommandScopeTest, ALoadLoadsNothingWhenTheModelOrTheTopicsChangedInItsQuestionOrDialog)
{
    const struct
    {
        const char* name;
        const char* file;
        std::string bytes;
        // The import tells of a renewed GUID at its end.
        bool tells;
    } loads[] = {
        {"BCF", "picked.bcf", repeated_comment_guids::Archive(false), true},
        {"own container", "picked.comments2", repeated_comment_guids::Container(), true},
        {"old comments file", "picked.comments", LegacyFile(), false},
    };
    for (const auto& load : loads)
    {
        std::ofstream(Folder() / load.file, std::ios::binary) << load.bytes;
        // The question about unsaved topics, the dialog, and the message at the end of the import.
        const size_t loops = load.tells ? 3 : 2;
        for (const Event& event : Events())
            for (size_t loop = 1; loop <= loops; ++loop)
            {
                if (event.line.empty() && loop > 1) break;
                SCOPED_TRACE(std::string(load.name) + ", " + event.name + " in loop " + std::to_string(loop));
                Start();
                Run("answer_box yes\n");
                if (!event.stops || loop > 1) Run("answer_file " + Path(load.file) + "\n");
                if (!event.line.empty()) During(loop, event.line);
                Run("click btn_load\n");
                EXPECT_EQ(pal::PendingMessageBoxAnswers(), 0u);
                if (!event.stops)
                {
                    EXPECT_EQ(Titles(), std::vector<std::u16string>{u"From file"});
                    EXPECT_FALSE(Shown(kLoadStopped));
                    EXPECT_EQ(Shown(repeated_comment_guids::kTold), load.tells);
                }
                else if (loop < 3)
                {
                    EXPECT_EQ(Titles(), event.afterStop);
                    EXPECT_EQ(LastMessage(), kLoadStopped);
                }
                else
                {
                    // The import was done when its message showed.
                    EXPECT_EQ(Titles(), event.afterLoad);
                    EXPECT_EQ(LastMessage(), repeated_comment_guids::kTold);
                }
            }
    }
}

TEST_F(CommandScopeTest, ACancelledDialogOrADeclinedQuestionSaysNothingOfWhatChangedMeanwhile)
{
    std::ofstream(Folder() / "picked.bcf", std::ios::binary) << repeated_comment_guids::Archive(false);
    const struct
    {
        const char* name;
        // The answers, the loop that declines, the command, and the questions it asked.
        std::string answers;
        size_t loop;
        const char* command;
        size_t questions;
    } declined[] = {
        {"the save dialog cancelled", "answer_file cancel\n", 1, "click btn_save\n", 0},
        {"overwriting the file declined", "answer_file filter 1 " + Path("picked") + "\nanswer_box no\n", 2,
         "click btn_save\n", 1},
        {"the question about unsaved topics declined", "answer_box no\n", 1, "click btn_load\n", 1},
        {"the open dialog cancelled", "answer_box yes\nanswer_file cancel\n", 2, "click btn_load\n", 1},
    };
    for (const auto& d : declined)
        for (const Event& event : Events())
        {
            if (!event.stops) continue;
            SCOPED_TRACE(std::string(d.name) + ", " + event.name);
            Start();
            const FileState before = FileState::Of(Folder() / "picked.bcf");
            Run(d.answers);
            During(d.loop, event.line);
            Run(d.command);
            EXPECT_EQ(pal::PendingMessageBoxAnswers(), 0u);
            EXPECT_EQ(pal::ShownMessageBoxes().size(), d.questions) << "only the questions asked";
            EXPECT_TRUE(FileState::Of(Folder() / "picked.bcf") == before);
            EXPECT_EQ(Titles(), event.afterStop) << "what came meanwhile, and nothing loaded";
        }
}

// Topics the project holds but could not read are replaced only when the user says so: the
// question is about the topics there when it is asked. When another model is opened meanwhile,
// with or without a dialog of the plugin open around the save, the project keeps what it held.
TEST_F(CommandScopeTest, AProjectSaveKeepsTheTopicsItCouldNotReadWhenTheTopicsChangedWhileItAsked)
{
    talmora::TlfFile newer = talmora::TlfFile::Read(Path("house.tlf"));
    std::vector<uint8_t>& xml = newer.entries.at("ambrelon/comments.xml");
    std::string text(xml.begin(), xml.end());
    text.replace(text.find("Version=\"2\""), 11, "Version=\"3\"");
    xml.assign(text.begin(), text.end());
    newer.Write(Path("newer.tlf"));
    auto entries = [](const std::string& project)
    {
        std::map<std::string, std::vector<uint8_t>> ours;
        for (const auto& [name, bytes] : talmora::TlfFile::Read(project).entries)
            if (name.rfind("ambrelon/", 0) == 0) ours[name] = bytes;
        return ours;
    };
    auto dialog = ProbeFunction<void (*)(bool)>(AMBRELON_PROBE_PATH, "probe_dialog");
    for (const bool aroundTheSave : {false, true})
    {
        SCOPED_TRACE(aroundTheSave ? "a dialog open around the save" : "no dialog open");
        if (aroundTheSave) dialog(true);
        Run("open " + Path("newer.tlf") + "\nmessage planner.dll ambrelon_probe.dll 1 Planned\n");
        pal::ClearShownMessageBoxes();
        Run("answer_box yes\nwhile_modal open " + Path("other.ifc") + "\nsave_project " + Path("saved.tlf") +
            "\n");
        if (aroundTheSave) dialog(false);
        ASSERT_EQ(pal::ShownMessageBoxes().size(), 2u);
        EXPECT_EQ(pal::ShownMessageBoxes()[0].text,
                  u"The project holds topics that could not be read. Saving replaces them with the current "
                  u"topics. Replace them?");
        EXPECT_EQ(pal::ShownMessageBoxes()[1].text, kSaveStopped);
        EXPECT_EQ(entries(Path("saved.tlf")), entries(Path("newer.tlf")));
        EXPECT_EQ(pal::PendingMessageBoxAnswers(), 0u);
    }
}

} // namespace
