// Opening files without waiting: a file to read only when it is a regular file (every other kind
// of entry is refused at once, with the reason, and nothing is left open), and no open of a pipe.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "platform/rtl/codepage.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/file_stream.h"
#include "platform/rtl/regular_file.h"
#include "platform/testkit/temp_folder.h"

namespace
{

namespace fs = std::filesystem;
using pal::RegularFileStatus;

const char* Name(RegularFileStatus status)
{
    switch (status)
    {
    case RegularFileStatus::Opened:
        return "opened";
    case RegularFileStatus::Missing:
        return "missing";
    case RegularFileStatus::NotAFile:
        return "not a file";
    case RegularFileStatus::Unreadable:
        return "unreadable";
    }
    return "?";
}

// The descriptors open in this process.
int OpenDescriptors()
{
    int count = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator("/proc/self/fd"))
        ++count;
    return count;
}

TEST(RegularFile, OnlyARegularFileIsOpenedAndNothingWaits)
{
    TempDirectory folder("ambrelon_regular_file");
    const fs::path base = folder.Path();
    std::ofstream(base / "file", std::ios::binary) << "bytes";
    const int pipeFd = [&]
    {
        if (mkfifo((base / "pipe").c_str(), 0600) != 0) return -1;
        // Held open both ways while the rows run: an open of it that should not happen cannot wait.
        return open((base / "pipe").c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    }();
    ASSERT_GE(pipeFd, 0);
    fs::create_directory(base / "folder");
    fs::create_symlink(base / "file", base / "link");
    fs::create_symlink(base / "gone", base / "dangling");
    fs::create_symlink(base / "folder", base / "folder link");
    fs::create_symlink("/dev/zero", base / "device link");

    const struct
    {
        const char* name;
        std::string path;
        RegularFileStatus status;
    } rows[] = {
        {"a regular file", (base / "file").string(), RegularFileStatus::Opened},
        {"a link to one", (base / "link").string(), RegularFileStatus::Opened},
        {"a dangling link", (base / "dangling").string(), RegularFileStatus::Missing},
        {"nothing", (base / "nothing").string(), RegularFileStatus::Missing},
        {"below a file", (base / "file" / "x").string(), RegularFileStatus::Missing},
        {"an empty path", "", RegularFileStatus::Missing},
        {"a folder", (base / "folder").string(), RegularFileStatus::NotAFile},
        {"a link to a folder", (base / "folder link").string(), RegularFileStatus::NotAFile},
        {"a pipe", (base / "pipe").string(), RegularFileStatus::NotAFile},
        {"a device", "/dev/zero", RegularFileStatus::NotAFile},
        {"a link to a device", (base / "device link").string(), RegularFileStatus::NotAFile},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.name);
        const int before = OpenDescriptors();
        RegularFileStatus status = RegularFileStatus::Unreadable;
        const int fd = pal::OpenRegularFile(row.path, &status);
        EXPECT_STREQ(Name(status), Name(row.status));
        EXPECT_EQ(fd >= 0, row.status == RegularFileStatus::Opened);
        if (fd < 0)
        {
            EXPECT_EQ(OpenDescriptors(), before) << "nothing is left open";
            continue;
        }
        // Reads as a file does: whole, without waiting flags, closed on exec.
        EXPECT_EQ(fcntl(fd, F_GETFL) & O_NONBLOCK, 0);
        EXPECT_NE(fcntl(fd, F_GETFD) & FD_CLOEXEC, 0);
        char bytes[8] = {};
        EXPECT_EQ(read(fd, bytes, sizeof bytes), 5);
        EXPECT_EQ(std::string(bytes), "bytes");
        close(fd);
    }
    close(pipeFd);
}

// Any open of a pipe, to read, to write or to create, is refused at once; a device opens, and reads
// and writes as a blocking one.
TEST(OpenWithoutWaiting, APipeIsRefusedAndADeviceOpens)
{
    TempDirectory folder("ambrelon_regular_file");
    const std::string pipe = folder.Path() + "/pipe";
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    // Both ends held by the test: an open that should not happen cannot wait either.
    const int ends = open(pipe.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(ends, 0);
    for (const int flags : {O_RDONLY, O_WRONLY, O_RDWR, O_WRONLY | O_CREAT | O_TRUNC, O_RDWR | O_APPEND})
    {
        SCOPED_TRACE(flags);
        errno = 0;
        EXPECT_EQ(pal::OpenWithoutWaiting(pipe, flags, 0600), -1);
        EXPECT_EQ(errno, ENXIO);
    }
    // A new file is none that is there.
    EXPECT_EQ(pal::OpenWithoutWaiting(pipe, O_RDWR | O_CREAT | O_EXCL, 0600), -1);
    EXPECT_EQ(errno, EEXIST);
    EXPECT_THROW(TFileStream(UnicodeString(pal::FromUtf8(pipe)), fmOpenRead), EFOpenError);
    EXPECT_THROW(TFileStream(UnicodeString(pal::FromUtf8(pipe)), fmCreate), EFCreateError);
    close(ends);

    const int device = pal::OpenWithoutWaiting("/dev/zero", O_RDONLY | O_CLOEXEC);
    ASSERT_GE(device, 0);
    EXPECT_EQ(fcntl(device, F_GETFL) & O_NONBLOCK, 0);
    char bytes[4] = {1, 1, 1, 1};
    EXPECT_EQ(read(device, bytes, sizeof bytes), 4);
    EXPECT_EQ(bytes[3], 0);
    close(device);
}

TEST(RegularFile, AFileTheUserMayNotReadIsUnreadable)
{
    if (geteuid() == 0) GTEST_SKIP() << "the superuser reads every file";
    TempDirectory folder("ambrelon_regular_file");
    const fs::path file = fs::path(folder.Path()) / "secret";
    std::ofstream(file) << "x";
    fs::permissions(file, fs::perms::none);
    RegularFileStatus status = RegularFileStatus::Opened;
    EXPECT_EQ(pal::OpenRegularFile(file.string(), &status), -1);
    EXPECT_STREQ(Name(status), "unreadable");
    EXPECT_EQ(errno, EACCES);
}

} // namespace
