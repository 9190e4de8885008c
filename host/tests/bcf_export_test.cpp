// The plugin's BCF export in the host, in this process: archives of the three versions checked
// entry by entry, every document of a 2.0 and 2.1 archive validated against the official schemas
// (libxml2's schema validation), the archive read back by Python's zipfile, lengths in metres from
// a model in millimetres, and a failed export that leaves the previous file as it was.

#include <gtest/gtest.h>
#include <unzip.h>

#include <dlfcn.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "archive/tests/raw_zip.h"
#include "archive/tests/test_files.h"
#include "host/script_runner.h"
#include "host/talmora_host.h"
#include "host/tests/bcf_validator.h"
#include "host/tests/python_scripts.h"
#include "host/tests/shared_data.h"
#include "host/tests/test_folder.h"
#include "model/topic.h"
#include "platform/rtl/codepage.h"
#include "platform/testkit/picture_fixture.h"
#include "platform/win32/message_box.h"

using talmora::Talmora;
namespace fs = std::filesystem;

namespace
{

// An archive as read back: names keeps the entries in the order the archive lists them, so tests
// can check order, and entries maps each name to its uncompressed bytes.
struct Archive
{
    std::vector<std::string> names;
    std::map<std::string, std::string> entries;
    // Looks up with at(), so asking for an entry the archive lacks throws instead of adding an
    // empty one; Has is the check to use where absence is expected.
    const std::string& operator[](const std::string& name) const { return entries.at(name); }
    bool Has(const std::string& name) const { return entries.count(name) != 0; }
};

// The archive read with minizip itself.
Archive ReadArchive(const fs::path& path)
{
    Archive archive;
    // If minizip cannot open the file, the empty archive is returned, so the callers' name
    // comparisons fail with a readable difference rather than stopping here.
    unzFile zip = unzOpen64(path.c_str());
    if (!zip) return archive;
    // Walks the entries in directory order; the loop ends when unzGoToNextFile finds no further
    // entry, or early on a failed info or open call, keeping what was read so far.
    for (int more = unzGoToFirstFile(zip); more == UNZ_OK; more = unzGoToNextFile(zip))
    {
        // The zeroed buffer keeps the name terminated; minizip cuts names longer than the 511
        // bytes it can hold.
        char name[512] = {};
        unz_file_info64 info{};
        if (unzGetCurrentFileInfo64(zip, &info, name, sizeof name, nullptr, 0, nullptr, 0) != UNZ_OK) break;
        // The buffer is sized from the header's uncompressed size, so a short read shows up as the
        // mismatch checked below.
        std::string bytes(info.uncompressed_size, '\0');
        if (unzOpenCurrentFile(zip) != UNZ_OK) break;
        // An empty entry is not read at all and counts as 0 bytes read; any other entry must
        // arrive whole from this one read call.
        const int read =
            bytes.empty() ? 0 : unzReadCurrentFile(zip, bytes.data(), static_cast<unsigned>(bytes.size()));
        unzCloseCurrentFile(zip);
        EXPECT_EQ(read, static_cast<int>(bytes.size())) << name;
        archive.names.push_back(name);
        archive.entries[name] = bytes;
    }
    unzClose(zip);
    return archive;
}

// What Python's zipfile makes of the archive: per entry its name, UTF-8 flag, time and the result
// of reading it with its CRC checked.
nlohmann::json PythonListing(const fs::path& archive)
{
    // The script is written beside the archive, in the test's own folder, and overwritten on every
    // call.
    const fs::path script = archive.parent_path() / "listing.py";
    // Bit 0x800 of an entry's flags marks its name as UTF-8 in the ZIP format; testzip gives None,
    // printed as null, when every entry's CRC matches, and the first bad name otherwise. A read
    // that raises, as on a CRC mismatch, makes that entry's ok false.
    std::ofstream(script) << R"(import json, sys, zipfile
z = zipfile.ZipFile(sys.argv[1])
out = []
for info in z.infolist():
    try:
        data = z.read(info.filename)
        ok = len(data) == info.file_size
    except Exception as error:
        ok = False
    out.append({"name": info.filename, "utf8": bool(info.flag_bits & 0x800),
                "year": info.date_time[0], "time": list(info.date_time), "ok": ok,
                "stored": info.compress_type == zipfile.ZIP_STORED,
                "size": info.file_size})
print(json.dumps({"entries": out, "bad": z.testzip()}))
)";
    // The script prints one JSON document on standard output, which is parsed below.
    auto [code, output] = PythonScripts::Shared().Run(script, {archive.string()});
    EXPECT_EQ(code, 0) << output;
    // On a failed run the result is null JSON, so the caller's contains("entries") assertion fails
    // instead of parse throwing on error text.
    return code == 0 ? nlohmann::json::parse(output) : nlohmann::json();
}

