/*
 * Covers a set of small emulated Win32 services: GUID text forms and creation, per-thread last
 * error, processor count under affinity, the tick and performance clocks, and the packing macros.
 * It also checks command-line joining and splitting and the ShellExecute recorder. Most tests are
 * independent. The command-line and shell tests change process-wide overrides or providers and
 * restore them before they end.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <thread>

#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/win32/windows.h"

namespace
{

TEST(GuidTest, TextForms)
{
    const GUID guid = {0x6B29FC40, 0xCA47, 0x1067, {0xB3, 0x1D, 0x00, 0xDD, 0x01, 0x06, 0x62, 0xDA}};
    char16_t text[39];
    // The braced form is 38 characters, so with its terminator it needs 39; a buffer of 38 makes
    // the call return 0.
    EXPECT_EQ(StringFromGUID2(guid, text, 39), 39);
    EXPECT_EQ(std::u16string(text), u"{6B29FC40-CA47-1067-B31D-00DD010662DA}");
    EXPECT_EQ(StringFromGUID2(guid, text, 38), 0);
    // The registry text form is the same text without braces.
    EXPECT_EQ(pal::GuidToRegistryText(guid), u"6B29FC40-CA47-1067-B31D-00DD010662DA");

    GUID parsed{};
    // Parsing accepts lower-case hex and braces. It rejects text one digit short and text with a
    // non-hex digit.
    EXPECT_TRUE(pal::GuidFromText(u"{6b29fc40-ca47-1067-b31d-00dd010662da}", &parsed));
    EXPECT_EQ(parsed, guid);
    EXPECT_FALSE(pal::GuidFromText(u"6B29FC40-CA47-1067-B31D-00DD010662D", &parsed));
    EXPECT_FALSE(pal::GuidFromText(u"6B29FC40-CA47-1067-B31D-00DD010662DG", &parsed));
}

TEST(GuidTest, CreatedGuidsAreRandomVersion4)
{
    std::set<std::u16string> seen;
    for (int i = 0; i < 200; ++i)
    {
        GUID guid{};
        ASSERT_EQ(CoCreateGuid(&guid), S_OK);
        const std::u16string text = pal::GuidToRegistryText(guid);
        // Index 14 is the first digit of the third group, which holds the version nibble.
        EXPECT_EQ(text[14], u'4');                                               // version
        // Index 19 is the first digit of the fourth group; the RFC 4122 variant puts it in the
        // range 8 to B.
        EXPECT_NE(std::u16string(u"89AB").find(text[19]), std::u16string::npos); // variant
        seen.insert(text);
    }
    // With 200 draws, any repeat shrinks the set below 200.
    EXPECT_EQ(seen.size(), 200u);
    UUID uuid{};
    EXPECT_EQ(UuidCreate(&uuid), RPC_S_OK);
    EXPECT_NE(uuid, GUID_NULL);
}

// GUIDs come from a block of random bytes drawn ahead: a forked child draws its own, so parent and
// child never make the same GUID.
TEST(GuidTest, AForkedProcessMakesGuidsOfItsOwn)
{
    GUID first{};
    ASSERT_EQ(CoCreateGuid(&first), S_OK);
    int channel[2];
    ASSERT_EQ(pipe(channel), 0);
    // The first GUID is drawn before the fork, so the parent's pre-drawn block exists when the
    // child is created.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0)
    {
        GUID made{};
        CoCreateGuid(&made);
        const ssize_t written = write(channel[1], &made, sizeof made);
        // _exit ends the child at once, without running the rest of the test body or gtest's exit
        // handlers.
        _exit(written == static_cast<ssize_t>(sizeof made) ? 0 : 1);
    }
    GUID parents{}, childs{};
    ASSERT_EQ(CoCreateGuid(&parents), S_OK);
    // The read blocks until the child has written its GUID, so the comparison below uses a
    // finished value.
    ASSERT_EQ(read(channel[0], &childs, sizeof childs), static_cast<ssize_t>(sizeof childs));
    int status = 0;
    waitpid(child, &status, 0);
    close(channel[0]);
    close(channel[1]);
    // The parent's next GUID and the child's GUID must differ even though both draw right after
    // the fork.
    EXPECT_NE(parents, childs);
    EXPECT_NE(first, childs);
}

TEST(KernelTest, LastErrorIsPerThread)
{
    SetLastError(ERROR_ACCESS_DENIED);
    DWORD seenByOther = 1;
    std::thread other(
        [&]
        {
            seenByOther = GetLastError();
            SetLastError(ERROR_FILE_NOT_FOUND);
        });
    other.join();
    // A new thread starts with last error 0, and its own SetLastError does not touch the main
    // thread's value.
    EXPECT_EQ(seenByOther, 0u);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
}

TEST(KernelTest, UsableProcessorsAreThoseOfTheThreadsAffinity)
{
    cpu_set_t allowed;
    ASSERT_EQ(sched_getaffinity(0, sizeof allowed, &allowed), 0);
    // The count must equal the number of CPUs in the calling thread's affinity mask, not the
    // machine total.
    EXPECT_EQ(pal::UsableProcessorCount(), static_cast<unsigned>(CPU_COUNT(&allowed)));
    // A thread bound to one of them may use that one only.
    unsigned onOne = 0;
    std::thread bound(
        [&]
        {
            cpu_set_t one;
            CPU_ZERO(&one);
            // Takes the lowest-numbered CPU from the allowed set, so the thread is bound to
            // exactly one CPU.
            for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
                if (CPU_ISSET(cpu, &allowed))
                {
                    CPU_SET(cpu, &one);
                    break;
                }
            // If the rebinding fails, onOne stays 0 and the check below fails instead of passing
            // vacuously.
            if (sched_setaffinity(0, sizeof one, &one) == 0) onOne = pal::UsableProcessorCount();
        });
    bound.join();
    EXPECT_EQ(onOne, 1u);
}

TEST(KernelTest, ClocksAdvance)
{
    const ULONGLONG start = GetTickCount64();
    LARGE_INTEGER before{}, after{}, frequency{};
    ASSERT_TRUE(QueryPerformanceCounter(&before));
    Sleep(20);
    ASSERT_TRUE(QueryPerformanceCounter(&after));
    ASSERT_TRUE(QueryPerformanceFrequency(&frequency));
    // 19 rather than 20 leaves room for the millisecond tick count to round down.
    EXPECT_GE(GetTickCount64() - start, 19u);
    // Counter ticks times 1000 divided by ticks per second gives milliseconds; for example,
    // 20,000,000 ticks at 1,000,000,000 per second give 20.
    EXPECT_GE((after.QuadPart - before.QuadPart) * 1000 / frequency.QuadPart, 19);
}

TEST(TypesTest, PackingMacros)
{
    EXPECT_EQ(MAKELONG(0x1234, 0xABCD), static_cast<LONG>(0xABCD1234));
    EXPECT_EQ(LOWORD(0xABCD1234), 0x1234);
    EXPECT_EQ(HIWORD(0xABCD1234), 0xABCD);
    // RGB puts red in the low byte, so 0x11, 0x22, 0x33 packs to 0x332211.
    EXPECT_EQ(RGB(0x11, 0x22, 0x33), 0x332211u);
    EXPECT_EQ(GetRValue(RGB(0x11, 0x22, 0x33)), 0x11);
    EXPECT_EQ(GetGValue(RGB(0x11, 0x22, 0x33)), 0x22);
    EXPECT_EQ(GetBValue(RGB(0x11, 0x22, 0x33)), 0x33);
    // GET_X_LPARAM reads the low word as signed, so -5 survives the packing.
    EXPECT_EQ(GET_X_LPARAM(MAKELPARAM(-5, 7)), -5);
    EXPECT_EQ(sizeof(DWORD), 4u);
    EXPECT_EQ(sizeof(LONG), 4u);
    EXPECT_EQ(sizeof(WCHAR), 2u);
}

TEST(CommandLineTest, JoinQuotesWhereNeeded)
{
    struct Case
    {
        std::vector<std::u16string> args;
        std::u16string line;
    };
    // Arguments with a space, a quote, or no text at all are quoted. Quotes inside them get a
    // backslash. Backslashes before the closing quote are doubled, and other backslashes stay as
    // they are.
    const Case cases[] = {
        {{u"/opt/talmora/bin/talmora", u"-v"}, u"/opt/talmora/bin/talmora -v"},
        {{u"prog", u"two words", u""}, u"prog \"two words\" \"\""},
        {{u"prog", u"say \"hi\""}, u"prog \"say \\\"hi\\\"\""},
        {{u"prog", u"C:\\dir with space\\"}, u"prog \"C:\\dir with space\\\\\""},
        {{u"prog", u"a\\b"}, u"prog a\\b"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(pal::JoinCommandLine(c.args.data(), c.args.size()), c.line);
}

TEST(CommandLineTest, CommandLineToArgvTable)
{
    struct Case
    {
        const char16_t* line;
        std::vector<std::u16string> args;
    };
    const Case cases[] = {
        {u"prog a b", {u"prog", u"a", u"b"}},
        {u"\"C:\\Program Files\\prog.exe\" x", {u"C:\\Program Files\\prog.exe", u"x"}},
        {u"C:\\dir\\prog.exe \"a b\"\tc", {u"C:\\dir\\prog.exe", u"a b", u"c"}},
        {u"p a\\\\\"b c\" d", {u"p", u"a\\b c", u"d"}}, // 2n backslashes: n, quote groups
        {u"p a\\\\\\\"b", {u"p", u"a\\\"b"}},           // 2n+1: n and a literal quote
        {u"p a\\b", {u"p", u"a\\b"}},                   // backslashes alone are literal
        {u"p \"a\"\"b\"", {u"p", u"a\"b"}},             // "" inside quotes
        {u"p \"\" x", {u"p", u"", u"x"}},
        {u"p   ", {u"p"}},
    };
    for (const Case& c : cases)
    {
        int count = 0;
        LPWSTR* args = CommandLineToArgvW(c.line, &count);
        ASSERT_NE(args, nullptr);
        std::vector<std::u16string> got(args, args + count);
        EXPECT_EQ(got, c.args) << static_cast<int>(&c - cases);
        // The argument array ends with a null pointer after its count entries.
        EXPECT_EQ(args[count], nullptr);
        // LocalFree returns null on success.
        EXPECT_EQ(LocalFree(args), nullptr);
    }

    int count = 0;
    // An empty line yields one argument, the path of the running program.
    LPWSTR* args = CommandLineToArgvW(u"", &count);
    ASSERT_NE(args, nullptr);
    EXPECT_EQ(count, 1);
    EXPECT_NE(std::u16string(args[0]).find(u"test_platform_win32"), std::u16string::npos);
    LocalFree(args);
    // A null line is refused and returns null.
    EXPECT_EQ(CommandLineToArgvW(nullptr, &count), nullptr);
}

TEST(CommandLineTest, JoinAndSplitRoundTrip)
{
    const std::vector<std::u16string> original = {u"/opt/prog", u"a b",    u"", u"q\"uote",
                                                  u"tail\\",    u"x\\\"y", u"ż"};
    // Joining and then splitting must give back every argument, including the empty one, trailing
    // backslashes, embedded quotes and non-ASCII text.
    const std::u16string line = pal::JoinCommandLine(original.data(), original.size());
    int count = 0;
    LPWSTR* args = CommandLineToArgvW(line.c_str(), &count);
    ASSERT_NE(args, nullptr);
    EXPECT_EQ(std::vector<std::u16string>(args, args + count), original);
    LocalFree(args);
}

TEST(CommandLineTest, RealLineStartsWithTheProgramAndCanBeReplaced)
{
    const std::u16string real = GetCommandLineW();
    EXPECT_NE(real.find(u"test_platform_win32"), std::u16string::npos);
    // The override replaces what GetCommandLineW returns until ClearCommandLineOverride restores
    // the real line.
    pal::SetCommandLineOverride(u"talmora.exe /v");
    EXPECT_EQ(std::u16string(GetCommandLineW()), u"talmora.exe /v");
    pal::ClearCommandLineOverride();
    EXPECT_EQ(std::u16string(GetCommandLineW()), real);
}

TEST(ShellTest, DefaultRecordsAndSucceeds)
{
    // With the desktop shell turned off, ShellExecuteW only records the call.
    pal::SetDesktopShell(false);
    pal::ClearShellExecuteCalls();
    HINSTANCE result = ShellExecuteW(nullptr, u"open", u"/tmp/report.xlsx", nullptr, nullptr, SW_SHOWNORMAL);
    // ShellExecute reports success with a value above 32, so the recording default counts as
    // success.
    EXPECT_GT(reinterpret_cast<INT_PTR>(result), 32);
    ASSERT_EQ(pal::ShellExecuteCalls().size(), 1u);
    EXPECT_EQ(pal::ShellExecuteCalls()[0].operation, u"open");
    EXPECT_EQ(pal::ShellExecuteCalls()[0].file, u"/tmp/report.xlsx");
    EXPECT_EQ(pal::ShellExecuteCalls()[0].showCommand, SW_SHOWNORMAL);

    pal::SetShellExecuteProvider([](const pal::ShellExecuteCall&) -> INT_PTR { return SE_ERR_NOASSOC; });
    result = ShellExecuteW(nullptr, nullptr, u"x.unknown", nullptr, nullptr, SW_SHOW);
    // The provider's return value becomes the result, while the call is still recorded, which
    // makes two calls in all.
    EXPECT_EQ(reinterpret_cast<INT_PTR>(result), SE_ERR_NOASSOC);
    pal::SetShellExecuteProvider(nullptr);
    EXPECT_EQ(pal::ShellExecuteCalls().size(), 2u);
}

} // namespace
