/*
 * Checks how DefaultConfig fills its topic lists and defaults from the fixture's settings file.
 * With no file, or a file that lacks a list, it uses the built-in lists. A file holding an
 * overlong value is refused and set aside. On being freed it writes its lists and stored defaults
 * back, and ResetListAndDefaultValue restores one kind at a time. Each test builds a fresh config
 * on the fixture's file and reads lists through ListOf. The writing test frees the config at the
 * end of an inner scope before it reads the file back.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "model/default_config.h"
#include "model/tl_comment_file.h"
#include "model/topic.h"
#include "platform/rtl/codepage.h"
#include "platform/xml/xml_intf.h"
#include "zm/base/tests/settings_file_test.h"

namespace
{

using Texts = std::vector<UnicodeString>;

// Seeds the result with a leftover entry, so a GetList that appended instead of replacing would
// fail every comparison.
Texts ListOf(const DefaultConfig& config, TopicList::Enum kind)
{
    Texts out{u"stale"};
    config.GetList(kind, out);
    return out;
}

// Built-in lists shared by several tests, in the order the config hands them out.
const Texts kStatuses{u"Open", u"In Progress", u"Closed", u"ReOpened"};
const Texts kTypes{u"Comment", u"Issue", u"Request", u"Solution"};
const Texts kLabels{u"Architecture", u"Structure",      u"Mechanical",
                    u"Electrical",   u"Specifications", u"Technology"};

// The fixture supplies FileName, WriteFile, ReadFile and m_folder, which every test below uses.
class DefaultConfigTest : public SettingsFileTest
{
};

TEST_F(DefaultConfigTest, WithoutAFileTheBuiltInListsReachANewStore)
{
    // Nothing was written, so the config can only hold its built-in lists.
    auto config = MakeOwned<DefaultConfig>(FileName());
    EXPECT_EQ(ListOf(*config, TopicList::TopicStatus), kStatuses);
    EXPECT_EQ(ListOf(*config, TopicList::TopicType), kTypes);
    EXPECT_EQ(ListOf(*config, TopicList::Stage),
              (Texts{u"Preliminary Planning End", u"Construction Start", u"Construction End"}));
    EXPECT_EQ(ListOf(*config, TopicList::Priority), (Texts{u"Low", u"Normal", u"High", u"Critical"}));
    EXPECT_EQ(ListOf(*config, TopicList::Label), kLabels);
    EXPECT_EQ(ListOf(*config, TopicList::SnippetType), (Texts{u".ifc", u".ifcXML", u".xlsx"}));
    // The built-in list of user id types is empty.
    EXPECT_EQ(ListOf(*config, TopicList::UserIdType), Texts{});

    TLCommentFile store;
    // CopyTo moves the lists and defaults into a comment store, whose new topics then take their
    // status and type from the defaults, while Stage and Priority stay empty.
    config->CopyTo(store);
    EXPECT_EQ(store.Lists[TopicList::Label], kLabels);
    Topic* topic = store.CreateTopic();
    EXPECT_EQ(topic->TopicStatus, u"Open");
    EXPECT_EQ(topic->TopicType, u"Issue");
    EXPECT_TRUE(topic->Stage.IsEmpty());
    EXPECT_TRUE(topic->Priority.IsEmpty());
}

TEST_F(DefaultConfigTest, AFileWithOnlyTypesKeepsTheOtherBuiltInLists)
{
    // Only Types.Strings and DefaultType are present; the second entry is Type 18 with UTF-8
    // bytes, which must read back as one character.
    WriteFile("<?xml version=\"1.0\"  encoding=\"none\"?>\n\n<Object>\n"
              "   <Property Name=\"Types.Strings\" Type=\"1\">\n"
              "      <Property Type=\"6\">Clash</Property>\n"
              "      <Property Type=\"18\">Uwaga \xC5\xBC</Property>\n"
              "   </Property>\n"
              "   <Property Name=\"DefaultType\" Type=\"6\">Clash</Property>\n"
              "</Object>");
    auto config = MakeOwned<DefaultConfig>(FileName());
    EXPECT_EQ(ListOf(*config, TopicList::TopicType), (Texts{u"Clash", u"Uwaga \u017C"}));
    EXPECT_EQ(config->DefaultValues[TopicList::TopicType], u"Clash");
    // Lists and defaults missing from the file keep their built-in values instead of becoming
    // empty.
    EXPECT_EQ(ListOf(*config, TopicList::TopicStatus), kStatuses);
    EXPECT_EQ(config->DefaultValues[TopicList::TopicStatus], u"Open");
    EXPECT_EQ(ListOf(*config, TopicList::Label), kLabels);
}

// A value of the lists or a default longer than a saved value may hold refuses the whole file: the
// built-in lists stay and the file is kept aside; a value that just fits is read.
TEST_F(DefaultConfigTest, AValueLongerThanASavedValueMayHoldSetsTheFileAside)
{
    // Two-byte letters: the limit is in bytes of UTF-8.
    const std::string polish = "\xC5\xBC";
    // Grows in two-byte steps until it reaches the attribute limit, so adding one more pair is the
    // smallest overflow measured in characters.
    std::string longer; // just what an attribute holds
    while (longer.size() < pal::MaxXmlAttributeValue)
        longer += polish;
    // Builds a file whose single type and whose DefaultType both use Type 18, so the list and the
    // default can each be made too long on their own.
    auto file = [](const std::string& type, const std::string& defaultType)
    {
        return "<?xml version=\"1.0\"  encoding=\"none\"?>\n\n<Object>\n"
               "   <Property Name=\"Types.Strings\" Type=\"1\">\n"
               "      <Property Type=\"18\">" +
               type +
               "</Property>\n"
               "   </Property>\n"
               "   <Property Name=\"DefaultType\" Type=\"18\">" +
               defaultType + "</Property>\n</Object>";
    };
    // Each case gives a trace label, the file text, and whether the file is read or refused.
    const struct
    {
        const char* what;
        std::string content;
        bool read;
    } cases[] = {
        {"a value that just fits", file(longer, longer), true},
        {"a value one character longer", file(longer + polish, "Clash"), false},
        {"a default one character longer", file("Clash", longer + polish), false},
    };
    // Where a refused file is moved; it is removed before each case so a copy from an earlier case
    // cannot satisfy the byte comparison.
    const auto kept = m_folder / "settings.cfg.bad";
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::filesystem::remove(kept);
        WriteFile(c.content);
        auto config = MakeOwned<DefaultConfig>(FileName());
        if (c.read)
        {
            EXPECT_EQ(config->SetAside(), ZM_config::SetAsideReason::None);
            // The accepted long value comes back whole, decoded from UTF-8.
            EXPECT_EQ(ListOf(*config, TopicList::TopicType), Texts{UnicodeString(pal::FromUtf8(longer))});
            continue;
        }
        EXPECT_EQ(config->SetAside(), ZM_config::SetAsideReason::Refused);
        EXPECT_EQ(config->SetAsideFile(), UnicodeString(kept.u16string()));
        EXPECT_TRUE(ReadFile(kept) == c.content);
        // Even when only the default was too long, the type list also reverts, so the whole file
        // was dropped and not just the bad value.
        EXPECT_EQ(ListOf(*config, TopicList::TopicType), kTypes);
        EXPECT_EQ(config->DefaultValues[TopicList::TopicType], u"Issue");
        EXPECT_EQ(ListOf(*config, TopicList::TopicStatus), kStatuses);
    }
}

// Changes made inside the scope are written when the config is destroyed at its closing brace.
TEST_F(DefaultConfigTest, WrittenWhenFreedWithoutTheInMemoryDefaults)
{
    {
        auto config = MakeOwned<DefaultConfig>(FileName());
        config->Lists[TopicList::Priority]->Clear();
        config->Lists[TopicList::Priority]->Add(u"P1");
        config->DefaultValues[TopicList::Priority] = u"P1";
        config->DefaultValues[TopicList::Label] = u"Structure";
        config->Lists[TopicList::UserIdType]->Add(u"email");
    }
    const std::string file = ReadFile();
    // The status default was never set yet is written, so built-in defaults are saved too.
    EXPECT_NE(file.find("<Property Name=\"DefaultStatus\" Type=\"6\">Open</Property>"), std::string::npos);
    EXPECT_NE(file.find("<Property Name=\"DefaultPriority\" Type=\"6\">P1</Property>"), std::string::npos);
    EXPECT_NE(file.find("<Property Name=\"UserIdTypeList.Strings\" Type=\"1\">"), std::string::npos);
    EXPECT_EQ(file.find("DefaultStage"), std::string::npos); // empty: not written
    EXPECT_EQ(file.find("Structure</Property>\n   </Property>\n   <Property Name=\"Default"),
              std::string::npos);
    // Each list is written before its default, and the priority default comes before the label
    // list.
    EXPECT_LT(file.find("Statuses.Strings"), file.find("DefaultStatus"));
    EXPECT_LT(file.find("DefaultPriority"), file.find("LabelList.Strings"));

    // A second config reads the written file back.
    auto again = MakeOwned<DefaultConfig>(FileName());
    EXPECT_EQ(ListOf(*again, TopicList::Priority), Texts{u"P1"});
    EXPECT_EQ(again->DefaultValues[TopicList::Priority], u"P1");
    EXPECT_EQ(ListOf(*again, TopicList::UserIdType), Texts{u"email"});
    // The label default was for this run only.
    EXPECT_TRUE(again->DefaultValues[TopicList::Label].IsEmpty());
}

// Every kind gets list and default "x" before being reset, so any value that survives shows what
// reset leaves alone.
TEST_F(DefaultConfigTest, ResetGivesTheBuiltInListAndKeepsTheInMemoryDefaults)
{
    auto config = MakeOwned<DefaultConfig>(FileName());
    for (int kind = 0; kind < TopicList::Count; ++kind)
    {
        config->Lists[kind]->Clear();
        config->Lists[kind]->Add(u"x");
        config->DefaultValues[kind] = u"x";
    }
    for (int kind = 0; kind < TopicList::Count; ++kind)
        config->ResetListAndDefaultValue(static_cast<TopicList::Enum>(kind));
    EXPECT_EQ(ListOf(*config, TopicList::UserIdType), Texts{});
    EXPECT_EQ(ListOf(*config, TopicList::Label), kLabels);
    // By index, the first two defaults return to built-in values and the next two become empty,
    // while the last three keep the in-memory "x".
    const char16_t* expectedDefaults[] = {u"Open", u"Issue", u"", u"", u"x", u"x", u"x"};
    for (int kind = 0; kind < TopicList::Count; ++kind)
        EXPECT_EQ(config->DefaultValues[kind], expectedDefaults[kind]) << kind;
    // An index past TopicList::Count must be ignored.
    config->ResetListAndDefaultValue(static_cast<TopicList::Enum>(9)); // not a kind: nothing
}

} // namespace