// The text of the first element of that name.
std::string Element(const std::string& xml, const std::string& name)
{
    std::smatch match;
    // Attributes after the tag name are allowed and the text up to the first '<' is captured, so
    // only elements holding plain text match: for name X and "<X a=\"1\">2.5</X>" the result is
    // "2.5". The name goes into the pattern unescaped, so only plain element names belong here.
    const std::regex pattern("<" + name + "(?: [^>]*)?>([^<]*)</" + name + ">");
    // "(none)" comes back when nothing matches, so a missing element fails the equality checks
    // with a visible value.
    return std::regex_search(xml, match, pattern) ? match[1].str() : std::string("(none)");
}

size_t Count(const std::string& text, const std::string& what)
{
    size_t n = 0;
    // The search resumes one character past each hit, so overlapping occurrences count:
    // Count("aaa", "aa") is 2.
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

// Each test opens models through scripts, makes or imports topics through the probe plugin's
// exported functions, and exports with the answers to message boxes queued in advance.
class BcfExportHostTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Without the shared models the tests are skipped, not failed.
        if (!fs::exists(kArchitectural) || !fs::exists(kMep))
            GTEST_SKIP() << "shared models not found under " << kShared;
        // Settings stay in the test's folder, and the recorded message boxes and queued answers
        // are cleared so nothing from an earlier test is seen.
        KeepSettingsInTestFolder();
        pal::ClearShownMessageBoxes();
        pal::ClearMessageBoxAnswers();
        // A fake plugin is registered before the probe is loaded; the probe's entry points are
        // then found by name.
        m_host.AddFakePlugin("korvane.dll");
        talmora::LoadedPlugin& probe = m_host.LoadPlugin(AMBRELON_PROBE_PATH);
        m_export = Find<bool (*)(const char16_t*, int32_t)>(probe, "probe_export_bcf");
        m_newTopic = Find<Topic* (*)()>(probe, "probe_new_topic");
        m_newComment = Find<void (*)(int32_t)>(probe, "probe_new_comment");
        m_import = Find<void (*)(const char16_t*)>(probe, "probe_import_bcf");
        // A missing entry point ends the test here, before a null pointer could be called.
        ASSERT_TRUE(m_export && m_newTopic && m_newComment && m_import);
    }
    void TearDown() override
    {
        pal::ClearMessageBoxAnswers();
        m_host.UnloadPlugins();
    }
    template <class F>
    F Find(talmora::LoadedPlugin& plugin, const char* name)
    {
        // dlsym gives null for a missing symbol, and the cast keeps it a null function pointer.
        return reinterpret_cast<F>(dlsym(plugin.handle, name));
    }
    // Scripts run with the test's folder as their folder, under a fixed session name.
    void Run(const std::string& script) { m_runner.RunText(script, CaseFolder().string(), "session.tls"); }
    // Exports, answering the question about packing the model when one is asked.
    bool Export(const fs::path& path, int32_t format, bool pack = true)
    {
        pal::ClearShownMessageBoxes();
        // Format 1 (BCF 1.0) asks nothing about packing the model, so an answer is queued only for
        // the other formats: IDYES packs the model into the archive, IDNO leaves it out.
        if (format != 1) pal::PushMessageBoxAnswer(pack ? IDYES : IDNO);
        const bool ok = m_export(pal::FromUtf8(path.string()).c_str(), format);
        // No queued answer may be left: for formats 2 and 3 this proves the question was asked.
        EXPECT_EQ(pal::PendingMessageBoxAnswers(), 0u);
        // Leftover answers are dropped so that a failed expectation cannot feed the next message
        // box.
        pal::ClearMessageBoxAnswers();
        return ok;
    }
    // Two topics on the door: the first described, labelled and with a comment viewpoint that
    // selects, hides and colours, the second plain.
    void MakeTopics()
    {
        // The topic is made while the building is selected, so the topic's own viewpoint holds
        // that selection.
        Run("select " + std::string(kBuilding) + "\n");
        Topic* first = m_newTopic();
        // The umbrella sign takes three bytes in UTF-8 and the umlaut two, checked byte for byte
        // in the exported markup; the description's & and < exercise XML escaping.
        first->Title = u"T\u00fcr zu schmal \u2602";
        first->Description = u"Fluchtweg pr\u00fcfen & <messen>";
        first->Labels = {u"Architecture"};
        first->AssignedTo = u"ewa";
        // The comment's viewpoint is taken after hiding, colouring and clipping, so it differs
        // from the topic's own.
        Run("hide " + std::string(kBuilding) + "\ncolor selection #FF8000\nclip 0 0 1 0 0 2500\n");
        m_newComment(0);
        first->Comments.back()->CommentText = u"zu eng";
        // The view is reset before the second topic, which therefore starts plain.
        Run("show all\nclip none\nselect none\n");
        Topic* second = m_newTopic();
        second->Title = u"Second";
    }
    void ExpectValid(const fs::path& archive, const char* version)
    {
        // Without the schemas folder the check is reported on standard output and skipped, not
        // failed.
        if (!fs::exists(kSchemas))
        {
            std::printf("%s missing: schemas not checked\n", kSchemas.c_str());
            return;
        }
        // BcfProblems returns an empty string when every document of the archive validates against
        // the schemas of that version.
        EXPECT_EQ(BcfProblems(archive, version, kSchemas), "");
    }

    // Members are built in declaration order: the stream before the host and runner that take it,
    // and the host before the runner that takes it.
    std::ostringstream m_out;
    Talmora m_host{m_out};
    talmora::ScriptRunner m_runner{m_host, m_out};
    // The probe's entry points, null until SetUp finds them.
    bool (*m_export)(const char16_t*, int32_t) = nullptr;
    Topic* (*m_newTopic)() = nullptr;
    void (*m_newComment)(int32_t) = nullptr;
    void (*m_import)(const char16_t*) = nullptr;
};

