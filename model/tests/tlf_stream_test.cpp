#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "host/tlf_file.h"
#include "model/comment.h"
#include "model/comment_viewpoint_entries.h"
#include "model/file_tlf_reader.h"
#include "model/file_tlf_writer.h"
#include "model/plugin_tlf_reader.h"
#include "model/plugin_tlf_writer.h"
#include "model/tests/raw_zip.h"
#include "model/tests/test_files.h"
#include "model/tlf_entry.h"
#include "model/topic.h"
#include "plugin/plugin.h"
#include "sdk/tests/api_pointer_guard.h"

namespace
{

UnicodeString U(const std::string& utf8)
{
    return UnicodeString(pal::FromUtf8(utf8));
}

// Reads an entry the way the storage code does: begin, size, one read of that size.
std::string ReadWhole(TLFReader& reader, const char16_t* name)
{
    if (!reader.begin_read_tlf(name)) return "<missing>";
    std::string data(reader.get_tlf_size(), '\0');
    if (data.empty()) return "";
    int32_t got = reader.read_tlf(data.data(), static_cast<uint32_t>(data.size()));
    return got == static_cast<int32_t>(data.size()) ? data : "<read failed>";
}

bool WriteWhole(TLFWriter& writer, const char16_t* name, std::string data)
{
    return writer.begin_write_tlf(name) && writer.write_tlf(data.data(), static_cast<uint32_t>(data.size()));
}

std::string Text(TMemoryStream& stream)
{
    const char* data = static_cast<const char*>(stream.Memory());
    return data ? std::string(data, static_cast<size_t>(stream.Size())) : std::string();
}

std::vector<std::string> Utf8(const std::vector<UnicodeString>& names)
{
    std::vector<std::string> out;
    for (const UnicodeString& name : names)
        out.push_back(pal::ToUtf8(name.c_str()));
    return out;
}

} // namespace

TEST(FileTLF, EntriesRoundTripThroughAnArchive)
{
    ScratchFolder dir;
    std::string path = dir / "own.comments2";
    const std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><AMBRELON Version=\"2\"/>";
    const std::string png(70000, '\x89');
    {
        FileTLFWriter writer(U(path), Plugin::TlfSubDirectory, true);
        EXPECT_EQ(writer.get_file_format(), FileFormat::OwnDocument);
        EXPECT_TRUE(WriteWhole(writer, u"comments.xml", xml));
        EXPECT_TRUE(WriteWhole(writer, u"Půdorys ĚŠČ.png", png));
        EXPECT_TRUE(WriteWhole(writer, u"ABC.vs", "")) << "an empty entry is an entry";
        EXPECT_TRUE(writer.finish());
    }
    FileTLFReader reader(U(path), Plugin::TlfSubDirectory);
    EXPECT_EQ(reader.get_tlf_size(), 0u) << "no current entry yet";
    std::vector<UnicodeString> names{u"stale"};
    reader.get_file_list(names);
    EXPECT_EQ(Utf8(names), (std::vector<std::string>{"ambrelon/comments.xml", "ambrelon/Půdorys ĚŠČ.png",
                                                     "ambrelon/ABC.vs"}));
    EXPECT_EQ(ReadWhole(reader, u"comments.xml"), xml);
    EXPECT_EQ(ReadWhole(reader, u"COMMENTS.XML"), xml);
    EXPECT_EQ(ReadWhole(reader, u"Půdorys ĚŠČ.png"), png);
    EXPECT_EQ(ReadWhole(reader, u"abc.vs"), "");
    EXPECT_EQ(ReadWhole(reader, u"missing.png"), "<missing>");
    EXPECT_EQ(reader.get_tlf_size(), 0u) << "a failed begin leaves no current entry";
    EXPECT_FALSE(reader.begin_read_tlf(nullptr));
    char byte;
    EXPECT_EQ(reader.read_tlf(nullptr, 4), 0);
    EXPECT_EQ(reader.read_tlf(&byte, 0), 0);

    // A BCF reader has no prefix and carries the format it was given.
    FileTLFReader bcf(U(path), FileFormat::Bcf_2_1, u"");
    EXPECT_EQ(bcf.get_file_format(), FileFormat::Bcf_2_1);
    EXPECT_EQ(ReadWhole(bcf, u"ambrelon/comments.xml"), xml);
}

