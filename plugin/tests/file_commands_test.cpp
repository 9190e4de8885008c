// The load and save commands through the plugin object: the dialogs and their answers, the
// questions, the file written for each type, the formats read back, and what a declined or failed
// command leaves.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "archive/file_tlf_reader.h"
#include "archive/tests/raw_zip.h"
#include "platform/rtl/codepage.h"
#include "platform/win32/common_dialogs.h"
#include "plugin/tests/legacy_file_writer.h"
#include "plugin/tests/plugin_fixture.h"

namespace
{

class FileCommandsTest : public PluginTest
{
protected:
    void SetUp() override
    {
        PluginTest::SetUp();
        pal::ClearFileDialogAnswers();
        pal::ClearShownFileDialogs();
        pal::ClearMessageBoxAnswers();
    }
    void TearDown() override
    {
        EXPECT_EQ(pal::PendingFileDialogAnswers(), 0u);
        EXPECT_EQ(pal::PendingMessageBoxAnswers(), 0u);
        pal::ClearFileDialogAnswers();
        pal::ClearMessageBoxAnswers();
        PluginTest::TearDown();
    }
    std::string Path(const std::string& name) const { return m_folder.Path() + "/" + name; }
    static void Choose(const std::string& path, int filterIndex = 0)
    {
        pal::FileDialogAnswer answer;
        answer.paths = {pal::FromUtf8(path)};
        answer.filterIndex = static_cast<DWORD>(filterIndex);
        pal::PushFileDialogAnswer(answer);
    }
    static void Cancel()
    {
        pal::FileDialogAnswer answer;
        answer.cancel = true;
        pal::PushFileDialogAnswer(answer);
    }
    static std::string Bytes(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // The texts of the message boxes shown since the last call.
    static std::vector<std::u16string> Boxes()
    {
        std::vector<std::u16string> texts;
        for (const pal::ShownMessageBox& box : pal::ShownMessageBoxes())
            texts.push_back(box.text);
        pal::ClearShownMessageBoxes();
        return texts;
    }
    // A topic with fields only BCF 2.1 keeps among the BCF versions.
    Topic* RichTopic(const UnicodeString& title)
    {
        Topic* topic = NewTopic(title);
        topic->Stage = u"Design";
        topic->TopicStatus = u"Open";
        return topic;
    }
    std::vector<std::u16string> Titles()
    {
        std::vector<std::u16string> titles;
        for (Topic* topic : Store().Topics)
            titles.push_back(topic->Title.u16());
        return titles;
    }
    static std::string Entry(const std::string& archive, const UnicodeString& name)
    {
        FileTLFReader reader(pal::FromUtf8(archive), u"");
        if (!reader.begin_read_tlf(name.c_str())) return "(none)";
        std::string bytes(reader.get_tlf_size(), '\0');
        reader.read_tlf(bytes.data(), static_cast<uint32_t>(bytes.size()));
        return bytes;
    }
};

TEST_F(FileCommandsTest, SaveDialogProposesTheModelsNameAndWritesTheTypesExtension)
{
    m_viewer.loadedPath = pal::FromUtf8(Path("models/house.v2.ifc"));
    RichTopic(u"Door");
    Choose(Path("topics"), 4);
    EXPECT_TRUE(m_plugin->SaveCommand());
    ASSERT_EQ(pal::ShownFileDialogs().size(), 1u);
    const pal::ShownFileDialog& dialog = pal::ShownFileDialogs()[0];
    EXPECT_TRUE(dialog.save);
    EXPECT_EQ(dialog.fileName, u"house.v2");
    EXPECT_EQ(dialog.filter, u"save.filter2");
    EXPECT_TRUE(std::filesystem::exists(Path("topics.comments2")));
    EXPECT_TRUE(Boxes().empty());
    // Saving to a file marks nothing.
    EXPECT_FALSE(m_plugin->Session().Changed());

    // Read back through the load command.
    Store().DeleteTopic(Store().Topics[0]);
    Choose(Path("topics.comments2"));
    EXPECT_TRUE(m_plugin->LoadCommand());
    EXPECT_EQ(Titles(), std::vector<std::u16string>{u"Door"});
    EXPECT_EQ(pal::ShownFileDialogs().back().filter, u"load.filter2");
    EXPECT_FALSE(pal::ShownFileDialogs().back().save);
    EXPECT_TRUE(m_plugin->Session().Changed());
    EXPECT_TRUE(m_viewer.needSave);
}

TEST_F(FileCommandsTest, EachFilterIndexWritesItsFormat)
{
    struct Case
    {
        int index;
        const char* written;
        const char* version; // "bcf.version"'s VersionId, "" for none
    } cases[] = {
        {1, "out.bcf", "2.1"},
        {2, "out.bcfzip", "2.0"},
        {3, "out.bcfzip", ""},
        {4, "out.comments2", ""},
    };
    RichTopic(u"Door");
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.index);
        std::filesystem::remove(Path(c.written));
        Choose(Path("out"), c.index);
        if (c.index <= 2) pal::PushMessageBoxAnswer(IDNO); // no model files packed
        EXPECT_TRUE(m_plugin->SaveCommand());
        ASSERT_TRUE(std::filesystem::exists(Path(c.written)));
        const std::string version = Entry(Path(c.written), u"bcf.version");
        if (*c.version)
            EXPECT_NE(version.find(std::string("VersionId=\"") + c.version + "\""), std::string::npos)
                << version;
        else
            EXPECT_EQ(version, "(none)");
        const bool own = c.index == 4;
        EXPECT_EQ(Entry(Path(c.written), u"ambrelon/comments.xml") != "(none)", own);
        Boxes();
    }
    // An index outside the four writes nothing.
    Choose(Path("other"), 5);
    EXPECT_TRUE(m_plugin->SaveCommand());
    for (const auto& entry : std::filesystem::directory_iterator(m_folder.Path()))
        EXPECT_EQ(entry.path().filename().string().rfind("other", 0), std::string::npos);
}

