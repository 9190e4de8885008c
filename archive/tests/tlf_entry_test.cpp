/*
 * Checks WriteTlfEntry against a TLFWriter that records each call. Each case sets a size, an
 * empty-entry policy and which call the writer refuses, then compares the returned result and the
 * exact list of begin and write calls. Each write is recorded as its offset from the start of the
 * shared buffer plus its length, so the expected lists show how an entry is cut into pieces of
 * kEntryPiece bytes.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "archive/tlf_entry.h"

namespace
{

// Records what it is asked to write; refuses the begin, or the write with the given number.
class RecordingWriter : public TLFWriter
{
public:
    bool begin_write_tlf(const char16_t* name) override
    {
        // The name goes through pal::ToUtf8 so that recorded calls compare as plain std::string
        // values.
        calls.push_back("begin " + pal::ToUtf8(name));
        return !refuseBegin;
    }
    bool write_tlf(void* buffer, uint32_t size) override
    {
        // The offset is taken from start, so start must point at the buffer given to
        // WriteTlfEntry; "write 0 10" then means ten bytes from its first byte.
        calls.push_back("write " + std::to_string(static_cast<const uint8_t*>(buffer) - start) + " " +
                        std::to_string(size));
        // writes counts from one, so refuseWrite 1 fails the first write. The default 0 never
        // matches, so every write is accepted.
        return ++writes != refuseWrite;
    }

    const uint8_t* start = nullptr;
    bool refuseBegin = false;
    int refuseWrite = 0;
    int writes = 0;
    std::vector<std::string> calls;
};

} // namespace

TEST(TlfEntry, AnEntryIsWrittenWholeOrInPiecesAndEmptyOnesAsAsked)
{
    // Two pieces plus one byte, so the "pieces" case ends with a one-byte write at offset 2 *
    // kEntryPiece.
    const std::vector<uint8_t> bytes(2 * kEntryPiece + 1, 7);
    const std::string piece = std::to_string(kEntryPiece);
    struct Case
    {
        const char* what;
        uint64_t size;
        EmptyEntry empty;
        bool refuseBegin;
        int refuseWrite;
        bool result;
        std::vector<std::string> calls;
    } cases[] = {
        {"small", 10, EmptyEntry::Left, false, 0, true, {"begin a.xml", "write 0 10"}},
        {"one piece", kEntryPiece, EmptyEntry::Written, false, 0, true, {"begin a.xml", "write 0 " + piece}},
        {"pieces",
         2 * uint64_t{kEntryPiece} + 1,
         EmptyEntry::Written,
         false,
         0,
         true,
         {"begin a.xml", "write 0 " + piece, "write " + piece + " " + piece,
          "write " + std::to_string(2 * uint64_t{kEntryPiece}) + " 1"}},
        {"empty, written", 0, EmptyEntry::Written, false, 0, true, {"begin a.xml", "write 0 0"}},
        {"empty, left out", 0, EmptyEntry::Left, false, 0, true, {}},
        {"begin refused", 10, EmptyEntry::Written, true, 0, false, {"begin a.xml"}},
        {"a piece refused",
         2 * uint64_t{kEntryPiece} + 1,
         EmptyEntry::Written,
         false,
         1,
         false,
         {"begin a.xml", "write 0 " + piece}},
    };
    // A refused begin or piece stops the calls there. "empty, left out" makes no call at all, not
    // even a begin.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        RecordingWriter writer;
        writer.start = bytes.data();
        writer.refuseBegin = c.refuseBegin;
        writer.refuseWrite = c.refuseWrite;
        EXPECT_EQ(WriteTlfEntry(writer, u"a.xml", bytes.data(), c.size, c.empty), c.result);
        EXPECT_EQ(writer.calls, c.calls);
    }
}
