#include <gtest/gtest.h>

#include <vector>

#include "model/default_config.h"
#include "model/tl_comment_file.h"
#include "model/topic.h"
#include "zm/base/tests/settings_file_test.h"

namespace
{

using Texts = std::vector<UnicodeString>;

Texts ListOf(const DefaultConfig& config, TopicList::Enum kind)
{
    Texts out{u"stale"};
    config.GetList(kind, out);
    return out;
}

const Texts kStatuses{u"Open", u"In Progress", u"Closed", u"ReOpened"};
const Texts kTypes{u"Comment", u"Issue", u"Request", u"Solution"};
const Texts kLabels{u"Architecture", u"Structure",      u"Mechanical",
                    u"Electrical",   u"Specifications", u"Technology"};

class DefaultConfigTest : public SettingsFileTest
{
};

TEST_F(DefaultConfigTest, WithoutAFileTheBuiltInListsReachANewStore)
{
    auto config = MakeOwned<DefaultConfig>(FileName());
    EXPECT_EQ(ListOf(*config, TopicList::TopicStatus), kStatuses);
    EXPECT_EQ(ListOf(*config, TopicList::TopicType), kTypes);
    EXPECT_EQ(ListOf(*config, TopicList::Stage),
              (Texts{u"Preliminary Planning End", u"Construction Start", u"Construction End"}));
    EXPECT_EQ(ListOf(*config, TopicList::Priority), (Texts{u"Low", u"Normal", u"High", u"Critical"}));
    EXPECT_EQ(ListOf(*config, TopicList::Label), kLabels);
    EXPECT_EQ(ListOf(*config, TopicList::SnippetType), (Texts{u".ifc", u".ifcXML", u".xlsx"}));
    EXPECT_EQ(ListOf(*config, TopicList::UserIdType), Texts{});

    TLCommentFile store;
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
    EXPECT_EQ(ListOf(*config, TopicList::TopicStatus), kStatuses);
    EXPECT_EQ(config->DefaultValues[TopicList::TopicStatus], u"Open");
    EXPECT_EQ(ListOf(*config, TopicList::Label), kLabels);
}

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
    EXPECT_NE(file.find("<Property Name=\"DefaultStatus\" Type=\"6\">Open</Property>"), std::string::npos);
    EXPECT_NE(file.find("<Property Name=\"DefaultPriority\" Type=\"6\">P1</Property>"), std::string::npos);
    EXPECT_NE(file.find("<Property Name=\"UserIdTypeList.Strings\" Type=\"1\">"), std::string::npos);
    EXPECT_EQ(file.find("DefaultStage"), std::string::npos); // empty: not written
    EXPECT_EQ(file.find("Structure</Property>\n   </Property>\n   <Property Name=\"Default"),
              std::string::npos);
    EXPECT_LT(file.find("Statuses.Strings"), file.find("DefaultStatus"));
    EXPECT_LT(file.find("DefaultPriority"), file.find("LabelList.Strings"));

    auto again = MakeOwned<DefaultConfig>(FileName());
    EXPECT_EQ(ListOf(*again, TopicList::Priority), Texts{u"P1"});
    EXPECT_EQ(again->DefaultValues[TopicList::Priority], u"P1");
    EXPECT_EQ(ListOf(*again, TopicList::UserIdType), Texts{u"email"});
    // The label default was for this run only.
    EXPECT_TRUE(again->DefaultValues[TopicList::Label].IsEmpty());
}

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
    const char16_t* expectedDefaults[] = {u"Open", u"Issue", u"", u"", u"x", u"x", u"x"};
    for (int kind = 0; kind < TopicList::Count; ++kind)
        EXPECT_EQ(config->DefaultValues[kind], expectedDefaults[kind]) << kind;
    config->ResetListAndDefaultValue(static_cast<TopicList::Enum>(9)); // not a kind: nothing
}

} // namespace
