/*
 * Tests ZmStr, a string whose characters live in a heap block with an 8-byte header in front of
 * the text. The tests cover how set, add and the buffer calls decide between reusing and
 * reallocating that block. They also check how a null text differs from an empty one, conversions
 * from wide, UTF-8 and numeric input, and comparison, search, trimming and equality. The Text
 * helper copies exactly length() bytes, so assertions also see embedded zeros and a length that
 * disagrees with the terminator. Each test builds its own strings; the only shared value read is
 * the zmstr_none constant.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>

#include "zm/base/zm_str.h"

namespace
{

// Uses length() rather than stopping at the first zero, so a recorded length that disagrees with
// the terminator shows up in comparisons; on a null string c_str() gives "" and length() 0, so
// this also works on null strings.
std::string Text(const ZmStr& s)
{
    return std::string(s.c_str(), static_cast<size_t>(s.length()));
}

// The block is malloc'ed, so its real size is what the allocator reports; we check the recorded
// capacity and that the text keeps working after growth.
TEST(ZmStr, NullIsEmpty)
{
    // A default-constructed string owns no block at all, not even an empty one.
    ZmStr s;
    EXPECT_EQ(s.text, nullptr);
    EXPECT_EQ(s.length(), 0);
    EXPECT_STREQ(s.c_str(), "");
    EXPECT_EQ(s.block(), nullptr);
    EXPECT_EQ(zmstr_none.text, nullptr);
}

TEST(ZmStr, SetKeepsBlockWhenCapacityIsGreater)
{
    ZmStr s;
    s.set("abc");
    EXPECT_EQ(s.length(), 3);
    EXPECT_EQ(s.capacity(), 4);
    int* block = s.block();
    // block() and text are two views of one allocation that differ by a fixed 8 bytes, with the
    // int-sized header words in front of the characters.
    EXPECT_EQ(reinterpret_cast<char*>(block) + 8, s.text);
    s.set("xy"); // 4 > 3: kept
    EXPECT_EQ(s.block(), block);
    EXPECT_EQ(s.capacity(), 4);
    EXPECT_EQ(Text(s), "xy");
    s.set("pqr"); // 4 is not greater than 4: reallocated, capacity recorded as n + 1
    EXPECT_EQ(s.capacity(), 4);
    EXPECT_EQ(Text(s), "pqr");
    // Eleven characters plus the terminator give capacity 12, following the n + 1 rule on
    // reallocation.
    s.set("hello world");
    EXPECT_EQ(s.capacity(), 12);
    EXPECT_EQ(Text(s), "hello world");
}

TEST(ZmStr, SetEmptyKeepsBlock)
{
    ZmStr s;
    s.set("abc");
    int* block = s.block();
    // Setting "" on a string that already owns a block writes an empty text into it instead of
    // freeing it, and a null pointer does the same; only a string with no block stays null, as n
    // shows below.
    s.set("");
    EXPECT_EQ(s.block(), block);
    EXPECT_EQ(s.length(), 0);
    EXPECT_STREQ(s.text, "");
    s.set(static_cast<const char*>(nullptr));
    EXPECT_EQ(s.block(), block);

    ZmStr n;
    n.set("");
    EXPECT_EQ(n.text, nullptr);
}

TEST(ZmStr, AddCharGrowth)
{
    ZmStr s;
    // The first character grows an empty string straight to capacity 3.
    s.add('x');
    EXPECT_EQ(s.capacity(), 3);
    EXPECT_EQ(s.length(), 1);
    s.add('y');
    EXPECT_EQ(s.capacity(), 3); // 1 + 1 < 3
    s.add('z');
    EXPECT_EQ(s.capacity(), 9); // 2 + 1 >= 3: 2 * 3 + 3
    // A zero character only terminates and is not counted, so the length stays 3 and later adds
    // continue at index 3, reaching 103 after 100 more.
    s.add('\0');
    EXPECT_EQ(Text(s), "xyz");
    for (int i = 0; i < 100; ++i)
        s.add('z');
    EXPECT_EQ(s.length(), 103);
    EXPECT_EQ(std::strlen(s.text), 103u);
}

TEST(ZmStr, AddRawAndCheckSpace)
{
    ZmStr s;
    s.add("ab", 2);
    EXPECT_EQ(s.capacity(), 5); // 2 * (0 + 2) + 1
    EXPECT_EQ(Text(s), "ab");
    // The raw add copies both bytes including the zero and counts them, unlike add('\0'), so
    // length becomes 4 with a zero inside.
    s.add(static_cast<const void*>("\0c"), 2);
    EXPECT_EQ(s.length(), 4);
    EXPECT_EQ(std::memcmp(s.text, "ab\0c", 5), 0);
    ZmStr t;
    // Reserving 10 on an empty string follows the same rule as the raw add: 2 * (0 + 10) + 1 = 21.
    t.check_space(10);
    EXPECT_EQ(t.capacity(), 21);
    EXPECT_EQ(t.length(), 0);
    // A null source or a negative count adds nothing, so the length stays 4.
    s.add(static_cast<const void*>(nullptr), 5);
    s.add("q", -1);
    EXPECT_EQ(s.length(), 4);
}

TEST(ZmStr, AllocBuffSize)
{
    ZmStr s;
    // Size 0 allocates nothing and returns null, leaving the string null.
    EXPECT_EQ(s.alloc_buff_size(0), nullptr);
    EXPECT_EQ(s.text, nullptr);
    int* b = s.alloc_buff_size(10);
    EXPECT_EQ(b, s.block());
    // Unlike set, the requested size itself is recorded as capacity, 10 rather than 11.
    EXPECT_EQ(s.capacity(), 10);
    EXPECT_EQ(s.length(), 0);
    // A request no larger than the current capacity returns the same block unchanged.
    EXPECT_EQ(s.alloc_buff_size(9), b);
    s.set("abc");
    // Growing to 40 keeps the existing text in the new block.
    s.alloc_buff_size(40);
    EXPECT_EQ(s.capacity(), 40);
    EXPECT_EQ(Text(s), "abc");
}

TEST(ZmStr, ResetAndBuffLen)
{
    ZmStr n;
    n.reset();
    EXPECT_EQ(n.text, nullptr);
    // A count gives an empty, non-null text with capacity count + 1 = 6.
    n.reset(5u);
    ASSERT_NE(n.text, nullptr);
    EXPECT_EQ(n.length(), 0);
    EXPECT_EQ(n.capacity(), 6);

    ZmStr s;
    s.set("abcdef");
    // Shrinking writes a terminator at index 3; growing to 20 keeps the first bytes and terminates
    // at index 20, and the test checks only that prefix and terminator.
    s.set_buff_len(3);
    EXPECT_EQ(Text(s), "abc");
    s.set_buff_len(20);
    EXPECT_EQ(s.length(), 20);
    EXPECT_EQ(std::memcmp(s.text, "abc", 3), 0);
    EXPECT_EQ(s.text[20], 0);
}

TEST(ZmStr, MoveIntoAndCopy)
{
    ZmStr a("left"), b("right");
    // move_into hands b's block to a and leaves b null.
    a.move_into(b);
    EXPECT_EQ(Text(a), "right");
    EXPECT_EQ(b.text, nullptr);
    ZmStr c(a);
    EXPECT_EQ(Text(c), "right");
    // Copy construction allocates its own block instead of sharing a's.
    EXPECT_NE(c.text, a.text);
    ZmStr d;
    d = b; // a null source empties
    EXPECT_EQ(d.text, nullptr);
    // Assigning a null source to a string that owns a block empties it in place, as set("") does,
    // so c keeps a non-null text.
    c = b;
    EXPECT_EQ(c.length(), 0);
    EXPECT_NE(c.text, nullptr);
}

TEST(ZmStr, SetSizeAndSubstr)
{
    ZmStr s;
    // The size counts the terminator, so size 4 keeps three characters and size 0 leaves an empty
    // text.
    s.set_size("hello", 4);
    EXPECT_EQ(Text(s), "hel");
    s.set_size("x", 0);
    EXPECT_EQ(s.length(), 0);
    s.set("abc");
    // A count of 0, a null source or an empty source leaves the current text; otherwise at most
    // count characters are copied, stopping early at the end of the source.
    s.set_substr("xyz", 0);
    EXPECT_EQ(Text(s), "abc");
    s.set_substr(nullptr, 3);
    EXPECT_EQ(Text(s), "abc");
    s.set_substr("", 3);
    EXPECT_EQ(Text(s), "abc");
    s.set_substr("hello", 2);
    EXPECT_EQ(Text(s), "he");
    s.set_substr("hi", 50);
    EXPECT_EQ(Text(s), "hi");
}

TEST(ZmStr, WideAndAnsi)
{
    ZmStr s;
    s = u"Łódź";
    EXPECT_EQ(Text(s), "\xA3\xF3\x64\x9F");
    s.add(u"ą");
    EXPECT_EQ(Text(s), "\xA3\xF3\x64\x9F\xB9");
    s.set(AnsiString("plain"));
    EXPECT_EQ(Text(s), "plain");
    EXPECT_EQ(s.compare_i(UnicodeString(u"PLAIN")), 0);
}

struct Utf8Case
{
    const char* input;
    bool br;
    const char* expected;
};

class ZmStrUtf8 : public testing::TestWithParam<Utf8Case>
{
};

TEST_P(ZmStrUtf8, Converts)
{
    // Starting from "old" makes a rejected conversion visible, because the table expects the old
    // text to stay.
    ZmStr s("old");
    s.set_utf8(GetParam().input, GetParam().br);
    EXPECT_EQ(Text(s), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Table, ZmStrUtf8,
                         testing::Values(Utf8Case{"\xC5\x81\xC3\xB3\x64\xC5\xBA", false, "\xA3\xF3\x64\x9F"},
                                         Utf8Case{"a\r\nb\r\n", true, "a\r<br>b\r<br>"},
                                         Utf8Case{"a\nb", false, "a\nb"},
                                         Utf8Case{"x\xC3", false, "old"}, // invalid: unchanged
                                         Utf8Case{"\xFF", true, "old"}, Utf8Case{"", false, ""}));

TEST(ZmStr, Numbers)
{
    ZmStr s;
    // A double is written with six decimals.
    s.set(1.5);
    EXPECT_EQ(Text(s), "1.500000");
    s.as_int(-42);
    EXPECT_EQ(Text(s), "-42");
    s.as_double(1e300); // longer than 127 characters: cut
    EXPECT_EQ(s.length(), 127);
    EXPECT_EQ(s.text[0], '1');
}

TEST(ZmStr, Sprintf)
{
    ZmStr s;
    s.sprintf("%d-%d", 12, 34);
    EXPECT_EQ(Text(s), "12-34");
    EXPECT_EQ(s.length(), 5);
    s.add_sprintf("/%s", "x");
    EXPECT_EQ(Text(s), "12-34/x");
    std::string big(5000, 'q');
    // A 5001-character result checks that sprintf is not cut at a fixed buffer size.
    s.sprintf("%s!", big.c_str());
    EXPECT_EQ(s.length(), 5001);
}

TEST(ZmStr, CpyncatAndNcat)
{
    ZmStr s("old");
    // When every piece is empty the old text is kept; a null first piece is skipped rather than
    // ending the list, so the next call replaces "old" with "ab".
    s.cpyncat("", "", static_cast<const char*>(nullptr));
    EXPECT_EQ(Text(s), "old");
    s.ncat(nullptr, "", static_cast<const char*>(nullptr));
    EXPECT_EQ(Text(s), "old");
    s.cpyncat(nullptr, "a", "b", static_cast<const char*>(nullptr));
    EXPECT_EQ(Text(s), "ab");
    s.ncat("c", "d", static_cast<const char*>(nullptr));
    EXPECT_EQ(Text(s), "abcd");
    // The source points into the string's own block, so its characters must still read as "abcd"
    // while the block grows.
    s.ncat(s.text, static_cast<const char*>(nullptr)); // its own text
    EXPECT_EQ(Text(s), "abcdabcd");
}

TEST(ZmStr, Add)
{
    ZmStr s;
    s.add(static_cast<const char*>(nullptr));
    EXPECT_EQ(s.text, nullptr);
    s.add("ab");
    s.add(ZmStr("cd"));
    EXPECT_EQ(Text(s), "abcd");
    ZmStr t;
    t.add(s);
    EXPECT_EQ(Text(t), "abcd");
    t.add(t); // itself
    EXPECT_EQ(Text(t), "abcdabcd");
    // t.text + 6 points at the "cd" of the second copy, so only those two characters are appended.
    t.add(t.text + 6);
    EXPECT_EQ(Text(t), "abcdabcdcd");
}

struct TrimCase
{
    const char* input;
    const char* trim;
    const char* trimRight;
};

class ZmStrTrim : public testing::TestWithParam<TrimCase>
{
};

TEST_P(ZmStrTrim, Trims)
{
    ZmStr a(GetParam().input), b(GetParam().input);
    // Trimming edits in place, so the block must stay the same; the table shows that only 0x20 is
    // trimmed and tabs stay.
    int* block = a.block();
    a.trim();
    b.trim_right();
    EXPECT_EQ(Text(a), GetParam().trim);
    EXPECT_EQ(Text(b), GetParam().trimRight);
    EXPECT_EQ(a.block(), block);
}

INSTANTIATE_TEST_SUITE_P(Table, ZmStrTrim,
                         testing::Values(TrimCase{"   ", "", ""}, TrimCase{"  ab ", "ab", "  ab"},
                                         TrimCase{"\tx\t", "\tx\t", "\tx\t"}, TrimCase{"a b", "a b", "a b"}));

TEST(ZmStr, Editing)
{
    ZmStr s("abcdef");
    s.delete_last_n_char(2);
    EXPECT_EQ(Text(s), "abcd");
    // Deleting more characters than the text holds clears it rather than failing.
    s.delete_last_n_char(10);
    EXPECT_EQ(s.length(), 0);
    ZmStr lines("a\r\nb\nc\r"), out;
    // The input stays as it is; the result without any \r or \n goes into out.
    lines.delete_all_r_n_char(out);
    EXPECT_EQ(Text(out), "abc");
}

TEST(ZmStr, CompareAndSearch)
{
    ZmStr s("Abc"), n;
    EXPECT_LT(s.compare("abd"), 0);
    EXPECT_EQ(s.compare_i("aBC"), 0);
    EXPECT_EQ(s.compare(AnsiString("Abc")), 0);
    EXPECT_EQ(s.compare_i(ZmStr("ABC")), 0);
    // A null string compares equal to "" and to null, but ends_with("") on it is false.
    EXPECT_EQ(n.compare(""), 0);
    EXPECT_EQ(n.compare(static_cast<const char*>(nullptr)), 0);
    EXPECT_TRUE(s.equals("Abc"));
    EXPECT_TRUE(s.equals_i("ABC"));
    EXPECT_TRUE(s.ends_with("BC"));
    EXPECT_FALSE(s.ends_with("xAbc"));
    EXPECT_FALSE(n.ends_with(""));
    // contains returns a pointer into the string's own text, or null when there is no match or the
    // string is null.
    EXPECT_EQ(s.contains("bc"), s.text + 1);
    EXPECT_EQ(s.contains("x"), nullptr);
    EXPECT_EQ(n.contains("a"), nullptr);
    EXPECT_EQ(s.contains(ZmStr("Ab")), s.text);
}

TEST(ZmStr, EqualityForms)
{
    ZmStr null;
    ZmStr empty;
    // reset(1u) gives a non-null empty text, which is what separates empty from null in the checks
    // below.
    empty.reset(1u);
    const ZmStr& cnull = null;
    const ZmStr& cempty = empty;
    const ZmStr otherNull;
    // Free forms (const strings): a null right side matches only a null string.
    EXPECT_TRUE(cnull == static_cast<const char*>(nullptr));
    EXPECT_FALSE(cempty == static_cast<const char*>(nullptr));
    EXPECT_TRUE(cnull == otherNull);
    EXPECT_FALSE(cempty == otherNull);
    EXPECT_TRUE(cempty != otherNull);
    EXPECT_TRUE(cempty == "");
    // Member forms (non-const strings): false against a null text, null reads as "".
    EXPECT_FALSE(null == static_cast<const char*>(nullptr));
    EXPECT_FALSE(empty == static_cast<const char*>(nullptr));
    EXPECT_TRUE(null.operator==(empty)); // spelled out: C++20 would also see the reversed form
    EXPECT_TRUE(empty == "");
    ZmStr a("x");
    EXPECT_TRUE(a == "x");
    EXPECT_TRUE(a != "y");
}

TEST(ZmStr, HostileSizesStopTheProgram)
{
    // A size near INT_MAX makes the string end the process with exit code 1 instead of returning,
    // so EXPECT_EXIT runs it in a child process and the test binary survives.
    EXPECT_EXIT(
        {
            ZmStr s;
            s.reset(static_cast<unsigned>(INT_MAX));
        },
        testing::ExitedWithCode(1), "");
}

} // namespace
