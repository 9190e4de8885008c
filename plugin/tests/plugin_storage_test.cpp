// The plugin's entries: written and read back through the own container and through named entries
// kept in memory, with damaged, refused and oversized entries.

#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <map>
#include <new>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include <zlib.h>

#include "archive/file_tlf_reader.h"
#include "archive/file_tlf_writer.h"
#include "archive/shared_entries.h"
#include "archive/tlf_entry.h"
#include "model/model_text.h"
#include "platform/gfx/png_io.h"
#include "platform/rtl/codepage.h"
#include "platform/testkit/locale_scope.h"
#include "platform/testkit/no_new_threads.h"
#include "platform/testkit/picture_fixture.h"
#include "platform/testkit/resident_peak.h"
#include "platform/testkit/zone_scope.h"
#include "plugin/entry_storage.h"
#include "plugin/tests/archive_entries.h"
#include "plugin/tests/plugin_fixture.h"
#include "sdk/viewer_view_state.h"

namespace
{

// Named entries in memory; a reader and a writer at once, with faults on demand.
struct MemoryEntries : TLFReader, TLFWriter
{
    std::map<std::u16string, std::vector<uint8_t>> entries;
    std::vector<std::u16string> order;
    std::u16string current;
    int writesBeforeFailure = -1;
    bool outOfMemory = false;    // every write and read runs out of memory
    std::u16string announceHuge; // this entry claims a size beyond every limit
    std::u16string comeShort;    // this entry's read gives half of it

