/*
 * Checks how related-topic entries name a topic: an entry is either a bare GUID or text ending in
 * " (GUID)", and GUIDs are compared without regard to case. RestoreRelatedTopics rewrites entries
 * into the "Title (GUID)" form of the topic they name, and entries that name no topic of the store
 * stay as written.
 */
#include <gtest/gtest.h>

#include "model/related_topic.h"
#include "model/tl_comment_file.h"
#include "model/topic.h"
#include "platform/rtl/codepage.h"

// Only a trailing part in parentheses is taken as the GUID. An entry without one, such as "x)" or
// an empty entry, is its own GUID.
TEST(RelatedTopic, TextsGiveTheirGuid)
{
    struct Case
    {
        const char16_t* entry;
        const char16_t* guid;
    } cases[] = {{u"Wall (crack) (ABC-1)", u"ABC-1"}, {u"abc-2", u"abc-2"}, {u"", u""}, {u"x)", u"x)"}};
    for (const Case& c : cases)
        EXPECT_EQ(RelatedTopicGuid(c.entry), c.guid) << pal::ToUtf8(c.entry);
}

// A GUID followed by more text, such as " (x)", names nothing, because only the last part counts.
TEST(RelatedTopic, TextsNameTheTopicWhateverTheCaseOfTheGuid)
{
    const UnicodeString guid = u"AAAAAAAA-2222-4333-8444-555555555555";
    struct Case
    {
        const char16_t* entry;
        bool refers;
    } cases[] = {
        {u"AAAAAAAA-2222-4333-8444-555555555555", true},
        {u"aaaaaaaa-2222-4333-8444-555555555555", true},
        {u"Wall (a) (aaaaaaaa-2222-4333-8444-555555555555)", true},
        {u"Wall (AAAAAAAA-2222-4333-8444-555555555556)", false},
        {u"AAAAAAAA-2222-4333-8444-555555555555 (x)", false},
        {u"", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RefersToTopic(c.entry, guid), c.refers) << pal::ToUtf8(c.entry);
}

// Given 1, only topics from index 1 on are rewritten. Wall's entry naming roof stays bare, while
// roof's entry naming wall becomes "Wall (GUID)" with wall's own upper-case GUID.
TEST(RelatedTopic, RestoringNamesTheTopicsOfTheStoreFromTheFirstGiven)
{
    TLCommentFile store;
    Topic* wall = store.CreateTopic();
    wall->Title = u"Wall";
    wall->Guid = u"AAAAAAAA-2222-4333-8444-555555555555";
    wall->RelatedTopics = {u"bbbbbbbb-2222-4333-8444-555555555555"};
    Topic* roof = store.CreateTopic();
    roof->Title = u"Roof";
    roof->Guid = u"BBBBBBBB-2222-4333-8444-555555555555";
    roof->RelatedTopics = {u"aaaaaaaa-2222-4333-8444-555555555555", u"cccccccc-2222-4333-8444-555555555555"};
    RestoreRelatedTopics(store, 1);
    EXPECT_EQ(wall->RelatedTopics, (std::vector<UnicodeString>{u"bbbbbbbb-2222-4333-8444-555555555555"}));
    EXPECT_EQ(roof->RelatedTopics, (std::vector<UnicodeString>{u"Wall (AAAAAAAA-2222-4333-8444-555555555555)",
                                                               u"cccccccc-2222-4333-8444-555555555555"}));
    EXPECT_EQ(RelatedTopicReference(*roof), u"Roof (BBBBBBBB-2222-4333-8444-555555555555)");
}