TEST_F(BcfExportHostTest, AStoreWithoutTopicsGivesTheRootDocumentsOnly)
{
    Run("open " + kArchitectural + "\n");
    // Format 2 writes BCF 2.1, 3 writes 2.0 and 1 writes 1.0; a 2.x archive without topics holds
    // just the three root documents, and a 1.0 archive none at all.
    struct Case
    {
        int32_t format;
        const char* file;
        std::vector<std::string> names;
        const char* version;
    } cases[] = {
        {2, "empty.bcf", {"bcf.version", "extensions.xsd", "project.bcfp"}, "2.1"},
        {3, "empty20.bcfzip", {"bcf.version", "extensions.xsd", "project.bcfp"}, "2.0"},
        {1, "empty10.bcfzip", {}, nullptr},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.file);
        const fs::path path = CaseFolder() / c.file;
        ASSERT_TRUE(Export(path, c.format));
        const Archive archive = ReadArchive(path);
        EXPECT_EQ(archive.names, c.names);
        // Only the 2.x exports ask about packing the model, so one message box for those and none
        // for 1.0.
        EXPECT_EQ(pal::ShownMessageBoxes().size(), c.format == 1 ? 0u : 1u) << "the question about the model";
        // The 1.0 case has no version to check, its archive being empty.
        if (!c.version) continue;
        ExpectValid(path, c.version);
        EXPECT_EQ(Element(archive["bcf.version"], "DetailedVersion"), c.version);
        // The version must appear both as DetailedVersion text and as the VersionId attribute.
        EXPECT_NE(archive["bcf.version"].find("VersionId=\"" + std::string(c.version) + "\""),
                  std::string::npos);
        const std::string& project = archive["project.bcfp"];
        EXPECT_EQ(Element(project, "ExtensionSchema"), "extensions.xsd");
        EXPECT_NE(project.find("<Project ProjectId=\""), std::string::npos) << project;
        const std::string& extensions = archive["extensions.xsd"];
        // The extensions schema redefines the markup schema's types, so the labels' type and the
        // status value "In Progress" must appear in it.
        EXPECT_NE(extensions.find("<xs:redefine schemaLocation=\"markup.xsd\">"), std::string::npos)
            << extensions;
        EXPECT_NE(extensions.find("<xs:simpleType name=\"TopicLabel\">"), std::string::npos);
        EXPECT_NE(extensions.find("<xs:enumeration value=\"In Progress\"/>"), std::string::npos);
    }
}

