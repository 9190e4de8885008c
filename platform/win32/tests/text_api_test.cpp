#include <gtest/gtest.h>

#include <string>

#include "platform/win32/tests/test_environment.h"
#include "platform/win32/windows.h"

namespace
{

TEST(MultiByteToWideCharTest, SizeProtocolAndTerminator)
{
    const char* text = "Zażółć"; // UTF-8 source
    const int needed = MultiByteToWideChar(CP_UTF8, 0, text, -1, nullptr, 0);
    EXPECT_EQ(needed, 7); // six characters and the terminator
    char16_t buffer[16];
    EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, text, -1, buffer, 16), 7);
    EXPECT_EQ(std::u16string(buffer), u"Zażółć");

    SetLastError(0);
    EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, text, -1, buffer, 3), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));

    // An explicit length does not include a terminator.
    EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, "abc", 2, buffer, 16), 2);
    EXPECT_EQ(buffer[0], u'a');
    EXPECT_EQ(buffer[1], u'b');
}

TEST(MultiByteToWideCharTest, Windows1250AndInvalidCharacters)
{
    const char w1250[] = "\xA5\xB9\xAF\xBF"; // Ą ą Ż ż
    char16_t buffer[8];
    EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, w1250, -1, buffer, 8), 5);
    EXPECT_EQ(std::u16string(buffer), u"ĄąŻż");
    EXPECT_EQ(MultiByteToWideChar(1250, 0, w1250, -1, buffer, 8), 5);

    const char broken[] = "ab\xC3(";
    SetLastError(0);
    EXPECT_EQ(MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, broken, -1, buffer, 8), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NO_UNICODE_TRANSLATION));
    // Without the flag the bad sequence becomes U+FFFD.
    ASSERT_GT(MultiByteToWideChar(CP_UTF8, 0, broken, -1, buffer, 8), 0);
    EXPECT_EQ(buffer[2], 0xFFFD);

    EXPECT_EQ(MultiByteToWideChar(12345, 0, "a", -1, buffer, 8), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, "a", 0, buffer, 8), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

TEST(WideCharToMultiByteTest, UsedDefaultCharacter)
{
    char buffer[16];
    BOOL usedDefault = TRUE;
    EXPECT_EQ(WideCharToMultiByte(CP_ACP, 0, u"Łódź", -1, buffer, 16, nullptr, &usedDefault), 5);
    EXPECT_STREQ(buffer, "\xA3\xF3"
                         "d\x9F");
    EXPECT_FALSE(usedDefault);

    EXPECT_EQ(WideCharToMultiByte(1250, 0, u"a€ß漢", -1, buffer, 16, "#", &usedDefault), 5);
    EXPECT_STREQ(buffer, "a\x80\xDF#"); // € and ß exist in 1250, the CJK character does not
    EXPECT_TRUE(usedDefault);

    EXPECT_EQ(WideCharToMultiByte(1250, 0, u"漢", 1, buffer, 16, nullptr, &usedDefault), 1);
    EXPECT_EQ(buffer[0], '?');

    EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, u"ł", -1, nullptr, 0, nullptr, nullptr), 3);
    SetLastError(0);
    EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, u"ł", -1, buffer, 2, nullptr, nullptr), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
    // UTF-8 takes no default character.
    EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, u"ł", -1, buffer, 16, nullptr, &usedDefault), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));

    const char16_t lone[] = {u'a', 0xD800, u'b', 0};
    EXPECT_EQ(WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, lone, -1, buffer, 16, nullptr, nullptr), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NO_UNICODE_TRANSLATION));
    EXPECT_GT(WideCharToMultiByte(CP_UTF8, 0, lone, -1, buffer, 16, nullptr, nullptr), 0);
}

TEST(CompareTest, CaseInsensitiveAndOrdinal)
{
    EXPECT_EQ(lstrcmpiW(u"ŁÓDŹ", u"łódź"), 0);
    EXPECT_LT(lstrcmpiW(u"abc", u"ABD"), 0);
    EXPECT_GT(lstrcmpiW(u"abcd", u"ABC"), 0);
    EXPECT_NE(lstrcmpW(u"abc", u"ABC"), 0);
    EXPECT_EQ(lstrcmpW(nullptr, u""), 0);
    EXPECT_EQ(lstrcmpiA("\xA3\xF3"
                        "d\x9F",
                        "\xB3\xD3"
                        "D\x8F"),
              0); // Łódź / łÓDŹ in 1250
    EXPECT_EQ(lstrlenW(u"żółw"), 4);
    EXPECT_EQ(lstrlenW(nullptr), 0);

    EXPECT_EQ(CompareStringW(LOCALE_USER_DEFAULT, NORM_IGNORECASE, u"Plan", -1, u"PLAN", -1), CSTR_EQUAL);
    EXPECT_EQ(CompareStringW(LOCALE_USER_DEFAULT, 0, u"Plan", -1, u"PLAN", -1), CSTR_GREATER_THAN);
    EXPECT_EQ(CompareStringW(LOCALE_USER_DEFAULT, 0, u"abcX", 3, u"abcY", 3), CSTR_EQUAL);
    EXPECT_EQ(CompareStringW(LOCALE_USER_DEFAULT, SORT_DIGITSASNUMBERS, u"a9", -1, u"a10", -1),
              CSTR_LESS_THAN);
    EXPECT_EQ(CompareStringW(LOCALE_USER_DEFAULT, 0, nullptr, -1, u"a", -1), 0);
}