    bool begin_read_tlf(const char16_t* name) override
    {
        current = name;
        return entries.count(current) != 0;
    }
    uint32_t get_tlf_size() override
    {
        return current == announceHuge ? 0xFFFFFFF0u : static_cast<uint32_t>(entries[current].size());
    }
    int32_t read_tlf(void* buffer, uint32_t size) override
    {
        if (outOfMemory) throw std::bad_alloc();
        const std::vector<uint8_t>& bytes = entries[current];
        uint32_t n = std::min<uint32_t>(size, static_cast<uint32_t>(bytes.size()));
        if (current == comeShort) n /= 2;
        std::copy(bytes.begin(), bytes.begin() + n, static_cast<uint8_t*>(buffer));
        return static_cast<int32_t>(n);
    }
    bool begin_write_tlf(const char16_t* name) override
    {
        if (writesBeforeFailure == 0) return false;
        current = name;
        order.push_back(current);
        return true;
    }
    bool write_tlf(void* buffer, uint32_t size) override
    {
        if (outOfMemory) throw std::bad_alloc();
        if (writesBeforeFailure == 0) return false;
        if (writesBeforeFailure > 0) --writesBeforeFailure;
        const uint8_t* p = static_cast<const uint8_t*>(buffer);
        entries[current].assign(p, p + size);
        return true;
    }
    std::string Text(const std::u16string& name)
    {
        return std::string(entries[name].begin(), entries[name].end());
    }
};

// A PNG `seed` pixels wide: pictures are told apart by their width.
std::vector<uint8_t> PictureBytes(uint8_t seed)
{
    const pal::CairoSurfacePtr surface(cairo_image_surface_create(CAIRO_FORMAT_RGB24, seed, 2));
    std::vector<uint8_t> png;
    EXPECT_TRUE(pal::SavePngSurface(surface.get(), png));
    return png;
}

std::unique_ptr<TMemoryStream> Picture(uint8_t seed)
{
    auto stream = std::make_unique<TMemoryStream>();
    const std::vector<uint8_t> bytes = PictureBytes(seed);
    stream->Write(bytes.data(), static_cast<int>(bytes.size()));
    return stream;
}

// The seed of a picture made by Picture: the width its header gives.
int PictureSeed(const void* picture)
{
    const auto* bytes = static_cast<const uint8_t*>(picture);
    return bytes[16] << 24 | bytes[17] << 16 | bytes[18] << 8 | bytes[19];
}
int PictureSeed(const std::vector<uint8_t>& picture)
{
    return picture.size() < 24 ? -1 : PictureSeed(picture.data());
}

class PluginStorageTest : public PluginTest
{
protected:
    // Three topics: a full one, one without picture and view state, one with an empty view state.
    void Fill()
    {
        Topic* full = NewTopic(u"full");
        full->Description = u"with everything";
        full->Tooltip = std::make_unique<Tooltip>();
        full->Tooltip->X = 2.5;
        full->Tooltip->IfcGuid = u"3woirKUVTF1wlWXy6aBfQJ";
        Store().SetImageForTopic(full, Picture(1));
        Store().SetViewerStateForTopic(full,
                                       std::make_unique<std::vector<uint8_t>>(std::vector<uint8_t>{1, 2, 3}));
        Comment* comment = m_plugin->CreateCommentForTopic(full);
        comment->Viewpoint = std::make_unique<Viewpoint>(nullptr);
        comment->SetViewpointImage(Picture(2));
        comment->SetViewpointState(std::make_unique<std::vector<uint8_t>>(std::vector<uint8_t>{7, 7}));
        comment->Viewpoint->Selection = {0x100000004};
        NewTopic(u"bare");
        Topic* empty = NewTopic(u"empty state");
        Store().SetViewerStateForTopic(empty, std::make_unique<std::vector<uint8_t>>());
    }
    // A topic "A" whose comment viewpoint shows the topic's own picture (noise from the seed, which
    // does not compress), saved: the index names the viewpoint's picture.
    MemoryEntries SavedTopicSharingItsPicture(uint32_t seed);
};

TEST_F(PluginStorageTest, EntriesGoOutAndComeBackWhole)
{
    Fill();
    MemoryEntries saved;
    ASSERT_TRUE(m_plugin->SaveCommentsToTLF(&saved));
    Topic* full = Store().GetTopic(0);
    const std::u16string viewpoint = full->Comments[0]->Viewpoint->Guid.u16();
    EXPECT_EQ(saved.order, (std::vector<std::u16string>{u"comments.xml", full->Guid.u16() + u".png",
                                                        full->Guid.u16() + u".vs", viewpoint + u".png",
                                                        viewpoint + u".vs"}));
    const std::string xml = saved.Text(u"comments.xml");
    EXPECT_EQ(xml.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>", 0), 0u) << xml;
    EXPECT_NE(xml.find("<AMBRELON Version=\"2\">"), std::string::npos) << xml;

    m_plugin->RecreateCommentFile();
    ASSERT_TRUE(m_plugin->LoadCommentsFromTLF(&saved));
    ASSERT_EQ(Store().GetTopicCount(), 3u);
    full = Store().GetTopic(0);
    EXPECT_EQ(full->Tooltip->X, 2.5);
    EXPECT_EQ(Store().GetImageForTopic(full)->Size(), static_cast<int64_t>(PictureBytes(1).size()));
    EXPECT_EQ(*Store().GetViewerStateForTopic(full), (std::vector<uint8_t>{1, 2, 3}));
    EXPECT_EQ(Store().GetViewerStateForTopic(Store().GetTopic(2)), nullptr);
    Comment* comment = full->Comments[0].get();
    ASSERT_TRUE(comment->Viewpoint);
    EXPECT_EQ(*comment->Viewpoint->State, (std::vector<uint8_t>{7, 7}));
    EXPECT_EQ(comment->Viewpoint->Selection, (std::vector<uint64_t>{0x100000004}));

    // Written again, every entry has the same bytes.
    MemoryEntries again;
    ASSERT_TRUE(m_plugin->SaveCommentsToTLF(&again));
    EXPECT_EQ(again.entries, saved.entries);
}

TEST_F(PluginStorageTest, OwnContainerHoldsTheSameEntries)
{
    Fill();
    const UnicodeString path = UnicodeString((m_folder.Path() + "/topics.comments2").c_str());
    {
        FileTLFWriter writer(path, Plugin::TlfSubDirectory, true);
        ASSERT_TRUE(m_plugin->SaveCommentsToTLF(&writer));
        ASSERT_TRUE(writer.finish());
    }
    MemoryEntries direct;
    ASSERT_TRUE(m_plugin->SaveCommentsToTLF(&direct));
    FileTLFReader reader(path, Plugin::TlfSubDirectory);
    std::vector<UnicodeString> names;
    reader.get_file_list(names);
    ASSERT_EQ(names.size(), direct.entries.size());
    // The document, built while the other entries were written, comes last.
    EXPECT_EQ(names.back(), Plugin::TlfSubDirectory + u"comments.xml");
    for (const auto& [name, bytes] : direct.entries)
    {
        std::vector<uint8_t> read;
        ASSERT_EQ(ReadTlfEntry(reader, name, kMaxDocumentEntry, read), TlfEntry::Read);
        EXPECT_EQ(read, bytes);
    }

    // Loaded (the other entries read ahead while the document is read), it saves the same entries.
    m_plugin->RecreateCommentFile();
    {
        FileTLFReader loaded(path, Plugin::TlfSubDirectory);
        ASSERT_TRUE(m_plugin->LoadCommentsFromTLF(&loaded));
    }
    MemoryEntries again;
    ASSERT_TRUE(m_plugin->SaveCommentsToTLF(&again));
    EXPECT_EQ(again.entries, direct.entries);
}

TEST_F(PluginStorageTest, RefusedAndDamagedDocumentsLeaveTheStoreAsItWas)
{
    Fill();
    MemoryEntries good;
    ASSERT_TRUE(m_plugin->SaveCommentsToTLF(&good));
    const std::string xml = good.Text(u"comments.xml");
    auto withDocument = [&](const std::string& text)
    {
        MemoryEntries entries = good;
        entries.entries[u"comments.xml"].assign(text.begin(), text.end());
        return entries;
    };
    auto replaced = [&](const std::string& from, const std::string& to)
    {
        std::string text = xml;
        text.replace(text.find(from), from.size(), to);
        return text;
    };
    MemoryEntries huge = good;
    huge.announceHuge = u"comments.xml";
    MemoryEntries shortRead = good;
    shortRead.comeShort = u"comments.xml";
    struct Case
    {
        const char* name;
        MemoryEntries entries;
        const char16_t* box;
    } cases[] = {
        {"version 3", withDocument(replaced("Version=\"2\"", "Version=\"3\"")), u"invalid_version"},
        {"version not a number", withDocument(replaced("Version=\"2\"", "Version=\"two\"")), u"load_error"},
        {"malformed markup", withDocument(xml.substr(0, xml.size() / 2)), u"load_error"},
        {"larger than any document", huge, u"load_error"},
        {"shorter than announced", shortRead, u"load_error"},
    };
    const unsigned before = Store().GetTopicCount();
    Topic* kept = Store().GetTopic(0);
    for (Case& c : cases)
    {
        pal::ClearShownMessageBoxes();
        EXPECT_FALSE(m_plugin->LoadCommentsFromTLF(&c.entries)) << c.name;
        ASSERT_EQ(pal::ShownMessageBoxes().size(), 1u) << c.name;
        EXPECT_EQ(pal::ShownMessageBoxes()[0].text, c.box) << c.name;
        EXPECT_EQ(pal::ShownMessageBoxes()[0].caption, u"Ambrelon");
        EXPECT_EQ(pal::ShownMessageBoxes()[0].type, UINT(MB_OK | MB_ICONERROR));
        EXPECT_EQ(Store().GetTopicCount(), before) << c.name;
        EXPECT_EQ(Store().GetTopic(0), kept) << c.name;
    }

    // The same documents in an own container, whose pictures are read while the document is.
    const UnicodeString file = UnicodeString((m_folder.Path() + "/refused.comments2").c_str());
    for (Case& c : cases)
    {
        if (!c.entries.announceHuge.empty() || !c.entries.comeShort.empty()) continue;
        {
            FileTLFWriter writer(file, Plugin::TlfSubDirectory, true);
            for (const auto& [name, bytes] : c.entries.entries)
                ASSERT_TRUE(WriteTlfEntry(writer, name, bytes.data(), bytes.size(), EmptyEntry::Written));
            ASSERT_TRUE(writer.finish());
        }
        pal::ClearShownMessageBoxes();
        FileTLFReader reader(file, Plugin::TlfSubDirectory);
        EXPECT_FALSE(m_plugin->LoadCommentsFromTLF(&reader)) << c.name;
        ASSERT_EQ(pal::ShownMessageBoxes().size(), 1u) << c.name;
        EXPECT_EQ(pal::ShownMessageBoxes()[0].text, c.box) << c.name;
        EXPECT_EQ(Store().GetTopicCount(), before) << c.name;
        EXPECT_EQ(Store().GetTopic(0), kept) << c.name;
    }

    // Without a document nothing is read and nothing said.
    pal::ClearShownMessageBoxes();
    MemoryEntries none;
    EXPECT_TRUE(m_plugin->LoadCommentsFromTLF(&none));
    EXPECT_EQ(Store().GetTopicCount(), 0u);
    EXPECT_TRUE(pal::ShownMessageBoxes().empty());
}

TEST_F(PluginStorageTest, ADocumentWithoutVersionIsReadWithLocaleFormats)
{
    Fill();
    MemoryEntries entries;
    ASSERT_TRUE(m_plugin->SaveCommentsToTLF(&entries));
    std::string xml = entries.Text(u"comments.xml");
    xml.replace(xml.find(" Version=\"2\""), 12, "");
    entries.entries[u"comments.xml"].assign(xml.begin(), xml.end());
    // The label's "2.5" is no real to a user with a decimal comma.
    const TFormatSettings saved = FormatSettings;
    FormatSettings.DecimalSeparator = u',';
    const bool loaded = m_plugin->LoadCommentsFromTLF(&entries);
    FormatSettings = saved;
    ASSERT_TRUE(loaded);
    EXPECT_EQ(Store().GetTopicCount(), 3u);
    const Topic* full = Store().GetTopic(0);
    ASSERT_TRUE(full->Tooltip);
    EXPECT_EQ(full->Tooltip->X, 0);
    EXPECT_EQ(full->Tooltip->IfcGuid, u"3woirKUVTF1wlWXy6aBfQJ");
}

TEST_F(PluginStorageTest, TopicGuidsOfAnotherShapeAreReadOrRenewed)
{
    Fill();
    MemoryEntries entries;
    ASSERT_TRUE(m_plugin->SaveCommentsToTLF(&entries));
    const std::string first = pal::ToUtf8(Store().GetTopic(0)->Guid.u16());
    const std::string second = pal::ToUtf8(Store().GetTopic(1)->Guid.u16());
    std::string braced = "{" + first + "}";
    for (char& c : braced)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    std::string xml = entries.Text(u"comments.xml");
    xml.replace(xml.find(first), first.size(), braced);
    xml.replace(xml.find(second), second.size(), "../../../etc/passwd");
    entries.entries[u"comments.xml"].assign(xml.begin(), xml.end());
    // The entries are named as the document names the topics, as the writers of such GUIDs did.
    for (const char16_t* kind : {u".png", u".vs"})
    {
        entries.entries[pal::FromUtf8(braced) + kind] = entries.entries.at(pal::FromUtf8(first) + kind);
        entries.entries.erase(pal::FromUtf8(first) + kind);
    }
    entries.entries[u"../../../etc/passwd.png"] = PictureBytes(5);
    pal::ClearShownMessageBoxes();
    m_plugin->RecreateCommentFile();
    ASSERT_TRUE(m_plugin->LoadCommentsFromTLF(&entries));
    ASSERT_EQ(Store().GetTopicCount(), 3u);
    // Braces and case aside, the first is the GUID it was, with its entries.
    Topic* full = Store().GetTopic(0);
    EXPECT_EQ(pal::ToUtf8(full->Guid.u16()), first);
    ASSERT_TRUE(Store().GetImageForTopic(full));
    EXPECT_EQ(PictureSeed(std::as_const(*Store().GetImageForTopic(full)).Memory()), 1);
    EXPECT_TRUE(Store().GetViewerStateForTopic(full));
    // The other gets a GUID of its own, with the picture read under the one it had, and the user
    // hears of it.
    Topic* bare = Store().GetTopic(1);
    EXPECT_EQ(bare->Title, u"bare");
    EXPECT_TRUE(IsGuidShape(bare->Guid));
    EXPECT_NE(pal::ToUtf8(bare->Guid.u16()), second);
    ASSERT_TRUE(Store().GetImageForTopic(bare));
    EXPECT_EQ(PictureSeed(std::as_const(*Store().GetImageForTopic(bare)).Memory()), 5);
    ASSERT_EQ(pal::ShownMessageBoxes().size(), 1u);
    EXPECT_EQ(pal::ShownMessageBoxes()[0].text, u"topic_guid_renewed");
}

TEST_F(PluginStorageTest, AViewpointNamedLikeATopicGetsAGuidOfItsOwn)
{
    Fill();
    Topic* full = Store().GetTopic(0);
    Viewpoint* viewpoint = full->Comments[0]->Viewpoint.get();
    full->ViewpointsByGuid.erase(viewpoint->Guid);
    viewpoint->Guid = full->Guid.LowerCase();
    full->ViewpointsByGuid[viewpoint->Guid] = viewpoint;
    MemoryEntries entries;
    ASSERT_TRUE(m_plugin->SaveCommentsToTLF(&entries));
    EXPECT_NE(viewpoint->Guid.UpperCase(), full->Guid);
    EXPECT_EQ(PictureSeed(entries.entries.at(full->Guid.u16() + u".png")), 1);
    EXPECT_EQ(PictureSeed(entries.entries.at(viewpoint->Guid.u16() + u".png")), 2);

    m_plugin->RecreateCommentFile();
    ASSERT_TRUE(m_plugin->LoadCommentsFromTLF(&entries));
    full = Store().GetTopic(0);
    EXPECT_EQ(PictureSeed(std::as_const(*Store().GetImageForTopic(full)).Memory()), 1);
    EXPECT_EQ(PictureSeed(std::as_const(*full->Comments[0]->GetViewpointImage()).Memory()), 2);
}

TEST_F(PluginStorageTest, OversizedOrShortPicturesAreLeftOutAndReadingGoesOn)
{
    Fill();
    MemoryEntries entries;
    ASSERT_TRUE(m_plugin->SaveCommentsToTLF(&entries));
    const std::u16string guid = Store().GetTopic(0)->Guid.u16();
    entries.announceHuge = guid + u".png";
    m_plugin->RecreateCommentFile();
    ASSERT_TRUE(m_plugin->LoadCommentsFromTLF(&entries));
    EXPECT_EQ(Store().GetImageForTopic(Store().GetTopic(0)), nullptr);
    EXPECT_TRUE(Store().GetViewerStateForTopic(Store().GetTopic(0)));
    entries.announceHuge.clear();
    entries.comeShort = guid + u".vs";
    ASSERT_TRUE(m_plugin->LoadCommentsFromTLF(&entries));
    EXPECT_TRUE(Store().GetImageForTopic(Store().GetTopic(0)));
    EXPECT_EQ(Store().GetViewerStateForTopic(Store().GetTopic(0)), nullptr);
}

TEST_F(PluginStorageTest, ViewpointsSharingAGuidEachKeepTheirOwnEntries)
{
    Fill();
    Topic* full = Store().GetTopic(0);
    Comment* second = m_plugin->CreateCommentForTopic(full);
    second->Viewpoint = std::make_unique<Viewpoint>(nullptr);
    second->SetViewpointImage(Picture(9));
    const UnicodeString shared = full->Comments[0]->Viewpoint->Guid;
    second->Viewpoint->Guid = shared;
    full->ViewpointsByGuid[shared] = full->Comments[0]->Viewpoint.get();
    MemoryEntries entries;
    ASSERT_TRUE(m_plugin->SaveCommentsToTLF(&entries));
    EXPECT_NE(second->Viewpoint->Guid, shared) << "the second became a copy under a GUID of its own";
    EXPECT_EQ(full->ViewpointsByGuid.at(shared), full->Comments[0]->Viewpoint.get());
    EXPECT_EQ(full->ViewpointsByGuid.at(second->Viewpoint->Guid), second->Viewpoint.get());

    m_plugin->RecreateCommentFile();
    ASSERT_TRUE(m_plugin->LoadCommentsFromTLF(&entries));
    full = Store().GetTopic(0);
    ASSERT_EQ(full->Comments.size(), 2u);
    EXPECT_EQ(PictureSeed(std::as_const(*full->Comments[0]->GetViewpointImage()).Memory()), 2);
    EXPECT_EQ(PictureSeed(std::as_const(*full->Comments[1]->GetViewpointImage()).Memory()), 9);
}

// No name is written twice, compared as the readers look names up.
void ExpectEachNameOnce(const std::vector<std::u16string>& order)
{
    std::set<std::u16string> names;
    for (const std::u16string& name : order)
        EXPECT_TRUE(names.insert(UnicodeString(name).UpperCase().u16()).second) << pal::ToUtf8(name);
}

// Topics of one GUID, in any of its spellings, are read each with its own fields; all but the first
// get GUIDs of their own, and the user hears of it. No save writes an entry name twice.
TEST_F(PluginStorageTest, TopicsSharingAGuidEachGetTheirOwn)
{
    Fill();
    MemoryEntries entries;
    ASSERT_TRUE(m_plugin->SaveCommentsToTLF(&entries));
    const std::string first = pal::ToUtf8(Store().GetTopic(0)->Guid.u16());
    std::string lower = first;
    for (char& c : lower)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    std::string xml = entries.Text(u"comments.xml");
    for (auto [i, spelled] : {std::pair{1u, "{" + lower + "}"}, std::pair{2u, lower}})
    {
        const std::string guid = pal::ToUtf8(Store().GetTopic(i)->Guid.u16());
        xml.replace(xml.find(guid), guid.size(), spelled);
    }
    entries.entries[u"comments.xml"].assign(xml.begin(), xml.end());
    pal::ClearShownMessageBoxes();
    m_plugin->RecreateCommentFile();
    ASSERT_TRUE(m_plugin->LoadCommentsFromTLF(&entries));
    ASSERT_EQ(Store().GetTopicCount(), 3u);
    EXPECT_EQ(pal::ToUtf8(Store().GetTopic(0)->Guid.u16()), first);
    std::set<std::u16string> guids;
    for (Topic* topic : Store().Topics)
        EXPECT_TRUE(guids.insert(UnicodeString(topic->Guid).UpperCase().u16()).second);
    EXPECT_EQ(Store().GetTopic(0)->Comments.size(), 1u);
    EXPECT_EQ(Store().GetTopic(1)->Title, u"bare");
    EXPECT_EQ(Store().GetTopic(2)->Title, u"empty state");
    ASSERT_EQ(pal::ShownMessageBoxes().size(), 1u);
    EXPECT_EQ(pal::ShownMessageBoxes()[0].text, u"topic_guid_renewed");

    MemoryEntries again;
    ASSERT_TRUE(m_plugin->SaveCommentsToTLF(&again));
    ExpectEachNameOnce(again.order);
    pal::ClearShownMessageBoxes();
    m_plugin->RecreateCommentFile();
    ASSERT_TRUE(m_plugin->LoadCommentsFromTLF(&again));
    EXPECT_TRUE(pal::ShownMessageBoxes().empty()) << "once renewed, the GUIDs are the topics' own";
    ASSERT_EQ(Store().GetTopicCount(), 3u);
    for (Topic* topic : Store().Topics)
        EXPECT_TRUE(guids.count(UnicodeString(topic->Guid).UpperCase().u16()));
}

// Viewpoints no comment took, of two topics, sharing one GUID: each keeps its picture and view state
// under a GUID of its own.
TEST_F(PluginStorageTest, ViewpointsOfTwoTopicsSharingAGuidKeepTheirOwnEntries)
{
    const UnicodeString shared = u"8dc86298-9737-40b4-a448-98a9e953293a";
    for (uint8_t seed : {3, 4})
    {
        Topic* topic = NewTopic(UnicodeString(std::to_string(seed).c_str()));
        topic->LooseViewpoints.push_back(std::make_unique<Viewpoint>(shared, nullptr));
        Viewpoint& viewpoint = *topic->LooseViewpoints.back();
        viewpoint.Image = Picture(seed);
        viewpoint.State = std::make_unique<std::vector<uint8_t>>(1, seed);
        topic->ViewpointsByGuid[shared] = &viewpoint;
    }
    MemoryEntries entries;
    ASSERT_TRUE(m_plugin->SaveCommentsToTLF(&entries));
    ExpectEachNameOnce(entries.order);
    m_plugin->RecreateCommentFile();
    ASSERT_TRUE(m_plugin->LoadCommentsFromTLF(&entries));
    ASSERT_EQ(Store().GetTopicCount(), 2u);
    const Viewpoint& first = *Store().GetTopic(0)->LooseViewpoints.at(0);
    const Viewpoint& second = *Store().GetTopic(1)->LooseViewpoints.at(0);
    EXPECT_EQ(first.Guid, shared);
    EXPECT_NE(second.Guid.UpperCase(), shared.UpperCase());
    for (auto [viewpoint, seed] : {std::pair{&first, 3}, std::pair{&second, 4}})
    {
        ASSERT_TRUE(viewpoint->Image && viewpoint->State);
        EXPECT_EQ(PictureSeed(std::as_const(*viewpoint->Image).Memory()), seed);
        EXPECT_EQ(viewpoint->State->at(0), seed);
    }
}

TEST_F(PluginStorageTest, AFailedWriteIsReportedOnce)
{
    Fill();
    for (int writes : {0, 1, 2, 4})
    {
        pal::ClearShownMessageBoxes();
        MemoryEntries entries;
        entries.writesBeforeFailure = writes;
        EXPECT_FALSE(m_plugin->SaveCommentsToTLF(&entries)) << writes;
        ASSERT_EQ(pal::ShownMessageBoxes().size(), 1u);
        EXPECT_EQ(pal::ShownMessageBoxes()[0].text, u"save_error");
    }
}

// A value the document keeps as an attribute holds less than a text: the message names the limit
// that applies, and nothing is replaced: named entries get none, and an own container, whose
// document is built beside its other entries, fails before it is finished.
TEST_F(PluginStorageTest, ASaveTooLongForTheDocumentNamesTheLimitThatApplies)
{
    const UnicodeString path = UnicodeString((m_folder.Path() + "/topics.comments2").c_str());
    Fill();
    Topic* topic = Store().GetTopic(0);
    const struct
    {
        const char* what;
        UnicodeString* field;
        size_t length;
        const char16_t* message;
    } cases[] = {
        {"a status, an attribute", &topic->TopicStatus, 312501, u"save_value_too_long"},
        {"a title, a text", &topic->Title, 10'000'001, u"save_text_too_long"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        const UnicodeString kept = *c.field;
        *c.field = UnicodeString(std::u16string(c.length, u'v'));
        pal::ClearShownMessageBoxes();
        MemoryEntries entries;
        EXPECT_FALSE(m_plugin->SaveCommentsToTLF(&entries));
        EXPECT_TRUE(entries.order.empty());
        FileTLFWriter container(path, Plugin::TlfSubDirectory, true);
        EXPECT_FALSE(m_plugin->SaveCommentsToTLF(&container));
        container.abandon();
        EXPECT_FALSE(std::filesystem::exists(m_folder.Path() + "/topics.comments2"));
        ASSERT_EQ(pal::ShownMessageBoxes().size(), 2u);
        EXPECT_EQ(pal::ShownMessageBoxes()[0].text, c.message);
        EXPECT_EQ(pal::ShownMessageBoxes()[1].text, c.message);
        *c.field = kept;
    }
}

TEST_F(PluginStorageTest, EditsOutsideTheTopicsWindowAreSavedStamped)
{
    struct Case
    {
        const char* name;
        std::function<void(Topic*)> edit;
    } cases[] = {
        {"label placed",
         [&](Topic* topic)
         {
             m_plugin->BeginUpdateTooltipPos(topic);
             m_viewer.clicked = true;
             m_plugin->on_selection_change();
         }},
        {"label removed", [&](Topic* topic) { m_plugin->RemoveTooltip(topic); }},
        {"view replaced", [&](Topic* topic) { m_plugin->UpdateTopic(topic, false); }},
    };
    for (const Case& c : cases)
    {
        m_plugin->RecreateCommentFile();
        Topic* edited = NewTopic(u"edited");
        edited->Tooltip = std::make_unique<Tooltip>();
        NewTopic(u"untouched");
        const double before = LocalDateTime::Now().Val;
        c.edit(edited);

        MemoryEntries saved;
        ASSERT_TRUE(m_plugin->SaveCommentsToTLF(&saved)) << c.name;
        m_plugin->RecreateCommentFile();
        ASSERT_TRUE(m_plugin->LoadCommentsFromTLF(&saved)) << c.name;
        ASSERT_EQ(Store().GetTopicCount(), 2u) << c.name;
        const Topic* read = Store().GetTopic(0);
        EXPECT_EQ(read->ModifiedAuthor, u"anna") << c.name;
        EXPECT_GE(read->ModifiedDate.Val, before - 1.0 / 86400) << c.name; // whole seconds
        EXPECT_TRUE(Store().GetTopic(1)->ModifiedAuthor.IsEmpty()) << c.name;
        EXPECT_EQ(Store().GetTopic(1)->ModifiedDate.Val, 0) << c.name;
    }
}

// Bytes that do not compress, so that a file's size shows each copy it holds.
pal::SharedBytes Noise(size_t size, uint32_t seed)
{
    std::mt19937 random(seed);
    auto bytes = std::make_shared<pal::ByteBuffer>(size);
    for (unsigned char& byte : *bytes)
        byte = static_cast<unsigned char>(random());
    return bytes;
}

// A PNG of noise pixels, which the picture reader decodes.
pal::SharedBytes NoisePicture(int width, int height, uint32_t seed)
{
    const pal::CairoSurfacePtr surface(cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height));
    const pal::SharedBytes noise =
        Noise(static_cast<size_t>(cairo_image_surface_get_stride(surface.get())) * height, seed);
    cairo_surface_flush(surface.get());
    std::copy(noise->begin(), noise->end(), cairo_image_surface_get_data(surface.get()));
    cairo_surface_mark_dirty(surface.get());
    std::vector<uint8_t> png;
    EXPECT_TRUE(pal::SavePngSurface(surface.get(), png));
    return std::make_shared<const pal::ByteBuffer>(png.begin(), png.end());
}

std::unique_ptr<TMemoryStream> SharedPicture(const pal::SharedBytes& bytes)
{
    auto stream = std::make_unique<TMemoryStream>();
    stream->Share(bytes);
    return stream;
}

MemoryEntries PluginStorageTest::SavedTopicSharingItsPicture(uint32_t seed)
{
    const pal::SharedBytes picture = NoisePicture(40, 30, seed);
    Topic* a = NewTopic(u"A");
    Store().SetImageForTopic(a, SharedPicture(picture));
    Comment* comment = m_plugin->CreateCommentForTopic(a);
    comment->Viewpoint = std::make_unique<Viewpoint>(nullptr);
    comment->SetViewpointImage(SharedPicture(picture));
    MemoryEntries saved;
    EXPECT_TRUE(m_plugin->SaveCommentsToTLF(&saved));
    EXPECT_FALSE(saved.Text(SharedEntries::kIndexEntry).empty());
    return saved;
}

std::string Bytes(TMemoryStream* stream)
{
    if (!stream || stream->Size() <= 0) return {};
    const char* data = static_cast<const char*>(std::as_const(*stream).Memory());
    return std::string(data, data + stream->Size());
}

constexpr size_t kPictureSize = 200000;
constexpr size_t kDocumentSize = 100000;

// Bytes that many records hold are saved once, in the project's entries and in an own container
// alike: a picture shown by a topic, 60 of its viewpoints and (an equal copy of its own) another
// topic's viewpoint, one view state, and one document named by 40 references of two topics. Read
// back, every record has them, and those that share them share one copy again. An older file, one
// entry per record, opens as whole.
TEST_F(PluginStorageTest, BytesManyRecordsHoldAreSavedOnceAndComeBackToEach)
{
    const pal::SharedBytes picture = Noise(kPictureSize, 1);
    const pal::SharedBytes document = Noise(kDocumentSize, 2);
    const std::vector<uint8_t> state(3000, 5);
    Topic* shown = NewTopic(u"shown");
    Store().SetImageForTopic(shown, SharedPicture(picture));
    Store().SetViewerStateForTopic(shown, std::make_unique<std::vector<uint8_t>>(state));
    for (int i = 0; i < 60; ++i)
    {
        std::unique_ptr<Viewpoint> viewpoint = std::make_unique<Viewpoint>(nullptr);
        viewpoint->Image = SharedPicture(picture);
        viewpoint->State = std::make_unique<std::vector<uint8_t>>(state);
        if (i % 2)
        {
            m_plugin->CreateCommentForTopic(shown)->Viewpoint = std::move(viewpoint);
            continue;
        }
        shown->ViewpointsByGuid[viewpoint->Guid] = viewpoint.get();
        shown->LooseViewpoints.push_back(std::move(viewpoint));
    }
    Topic* copied = NewTopic(u"copied");
    Comment* copy = m_plugin->CreateCommentForTopic(copied);
    copy->Viewpoint = std::make_unique<Viewpoint>(nullptr);
    copy->SetViewpointImage(SharedPicture(std::make_shared<const pal::ByteBuffer>(*picture)));
    for (int i = 0; i < 40; ++i)
    {
        auto reference = std::make_unique<DocumentReference>(u"plan.pdf", u"", false);
        reference->Content = document;
        (i % 2 ? shown : copied)->DocumentReferences.push_back(std::move(reference));
    }

    // `shared`: records that name one entry share one copy of its bytes.
    auto expectEachRecordHoldsItsBytes = [&](const char* read, bool shared)
    {
        SCOPED_TRACE(read);
        ASSERT_EQ(Store().GetTopicCount(), 2u);
        const std::string pictureBytes(picture->begin(), picture->end());
        Topic* topic = Store().GetTopic(0);
        TMemoryStream* topicPicture = Store().GetImageForTopic(topic);
        EXPECT_TRUE(Bytes(topicPicture) == pictureBytes);
        ASSERT_TRUE(Store().GetViewerStateForTopic(topic));
        EXPECT_EQ(*Store().GetViewerStateForTopic(topic), state);
        std::vector<const Viewpoint*> viewpoints;
        for (const auto& comment : topic->Comments)
            viewpoints.push_back(comment->Viewpoint.get());
        for (const auto& loose : topic->LooseViewpoints)
            viewpoints.push_back(loose.get());
        viewpoints.push_back(Store().GetTopic(1)->Comments.at(0)->Viewpoint.get());
        ASSERT_EQ(viewpoints.size(), 61u);
        for (const Viewpoint* viewpoint : viewpoints)
        {
            ASSERT_TRUE(viewpoint && viewpoint->Image);
            EXPECT_TRUE(Bytes(viewpoint->Image.get()) == pictureBytes);
            if (shared)
            {
                EXPECT_EQ(std::as_const(*viewpoint->Image).Memory(), std::as_const(*topicPicture).Memory())
                    << "one copy in memory";
            }
            if (viewpoint != viewpoints.back())
            {
                ASSERT_TRUE(viewpoint->State);
                EXPECT_EQ(*viewpoint->State, state);
            }
        }
        size_t references = 0;
        for (Topic* each : Store().Topics)
            for (const auto& reference : each->DocumentReferences)
            {
                ++references;
                ASSERT_TRUE(reference->Content);
                if (shared)
                {
                    EXPECT_EQ(reference->Content, Store().GetTopic(0)->DocumentReferences[0]->Content);
                }
                EXPECT_TRUE(*reference->Content == *document);
            }
        EXPECT_EQ(references, 40u);
    };

    // The project's entries.
    MemoryEntries project;
    ASSERT_TRUE(m_plugin->SaveCommentsToTLF(&project));
    size_t written = 0;
    for (const auto& [name, bytes] : project.entries)
        if (name != u"comments.xml") written += bytes.size();
    EXPECT_LT(written, kPictureSize + kDocumentSize + 3 * state.size() + 20000) << "one of each";
    ExpectEachNameOnce(project.order);
    m_plugin->RecreateCommentFile();
    ASSERT_TRUE(m_plugin->LoadCommentsFromTLF(&project));
    expectEachRecordHoldsItsBytes("the project", true);

    // An own container, saved from what was read.
    const std::string container = File("shared.comments2", "");
    {
        FileTLFWriter writer(pal::FromUtf8(container), Plugin::TlfSubDirectory, true);
        ASSERT_TRUE(m_plugin->SaveCommentsToTLF(&writer));
        ASSERT_TRUE(writer.finish());
    }
    EXPECT_LT(std::filesystem::file_size(container), kPictureSize + kDocumentSize + 60000);
    m_plugin->RecreateCommentFile();
    {
        FileTLFReader reader(pal::FromUtf8(container), Plugin::TlfSubDirectory);
        ASSERT_TRUE(m_plugin->LoadCommentsFromTLF(&reader));
    }
    expectEachRecordHoldsItsBytes("the container", true);

    // The older layout: every record's entry of its own, no index.
    const std::string index = project.Text(SharedEntries::kIndexEntry);
    ASSERT_FALSE(index.empty());
    project.entries.erase(SharedEntries::kIndexEntry);
    size_t named = 0;
    for (size_t start = 0; start < index.size(); start = index.find('\n', start) + 1, ++named)
    {
        const size_t tab = index.find('\t', start);
        const std::u16string name = pal::FromUtf8(index.substr(start, tab - start));
        const std::u16string holder = pal::FromUtf8(index.substr(tab + 1, index.find('\n', tab) - tab - 1));
        ASSERT_TRUE(project.entries.count(holder)) << pal::ToUtf8(holder);
        ASSERT_FALSE(project.entries.count(name)) << pal::ToUtf8(name);
        project.entries[name] = project.entries[holder];
    }
    // 60 pictures and 60 view states of viewpoints, the copy's picture, and 39 documents.
    EXPECT_EQ(named, 60u + 60u + 1u + 39u);
    m_plugin->RecreateCommentFile();
    ASSERT_TRUE(m_plugin->LoadCommentsFromTLF(&project));
    expectEachRecordHoldsItsBytes("the older layout", false);
}

// Memory that runs out while the entries are written or read fails that save or load with its
// message; the store stays as it was.
TEST_F(PluginStorageTest, RunningOutOfMemoryFailsTheSaveOrLoadWithItsMessage)
{
    Fill();
    MemoryEntries entries;
    ASSERT_TRUE(m_plugin->SaveCommentsToTLF(&entries));
    entries.outOfMemory = true;
    pal::ClearShownMessageBoxes();
    EXPECT_FALSE(m_plugin->SaveCommentsToTLF(&entries));
    ASSERT_EQ(pal::ShownMessageBoxes().size(), 1u);
    EXPECT_EQ(pal::ShownMessageBoxes()[0].text, u"save_error");
    pal::ClearShownMessageBoxes();
    const TLCommentFile* before = &Store();
    EXPECT_FALSE(m_plugin->LoadCommentsFromTLF(&entries));
    ASSERT_EQ(pal::ShownMessageBoxes().size(), 1u);
    EXPECT_EQ(pal::ShownMessageBoxes()[0].text, u"load_error");
    EXPECT_EQ(&Store(), before);
    EXPECT_EQ(Store().GetTopicCount(), 3u);
}

// Every ASCII letter in the other case.
std::string OtherCase(std::string text)
{
    for (char& c : text)
        if (std::isalpha(static_cast<unsigned char>(c)))
            c = static_cast<char>(std::isupper(static_cast<unsigned char>(c)) ? std::tolower(c)
                                                                              : std::toupper(c));
    return text;
}

// The entries in an own container, in the map's order.
void WriteContainer(const UnicodeString& path, const std::map<std::u16string, std::vector<uint8_t>>& entries)
{
    FileTLFWriter writer(path, Plugin::TlfSubDirectory, true);
    for (const auto& [name, bytes] : entries)
        ASSERT_TRUE(WriteTlfEntry(writer, name, bytes.data(), bytes.size(), EmptyEntry::Written));
    ASSERT_TRUE(writer.finish());
}

// Indexes damaged as other tools and older writers leave them, through the project and through an
// own container: the topics load with every picture and view state whose line has a sound holder,
// of any kind, the others are lost alone, and the user is told once, of what the records lost and
// of nothing else. Topic B's entries are listed in the index (as the previous version wrote them),
// and five viewpoints of topic A show A's picture and state.
TEST_F(PluginStorageTest, ADamagedIndexCostsOnlyTheNamesOfItsLinesThatCannotBeUsed)
{
    // A picture and a view state that are what they are named: holders of another kind give them.
    const pal::SharedBytes picture = NoisePicture(40, 30, 3);
    viewer::ViewState view;
    view.selected = {0x100000004, 0x100000007};
    const std::vector<uint8_t> state = view.Serialize();
    Topic* a = NewTopic(u"A");
    Topic* b = NewTopic(u"B");
    for (Topic* topic : {a, b})
    {
        Store().SetImageForTopic(topic, SharedPicture(picture));
        Store().SetViewerStateForTopic(topic, std::make_unique<std::vector<uint8_t>>(state));
    }
    constexpr int kViewpoints = 5;
    for (int i = 0; i < kViewpoints; ++i)
    {
        Comment* comment = m_plugin->CreateCommentForTopic(a);
        comment->Viewpoint = std::make_unique<Viewpoint>(nullptr);
        comment->SetViewpointImage(SharedPicture(picture));
        comment->SetViewpointState(std::make_unique<std::vector<uint8_t>>(state));
    }
    MemoryEntries saved;
    ASSERT_TRUE(m_plugin->SaveCommentsToTLF(&saved));
    const std::string ga = pal::ToUtf8(a->Guid.u16()), gb = pal::ToUtf8(b->Guid.u16());
    std::vector<std::string> gv;
    for (const auto& comment : a->Comments)
        gv.push_back(pal::ToUtf8(comment->Viewpoint->Guid.u16()));
    // The previous version's layout for B: its entries named in the index.
    saved.entries.erase(b->Guid.u16() + u".png");
    saved.entries.erase(b->Guid.u16() + u".vs");

    // Lines as written: B's two, then each viewpoint's picture and view state.
    auto sound = [&]
    {
        std::vector<std::string> lines = {gb + ".png\t" + ga + ".png", gb + ".vs\t" + ga + ".vs"};
        for (const std::string& v : gv)
        {
            lines.push_back(v + ".png\t" + ga + ".png");
            lines.push_back(v + ".vs\t" + ga + ".vs");
        }
        return lines;
    };
    auto joined = [](const std::vector<std::string>& lines, const std::string& end)
    {
        std::string text;
        for (const std::string& line : lines)
            text += line + end;
        return text;
    };
    struct Case
    {
        const char* name;
        std::string index;
        // Names that lose their bytes, and how many names the user hears of.
        std::set<std::string> lost;
        size_t told;
        // Entries taken out of the file, and entries put in.
        std::vector<std::string> removed = {};
        std::map<std::string, std::vector<uint8_t>> added = {};
    };
    std::vector<Case> cases;
    cases.push_back({"blank lines, a trailing one too", "\n" + joined(sound(), "\n\n") + "\n", {}, 0});
    cases.push_back({"CRLF line ends", joined(sound(), "\r\n"), {}, 0});
    {
        std::vector<std::string> lines = sound();
        lines[2] = gv[0] + ".png " + ga + ".png";
        cases.push_back({"a line without a tab", joined(lines, "\n"), {gv[0] + ".png"}, 1});
    }
    {
        std::vector<std::string> lines = sound();
        lines[3] = gv[0] + ".vs\t{00000000-0000-0000-0000-000000000000}.vs";
        cases.push_back({"a holder that is missing", joined(lines, "\n"), {gv[0] + ".vs"}, 1});
    }
    {
        std::vector<std::string> lines = sound();
        lines[0] = gb + ".png\tcomments.xml";
        cases.push_back({"the document as holder", joined(lines, "\n"), {gb + ".png"}, 1});
    }
    {
        std::vector<std::string> lines = sound();
        lines[4] = gv[1] + ".png\tshared_entries.txt";
        cases.push_back({"the index as holder", joined(lines, "\n"), {gv[1] + ".png"}, 1});
    }
    {
        // Equal bytes under names of another kind, as the previous release shared them.
        std::vector<std::string> lines = sound();
        lines[4] = gv[1] + ".png\t" + ga + ".document0";
        lines[5] = gv[1] + ".vs\t" + ga + ".snippet";
        cases.push_back({"holders of another kind",
                         joined(lines, "\n"),
                         {},
                         0,
                         {},
                         {{ga + ".document0", std::vector<uint8_t>(picture->begin(), picture->end())},
                          {ga + ".snippet", state}}});
    }
    {
        // Bytes of another kind are no picture and no view state, whoever holds them.
        std::vector<std::string> lines = sound();
        lines[0] = gb + ".png\t" + ga + ".vs";
        lines[2] = gv[0] + ".png\t" + ga + ".vs";
        lines[3] = gv[0] + ".vs\t" + ga + ".png";
        lines[4] = gv[1] + ".png\t" + ga + ".document0";
        lines[5] = gv[1] + ".vs\t" + ga + ".snippet";
        cases.push_back({"a picture held by a view state, a view state by a picture, both by files",
                         joined(lines, "\n"),
                         {gb + ".png", gv[0] + ".png", gv[0] + ".vs", gv[1] + ".png", gv[1] + ".vs"},
                         5,
                         {},
                         {{ga + ".document0", {'%', 'P', 'D', 'F', '-', '1', '.', '4'}},
                          {ga + ".snippet", {4, 5, 6, 7}}}});
    }
    {
        std::vector<std::string> lines = sound();
        lines[6] = gv[2] + ".png\t" + gv[2] + ".png";
        lines[8] = gv[3] + ".png\t" + gv[4] + ".png";
        lines[10] = gv[4] + ".png\t" + gv[3] + ".png";
        cases.push_back(
            {"itself and a loop", joined(lines, "\n"), {gv[2] + ".png", gv[3] + ".png", gv[4] + ".png"}, 3});
    }
    {
        std::vector<std::string> lines = sound();
        lines[2] = gv[0] + ".png\t" + ga + "\xff.png";
        // A name no record needs: its line costs nothing.
        lines.push_back("\xc3\x28.png\t" + ga + ".png");
        cases.push_back({"bytes that are no UTF-8", joined(lines, "\n"), {gv[0] + ".png"}, 1});
    }
    {
        std::vector<std::string> lines = sound();
        lines[2] = OtherCase(gv[0]) + ".PNG\t" + ga + ".png";
        lines[4] = gv[1] + ".png\t" + OtherCase(ga) + ".PNG";
        lines[0] = gb + ".png\t" + OtherCase(ga) + ".png";
        cases.push_back({"names and holders in other letter case", joined(lines, "\n"), {}, 0});
    }
    {
        // Lines that cost nothing: names with entries of their own, names no record needs.
        std::vector<std::string> lines = sound();
        lines.push_back(ga + ".png\tcomments.xml");
        lines.push_back(ga + ".vs");
        lines.push_back("{00000000-0000-4000-8000-000000000009}.png\t" + ga + ".png");
        lines.push_back("{00000000-0000-4000-8000-000000000009}.vs\tgone.vs");
        lines.push_back("{00000000-0000-4000-8000-000000000009}.document0 " + ga + ".png");
        cases.push_back({"lines of names with entries, or that no record needs", joined(lines, "\n"), {}, 0});
    }
    cases.push_back({"CR line ends", joined(sound(), "\r"), {}, 0});
    cases.push_back({"CR, LF and CRLF line ends", joined(sound(), "\r") + joined(sound(), "\n"), {}, 0});
    {
        // The first line that gives bytes wins.
        std::vector<std::string> lines = sound();
        lines.insert(lines.begin() + 2,
                     {gv[0] + ".png\tgone.png", gv[0] + ".png\t", gv[0] + ".png\tcomments.xml"});
        lines.insert(lines.begin(), OtherCase(gb) + ".VS\tgone.vs");
        cases.push_back({"bad lines before a good one for one name", joined(lines, "\n"), {}, 0});
    }
    // As editors save text.
    cases.push_back(
        {"a byte-order mark before the first line", "\xEF\xBB\xBF" + joined(sound(), "\n"), {}, 0});
    {
        std::vector<std::string> lines = sound();
        lines[2] = " " + gv[0] + ".png\t" + ga + ".png";
        lines[3] = gv[0] + ".vs\xC2\xA0\t" + ga + ".vs";
        lines[0] = gb + ".png\t" + ga + ".png ";
        cases.push_back(
            {"blanks around a name", joined(lines, "\n"), {gv[0] + ".png", gv[0] + ".vs", gb + ".png"}, 3});
    }
    {
        const std::string nul(1, '\0');
        std::vector<std::string> lines = sound();
        lines[4] = gv[1] + ".png" + nul + "\t" + ga + ".png";
        lines[1] = gb + ".vs\t" + ga + nul + ".vs";
        cases.push_back({"NULs", joined(lines, "\n"), {gv[1] + ".png", gb + ".vs"}, 2});
    }
    {
        // Names are never blank: a tab before one is an indent, and the line costs the name.
        std::vector<std::string> lines = sound();
        lines[2] = "\t" + gv[0] + ".png\t" + ga + ".png";
        lines[5] = "\t\t" + gv[1] + ".vs\t" + ga + ".vs";
        cases.push_back({"lines led by tabs", joined(lines, "\n"), {gv[0] + ".png", gv[1] + ".vs"}, 2});
    }
    // As editors save text in UTF-16: read as the same text.
    for (const bool bigEndian : {false, true})
    {
        std::string index = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
        for (const char16_t unit : pal::FromUtf8(joined(sound(), "\r\n")))
        {
            const char high = static_cast<char>(unit >> 8), low = static_cast<char>(unit & 0xFF);
            index += bigEndian ? std::string{high, low} : std::string{low, high};
        }
        cases.push_back({bigEndian ? "an index in UTF-16, big-endian" : "an index in UTF-16, little-endian",
                         index,
                         {},
                         0});
    }
    {
        // Bytes that only begin as a JPEG does are no picture, as a PNG cut short is none.
        std::vector<uint8_t> jpegMarkers = {0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x10, 'J', 'F', 'I', 'F', 0x00};
        jpegMarkers.resize(3000, 0);
        jpegMarkers.insert(jpegMarkers.end(), {0xFF, 0xD9});
        std::vector<std::string> lines = sound();
        lines[4] = gv[1] + ".png\t" + ga + ".document0";
        lines[0] = gb + ".png\t" + ga + ".snippet";
        cases.push_back({"pictures held by bytes that only begin as a JPEG, or by a PNG cut short",
                         joined(lines, "\n"),
                         {gv[1] + ".png", gb + ".png"},
                         2,
                         {},
                         {{ga + ".document0", jpegMarkers},
                          {ga + ".snippet", std::vector<uint8_t>(picture->begin(), picture->end() - 20)}}});
    }
    {
        // A's picture holds B's and the viewpoints': every one of them is lost, A's own too.
        std::set<std::string> lost = {ga + ".png", gb + ".png"};
        for (const std::string& v : gv)
            lost.insert(v + ".png");
        cases.push_back(
            {"a topic's picture missing", joined(sound(), "\n"), lost, lost.size(), {ga + ".png"}});
    }

    const std::string pictureBytes(picture->begin(), picture->end());
    auto expectWhole = [&](const Case& c)
    {
        ASSERT_EQ(Store().GetTopicCount(), 2u);
        Topic* readA = Store().GetTopic(0);
        Topic* readB = Store().GetTopic(1);
        auto expectRecord =
            [&](const std::string& guid, TMemoryStream* image, const std::vector<uint8_t>* held)
        {
            if (c.lost.count(guid + ".png"))
                EXPECT_EQ(image, nullptr) << guid << ".png";
            else
                EXPECT_TRUE(Bytes(image) == pictureBytes) << guid << ".png";
            if (c.lost.count(guid + ".vs"))
                EXPECT_EQ(held, nullptr) << guid << ".vs";
            else
            {
                ASSERT_TRUE(held) << guid << ".vs";
                EXPECT_EQ(*held, state) << guid << ".vs";
            }
        };
        expectRecord(ga, Store().GetImageForTopic(readA), Store().GetViewerStateForTopic(readA));
        expectRecord(gb, Store().GetImageForTopic(readB), Store().GetViewerStateForTopic(readB));
        ASSERT_EQ(readA->Comments.size(), static_cast<size_t>(kViewpoints));
        for (int i = 0; i < kViewpoints; ++i)
        {
            const Viewpoint& viewpoint = *readA->Comments[i]->Viewpoint;
            expectRecord(gv[i], viewpoint.Image.get(), viewpoint.State.get());
        }
    };
    const UnicodeString container = pal::FromUtf8(m_folder.Path() + "/damaged.comments2");
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        MemoryEntries project = saved;
        project.entries[SharedEntries::kIndexEntry].assign(c.index.begin(), c.index.end());
        for (const std::string& name : c.removed)
            ASSERT_EQ(project.entries.erase(pal::FromUtf8(name)), 1u) << name;
        for (const auto& [name, bytes] : c.added)
            project.entries[pal::FromUtf8(name)] = bytes;
        WriteContainer(container, project.entries);
        for (const bool own : {false, true})
        {
            SCOPED_TRACE(own ? "an own container" : "the project");
            std::optional<FileTLFReader> file;
            if (own) file.emplace(container, Plugin::TlfSubDirectory);
            TLFReader& reader = own ? static_cast<TLFReader&>(*file) : project;
            // What the load comes to, then what the user hears of it.
            m_plugin->RecreateCommentFile();
            const EntryStorage::Outcome read = EntryStorage(2).ReadEntries(Store(), reader, nullptr);
            EXPECT_EQ(read.failure, nullptr);
            EXPECT_FALSE(read.indexLost);
            EXPECT_EQ(read.lostEntries, c.told);
            expectWhole(c);
            if (own) file.emplace(container, Plugin::TlfSubDirectory);
            m_plugin->RecreateCommentFile();
            pal::ClearShownMessageBoxes();
            ASSERT_TRUE(m_plugin->LoadCommentsFromTLF(&reader));
            expectWhole(c);
            if (c.told == 0)
                EXPECT_TRUE(pal::ShownMessageBoxes().empty());
            else
            {
                ASSERT_EQ(pal::ShownMessageBoxes().size(), 1u) << "told once";
                EXPECT_EQ(pal::ShownMessageBoxes()[0].text, u"entries_lost");
                EXPECT_EQ(pal::ShownMessageBoxes()[0].type, UINT(MB_OK | MB_ICONWARNING));
            }
            // Every snapshot of the export is the picture: nothing else was read as one.
            const std::string exported = m_folder.Path() + "/damaged.bcf";
            pal::PushMessageBoxAnswer(IDNO);
            ASSERT_TRUE(m_plugin->ExportBCF(pal::FromUtf8(exported), FileFormat::Bcf_2_1));
            pal::ClearMessageBoxAnswers();
            for (const auto& [name, bytes] : ArchiveEntries(exported))
            {
                EXPECT_TRUE(!name.ends_with(".png") || bytes == pictureBytes) << name;
                EXPECT_FALSE(name.ends_with(".jpg")) << name;
            }
        }
    }

    // An index that cannot be read at all costs the names it gives; the rest loads, and the user
    // hears of it once.
    MemoryEntries unreadable = saved;
    unreadable.comeShort = SharedEntries::kIndexEntry;
    unreadable.entries[SharedEntries::kIndexEntry].assign(cases[1].index.begin(), cases[1].index.end());
    m_plugin->RecreateCommentFile();
    pal::ClearShownMessageBoxes();
    ASSERT_TRUE(m_plugin->LoadCommentsFromTLF(&unreadable));
    ASSERT_EQ(Store().GetTopicCount(), 2u);
    EXPECT_TRUE(Bytes(Store().GetImageForTopic(Store().GetTopic(0))) == pictureBytes);
    EXPECT_EQ(Store().GetImageForTopic(Store().GetTopic(1)), nullptr);
    ASSERT_EQ(pal::ShownMessageBoxes().size(), 1u);
    EXPECT_EQ(pal::ShownMessageBoxes()[0].text, u"entries_index_lost");
}

// The index has one limit in projects and own containers: one of that size is read in both, even
// when it compresses very well, and a larger one in neither (the names it gives are lost, the rest
// loads, and the user hears of it once).
TEST_F(PluginStorageTest, TheIndexHasOneLimitInProjectsAndContainers)
{
    MemoryEntries saved = SavedTopicSharingItsPicture(5);
    ASSERT_FALSE(HasFailure());
    const std::string written = saved.Text(SharedEntries::kIndexEntry);
    const UnicodeString container = pal::FromUtf8(m_folder.Path() + "/limit.comments2");
    for (const size_t size : {size_t{SharedEntries::kMaxIndexSize}, size_t{SharedEntries::kMaxIndexSize} + 1})
    {
        const bool within = size <= SharedEntries::kMaxIndexSize;
        SCOPED_TRACE(within ? "at the limit" : "one byte more");
        // Lines of names no record needs, with one long holder again and again.
        std::string index = written;
        const std::string holder = std::string(8000, 'x') + ".png\n";
        for (int i = 0; index.size() + 14 + holder.size() <= size; ++i)
        {
            char name[24];
            std::snprintf(name, sizeof name, "n%08d.png\t", i);
            index += name + holder;
        }
        index += std::string(size - index.size() - 1, 'y') + "\n";
        ASSERT_EQ(index.size(), size);
        MemoryEntries project = saved;
        project.entries[SharedEntries::kIndexEntry].assign(index.begin(), index.end());
        WriteContainer(container, project.entries);
        for (const bool own : {false, true})
        {
            SCOPED_TRACE(own ? "an own container" : "the project");
            std::optional<FileTLFReader> file;
            if (own) file.emplace(container, Plugin::TlfSubDirectory);
            m_plugin->RecreateCommentFile();
            pal::ClearShownMessageBoxes();
            ASSERT_TRUE(m_plugin->LoadCommentsFromTLF(own ? static_cast<TLFReader*>(&*file) : &project));
            ASSERT_EQ(Store().GetTopicCount(), 1u);
            EXPECT_TRUE(Store().GetImageForTopic(Store().GetTopic(0)));
            EXPECT_EQ(Store().GetTopic(0)->Comments.at(0)->Viewpoint->Image != nullptr, within);
            if (within)
                EXPECT_TRUE(pal::ShownMessageBoxes().empty());
            else
            {
                ASSERT_EQ(pal::ShownMessageBoxes().size(), 1u);
                EXPECT_EQ(pal::ShownMessageBoxes()[0].text, u"entries_index_lost");
            }
        }
    }
    const auto compressed = std::filesystem::file_size(pal::ToUtf8(container.u16()));
    EXPECT_LT(compressed, SharedEntries::kMaxIndexSize / Zip_File::MaxRatio) << "it compresses very well";
}

// An index of a million lines (other tools may write one; short names keep it within the index's
// limit) costs memory in proportion to its own size: the load's peak stays within twice the
// index's bytes, through the project and through an own container.
TEST_F(PluginStorageTest, AnIndexOfAMillionLinesCostsMemoryInProportion)
{
#if defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "ThreadSanitizer does not follow the fork of the measurement";
#endif
    MemoryEntries project = SavedTopicSharingItsPicture(4);
    ASSERT_FALSE(HasFailure());
    std::vector<uint8_t>& index = project.entries[SharedEntries::kIndexEntry];
    const std::string holder = pal::ToUtf8(Store().GetTopic(0)->Guid.u16()) + ".png";
    constexpr int kLines = 1000000;
    index.reserve(index.size() + kLines * (holder.size() + 40));
    for (int i = 0; i < kLines; ++i)
    {
        char name[48];
        std::snprintf(name, sizeof name, "{%08X}.png\t", i);
        index.insert(index.end(), name, name + std::strlen(name));
        index.insert(index.end(), holder.begin(), holder.end());
        index.push_back('\n');
    }
    const double indexMiB = index.size() / 1048576.0;
    const UnicodeString container = pal::FromUtf8(m_folder.Path() + "/million.comments2");
    WriteContainer(container, project.entries);
    std::printf("an index of %d lines: %.1f MiB, %.1f MiB in the container\n", kLines, indexMiB,
                std::filesystem::file_size(pal::ToUtf8(container.u16())) / 1048576.0);

    m_plugin->RecreateCommentFile();
    for (const bool own : {false, true})
    {
        SCOPED_TRACE(own ? "an own container" : "the project");
        // In a child process, whose peak resident size is the load's.
        const std::optional<std::string> peak = testkit::InChildProcess(
            [&]() -> std::string
            {
                const testkit::ResidentPeak resident;
                bool loaded = false;
                if (own)
                {
                    FileTLFReader reader(container, Plugin::TlfSubDirectory);
                    loaded = m_plugin->LoadCommentsFromTLF(&reader);
                }
                else
                    loaded = m_plugin->LoadCommentsFromTLF(&project);
                const double mib = resident.MiBAbove();
                const bool whole = loaded && Store().GetTopicCount() == 1 &&
                                   Store().GetTopic(0)->Comments.at(0)->Viewpoint->Image;
                return std::to_string(mib) + (whole ? "" : " not loaded whole");
            },
            false);
        if (!peak) GTEST_SKIP() << "no child process to measure in";
        std::printf("%s: the load's peak above its base %s MiB\n", own ? "own container" : "project",
                    peak->c_str());
        ASSERT_EQ(peak->find("not"), std::string::npos) << *peak;
        EXPECT_LT(std::stod(*peak), 2 * indexMiB + 24) << "MiB above the base, for an index of " << indexMiB;
    }
}

// Entries as a save wrote them: a line per entry in the order written, with its size and CRC-32,
// then the index's text.
std::string EntryDigest(const std::vector<std::pair<std::string, std::string>>& written)
{
    std::string digest, index;
    for (const auto& [name, bytes] : written)
    {
        char line[64];
        std::snprintf(
            line, sizeof line, " %zu %08lx\n", bytes.size(),
            crc32(0, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(bytes.size())));
        digest += name + line;
        if (name.ends_with(pal::ToUtf8(SharedEntries::kIndexEntry))) index = bytes;
    }
    return digest + "index:\n" + index;
}

// What a save writes, in the project and in an own container, is what this version's writer has
// always written, in the "C" locale and in the Polish one: the document, each topic's picture and
// view state under their own names, bytes equal to an earlier entry of the same kind named in the
// index (a viewpoint's picture and view state equal to the topic's, a loose viewpoint's picture
// equal to a comment viewpoint's, a document equal to another), and bytes equal only to an entry of
// another kind (a document equal to the topic's picture, a snippet equal to a document) under their
// own names.
TEST_F(PluginStorageTest, WhatASaveWritesKeepsItsBytesInEveryLocale)
{
    const testkit::ScopedZone zone("UTC");
    const pal::SharedBytes picture = Noise(64, 11), other = Noise(48, 12), note = Noise(40, 13);
    const std::vector<uint8_t> state = {1, 2, 3}, otherState = {4, 5};
    const TDateTime when = EncodeDateTime(2024, 5, 6, 7, 8, 9, 0);
    auto guid = [](int n)
    {
        char text[40];
        std::snprintf(text, sizeof text, "0e1f2a3b-0000-4000-8000-%012d", n);
        return UnicodeString(text);
    };
    Topic* a = NewTopic(u"A");
    a->Guid = guid(1);
    a->CreationDate = when;
    Store().SetImageForTopic(a, SharedPicture(picture));
    Store().SetViewerStateForTopic(a, std::make_unique<std::vector<uint8_t>>(state));
    for (int i = 0; i < 2; ++i)
    {
        Comment* comment = m_plugin->CreateCommentForTopic(a);
        comment->Guid = guid(10 + i);
        comment->Date = when;
        comment->CommentText = u"see";
        comment->Viewpoint = std::make_unique<Viewpoint>(nullptr);
        comment->Viewpoint->Guid = guid(20 + i);
        comment->SetViewpointImage(SharedPicture(i == 0 ? picture : other));
        comment->SetViewpointState(std::make_unique<std::vector<uint8_t>>(i == 0 ? state : otherState));
    }
    auto loose = std::make_unique<Viewpoint>(nullptr);
    loose->Guid = guid(22);
    loose->Image = SharedPicture(std::make_shared<const pal::ByteBuffer>(*other));
    a->ViewpointsByGuid[loose->Guid] = loose.get();
    a->LooseViewpoints.push_back(std::move(loose));
    for (const pal::SharedBytes& content :
         {picture, note, pal::SharedBytes(std::make_shared<pal::ByteBuffer>(*note))})
    {
        auto reference = std::make_unique<DocumentReference>(u"file.bin", u"", false);
        reference->Guid = guid(30 + static_cast<int>(a->DocumentReferences.size()));
        reference->Content = content;
        a->DocumentReferences.push_back(std::move(reference));
    }
    a->BimSnippet = std::make_unique<BimSnippet>();
    a->BimSnippet->Reference = u"snippet.ifc";
    a->BimSnippet->Content = note;
    Topic* b = NewTopic(u"B");
    b->Guid = guid(2);
    b->CreationDate = when;
    Store().SetImageForTopic(b, SharedPicture(picture));
    Store().SetViewerStateForTopic(b, std::make_unique<std::vector<uint8_t>>(state));

    const std::string container = m_folder.Path() + "/written.comments2";
    const std::string written = testkit::SameInPolishLocale(
        [&]
        {
            MemoryEntries project;
            EXPECT_TRUE(m_plugin->SaveCommentsToTLF(&project));
            std::vector<std::pair<std::string, std::string>> inProject;
            for (const std::u16string& name : project.order)
                inProject.emplace_back(pal::ToUtf8(name), project.Text(name));
            {
                FileTLFWriter writer(pal::FromUtf8(container), Plugin::TlfSubDirectory, true);
                EXPECT_TRUE(m_plugin->SaveCommentsToTLF(&writer));
                EXPECT_TRUE(writer.finish());
            }
            std::vector<std::string> order;
            const std::map<std::string, std::string> entries = ArchiveEntries(container, &order);
            std::vector<std::pair<std::string, std::string>> inContainer;
            for (const std::string& name : order)
                inContainer.emplace_back(name, entries.at(name));
            return "project:\n" + EntryDigest(inProject) + "container:\n" + EntryDigest(inContainer);
        });
    const std::string expected =
        "project:\n"
        "comments.xml 2355 ce5d8c5a\n"
        "0e1f2a3b-0000-4000-8000-000000000001.png 64 54e1da1b\n"
        "0e1f2a3b-0000-4000-8000-000000000001.vs 3 55bc801d\n"
        "0e1f2a3b-0000-4000-8000-000000000002.png 64 54e1da1b\n"
        "0e1f2a3b-0000-4000-8000-000000000002.vs 3 55bc801d\n"
        "0e1f2a3b-0000-4000-8000-000000000021.png 48 d5b841b7\n"
        "0e1f2a3b-0000-4000-8000-000000000021.vs 2 55df2374\n"
        "0e1f2a3b-0000-4000-8000-000000000001.document0 64 54e1da1b\n"
        "0e1f2a3b-0000-4000-8000-000000000001.document1 40 1c5c1f8f\n"
        "0e1f2a3b-0000-4000-8000-000000000001.snippet 40 1c5c1f8f\n"
        "shared_entries.txt 338 4f6f86d6\n"
        "index:\n"
        "0e1f2a3b-0000-4000-8000-000000000020.png\t0e1f2a3b-0000-4000-8000-000000000001.png\n"
        "0e1f2a3b-0000-4000-8000-000000000020.vs\t0e1f2a3b-0000-4000-8000-000000000001.vs\n"
        "0e1f2a3b-0000-4000-8000-000000000022.png\t0e1f2a3b-0000-4000-8000-000000000021.png\n"
        "0e1f2a3b-0000-4000-8000-000000000001.document2\t0e1f2a3b-0000-4000-8000-000000000001.document1\n"
        "container:\n"
        "ambrelon/0e1f2a3b-0000-4000-8000-000000000001.png 64 54e1da1b\n"
        "ambrelon/0e1f2a3b-0000-4000-8000-000000000001.vs 3 55bc801d\n"
        "ambrelon/0e1f2a3b-0000-4000-8000-000000000002.png 64 54e1da1b\n"
        "ambrelon/0e1f2a3b-0000-4000-8000-000000000002.vs 3 55bc801d\n"
        "ambrelon/0e1f2a3b-0000-4000-8000-000000000021.png 48 d5b841b7\n"
        "ambrelon/0e1f2a3b-0000-4000-8000-000000000021.vs 2 55df2374\n"
        "ambrelon/0e1f2a3b-0000-4000-8000-000000000001.document0 64 54e1da1b\n"
        "ambrelon/0e1f2a3b-0000-4000-8000-000000000001.document1 40 1c5c1f8f\n"
        "ambrelon/0e1f2a3b-0000-4000-8000-000000000001.snippet 40 1c5c1f8f\n"
        "ambrelon/shared_entries.txt 338 4f6f86d6\n"
        "ambrelon/comments.xml 2355 ce5d8c5a\n"
        "index:\n"
        "0e1f2a3b-0000-4000-8000-000000000020.png\t0e1f2a3b-0000-4000-8000-000000000001.png\n"
        "0e1f2a3b-0000-4000-8000-000000000020.vs\t0e1f2a3b-0000-4000-8000-000000000001.vs\n"
        "0e1f2a3b-0000-4000-8000-000000000022.png\t0e1f2a3b-0000-4000-8000-000000000021.png\n"
        "0e1f2a3b-0000-4000-8000-000000000001.document2\t0e1f2a3b-0000-4000-8000-000000000001.document1\n";
    EXPECT_EQ(written, expected);
}

// Where no thread can be started, the document's thread and the archive's run their work on the
// caller's thread: saves and loads through the project and an own container still work.
TEST_F(PluginStorageTest, WithoutThreadsSavesAndLoadsStillWork)
{
#if defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "ThreadSanitizer does not follow a fork into a process without threads";
#endif
    Fill();
    const UnicodeString container = pal::FromUtf8(m_folder.Path() + "/alone.comments2");
    const std::optional<std::string> report = testkit::WithoutNewThreads(
        [&]() -> std::string
        {
            try
            {
                auto started = std::async(std::launch::async, [] {});
                started.get();
                return "a thread could be started";
            }
            catch (const std::system_error&)
            {
            }
            MemoryEntries project;
            if (!m_plugin->SaveCommentsToTLF(&project)) return "the project save failed";
            {
                FileTLFWriter writer(container, Plugin::TlfSubDirectory, true);
                if (!m_plugin->SaveCommentsToTLF(&writer) || !writer.finish())
                    return "the container save failed";
            }
            auto whole = [&]
            {
                return Store().GetTopicCount() == 3 && Store().GetImageForTopic(Store().GetTopic(0)) &&
                       Store().GetTopic(0)->Comments.at(0)->Viewpoint->State &&
                       *Store().GetTopic(0)->Comments.at(0)->Viewpoint->State == std::vector<uint8_t>{7, 7};
            };
            m_plugin->RecreateCommentFile();
            if (!m_plugin->LoadCommentsFromTLF(&project) || !whole()) return "the project load failed";
            m_plugin->RecreateCommentFile();
            {
                FileTLFReader reader(container, Plugin::TlfSubDirectory);
                if (!m_plugin->LoadCommentsFromTLF(&reader) || !whole()) return "the container load failed";
            }
            if (!pal::ShownMessageBoxes().empty())
                return "told: " + pal::ToUtf8(pal::ShownMessageBoxes()[0].text);
            return "";
        });
    if (!report) GTEST_SKIP() << "threads cannot be refused here";
    EXPECT_EQ(*report, "");
}

// A topic's own picture, or a viewpoint's, cut short in the viewer's project or in an own
// container (a PNG or a JPEG): the load tells which topic has it and keeps it as it came, a save
// writes it back unchanged, and no export writes it under any name (the user hears of that).
TEST_F(PluginStorageTest, ACutPictureIsToldKeptAndNeverExported)
{
    const UnicodeString container = pal::FromUtf8(m_folder.Path() + "/cut.comments2");
    for (const testkit::DamagedPicture& cut : testkit::CutPictures(31))
        for (const bool ofTopic : {true, false})
            for (const bool own : {false, true})
            {
                SCOPED_TRACE(std::string(cut.what) + (ofTopic ? ", the topic's" : ", a viewpoint's") +
                             (own ? ", an own container" : ", the project"));
                m_plugin->RecreateCommentFile();
                Topic* topic = NewTopic(u"cut");
                Store().SetImageForTopic(topic, Picture(3));
                Comment* comment = m_plugin->CreateCommentForTopic(topic);
                comment->Viewpoint = std::make_unique<Viewpoint>(nullptr);
                comment->SetViewpointImage(Picture(4));
                NewTopic(u"whole");
                MemoryEntries saved;
                ASSERT_TRUE(m_plugin->SaveCommentsToTLF(&saved));
                const std::u16string name =
                    (ofTopic ? topic->Guid : comment->Viewpoint->Guid).u16() + u".png";
                const std::u16string guid = topic->Guid.u16();
                ASSERT_TRUE(saved.entries.count(name));
                saved.entries[name].assign(cut.bytes.begin(), cut.bytes.end());
                if (own) WriteContainer(container, saved.entries);
                std::optional<FileTLFReader> file;
                if (own) file.emplace(container, Plugin::TlfSubDirectory);

                m_plugin->RecreateCommentFile();
                pal::ClearShownMessageBoxes();
                ASSERT_TRUE(m_plugin->LoadCommentsFromTLF(own ? static_cast<TLFReader*>(&*file) : &saved));
                ASSERT_EQ(pal::ShownMessageBoxes().size(), 1u);
                EXPECT_EQ(pal::ShownMessageBoxes()[0].text, u"pictures_damaged\n\"cut\" (" + guid + u")");
                ASSERT_EQ(Store().GetTopicCount(), 2u);
                topic = Store().GetTopic(0);
                ASSERT_EQ(topic->Comments.size(), 1u);
                TMemoryStream* kept =
                    ofTopic ? Store().GetImageForTopic(topic) : topic->Comments[0]->Viewpoint->Image.get();
                EXPECT_TRUE(Bytes(kept) == cut.bytes) << "kept as it came";

                MemoryEntries again;
                ASSERT_TRUE(m_plugin->SaveCommentsToTLF(&again));
                ASSERT_TRUE(again.entries.count(name));
                EXPECT_TRUE(std::string(again.entries[name].begin(), again.entries[name].end()) == cut.bytes)
                    << "saved as it came";

                for (FileFormat format : {FileFormat::Bcf_2_1, FileFormat::Bcf_1_0})
                {
                    ASSERT_NO_FATAL_FAILURE(ExportWithout(m_folder.Path() + "/cut.bcf", format, cut.bytes));
                    // BCF 1.0 carries no comment's viewpoint: it loses none.
                    const bool lost = ofTopic || format != FileFormat::Bcf_1_0;
                    EXPECT_EQ(LastMessageBoxIs(u"save_pictures_left_out\n\"cut\" (" + guid + u")"), lost);
                }
            }
}

// A viewer that gives no text for a key (null) still has the user hear which topic's picture does
// not decode, at the load and at an export.
TEST_F(PluginStorageTest, WithoutTextsTheTopicsOfCutPicturesAreStillTold)
{
    const std::string png = testkit::NoisePng(16, 12, 32);
    Topic* topic = NewTopic(u"cut");
    Store().SetImageForTopic(topic, Picture(3));
    MemoryEntries saved;
    ASSERT_TRUE(m_plugin->SaveCommentsToTLF(&saved));
    const std::u16string guid = topic->Guid.u16();
    saved.entries[guid + u".png"].assign(png.begin(), png.begin() + static_cast<ptrdiff_t>(png.size() / 2));
    const auto keptText = viewer::p_get_text;
    viewer::p_get_text = [](void*, const char*) -> const char16_t* { return nullptr; };
    m_plugin->RecreateCommentFile();
    pal::ClearShownMessageBoxes();
    const bool loaded = m_plugin->LoadCommentsFromTLF(&saved);
    const std::vector<pal::ShownMessageBox> atLoad = pal::ShownMessageBoxes();
    pal::ClearShownMessageBoxes();
    const std::string exported = m_folder.Path() + "/cut.bcf";
    const bool written = m_plugin->ExportBCF(pal::FromUtf8(exported), FileFormat::Bcf_1_0);
    const std::vector<pal::ShownMessageBox> atExport = pal::ShownMessageBoxes();
    viewer::p_get_text = keptText;
    EXPECT_TRUE(loaded);
    ASSERT_EQ(atLoad.size(), 1u);
    EXPECT_EQ(atLoad[0].text, u"\n\"cut\" (" + guid + u")");
    EXPECT_TRUE(written);
    ASSERT_EQ(atExport.size(), 1u);
    EXPECT_EQ(atExport[0].text, u"\n\"cut\" (" + guid + u")");
}

} // namespace