TEST_F(BcfExportHostTest, ArchivesValidateAndReadBackInPython)
{
    Run("open " + kArchitectural + "\n");
    MakeTopics();
    // The export changes the view to take snapshots and must put it back, so the view's bytes are
    // kept here and compared after each format.
    const std::vector<uint8_t> view = m_host.View().Serialize();
    for (auto [format, version] : {std::pair{2, "2.1"}, std::pair{3, "2.0"}})
    {
        SCOPED_TRACE(version);
        const fs::path path = CaseFolder() / (std::string("topics_") + version + ".bcf");
        ASSERT_TRUE(Export(path, format));
        EXPECT_TRUE(pal::ShownMessageBoxes().size() == 1u);
        EXPECT_EQ(m_host.View().Serialize(), view) << "the user's view is back";
        ExpectValid(path, version);

        const Archive archive = ReadArchive(path);
        ASSERT_GE(archive.names.size(), 10u);
        // The first three entries are the root documents, so entry 3 is the first topic's
        // snapshot; its first 37 characters are the 36-character GUID and the slash, the topic's
        // folder.
        const std::string first = archive.names[3].substr(0, 37);
        EXPECT_EQ(archive.names[3], first + "snapshot.png");
        // The packed model comes right after the first snapshot and before the first markup, once
        // per archive, byte for byte as on disk.
        EXPECT_EQ(archive.names[4], "Architectural.ifc") << "packed once, before the first markup";
        EXPECT_EQ(archive[archive.names[4]], ReadFileBytes(kArchitectural));
        EXPECT_EQ(archive.names[5], first + "markup.bcf");
        // Then come the comment's viewpoint and snapshot under suffixed names, then the topic's
        // own viewpoint.
        EXPECT_TRUE(archive.names[6].starts_with(first + "viewpoint_"));
        EXPECT_TRUE(archive.names[7].starts_with(first + "snapshot_"));
        EXPECT_EQ(archive.names[8], first + "viewpoint.bcfv");

        const std::string& markup = archive[first + "markup.bcf"];
        EXPECT_TRUE(markup.starts_with("<?xml version=\"1.0\" encoding=\"UTF-8\"?>")) << markup.substr(0, 60);
        EXPECT_NE(markup.find("T\xC3\xBCr zu schmal \xE2\x98\x82"), std::string::npos) << "UTF-8 text";
        EXPECT_NE(markup.find("isExternal=\"false\""), std::string::npos);
        EXPECT_EQ(Element(markup, "Reference"), "Architectural.ifc");
        // The last Comment element starts before the first Viewpoints element.
        EXPECT_LT(markup.rfind("<Comment Guid"), markup.find("<Viewpoints")) << "comments before viewpoints";
        EXPECT_EQ(Count(markup, "<Viewpoints "), 2u) << "the topic's own and the comment's";
        // The last entry is the second topic's viewpoint, so the one before it is that topic's
        // markup.
        EXPECT_EQ(Count(archive[archive.names[archive.names.size() - 2]], "<Viewpoints "), 1u)
            << "second topic: its own only";
        // Every entry sits at the root or one folder deep.
        for (const std::string& name : archive.names)
            EXPECT_LE(Count(name, "/"), 1u) << name;

        const std::string& comment = archive[archive.names[6]];
        // Only the 2.1 comment viewpoint has a Guid attribute on VisualizationInfo and a
        // Visibility element; the clipping plane is written in both versions.
        EXPECT_EQ(comment.find("<VisualizationInfo Guid=\"") != std::string::npos, format == 2) << comment;
        EXPECT_EQ(comment.find("<Visibility") != std::string::npos, format == 2);
        EXPECT_NE(comment.find("<ClippingPlane>"), std::string::npos);

        const nlohmann::json listing = PythonListing(path);
        ASSERT_TRUE(listing.contains("entries"));
        // Null means Python's testzip found no entry with a bad CRC.
        EXPECT_TRUE(listing["bad"].is_null()) << "CRCs";
        ASSERT_EQ(listing["entries"].size(), archive.names.size());
        // Entry times are checked against the current local year.
        const int year = []
        {
            std::time_t now = std::time(nullptr);
            std::tm local{};
            localtime_r(&now, &local);
            return local.tm_year + 1900;
        }();
        for (size_t i = 0; i < archive.names.size(); ++i)
        {
            const nlohmann::json& entry = listing["entries"][i];
            EXPECT_EQ(entry["name"], archive.names[i]);
            EXPECT_TRUE(entry["utf8"].get<bool>()) << archive.names[i];
            EXPECT_EQ(entry["year"], year) << archive.names[i];
            EXPECT_TRUE(entry["ok"].get<bool>()) << archive.names[i];
            // PNG snapshots are stored uncompressed and every other entry compressed.
            EXPECT_EQ(entry["stored"].get<bool>(), archive.names[i].ends_with(".png")) << archive.names[i];
        }
    }
}

