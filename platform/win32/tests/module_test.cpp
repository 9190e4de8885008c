/*
 * Checks that module handles, file names and procedure lookup for the program and for shared
 * libraries match what the dynamic loader reports. The file's own path comes from the
 * /proc/self/exe link; a function defined here gives an address inside the program, and
 * GetTickCount gives one inside the platform library. Tests then compare handles found by address,
 * by name and by LoadLibraryW, and check the error codes left by each failure.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <climits>
#include <string>

#include "platform/rtl/codepage.h"
#include "platform/win32/windows.h"

namespace
{

std::string SelfPath()
{
    char buffer[PATH_MAX];
    // readlink adds no terminator, so the string is built from the returned byte count; on failure
    // the path is empty.
    const ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer);
    return n > 0 ? std::string(buffer, static_cast<size_t>(n)) : std::string();
}

// An empty function gives a code address that lies in the main program.
void FunctionOfTheTest() {}

TEST(ModuleTest, MainProgramHandleAndPath)
{
    const HMODULE self = GetModuleHandleW(nullptr);
    ASSERT_NE(self, nullptr);
    // The handle is the load address dladdr reports for code of the program.
    EXPECT_EQ(self, pal::ModuleFromAddress(reinterpret_cast<const void*>(&FunctionOfTheTest)));

    char16_t path[MAX_PATH * 4];
    const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH * 4);
    EXPECT_EQ(pal::ToUtf8(path), SelfPath());
    // The length counts UTF-16 units without the terminator, so it is compared with the converted
    // path's size.
    EXPECT_EQ(length, pal::FromUtf8(SelfPath()).size());
    EXPECT_EQ(GetModuleFileNameW(self, path, MAX_PATH * 4), length);
    EXPECT_EQ(pal::ToUtf8(path), SelfPath());
}

TEST(ModuleTest, FileNameIsCutWhenTheBufferIsSmall)
{
    char16_t path[6];
    SetLastError(0);
    // With six units, five characters and a terminator are copied; the call returns the full
    // buffer size and sets ERROR_INSUFFICIENT_BUFFER.
    EXPECT_EQ(GetModuleFileNameW(nullptr, path, 6), 6u);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
    EXPECT_EQ(pal::ToUtf8(path), SelfPath().substr(0, 5));

    // A handle that names no loaded module gives 0 and ERROR_MOD_NOT_FOUND.
    EXPECT_EQ(GetModuleFileNameW(reinterpret_cast<HMODULE>(0x10), path, 6), 0u);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MOD_NOT_FOUND));
}

TEST(ModuleTest, PlatformLibraryByAddressAndName)
{
    HMODULE platform = nullptr;
    // With GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS the name argument is read as an address, here
    // one inside the platform library.
    ASSERT_TRUE(GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS,
                                   reinterpret_cast<LPCWSTR>(reinterpret_cast<const void*>(&GetTickCount)),
                                   &platform));
    EXPECT_NE(platform, GetModuleHandleW(nullptr));
    // The library is found both by its full file name and by the bare name.
    EXPECT_EQ(GetModuleHandleW(u"libambrelon-platform.so"), platform);
    EXPECT_EQ(GetModuleHandleW(u"ambrelon-platform"), platform);
    char16_t path[MAX_PATH * 4];
    ASSERT_GT(GetModuleFileNameW(platform, path, MAX_PATH * 4), 0u);
    const std::string file = pal::ToUtf8(path);
    EXPECT_EQ(file.substr(file.rfind('/') + 1), "libambrelon-platform.so");
    EXPECT_EQ(file, pal::ModulePath(platform));

    EXPECT_EQ(GetModuleHandleW(u"no-such-module.so"), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MOD_NOT_FOUND));
}

TEST(ModuleTest, ProceduresOnlyOfTheModuleItself)
{
    const HMODULE libc = GetModuleHandleW(u"libc.so.6");
    ASSERT_NE(libc, nullptr);
    // Lookup is limited to symbols that the given module defines itself.
    EXPECT_NE(GetProcAddress(libc, "strlen"), nullptr);
    EXPECT_EQ(GetProcAddress(libc, "no_such_function_here"), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PROC_NOT_FOUND));
    // getpid is reachable from the program, but the program does not define it (unlike strlen,
    // which clang's sanitizers define in the program itself).
    EXPECT_EQ(GetProcAddress(GetModuleHandleW(nullptr), "getpid"), nullptr);
}

TEST(ModuleTest, LoadAndFreeLibrary)
{
    const HMODULE libm = LoadLibraryW(u"libm.so.6");
    ASSERT_NE(libm, nullptr);
    EXPECT_EQ(GetModuleHandleW(u"libm.so.6"), libm);
    auto cosine = reinterpret_cast<double (*)(double)>(GetProcAddress(libm, "cos"));
    ASSERT_NE(cosine, nullptr);
    // cos(0) is 1, which shows that the looked-up pointer calls the real function.
    EXPECT_DOUBLE_EQ(cosine(0.0), 1.0);
    EXPECT_TRUE(FreeLibrary(libm));

    EXPECT_EQ(LoadLibraryW(u"/nonexistent/libnothing.so"), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MOD_NOT_FOUND));
    // FreeLibrary rejects a handle that names no loaded module.
    EXPECT_FALSE(FreeLibrary(reinterpret_cast<HMODULE>(0x10)));
}

} // namespace