TEST_F(FileCommandsTest, TheOverwriteQuestionIsAboutTheFileWritten)
{
    RichTopic(u"Door");
    const std::string previous = File("notes.comments2", "previous bytes");

    // "notes.txt" with the own type writes "notes.comments2": the plugin asks about that file.
    Choose(Path("notes.txt"), 4);
    pal::PushMessageBoxAnswer(IDNO);
    EXPECT_FALSE(m_plugin->SaveCommand());
    ASSERT_EQ(pal::ShownMessageBoxes().size(), 1u);
    const pal::ShownMessageBox box = pal::ShownMessageBoxes()[0];
    EXPECT_EQ(box.text, u"save_overwrite_file notes.comments2 ?");
    EXPECT_EQ(box.caption, u"Ambrelon");
    EXPECT_EQ(box.type, UINT(MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2));
    Boxes();
    EXPECT_EQ(Bytes(previous), "previous bytes");
    EXPECT_FALSE(std::filesystem::exists(Path("notes.txt")));

    Choose(Path("notes.txt"), 4);
    pal::PushMessageBoxAnswer(IDYES);
    EXPECT_TRUE(m_plugin->SaveCommand());
    EXPECT_NE(Bytes(previous), "previous bytes");
    Boxes();

    // The name chosen is the one written: the dialog's own prompt asked, the plugin does not.
    const std::string bcf = File("notes.bcf", "old archive");
    Choose(bcf, 1);
    pal::PushMessageBoxAnswer(IDYES); // the dialog's prompt
    pal::PushMessageBoxAnswer(IDNO);  // no model files packed
    EXPECT_TRUE(m_plugin->SaveCommand());
    const std::vector<std::u16string> boxes = Boxes();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_NE(boxes[0].find(u"already exists"), std::u16string::npos);
    EXPECT_EQ(boxes[1], u"save_with_ifc_projects");
    EXPECT_NE(Bytes(bcf), "old archive");
    EXPECT_FALSE(std::filesystem::exists(Path("notes.bcf.bcf")));

    // Declined in the dialog: nothing written, and the plugin asks nothing more.
    Choose(bcf, 1);
    pal::PushMessageBoxAnswer(IDNO);
    const std::string before = Bytes(bcf);
    EXPECT_TRUE(m_plugin->SaveCommand());
    EXPECT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Bytes(bcf), before);
}