TEST_F(BcfExportHostTest, AModelInMillimetresExportsMetres)
{
    Run("open " + kArchitectural + "\n");
    // A unit factor of 0.001 means the model is in millimetres, so 1000 must be written as 1
    // metre.
    ASSERT_EQ(m_host.UnitFactor(), 0.001);
    // The camera's last value shows in the written element: 60, 90 and 20 give perspective angles
    // of 60, 60 and 45, and 0 gives an orthogonal camera whose ViewToWorldScale for 0.5 is 0.001 /
    // 0.5 = 0.002.
    struct Case
    {
        const char* camera;
        const char* element;
        const char* scale; // the text of FieldOfView or ViewToWorldScale
    } cases[] = {
        {"1000 2000 3000 0 1 0 0 0 1 1 60", "PerspectiveCamera", "60"},
        {"1000 2000 3000 0 1 0 0 0 1 1 90", "PerspectiveCamera", "60"},
        {"1000 2000 3000 0 1 0 0 0 1 1 20", "PerspectiveCamera", "45"},
        {"1000 2000 3000 0 1 0 0 0 1 0.5 0", "OrthogonalCamera", "0.002000"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.camera);
        // The new topic takes this camera and clipping plane; both are reset before the export, so
        // the written values come from the topic, not the current view.
        Run(std::string("camera ") + c.camera + "\nclip 0 0 1 0 0 2500\n");
        m_newTopic();
        Run("clip none\ncamera 1 1 1 1 0 0 0 0 1 1 60\n");
        const fs::path path = CaseFolder() / "metres.bcf";
        ASSERT_TRUE(Export(path, 2, false));
        // Only the last case is validated; the comparison is of pointers into the same array, true
        // just for that element.
        if (c.camera == cases[std::size(cases) - 1].camera) ExpectValid(path, "2.1");
        const Archive archive = ReadArchive(path);
        // Each round adds a topic, and the newest topic's viewpoint is the archive's last entry.
        const std::string& view = archive[archive.names.back()];
        ASSERT_TRUE(archive.names.back().ends_with("/viewpoint.bcfv"));
        EXPECT_NE(view.find("<" + std::string(c.element) + ">"), std::string::npos) << view;
        // 1000, 2000 and 3000 millimetres are written as 1, 2 and 3 metres with six decimals.
        EXPECT_NE(
            view.find(
                "<CameraViewPoint>\n      <X>1.000000</X>\n      <Y>2.000000</Y>\n      <Z>3.000000</Z>"),
            std::string::npos)
            << view;
        EXPECT_EQ(Element(view, c.element[0] == 'P' ? "FieldOfView" : "ViewToWorldScale"), c.scale);
        // The plane at 2500 millimetres is written at 2.5 metres, and its direction is the
        // opposite of the clip's first three values, so 0 0 1 gives -0, -0 and -1.
        EXPECT_NE(
            view.find(
                "<Location>\n        <X>0.000000</X>\n        <Y>0.000000</Y>\n        <Z>2.500000</Z>"),
            std::string::npos)
            << view;
        EXPECT_NE(
            view.find(
                "<Direction>\n        <X>-0.000000</X>\n        <Y>-0.000000</Y>\n        <Z>-1.000000</Z>"),
            std::string::npos)
            << view;
        // Exported without packing: the newest markup has no isExternal attribute and the archive
        // no model entry.
        EXPECT_EQ(Count(archive[archive.names[archive.names.size() - 2]], "isExternal"), 0u) << "not packed";
        EXPECT_FALSE(archive.Has("Architectural.ifc"));
        // The camera is reset again so the next case starts from the same view.
        Run("camera 1 1 1 1 0 0 0 0 1 1 60\n");
    }
}