TEST(FileTLF, WithoutArchiveEverythingAnswersFalse)
{
    ScratchFolder dir;
    FileTLFReader empty(u"", Plugin::TlfSubDirectory);
    std::vector<UnicodeString> names{u"x"};
    empty.get_file_list(names);
    EXPECT_TRUE(names.empty());
    char buffer[4];
    EXPECT_FALSE(empty.begin_read_tlf(u"comments.xml"));
    EXPECT_EQ(empty.read_tlf(buffer, 4), 0);
    EXPECT_EQ(empty.get_tlf_size(), 0u);

    FileTLFWriter nowhere(u"", Plugin::TlfSubDirectory, true);
    EXPECT_FALSE(nowhere.begin_write_tlf(u"comments.xml"));
    EXPECT_FALSE(nowhere.finish());
    FileTLFWriter unopened(U(dir / "no/folder/x.comments2"), FileFormat::Bcf_2_0, u"", true);
    EXPECT_FALSE(unopened.begin_write_tlf(u"bcf.version"));
    EXPECT_FALSE(unopened.write_tlf(buffer, 4));
    EXPECT_FALSE(std::filesystem::exists(dir / "no"));
}

TEST(FileTLF, FailedSaveKeepsThePreviousFile)
{
    ScratchFolder dir;
    std::string path = dir / "kept.comments2";
    {
        FileTLFWriter writer(U(path), Plugin::TlfSubDirectory, true);
        ASSERT_TRUE(WriteWhole(writer, u"comments.xml", "<old/>"));
        EXPECT_TRUE(writer.finish());
    }
    const std::string previous = ReadFileBytes(path);
    {
        // The archive layer fails: the writer answers false and the file stays.
        FileTLFWriter writer(U(path), Plugin::TlfSubDirectory, true);
        ASSERT_TRUE(WriteWhole(writer, u"comments.xml", "<new/>"));
        EXPECT_FALSE(writer.write_tlf(nullptr, 8));
        EXPECT_FALSE(WriteWhole(writer, u"A.png", "png"));
        EXPECT_FALSE(writer.finish());
    }
    EXPECT_EQ(ReadFileBytes(path), previous);
    {
        // A refused name fails the save as well.
        FileTLFWriter writer(U(path), Plugin::TlfSubDirectory, true);
        ASSERT_TRUE(WriteWhole(writer, u"comments.xml", "<new/>"));
        EXPECT_FALSE(writer.begin_write_tlf(nullptr));
    }
    EXPECT_EQ(ReadFileBytes(path), previous);
    {
        // The save fails elsewhere and gives the archive up.
        FileTLFWriter writer(U(path), Plugin::TlfSubDirectory, true);
        ASSERT_TRUE(WriteWhole(writer, u"comments.xml", "<newer/>"));
        writer.abandon();
    }
    EXPECT_EQ(ReadFileBytes(path), previous);
    FileTLFReader reader(U(path), Plugin::TlfSubDirectory);
    EXPECT_EQ(ReadWhole(reader, u"comments.xml"), "<old/>");
}

namespace
{

// The viewer's entry functions over a project file of the stand-in host, as the host offers them:
// readable while a project loads, writable while one saves.
struct Project
{
    talmora::TlfFile file;
    bool loading = false;
    bool saving = false;
    const std::vector<uint8_t>* reading = nullptr;
    size_t offset = 0;
    std::string writing;
    std::vector<std::string> calls;
};
Project* g_project = nullptr;
int g_pid = 0;

void PlantProjectFunctions()
{
    viewer::p_begin_read_tlf = [](void* pid, const char16_t* name)
    {
        g_project->calls.push_back("begin_read_tlf " + pal::ToUtf8(name));
        g_project->reading = nullptr;
        g_project->offset = 0;
        if (pid != &g_pid || !g_project->loading) return false;
        auto it = g_project->file.entries.find(pal::ToUtf8(name));
        if (it == g_project->file.entries.end()) return false;
        g_project->reading = &it->second;
        return true;
    };
    viewer::p_read_tlf = [](void*, void* buffer, uint32_t size) -> int32_t
    {
        if (!g_project->reading) return 0;
        size_t n = std::min<size_t>(size, g_project->reading->size() - g_project->offset);
        std::copy_n(g_project->reading->data() + g_project->offset, n, static_cast<uint8_t*>(buffer));
        g_project->offset += n;
        return static_cast<int32_t>(n);
    };
    viewer::p_get_tlf_size = [](void*) -> uint32_t
    { return g_project->reading ? static_cast<uint32_t>(g_project->reading->size()) : 0; };
    viewer::p_begin_write_tlf = [](void* pid, const char16_t* name)
    {
        g_project->calls.push_back("begin_write_tlf " + pal::ToUtf8(name));
        if (pid != &g_pid || !g_project->saving) return false;
        g_project->writing = pal::ToUtf8(name);
        g_project->file.entries[g_project->writing].clear();
        return true;
    };
    viewer::p_write_tlf = [](void*, const void* buffer, uint32_t size)
    {
        if (!g_project->saving || g_project->writing.empty()) return false;
        auto bytes = static_cast<const uint8_t*>(buffer);
        auto& entry = g_project->file.entries[g_project->writing];
        entry.insert(entry.end(), bytes, bytes + size);
        return true;
    };
}

} // namespace

