/*
 * Tests a wildcard matcher and the FindFirstFileW/FindNextFileW/FindClose search over a real
 * temporary folder. A table fixes the matching rules case by case. The fixture fills a folder with
 * five files and one subfolder, and Find collects every name a pattern yields. Further tests check
 * the record a search fills, the errors for empty, missing and invalid searches, and that a closed
 * search handle stays dead after its slot is reused.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <set>
#include <string>
#include <vector>

#include "platform/rtl/codepage.h"
#include "platform/testkit/handle_cycle.h"
#include "platform/testkit/temp_folder.h"
#include "platform/win32/windows.h"

namespace
{

TEST(WildcardMatch, Table)
{
    // Each row says whether the pattern should match the name. The comparison ignores case,
    // including for letters outside ASCII.
    struct Case
    {
        const char16_t* pattern;
        const char16_t* name;
        bool match;
    } cases[] = {
        {u"*", u"abc", true},
        {u"*", u"", true},
        {u"*.*", u"abc", true}, // also names without a dot
        {u"*.*", u"a.b.c", true},
        {u"*.txt", u"a.txt", true},
        {u"*.txt", u"A.TXT", true}, // case does not matter
        {u"*.txt", u"a.txt.bak", false},
        {u"*.txt", u"txt", false},
        {u"a?c", u"abc", true},
        {u"a?c", u"ac", false},
        {u"a?c", u"abbc", false},
        {u"file?.txt", u"file.txt", true}, // '?' matches nothing before a dot
        {u"file?.txt", u"file1.txt", true},
        {u"ab?", u"ab", true},   // ... and at the end of the name
        {u"a?b", u"a.b", false}, // but never takes the dot itself
        {u"???", u"a.b", false}, // so "???" finds names without an extension only
        {u"???", u"ab", true},
        {u"a.?", u"a", true}, // a '.' before '?' also matches the end of the name
        {u"*.t*", u"x.y.tz", true},
        {u"*.y*", u"x.y.tz", true},
        {u"a*.", u"ab.c", false}, // a '*' before a '.' does not run past the last dot
        {u"*.*", u"..", true},
        {u"a*b*c", u"axxbyyc", true},
        {u"a*b*c", u"axxbyy", false},
        {u"file.*", u"file", true}, // a trailing ".*" may match nothing
        {u"file.*", u"file.x", true},
        {u"file.*", u"filex", false},
        {u"*.", u"noext", true}, // a trailing "." asks for names without a dot
        {u"*.", u"has.ext", false},
        {u"ZAŻÓŁĆ*", u"zażółć gęślą", true},
        {u"abc", u"ABC", true},
        {u"abc", u"abcd", false},
        {u"**a", u"a", true},
    };
    // A failing row prints both strings as UTF-8 so the row can be found.
    for (const Case& c : cases)
        EXPECT_EQ(pal::WildcardMatch(c.pattern, c.name), c.match)
            << pal::ToUtf8(c.pattern) << " vs " << pal::ToUtf8(c.name);
}

class FindFilesTest : public TempFolder
{
protected:
    void SetUp() override
    {
        TempFolder::SetUp();
        // Every file holds the five bytes "12345", which RecordCarriesAttributesAndSize reads back
        // as the size. ".hidden" and "noext" test how dots are handled.
        for (const char* name : {"b.txt", "A.TXT", "c.dat", "noext", ".hidden"})
            Put(name, "12345");
        // ASSERT in SetUp stops the test if the subfolder cannot be made, because the expected
        // listings include "sub".
        ASSERT_EQ(mkdir(L("sub").c_str(), 0777), 0);
    }

    std::vector<std::string> Find(const std::string& pattern)
    {
        // The pattern is joined with a backslash while other tests use '/', so the search must
        // accept both separators.
        std::u16string p = pal::DecodeCodePage(65001, m_dir + "\\" + pattern);
        WIN32_FIND_DATAW d;
        std::vector<std::string> names;
        HANDLE h = FindFirstFileW(p.c_str(), &d);
        // A failed first call, such as a pattern with no match, yields an empty list; its error
        // code is not checked here.
        if (h == INVALID_HANDLE_VALUE) return names;
        do
            names.push_back(pal::ToUtf8(d.cFileName));
        while (FindNextFileW(h, &d));
        // The loop ends only when FindNextFileW fails, so this rejects any failure other than
        // reaching the end of the listing.
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NO_MORE_FILES));
        EXPECT_TRUE(FindClose(h));
        return names;
    }
};

TEST_F(FindFilesTest, PatternsOverAFolder)
{
    using V = std::vector<std::string>;
    // Results are compared as ordered vectors, so the search must return names in exactly the
    // listed order. "." and ".." appear for both "*.*" and "*.", but ".hidden" has a dot and so
    // fails "*.".
    EXPECT_EQ(Find("*.txt"), (V{"A.TXT", "b.txt"}));
    EXPECT_EQ(Find("*.*"), (V{".", "..", ".hidden", "A.TXT", "b.txt", "c.dat", "noext", "sub"}));
    EXPECT_EQ(Find("*."), (V{".", "..", "noext", "sub"}));
    EXPECT_EQ(Find("B.TXT"), (V{"b.txt"}));
    EXPECT_EQ(Find("?.dat"), (V{"c.dat"}));
}

TEST_F(FindFilesTest, RecordCarriesAttributesAndSize)
{
    std::u16string p = pal::DecodeCodePage(65001, m_dir + "/c.dat");
    WIN32_FIND_DATAW d;
    // A path with no wildcard finds just that one entry.
    HANDLE h = FindFirstFileW(p.c_str(), &d);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    EXPECT_EQ(d.nFileSizeLow, 5u);
    EXPECT_EQ(d.nFileSizeHigh, 0u);
    // The attributes must equal these flags exactly, with no extra bits set.
    EXPECT_EQ(d.dwFileAttributes, FILE_ATTRIBUTE_ARCHIVE);
    EXPECT_NE(d.ftLastWriteTime.dwHighDateTime, 0u);
    FindClose(h);
    p = pal::DecodeCodePage(65001, m_dir + "/sub");
    h = FindFirstFileW(p.c_str(), &d);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    EXPECT_EQ(d.dwFileAttributes, FILE_ATTRIBUTE_DIRECTORY);
    FindClose(h);
}

TEST_F(FindFilesTest, Failures)
{
    WIN32_FIND_DATAW d;
    std::u16string none = pal::DecodeCodePage(65001, m_dir + "/*.none");
    // A pattern that matches nothing fails with ERROR_FILE_NOT_FOUND, while a missing directory
    // fails with ERROR_PATH_NOT_FOUND.
    EXPECT_EQ(FindFirstFileW(none.c_str(), &d), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
    std::u16string missing = pal::DecodeCodePage(65001, m_dir + "/missing/*");
    EXPECT_EQ(FindFirstFileW(missing.c_str(), &d), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
    EXPECT_FALSE(FindNextFileW(INVALID_HANDLE_VALUE, &d));
    EXPECT_FALSE(FindClose(INVALID_HANDLE_VALUE));
}

// A closed search fails like an invalid one, even once its slot serves another search.
TEST_F(FindFilesTest, StaleSearchHandleIsInvalid)
{
    WIN32_FIND_DATAW d;
    const std::u16string all = pal::DecodeCodePage(65001, m_dir + "/*");
    HANDLE stale = FindFirstFileW(all.c_str(), &d);
    ASSERT_NE(stale, INVALID_HANDLE_VALUE);
    ASSERT_TRUE(FindClose(stale));
    // The handles in live are still open when returned: the loop below advances and then closes
    // each one.
    const std::vector<HANDLE> live = CycleHandles(
        stale, [&] { return FindFirstFileW(all.c_str(), &d); }, FindClose);
    EXPECT_FALSE(FindNextFileW(stale, &d));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
    EXPECT_FALSE(FindClose(stale));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
    for (HANDLE h : live)
    {
        // The folder lists eight entries, so after the first record at least one more is always
        // left.
        EXPECT_TRUE(FindNextFileW(h, &d)); // the live searches are untouched
        EXPECT_TRUE(FindClose(h));
    }
}

} // namespace
