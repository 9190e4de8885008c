/*
 * Tests the plugin's TLF reader and writer against fake viewer entry functions kept in a global
 * Project. It also tests saving and loading comment viewpoint pictures and view states as separate
 * entries next to the comments document. The fakes log each begin call, refuse another pid or any
 * request outside a load or save, and keep entries in a map from name to bytes. A second Project
 * copies that map to stand for the reopened file. g_project must point at a live Project while the
 * fakes are planted.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "archive/file_tlf_reader.h"
#include "archive/file_tlf_writer.h"
#include "archive/tests/entry_streams.h"
#include "archive/tests/test_files.h"
#include "model/comment.h"
#include "model/comment_viewpoint_entries.h"
#include "model/plugin_tlf_reader.h"
#include "model/plugin_tlf_writer.h"
#include "model/topic.h"
#include "sdk/tests/api_pointer_guard.h"

namespace
{

// The prefix of the plugin's entries in the viewer's project file.
const UnicodeString kPrefix = u"ambrelon/";

// The viewer's entry functions over a project's named entries, as the viewer offers them: readable
// while a project loads, writable while one saves.
struct Project
{
    // Keys are full names including the plugin prefix, as the logged calls show.
    std::map<std::string, std::vector<uint8_t>> entries;
    bool loading = false;
    bool saving = false;
    // Points at the entry opened by the last begin_read_tlf, or null when that call was refused or
    // found nothing, so reads then return 0 and the size is 0.
    const std::vector<uint8_t>* reading = nullptr;
    size_t offset = 0;
    // Name of the entry now being written; while it is empty, p_write_tlf refuses.
    std::string writing;
    // Every begin call is logged, including refused ones, because logging happens before the
    // checks.
    std::vector<std::string> calls;
};
// The planted lambdas reach the current project only through this global.
Project* g_project = nullptr;
// Only this variable's address is accepted as the project id.
int g_pid = 0;

void PlantProjectFunctions()
{
    viewer::p_begin_read_tlf = [](void* pid, const char16_t* name)
    {
        g_project->calls.push_back("begin_read_tlf " + pal::ToUtf8(name));
        // The read state is reset before the checks, so a refused begin cannot leave the previous
        // entry readable.
        g_project->reading = nullptr;
        g_project->offset = 0;
        if (pid != &g_pid || !g_project->loading) return false;
        auto it = g_project->entries.find(pal::ToUtf8(name));
        if (it == g_project->entries.end()) return false;
        g_project->reading = &it->second;
        return true;
    };
    viewer::p_read_tlf = [](void*, void* buffer, uint32_t size) -> int32_t
    {
        if (!g_project->reading) return 0;
        // Copies at most what remains. For a 3-byte entry, reads of size 2 return 2, then 1, then
        // 0 at the end.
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
        // Emptying the entry on begin makes a second save of the same name replace the bytes, not
        // append to them.
        g_project->entries[g_project->writing].clear();
        return true;
    };
    viewer::p_write_tlf = [](void*, const void* buffer, uint32_t size)
    {
        if (!g_project->saving || g_project->writing.empty()) return false;
        auto bytes = static_cast<const uint8_t*>(buffer);
        auto& entry = g_project->entries[g_project->writing];
        entry.insert(entry.end(), bytes, bytes + size);
        return true;
    };
}

} // namespace

TEST(PluginTLF, AdaptersOverTheHostsProjectFile)
{
    ApiPointerGuard guard;
    Project project;
    g_project = &project;
    PlantProjectFunctions();

    const std::string xml = "<AMBRELON Version=\"2\"/>";
    // The writer's begin calls succeed only while this flag is set.
    project.saving = true;
    {
        PluginTLFWriter writer(&g_pid, kPrefix);
        EXPECT_TRUE(WriteWhole(writer, u"comments.xml", xml));
        // A non-ASCII name and bytes containing NUL check the UTF-16 to UTF-8 name conversion and
        // binary transfer.
        EXPECT_TRUE(WriteWhole(writer, u"Ž1.vs", std::string("\0\1\2", 3)));
        // A null name is refused before the viewer is asked, since project.calls below lists only
        // two begin_write_tlf calls.
        EXPECT_FALSE(writer.begin_write_tlf(nullptr));
    }
    project.saving = false;

    // The project opens again with the entries it was saved with.
    Project loaded;
    g_project = &loaded;
    // Copying the saved map stands for reopening the same project file.
    loaded.entries = project.entries;
    loaded.loading = true;
    PluginTLFReader reader(&g_pid, kPrefix);
    EXPECT_EQ(ReadWhole(reader, u"comments.xml"), xml);
    EXPECT_EQ(ReadWhole(reader, u"Ž1.vs"), std::string("\0\1\2", 3));
    // An entry that was never saved yields ReadWhole's "<missing>" result.
    EXPECT_EQ(ReadWhole(reader, u"absent.png"), "<missing>");
    // Like the writer, the reader refuses a null name without calling the viewer; loaded.calls
    // holds three entries.
    EXPECT_FALSE(reader.begin_read_tlf(nullptr));
    EXPECT_EQ(project.calls, (std::vector<std::string>{"begin_write_tlf ambrelon/comments.xml",
                                                       "begin_write_tlf ambrelon/Ž1.vs"}));
    EXPECT_EQ(loaded.calls, (std::vector<std::string>{"begin_read_tlf ambrelon/comments.xml",
                                                      "begin_read_tlf ambrelon/Ž1.vs",
                                                      "begin_read_tlf ambrelon/absent.png"}));
    // Outside the viewer's save, its answer is passed on.
    PluginTLFWriter late(&g_pid, kPrefix);
    // g_project now points at loaded, whose saving flag is false, so the viewer refuses and the
    // writer passes the false on.
    EXPECT_FALSE(late.begin_write_tlf(u"comments.xml"));
    // Cleared because both Projects go out of scope at the end of the test.
    g_project = nullptr;
}

// Three comments cover the cases: one with picture and view state, one with an empty view state,
// and one with no viewpoint.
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
        FileTLFWriter writer(U(path), kPrefix, true);
        // The entry writer is finished before the file writer, and the block closes both before
        // FileTLFReader opens the same path.
        SharedEntryWriter entries(writer);
        ASSERT_TRUE(SaveCommentViewpointEntries(store, entries));
        ASSERT_TRUE(entries.Finish());
        ASSERT_TRUE(writer.finish());
    }
    FileTLFReader reader(U(path), kPrefix);
    std::vector<UnicodeString> names;
    reader.get_file_list(names);
    // Entries are named by the viewpoint's Guid, giving <guid>.png for the picture and <guid>.vs
    // for the view state.
    const std::string guid = pal::ToUtf8(with->Viewpoint->Guid.u16());
    EXPECT_EQ(Utf8(names),
              (std::vector<std::string>{"ambrelon/" + guid + ".png", "ambrelon/" + guid + ".vs"}))
        << "nothing for an empty view state or a comment without viewpoint";

    // A store read back from the document gets the entries and the viewer's handle.
    TLCommentFile back;
    Topic* readTopic = back.CreateTopic();
    // The new viewpoints carry only the saved Guids and a null pid, so loading must match entries
    // by Guid.
    for (Comment* original : {with, empty})
    {
        Comment* comment = back.CreateComment(readTopic);
        comment->Viewpoint = std::make_unique<Viewpoint>(original->Viewpoint->Guid, nullptr);
    }
    SharedEntries entries(reader);
    // The pid passed here is given to every loaded viewpoint, including one that found no entries.
    LoadCommentViewpointEntries(back, entries, &g_pid);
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
