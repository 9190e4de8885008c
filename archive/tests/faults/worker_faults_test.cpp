// Allocation failures on the archive layer's worker threads. While armed, operator new of this
// program throws std::bad_alloc for large blocks asked for on any thread but the test's own: the
// writer's and the read-ahead workers' buffers fail, their small bookkeeping does not.

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <new>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "archive/file_tlf_reader.h"
#include "archive/tests/test_files.h"
#include "archive/tlf_entry.h"
#include "archive/zip_write_file.h"
#include "platform/testkit/utf8_texts.h"

namespace
{

// Read with relaxed order by every allocation; only Armed sets and clears it.
std::atomic<bool> g_armed{false};
// Counts refused allocations, so a test can show that a worker really failed rather than passing
// because no large block was asked for.
std::atomic<int> g_refused{0};
// Set by Armed; large blocks asked for on this thread are never refused, so the test's own buffers
// keep working.
std::thread::id g_testThread;
// 64 KiB, 65536 bytes: each entry from Entries is at least 100000 bytes, so a buffer for a whole
// entry reaches this size and small bookkeeping does not.
constexpr std::size_t kFailFrom = 64u << 10;

// Refuses only when armed, the size is at least kFailFrom and the caller is not the test thread;
// otherwise it takes the block from malloc.
void* Allocate(std::size_t size)
{
    if (g_armed.load(std::memory_order_relaxed) && size >= kFailFrom &&
        std::this_thread::get_id() != g_testThread)
    {
        ++g_refused;
        throw std::bad_alloc();
    }
    // A size of zero asks malloc for one byte, because std::malloc(0) may return null and a
    // successful new must not.
    if (void* block = std::malloc(size ? size : 1)) return block;
    throw std::bad_alloc();
}

// Failures are injected only between construction and destruction.
struct Armed
{
    Armed()
    {
        g_testThread = std::this_thread::get_id();
        // Reset before arming, so each test counts only its own refusals.
        g_refused = 0;
        g_armed = true;
    }
    ~Armed() { g_armed = false; }
};

// Entries too large for the workers' buffers, small enough to be gathered and read ahead.
std::vector<std::string> Entries()
{
    std::vector<std::string> entries;
    std::uint32_t noise = 11;
    for (int i = 0; i < 6; ++i)
    {
        // Sizes run from 100000 to 100005 bytes; the top byte of each linear congruential step
        // fills them with patternless bytes.
        std::string data(100000 + i, '\0');
        for (char& c : data)
            c = static_cast<char>((noise = noise * 1664525u + 1013904223u) >> 24);
        entries.push_back(std::move(data));
    }
    return entries;
}

std::vector<std::string> FileNames(const ScratchFolder& dir)
{
    std::vector<std::string> names;
    for (auto& item : std::filesystem::directory_iterator(dir.Path()))
        names.push_back(item.path().filename());
    return names;
}

} // namespace

// Replaces the program's global operator new, so every allocation, including those made by library
// code and the archive's threads, goes through Allocate.
void* operator new(std::size_t size)
{
    return Allocate(size);
}
void* operator new[](std::size_t size)
{
    return Allocate(size);
}
// The nothrow form turns a refusal into nullptr, so callers that ask this way see the failure as
// null rather than as an exception.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    try
    {
        return Allocate(size);
    }
    catch (...)
    {
        return nullptr;
    }
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept
{
    return operator new(size, tag);
}
// Every delete form frees with std::free to match Allocate's malloc; the sized and nothrow forms
// ignore their extra argument.
void operator delete(void* block) noexcept
{
    std::free(block);
}
void operator delete[](void* block) noexcept
{
    std::free(block);
}
void operator delete(void* block, std::size_t) noexcept
{
    std::free(block);
}
void operator delete[](void* block, std::size_t) noexcept
{
    std::free(block);
}
void operator delete(void* block, const std::nothrow_t&) noexcept
{
    std::free(block);
}
void operator delete[](void* block, const std::nothrow_t&) noexcept
{
    std::free(block);
}

TEST(WorkerFaults, AWriterThreadsFailureFailsTheSaveAndKeepsThePreviousFile)
{
    const std::vector<std::string> entries = Entries();
    // Runs once through begin_write_file and once through begin_store_file, so both ways of
    // writing an entry are tested.
    for (const bool deflated : {true, false})
    {
        SCOPED_TRACE(deflated ? "deflated entries" : "stored entries");
        ScratchFolder dir;
        const std::string archive = dir / "kept.zip";
        // Gives the save something to keep: a failed save must leave these bytes untouched.
        WriteFileBytes(archive, "previous");
        {
            Zip_Write_File zip(U(archive), true, nullptr);
            // Armed after the writer exists and declared after it, so construction allocates
            // normally and the writer is destroyed after disarming.
            Armed armed;
            try
            {
                for (size_t i = 0; i < entries.size(); ++i)
                {
                    const std::string name = "e" + std::to_string(i) + (deflated ? ".xml" : ".png");
                    if (deflated)
                        zip.begin_write_file(name.c_str());
                    else
                        zip.begin_store_file(name.c_str());
                    // May throw std::runtime_error once a worker's failure is reported; the catch
                    // lets the test go on to finish.
                    zip.write_file(const_cast<char*>(entries[i].data()),
                                   static_cast<unsigned>(entries[i].size()));
                }
            }
            catch (const std::runtime_error&)
            {
                // The failure showed before the end.
            }
            EXPECT_FALSE(zip.finish());
            EXPECT_GT(g_refused.load(), 0) << "a worker's allocation failed";
        }
        EXPECT_EQ(ReadFileBytes(archive), "previous");
        // The failed save must leave no other file behind in the folder.
        EXPECT_EQ(FileNames(dir), std::vector<std::string>{"kept.zip"});
    }
}

TEST(WorkerFaults, EntriesAReadAheadWorkerFailedOnAreReadByTheCaller)
{
    const std::vector<std::string> entries = Entries();
    ScratchFolder dir;
    const std::string archive = dir / "read.zip";
    std::vector<UnicodeString> names;
    {
        Zip_Write_File zip(U(archive), true, nullptr);
        for (size_t i = 0; i < entries.size(); ++i)
        {
            const std::string name = "e" + std::to_string(i) + ".xml";
            names.push_back(U(name));
            zip.begin_write_file(name.c_str());
            zip.write_file(const_cast<char*>(entries[i].data()), static_cast<unsigned>(entries[i].size()));
        }
        ASSERT_TRUE(zip.finish());
    }
    // Opened before arming, so the opening itself is never refused.
    FileTLFReader reader(U(archive), u"");
    {
        Armed armed;
        reader.read_ahead(names);
        for (size_t i = 0; i < entries.size(); ++i)
        {
            std::vector<uint8_t> bytes;
            // The worker's buffer was refused, yet the read must succeed with the right bytes,
            // because the caller's thread is never refused.
            ASSERT_EQ(ReadTlfEntry(reader, names[i], kMaxDocumentEntry, bytes), TlfEntry::Read) << i;
            EXPECT_TRUE(std::string(bytes.begin(), bytes.end()) == entries[i]) << i;
        }
        // An empty list stops reading ahead while still armed, before the refusal count is
        // checked.
        reader.read_ahead({});
        EXPECT_GT(g_refused.load(), 0) << "a worker's allocation failed";
    }
}
