/*
 * Tests the command-line helpers. next_command_token cuts a line into tokens, and
 * parse_command_line rebuilds the global win_argc and win_argv. get_prog_arg finds a letter
 * option, and make_full_file_name, path_open and path_sopen place a file in the folder of argv[0].
 * Each parse replaces the global vector, so every test that reads it parses first.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/rtl/codepage.h"
#include "platform/testkit/temp_folder.h"
#include "platform/win32/windows.h"
#include "zm/base/zm_prog_args.h"

namespace
{

// Each call returns the cursor after the token, or null when none is left, and reports the token
// only as a pointer and a length, so tokens are copied by length.
std::vector<std::u16string> Tokens(const char16_t* line)
{
    std::vector<std::u16string> tokens;
    const char16_t* token = nullptr;
    size_t length = 0;
    for (const char16_t* cursor = line; (cursor = next_command_token(cursor, &token, &length));)
        tokens.emplace_back(token, length);
    return tokens;
}

std::vector<std::u16string> Vector()
{
    std::vector<std::u16string> args;
    for (int i = 0; i < win_argc; ++i)
        args.emplace_back(win_argv[i]);
    return args;
}

// Parses a scripted command line; the real one comes back afterwards.
class ProgArgsTest : public ::testing::Test
{
protected:
    void Parse(const std::u16string& line)
    {
        pal::SetCommandLineOverride(line);
        parse_command_line();
    }
    void TearDown() override
    {
        pal::ClearCommandLineOverride();
        parse_command_line();
    }
};

TEST(CommandTokenTest, Table)
{
    struct Case
    {
        const char16_t* line;
        std::vector<std::u16string> tokens;
    };
    const Case cases[] = {
        {u"C:\\prog.exe  \"a b\" c", {u"C:\\prog.exe", u"a b", u"c"}},
        {u"prog \"open to the end", {u"prog", u"open to the end"}},
        {u"prog \"quoted\"next", {u"prog", u"quoted", u"next"}},
        {u"prog mid\"quote\" x", {u"prog", u"mid\"quote\"", u"x"}},
        {u"prog a\tb", {u"prog", u"a\tb"}},
        {u"   lead   trail   ", {u"lead", u"trail"}},
        {u"prog \"\" x", {u"prog", u"", u"x"}},
        {u"prog back\\\"slash", {u"prog", u"back\\\"slash"}},
        {u"", {}},
        {u"    ", {}},
    };
    // Blanks separate tokens but tabs do not. A quoted token ends at its closing quote even when
    // text follows, and an unclosed quote runs to the end of the line. A quote inside a token is
    // kept, empty quotes give an empty token, and a backslash escapes nothing.
    for (const Case& c : cases)
        EXPECT_EQ(Tokens(c.line), c.tokens) << pal::ToUtf8(c.line);
    // A null line gives null, even when the outputs are null.
    EXPECT_EQ(next_command_token(nullptr, nullptr, nullptr), nullptr);
}

TEST_F(ProgArgsTest, VectorIsBuiltFromTheCommandLine)
{
    Parse(u"C:\\Programy\\talmora.exe  \"C:\\Moje modele\\dom.ifc\" -vfast");
    ASSERT_EQ(win_argc, 3);
    EXPECT_EQ(Vector(), (std::vector<std::u16string>{u"C:\\Programy\\talmora.exe",
                                                     u"C:\\Moje modele\\dom.ifc", u"-vfast"}));
    // The vector ends with a null entry after the last argument.
    EXPECT_EQ(win_argv[3], nullptr);

    // An empty line leaves no vector at all: the count is 0 and the pointer is null.
    Parse(u"");
    EXPECT_EQ(win_argc, 0);
    EXPECT_EQ(win_argv, nullptr);
}

TEST_F(ProgArgsTest, RealVectorStartsWithTheProgram)
{
    // Clearing the override makes parse_command_line read the process's own command line.
    pal::ClearCommandLineOverride();
    parse_command_line();
    ASSERT_GE(win_argc, 1);
    EXPECT_NE(std::u16string(win_argv[0]).find(u"test_zm_base"), std::u16string::npos);
}

TEST_F(ProgArgsTest, GetProgArgTable)
{
    struct Case
    {
        const char16_t* line;
        char letter;
        const char16_t* expected; // null: not found
    };
    const Case cases[] = {
        {u"prog -vfast", 'v', u"fast"},  {u"prog /vfast", 'v', u"fast"},
        {u"prog -Vfast", 'v', nullptr},  {u"prog -Vfast -vslow", 'v', u"slow"},
        {u"-vprogram -x", 'v', nullptr}, // the program path is never examined
        {u"prog", 'v', nullptr},         {u"prog -v", 'v', u""},
        {u"prog v -", 'v', nullptr},     {u"prog -a1 -a2", 'a', u"1"},
    };
    // Options start with '-' or '/' and the letter is case-sensitive; the first match wins, and a
    // bare "-v" gives an empty value.
    for (const Case& c : cases)
    {
        Parse(c.line);
        const char16_t* found = get_prog_arg(c.letter);
        if (!c.expected)
            EXPECT_EQ(found, nullptr) << pal::ToUtf8(c.line);
        else
        {
            ASSERT_NE(found, nullptr) << pal::ToUtf8(c.line);
            EXPECT_EQ(std::u16string(found), c.expected);
        }
    }
}

TEST_F(ProgArgsTest, FullFileNameUsesTheProgramFolder)
{
    struct Case
    {
        const char16_t* program;
        const char16_t* file;
        std::u16string expected;
    };
    const Case cases[] = {
        {u"C:\\Programy\\Tavin\\prog.exe", u"ustawienia.cfg", u"C:/Programy/Tavin/ustawienia.cfg"},
        {u"C:\\Programy\\Tavin\\prog.exe", u"D:\\inne\\dane.dat", u"C:/Programy/Tavin/dane.dat"},
        {u"/opt/ambrelon/bin/prog", u"dane.dat", u"/opt/ambrelon/bin/dane.dat"},
        {u"/opt/ambrelon/bin/prog", u"sub/dir/dane.dat", u"/opt/ambrelon/bin/dane.dat"},
        {u"prog", u"dane.dat", u"dane.dat"},
    };
    char16_t path[ZM_MAX_PATH];
    // Only the file's name is kept and placed in the folder of argv[0], with separators turned
    // into slashes; a program with no folder gives the name alone.
    for (const Case& c : cases)
    {
        Parse(u"\"" + std::u16string(c.program) + u"\" -x");
        EXPECT_EQ(make_full_file_name(path, c.file), path);
        EXPECT_EQ(std::u16string(path), c.expected);
    }

    // A merged path beyond 260 characters is not cut into another file's name.
    Parse(u"/" + std::u16string(200, u'd') + u"/prog");
    // The folder "/" plus 200 characters plus "/" is 202 characters long, so 57 more make 259,
    // which fits, while 58 make 260 and the result is empty.
    EXPECT_EQ(std::u16string(make_full_file_name(path, (std::u16string(57, u'n')).c_str())).size(), 259u);
    EXPECT_EQ(std::u16string(make_full_file_name(path, (std::u16string(58, u'n')).c_str())), u"");
}

TEST(FullFileNameTest, IsFullFileNameTable)
{
    struct Case
    {
        const char16_t* path;
        bool full;
    };
    const Case cases[] = {
        {u"C:\\dane\\plik.txt", true},
        {u"c:/dane/plik.txt", true},
        {u"C:plik.txt", false},
        {u"\\dane\\plik.txt", false},
        {u"plik.txt", false},
        {u"/users/jan/plik.txt", true},
        {u"", false},
        {nullptr, false},
    };
    // A path is full when it has a drive letter followed by a separator, or a leading slash; a
    // drive without a separator, a backslash root, an empty string and null are not full.
    for (const Case& c : cases)
        EXPECT_EQ(is_full_file_name(c.path), c.full) << (c.path ? pal::ToUtf8(c.path) : "null");
}

TEST_F(ProgArgsTest, PathOpenInTheProgramFolderWithShareModes)
{
    TempDirectory temp("ambrelon-args");
    ASSERT_FALSE(temp.Path().empty());
    const std::string folder = temp.Path();
    // The program path points into the temporary folder, so files are opened there whatever folder
    // the argument names.
    Parse(pal::FromUtf8(folder) + u"/prog -x");

    // Only the name part is used, so the C: folder is ignored and the file is created in the
    // program folder.
    const int fd = path_open(u"C:\\gdzie\\indziej\\dane.bin", O_RDWR | O_CREAT);
    ASSERT_GE(fd, 0);
    EXPECT_EQ(write(fd, "abc", 3), 3);
    close(fd);
    EXPECT_TRUE(std::filesystem::exists(folder + "/dane.bin"));
    // Created readable and writable (not with no permissions at all).
    const int again = path_open(u"dane.bin", O_RDWR);
    ASSERT_GE(again, 0);
    close(again);

    // An open that denies reading and writing makes a later deny-write open fail with EACCES, but
    // a deny-none open still succeeds.
    const int exclusive = path_sopen(u"dane.bin", O_RDWR, _SH_DENYRW);
    ASSERT_GE(exclusive, 0);
    errno = 0;
    EXPECT_EQ(path_sopen(u"dane.bin", O_RDONLY, _SH_DENYWR), -1);
    EXPECT_EQ(errno, EACCES);
    const int unshared = path_sopen(u"dane.bin", O_RDONLY, _SH_DENYNO);
    EXPECT_GE(unshared, 0);
    close(unshared);
    close(exclusive);

    // Two deny-write readers can share the file, and a deny-all open is then refused.
    const int reader1 = path_sopen(u"dane.bin", O_RDONLY, _SH_DENYWR);
    const int reader2 = path_sopen(u"dane.bin", O_RDONLY, _SH_DENYWR);
    EXPECT_GE(reader1, 0);
    EXPECT_GE(reader2, 0);
    EXPECT_EQ(path_sopen(u"dane.bin", O_RDWR, _SH_DENYRW), -1);
    close(reader1);
    close(reader2);

    EXPECT_EQ(path_open(u"brak.bin", O_RDONLY), -1);
}

} // namespace
