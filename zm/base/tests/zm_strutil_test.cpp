/*
 * Tests the free string helpers: 32- and 64-bit hashes, in-place char and char16_t editing,
 * trimming and padding, bounded and heap copies, word scanning, null-tolerant and digit-aware
 * comparison, thousand separators, hex and Roman numerals, word wrapping, and two helpers that
 * read the RTL format settings. Most helpers write into their argument and return it, so the tests
 * work on local arrays sized for the growth each call needs. The tokenizer keeps the text and its
 * position between set_word_string and the following get_word_string calls. The RTL test changes
 * the global FormatSettings and puts the saved copy back at its end.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <memory>

#include "platform/rtl/format_settings.h"
#include "platform/rtl/strings.h"
#include "zm/base/zm_strutil.h"

namespace
{

std::string Nb(const std::string& s) // '_' stands for the no-break space
{
    std::string r = s;
    for (char& c : r)
        if (c == '_') c = '\xA0';
    return r;
}

TEST(Hashes, Hash64)
{
    // Both hash widths start from 0x811C9DC5 and, for each unit, multiply by 16777619 and then xor
    // the unit in; an empty or null input returns the start value unchanged.
    EXPECT_EQ(calc_hash64(u""), 0x811C9DC5ull);
    EXPECT_EQ(calc_hash64(static_cast<const char16_t*>(nullptr)), 0x811C9DC5ull);
    EXPECT_EQ(calc_hash64(u"A"), (0x811C9DC5ull * 16777619ull) ^ 0x41);
    uint64_t h = 0x811C9DC5ull;
    for (char16_t c : std::u16string(u"Łódź"))
        h = (h * 16777619ull) ^ c;
    // Each char16_t is xored in as one 16-bit unit, not split into bytes.
    EXPECT_EQ(calc_hash64(u"Łódź"), h);
    // Narrow bytes enter signed.
    EXPECT_EQ(calc_hash64("\xE9"), (0x811C9DC5ull * 16777619ull) ^ 0xFFFFFFFFFFFFFFE9ull);
    // The two parts are hashed as one continuous run, so the split point does not matter.
    EXPECT_EQ(calc_hash_hash64("ab", "cd"), calc_hash64("abcd"));
    EXPECT_EQ(calc_hash_hash64(u"ab", u"cd"), calc_hash64(u"abcd"));
    EXPECT_EQ(calc_hash64_lower("AbC"), calc_hash64("abc"));
    EXPECT_EQ(calc_hash64_lower(u"AbĆ"), calc_hash64(u"abć"));
    // Bool and double overloads xor in fixed 64-bit values; 0.0 and -0.0 give the same value, and
    // 1.0 enters as its IEEE bit pattern 0x3FF0000000000000.
    EXPECT_EQ(calc_add_hash64(5, 0.0), calc_add_hash64(5, -0.0));
    EXPECT_EQ(calc_add_hash64(5, 0.0), (5ull * 16777619ull) ^ 0x58FB2A48B1F65400ull);
    EXPECT_EQ(calc_add_hash64(5, true), (5ull * 16777619ull) ^ 0x4D26D3A99A4DA800ull);
    EXPECT_EQ(calc_add_hash64(5, false), (5ull * 16777619ull) ^ 0x762F4E5DEC5E9C00ull);
    EXPECT_EQ(calc_add_hash64(5, 1.0), (5ull * 16777619ull) ^ 0x3FF0000000000000ull);
}

TEST(Hashes, Hash32)
{
    EXPECT_EQ(empty_hash, 0x811C9DC5u);
    // calc_hash skips spaces and some other characters, such as byte 0xB9 and U+00B7, so texts
    // that differ only in those give the same hash.
    EXPECT_EQ(calc_hash("a b"), calc_hash("ab"));
    EXPECT_EQ(calc_hash("a\xB9"
                        "b"),
              calc_hash("ab")); // ą (B9) is skipped
    EXPECT_EQ(calc_hash("ab"), ((0x811C9DC5u * 16777619u) ^ 'a') * 16777619u ^ 'b');
    EXPECT_EQ(calc_hash(u"a\u00B7b c"), calc_hash(u"abc"));
    EXPECT_EQ(calc_hash(static_cast<const char*>(nullptr)), 0x811C9DC5u);
    EXPECT_EQ(calc_hash__(7, "x"), (7u * 16777619u) ^ 'x');
    EXPECT_EQ(calc_hash__(7, u"x"), (7u * 16777619u) ^ 'x');
    EXPECT_EQ(calc_hash_hash("a", "b"), calc_hash("ab"));
    EXPECT_EQ(calc_ihash("ABC"), calc_hash("abc"));
    EXPECT_EQ(calc_ihash(u"ÀBC"), calc_hash(u"àbc"));
    EXPECT_EQ(calc_ihash__(3, "A"), calc_hash__(3, "a"));
    EXPECT_EQ(calc_ihash__(3, u"A"), calc_hash__(3, u"a"));
    // calc_add_hash continues from a given seed and skips nothing; narrow bytes are sign-extended,
    // so 0xE9 enters as 0xFFFFFFE9.
    EXPECT_EQ(calc_add_hash(1, " "), (1u * 16777619u) ^ 0x20); // every byte counts
    EXPECT_EQ(calc_add_hash(1, "\xE9"), (1u * 16777619u) ^ 0xFFFFFFE9u);
    EXPECT_EQ(calc_add_hash(1, u" "), (1u * 16777619u) ^ 0x20);
    EXPECT_EQ(calc_add_ihash(1, "\xA5"), (1u * 16777619u) ^ 0xB9u); // Ą lowered to ą
    EXPECT_EQ(calc_add_ihash(1, u"A"), (1u * 16777619u) ^ 'a');
    // The integer overload xors the whole value in as one unit.
    EXPECT_EQ(calc_add_hash(1u, 0x1234u), (1u * 16777619u) ^ 0x1234u);
}

TEST(StrUtil, EditingInPlace)
{
    char s[64];
    std::strcpy(s, "abcdef");
    // The tail is shifted left over index 2; an index past the end leaves the text as it is.
    EXPECT_STREQ(delete_char(s, 2), "abdef");
    EXPECT_STREQ(delete_char(s, 99), "abdef");
    // Inserting at the length appends, so the buffer must have room for one more character and a
    // terminator.
    EXPECT_STREQ(insert_char(s, 'X', 0), "Xabdef");
    EXPECT_STREQ(insert_char(s, 'Y', 6), "XabdefY");
    char16_t w[16] = u"ac";
    insert_char(w, u'b', 1);
    EXPECT_EQ(std::u16string(w), u"abc");
    std::strcpy(s, "a,b,c");
    // Only the first match is removed; the result points where it stood, and null means there was
    // no match.
    EXPECT_EQ(del_chr(s, ','), s + 1);
    EXPECT_STREQ(s, "ab,c");
    EXPECT_EQ(del_chr(s, 'z'), nullptr);
    std::strcpy(s, "a-b_c-d");
    EXPECT_STREQ(remove_chars(s, '-', '_'), "abcd");
    EXPECT_EQ(remove_chars(static_cast<char*>(nullptr), 'a', 'b'), nullptr);
    UnicodeString u(u"a-b_c");
    remove_chars(u, u'-', u'_');
    EXPECT_EQ(u, u"abc");
    std::strcpy(s, "a.b.c");
    EXPECT_STREQ(replace_chars(s, '.', '/'), "a/b/c");
    EXPECT_STREQ(str_chr_from_to(s, '/', '+'), "a+b+c");
    std::strcpy(s, " a\tb \xA0"
                   "c\xB7");
    // Tab, 0x20, 0xA0 and 0xB7 are all removed here, not only 0x20.
    EXPECT_STREQ(remove_all_spaces(s), "abc");
    std::strcpy(s, "a  \tb c");
    EXPECT_STREQ(remove_duplicate_spaces(s), "a\tb c"); // a run shrinks to its last character
    UnicodeString m(u"a   b    c  d");
    // The second argument is where collapsing starts: with 5 the three spaces before b stay and
    // only the later run shrinks to one.
    remove_multiple_spaces(m, 1, -1);
    EXPECT_EQ(m, u"a b c d");
    UnicodeString part(u"a   b   c");
    remove_multiple_spaces(part, 5, -1);
    EXPECT_EQ(part, u"a   b c");
    std::strcpy(s, "a\r\nb\nc");
    // A \r\n pair becomes a single space, and so does a lone \n.
    EXPECT_STREQ(change_end_line_to_space(s), "a b c");
    std::strcpy(s, "1,5,6");
    EXPECT_STREQ(change_comma_into_period(s), "1.5.6");
    char src[] = "1\xA0"
                 "234\xA0"
                 "567";
    // src is copied into s without its 0xA0 separators.
    EXPECT_STREQ(clear_all_commas(s, src), "1234567");
}

TEST(StrUtil, Trims)
{
    // At the end both 0x20 and 0xA0 count as blanks, but only 0x20 is stripped in front; tabs are
    // never removed.
    struct Case
    {
        const char* in;
        const char* right;
        const char* both;
    } cases[] = {{"  ab  ", "  ab", "ab"},
                 {"ab\xA0 \xA0", "ab", "ab"},
                 {"\xA0"
                  "ab",
                  "\xA0"
                  "ab",
                  "\xA0"
                  "ab"}, // only 0x20 goes in front
                 {"a\tb\t", "a\tb\t", "a\tb\t"},
                 {"   ", "", ""},
                 {"", "", ""}};
    for (const Case& c : cases)
    {
        char a[32], b[32];
        std::strcpy(a, c.in);
        std::strcpy(b, c.in);
        EXPECT_STREQ(trim_right(a), c.right) << c.in;
        EXPECT_STREQ(trim(b), c.both) << c.in;
    }
    // A null input is returned as null instead of being dereferenced.
    EXPECT_EQ(trim(nullptr), nullptr);
    char16_t w[] = u"  x\u00A0 ";
    EXPECT_EQ(std::u16string(wtrim(w)), u"x");
    char16_t w2[] = u" y ";
    EXPECT_EQ(std::u16string(wtrim_right(w2)), u" y");
}

TEST(StrUtil, PaddingAndCentering)
{
    char s[32];
    std::strcpy(s, "ab");
    // The 5 spare columns are split 3 before and 2 after, so the extra space goes to the left; a
    // text wider than the width is left as is.
    EXPECT_STREQ(center_string(s, 7), "   ab  ");
    std::strcpy(s, "abc");
    EXPECT_STREQ(center_string(s, 2), "abc");
    std::strcpy(s, "ab");
    // "ab" is padded up to width - 1 = 5 characters, and the new length is returned.
    EXPECT_EQ(insert_spaces_at_end(s, 6), 5);
    EXPECT_STREQ(s, "ab   ");
    // Exactly n characters are produced: a longer source is cut and a shorter one is padded with
    // spaces.
    EXPECT_STREQ(str_copy_expand(s, const_cast<char*>("abcdef"), 3), "abc");
    EXPECT_STREQ(str_copy_expand(s, const_cast<char*>("ab"), 4), "ab  ");
    EXPECT_STREQ(str_set_empty(s), "");
    char16_t w[4] = u"abc";
    EXPECT_EQ(str_set_empty(w)[0], 0);
}

TEST(StrUtil, BoundedCopies)
{
    char d[8];
    std::memset(d, 'x', sizeof d);
    // n is the buffer size including the terminator, so 5 leaves room for four characters; a null
    // source gives "", and n 0 writes nothing at all.
    EXPECT_STREQ(str_n_cpy(d, "abcdefghij", 5), "abcd");
    EXPECT_STREQ(str_n_cpy(d, nullptr, 5), "");
    d[0] = 'q';
    str_n_cpy(d, "abc", 0);
    EXPECT_EQ(d[0], 'q'); // no room, nothing written
    char16_t w[4];
    EXPECT_EQ(std::u16string(wcs_n_cpy(w, u"abcdef", 4)), u"abc");
    char n[8];
    EXPECT_STREQ(strcpy_and_norm(n, "  ab  cd  ", 6), "ab"); // "  ab  " trimmed
    std::strcpy(d, "ab");
    // n is again the whole buffer: "ab" plus three more characters and the terminator fill 6, and
    // a null piece adds nothing.
    EXPECT_STREQ(str_n_cat(d, "cdefgh", 6), "abcde");
    EXPECT_STREQ(str_n_cat(d, nullptr, 8), "abcde");
    char big[16];
    EXPECT_STREQ(strcpycat(big, "ab", "cd"), "abcd");
    char16_t wb[8];
    EXPECT_EQ(std::u16string(wcscpycat(wb, u"ab", u"cd")), u"abcd");
    // The null-terminated list is joined into a buffer of the given size, so 6 allows five
    // characters.
    EXPECT_STREQ(str_n_cpycat(d, 6, "abc", "def", "ghi", nullptr), "abcde");
    EXPECT_STREQ(str_n_cpycat(d, 8, "a", "b", nullptr), "ab");
    EXPECT_EQ(std::u16string(wcs_n_cpycat(wb, 5, u"ab", u"cd", u"ef", nullptr)), u"abcd");
    // The result is a new heap block; strdup_n_cat returns the block to keep using, so the test
    // reassigns joined and frees only the returned pointer, and a null start works like a fresh
    // copy.
    char* joined = strdup_n_cpycat("ab", "cd", "ef", nullptr);
    EXPECT_STREQ(joined, "abcdef");
    joined = strdup_n_cat(joined, "gh", "ij", nullptr);
    EXPECT_STREQ(joined, "abcdefghij");
    std::free(joined);
    char* fresh = strdup_n_cat(nullptr, "x", nullptr);
    EXPECT_STREQ(fresh, "x");
    std::free(fresh);
}

TEST(StrUtil, HeapCopies)
{
    // Null gives null; the copies are released with std::free.
    EXPECT_EQ(str_dup(nullptr), nullptr);
    char* c = str_dup("abc");
    EXPECT_STREQ(c, "abc");
    std::free(c);
    EXPECT_EQ(wcs_dup(nullptr), nullptr);
    char16_t* w = wcs_dup(u"ab");
    EXPECT_EQ(std::u16string(w), u"ab");
    std::free(w);
    void* m = memdup("abc", 3);
    EXPECT_EQ(std::memcmp(m, "abc", 3), 0);
    std::free(m);
    unsigned long long got = 0;
    // The size actually obtained is reported through the last argument; here the full 1 << 20
    // succeeds.
    void* block = malloc_max(1024, 1 << 20, &got);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(got, 1ull << 20);
    std::free(block);
}

TEST(StrUtil, PositionsAndWords)
{
    char s[] = "  ab\tcd  ef";
    // s has spaces at 0, 1, 7 and 8, a tab at 4, and words at 2, 5 and 9; skip_space gives null
    // when only spaces remain.
    EXPECT_EQ(skip_space(s), s + 2);
    char blanks[] = "   ";
    EXPECT_EQ(skip_space(blanks), nullptr);
    EXPECT_EQ(skip_spaces(s), s + 2);
    EXPECT_EQ(skip_till_space(s + 2), s + 4);
    // From index 8 backskip_spaces walks back over two spaces and stops on the 'd' at 6;
    // backskip_till_space from 6 stops on the tab at 4, and neither goes before the start.
    EXPECT_EQ(backskip_spaces(s, 8), s + 6);
    EXPECT_EQ(backskip_till_space(s, 6), s + 4);
    EXPECT_EQ(backskip_spaces(blanks, 2), blanks);
    // Eleven characters minus four 0x20 spaces leave 7; the tab is counted.
    EXPECT_EQ(len_without_spaces(s), 7); // only 0x20 is left out
    struct Case
    {
        int i, next, prev;
    } cases[] = {{0, 2, 0}, {2, 5, 0}, {3, 5, 2}, {5, 9, 2}, {9, 11, 5}, {11, 11, 9}};
    for (const Case& c : cases)
    {
        EXPECT_EQ(find_next_word(s, c.i), c.next) << c.i;
        EXPECT_EQ(find_prev_word(s, c.i), c.prev) << c.i;
    }
    char d[] = "one two three";
    // Deleting the word at 4 also removes the space after it; del_prev_word from the end removes
    // "three" and returns 4, where it began.
    EXPECT_STREQ(del_next_word(d, 4), "one three");
    EXPECT_EQ(del_prev_word(d, 9), 4);
    EXPECT_STREQ(d, "one ");
    EXPECT_TRUE(str_start_with("abc", "ab"));
    // An empty prefix matches any string.
    EXPECT_TRUE(str_start_with("abc", ""));
    EXPECT_FALSE(str_start_with("abc", "b"));
    EXPECT_TRUE(stri_start_with("ABC", "ab"));
    EXPECT_TRUE(stri_start_with("\xA0"
                                "x",
                                "\xA6")); // Mazovia Ź and ź
    EXPECT_FALSE(stri_start_with("ab", "abc"));
}

TEST(StrUtil, NullSafeComparisons)
{
    struct Case
    {
        const char* a;
        const char* b;
        int cmp, icmp;
    } cases[] = {{nullptr, nullptr, 0, 0}, {nullptr, "", -1, -1}, {"", nullptr, 1, 1},
                 {"a", "b", -1, -1},       {"A", "a", -1, 0},     {"b", "a", 1, 1}};
    for (const Case& c : cases)
    {
        auto sign = [](int v) { return v < 0 ? -1 : (v > 0 ? 1 : 0); };
        EXPECT_EQ(sign(str_cmp(c.a, c.b)), c.cmp);
        EXPECT_EQ(sign(str_icmp(c.a, c.b)), c.icmp);
    }
    EXPECT_EQ(wcs_cmp(nullptr, u"x"), -1);
    EXPECT_EQ(wcs_icmp(u"ABC", u"abc"), 0);
    EXPECT_EQ(wcs_icmp(u"x", nullptr), 1);
    const char* list[] = {"b", "c", "a"};
    // str_ptr_cmp has the qsort comparator shape and compares the strings that the array elements
    // point to.
    std::qsort(list, 3, sizeof(const char*), str_ptr_cmp);
    EXPECT_STREQ(list[0], "a");
    EXPECT_STREQ(list[2], "c");
    EXPECT_EQ(to_upper_pl('a'), 'A');
    // 0x86 is mapped to 0x8F through the table; bytes outside the table come back unchanged.
    EXPECT_EQ(to_upper_pl(0x86), 0x8F);
    EXPECT_EQ(to_upper_pl(0xB9), 0xB9); // Windows-1250 letters are not in this table
    char up[8];
    std::memset(up, 'x', sizeof up);
    // Copying stops after the terminator, so of the five requested bytes only three are written.
    str_pl_to_upper(up, "ab\0cd", 5);
    EXPECT_STREQ(up, "AB");
    EXPECT_EQ(up[3], 'x'); // stops after the terminator
}

TEST(StrUtil, PolishDigitCompare)
{
    // Digit runs compare by value, so 2 < 10 and 9 < 10, leading zeros and trailing decimal zeros
    // vanish, and comma equals period. Letters compare case-insensitively, with 0xB9 placed after
    // a and before b.
    auto sign = [](int v) { return v < 0 ? -1 : (v > 0 ? 1 : 0); };
    struct Case
    {
        const char* a;
        const char* b;
        int result;
    } cases[] = {
        {"a2", "a10", -1},
        {"file9", "file10", -1},
        {"ABC", "abc", 0},
        {"1,5", "1.5", 0},
        {"x1.50", "x1.5", 0},
        {"x007", "x7", 0},
        {"\xA3\xF3"
         "d\x9F",
         "\xB3\xD3"
         "D\x8F",
         0},               // Łódź in two cases
        {"a", "\xB9", -1}, // a before ą
        {"\xB9", "b", -1},
        {"", "a", -1},
        {"abc", "ab", 1},
        {"v2a", "v2b", -1},
        {"123456789012345678901234567890", "123456789012345678901234567891", -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(sign(strcmp_pl_i_dig(c.a, c.b)), c.result) << c.a << " / " << c.b;
    // A digit run far longer than any scratch area.
    std::string longA(5000, '9'), longB = longA;
    // Only the last of 5000 digits differs, so the result depends on comparing the whole run.
    longB.back() = '8';
    EXPECT_EQ(sign(strcmp_pl_i_dig(longA.c_str(), longB.c_str())), 1);
}

TEST(StrUtil, PutCommas)
{
    // The decimal comma becomes a period and integer digits are grouped by three with 0xA0. Width
    // 0 means no limit; otherwise grouping happens only if the grouped text fits, as 13 does and 9
    // does not. A sign is never separated, and 123456 gets no leading separator.
    struct Case
    {
        const char* in;
        int width;
        std::string out;
    } cases[] = {
        {"1234567,891", 0, Nb("1_234_567.891")},
        {"1234567,891", 9, "1234567.891"},
        {"1234567,891", 13, Nb("1_234_567.891")},
        {"123", 0, "123"},
        {"-123", 0, "-123"},
        {"1234", 0, Nb("1_234")},
        {"-1234567", 0, Nb("-1_234_567")},
        {"123456", 0, Nb("123_456")},
        {"", 0, ""},
    };
    for (const Case& c : cases)
    {
        char s[32];
        std::strcpy(s, c.in);
        EXPECT_EQ(std::string(put_commas(s, c.width)), c.out) << c.in << " " << c.width;
    }
    char16_t w[32] = u"1234567,5";
    EXPECT_EQ(std::u16string(put_commas(w, 0)), u"1\u00A0234\u00A0567.5");
}

TEST(StrUtil, EditCommas)
{
    char s[32];
    // The grouping is rebuilt in place from whatever separators the text had, so misplaced ones
    // move to every third digit.
    std::strcpy(s, Nb("12_34567.5").c_str());
    int caret = 3;
    EXPECT_EQ(edit_commas(s, &caret), 4); // one no-break space more than before
    EXPECT_EQ(std::string(s), Nb("1_234_567.5"));
    std::strcpy(s, "1234");
    int zero = 0;
    EXPECT_EQ(edit_commas(s, &zero), 5);
    std::strcpy(s, Nb("1__234").c_str());
    int c2 = 0;
    edit_commas(s, &c2);
    EXPECT_EQ(std::string(s), Nb("1_234")); // of a run of two one stays
    std::strcpy(s, Nb("1_234_567").c_str());
    int back = 1;
    EXPECT_EQ(edit_commas(s, &back), 1);
}

TEST(StrUtil, HexAndRoman)
{
    char hex[16];
    // Each byte becomes two uppercase hex digits, and hex_to_str turns each digit pair back into
    // one byte.
    EXPECT_STREQ(str_to_hex(hex, "\x01\xAB\xFF", 3), "01ABFF");
    char raw[4] = {};
    hex_to_str(raw, "01ABFF");
    EXPECT_EQ(std::string(raw, 3), "\x01\xAB\xFF");
    struct Case
    {
        const char* in;
        int value;
    } cases[] = {{"MCMXCIV", 1994}, {"IIII", 4}, {"IM", -1}, {"xiv", -1}, {"", 0},   {"XLII", 42},
                 {"MMXXIV", 2024},  {"IV", 4},   {"IX", 9},  {"VX", -1},  {"A", -1}, {"CD", 400}};
    for (const Case& c : cases)
        EXPECT_EQ(roman2arabic(c.in), c.value) << c.in;
}

TEST(WordWrap, HowManyLinesAndCutString)
{
    char s[] = "aaa bbb ccc";
    // 0 means a word is longer than the width; 11 fits the whole text on one line.
    EXPECT_EQ(how_many_lines(s, 7, 0), 2);
    EXPECT_EQ(how_many_lines(s, 2, 0), 0);
    EXPECT_EQ(how_many_lines(s, 11, 0), 1);
    EXPECT_STREQ(s, "aaa bbb ccc"); // without flag 2 the text stays
    int count = -1;
    // cut_string returns a heap array of line pointers, released with free_cut_string, plus the
    // count; at width 2, where how_many_lines gave 0, it returns one unsplit line.
    char** lines = cut_string(s, 7, &count);
    ASSERT_EQ(count, 2);
    EXPECT_STREQ(lines[0], "aaa bbb");
    EXPECT_STREQ(lines[1], "ccc");
    free_cut_string(lines);
    lines = cut_string(s, 2, &count);
    ASSERT_EQ(count, 1);
    EXPECT_STREQ(lines[0], "aaa bbb ccc");
    free_cut_string(lines);
    // Null or empty input gives null and sets the count to 0.
    EXPECT_EQ(cut_string(nullptr, 5, &count), nullptr);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(cut_string(const_cast<char*>(""), 5, &count), nullptr);
    char forced[] = "ab\ncd ef";
    // With flag 4 the line feed forces a break, so width 5 gives "ab" and then "cd ef".
    EXPECT_EQ(how_many_lines(forced, 5, 4), 2);
    lines = cut_string_ext(forced, 5, &count, 4 | 2);
    ASSERT_EQ(count, 2);
    EXPECT_STREQ(lines[1], "cd ef");
    free_cut_string(lines);
    lines = cut_string_ext(forced, 5, &count, 3); // the feed becomes a space first
    ASSERT_EQ(count, 2);
    EXPECT_STREQ(lines[0], "ab cd");
    EXPECT_STREQ(lines[1], "ef");
    free_cut_string(lines);
}

TEST(WordWrap, CutChrString)
{
    int count = 0;
    // With no break characters the text is cut every width characters.
    char** lines = cut_chr_string("abcdefghij", 4, &count, nullptr, 0);
    ASSERT_EQ(count, 3);
    EXPECT_STREQ(lines[0], "abcd");
    EXPECT_STREQ(lines[1], "efgh");
    EXPECT_STREQ(lines[2], "ij");
    free_cut_string(lines);
    // With "-" as break characters the first line ends just after the hyphen instead of at the
    // width of 5.
    lines = cut_chr_string("ab-cdefg", 5, &count, "-", 4);
    ASSERT_EQ(count, 2);
    EXPECT_STREQ(lines[0], "ab-");
    EXPECT_STREQ(lines[1], "cdefg");
    free_cut_string(lines);
    // Spaces and line feeds also end lines, and the space itself is dropped.
    lines = cut_chr_string("ab cd\nef", 4, &count, nullptr, 0);
    ASSERT_EQ(count, 3);
    EXPECT_STREQ(lines[0], "ab");
    EXPECT_STREQ(lines[1], "cd");
    EXPECT_STREQ(lines[2], "ef");
    free_cut_string(lines);
    char16_t** w = cut_chr_string(u"abcdef", 3, &count, nullptr, 0);
    ASSERT_EQ(count, 2);
    EXPECT_EQ(std::u16string(w[1]), u"def");
    free_cut_string(w);
    EXPECT_EQ(cut_chr_string("", 3, &count, nullptr, 0), nullptr);
}

TEST(WordWrap, Tokenizer)
{
    char text[] = "ab,cd;;efghij";
    char delims[] = ",;";
    // The text, the longest token length 4 and the delimiters are stored for the following
    // get_word_string calls, which cut tokens in place and restore each one. A token ends after
    // its delimiter or after 4 characters, and a delimiter right after another forms its own
    // token. The last argument 4 is a caret index: it falls in "cd;", which starts at 3, so that
    // token reports caret 1 and the others -1.
    set_word_string(text, 4, delims, 4);
    struct Tok
    {
        const char* text;
        int len, caret;
    } expected[] = {{"ab,", 3, -1}, {"cd;", 3, 1}, {";", 1, -1}, {"efgh", 4, -1}, {"ij", 2, -1}, {"", 0, -1}};
    for (const Tok& t : expected)
    {
        int len = -5, caret = -5;
        char* tok = get_word_string(&len, &caret);
        EXPECT_STREQ(tok, t.text);
        EXPECT_EQ(len, t.len) << t.text;
        EXPECT_EQ(caret, t.caret) << t.text;
    }
    EXPECT_STREQ(text, "ab,cd;;efghij"); // every overwritten character is put back
    // A longest length of 0 still moves on.
    char two[] = "xy";
    set_word_string(two, 0, nullptr, -1);
    int len;
    EXPECT_STREQ(get_word_string(&len, nullptr), "x");
    EXPECT_STREQ(get_word_string(&len, nullptr), "y");
    get_word_string(&len, nullptr);
    // After the last token an empty one of length 0 marks the end.
    EXPECT_EQ(len, 0);
}

} // namespace

namespace
{

TEST(StrUtilRtl, DoubleFromLocaleText)
{
    // FormatSettings is global, so it is saved and put back at the end; EXPECT failures do not
    // return early, so the restore always runs.
    TFormatSettings saved = FormatSettings;
    FormatSettings.DecimalSeparator = u',';
    FormatSettings.ThousandSeparator = u' ';
    struct Case
    {
        const char16_t* text;
        double value;
    } cases[] = {{u"1 234,5", 1234.5}, {u"1\u00A0234,25", 1234.25}, {u"-7", -7}, {u"abc", 0}, {u"", 0},
                 {u"3,5 zł", 3.5}};
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(double_from_str(UnicodeString(c.text)), c.value) << pal::ToUtf8(c.text);
    FormatSettings = saved;
}

TEST(StrUtilRtl, SearchMaskWords)
{
    // The returned TStrings belongs to the caller, so it is held by unique_ptr; items split at
    // each single space, and a quoted part stays one item without its quotes.
    std::unique_ptr<TStrings> words(cut_search_mask(UnicodeString(u"ala  ma \"kota i\"")));
    ASSERT_EQ(words->Count(), 4);
    EXPECT_EQ(words->Strings(0), u"ala");
    EXPECT_EQ(words->Strings(1), u""); // two spaces give an empty item
    EXPECT_EQ(words->Strings(2), u"ma");
    EXPECT_EQ(words->Strings(3), u"kota i"); // the quotes hold a blank
}

} // namespace
