// The GUID of a related-topic reference "title (GUID)".

#include <gtest/gtest.h>

#include "gui/frm_topics.h"

TEST(GetGuid, TakesTheTextAfterTheFirstParenthesisWithoutItsLastCharacter)
{
    const std::pair<const char16_t*, const char16_t*> cases[] = {
        {u"Wall (0A1B-2C)", u"0A1B-2C"},
        {u"Wall (a) (0A1B-2C)", u"a) (0A1B-2C"},
        {u"(x)", u"x"},
        {u"Wall ()", u""},
        {u"Wall (", u""},
        // A bare GUID has no parenthesis: it is kept whole.
        {u"0a1b2c3d-0000-4000-8000-000000000001", u"0a1b2c3d-0000-4000-8000-000000000001"},
        {u"", u""},
    };
    for (auto [text, guid] : cases)
        EXPECT_EQ(GetGuid(text), guid) << UnicodeString(text).utf8();
}