TEST_F(BcfExportHostTest, Bcf10FollowsItsTables)
{
    // Two models are open, so each markup's header lists two files.
    Run("open " + kArchitectural + "\nadd " + kMep + "\n");
    MakeTopics();
    const fs::path path = CaseFolder() / "old.bcfzip";
    ASSERT_TRUE(Export(path, 1));
    // BCF 1.0 always packs the model, so no question is asked.
    EXPECT_TRUE(pal::ShownMessageBoxes().empty()) << "no question: the model is always packed";
    const Archive archive = ReadArchive(path);
    ASSERT_EQ(archive.names.size(), 7u);
    // Entry 0 is the first topic's snapshot and entry 4 the second topic's; 37 characters take the
    // GUID and the slash.
    const std::string first = archive.names[0].substr(0, 37);
    const std::string second = archive.names[4].substr(0, 37);
    EXPECT_EQ(archive.names,
              (std::vector<std::string>{first + "snapshot.png", "Architectural.ifc", first + "markup.bcf",
                                        first + "viewpoint.bcfv", second + "snapshot.png",
                                        second + "markup.bcf", second + "viewpoint.bcfv"}));

    const std::string& markup = archive[first + "markup.bcf"];
    // Two models: two files of the same name, the first packed.
    EXPECT_EQ(Count(markup, "<File "), 2u) << markup;
    EXPECT_EQ(Count(markup, "<Filename>Architectural.ifc</Filename>"), 2u);
    // Only one of the two File elements is marked as packed and references the archive's entry.
    EXPECT_EQ(Count(markup, "isExternal=\"false\""), 1u);
    EXPECT_EQ(Count(markup, "<Reference>"), 1u);
    EXPECT_EQ(Count(archive[second + "markup.bcf"], "isExternal"), 0u) << "packed once per archive";
    std::smatch projects;
    // Two IfcProject values of 22 characters each, the length of an IFC GUID, must name different
    // projects.
    ASSERT_TRUE(
        std::regex_search(markup, projects, std::regex("IfcProject=\"(.{22})\"[^]*IfcProject=\"(.{22})\"")));
    EXPECT_NE(projects[1].str(), projects[2].str());
    // The topic: its GUID and title only; the description as a first comment, then the comment.
    EXPECT_NE(markup.find("<Topic Guid=\"" + first.substr(0, 36) + "\">"), std::string::npos);
    EXPECT_EQ(Count(markup, "<Comment Guid="), 2u);
    // The description becomes a comment, escaped for XML, ahead of the user's comment; 1.0 markup
    // gets no Viewpoints or Description element.
    const size_t description = markup.find("Fluchtweg pr\xC3\xBC"
                                           "fen &amp; &lt;messen&gt;");
    EXPECT_NE(description, std::string::npos);
    EXPECT_LT(description, markup.find("zu eng"));
    EXPECT_EQ(markup.find("<Viewpoints"), std::string::npos);
    EXPECT_EQ(markup.find("<Description>"), std::string::npos);
    // Without a description the first comment still carries the topic's author and date.
    const std::string& plain = archive[second + "markup.bcf"];
    EXPECT_EQ(Count(plain, "<Comment Guid="), 1u) << plain;
    // The second topic has no description, yet its single comment is written with empty text to
    // carry the topic's author and date.
    EXPECT_NE(plain.find("<Comment></Comment>"), std::string::npos) << plain;
    const std::string& view = archive[first + "viewpoint.bcfv"];
    // The 1.0 viewpoint has no Guid attribute on VisualizationInfo.
    EXPECT_NE(view.find("<VisualizationInfo>"), std::string::npos) << view;
    EXPECT_NE(view.find("<PerspectiveCamera>"), std::string::npos);
}