TEST(PluginTLF, AdaptersOverTheHostsProjectFile)
{
    ApiPointerGuard guard;
    ScratchFolder dir;
    Project project;
    g_project = &project;
    PlantProjectFunctions();

    const std::string xml = "<AMBRELON Version=\"2\"/>";
    project.saving = true;
    {
        PluginTLFWriter writer(&g_pid, Plugin::TlfSubDirectory);
        EXPECT_TRUE(WriteWhole(writer, u"comments.xml", xml));
        EXPECT_TRUE(WriteWhole(writer, u"Ž1.vs", std::string("\0\1\2", 3)));
        EXPECT_FALSE(writer.begin_write_tlf(nullptr));
    }
    project.saving = false;
    project.file.modelPaths = {"house.ifc"};
    project.file.Write(dir / "house.tlf");

    Project loaded;
    g_project = &loaded;
    loaded.file = talmora::TlfFile::Read(dir / "house.tlf");
    loaded.loading = true;
    PluginTLFReader reader(&g_pid, Plugin::TlfSubDirectory);
    EXPECT_EQ(ReadWhole(reader, u"comments.xml"), xml);
    EXPECT_EQ(ReadWhole(reader, u"Ž1.vs"), std::string("\0\1\2", 3));
    EXPECT_EQ(ReadWhole(reader, u"absent.png"), "<missing>");
    EXPECT_FALSE(reader.begin_read_tlf(nullptr));
    EXPECT_EQ(project.calls, (std::vector<std::string>{"begin_write_tlf ambrelon/comments.xml",
                                                       "begin_write_tlf ambrelon/Ž1.vs"}));
    EXPECT_EQ(loaded.calls, (std::vector<std::string>{"begin_read_tlf ambrelon/comments.xml",
                                                      "begin_read_tlf ambrelon/Ž1.vs",
                                                      "begin_read_tlf ambrelon/absent.png"}));
    // Outside the viewer's save, its answer is passed on.
    PluginTLFWriter late(&g_pid, Plugin::TlfSubDirectory);
    EXPECT_FALSE(late.begin_write_tlf(u"comments.xml"));
    g_project = nullptr;
}

TEST(CommentViewpointEntries, PicturesAndViewStatesTravelBesideTheDocument)
{
    ScratchFolder dir;
    std::string path = dir / "viewpoints.comments2";
    TLCommentFile store;
    Topic* topic = store.CreateTopic();
    Comment* with = store.CreateComment(topic);
    with->Viewpoint = std::make_unique<Viewpoint>(nullptr);
    const std::string png = "\x89PNG picture bytes";
    with->Viewpoint->Image = std::make_unique<TMemoryStream>();
    with->Viewpoint->Image->Write(png.data(), static_cast<int>(png.size()));
    with->Viewpoint->State = std::make_unique<std::vector<uint8_t>>(std::vector<uint8_t>{1, 2, 3});
    Comment* empty = store.CreateComment(topic);
    empty->Viewpoint = std::make_unique<Viewpoint>(nullptr);
    empty->Viewpoint->State = std::make_unique<std::vector<uint8_t>>();
    store.CreateComment(topic);
    {
        FileTLFWriter writer(U(path), Plugin::TlfSubDirectory, true);
        ASSERT_TRUE(SaveCommentViewpointEntries(store, writer));
        ASSERT_TRUE(writer.finish());
    }
    FileTLFReader reader(U(path), Plugin::TlfSubDirectory);
    std::vector<UnicodeString> names;
    reader.get_file_list(names);
    const std::string guid = pal::ToUtf8(with->Viewpoint->Guid.u16());
    EXPECT_EQ(Utf8(names),
              (std::vector<std::string>{"ambrelon/" + guid + ".png", "ambrelon/" + guid + ".vs"}))
        << "nothing for an empty view state or a comment without viewpoint";

    // A store read back from the document gets the entries and the viewer's handle.
    TLCommentFile back;
    Topic* readTopic = back.CreateTopic();
    for (Comment* original : {with, empty})
    {
        Comment* comment = back.CreateComment(readTopic);
        comment->Viewpoint = std::make_unique<Viewpoint>(original->Viewpoint->Guid, nullptr);
    }
    LoadCommentViewpointEntries(back, reader, &g_pid);
    Viewpoint& first = *readTopic->Comments[0]->Viewpoint;
    ASSERT_TRUE(first.Image);
    EXPECT_EQ(std::string(static_cast<const char*>(first.Image->Memory()), first.Image->Size()), png);
    ASSERT_TRUE(first.State);
    EXPECT_EQ(*first.State, (std::vector<uint8_t>{1, 2, 3}));
    EXPECT_EQ(first.pid, &g_pid);
    Viewpoint& second = *readTopic->Comments[1]->Viewpoint;
    EXPECT_FALSE(second.Image);
    EXPECT_FALSE(second.State);
    EXPECT_EQ(second.pid, &g_pid);
}

