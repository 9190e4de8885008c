/*
 * Tests the user and computer name calls, first against scripted answers and then against the real
 * system. Each answer is a string plus an error code, and a nonzero code makes the call fail with
 * that error. SetIdentityOverride installs the answers, and TearDown clears them after every test,
 * so RealAnswersComeFromTheSystem sees the system's own values. The size rules differ:
 * GetUserNameW counts the terminator even on success, while the computer name calls count it only
 * when reporting a buffer that is too small.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <string>

#include "platform/rtl/codepage.h"
#include "platform/win32/windows.h"

namespace
{

class IdentityTest : public ::testing::Test
{
protected:
    void TearDown() override { pal::ClearIdentityOverride(); }
};

TEST_F(IdentityTest, UserNameFollowsTheSizeProtocol)
{
    pal::IdentityOverride answers;
    answers.userName = pal::IdentityAnswer{u"jkowalski", 0};
    pal::SetIdentityOverride(answers);

    char16_t small[4] = {u'x', 0, 0, 0};
    DWORD size = 4;
    // Cleared so that the check below sees only the error set by this call.
    SetLastError(0);
    EXPECT_FALSE(GetUserNameW(small, &size));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
    EXPECT_EQ(size, 10u); // nine characters and the terminator

    char16_t buffer[UNLEN + 1];
    size = UNLEN + 1;
    ASSERT_TRUE(GetUserNameW(buffer, &size));
    EXPECT_EQ(std::u16string(buffer), u"jkowalski");
    EXPECT_EQ(size, 10u); // success counts the terminator too

    // A null buffer with size 0 still reports the size needed.
    size = 0;
    EXPECT_FALSE(GetUserNameW(nullptr, &size));
    EXPECT_EQ(size, 10u);
}

TEST_F(IdentityTest, ScriptedFailureIsReported)
{
    pal::IdentityOverride answers;
    // An empty string with a nonzero code scripts a failure, not an empty name.
    answers.userName = pal::IdentityAnswer{u"", ERROR_ACCESS_DENIED};
    answers.dnsDomain = pal::IdentityAnswer{u"", ERROR_NOT_FOUND};
    pal::SetIdentityOverride(answers);

    char16_t buffer[64];
    DWORD size = 64;
    EXPECT_FALSE(GetUserNameW(buffer, &size));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
    size = 64;
    EXPECT_FALSE(GetComputerNameExW(ComputerNameDnsDomain, buffer, &size));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_FOUND));
}

TEST_F(IdentityTest, ComputerNamesAndDomain)
{
    pal::IdentityOverride answers;
    answers.computerName = pal::IdentityAnswer{u"workstation-number-42", 0};
    answers.dnsDomain = pal::IdentityAnswer{u"biuro.example.pl", 0};
    pal::SetIdentityOverride(answers);

    char16_t buffer[64];
    DWORD size = 64;
    ASSERT_TRUE(GetComputerNameW(buffer, &size));
    // The 21-character DNS host name becomes upper case and is cut to its first 15 characters.
    EXPECT_EQ(std::u16string(buffer), u"WORKSTATION-NUM"); // NetBIOS: upper case, 15 characters
    EXPECT_EQ(size, 15u);

    size = 3;
    EXPECT_FALSE(GetComputerNameW(buffer, &size));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_BUFFER_OVERFLOW));
    // This is 15 characters plus the terminator. A small buffer here gives ERROR_BUFFER_OVERFLOW,
    // unlike the ERROR_MORE_DATA that GetComputerNameExW returns.
    EXPECT_EQ(size, 16u);

    struct Case
    {
        COMPUTER_NAME_FORMAT format;
        std::u16string expected;
    };
    // The fully qualified name joins host and domain with a dot, and on success each size excludes
    // the terminator.
    const Case cases[] = {
        {ComputerNameDnsHostname, u"workstation-number-42"},
        {ComputerNameDnsDomain, u"biuro.example.pl"},
        {ComputerNameDnsFullyQualified, u"workstation-number-42.biuro.example.pl"},
        {ComputerNameNetBIOS, u"WORKSTATION-NUM"},
    };
    for (const Case& c : cases)
    {
        size = 64;
        ASSERT_TRUE(GetComputerNameExW(c.format, buffer, &size)) << c.format;
        EXPECT_EQ(std::u16string(buffer), c.expected);
        EXPECT_EQ(size, c.expected.size());
    }

    // A name too long for a small buffer: ERROR_MORE_DATA and the size needed with the terminator.
    size = 5;
    EXPECT_FALSE(GetComputerNameExW(ComputerNameDnsDomain, buffer, &size));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MORE_DATA));
    // The 16-character domain needs 17 with the terminator.
    EXPECT_EQ(size, 17u);
    size = 0;
    EXPECT_FALSE(GetComputerNameExW(ComputerNameDnsDomain, nullptr, &size));
    EXPECT_EQ(size, 17u);
}

TEST_F(IdentityTest, RealAnswersComeFromTheSystem)
{
    char16_t buffer[UNLEN + 1];
    DWORD size = UNLEN + 1;
    ASSERT_TRUE(GetUserNameW(buffer, &size));
    // The size counts the terminator, so a value above 1 means the name is not empty.
    EXPECT_GT(size, 1u);

    char host[256] = {};
    ASSERT_EQ(gethostname(host, sizeof host - 1), 0);
    std::string hostName(host);
    size = 64;
    ASSERT_TRUE(GetComputerNameExW(ComputerNameDnsHostname, buffer, &size));
    // The DNS host name must equal the system host name up to its first dot.
    EXPECT_EQ(pal::ToUtf8(buffer), hostName.substr(0, hostName.find('.')));
}

TEST_F(IdentityTest, MissingSizeIsAnInvalidParameter)
{
    char16_t buffer[8];
    // A null size pointer fails with ERROR_INVALID_PARAMETER.
    EXPECT_FALSE(GetUserNameW(buffer, nullptr));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    DWORD size = 8;
    // ComputerNameMax is rejected as a format.
    EXPECT_FALSE(GetComputerNameExW(ComputerNameMax, buffer, &size));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

} // namespace