TEST_F(BcfExportHostTest, AFailedExportLeavesThePreviousFile)
{
    // The model is copied into the test's folder so it can be deleted later without touching the
    // shared data.
    const fs::path model = CaseFolder() / "Model.ifc";
    fs::copy_file(kArchitectural, model, fs::copy_options::overwrite_existing);
    Run("open " + model.string() + "\n");
    MakeTopics();
    const fs::path path = CaseFolder() / "kept.bcf";
    ASSERT_TRUE(Export(path, 2));
    const std::string before = ReadFileBytes(path);
    // The first export packs the copied model, so the next one must read it again.
    ASSERT_TRUE(ReadArchive(path).Has("Model.ifc"));

    // The model file to pack is gone: the export fails, says so, and the archive stays.
    fs::remove(model);
    // The camera is moved first, so the view check below compares against a changed view.
    Run("camera 7 7 7 1 0 0 0 0 1 1 60\n");
    const std::vector<uint8_t> view = m_host.View().Serialize();
    EXPECT_FALSE(Export(path, 2));
    // The first box is the packing question, the second the failure report.
    ASSERT_EQ(pal::ShownMessageBoxes().size(), 2u);
    EXPECT_EQ(pal::ShownMessageBoxes()[1].text, u"The file could not be saved.");
    EXPECT_EQ(ReadFileBytes(path), before);
    EXPECT_EQ(m_host.View().Serialize(), view) << "the user's view is back";
    size_t files = 0;
    for (const auto& entry : fs::directory_iterator(CaseFolder()))
        files += entry.path().filename().string().starts_with("kept");
    EXPECT_EQ(files, 1u) << "no temporary file is left";

    // Without packing the same export succeeds.
    EXPECT_TRUE(Export(path, 2, false));
    EXPECT_FALSE(ReadArchive(path).Has("Model.ifc"));
}

