/*
 * Exercises the memory, file and string streams: growing and shrinking a memory stream,
 * zero-filling gaps, handing over or sharing byte buffers, reading and writing files under create
 * and open modes, and converting text to bytes in an encoding. File tests put their files in one
 * temporary folder created on the first call to TempDir. Error cases check both the exception type
 * and, where it matters, the exact message.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <utility>

#include "platform/rtl/exceptions.h"
#include "platform/rtl/file_stream.h"
#include "platform/rtl/memory_stream.h"
#include "platform/rtl/string_stream.h"
#include "platform/testkit/temp_folder.h"

namespace
{

// One folder for the program's stream tests, removed at the end.
std::string TempDir()
{
    // Being a function-local static, the folder is created on the first call and every later call
    // returns the same path.
    static TempDirectory folder("ambrelon_streams");
    return folder.Path();
}

TEST(MemoryStream, WriteReadSeekAndSize)
{
    TMemoryStream s;
    EXPECT_EQ(s.Size(), 0);
    // A stream that has never been written holds no buffer at all.
    EXPECT_EQ(s.Memory(), nullptr);
    s.WriteBuffer("abcdef", 6);
    EXPECT_EQ(s.Position(), 6);
    EXPECT_EQ(s.Size(), 6);
    s.SetPosition(2);
    char buf[8] = {};
    // Eight bytes are asked for but only four remain after position 2 of 6, so Read returns the
    // short count instead of raising.
    EXPECT_EQ(s.Read(buf, 8), 4);
    EXPECT_STREQ(buf, "cdef");
    EXPECT_EQ(s.Read(buf, 1), 0);
    // Three back from the end of six bytes is position 3, and Seek returns it.
    EXPECT_EQ(s.Seek(-3, soFromEnd), 3);
    s.WriteBuffer("XYZW", 4); // extends past the end
    EXPECT_EQ(s.Size(), 7);
    // The first three bytes stay and XYZW overwrites from position 3, so 3 + 4 gives a size of 7.
    EXPECT_EQ(std::memcmp(s.Memory(), "abcXYZW", 7), 0);
    // Writing past the end leaves zeros in the gap.
    s.SetPosition(9);
    // Size was 7 and the write lands at 9, so bytes 7 and 8 are the zero gap and the size becomes
    // 10.
    s.WriteBuffer("!", 1);
    ASSERT_EQ(s.Size(), 10);
    EXPECT_EQ(static_cast<const char*>(s.Memory())[8], '\0');
    s.SetSize(2);
    // Shrinking to 2 pulls the position, which was 10, back to the new end.
    EXPECT_EQ(s.Position(), 2);
    s.Clear();
    EXPECT_EQ(s.Size(), 0);
    EXPECT_EQ(s.Position(), 0);
}

TEST(MemoryStream, GrownBytesAreZerosUnlessTheCallerFillsThem)
{
    TMemoryStream s;
    s.WriteBuffer("abcdefgh", 8);
    // Bytes given up and grown back do not come back.
    s.SetSize(2);
    s.SetSize(5);
    // Bytes 2 to 4 were "cde" before the shrink; after growing back they read as zeros.
    EXPECT_EQ(std::memcmp(s.Memory(), "ab\0\0\0", 5), 0);
    s.SetSize(1);
    s.SetPosition(4);
    s.WriteBuffer("Z", 1);
    // After shrinking to one byte, writing "Z" at 4 leaves zeros at 1 to 3 and gives a size of 5.
    EXPECT_EQ(std::memcmp(s.Memory(), "a\0\0\0Z", 5), 0);

    // Allocate hands out bytes to fill at once; Adopt takes bytes over whole.
    s.SetPosition(3);
    // Allocate replaces the whole content with the given number of bytes, whatever the position
    // was (3 here), and resets the position to 0.
    void* place = s.Allocate(3);
    ASSERT_NE(place, nullptr);
    std::memcpy(place, "xyz", 3);
    EXPECT_EQ(s.Size(), 3);
    EXPECT_EQ(s.Position(), 0);
    EXPECT_EQ(std::memcmp(s.Memory(), "xyz", 3), 0);
    EXPECT_EQ(s.Allocate(0), nullptr);
    // A negative count raises, while zero only gives null.
    EXPECT_THROW(s.Allocate(-1), EStreamError);
    pal::ByteBuffer bytes{'1', '2'};
    s.SetPosition(1);
    // Adopt likewise replaces the content and resets the position, here from 1 to 0.
    s.Adopt(std::move(bytes));
    EXPECT_EQ(s.Size(), 2);
    EXPECT_EQ(s.Position(), 0);
    EXPECT_EQ(std::memcmp(s.Memory(), "12", 2), 0);
}

TEST(MemoryStream, ReadBufferPastTheEndRaises)
{
    TMemoryStream s;
    s.WriteBuffer("ab", 2);
    s.SetPosition(0);
    char buf[4];
    // ReadBuffer demands the full count: three bytes from a two-byte stream raise, where Read
    // would have returned 2.
    EXPECT_THROW(s.ReadBuffer(buf, 3), EReadError);
    try
    {
        s.SetPosition(1);
        // From position 1 only one byte remains, so asking for two raises with the message checked
        // below.
        s.ReadBuffer(buf, 2);
        FAIL();
    }
    catch (const EReadError& e)
    {
        EXPECT_EQ(e.Message(), u"Stream read error");
    }
    s.SetPosition(-1);
    // A negative position reads nothing, but a buffered write there raises.
    EXPECT_EQ(s.Read(buf, 1), 0);
    EXPECT_THROW(s.WriteBuffer("x", 1), EWriteError);
}

TEST(MemoryStream, AbsurdSizeRaisesInsteadOfAllocating)
{
    TMemoryStream s;
    // 2^62 bytes is refused with an exception, and the size stays 0 after both failures.
    EXPECT_THROW(s.SetSize(int64_t(1) << 62), EStreamError);
    EXPECT_THROW(s.SetSize(-1), EStreamError);
    EXPECT_EQ(s.Size(), 0);
}

TEST(MemoryStream, CopyFromAndStreamsInAndOut)
{
    TMemoryStream a, b;
    a.WriteBuffer("0123456789", 10);
    a.SetPosition(4);
    // CopyFrom with a count reads from the source's current position, 4, so b gets "456".
    EXPECT_EQ(b.CopyFrom(&a, 3), 3);
    EXPECT_EQ(std::string(static_cast<const char*>(b.Memory()), 3), "456");
    // A count of 0 copies the whole source from its start and returns 10, appended at b's position
    // 3 for a size of 13.
    EXPECT_EQ(b.CopyFrom(&a, 0), 10); // whole source from its start
    EXPECT_EQ(b.Size(), 13);
    // After the whole copy the source is at its end, so even one more byte cannot be read.
    EXPECT_THROW(b.CopyFrom(&a, 1), EReadError); // a is at its end
    TMemoryStream c;
    c.LoadFromStream(&b);
    EXPECT_EQ(c.Size(), 13);
    EXPECT_EQ(c.Position(), 0);
    TMemoryStream d;
    c.SetPosition(5);
    // SaveToStream writes all 13 bytes of c regardless of its position 5.
    c.SaveToStream(&d);
    EXPECT_EQ(std::string(static_cast<const char*>(d.Memory()), 13), "4560123456789");
}

// Bytes shared by several streams stay one copy while they only read; each reads from its own
// position, and a stream that changes them takes a copy of its own first.
TEST(MemoryStream, SharedBytesAreCopiedOnlyByTheStreamThatChangesThem)
{
    TMemoryStream first;
    first.Write("picture", 7);
    const pal::SharedBytes bytes = first.Shared();
    ASSERT_TRUE(bytes);
    // Shared hands out first's existing buffer; the pointers match, so nothing was copied.
    EXPECT_EQ(std::as_const(first).Memory(), bytes->data()) << "its own bytes became the shared ones";
    TMemoryStream second, third;
    // A stream that shares starts at position 0 with the shared bytes' size.
    second.Share(bytes);
    third.Share(bytes);
    EXPECT_EQ(std::as_const(second).Memory(), bytes->data());
    EXPECT_EQ(second.Size(), 7);
    EXPECT_EQ(second.Position(), 0);
    char read[8] = {};
    EXPECT_EQ(second.Read(read, 3), 3);
    EXPECT_STREQ(read, "pic");
    EXPECT_EQ(third.Read(read, 7), 7);
    EXPECT_EQ(std::string(read, 7), "picture") << "each stream its own position";

    // Changes of any kind: only the stream that makes them holds them.
    second.Write("X", 1);
    EXPECT_NE(std::as_const(second).Memory(), bytes->data());
    EXPECT_EQ(std::string(static_cast<const char*>(std::as_const(second).Memory()), 7), "picXure");
    third.SetSize(3);
    EXPECT_EQ(third.Size(), 3);
    TMemoryStream fourth;
    fourth.Share(bytes);
    // Taking the writable Memory pointer counts as a change: fourth writes into its own copy and
    // the shared bytes still read "picture".
    static_cast<char*>(fourth.Memory())[0] = 'P';
    EXPECT_EQ(std::string(bytes->begin(), bytes->end()), "picture");
    EXPECT_EQ(std::string(static_cast<const char*>(std::as_const(first).Memory()), 7), "picture");
    // Clearing the stream that first shared the bytes leaves the other holders' bytes intact.
    first.Clear();
    EXPECT_EQ(first.Size(), 0);
    EXPECT_EQ(std::string(bytes->begin(), bytes->end()), "picture");

    // Nothing to share: an empty stream.
    TMemoryStream empty;
    EXPECT_FALSE(empty.Shared());
    // Sharing null leaves an empty stream with no buffer.
    empty.Share(nullptr);
    EXPECT_EQ(empty.Size(), 0);
    EXPECT_EQ(std::as_const(empty).Memory(), nullptr);
}

TEST(FileStream, CreateWriteReopenAndRead)
{
    // The Polish letters check that non-ASCII names reach the file system as UTF-8.
    UnicodeString name = UnicodeString(pal::FromUtf8(TempDir())) + u"/zażółć.bin";
    {
        TFileStream f(name, fmCreate);
        f.WriteBuffer("hello world", 11);
        EXPECT_EQ(f.Size(), 11);
        // SetSize on a file stream truncates the file itself.
        f.SetSize(5);
        EXPECT_EQ(f.Size(), 5);
    }
    EXPECT_TRUE(std::filesystem::exists(std::filesystem::u8path(name.utf8())));
    {
        TFileStream f(name, fmOpenRead | fmShareDenyWrite);
        char buf[16] = {};
        EXPECT_EQ(f.Read(buf, 16), 5);
        EXPECT_STREQ(buf, "hello");
        // A write on a read-only stream returns 0 instead of raising.
        EXPECT_EQ(f.Write("x", 1), 0); // read-only
        EXPECT_EQ(f.FileName(), name);
    }
    {
        TFileStream f(name, fmOpenReadWrite);
        f.Seek(0, soFromEnd);
        f.WriteBuffer("!", 1);
    }
    TMemoryStream m;
    m.LoadFromFile(name);
    EXPECT_EQ(std::string(static_cast<const char*>(m.Memory()), 6), "hello!");
    UnicodeString copy = UnicodeString(pal::FromUtf8(TempDir())) + u"/copy.bin";
    m.SaveToFile(copy);
    EXPECT_EQ(std::filesystem::file_size(copy.utf8()), 6u);
    // fmExclusive refuses a name that already exists, and copy.bin was just saved.
    EXPECT_THROW(TFileStream(copy, fmCreate | fmExclusive), EFCreateError);
}

TEST(FileStream, OpenAndCreateErrorsCarryTheFullNameAndReason)
{
    UnicodeString missing = UnicodeString(pal::FromUtf8(TempDir())) + u"/missing.bin";
    try
    {
        TFileStream f(missing, fmOpenRead);
        FAIL();
    }
    catch (const EFOpenError& e)
    {
        EXPECT_EQ(e.Message(), u"Cannot open file \"" + missing + u"\". No such file or directory");
    }
    UnicodeString badFolder = UnicodeString(pal::FromUtf8(TempDir())) + u"/no/such/dir/x.bin";
    try
    {
        TFileStream f(badFolder, fmCreate);
        FAIL();
    }
    catch (const EFCreateError& e)
    {
        // Pos gives a 1-based index, so 1 means the message starts with this text; the reason
        // after it is left unchecked.
        EXPECT_EQ(e.Message().Pos(u"Cannot create file \"" + badFolder + u"\". "), 1);
    }
    // A folder is not a file, so opening it for reading fails like a missing file.
    EXPECT_THROW(TFileStream(UnicodeString(pal::FromUtf8(TempDir())), fmOpenRead), EFOpenError);
    EXPECT_THROW(TFileStream(u"", fmOpenRead), EFOpenError);
    // A relative name is reported with the working folder in front.
    try
    {
        TFileStream f(u"surely-missing-file.bin", fmOpenRead);
        FAIL();
    }
    catch (const EFOpenError& e)
    {
        // "Cannot open file " is 17 characters long, so a quote at 18 followed by '/' shows the
        // name was turned into an absolute path.
        EXPECT_EQ(e.Message().Pos(u"\"/"), 18);
    }
    TMemoryStream m;
    EXPECT_THROW(m.LoadFromFile(missing), EFOpenError);
    // Both derive from the file stream error.
    EXPECT_THROW(TFileStream(missing, fmOpenRead), EFileStreamError);
}

} // namespace

namespace
{

TEST(StringStream, TextInAnEncoding)
{
    TStringStream s(u"a\u0105");
    // 'a' and U+0105 take one byte each in the default encoding.
    EXPECT_EQ(s.Size(), 2); // Windows-1250 by default
    EXPECT_EQ(s.DataString(), u"a\u0105");
    s.Seek(0, soFromEnd);
    s.WriteString(u"!");
    EXPECT_EQ(s.DataString(), u"a\u0105!");
    s.SetPosition(1);
    // Ten characters are asked for but only two bytes remain after position 1.
    EXPECT_EQ(s.ReadString(10), u"\u0105!");
    TStringStream u(u"\u0105", TEncoding::UTF8());
    // U+0105 takes two bytes in UTF-8.
    EXPECT_EQ(u.Size(), 2);
    EXPECT_EQ(u.DataString(), u"\u0105");
    // Raw bytes are stored as they are, with no encoding applied.
    TStringStream raw(RawByteString("\x01\x02", 2));
    EXPECT_EQ(raw.Size(), 2);
}

} // namespace