TEST_F(FileCommandsTest, AFailedSaveKeepsThePreviousFile)
{
    RichTopic(u"Door");
    // The archive cannot be put in place of a folder: the error is shown and the folder stays.
    std::filesystem::create_directories(Path("box.comments2/inside"));
    Choose(Path("box.comments2"), 4);
    pal::PushMessageBoxAnswer(IDYES); // the dialog's prompt
    EXPECT_TRUE(m_plugin->SaveCommand());
    const std::vector<std::u16string> boxes = Boxes();
    ASSERT_FALSE(boxes.empty());
    EXPECT_EQ(boxes.back(), u"save_error");
    EXPECT_TRUE(std::filesystem::is_directory(Path("box.comments2/inside")));
    // Nothing is left beside it.
    for (const auto& entry : std::filesystem::directory_iterator(m_folder.Path()))
        EXPECT_TRUE(entry.path().filename() == "box.comments2" ||
                    entry.path().filename().string().find("box") == std::string::npos)
            << entry.path();
}

TEST_F(FileCommandsTest, UnsavedTopicsAreAskedAboutBeforeLoading)
{
    RichTopic(u"Door");
    m_plugin->DataWasChanged(true);
    pal::PushMessageBoxAnswer(IDNO);
    EXPECT_FALSE(m_plugin->LoadCommand());
    EXPECT_TRUE(pal::ShownFileDialogs().empty());
    EXPECT_EQ(Boxes(), std::vector<std::u16string>{u"need_save_data"});
    EXPECT_EQ(Titles(), std::vector<std::u16string>{u"Door"});

    // Yes, then a cancelled dialog: nothing changes, but the command ends normally.
    pal::PushMessageBoxAnswer(IDYES);
    Cancel();
    EXPECT_TRUE(m_plugin->LoadCommand());
    EXPECT_EQ(Titles(), std::vector<std::u16string>{u"Door"});
}

TEST_F(FileCommandsTest, TheArchiveDecidesTheBcfVersion)
{
    RichTopic(u"Door");
    Choose(Path("a"), 1);
    pal::PushMessageBoxAnswer(IDNO);
    ASSERT_TRUE(m_plugin->SaveCommand());
    // A BCF 2.1 archive under the 2.0/1.0 extension is still read as BCF 2.1: the stage stays.
    std::filesystem::copy_file(Path("a.bcf"), Path("b.bcfzip"));
    Store().DeleteTopic(Store().Topics[0]);
    Choose(Path("b.bcfzip"));
    EXPECT_TRUE(m_plugin->LoadCommand());
    ASSERT_EQ(Titles(), std::vector<std::u16string>{u"Door"});
    EXPECT_EQ(Store().Topics[0]->Stage, u"Design");
    EXPECT_TRUE(m_plugin->Session().Changed());

    // A BCF 1.0 archive.
    Choose(Path("c"), 3);
    ASSERT_TRUE(m_plugin->SaveCommand());
    pal::PushMessageBoxAnswer(IDYES); // the topics read are unsaved
    Choose(Path("c.bcfzip"));
    EXPECT_TRUE(m_plugin->LoadCommand());
    EXPECT_EQ(Titles(), std::vector<std::u16string>{u"Door"});
    Boxes();
}

