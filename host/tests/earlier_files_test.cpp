// Projects and own containers that earlier versions of the plugin saved, opened by this one in the
// stand-in viewer as a user opens them. The files in earlier_files/ are what each version's own
// build wrote (make_earlier_files.sh there; made_by.txt says which commit and model made each),
// each project naming the model beside it: the release before this one shared equal bytes of one
// kind through the index, the topics' own pictures and view states always under their own names;
// the release before it shared them between entries of any kind (a document held by the topic's
// picture, a snippet held by a document, viewpoints' pictures and view states held by the
// topic's), and the versions before the index wrote every entry under its own name. Each loads
// whole, stays whole after one save, and its pictures, view states, documents and snippets come
// out in a BCF 2.1 export as those of the same file with every entry under its own name.

#include <gtest/gtest.h>

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <unzip.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "archive/tests/raw_zip.h"
#include "archive/tests/test_files.h"
#include "host/tests/probe_session.h"
#include "host/tests/shared_data.h"
#include "host/tests/shell_command.h"
#include "host/tests/test_folder.h"
#include "host/tlf_file.h"
#include "model/comment.h"
#include "model/tl_comment_file.h"
#include "model/topic.h"
#include "platform/rtl/codepage.h"
#include "platform/win32/message_box.h"

namespace fs = std::filesystem;

