/*
 * Checks FormatMessageW on system messages: the returned count excludes the terminator, and the
 * text ends in CRLF. A buffer that is too small, an unknown message and a
 * FORMAT_MESSAGE_FROM_STRING call each fail with a set error code. FORMAT_MESSAGE_ALLOCATE_BUFFER
 * stores a new buffer through the pointer passed, which is freed with LocalFree.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/win32/windows.h"

namespace
{

TEST(FormatMessage, SystemTextEndsWithCrLf)
{
    char16_t buf[256];
    DWORD n =
        FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                       ERROR_FILE_NOT_FOUND, MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT), buf, 256, nullptr);
    ASSERT_GT(n, 2u);
    std::u16string text(buf, n);
    EXPECT_EQ(text.substr(text.size() - 2), u"\r\n");
}

TEST(FormatMessage, Failures)
{
    char16_t buf[4];
    EXPECT_EQ(FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM, nullptr, 2, 0, buf, 4, nullptr), 0u);
    // Four characters cannot hold the message, so the call returns 0 rather than cut text.
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
    char16_t big[256];
    EXPECT_EQ(FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM, nullptr, 0x7777, 0, big, 256, nullptr), 0u);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MR_MID_NOT_FOUND));
    EXPECT_EQ(FormatMessageW(FORMAT_MESSAGE_FROM_STRING, u"x", 0, 0, big, 256, nullptr), 0u);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

TEST(FormatMessage, AllocatedBuffer)
{
    LPWSTR text = nullptr;
    DWORD n = FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_ALLOCATE_BUFFER, nullptr,
                             ERROR_ACCESS_DENIED, 0, reinterpret_cast<LPWSTR>(&text), 0, nullptr);
    ASSERT_NE(text, nullptr);
    // As with a caller's buffer, the count excludes the terminator.
    EXPECT_EQ(std::u16string(text).size(), n);
    LocalFree(text);
}

} // namespace