TEST_F(FileCommandsTest, AFileThatCannotBeReadLeavesTheTopics)
{
    RichTopic(u"Door");
    struct Case
    {
        const char* name;
        const char* bytes;
    } cases[] = {
        {"broken.bcf", "no zip"},
        {"broken.bcfzip", ""},
        {"broken.comments2", "PK\x03\x04 truncated"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Choose(File(c.name, c.bytes));
        EXPECT_TRUE(m_plugin->LoadCommand());
        EXPECT_FALSE(Boxes().empty());
        EXPECT_EQ(Titles(), std::vector<std::u16string>{u"Door"});
        EXPECT_FALSE(m_plugin->Session().Changed());
    }
}

// What the plugin writes it reads back: a long text of one phrase over and over is no bomb. A
// document the reader holds back (declared beyond its limits) is a load error, not an empty
// container, and the topics stay.
TEST_F(FileCommandsTest, OwnContainersReadBackAndAHeldBackDocumentIsAnError)
{
    std::string phrase;
    while (phrase.size() < (1u << 20))
        phrase += "The door does not close. ";
    const UnicodeString description(pal::FromUtf8(phrase));
    RichTopic(u"Door")->Description = description;
    Choose(Path("long.comments2"), 4);
    EXPECT_TRUE(m_plugin->SaveCommand());
    EXPECT_TRUE(Boxes().empty());
    Store().Topics[0]->Description = u"changed";
    Choose(Path("long.comments2"));
    EXPECT_TRUE(m_plugin->LoadCommand());
    EXPECT_TRUE(Boxes().empty());
    ASSERT_EQ(Titles(), std::vector<std::u16string>{u"Door"});
    EXPECT_TRUE(Store().Topics[0]->Description == description);

    m_plugin->DataWasChanged(false);
    RawZipEntry document = ::Entry("ambrelon/comments.xml", "<AMBRELON Version=\"2\"/>");
    document.uncompressedSize = 600u << 20;
    Choose(File("held.comments2", BuildRawZip({document})));
    EXPECT_TRUE(m_plugin->LoadCommand());
    EXPECT_EQ(Boxes(), std::vector<std::u16string>{u"load_error"});
    EXPECT_EQ(Titles(), std::vector<std::u16string>{u"Door"});
    EXPECT_FALSE(m_plugin->Session().Changed());
}

// An own container without its topics document has no topics to put in the place of the user's:
// chosen after "Continue?" over unsaved topics, it is refused with a message naming it, and the
// topics and their unsaved mark stay. A document found by its name without letter case is one.
TEST_F(FileCommandsTest, AContainerWithoutItsDocumentIsRefusedAndTheTopicsStay)
{
    m_viewer.texts["load_no_document"] = u"No topics document in %s.";
    const std::string document = "<AMBRELON Version=\"2\"/>";
    const std::string guid = "0E1F2A3B-0000-4000-8000-000000000001";
    const struct
    {
        const char* name;
        std::vector<RawZipEntry> entries;
        bool refused;
    } cases[] = {
        {"a topic's picture alone", {::Entry("ambrelon/" + guid + ".png", "\x89PNG\r\n\x1a\n")}, true},
        {"a picture and a view state",
         {::Entry("ambrelon/" + guid + ".png", "x"), ::Entry("ambrelon/" + guid + ".vs", "y")},
         true},
        {"the index of shared entries alone",
         {::Entry("ambrelon/shared_entries.txt", "a.png\tb.png\n")},
         true},
        {"the document outside the plugin's folder", {::Entry("comments.xml", document)}, true},
        {"the document in another folder", {::Entry("other/comments.xml", document)}, true},
        {"the document named in capitals", {::Entry("AMBRELON/COMMENTS.XML", document)}, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        Boxes();
        for (Topic* topic : std::vector<Topic*>(Store().Topics.begin(), Store().Topics.end()))
            Store().DeleteTopic(topic);
        RichTopic(u"Door");
        m_plugin->DataWasChanged(true);
        const std::string file = File("picked.comments2", BuildRawZip(c.entries));
        pal::PushMessageBoxAnswer(IDYES); // the unsaved topics may go
        Choose(file);
        EXPECT_TRUE(m_plugin->LoadCommand());
        if (c.refused)
        {
            EXPECT_EQ(Boxes(),
                      (std::vector<std::u16string>{u"need_save_data",
                                                   u"No topics document in " + pal::FromUtf8(file) + u"."}));
            EXPECT_EQ(Titles(), std::vector<std::u16string>{u"Door"});
        }
        else
        {
            EXPECT_EQ(Boxes(), std::vector<std::u16string>{u"need_save_data"});
            EXPECT_TRUE(Titles().empty());
        }
        EXPECT_TRUE(m_plugin->Session().Changed());
        EXPECT_TRUE(m_viewer.needSave);
    }
}

TEST_F(FileCommandsTest, LoadingMarksTheProjectOnlyWhenTopicsCameOrWent)
{
    // An empty container into an empty store: nothing to save.
    Choose(Path("empty"), 4);
    ASSERT_TRUE(m_plugin->SaveCommand());
    Choose(Path("empty.comments2"));
    EXPECT_TRUE(m_plugin->LoadCommand());
    EXPECT_FALSE(m_plugin->Session().Changed());
    EXPECT_FALSE(m_viewer.needSave);

    // Topics replaced by none: the project has changed.
    RichTopic(u"Door");
    Choose(Path("empty.comments2"));
    EXPECT_TRUE(m_plugin->LoadCommand());
    EXPECT_TRUE(Titles().empty());
    EXPECT_TRUE(m_plugin->Session().Changed());
    EXPECT_TRUE(m_viewer.needSave);
}

TEST_F(FileCommandsTest, TheLegacyFileIsTheOnePicked)
{
    m_viewer.loadedPath = pal::FromUtf8(Path("house.ifc"));
    legacy::Annotation beside;
    beside.title = u"Beside the model";
    File("house.ifc.comments", legacy::Writer::File(2, {beside}));
    legacy::Annotation door;
    door.title = u"Door";
    door.author = u"ewa";
    door.texts = {{u"too narrow", u"ewa"}};
    std::filesystem::create_directories(Path("elsewhere"));
    RichTopic(u"Old");
    Choose(File("elsewhere/notes.COMMENTS", legacy::Writer::File(2, {door})));
    EXPECT_TRUE(m_plugin->LoadCommand());
    EXPECT_EQ(Titles(), std::vector<std::u16string>{u"Door"});
    EXPECT_TRUE(m_plugin->Session().Changed());
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(FileCommandsTest, ALegacyFileThatCannotBeReadKeepsTheTopics)
{
    legacy::Annotation a;
    a.title = u"New";
    const std::string good = legacy::Writer::File(2, {a, a});
    const struct
    {
        const char* name;
        std::string bytes;
        bool changed;
    } cases[] = {
        {"version 3", legacy::Writer::File(3, {a}), false},
        {"cut short", good.substr(0, good.size() - 5), true},
        {"garbage", "not a comments file", false},
        {"empty", "", true},
    };
    RichTopic(u"Kept");
    for (const auto& c : cases)
    {
        m_plugin->DataWasChanged(c.changed);
        m_viewer.needSave = c.changed;
        if (c.changed) pal::PushMessageBoxAnswer(IDYES);
        Choose(File("bad.comments", c.bytes));
        EXPECT_TRUE(m_plugin->LoadCommand()) << c.name;
        EXPECT_EQ(Boxes().back(), u"load_error") << c.name;
        EXPECT_EQ(Titles(), std::vector<std::u16string>{u"Kept"}) << c.name;
        EXPECT_EQ(m_plugin->Session().Changed(), c.changed) << c.name;
        EXPECT_EQ(m_viewer.needSave, c.changed) << c.name;
    }
    // A file that is not there at all.
    m_plugin->DataWasChanged(false);
    Choose(Path("missing.comments"));
    EXPECT_TRUE(m_plugin->LoadCommand());
    EXPECT_EQ(Boxes(), std::vector<std::u16string>{u"load_error"});
    EXPECT_EQ(Titles(), std::vector<std::u16string>{u"Kept"});
}

TEST_F(FileCommandsTest, TheRibbonSkipsTheFinalStepOnlyWhenAQuestionIsDeclined)
{
    m_plugin->buttons.btn_load = 31;
    m_plugin->buttons.btn_save = 32;
    m_plugin->DataWasChanged(true);
    m_plugin->BeginUpdateTooltipPos(NewTopic(u"labelled"));
    pal::PushMessageBoxAnswer(IDNO);
    m_plugin->on_button_click(31);
    EXPECT_TRUE(m_plugin->View().label_pos_requested);
    Cancel();
    m_plugin->on_button_click(32);
    EXPECT_FALSE(m_plugin->View().label_pos_requested);
    Boxes();
}

} // namespace
