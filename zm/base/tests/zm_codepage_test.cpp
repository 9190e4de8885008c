/*
 * Checks the Windows-1250 helpers and the related code-page helpers against fixed byte sequences.
 * The areas covered are the byte class table, in-place case changes, case-insensitive search, the
 * iso2 conversions, in-place UTF-8 decoding, the Mazovia and 852 pages, folding to plain ASCII and
 * the collation tables with the keys built from them. Each test builds its input with Bytes, runs
 * a helper, and compares the whole result byte for byte. Most helpers work in place and return the
 * pointer they were given. The only shared state is the pair of constant words kZazolc and
 * kZAZOLC.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "zm/base/zm_codepage.h"

namespace
{

// Each int becomes one char, so values above 0x7F give a single high byte and a 0 stays inside the
// string as an embedded byte. For example, Bytes({0xB9, 'x', 0}) has size 3, where a C string
// literal would end at the 0.
std::string Bytes(std::initializer_list<int> b)
{
    std::string s;
    for (int c : b)
        s += static_cast<char>(c);
    return s;
}

// Windows-1250 "zażółć" and its capitals.
const std::string kZazolc = Bytes({'z', 'a', 0xBF, 0xF3, 0xB3, 0xE6});
// Byte for byte the capital of kZazolc, so upper-casing one gives the other and lower-casing
// returns it.
const std::string kZAZOLC = Bytes({'Z', 'A', 0xAF, 0xD3, 0xA3, 0xC6});

// Each case pairs a byte with the exact mask w1250_ctype must hold, and the whole mask is
// compared, so any extra or missing bit fails. std::hex prints the failing byte in hex.
TEST(W1250Ctype, ClassBytes)
{
    struct Case
    {
        int byte;
        int bits;
    } cases[] = {{0x00, 0x20}, {0x09, 0x21}, {0x0D, 0x21}, {0x1F, 0x20}, {0x20, 0x81}, {0x21, 0x40},
                 {0x30, 0x12}, {0x39, 0x12}, {0x3A, 0x40}, {0x41, 0x14}, {0x46, 0x14}, {0x47, 0x04},
                 {0x5B, 0x40}, {0x61, 0x18}, {0x67, 0x08}, {0x7E, 0x40}, {0x7F, 0x20}, {0x80, 0x0C},
                 {0xA0, 0x01}, {0xB7, 0x81}, {0xB9, 0x0C}, {0xFF, 0x0C}};
    for (const Case& c : cases)
        EXPECT_EQ(w1250_ctype[c.byte], c.bits) << std::hex << c.byte;
}

TEST(W1250Case, UpperAndLower)
{
    std::string s = kZazolc;
    // w1250_to_upper changes the buffer in place and returns the same pointer. The lower-casing
    // that follows must restore the original bytes exactly.
    EXPECT_EQ(w1250_to_upper(s.data()), s.data());
    EXPECT_EQ(s, kZAZOLC);
    EXPECT_EQ(w1250_to_lower(s.data()), s.data());
    EXPECT_EQ(s, kZazolc);
    // A null buffer is passed back as null rather than dereferenced.
    EXPECT_EQ(w1250_to_upper(nullptr), nullptr);
    // Only the Polish letters: š (9A) stays.
    EXPECT_EQ(w1250_to_u('\x9A'), '\x9A');
    struct Pair
    {
        int lower, upper;
    } pairs[] = {{0xB9, 0xA5}, {0xE6, 0xC6}, {0xEA, 0xCA}, {0xB3, 0xA3}, {0xF1, 0xD1},
                 {0xF3, 0xD3}, {0x9C, 0x8C}, {0x9F, 0x8F}, {0xBF, 0xAF}, {'q', 'Q'}};
    // Each pair is checked both ways: to_u takes lower to upper and to_l takes upper back. The
    // casts matter because char may be signed, so 0xB9 read back as char would compare as a
    // negative number against the int 0xB9.
    for (const Pair& p : pairs)
    {
        EXPECT_EQ(static_cast<unsigned char>(w1250_to_u(static_cast<char>(p.lower))), p.upper);
        EXPECT_EQ(static_cast<unsigned char>(w1250_to_l(static_cast<char>(p.upper))), p.lower);
    }
    char dst[6];
    std::string src = kZazolc;
    // Exactly 6 bytes are converted into dst, which has no room for a terminator, so only those 6
    // bytes are compared.
    cvtn_w1250_u(dst, src.data(), 6);
    EXPECT_EQ(std::string(dst, 6), kZAZOLC);
}

// str_1250_upr_str returns a pointer into the text at the first match, ignoring case, or nullptr
// when there is none.
TEST(W1250Case, CaseInsensitiveSearch)
{
    std::string text = "Ala ma " + kZAZOLC;
    // "Ala ma " is 7 bytes, so the upper-case word starts at text + 7, and the lower-case needle
    // still finds it.
    EXPECT_EQ(str_1250_upr_str(text.c_str(), kZazolc.c_str()), text.c_str() + 7);
    // "Ala " is 4 bytes, so "MA" matches the lower-case "ma" at offset 4.
    EXPECT_EQ(str_1250_upr_str(text.c_str(), "MA"), text.c_str() + 4);
    // An empty needle matches at the very start.
    EXPECT_EQ(str_1250_upr_str(text.c_str(), ""), text.c_str());
    EXPECT_EQ(str_1250_upr_str(text.c_str(), "xyz"), nullptr);
    EXPECT_EQ(str_1250_upr_str("", "a"), nullptr);
    // A needle longer than the text never matches, even when the text is a prefix of it.
    EXPECT_EQ(str_1250_upr_str("ab", "abc"), nullptr);
}

// Each byte is converted one way and then back in the same buffer, checking both the iso2 byte and
// the return trip. Bytes outside the changed set (0xA3, 0x8A, 'a') are expected to come through
// unchanged.
TEST(Iso2, BothDirections)
{
    struct Case
    {
        int w1250, iso;
    } cases[] = {{0xA5, 0xA1}, {0xB9, 0xB1}, {0x8C, 0xA6}, {0x9C, 0xB6}, {0x8F, 0xAC},
                 {0x9F, 0xBC}, {0xA3, 0xA3}, {0x8A, 0x8A}, {'a', 'a'}};
    for (const Case& c : cases)
    {
        std::string s = Bytes({c.w1250});
        w1250_iso2(s.data());
        EXPECT_EQ(static_cast<unsigned char>(s[0]), c.iso) << std::hex << c.w1250;
        iso2_w1250(s.data());
        EXPECT_EQ(static_cast<unsigned char>(s[0]), c.w1250);
    }
    std::string src = Bytes({0xB9, 'x', 0});
    // dst is pre-filled with 1s, so the expected 0 in its third byte shows that w1250_iso2_ds
    // writes the terminator itself.
    char dst[3] = {1, 1, 1};
    EXPECT_EQ(w1250_iso2_ds(dst, src.data()), dst);
    EXPECT_EQ(std::string(dst, 3), Bytes({0xB1, 'x', 0}));
    char back[2];
    // The _dsl forms convert a given length. back holds exactly 2 bytes with no terminator, so
    // only 2 are compared.
    iso2_w1250_dsl(back, dst, 2);
    EXPECT_EQ(std::string(back, 2), Bytes({0xB9, 'x'}));
    char two[2];
    w1250_iso2_dsl(two, src.data(), 2);
    EXPECT_EQ(std::string(two, 2), Bytes({0xB1, 'x'}));
    char again[3];
    // iso2_w1250_ds stops at the terminator in dst and writes one into again, so
    // std::string(again) reads exactly 2 bytes.
    iso2_w1250_ds(again, dst);
    EXPECT_EQ(std::string(again), Bytes({0xB9, 'x'}));
}

// Decoding is in place and each recognised sequence shrinks to one byte. For example, the 7 bytes
// of Łódź become 4. Incomplete or unrecognised sequences are expected to be left as they are.
TEST(Utf8ToW1250, Table)
{
    struct Case
    {
        std::string in, out;
    } cases[] = {
        {"\xC5\x81\xC3\xB3\x64\xC5\xBA", Bytes({0xA3, 0xF3, 0x64, 0x9F})}, // Łódź
        {"\xC4\x84\xC4\x85\xC4\x86\xC4\x87\xC4\x98\xC4\x99", Bytes({0xA5, 0xB9, 0xC6, 0xE6, 0xCA, 0xEA})},
        {"\xC5\x81\xC5\x82\xC5\x83\xC5\x84\xC5\x9A\xC5\x9B", Bytes({0xA3, 0xB3, 0xD1, 0xF1, 0x8C, 0x9C})},
        {"\xC5\xB9\xC5\xBA\xC5\xBB\xC5\xBC", Bytes({0x8F, 0x9F, 0xAF, 0xBF})},
        {"\xC3\x93\xC3\xB3", Bytes({0xD3, 0xF3})},
        {"a\xC2\xA0"
         "b",
         "a b"},
        {"\xC2\xB7", Bytes({0xB7})},
        {"\xCB\x99", Bytes({0xFF})},
        {"\xE2\x80\x93", "-"},
        {"\xE2\x80\x9D", "\""},
        {"\xE2\x82\xAC", "\xE2\x82\xAC"}, // the euro sign stays three bytes
        {"\xC4\x8C", Bytes({0xFF})},      // Č inside the Polish range: FF
        {"\xC6\x80", "\xC6\x80"},         // C6 stays, the next byte too
        {"\xC3\xA9", Bytes({0xE9})},      // é: its Windows-1250 byte
        {"\xC0\xBC", Bytes({0xFF})},      // an overlong '<' is never decoded
        {"\xE2\x80\x94", Bytes({0x97})},  // em dash
        {"\xC5", "\xC5"},                 // cut off by the terminator
        {"\xE2\x80", "\xE2\x80"},
        {"x\xC4", "x\xC4"},
        {"\xC4"
         "A",
         "\xC4"
         "A"}, // no continuation byte: both stay
        {"plain ascii", "plain ascii"},
        {"", ""},
    };
    for (const Case& c : cases)
    {
        // The copy is followed by a terminator and a '!' sentinel. The check on the sentinel shows
        // that decoding, even of a sequence cut off by the terminator, never writes past the end.
        std::vector<char> buf(c.in.begin(), c.in.end());
        buf.push_back(0);
        buf.push_back('!'); // behind the terminator: never touched
        EXPECT_EQ(utf8_w1250_str(buf.data()), buf.data());
        EXPECT_EQ(std::string(buf.data()), c.out) << c.in;
        EXPECT_EQ(buf.back(), '!');
    }
    // A null pointer is returned as null.
    EXPECT_EQ(utf8_w1250_str(nullptr), nullptr);
}

TEST(DosPages, MazoviaAnd852)
{
    // Mazovia letters to Windows-1250, and the extra signs.
    std::string maz = Bytes({0x8F, 0x86, 0x95, 0x8D, 0x90, 0x91, 0x9C, 0x92, 0xA5, 0xA4, 0xA3,
                             0xA2, 0x98, 0x9E, 0xA0, 0xA6, 0xA1, 0xA7, 0xF8, 0xFA, 0xB3, 'a'});
    // maz_ibm converts in place, and the trailing 'a' is expected unchanged.
    maz_ibm(maz.data());
    EXPECT_EQ(maz, Bytes({0xA5, 0xB9, 0xC6, 0xE6, 0xCA, 0xEA, 0xA3, 0xB3, 0xD1, 0xF1, 0xD3,
                          0xF3, 0x8C, 0x9C, 0x8F, 0x9F, 0xAF, 0xBF, 0xB0, 0xB7, 0xEE, 'a'}));
    EXPECT_EQ(maz_ibm(nullptr), nullptr);
    // 852 to Mazovia; ó (A2) is the same in both.
    std::string dos = Bytes({0xA4, 0xA5, 0x8F, 0x86, 0xA8, 0xA9, 0x9D, 0x88, 0xE3, 0xE4,
                             0xE0, 0xA2, 0x97, 0x98, 0x8D, 0xAB, 0xBD, 0xBE, 0x85, 0xE5});
    // 0x85 and 0xE5 are outside the converted set and are expected unchanged.
    dos_maz(dos.data());
    EXPECT_EQ(dos, Bytes({0x8F, 0x86, 0x95, 0x8D, 0x90, 0x91, 0x9C, 0x92, 0xA5, 0xA4,
                          0xA3, 0xA2, 0x98, 0x9E, 0xA0, 0xA6, 0xA1, 0xA7, 0x85, 0xE5}));
    EXPECT_EQ(dos_maz(nullptr), nullptr);
}

// The Polish letters fold to their plain ASCII base letters, keeping case. The last four bytes
// show other bytes either mapped by the table or, like 0x80, left alone.
TEST(W1250Ascii, FoldingTable)
{
    std::string s = Bytes({0xA5, 0xB9, 0x8C, 0x9C, 0xA3, 0xB3, 0xD3, 0xF3, 0xAF, 0xBF, 0x8F,
                           0x9F, 0xCA, 0xEA, 0xC6, 0xE6, 0xD1, 0xF1, 0xA4, 0xB4, 0xF8, 0x80});
    w1250_ascii(s.data());
    EXPECT_EQ(s, Bytes({'A', 'a', 'S', 's', 'L', 'l', 'O', 'o',  'Z',  'z',  'Z',
                        'z', 'E', 'e', 'C', 'c', 'N', 'n', 0xF1, 0x27, 0xB0, 0x80}));
}

// Upper and lower case share one weight ('A' and 'a' are both 0x41). Each Polish letter falls
// between its base letter and the next one: 0xA5 and 0xB9 weigh 0x42, between 'A' at 0x41 and 'B'
// at 0x43. 0xB7 weighs the same as the space byte, 0x20.
TEST(Collation, Weights)
{
    struct Case
    {
        int byte, weight;
    } w1250[] = {{0x00, 0x00}, {0x20, 0x20}, {0x40, 0x40}, {'A', 0x41},  {'a', 0x41},
                 {0xA5, 0x42}, {0xB9, 0x42}, {'B', 0x43},  {0xC6, 0x45}, {0xCA, 0x48},
                 {0xA3, 0x50}, {0xD1, 0x53}, {0xD3, 0x55}, {0x8C, 0x5A}, {'T', 0x5B},
                 {'Z', 0x61},  {0xAF, 0x62}, {0x8F, 0x63}, {0x5B, 0x64}, {0x60, 0x69},
                 {0x7B, 0x8D}, {0x7F, 0x91}, {0x80, 0x92}, {0xB7, 0x20}, {0xFF, 0xFF}};
    for (const Case& c : w1250)
        EXPECT_EQ(w1250_collation[c.byte], c.weight) << std::hex << c.byte;
    // The Mazovia byte of a letter gets the same weight as its Windows-1250 byte. 0x86, which
    // maz_ibm turns into 0xB9, weighs 0x42 in both tables.
    EXPECT_EQ(maz_collation[0x86], 0x42);
    EXPECT_EQ(maz_collation[0x9D], 0x5A);
    EXPECT_EQ(maz_collation[0xA1], 0x62);
    EXPECT_EQ(maz_collation[0xA0], 0x63);
    EXPECT_EQ(maz_collation[0x80], 0x92);
}

// convert_polish writes one weight per kept character and then a zero. "Ala ma" gives 5 weights,
// 41 4F 41 51 41, because the space is dropped. A limit of 2 stops after two weights with the zero
// at key[2], and a limit of 0 writes only the zero.
TEST(Collation, ConvertPolishKeys)
{
    char key[16];
    convert_polish(key, "Ala ma", 10);
    EXPECT_EQ(std::string(key, 6), Bytes({0x41, 0x4F, 0x41, 0x51, 0x41, 0x00}));
    std::memset(key, 1, sizeof key);
    convert_polish(key, "Ala ma", 2);
    EXPECT_EQ(std::string(key, 3), Bytes({0x41, 0x4F, 0x00}));
    key[0] = 1;
    convert_polish(key, "Ala", 0);
    EXPECT_EQ(key[0], 0);
    // Żaba after Zebra and before Źrebię; ą between a and b.
    auto keyOf = [](const std::string& s)
    {
        // A limit of 30 leaves room for the terminator in the 32-byte buffer.
        char k[32];
        convert_polish(k, s.c_str(), 30);
        return std::string(k);
    };
    std::string zaba = Bytes({0xAF, 'a', 'b', 'a'});
    std::string zrebie = Bytes({0x8F, 'r', 'e', 'b', 'i', 0xEA});
    // 0xAF weighs 0x62, above 'Z' at 0x61, so Żaba sorts after Zebra. 0x8F weighs 0x63, so Źrebię
    // sorts after Żaba.
    EXPECT_LT(keyOf("Zebra"), keyOf(zaba));
    EXPECT_LT(keyOf(zaba), keyOf(zrebie));
    EXPECT_LT(keyOf("a"), keyOf(Bytes({0xB9})));
    EXPECT_LT(keyOf(Bytes({0xB9})), keyOf("b"));
    // Case is folded and spaces are skipped, so both give the key 41 43 44.
    EXPECT_EQ(keyOf("ABC"), keyOf("a b c"));
}

// The result is the difference of the first differing weights: "a" against "b" gives 0x41 - 0x43 =
// -2. A proper prefix compares as less.
TEST(Collation, MazoviaCompare)
{
    EXPECT_EQ(cmp_uascii_uascii("abc", "abc"), 0);
    EXPECT_EQ(cmp_uascii_uascii("a", "b"), 0x41 - 0x43);
    EXPECT_EQ(cmp_uascii_uascii("A", "a"), 0);
    EXPECT_LT(cmp_uascii_uascii("ab", "abc"), 0);
    // Sorted by Mazovia weights, ą (0x86, weight 0x42) lands between a and b.
    std::vector<std::string> words = {"b", Bytes({0x86}), "a"}; // b, ą, a
    std::sort(words.begin(), words.end(),
              [](const std::string& x, const std::string& y)
              { return cmp_uascii_uascii(x.c_str(), y.c_str()) < 0; });
    EXPECT_EQ(words, (std::vector<std::string>{"a", Bytes({0x86}), "b"}));
}

} // namespace