namespace
{

const std::string kEarlier = std::string(AMBRELON_SOURCE_DIR) + "/host/tests/earlier_files/";
const std::string kPrefix = "ambrelon/";
const std::string kIndex = "shared_entries.txt";
const std::string kGuidPrefix = "5c4e1a2b-0000-4000-8000-000000000";
const std::string kTopicA = kGuidPrefix + "00a";
const std::string kTopicB = kGuidPrefix + "00b";

// The plugin's entries of a project or an own container, by their names without the prefix.
using Entries = std::map<std::string, std::string>;

// Every entry of a zip archive, read with minizip itself.
std::map<std::string, std::string> ArchiveEntries(const std::string& path)
{
    std::map<std::string, std::string> entries;
    unzFile zip = unzOpen64(path.c_str());
    EXPECT_TRUE(zip) << path;
    if (!zip) return entries;
    for (int at = unzGoToFirstFile(zip); at == UNZ_OK; at = unzGoToNextFile(zip))
    {
        char name[512];
        unz_file_info64 info{};
        if (unzGetCurrentFileInfo64(zip, &info, name, sizeof name, nullptr, 0, nullptr, 0) != UNZ_OK ||
            unzOpenCurrentFile(zip) != UNZ_OK)
        {
            ADD_FAILURE() << path << ": an entry cannot be read";
            break;
        }
        std::string bytes(info.uncompressed_size, '\0');
        const int read =
            bytes.empty() ? 0 : unzReadCurrentFile(zip, bytes.data(), static_cast<unsigned>(bytes.size()));
        EXPECT_TRUE(unzCloseCurrentFile(zip) == UNZ_OK && read == static_cast<int>(bytes.size())) << name;
        entries[name] = std::move(bytes);
    }
    unzClose(zip);
    return entries;
}

Entries PluginEntries(const std::map<std::string, std::string>& all)
{
    Entries entries;
    for (const auto& [name, bytes] : all)
        if (name.starts_with(kPrefix)) entries[name.substr(kPrefix.size())] = bytes;
    return entries;
}

Entries EntriesOf(const fs::path& file)
{
    if (file.extension() != ".tlf") return PluginEntries(ArchiveEntries(file.string()));
    std::map<std::string, std::string> all;
    for (const auto& [name, bytes] : talmora::TlfFile::Read(file.string()).entries)
        all[name] = std::string(bytes.begin(), bytes.end());
    return PluginEntries(all);
}

// Every name the file gives bytes, as the writers of the index meant it: an entry of its own, else
// the entry its line of the index names. No index, no document.
Entries Resolved(Entries entries)
{
    const std::string index = entries[kIndex];
    entries.erase(kIndex);
    std::istringstream lines(index);
    for (std::string line; std::getline(lines, line);)
    {
        const size_t tab = line.find('\t');
        if (tab == std::string::npos || entries.count(line.substr(0, tab))) continue;
        entries[line.substr(0, tab)] = entries.at(line.substr(tab + 1));
    }
    entries.erase("comments.xml");
    return entries;
}

// The same file with every name under an entry of its own and no index.
void WriteFlat(const fs::path& from, const fs::path& to, const fs::path& model)
{
    Entries flat = Resolved(EntriesOf(from));
    flat["comments.xml"] = EntriesOf(from).at("comments.xml");
    if (to.extension() == ".tlf")
    {
        talmora::TlfFile file;
        file.modelPaths = {model.string()};
        for (const auto& [name, bytes] : flat)
            file.entries[kPrefix + name].assign(bytes.begin(), bytes.end());
        file.Write(to.string());
        return;
    }
    std::vector<RawZipEntry> entries;
    for (const auto& [name, bytes] : flat)
        entries.push_back(Entry(kPrefix + name, bytes));
    WriteFileBytes(to.string(), BuildRawZip(entries));
}

std::string Bytes(TMemoryStream* stream)
{
    if (!stream || stream->Size() <= 0) return {};
    const char* data = static_cast<const char*>(std::as_const(*stream).Memory());
    return std::string(data, data + stream->Size());
}

// What the topics hold, under the names of the entries that keep it.
Entries StoreEntries(TLCommentFile& store)
{
    Entries held;
    auto keep = [&](const UnicodeString& name, std::string bytes)
    {
        if (!bytes.empty()) held[pal::ToUtf8(name.u16())] = std::move(bytes);
    };
    auto keepState = [&](const UnicodeString& name, const std::vector<uint8_t>* state)
    {
        if (state) keep(name, std::string(state->begin(), state->end()));
    };
    auto keepViewpoint = [&](const Viewpoint& viewpoint)
    {
        keep(viewpoint.Guid + u".png", Bytes(viewpoint.Image.get()));
        keepState(viewpoint.Guid + u".vs", viewpoint.State.get());
    };
    for (Topic* topic : store.Topics)
    {
        keep(topic->Guid + u".png", Bytes(store.GetImageForTopic(topic)));
        keepState(topic->Guid + u".vs", store.GetViewerStateForTopic(topic));
        for (const auto& comment : topic->Comments)
            if (comment->Viewpoint) keepViewpoint(*comment->Viewpoint);
        for (const auto& loose : topic->LooseViewpoints)
            keepViewpoint(*loose);
        for (size_t i = 0; i < topic->DocumentReferences.size(); ++i)
            if (const auto& content = topic->DocumentReferences[i]->Content)
                keep(topic->Guid + u".document" + UnicodeString(std::to_string(i).c_str()),
                     std::string(content->begin(), content->end()));
        if (topic->BimSnippet && topic->BimSnippet->Content)
            keep(topic->Guid + u".snippet",
                 std::string(topic->BimSnippet->Content->begin(), topic->BimSnippet->Content->end()));
    }
    return held;
}

// What the records of a BCF export hold, read through its markup: for each viewpoint the picture
// and the visualization document its files name, for each internal document reference and snippet
// the file it names. (Which file names the exporter gives, and whether records share one file,
// are its own choice.)
Entries ExportedRecords(const std::map<std::string, std::string>& exported)
{
    Entries records;
    auto text = [](xmlNode* node)
    {
        xmlChar* content = xmlNodeGetContent(node);
        std::string value = content ? reinterpret_cast<const char*>(content) : "";
        xmlFree(content);
        return value;
    };
    auto attribute = [](xmlNode* node, const char* name)
    {
        xmlChar* value = xmlGetProp(node, reinterpret_cast<const xmlChar*>(name));
        std::string result = value ? reinterpret_cast<const char*>(value) : "";
        xmlFree(value);
        return result;
    };
    auto named = [](xmlNode* node, const char* name) {
        return node->type == XML_ELEMENT_NODE &&
               std::string(reinterpret_cast<const char*>(node->name)) == name;
    };
    for (const auto& [name, bytes] : exported)
    {
        if (!name.ends_with("/markup.bcf")) continue;
        const std::string folder = name.substr(0, name.size() - std::string("markup.bcf").size());
        auto file = [&](const std::string& reference)
        {
            const auto found = exported.find(folder + reference);
            EXPECT_NE(found, exported.end()) << folder + reference;
            return found == exported.end() ? std::string() : found->second;
        };
        xmlDoc* document = xmlReadMemory(bytes.data(), static_cast<int>(bytes.size()), name.c_str(), nullptr,
                                         XML_PARSE_NONET);
        EXPECT_TRUE(document) << name;
        if (!document) continue;
        for (xmlNode* child = xmlDocGetRootElement(document)->children; child; child = child->next)
        {
            if (named(child, "Viewpoints"))
                for (xmlNode* part = child->children; part; part = part->next)
                {
                    if (named(part, "Viewpoint") || named(part, "Snapshot"))
                        records[folder + attribute(child, "Guid") + "." +
                                reinterpret_cast<const char*>(part->name)] = file(text(part));
                }
            if (!named(child, "Topic")) continue;
            for (xmlNode* part = child->children; part; part = part->next)
            {
                if (named(part, "DocumentReference") && attribute(part, "isExternal") == "false")
                    for (xmlNode* reference = part->children; reference; reference = reference->next)
                        if (named(reference, "ReferencedDocument"))
                            records[folder + attribute(part, "Guid") + ".document"] = file(text(reference));
                if (named(part, "BimSnippet") && attribute(part, "isExternal") == "false")
                    for (xmlNode* reference = part->children; reference; reference = reference->next)
                        if (named(reference, "Reference"))
                            records[folder + "snippet"] = file(text(reference));
            }
        }
        xmlFreeDoc(document);
    }
    return records;
}

class EarlierFilesTest : public ProbeSession
{
protected:
    void SetUp() override { StartOn(kHouse); }

