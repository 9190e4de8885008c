/*
 * Tests ZM_config, a settings component that reads its XML settings file when it is constructed
 * and writes it when it is destroyed. TestSettings publishes one property of each kind through a
 * pal::PropertyTable. Files are built by hand with Prop and SettingsFile and compared byte for
 * byte with what is written back. Further tests cover files that cannot be used and are set aside
 * under fresh names, links, pipes, failed saves, memory buffers, and properties defined in
 * DefineProperties. The last test covers the exact currency text conversions.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <iterator>
#include <map>
#include <memory>
#include <string>

#include "platform/rtl/date_time.h"
#include "platform/rtl/filer.h"
#include "platform/rtl/memory_stream.h"
#include "platform/rtl/reader.h"
#include "platform/rtl/stream.h"
#include "platform/rtl/string_list.h"
#include "platform/rtl/sysset.h"
#include "platform/rtl/writer.h"
#include "platform/win32/file_api.h"
#include "zm/base/object_binary_to_xml.h"
#include "zm/base/tests/settings_file_test.h"
#include "zm/base/xml_reader.h"
#include "zm/base/xml_writer.h"
#include "zm/base/zm_buff.h"
#include "zm/base/zm_config.h"
#include "zm/base/zm_windows_config.h"

namespace
{

// Written to the file by name, such as "mdThree", as the property table lists them.
enum TMode
{
    mdOne,
    mdTwo,
    mdThree
};
// Written to the file as the names "a", "b" and "c" given in the property table.
enum TOption
{
    opA,
    opB,
    opC
};
using TOptions = Set<TOption, opA, opC>;

// A settings class with one property of every kind a settings file carries.
class TestSettings : public ZM_config
{
public:
    // m_lines is owned here and stays the same list. SetLines copies into it with Assign, so the
    // pointer Lines() returns stays valid.
    explicit TestSettings(const UnicodeString& file)
        : ZM_config(file), m_lines(std::make_unique<TStringList>())
    {
    }

    // The table is built once, as a function-local static, and chained to TComponent's table, so
    // Name is read and written too ("cfg" below). Each entry gives the property's name in the
    // file, its getter and its setter. Written with all defaults, the file holds only Count.
    static const pal::PropertyTable& StaticProperties()
    {
        using P = pal::Publish<TestSettings>;
        static const pal::PropertyTable table(
            &TComponent::StaticProperties(),
            {
                P::Integer(u"Count", &TestSettings::Count, &TestSettings::SetCount),
                P::Boolean(u"Flag", &TestSettings::Flag, &TestSettings::SetFlag).Default(false),
                P::Enumeration(u"Mode", &TestSettings::Mode, &TestSettings::SetMode,
                               {u"mdOne", u"mdTwo", u"mdThree"})
                    .Default(mdOne),
                P::Set(u"Options", &TestSettings::Options, &TestSettings::SetOptions, {u"a", u"b", u"c"})
                    .Default(TOptions()),
                P::Double(u"Ratio", &TestSettings::Ratio, &TestSettings::SetRatio),
                P::Int64(u"Big", &TestSettings::Big, &TestSettings::SetBig),
                P::String(u"Title", &TestSettings::Title, &TestSettings::SetTitle),
                P::AnsiString(u"Code", &TestSettings::Code, &TestSettings::SetCode),
                P::Currency(u"Amount", &TestSettings::Amount, &TestSettings::SetAmount),
                P::DateTime(u"When", &TestSettings::When, &TestSettings::SetWhen),
                P::Object(u"Lines", &TestSettings::Lines, &TestSettings::SetLines),
            });
        return table;
    }
    // Makes the streaming code see this class's table rather than the base one.
    const pal::PropertyTable* PublishedProperties() const override { return &StaticProperties(); }

    int Count() const { return m_count; }
    void SetCount(int v) { m_count = v; }
    bool Flag() const { return m_flag; }
    void SetFlag(bool v) { m_flag = v; }
    TMode Mode() const { return m_mode; }
    void SetMode(TMode v) { m_mode = v; }
    TOptions Options() const { return m_options; }
    void SetOptions(TOptions v) { m_options = v; }
    double Ratio() const { return m_ratio; }
    void SetRatio(double v) { m_ratio = v; }
    int64_t Big() const { return m_big; }
    void SetBig(int64_t v) { m_big = v; }
    UnicodeString Title() const { return m_title; }
    void SetTitle(const UnicodeString& v) { m_title = v; }
    AnsiString Code() const { return m_code; }
    void SetCode(const AnsiString& v) { m_code = v; }
    Currency Amount() const { return m_amount; }
    void SetAmount(Currency v) { m_amount = v; }
    TDateTime When() const { return m_when; }
    void SetWhen(TDateTime v) { m_when = v; }
    TStringList* Lines() const { return m_lines.get(); }
    void SetLines(TStringList* v) { m_lines->Assign(v); }

protected:
    // A count of -1 is refused.
    bool AcceptRead() override
    {
        if (m_count != -1) return true;
        // On refusal the count goes back to its default before returning false. The tests expect
        // Count 5 and the reason Refused.
        m_count = 5;
        return false;
    }

private:
    // The default that a missing, damaged or refused file leaves in place.
    int m_count = 5;
    bool m_flag = false;
    TMode m_mode = mdOne;
    TOptions m_options;
    double m_ratio = 0;
    int64_t m_big = 0;
    UnicodeString m_title;
    AnsiString m_code;
    Currency m_amount;
    TDateTime m_when;
    std::unique_ptr<TStringList> m_lines;
};

// Note the two blanks before encoding. Tests compare whole files, so this must match the written
// declaration byte for byte.
const std::string kDeclaration = "<?xml version=\"1.0\"  encoding=\"none\"?>\n";

// One property line at level 1, as the settings file lays it out.
std::string Prop(const char* name, int type, const std::string& value)
{
    // The three-blank indent is the one used for level 1. type is the number the file carries in
    // the Type attribute.
    return std::string("   <Property Name=\"") + name + "\" Type=\"" + std::to_string(type) + "\">" + value +
           "</Property>\n";
}

std::string SettingsFile(const std::string& properties, const char* name = nullptr)
{
    // Gives a named start tag when a name is passed. A blank line follows the declaration, and no
    // newline follows the closing tag.
    std::string start = name ? std::string("<Object Name=\"") + name + "\">" : std::string("<Object>");
    return kDeclaration + "\n" + start + "\n" + properties + "</Object>";
}

class ZmConfig : public SettingsFileTest
{
protected:
    // Writes the content to the fixture's file first, so that constructing the object reads it.
    TObjectPtr<TestSettings> Load(const std::string& content) const
    {
        WriteFile(content);
        return MakeOwned<TestSettings>(FileName());
    }
};

TEST_F(ZmConfig, MissingFileKeepsDefaultsAndIsCreatedWithItsFolders)
{
    // Neither a nor b exists yet.
    const auto deep = m_folder / "a" / "b" / "settings.cfg";
    auto settings = MakeOwned<TestSettings>(UnicodeString(deep.u16string()));
    EXPECT_EQ(settings->Count(), 5);
    // Construction alone writes nothing.
    EXPECT_FALSE(std::filesystem::exists(deep));
    settings.reset();
    // Destruction saves and creates the missing folders a and b on the way.
    ASSERT_TRUE(std::filesystem::exists(deep));
    // A nameless component: a bare Object start tag.
    EXPECT_EQ(ReadFile(deep), SettingsFile(Prop("Count", 2, "5")));
}

TEST_F(ZmConfig, EveryValueKindIsWrittenAsTheLayoutSays)
{
    // The object starts with defaults, is given a value of every kind, and is then destroyed so
    // that it saves.
    auto settings = MakeOwned<TestSettings>(FileName());
    settings->SetName(u"cfg");
    settings->SetCount(300);
    settings->SetFlag(true);
    settings->SetMode(mdThree);
    settings->SetOptions(TOptions{opA, opB});
    settings->SetRatio(2.5);
    settings->SetBig(5000000000LL);
    // Non-ASCII text is written as type 18 in UTF-8. The ASCII-only Code is written as type 6,
    // with &, < and " escaped.
    settings->SetTitle(u"Za\u017C\u00F3\u0142\u0107");
    settings->SetCode("A&B<\"");
    settings->SetAmount(Currency(12.5));
    settings->SetWhen(TDateTime(45000.25));
    settings->Lines()->Add(u"x");
    settings->Lines()->Add(u"y z");
    settings.reset();
    // Each type number is the one the writer uses for that kind. The string list is written as a
    // nested type 1 property named Lines.Strings, with one type 6 child per line.
    const std::string expected = SettingsFile(
        Prop("Count", 3, "300") + Prop("Flag", 9, "1") + Prop("Mode", 7, "mdThree") +
            Prop("Options", 11, "a, b") + Prop("Ratio", 21, "2.5") + Prop("Big", 19, "5000000000") +
            Prop("Title", 18, "Za\xC5\xBC\xC3\xB3\xC5\x82\xC4\x87") + Prop("Code", 6, "A&amp;B&lt;&quot;") +
            Prop("Amount", 16, "12.5") + Prop("When", 17, "45000.25") +
            "   <Property Name=\"Lines.Strings\" Type=\"1\">\n"
            "      <Property Type=\"6\">x</Property>\n"
            "      <Property Type=\"6\">y z</Property>\n"
            "   </Property>\n",
        "cfg");
    EXPECT_EQ(ReadFile(m_file), expected);

    // And everything reads back.
    auto again = MakeOwned<TestSettings>(FileName());
    EXPECT_EQ(again->Name(), u"cfg");
    EXPECT_EQ(again->Count(), 300);
    EXPECT_TRUE(again->Flag());
    EXPECT_EQ(again->Mode(), mdThree);
    EXPECT_TRUE(again->Options() == (TOptions{opA, opB}));
    EXPECT_DOUBLE_EQ(again->Ratio(), 2.5);
    EXPECT_EQ(again->Big(), 5000000000LL);
    EXPECT_EQ(again->Title(), u"Za\u017C\u00F3\u0142\u0107");
    EXPECT_EQ(again->Code(), "A&B<\"");
    // Currency keeps four decimal places as an integer: 12.5 is stored as 125000.
    EXPECT_EQ(again->Amount().Val, 125000);
    EXPECT_DOUBLE_EQ(again->When().Val, 45000.25);
    ASSERT_EQ(again->Lines()->Count(), 2);
    EXPECT_EQ(again->Lines()->Strings(1), u"y z");
}

TEST_F(ZmConfig, HandWrittenFileWithEveryType)
{
    // These type numbers differ from the ones the writer uses (Count 4, Ratio 5, Title 6, Code 12,
    // and a type 18 line inside the list), and reading accepts them. The empty Flag of type 9
    // reads as true.
    auto settings = Load(SettingsFile(Prop("Count", 4, "70000") + Prop("Flag", 9, "") +
                                      Prop("Mode", 7, "mdTwo") + Prop("Options", 11, "c") +
                                      Prop("Ratio", 5, "0.125") + Prop("Big", 19, "-9000000000") +
                                      Prop("Title", 6, "plain") + Prop("Code", 12, "long \xB9") +
                                      Prop("Amount", 16, "-3.0001") + Prop("When", 17, "2.5") +
                                      "   <Property Name=\"Lines.Strings\" Type=\"1\">\n"
                                      "      <Property Type=\"18\">\xC4\x85</Property>\n"
                                      "      <Property Type=\"6\">&lt;b&gt;</Property>\n"
                                      "   </Property>\n"));
    EXPECT_EQ(settings->Count(), 70000);
    EXPECT_TRUE(settings->Flag());
    EXPECT_EQ(settings->Mode(), mdTwo);
    EXPECT_TRUE(settings->Options() == TOptions{opC});
    EXPECT_DOUBLE_EQ(settings->Ratio(), 0.125);
    EXPECT_EQ(settings->Big(), -9000000000LL);
    EXPECT_EQ(settings->Title(), u"plain");
    EXPECT_EQ(settings->Code(), "long \xB9");
    // "-3.0001" becomes -3.0001 × 10000 = -30001.
    EXPECT_EQ(settings->Amount().Val, -30001);
    EXPECT_DOUBLE_EQ(settings->When().Val, 2.5);
    ASSERT_EQ(settings->Lines()->Count(), 2);
    EXPECT_EQ(settings->Lines()->Strings(0), u"\u0105");
    EXPECT_EQ(settings->Lines()->Strings(1), u"<b>");
}

// For a boolean the type number alone decides: 9 reads true even with the text "0", and 8 reads
// false even with "true".
TEST_F(ZmConfig, TheTypeDecidesABoolean)
{
    const struct
    {
        int type;
        const char* text;
        bool expected;
    } cases[] = {{9, "0", true}, {9, "1", true}, {8, "1", false}, {8, "true", false}};
    for (const auto& c : cases)
    {
        auto settings = Load(SettingsFile(Prop("Flag", c.type, c.text)));
        EXPECT_EQ(settings->Flag(), c.expected) << c.type << " " << c.text;
        settings->SetFlag(!c.expected); // saved on destruction: the next case writes its own file
    }
}

// Set text ignores order, blanks, tabs and empty items. One unknown member leaves the set empty,
// yet the Count after it is still read, so a bad property does not stop the rest.
TEST_F(ZmConfig, SetTexts)
{
    const struct
    {
        const char* text;
        TOptions expected;
    } cases[] = {
        {"a, b", TOptions{opA, opB}},
        {"", TOptions()},
        {"c,a", TOptions{opA, opC}},
        {" a ,\t c ", TOptions{opA, opC}},
        {"a,,c", TOptions{opA, opC}},
        {"b, nothing", TOptions()}, // an unknown member makes the whole set a property error
    };
    for (const auto& c : cases)
    {
        auto settings = Load(SettingsFile(Prop("Options", 11, c.text) + Prop("Count", 2, "9")));
        EXPECT_TRUE(settings->Options() == c.expected) << c.text;
        EXPECT_EQ(settings->Count(), 9) << c.text;
    }
}

TEST_F(ZmConfig, PolishLettersAreWrittenAsType18InUtf8)
{
    // Both the UnicodeString and the AnsiString property are given Polish letters. Both are
    // expected in the file as type 18 UTF-8 and read back unchanged.
    const UnicodeString polish =
        u"Za\u017C\u00F3\u0142\u0107 g\u0119\u015Bl\u0105 ja\u017A\u0144 \u0104\u015A";
    auto settings = MakeOwned<TestSettings>(FileName());
    settings->SetTitle(polish);
    settings->SetCode(AnsiString(polish));
    settings.reset();
    const std::string utf8 = polish.utf8();
    const std::string file = ReadFile(m_file);
    EXPECT_NE(file.find(Prop("Title", 18, utf8)), std::string::npos) << file;
    EXPECT_NE(file.find(Prop("Code", 18, utf8)), std::string::npos) << file;
    auto again = MakeOwned<TestSettings>(FileName());
    EXPECT_EQ(again->Title(), polish);
    EXPECT_EQ(again->Code(), AnsiString(polish));
}

TEST_F(ZmConfig, UnknownAndMalformedPropertiesAreSkipped)
{
    // An unknown name, an unknown dotted name, a property without a name, an unknown type 99, an
    // integer for the enumeration and text for the double are all skipped. Those properties keep
    // their defaults, and Title, which comes after them, is still read.
    auto settings =
        Load(SettingsFile(Prop("Count", 2, "7") + Prop("Gone", 2, "1") + Prop("Gone.Deep", 6, "x") +
                          "   <Property Type=\"2\">3</Property>\n" + Prop("Flag", 99, "1") +
                          Prop("Mode", 2, "1") + Prop("Ratio", 6, "text") + Prop("Title", 6, "kept")));
    EXPECT_EQ(settings->Count(), 7);
    EXPECT_FALSE(settings->Flag());
    EXPECT_EQ(settings->Mode(), mdOne);
    EXPECT_DOUBLE_EQ(settings->Ratio(), 0.0);
    EXPECT_EQ(settings->Title(), u"kept");
}

TEST_F(ZmConfig, SavingTwiceGivesTheSameBytes)
{
    auto settings = MakeOwned<TestSettings>(FileName());
    settings->SetTitle(u"\u0105 & b");
    // A third and a fractional date test that number formatting is stable across repeated saves
    // and after a load.
    settings->SetRatio(1.0 / 3.0);
    settings->SetWhen(TDateTime(45123.999));
    settings->Lines()->Add(u"one");
    // An empty name saves to the object's own file name.
    settings->save_config(UnicodeString());
    const std::string first = ReadFile(m_file);
    settings->save_config(UnicodeString());
    EXPECT_EQ(ReadFile(m_file), first);
    settings.reset();
    EXPECT_EQ(ReadFile(m_file), first);
    // Loaded and saved again, still the same.
    MakeOwned<TestSettings>(FileName()).reset();
    EXPECT_EQ(ReadFile(m_file), first);
}

TEST_F(ZmConfig, BlanksAroundTextsSurvive)
{
    // Leading and trailing blanks, tabs, CR LF and a literal "&lt;" must all come back exactly.
    // The last one must be escaped again when written, so that it does not read back as "<".
    const UnicodeString texts[] = {u"  lead", u"trail  ", u"\tx", u"a\r\nb", u"\r\nline", u" ", u"&lt;"};
    for (const UnicodeString& text : texts)
    {
        auto settings = MakeOwned<TestSettings>(FileName());
        settings->SetTitle(text);
        settings.reset();
        EXPECT_EQ(MakeOwned<TestSettings>(FileName())->Title(), text) << text.utf8();
    }
}

// A file that does not parse, is larger than the reader reads or holds what the class refuses is
// kept aside before the defaults replace it, and the object says why.
TEST_F(ZmConfig, AFileThatCannotBeUsedIsKeptAsideAndSaysWhy)
{
    using Reason = ZM_config::SetAsideReason;
    const std::string nine = SettingsFile(Prop("Count", 2, "9"));
    // Blank lines after the object fill the file beyond the reader's limit.
    const std::string tooLarge = nine + std::string(XML_MAX_FILE_SIZE + 1u - nine.size(), '\n');
    const struct
    {
        const char* name;
        std::string content;
        Reason reason;
    } cases[] = {
        {"read", nine, Reason::None},
        {"does not parse", kDeclaration + "<Object><Property Name=\"Count\" Type=\"2\">9</Prop",
         Reason::Damaged},
        {"beyond the reader's limit", tooLarge, Reason::TooLarge},
        {"refused by the class", SettingsFile(Prop("Count", 2, "-1")), Reason::Refused},
    };
    // The set-aside name is the file name with ".bad" appended.
    const auto kept = m_folder / "settings.cfg.bad";
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Removed before each case, so every case sets aside under ".bad" itself.
        std::filesystem::remove(kept);
        auto settings = Load(c.content);
        EXPECT_EQ(settings->SetAside(), c.reason);
        if (c.reason == Reason::None)
        {
            EXPECT_EQ(settings->Count(), 9);
            EXPECT_TRUE(settings->SetAsideFile().IsEmpty());
            EXPECT_FALSE(std::filesystem::exists(kept));
            continue;
        }
        EXPECT_EQ(settings->Count(), 5);
        EXPECT_EQ(settings->SetAsideFile(), UnicodeString(kept.u16string()));
        // The set-aside file holds the original bytes unchanged.
        EXPECT_TRUE(ReadFile(kept) == c.content);
        settings.reset();
        // On destruction the defaults are written under the original name.
        EXPECT_EQ(ReadFile(m_file), SettingsFile(Prop("Count", 2, "5")));
        EXPECT_TRUE(ReadFile(kept) == c.content);
    }
}

// What a folder holds, entry by entry, as the entries themselves are (links not followed).
struct EntryState
{
    // The inode tells a renamed entry from a copy. The type keeps only the S_IFMT bits, so
    // permission changes are not compared.
    ino_t inode = 0;
    mode_t type = 0;
    std::string bytes; // of a regular file
    bool operator==(const EntryState&) const = default;
};

// lstat describes a link itself rather than what it points to. Only regular files are opened, so a
// pipe in the folder never blocks the snapshot.
std::map<std::string, EntryState> FolderState(const std::filesystem::path& folder)
{
    std::map<std::string, EntryState> entries;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
    {
        struct stat st
        {
        };
        // An entry that vanishes between listing and lstat is left out.
        if (lstat(entry.path().c_str(), &st) != 0) continue;
        EntryState state{st.st_ino, static_cast<mode_t>(st.st_mode & S_IFMT), {}};
        if (S_ISREG(st.st_mode))
        {
            std::ifstream in(entry.path(), std::ios::binary);
            state.bytes.assign(std::istreambuf_iterator<char>(in), {});
        }
        entries[entry.path().filename().string()] = state;
    }
    return entries;
}

// Whatever stands at the settings name, no regular file or one that cannot be used, is set aside
// under the first of "settings.cfg.bad", "settings.cfg.bad.1", ... that names nothing (a dangling
// link names something), and only a regular file is ever opened: a pipe never holds the read up.
// Nothing else in the folder changes; a link goes aside itself, its target untouched. When every
// name is taken, the file is left as it is and not written over.
TEST_F(ZmConfig, WhatCannotBeReadIsSetAsideUnderANameThatOverwritesNothing)
{
    using Reason = ZM_config::SetAsideReason;
    namespace fs = std::filesystem;
    // Cut off inside the closing tag, so it cannot be parsed.
    const std::string damaged = kDeclaration + "<Object><Property Name=\"Count\" Type=\"2\">9</Prop";
    const std::string nine = SettingsFile(Prop("Count", 2, "9"));
    const fs::path elsewhere = m_folder / "elsewhere";
    const fs::path bad = m_folder / "settings.cfg.bad";
    auto write = [](const fs::path& path, const std::string& bytes)
    { std::ofstream(path, std::ios::binary) << bytes; };
    // Gives "settings.cfg.bad.n".
    auto numbered = [&](int n) { return fs::path(bad.string() + "." + std::to_string(n)); };
    const struct
    {
        const char* name;
        std::function<void()> make;
        Reason reason;
        const char* keptAs; // in the folder; "" when left where it is
    } cases[] = {
        {"damaged, beside one set aside before",
         [&]
         {
             write(m_file, damaged);
             write(bad, "earlier");
         },
         Reason::Damaged, "settings.cfg.bad.1"},
        {"damaged, beside two set aside before and a folder",
         [&]
         {
             write(m_file, damaged);
             write(bad, "earlier");
             fs::create_directory(numbered(1));
             write(numbered(2), "later");
         },
         Reason::Damaged, "settings.cfg.bad.3"},
        {"damaged, beside a link to nothing",
         [&]
         {
             write(m_file, damaged);
             fs::create_symlink("gone", bad);
         },
         Reason::Damaged, "settings.cfg.bad.1"},
        {"a folder",
         [&]
         {
             fs::create_directory(m_file);
             write(m_file / "inside.cfg", nine);
         },
         Reason::NotAFile, "settings.cfg.bad"},
        {"a link to a folder",
         [&]
         {
             fs::create_directory(elsewhere);
             write(elsewhere / "inside.cfg", nine);
             fs::create_symlink(elsewhere, m_file);
         },
         Reason::NotAFile, "settings.cfg.bad"},
        {"a pipe", [&] { ASSERT_EQ(mkfifo(m_file.c_str(), 0600), 0); }, Reason::NotAFile, "settings.cfg.bad"},
        {"a link to a pipe, beside one set aside before",
         [&]
         {
             ASSERT_EQ(mkfifo(elsewhere.c_str(), 0600), 0);
             fs::create_symlink(elsewhere, m_file);
             write(bad, "earlier");
         },
         Reason::NotAFile, "settings.cfg.bad.1"},
        {"a link to a device", [&] { fs::create_symlink("/dev/zero", m_file); }, Reason::NotAFile,
         "settings.cfg.bad"},
        {"a link to itself", [&] { fs::create_symlink("settings.cfg", m_file); }, Reason::Unreadable,
         "settings.cfg.bad"},
        {"a link to a regular file",
         [&]
         {
             write(elsewhere, nine);
             fs::create_symlink(elsewhere, m_file);
         },
         Reason::None, ""},
        {"damaged, with every name to set it aside under taken",
         [&]
         {
             write(m_file, damaged);
             write(bad, "earlier");
             for (int n = 1; n < ZM_config::kSetAsideNames; ++n)
                 write(numbered(n), "");
         },
         Reason::Damaged, ""},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The folder is rebuilt for each case, so names taken in earlier cases do not shift the
        // expected ones.
        fs::remove_all(m_folder);
        fs::create_directories(m_folder);
        c.make();
        const std::map<std::string, EntryState> before = FolderState(m_folder);
        // The link target is snapshotted only when it is a folder, so it can be compared
        // afterwards.
        const std::map<std::string, EntryState> targetBefore =
            fs::is_directory(elsewhere) ? FolderState(elsewhere) : std::map<std::string, EntryState>{};

        // Read on a thread of its own, so that a read held up by a pipe fails the test instead of
        // hanging it: the pipe is then given a writer, which lets the read go on.
        std::future<TObjectPtr<TestSettings>> reading =
            std::async(std::launch::async, [&] { return MakeOwned<TestSettings>(FileName()); });
        // Waits up to 10 seconds for the read.
        if (reading.wait_for(std::chrono::seconds(10)) != std::future_status::ready)
        {
            ADD_FAILURE() << "the read waits on the pipe";
            for (const fs::path& pipe : {m_file, elsewhere})
            {
                // Opening a FIFO for writing with O_NONBLOCK succeeds only while a reader waits on
                // it. Closing it then gives that reader end of file, so the stuck read can finish
                // and get() returns.
                const int fd = open(pipe.c_str(), O_WRONLY | O_NONBLOCK);
                if (fd >= 0) close(fd);
            }
        }
        TObjectPtr<TestSettings> settings = reading.get();
        EXPECT_EQ(settings->SetAside(), c.reason);
        const std::map<std::string, EntryState> after = FolderState(m_folder);
        if (c.reason == Reason::None)
        {
            EXPECT_EQ(settings->Count(), 9);
            EXPECT_TRUE(settings->SetAsideFile().IsEmpty());
            EXPECT_EQ(after, before);
            continue;
        }
        EXPECT_EQ(settings->Count(), 5);
        if (*c.keptAs)
        {
            const fs::path kept = m_folder / c.keptAs;
            EXPECT_EQ(settings->SetAsideFile(), UnicodeString(kept.u16string()));
            // What stood at the name stands at the new one, itself; every other entry is as it was.
            EXPECT_FALSE(before.contains(c.keptAs));
            ASSERT_TRUE(after.contains(c.keptAs));
            // Equal inode, type and bytes show that the entry itself was renamed, not copied.
            EXPECT_EQ(after.at(c.keptAs), before.at("settings.cfg"));
            EXPECT_FALSE(after.contains("settings.cfg"));
            // Apart from the moved entry, the folder must be unchanged.
            std::map<std::string, EntryState> others = after;
            others.erase(c.keptAs);
            std::map<std::string, EntryState> othersBefore = before;
            othersBefore.erase("settings.cfg");
            EXPECT_TRUE(others == othersBefore);
        }
        else
        {
            EXPECT_TRUE(settings->SetAsideFile().IsEmpty());
            EXPECT_TRUE(after == before);
        }
        // The object goes: the defaults take a name that was set aside, never one left in place.
        settings.reset();
        if (*c.keptAs)
            EXPECT_EQ(ReadFile(), SettingsFile(Prop("Count", 2, "5")));
        else
            EXPECT_TRUE(FolderState(m_folder) == before);
        if (!targetBefore.empty())
        {
            // The target of a link is never changed, whatever happens to the link.
            EXPECT_TRUE(FolderState(elsewhere) == targetBefore);
        }
    }
}

// The first root element is the settings object, whatever its tag.
TEST_F(ZmConfig, FirstRootIsReadWhateverItsTag)
{
    const std::string other = kDeclaration + "<Settings>\n" + Prop("Count", 2, "9") + "</Settings>";
    // The root tag here is Settings, not Object. It is still read, and nothing is set aside.
    auto settings = Load(other);
    EXPECT_EQ(settings->Count(), 9);
    EXPECT_FALSE(std::filesystem::exists(m_folder / "settings.cfg.bad"));
    // An empty file name reads nothing at construction. load_config then reads the same text from
    // a memory buffer.
    auto buffered = MakeOwned<TestSettings>(UnicodeString());
    ZmBuff buffer;
    buffer.add(other.data(), static_cast<int>(other.size()));
    buffered->load_config(&buffer);
    EXPECT_EQ(buffered->Count(), 9);
}

// Saving replaces the file a link points to, keeping the link and the file's permission bits.
TEST_F(ZmConfig, SaveWritesThroughALinkAndKeepsThePermissionBits)
{
    const auto real = m_folder / "real.cfg";
    std::ofstream(real, std::ios::binary) << SettingsFile(Prop("Count", 2, "7"));
    // Mode 0640, which the save must keep.
    std::filesystem::permissions(real, std::filesystem::perms::owner_read |
                                           std::filesystem::perms::owner_write |
                                           std::filesystem::perms::group_read);
    // The relative target is resolved from the link's folder, m_folder.
    std::filesystem::create_symlink("real.cfg", m_file);
    auto settings = MakeOwned<TestSettings>(FileName());
    EXPECT_EQ(settings->Count(), 7);
    settings->SetCount(8);
    settings.reset();
    // The link survives the save rather than being replaced by a regular file.
    EXPECT_TRUE(std::filesystem::is_symlink(m_file));
    EXPECT_EQ(ReadFile(real), SettingsFile(Prop("Count", 2, "8")));
    EXPECT_EQ(std::filesystem::status(real).permissions(), std::filesystem::perms::owner_read |
                                                               std::filesystem::perms::owner_write |
                                                               std::filesystem::perms::group_read);
}

// A link to nothing is followed as well: read, it is a missing file (defaults, nothing set
// aside); saved, the file it names is made and the link stays, as for settings kept elsewhere.
TEST_F(ZmConfig, ALinkToNothingIsReadAsMissingAndSavedThrough)
{
    const auto real = m_folder / "kept" / "real.cfg";
    std::filesystem::create_directories(real.parent_path());
    // The folder exists but real.cfg does not, so the link dangles.
    std::filesystem::create_symlink("kept/real.cfg", m_file);
    auto settings = MakeOwned<TestSettings>(FileName());
    EXPECT_EQ(settings->Count(), 5);
    EXPECT_EQ(settings->SetAside(), ZM_config::SetAsideReason::None);
    settings->SetCount(8);
    settings.reset();
    EXPECT_TRUE(std::filesystem::is_symlink(m_file));
    EXPECT_EQ(ReadFile(real), SettingsFile(Prop("Count", 2, "8")));
    EXPECT_EQ(MakeOwned<TestSettings>(FileName())->Count(), 8);
}

TEST_F(ZmConfig, FailedSaveLeavesTheOldFileWhole)
{
    const std::string old = SettingsFile(Prop("Count", 2, "42"));
    auto settings = Load(old);
    EXPECT_TRUE(settings->SaveSucceeded());
    // A read-only file is not replaced.
    ASSERT_TRUE(SetFileAttributesW(m_file.u16string().c_str(), FILE_ATTRIBUTE_READONLY));
    settings->SetCount(1);
    settings->save_config(UnicodeString());
    EXPECT_FALSE(settings->SaveSucceeded());
    EXPECT_EQ(ReadFile(m_file), old);
    ASSERT_TRUE(SetFileAttributesW(m_file.u16string().c_str(), FILE_ATTRIBUTE_NORMAL));
    settings->save_config(UnicodeString());
    EXPECT_TRUE(settings->SaveSucceeded());
    EXPECT_EQ(ReadFile(m_file), SettingsFile(Prop("Count", 2, "1")));
    // The file name itself being a folder: nothing is written, nothing reported.
    std::filesystem::create_directories(m_folder / "sub");
    // A name that is a folder makes SaveSucceeded false, and the folder stays a folder.
    settings->save_config(UnicodeString((m_folder / "sub").u16string()));
    EXPECT_FALSE(settings->SaveSucceeded());
    EXPECT_TRUE(std::filesystem::is_directory(m_folder / "sub"));
}

TEST_F(ZmConfig, BufferFormsAndFileNames)
{
    auto settings = MakeOwned<TestSettings>(UnicodeString());
    settings->SetCount(11);
    ZmBuff buffer;
    // The buffer receives exactly the bytes a file would, with no terminator counted in data_len.
    settings->save_config(&buffer);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(buffer.data), buffer.data_len),
              SettingsFile(Prop("Count", 2, "11")));
    auto other = MakeOwned<TestSettings>(UnicodeString());
    // Another object reads the same buffer back.
    other->load_config(&buffer);
    EXPECT_EQ(other->Count(), 11);
    // Null buffers are accepted for both load and save.
    other->load_config(static_cast<ZmBuff*>(nullptr));
    other->save_config(static_cast<ZmBuff*>(nullptr));
    // No file name: nothing is saved or loaded.
    other.reset();
    // The folder stays empty because other had no file name.
    EXPECT_TRUE(std::filesystem::is_empty(m_folder));
    // A name given to save_config is kept for the destruction.
    settings->save_config(FileName());
    EXPECT_EQ(settings->FileName(), FileName());
    settings->SetCount(12);
    settings.reset();
    EXPECT_EQ(ReadFile(m_file), SettingsFile(Prop("Count", 2, "12")));
    // An object made with an empty name can still load from an explicit name later.
    auto loaded = MakeOwned<TestSettings>(UnicodeString());
    loaded->load_config(FileName());
    EXPECT_EQ(loaded->Count(), 12);
}

TEST_F(ZmConfig, ValuesOfTheWrongKindDoNotSpoilTheRest)
{
    // Count given as a list, Mode as a collection, Options as an integer, Title as text that is
    // not base64, and several other mismatches each leave their property at its default. Flag and
    // When, written after them, are still read.
    auto settings = Load(SettingsFile(
        "   <Property Name=\"Count\" Type=\"1\">\n      <Property Type=\"2\">1</Property>\n   </Property>\n" +
        std::string("   <Property Name=\"Mode\" Type=\"14\">\n      <Items>\n         <Item>\n") +
        "            <Property Name=\"X\" Type=\"2\">1</Property>\n         </Item>\n      </Items>\n   "
        "</Property>\n" +
        Prop("Options", 2, "3") + Prop("Title", 10, "!!not base64") + Prop("Ratio", 11, "a") +
        Prop("Big", 0, "") + Prop("Code", 13, "") +
        "   <Property Name=\"Lines.Strings\" Type=\"1\">x</Property>\n" + Prop("Flag", 9, "") +
        Prop("When", 17, "1.5")));
    EXPECT_EQ(settings->Count(), 5);
    EXPECT_EQ(settings->Mode(), mdOne);
    EXPECT_TRUE(settings->Options() == TOptions());
    EXPECT_EQ(settings->Title(), u"");
    EXPECT_TRUE(settings->Flag());
    EXPECT_DOUBLE_EQ(settings->When().Val, 1.5);
}

// A settings class with a property of raw bytes, streamed as a binary value.
class BinarySettings : public ZM_config
{
public:
    using ZM_config::ZM_config;
    // Adds a Blob property of raw bytes. The reader sizes m_blob to the stream and then reads,
    // skipping the read for an empty stream. The final argument writes the property only when the
    // blob is not empty.
    void DefineProperties(TFiler* filer) override
    {
        ZM_config::DefineProperties(filer);
        filer->DefineBinaryProperty(
            u"Blob",
            [this](TStream* stream)
            {
                m_blob.resize(static_cast<size_t>(stream->Size()));
                if (!m_blob.empty()) stream->Read(m_blob.data(), static_cast<int>(m_blob.size()));
            },
            [this](TStream* stream) { stream->Write(m_blob.data(), static_cast<int>(m_blob.size())); },
            !m_blob.empty());
    }
    std::string m_blob;
};

TEST_F(ZmConfig, BinaryValuesAreBase64)
{
    auto settings = MakeOwned<BinarySettings>(FileName());
    settings->m_blob = std::string("Man\0\xFF", 5);
    settings.reset();
    // Binary values are base64: the 5 bytes form one full group, "Man" giving "TWFu", and a last
    // group of 2 bytes padded with one '='. The embedded zero survives the round trip.
    EXPECT_EQ(ReadFile(), SettingsFile(Prop("Blob", 10, "TWFuAP8=")));
    auto again = MakeOwned<BinarySettings>(FileName());
    EXPECT_EQ(again->m_blob, std::string("Man\0\xFF", 5));
}

// A settings class whose defined property is a list holding a number and a collection.
class ListedCollectionSettings : public ZM_config
{
public:
    using ZM_config::ZM_config;
    // The reader must take items in the order the writer puts them: list start, the integer, the
    // collection, list end. The last argument always writes the property.
    void DefineProperties(TFiler* filer) override
    {
        ZM_config::DefineProperties(filer);
        filer->DefineProperty(
            u"Stored",
            [this](TReader* reader)
            {
                reader->ReadListBegin();
                m_number = reader->ReadInteger();
                reader->ReadValue();
                reader->ReadCollection(&m_windows);
                reader->ReadListEnd();
            },
            [this](TWriter* writer)
            {
                writer->WriteListBegin();
                writer->WriteInteger(m_number);
                writer->WriteCollection(&m_windows);
                writer->WriteListEnd();
            },
            true);
    }
    int m_number = 0;
    ZM_windows_config m_windows;
};

TEST_F(ZmConfig, CollectionInsideAListReadsBack)
{
    const std::string file =
        SettingsFile("   <Property Name=\"Stored\" Type=\"1\">\n"
                     "      <Property Type=\"2\">7</Property>\n"
                     "      <Property Type=\"14\">\n"
                     "         <Items>\n"
                     "            <Item>\n"
                     "               <Property Name=\"Id\" Type=\"6\">w</Property>\n"
                     "               <Property Name=\"Left\" Type=\"2\">3</Property>\n"
                     "               <Property Name=\"Top\" Type=\"2\">4</Property>\n"
                     "               <Property Name=\"Width\" Type=\"3\">500</Property>\n"
                     "               <Property Name=\"Height\" Type=\"3\">400</Property>\n"
                     "            </Item>\n"
                     "         </Items>\n"
                     "      </Property>\n"
                     "   </Property>\n");
    WriteFile(file);
    auto settings = MakeOwned<ListedCollectionSettings>(FileName());
    EXPECT_EQ(settings->m_number, 7);
    ASSERT_EQ(settings->m_windows.Count(), 1);
    EXPECT_EQ(settings->m_windows.Item(0)->Left(), 3);
    EXPECT_EQ(settings->m_windows.Item(0)->Height(), 400);
    settings.reset();
    // Saving reproduces the hand-written file exactly, so the collection nested inside a list
    // round-trips.
    EXPECT_EQ(ReadFile(), file);
}

// Currency is an int64 scaled by 10000. The text drops trailing zeros (10000 gives "1"), and the
// extremes convert exactly both ways.
TEST(XmlCurrencyText, ExactInBothDirections)
{
    const struct
    {
        int64_t value;
        const char* text;
    } cases[] = {{0, "0"},
                 {125000, "12.5"},
                 {-30001, "-3.0001"},
                 {1, "0.0001"},
                 {10000, "1"},
                 {INT64_MAX, "922337203685477.5807"},
                 {INT64_MIN, "-922337203685477.5808"}};
    for (const auto& c : cases)
    {
        EXPECT_EQ(CurrencyToXmlText(c.value), c.text);
        EXPECT_EQ(XmlTextToCurrency(c.text), c.value) << c.text;
    }
    // Digits after the fourth decimal are cut, not rounded: "1.23456" gives 12345.
    EXPECT_EQ(XmlTextToCurrency("1.23456"), 12345);
    // A leading blank is skipped and a comma is taken as the decimal point: 7.5 gives 75000.
    EXPECT_EQ(XmlTextToCurrency(" 7,5"), 75000);
    EXPECT_EQ(XmlTextToCurrency("x"), 0);
    // Values out of range clamp to INT64_MAX or INT64_MIN.
    EXPECT_EQ(XmlTextToCurrency("99999999999999999999"), INT64_MAX);
    EXPECT_EQ(XmlTextToCurrency("-99999999999999999999.9"), INT64_MIN);
    // Null text, like text that is not a number, gives 0.
    EXPECT_EQ(XmlTextToCurrency(nullptr), 0);
}

} // namespace