TEST(StrCmpLogicalWTest, NaturalOrderTable)
{
    struct Case
    {
        const char16_t* a;
        const char16_t* b;
        int sign;
    };
    const Case cases[] = {
        {u"file2", u"file10", -1},
        {u"file10", u"file2", 1},
        {u"File2", u"file2", 0},
        {u"a", u"B", -1},
        {u"x1y2", u"x1y10", -1},
        {u"2", u"10", -1},
        {u"007", u"7", 0},
        {u"abc", u"abc1", -1},
        {u"99999999999999999999999", u"100000000000000000000000", -1},
        {u"Rysunek 9.png", u"rysunek 10.png", -1},
        {u"", u"a", -1},
        {u"ą1", u"Ą01", 0},
    };
    for (const Case& c : cases)
    {
        const int result = StrCmpLogicalW(c.a, c.b);
        EXPECT_EQ((result > 0) - (result < 0), c.sign) << static_cast<int>(&c - cases);
    }
}

TEST(StrCmpLogicalWTest, FollowsTheCollationOfTheUsersLocale)
{
    TestEnvironment env("ambrelon-locale");
    ASSERT_FALSE(env.Root().empty());
    env.Set("AMBRELON_LOCAL_APPDATA", env.Root() + "/local");
    env.Set("AMBRELON_COMMON_APPDATA", env.Root() + "/common");
    pal::UserLocaleChanged();
    char16_t name[LOCALE_NAME_MAX_LENGTH];
    EXPECT_EQ(GetUserDefaultLocaleName(name, LOCALE_NAME_MAX_LENGTH), 6);
    EXPECT_EQ(std::u16string(name), u"pl-PL");
    // Polish: letters with marks are letters of their own after their base letter.
    EXPECT_LT(StrCmpLogicalW(u"\u0141\u00F3d\u017A", u"Zebra"), 0);
    EXPECT_LT(StrCmpLogicalW(u"Lublin", u"\u0141\u00F3d\u017A"), 0);
    EXPECT_GT(StrCmpLogicalW(u"\u0105b", u"ac"), 0);
    EXPECT_LT(StrCmpLogicalW(u"Plan 9", u"plan 10"), 0);
    EXPECT_EQ(CompareStringW(LOCALE_USER_DEFAULT, SORT_DIGITSASNUMBERS | NORM_IGNORECASE, u"\u017Baba", -1,
                             u"zebra", -1),
              CSTR_GREATER_THAN);

    // The regional settings name another locale: English knows no such letters.
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, u"Control Panel\\International", 0, nullptr, 0,
                              KEY_ALL_ACCESS, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    const std::u16string english = u"en-US";
    ASSERT_EQ(RegSetValueExW(key, u"LocaleName", 0, REG_SZ, reinterpret_cast<const BYTE*>(english.c_str()),
                             static_cast<DWORD>((english.size() + 1) * sizeof(char16_t))),
              ERROR_SUCCESS);
    RegCloseKey(key);
    pal::UserLocaleChanged();
    EXPECT_EQ(GetUserDefaultLocaleName(name, LOCALE_NAME_MAX_LENGTH), 6);
    EXPECT_EQ(std::u16string(name), u"en-US");
    EXPECT_LT(StrCmpLogicalW(u"\u0105b", u"ac"), 0);
    EXPECT_LT(StrCmpLogicalW(u"Plan 9", u"plan 10"), 0);
    EXPECT_EQ(GetUserDefaultLocaleName(name, 3), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
    pal::UserLocaleChanged();
}

TEST(CaseMappingTest, CharUpperAndLower)
{
    char16_t text[] = u"zażółć gęślą";
    EXPECT_EQ(CharUpperW(text), text);
    EXPECT_EQ(std::u16string(text), u"ZAŻÓŁĆ GĘŚLĄ");
    CharLowerW(text);
    EXPECT_EQ(std::u16string(text), u"zażółć gęślą");

    // A single character travels in the pointer's low word.
    LPWSTR one = CharUpperW(reinterpret_cast<LPWSTR>(static_cast<uintptr_t>(u'ś')));
    EXPECT_EQ(reinterpret_cast<uintptr_t>(one), static_cast<uintptr_t>(u'Ś'));

    char16_t part[] = u"abcd";
    EXPECT_EQ(CharUpperBuffW(part, 2), 2u);
    EXPECT_EQ(std::u16string(part), u"ABcd");
}

TEST(CaseMappingTest, IsCharAlphaTakesLettersOfEveryScript)
{
    for (char16_t c : std::u16string(u"aZąŁżÓßΩжא"))
        EXPECT_TRUE(IsCharAlphaW(c)) << int(c);
    for (char16_t c : std::u16string(u"0 9.,+\t\r\x7f\u20ac\u00a0"))
        EXPECT_FALSE(IsCharAlphaW(c)) << int(c);
    EXPECT_FALSE(IsCharAlphaW(0xD800)) << "a lone surrogate";
}

} // namespace
