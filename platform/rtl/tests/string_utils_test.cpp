/*
 * Checks the runtime library's string, file-name, file-system and GUID helpers against fixed
 * expected outputs. Most tests run a table of cases in a loop, with SCOPED_TRACE naming the input
 * that failed. Results are compared as UTF-8 text. The FileSystem fixture gives each of its tests
 * its own temporary folder, plus a base path ending in a slash that the test builds its paths on.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include "platform/rtl/sysutils.h"
#include "platform/testkit/temp_folder.h"
#include "platform/testkit/utf8_texts.h"

namespace
{

TEST(StringUtils, TrimRemovesControlCharactersAndBlanks)
{
    // Both ends lose every character up to and including the blank, so the \x01 control character
    // goes too.
    EXPECT_EQ(U8(Trim(u"\t\r\n x y \x01")), "x y");
    EXPECT_EQ(U8(TrimLeft(u"  x ")), "x ");
    EXPECT_EQ(U8(TrimRight(u"  x \n")), "  x");
    EXPECT_EQ(U8(Trim(u"\u00A0x\u00A0")), "\u00A0x\u00A0"); // a no-break space is not <= blank
    EXPECT_EQ(U8(Trim(u"   ")), "");
}

TEST(StringUtils, CaseMappingAsciiAndUnicode)
{
    // UpperCase and LowerCase map ASCII letters only, leaving Polish letters as they are. The Ansi
    // variants map Polish and Greek letters as well. Ansi lower-casing gives the plain sigma at
    // the end of a word too.
    EXPECT_EQ(U8(UpperCase(W("zażółć gęślą jaźń"))), "ZAżółć GęśLą JAźń");
    EXPECT_EQ(U8(LowerCase(W("ZAŻÓŁĆ"))), "zaŻÓŁĆ");
    EXPECT_EQ(U8(AnsiUpperCase(W("zażółć gęślą jaźń"))), "ZAŻÓŁĆ GĘŚLĄ JAŹŃ");
    EXPECT_EQ(U8(AnsiLowerCase(W("ZAŻÓŁĆ ΣΊΣΥΦΟΣ"))), "zażółć σίσυφοσ");
}

TEST(StringUtils, Comparisons)
{
    EXPECT_EQ(CompareStr(u"abc", u"abc"), 0);
    EXPECT_LT(CompareStr(u"ABC", u"abc"), 0);
    EXPECT_GT(CompareStr(u"abcd", u"abc"), 0);
    EXPECT_EQ(CompareText(u"abc", u"ABC"), 0);
    EXPECT_NE(CompareText(W("ż"), W("Ż")), 0); // ASCII folding only
    EXPECT_TRUE(SameText(u"Topic", u"TOPIC"));
    EXPECT_FALSE(SameText(W("Łódź"), W("ŁÓDŹ")));
    EXPECT_TRUE(AnsiSameText(W("Łódź"), W("ŁÓDŹ")));
    EXPECT_EQ(AnsiCompareText(W("żółw"), W("ŻÓŁW")), 0);
    EXPECT_LT(AnsiCompareText(u"apple", u"Banana"), 0);
    EXPECT_GT(AnsiCompareText(u"b", u"A"), 0);
    // Case-sensitive Unicode order: by letters first, the lower-case form first among equals.
    EXPECT_LT(AnsiCompareStr(u"a", u"A"), 0);
    EXPECT_LT(AnsiCompareStr(u"A", u"b"), 0);
    EXPECT_EQ(AnsiCompareStr(u"x", u"x"), 0);
    EXPECT_FALSE(AnsiSameStr(u"x", u"X"));
}

// Only AnsiCompareText and AnsiCompareStr are held to this order.
TEST(StringUtils, PolishCollationOrder)
{
    // Letters with diacritics follow their base letter, not the end of the alphabet.
    const char* ordered[] = {"a", "ą", "b", "c", "ć", "d", "e", "ę", "l", "ł", "m",
                             "n", "ń", "o", "ó", "p", "s", "ś", "t", "z", "ź", "ż"};
    // Each adjacent pair is checked both ways, which catches a comparison that returns the same
    // sign either way round.
    for (size_t i = 0; i + 1 < std::size(ordered); ++i)
    {
        SCOPED_TRACE(std::string(ordered[i]) + " < " + ordered[i + 1]);
        EXPECT_LT(AnsiCompareText(W(ordered[i]), W(ordered[i + 1])), 0);
        EXPECT_GT(AnsiCompareText(W(ordered[i + 1]), W(ordered[i])), 0);
        EXPECT_LT(AnsiCompareStr(W(ordered[i]), W(ordered[i + 1])), 0);
    }
    EXPECT_GT(AnsiCompareText(W("Łódź"), W("Lublin")), 0); // l < ł
    // The first letters decide here: z comes before ż whatever the case, so "zebra" sorts first
    // although Ż is upper-case.
    EXPECT_LT(AnsiCompareText(W("zebra"), W("Żaba")), 0);
    EXPECT_EQ(AnsiCompareText(W("Ą"), W("ą")), 0);
    EXPECT_NE(AnsiCompareText(W("a"), W("ą")), 0);
    // When two strings differ only in case, the case-sensitive comparison puts the lower-case form
    // first.
    EXPECT_LT(AnsiCompareStr(W("ą"), W("Ą")), 0);
}

TEST(StringUtils, StringReplace)
{
    // With empty flags only the first match is replaced. The case "aaa" → "ba" shows that matches
    // do not overlap. "x" → "xx" shows that inserted text is not searched again. An empty search
    // text leaves the input unchanged.
    struct Case
    {
        const char16_t *s, *from, *to;
        TReplaceFlags flags;
        const char* expected;
    } cases[] = {
        {u"a-b-c", u"-", u"+", TReplaceFlags(), "a+b-c"},
        {u"a-b-c", u"-", u"+", TReplaceFlags() << rfReplaceAll, "a+b+c"},
        {u"Abc abc ABC", u"abc", u"x", TReplaceFlags() << rfReplaceAll, "Abc x ABC"},
        {u"Abc abc ABC", u"abc", u"x", TReplaceFlags() << rfReplaceAll << rfIgnoreCase, "x x x"},
        {u"aaa", u"aa", u"b", TReplaceFlags() << rfReplaceAll, "ba"},
        {u"abc", u"", u"x", TReplaceFlags() << rfReplaceAll, "abc"},
        {u"x", u"x", u"xx", TReplaceFlags() << rfReplaceAll, "xx"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(U8(StringReplace(c.s, c.from, c.to, c.flags)), c.expected);
    // rfIgnoreCase folds Polish letters too, so both the upper-case and the lower-case word are
    // replaced.
    EXPECT_EQ(
        U8(StringReplace(W("ŻÓŁW żółw"), W("żółw"), u"-", TReplaceFlags() << rfReplaceAll << rfIgnoreCase)),
        "- -");
}

TEST(StringUtils, Quoting)
{
    // A quote inside the text is doubled, and the whole text is wrapped in the quote character.
    EXPECT_EQ(U8(QuotedStr(u"it's")), "'it''s'");
    EXPECT_EQ(U8(AnsiQuotedStr(u"say \"hi\"", u'"')), "\"say \"\"hi\"\"\"");
    EXPECT_EQ(U8(AnsiDequotedStr(u"\"say \"\"hi\"\"\"", u'"')), "say \"hi\"");
    EXPECT_EQ(U8(AnsiDequotedStr(u"plain", u'"')), "plain");
    // An opening quote with no closing one leaves the input untouched. When a closing quote is
    // followed by more text (the "'a'b" case), only the quoted part is returned.
    EXPECT_EQ(U8(AnsiDequotedStr(u"\"open", u'"')), "\"open");
    EXPECT_EQ(U8(AnsiDequotedStr(u"\"\"", u'"')), "");
    EXPECT_EQ(U8(AnsiDequotedStr(u"'a'b", u'\'')), "a");
    // AnsiExtractQuotedStr moves p past the closing quote, so p then points at the rest of the
    // input.
    const char16_t* p = u"'a''b' rest";
    EXPECT_EQ(U8(AnsiExtractQuotedStr(p, u'\'')), "a'b");
    EXPECT_EQ(U8(UnicodeString(p)), " rest");
}

TEST(FileNames, SplittingAcceptsBothSeparators)
{
    // Both '/' and '\\' separate folders. A single letter before a colon is a drive, so
    // "C:model.x" splits after the colon. "my:file.txt" stays whole. A root or drive root keeps
    // its trailing separator in the folder, and the extension is taken from the last dot of the
    // name only.
    struct Case
    {
        const char16_t* path;
        const char *name, *filePath, *dir, *ext;
    } cases[] = {
        {u"/users/u/model.ifc", "model.ifc", "/users/u/", "/users/u", ".ifc"},
        {u"C:\\Data\\Model.IFC", "Model.IFC", "C:\\Data\\", "C:\\Data", ".IFC"},
        {u"C:\\model", "model", "C:\\", "C:\\", ""},
        {u"C:model.x", "model.x", "C:", "C:", ".x"},
        {u"dir.v1/file", "file", "dir.v1/", "dir.v1", ""},
        {u"mixed\\a/b.tar.gz", "b.tar.gz", "mixed\\a/", "mixed\\a", ".gz"},
        {u"/root.txt", "root.txt", "/", "/", ".txt"},
        {u"name", "name", "", "", ""},
        {u"folder/", "", "folder/", "folder", ""},
        {u"my:file.txt", "my:file.txt", "", "", ".txt"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(U8(c.path));
        EXPECT_EQ(U8(ExtractFileName(c.path)), c.name);
        EXPECT_EQ(U8(ExtractFilePath(c.path)), c.filePath);
        EXPECT_EQ(U8(ExtractFileDir(c.path)), c.dir);
        EXPECT_EQ(U8(ExtractFileExt(c.path)), c.ext);
    }
    // The extension to replace starts at the name's last dot, so "a/model.ifc" becomes "a/model"
    // plus the new text. A dot in a folder name, as in "a.b\\model", is not taken as one.
    EXPECT_EQ(U8(ChangeFileExt(u"a/model.ifc", u"_LOG_BCF.txt")), "a/model_LOG_BCF.txt");
    EXPECT_EQ(U8(ChangeFileExt(u"a.b\\model", u".x")), "a.b\\model.x");
    EXPECT_EQ(U8(ChangeFileExt(u"model.ifc", u"")), "model");
    EXPECT_EQ(U8(IncludeTrailingPathDelimiter(u"a")), "a/");
    EXPECT_EQ(U8(IncludeTrailingPathDelimiter(u"a\\")), "a\\");
    // An empty path still gets the '/' delimiter.
    EXPECT_EQ(U8(IncludeTrailingPathDelimiter(u"")), "/");
    EXPECT_EQ(U8(ExcludeTrailingPathDelimiter(u"a/")), "a");
    EXPECT_EQ(U8(ExcludeTrailingPathDelimiter(u"a\\")), "a");
    EXPECT_EQ(U8(ExcludeTrailingPathDelimiter(u"a")), "a");
}

// Each test gets its own TempDirectory, so folders created by one test do not leak into another.
class FileSystem : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Stops the test if no temporary folder could be made; otherwise the paths would resolve
        // against the working directory.
        ASSERT_FALSE(m_folder.Path().empty());
        m_root = m_folder.Path();
        // m_base ends in '/', so tests can append relative names directly.
        m_base = UnicodeString(pal::FromUtf8(m_root.string())) + u"/";
    }

    TempDirectory m_folder{"ambrelon_rtl_files"};
    std::filesystem::path m_root;
    UnicodeString m_base;
};

TEST_F(FileSystem, CreateFindRenameDelete)
{
    // The path mixes both separators and non-ASCII names. The check against std::filesystem below
    // confirms that three nested folders were made.
    UnicodeString dir = m_base + W("zażółć\\gęślą/jaźń");
    EXPECT_FALSE(DirectoryExists(dir));
    EXPECT_TRUE(ForceDirectories(dir));
    EXPECT_TRUE(DirectoryExists(dir));
    // ForceDirectories succeeds on an existing tree and tolerates a trailing separator.
    EXPECT_TRUE(ForceDirectories(dir + u"/")); // already there
    EXPECT_TRUE(std::filesystem::is_directory(m_root / "zażółć" / "gęślą" / "jaźń"));
    EXPECT_FALSE(FileExists(dir));
    // An empty path is an error and throws, rather than returning false.
    EXPECT_THROW(ForceDirectories(u""), EInOutError);

    UnicodeString file = dir + W("/plik ż.txt");
    EXPECT_FALSE(FileExists(file));
    // The file is written through the native form of the path, so FileExists is checked against a
    // file made outside this library.
    std::ofstream(pal::RtlPathToNative(file)) << "x";
    EXPECT_TRUE(FileExists(file));
    EXPECT_FALSE(DirectoryExists(file));

    UnicodeString other = dir + u"/other.txt";
    EXPECT_TRUE(RenameFile(file, other));
    EXPECT_FALSE(FileExists(file));
    EXPECT_TRUE(FileExists(other));
    std::ofstream(pal::RtlPathToNative(file)) << "y";
    EXPECT_FALSE(RenameFile(file, other)); // the target exists
    EXPECT_FALSE(RenameFile(dir + u"/missing", dir + u"/x"));

    EXPECT_TRUE(DeleteFile(other));
    EXPECT_FALSE(DeleteFile(other));
    EXPECT_FALSE(DeleteFile(dir)); // a folder is not a file
    EXPECT_TRUE(CreateDir(m_base + u"single"));
    EXPECT_FALSE(CreateDir(m_base + u"single"));
    EXPECT_TRUE(RemoveDir(m_base + u"single"));
    // GetCurrentDir must return something; its exact value depends on where the tests run.
    EXPECT_FALSE(GetCurrentDir().IsEmpty());
}

TEST(Guid, CreateFormatAndParse)
{
    std::set<std::string> seen;
    // Fifty fresh GUIDs are each checked for format, for uniqueness within the run, and for a
    // lossless round trip through text.
    for (int i = 0; i < 50; ++i)
    {
        TGUID g{};
        ASSERT_EQ(CreateGUID(g), 0);
        std::string s = U8(GUIDToString(g));
        // The string is 38 characters: 32 hex digits, 4 dashes and 2 braces.
        ASSERT_EQ(s.size(), 38u);
        EXPECT_EQ(s[0], '{');
        EXPECT_EQ(s[37], '}');
        // Index 15 is the first digit of the third group: '{' at 0, eight digits at 1–8, '-' at 9,
        // four digits at 10–13, '-' at 14.
        EXPECT_EQ(s[15], '4'); // version 4
        for (char c : s)
            EXPECT_TRUE(!(c >= 'a' && c <= 'z')) << s;
        EXPECT_TRUE(seen.insert(s).second);
        EXPECT_TRUE(StringToGUID(GUIDToString(g)) == g);
    }
    TGUID known{};
    known.Data1 = 0x0123ABCD;
    known.Data2 = 0x4567;
    known.Data3 = 0x89EF;
    // The Data4 bytes are printed in order: the first two form the fourth group and the other six
    // the last group.
    const uint8_t tail[8] = {0x01, 0x02, 0xA0, 0xB0, 0xC0, 0xD0, 0xE0, 0xFF};
    std::copy(tail, tail + 8, known.Data4);
    EXPECT_EQ(U8(GUIDToString(known)), "{0123ABCD-4567-89EF-0102-A0B0C0D0E0FF}");
    // Parsing accepts lower-case hex as well.
    EXPECT_TRUE(StringToGUID(u"{0123abcd-4567-89ef-0102-a0b0c0d0e0ff}") == known);
    TGUID g{};
    // A GUID without braces is rejected, as is one with a non-hex character ('G'). StringToGUID
    // throws where TryStringToGUID returns false.
    EXPECT_FALSE(TryStringToGUID(u"0123ABCD-4567-89EF-0102-A0B0C0D0E0FF", g));
    EXPECT_FALSE(TryStringToGUID(u"{0123ABCD-4567-89EF-0102-A0B0C0D0E0FG}", g));
    EXPECT_THROW(StringToGUID(u"{}"), EConvertError);
    EXPECT_TRUE(StringToGUID(u"{00000000-0000-0000-0000-000000000000}") == GUID_NULL);
}

} // namespace
