/*
 * Checks line_no_length, which splits a terminated buffer at line feeds in place and returns a
 * malloc'd array of pointers into that buffer, along with the line count and the length of the
 * longest line. Each feed becomes a terminator, a trailing feed yields a final empty line, and a
 * null text yields one empty line.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "zm/base/zm_lines.h"

namespace
{

template <class Char>
std::vector<std::basic_string<Char>> Split(std::basic_string<Char> text, int* longest)
{
    // The text is copied into a terminated buffer because the splitter writes terminators into it,
    // and the lines are copied out into the vector before the pointer array is freed.
    std::vector<Char> buffer(text.begin(), text.end());
    buffer.push_back(0);
    // Starting at -1 means that a count which is never written adds no lines, so the table
    // comparison then fails.
    int count = -1;
    Char** lines = line_no_length(&count, longest, buffer.data());
    EXPECT_NE(lines, nullptr);
    std::vector<std::basic_string<Char>> out;
    for (int i = 0; lines && i < count; ++i)
        out.emplace_back(lines[i]);
    std::free(lines);
    return out;
}

TEST(LineNoLengthTest, NarrowTable)
{
    struct Case
    {
        std::string text;
        std::vector<std::string> lines;
        int longest;
    };
    const std::vector<Case> cases = {
        {"a\nbb\n", {"a", "bb", ""}, 2},
        {"", {""}, 0},
        {"jedna linia", {"jedna linia"}, 11},
        {"\n\n", {"", "", ""}, 0},
        {"abc\nde\nfghij", {"abc", "de", "fghij"}, 5},
    };
    for (const Case& c : cases)
    {
        int longest = -1;
        EXPECT_EQ(Split(c.text, &longest), c.lines) << c.text;
        EXPECT_EQ(longest, c.longest) << c.text;
    }
}

TEST(LineNoLengthTest, WideAndInPlace)
{
    char16_t text[] = u"zażółć\ngęślą\n";
    int count = 0;
    int longest = 0;
    char16_t** lines = line_no_length(&count, &longest, text);
    ASSERT_NE(lines, nullptr);
    ASSERT_EQ(count, 3);
    EXPECT_EQ(longest, 6);
    EXPECT_EQ(lines[0], text); // pointers into the text itself
    EXPECT_EQ(std::u16string(lines[1]), u"gęślą");
    EXPECT_EQ(std::u16string(lines[2]), u"");
    EXPECT_EQ(text[6], 0); // the feed became a terminator
    std::free(lines);
}

TEST(LineNoLengthTest, NullTextIsEmpty)
{
    int count = 0;
    int longest = 7;
    char** lines = line_no_length(&count, &longest, static_cast<char*>(nullptr));
    ASSERT_NE(lines, nullptr);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(longest, 0);
    EXPECT_STREQ(lines[0], "");
    std::free(lines);
}

} // namespace
