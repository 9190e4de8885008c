#include <gtest/gtest.h>

#include "platform/rtl/char_boundary.h"

namespace
{

// "a", U+1F600 (D83D DE00), "b", U+10001 (D800 DC01), U+10000 (D800 DC00).
const std::u16string kText = std::u16string(u"a\U0001F600b") + char16_t(0xD800) + char16_t(0xDC01) +
                             char16_t(0xD800) + char16_t(0xDC00);

struct Case
{
    int pos;
    int previous;
    int next;
    int atOrBefore;
};

TEST(CharBoundary, ASurrogatePairIsOneStepAndALoneHalfIsOneToo)
{
    // Positions 2, 5 and 7 split a pair.
    const Case cases[] = {
        {-3, 0, 1, 0}, {0, 0, 1, 0}, {1, 0, 3, 1}, {2, 1, 3, 1}, {3, 1, 4, 3},  {4, 3, 6, 4},
        {5, 4, 6, 4},  {6, 4, 8, 6}, {7, 6, 8, 6}, {8, 6, 8, 8}, {99, 6, 8, 8},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.pos);
        EXPECT_EQ(pal::PreviousCharBoundary(kText, c.pos), c.previous);
        EXPECT_EQ(pal::NextCharBoundary(kText, c.pos), c.next);
        EXPECT_EQ(pal::CharBoundaryAtOrBefore(kText, c.pos), c.atOrBefore);
    }
}

TEST(CharBoundary, LoneHalvesAreCharactersOfTheirOwn)
{
    // A low half first, a high half last, and a high half before a letter.
    const std::u16string text =
        std::u16string(1, char16_t(0xDC00)) + u"x" + char16_t(0xD83D) + u"y" + char16_t(0xD83D);
    for (int pos = 0; pos < static_cast<int>(text.size()); ++pos)
    {
        SCOPED_TRACE(pos);
        EXPECT_EQ(pal::NextCharBoundary(text, pos), pos + 1);
        EXPECT_EQ(pal::PreviousCharBoundary(text, pos + 1), pos);
        EXPECT_FALSE(pal::SplitsSurrogatePair(text, pos));
    }
}

} // namespace