    // Opens a project, or loads an own container into the model, as the user does.
    void Open(const fs::path& file)
    {
        if (file.extension() == ".tlf")
            Run("close\nopen " + file.string() + "\n");
        else
            Run("close\nopen " + m_model.string() + "\nanswer_file " + file.string() +
                "\nclick btn_load\npump\n");
    }
    // Saves what is open the way it was opened, under `stem` and the file's ending.
    fs::path Save(const fs::path& like, const std::string& stem)
    {
        const fs::path saved = CaseFolder() / (stem + like.extension().string());
        fs::remove(saved);
        if (like.extension() == ".tlf")
            Run("save_project " + saved.string() + "\n");
        else
            Run("answer_file filter 4 " + (CaseFolder() / stem).string() + "\nclick btn_save\n");
        return saved;
    }
    // What the records of a BCF 2.1 export of what is open hold.
    Entries Export(const std::string& stem)
    {
        const fs::path exported = CaseFolder() / (stem + ".bcf");
        fs::remove(exported);
        Run("answer_file filter 1 " + (CaseFolder() / stem).string() + "\nanswer_box no\nclick btn_save\n");
        return ExportedRecords(ArchiveEntries(exported.string()));
    }
};

const char* const kVersions[] = {"index_by_kind", "previous_release", "before_index"};

TEST_F(EarlierFilesTest, FilesOfEarlierVersionsReadWholeAndStayWholeAfterASave)
{
    for (const std::string version : kVersions)
        for (const char* ending : {".tlf", ".comments2"})
        {
            const std::string name = version + ending;
            SCOPED_TRACE(name);
            // Opened where it lies: a project names the model beside it.
            const fs::path file = kEarlier + name;
            const Entries expected = Resolved(EntriesOf(file));
            // What the earlier writer made of equal bytes: a document equal to the topic's picture,
            // a snippet equal to a document, comment viewpoints' pictures and view states equal to
            // the topic's.
            ASSERT_EQ(expected.size(), 13u);
            EXPECT_EQ(expected.at(kTopicA + ".document0"), expected.at(kTopicA + ".png"));
            EXPECT_EQ(expected.at(kTopicA + ".snippet"), expected.at(kTopicA + ".document1"));
            const Entries entries = EntriesOf(file);
            const std::string index = entries.count(kIndex) ? entries.at(kIndex) : "";
            if (version == "previous_release")
            {
                EXPECT_NE(index.find(kTopicA + ".document0\t" + kTopicA + ".png\n"), std::string::npos);
                EXPECT_NE(index.find(kTopicA + ".snippet\t" + kTopicA + ".document1\n"), std::string::npos);
            }
            else if (version == "index_by_kind")
            {
                // The layout's entries under their own names, and each line within one kind.
                for (const std::string& own : {kTopicA + ".png", kTopicA + ".vs", kTopicB + ".png",
                                               kTopicB + ".vs", kTopicA + ".document0", kTopicA + ".snippet"})
                    EXPECT_TRUE(entries.count(own)) << own;
                // A name's kind: its ending, digits left out.
                auto kind = [](const std::string& name)
                {
                    std::string ending = name.substr(name.rfind('.'));
                    return ending.substr(0, ending.find_last_not_of("0123456789") + 1);
                };
                std::istringstream lines(index);
                size_t count = 0;
                for (std::string line; std::getline(lines, line); ++count)
                    EXPECT_EQ(kind(line.substr(0, line.find('\t'))), kind(line.substr(line.find('\t') + 1)))
                        << line;
                EXPECT_GT(count, 0u);
            }
            else
                EXPECT_EQ(entries.size(), 14u) << "every entry under its own name";

            // The reference: the same file with every name under an entry of its own.
            const fs::path flat = CaseFolder() / ("flat" + std::string(ending));
            WriteFlat(file, flat, m_model);
            Open(flat);
            ASSERT_EQ(StoreEntries(*m_store()), expected);
            const Entries reference = Export("reference");
            // Four viewpoints (visualization and picture), two documents and the snippet.
            ASSERT_EQ(reference.size(), 11u);
            const std::string folderA = kTopicA + "/", folderB = kTopicB + "/";
            EXPECT_EQ(reference.at(folderA + kGuidPrefix + "021.document"),
                      expected.at(kTopicA + ".document0"));
            EXPECT_EQ(reference.at(folderA + kGuidPrefix + "022.document"),
                      expected.at(kTopicA + ".document1"));
            EXPECT_EQ(reference.at(folderA + "snippet"), expected.at(kTopicA + ".snippet"));
            for (const std::string& viewpoint : {folderA + kGuidPrefix + "001", folderA + kGuidPrefix + "002",
                                                 folderB + kGuidPrefix + "004"})
                EXPECT_EQ(reference.at(viewpoint + ".Snapshot"), expected.at(kTopicA + ".png")) << viewpoint;

            // Opened, and saved once and opened again: each record as in the reference, and nothing
            // told lost.
            for (const bool again : {false, true})
            {
                SCOPED_TRACE(again ? "after one save" : "as the earlier version saved it");
                pal::ClearShownMessageBoxes();
                Open(again ? Save(file, "saved") : file);
                for (const auto& box : pal::ShownMessageBoxes())
                    ADD_FAILURE() << "told: " << pal::ToUtf8(box.text);
                EXPECT_EQ(StoreEntries(*m_store()), expected);
                EXPECT_EQ(Export(again ? "saved" : "opened"), reference);
            }
            Run("close\n");
        }
}

// Every project opens in the viewer as a user opens it, by its own path, with the model beside it:
// the files hold no path of the machine that made them.
TEST(EarlierFileProjects, OpenInTheViewerByTheirPathAndHoldNoPathOfTheirMaker)
{
    // An absolute path of two levels or more in a text.
    const std::regex absolute(R"((^|[\s"'>=(])/[A-Za-z0-9._~-]+/)");
    for (const auto& found : fs::directory_iterator(kEarlier))
    {
        const fs::path& file = found.path();
        if (file.extension() != ".tlf" && file.extension() != ".comments2") continue;
        SCOPED_TRACE(file.filename().string());
        for (const auto& [name, bytes] : EntriesOf(file))
            if (name.ends_with(".xml") || name.ends_with(".txt"))
            {
                EXPECT_FALSE(std::regex_search(bytes, absolute)) << name;
            }
        if (file.extension() != ".tlf") continue;
        const talmora::TlfFile project = talmora::TlfFile::Read(file.string());
        ASSERT_EQ(project.modelPaths.size(), 1u);
        EXPECT_EQ(project.modelPaths[0], "small-house.ifc") << "the model beside it, by its name";
        EXPECT_TRUE(fs::is_regular_file(file.parent_path() / project.modelPaths[0]));

        const fs::path folder = CaseFolder() / file.stem();
        fs::create_directories(folder);
        std::ofstream(folder / "open.tls")
            << "plugin " << AMBRELON_PLUGIN_PATH << "\nopen " << file.string() << "\n";
        const ShellRun run =
            RunShellCommand("AMBRELON_LOCAL_APPDATA='" + (folder / "local").string() + "' '" +
                            TALMORA_PROGRAM + "' '" + (folder / "open.tls").string() + "'");
        EXPECT_EQ(run.exitCode, 0) << run.output;
        EXPECT_NE(run.output.find("project " + file.filename().string() + " opened with 1 models"),
                  std::string::npos)
            << run.output;
        EXPECT_EQ(run.output.find("[MessageBox]"), std::string::npos) << run.output;
    }
}

} // namespace
