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
    };
    for (auto [text, guid] : cases)
        EXPECT_EQ(GetGuid(text), guid) << UnicodeString(text).utf8();
}
