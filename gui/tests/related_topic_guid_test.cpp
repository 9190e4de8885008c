#include <gtest/gtest.h>

#include "gui/frm_topics.h"

// The GUID in a related-topic text, as the field grid and the title editor cut it.
TEST(RelatedTopicGuid, TheNormalFormAndABareGuidKeepEveryCharacter)
{
    const struct
    {
        const char16_t* entry;
        const char16_t* guid;
    } cases[] = {
        {u"Door (0D6C2E6A-4B1F-4C8E-9A51-3E0B8C7F2A10)", u"0D6C2E6A-4B1F-4C8E-9A51-3E0B8C7F2A10"},
        {u"Pipe (left) (aaaaaaaa-0000-0000-0000-000000000002)", u"aaaaaaaa-0000-0000-0000-000000000002"},
        {u"bbbbbbbb-0000-0000-0000-000000000003", u"bbbbbbbb-0000-0000-0000-000000000003"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GetGuid(c.entry), UnicodeString(c.guid));
}
