// The GUID of a related-topic reference "title (GUID)".

#include <gtest/gtest.h>

#include "gui/frm_topics.h"

TEST(GetGuid, TakesTheGuidInTheLastParenthesesOrTheWholeText)
{
    const std::pair<const char16_t*, const char16_t*> cases[] = {
        {u"Wall (0A1B-2C)", u"0A1B-2C"},
        // A title with parentheses of its own.
        {u"Wall (a) (0A1B-2C)", u"0A1B-2C"},
        {u"Wall ()", u""},
        // Without "title (GUID)" the text is kept whole: a bare GUID keeps its last character.
        {u"Wall (", u"Wall ("},
        {u"0a1b2c3d-0000-4000-8000-000000000001", u"0a1b2c3d-0000-4000-8000-000000000001"},
        {u"", u""},
        // As the field grid and the title editor cut related-topic texts.
        {u"Door (0D6C2E6A-4B1F-4C8E-9A51-3E0B8C7F2A10)", u"0D6C2E6A-4B1F-4C8E-9A51-3E0B8C7F2A10"},
        {u"Pipe (left) (aaaaaaaa-0000-0000-0000-000000000002)", u"aaaaaaaa-0000-0000-0000-000000000002"},
        {u"bbbbbbbb-0000-0000-0000-000000000003", u"bbbbbbbb-0000-0000-0000-000000000003"},
    };
    for (auto [text, guid] : cases)
        EXPECT_EQ(GetGuid(text), guid) << UnicodeString(text).utf8();
}