// Pictures as other tools' archives bring them: a JPEG under "snapshot.png", and a PNG cut short.
// The cut one is told at the import and kept. Exported, every picture is the kind its name says:
// BCF 1.0 gets a PNG made of the JPEG (libpng decodes it, at the JPEG's size), BCF 2.x the JPEG
// under a JPEG name; the cut one goes into no archive, and the user hears which topic lost it. The
// 2.x archives validate.
TEST_F(BcfExportHostTest, EveryPictureWrittenIsTheKindItsNameSays)
{
    Run("open " + kArchitectural + "\n");
    const std::string jpegTopic = "0a1b2c3d-4e5f-4a6b-8c7d-0e1f2a3b4c5d";
    const std::string cutTopic = "11111111-2222-4333-8444-555555555555";
    // The JPEG is 64 by 48 pixels; the PNG is 20 by 16 and cut to two thirds of its bytes, 300
    // bytes becoming 200, so the picture ends early.
    const int width = 64, height = 48;
    const std::string jpeg = testkit::GradientJpeg(width, height);
    const std::string png = testkit::NoisePng(20, 16, 5);
    const std::string cut = png.substr(0, png.size() * 2 / 3);
    auto markup = [](const std::string& guid, const std::string& title)
    {
        return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Markup><Topic Guid=\"" + guid + "\"><Title>" +
               title +
               "</Title><CreationDate>2021-03-04T05:06:07Z</CreationDate><CreationAuthor>ewa"
               "</CreationAuthor></Topic></Markup>";
    };
    const fs::path source = CaseFolder() / "pictures.bcf";
    // A hand-built 2.1 archive with two topics, each holding a picture under the name
    // snapshot.png.
    std::ofstream(source, std::ios::binary) << BuildRawZip(
        {Entry("bcf.version", "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Version VersionId=\"2.1\"/>"),
         Entry(jpegTopic + "/markup.bcf", markup(jpegTopic, "Photo")),
         Entry(jpegTopic + "/snapshot.png", jpeg, false),
         Entry(cutTopic + "/markup.bcf", markup(cutTopic, "Cut")),
         Entry(cutTopic + "/snapshot.png", cut, false)});
    pal::ClearShownMessageBoxes();
    m_import(pal::FromUtf8(source.string()).c_str());
    // The import reports only the cut picture, naming its topic by title and GUID and not naming
    // the JPEG's topic.
    ASSERT_EQ(pal::ShownMessageBoxes().size(), 1u);
    const std::string told = pal::ToUtf8(pal::ShownMessageBoxes()[0].text);
    EXPECT_NE(told.find("\"Cut\" (" + cutTopic + ")"), std::string::npos) << told;
    EXPECT_EQ(told.find("Photo"), std::string::npos) << told;

    for (auto [format, version] : {std::pair{1, "1.0"}, std::pair{2, "2.1"}, std::pair{3, "2.0"}})
    {
        SCOPED_TRACE(version);
        const fs::path path = CaseFolder() / (std::string("pictures") + version + ".bcfzip");
        ASSERT_TRUE(Export(path, format, false));
        // The question about the model, when one is asked, then what was left out.
        ASSERT_FALSE(pal::ShownMessageBoxes().empty());
        const std::string leftOut = pal::ToUtf8(pal::ShownMessageBoxes().back().text);
        EXPECT_NE(leftOut.find("\"Cut\" (" + cutTopic + ")"), std::string::npos) << leftOut;
        EXPECT_EQ(leftOut.find("Photo"), std::string::npos) << leftOut;
        const Archive archive = ReadArchive(path);
        for (const std::string& name : archive.names)
        {
            // The cut bytes must appear under no name in any archive.
            EXPECT_NE(archive[name], cut) << name;
            EXPECT_FALSE(name.starts_with(cutTopic + "/snapshot")) << name;
        }
        if (format == 1)
        {
            ASSERT_TRUE(archive.Has(jpegTopic + "/snapshot.png"));
            // BCF 1.0 keeps the name snapshot.png, so the JPEG is turned into PNG data that must
            // decode at the JPEG's 64 by 48.
            const std::optional<testkit::DecodedPng> decoded =
                testkit::DecodePng(archive[jpegTopic + "/snapshot.png"]);
            ASSERT_TRUE(decoded) << "libpng decodes the snapshot";
            EXPECT_EQ(decoded->width, unsigned{width});
            EXPECT_EQ(decoded->height, unsigned{height});
            const std::vector<int> corner = decoded->At(width - 1, height - 1);
            // The bottom-right pixel must be within 16 of 251, 249 and 90 per channel, leaving
            // room for the JPEG's loss.
            EXPECT_NEAR(corner[0], 251, 16);
            EXPECT_NEAR(corner[1], 249, 16);
            EXPECT_NEAR(corner[2], 90, 16);
            continue;
        }
        ExpectValid(path, version);
        EXPECT_FALSE(archive.Has(jpegTopic + "/snapshot.png"));
        // In 2.x the JPEG's bytes go unchanged under a .jpg name, which the markup's Snapshot
        // element names; the cut topic's markup names no snapshot.
        ASSERT_TRUE(archive.Has(jpegTopic + "/snapshot.jpg"));
        EXPECT_EQ(archive[jpegTopic + "/snapshot.jpg"], jpeg);
        EXPECT_NE(archive[jpegTopic + "/markup.bcf"].find("<Snapshot>snapshot.jpg</Snapshot>"),
                  std::string::npos);
        EXPECT_EQ(archive[cutTopic + "/markup.bcf"].find("<Snapshot>"), std::string::npos);
    }
}

} // namespace