TEST(FileTLF, EntriesReadAheadAreTheEntriesReadAndDamageStaysDamage)
{
    ScratchFolder dir;
    const std::string path = dir / "ahead.bcf";
    // Enough entries for the workers to run ahead of the reader; one with a wrong CRC.
    std::vector<RawZipEntry> entries;
    std::vector<std::string> contents;
    for (int i = 0; i < 300; ++i)
    {
        std::string data(static_cast<size_t>(i * 37 % 5000), '\0');
        for (size_t k = 0; k < data.size(); ++k)
            data[k] = static_cast<char>((k * (i + 3)) >> 2);
        contents.push_back(data);
        entries.push_back(Entry("t/" + std::to_string(i) + (i % 3 ? ".bcfv" : ".png"), data, i % 3 != 0));
    }
    entries.push_back(Entry("t/damaged.bcfv", "<Damaged/>", true, 0x12345678u));
    WriteFileBytes(path, BuildRawZip(entries));

    FileTLFReader reader(U(path), FileFormat::Bcf_2_1, u"");
    std::vector<UnicodeString> names;
    reader.get_file_list(names);
    ASSERT_EQ(names.size(), entries.size());
    // Announced in archive order, except one entry left out.
    std::vector<UnicodeString> announced = names;
    announced.erase(announced.begin() + 150);
    reader.read_ahead(announced);

    auto asked = [&](int i) { return U("T/" + std::to_string(i) + (i % 3 ? ".BCFV" : ".PNG")); };
    // Taken out of order, one twice, the one not announced, through both kinds of target.
    std::vector<int> order;
    for (int i = 299; i >= 0; i -= 2)
        order.push_back(i);
    for (int i = 0; i < 300; i += 2)
        order.push_back(i);
    order.push_back(7);
    for (int i : order)
    {
        SCOPED_TRACE(i);
        if (i % 2)
        {
            TMemoryStream stream;
            ASSERT_EQ(ReadTlfEntry(reader, asked(i), kMaxDocumentEntry, stream), TlfEntry::Read);
            EXPECT_EQ(Text(stream), contents[i]);
            EXPECT_EQ(stream.Position(), 0);
        }
        else
        {
            std::vector<uint8_t> bytes;
            ASSERT_EQ(ReadTlfEntry(reader, asked(i), kMaxDocumentEntry, bytes), TlfEntry::Read);
            EXPECT_EQ(std::string(bytes.begin(), bytes.end()), contents[i]);
        }
    }
    TMemoryStream damaged;
    EXPECT_EQ(ReadTlfEntry(reader, u"t/damaged.bcfv", kMaxDocumentEntry, damaged), TlfEntry::Damaged);
    EXPECT_EQ(damaged.Size(), 0);
    // The per-kind limits hold for entries read ahead too.
    EXPECT_EQ(ReadTlfEntry(reader, u"t/1.bcfv", 10, damaged), TlfEntry::Damaged);
    // Reading ahead ends with the reader, or when told.
    reader.read_ahead({});
    EXPECT_EQ(ReadWhole(reader, u"t/4.bcfv"), contents[4]);
}
