#include "archive/file_tlf_reader.h"

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>
#include <unordered_map>

#include "platform/win32/kernel.h"

// Worker threads read the announced entries in order, each through a reader of its own that
// applies the same checks (names, caps, overlaps, sizes, CRC). What they read waits, within a
// limit, until it is taken; an entry asked for before a worker started it is left to the caller.
class FileTLFReader::ReadAhead
{
public:
    // What may wait to be taken before the workers pause, and the largest entry read ahead.
    static constexpr size_t MaxWaiting = 32u << 20;
    static constexpr uint64_t MaxEntry = 16u << 20;

    ReadAhead(Zip_File& zip, const std::vector<UnicodeString>& names)
    {
        // On one processor the caller reads everything itself: workers would only take turns with it.
        const unsigned count = std::min(pal::UsableProcessorCount() - 1, 3u);
        if (count == 0) return;
        for (const UnicodeString& name : names)
        {
            // By exact name, as the caller asks for them: entries whose names differ only in letter
            // case are entries of their own.
            std::string key = pal::ToUtf8(name.c_str());
            if (slots.emplace(key, Slot{}).second) order.push_back(std::move(key));
        }
        if (!zip.index_entries()) return;
        // Each worker makes its own reader, so the caller does not wait for them.
        for (unsigned i = 0; i < count; ++i)
        {
            try
            {
                workers.emplace_back(
                    [this, &zip]() noexcept
                    {
                        // Whatever a worker meets (an allocation failure) only leaves entries to
                        // the caller, who reads them as always.
                        try
                        {
                            if (const std::unique_ptr<Zip_File> own = zip.Another()) Work(*own);
                        }
                        catch (...)
                        {
                        }
                    });
            }
            catch (const std::exception&)
            {
                break; // fewer workers, or none: entries are then read when asked for
            }
        }
    }

    ~ReadAhead()
    {
        {
            const std::lock_guard<std::mutex> lock(guard);
            stopping = true;
        }
        room.notify_all();
        for (std::thread& worker : workers)
            worker.join();
    }

    ReadAhead(const ReadAhead&) = delete;
    ReadAhead& operator=(const ReadAhead&) = delete;

    // The entry's bytes when a worker read it whole (waiting while one is at it); false leaves the
    // entry to the caller.
    bool Take(const std::string& name, pal::ByteBuffer& bytes)
    {
        std::unique_lock<std::mutex> lock(guard);
        Slot* entry = Wait(name, lock);
        if (!entry) return false;
        bytes = std::move(entry->bytes);
        entry->bytes = {};
        entry->state = State::Taken;
        waiting -= bytes.size();
        // Paused workers are woken when half the room is free again, not at every entry taken
        // (wakes are dear).
        const bool resume = paused && waiting < MaxWaiting / 2;
        if (resume) paused = false;
        lock.unlock();
        if (resume) room.notify_all();
        return true;
    }

private:
    enum class State
    {
        Waiting,
        Reading,
        Read,
        Failed,
        Taken
    };
    struct Slot
    {
        State state = State::Waiting;
        pal::ByteBuffer bytes;
    };

    // The entry when a worker read it (waiting while one is at it); null leaves it to the caller.
    Slot* Wait(const std::string& name, std::unique_lock<std::mutex>& lock)
    {
        auto slot = slots.find(name);
        if (slot == slots.end()) return nullptr;
        Slot& entry = slot->second;
        if (entry.state == State::Waiting)
        {
            entry.state = State::Taken;
            return nullptr;
        }
        if (entry.state == State::Reading)
        {
            wanted = &entry;
            done.wait(lock, [&] { return entry.state != State::Reading; });
            wanted = nullptr;
        }
        return entry.state == State::Read ? &entry : nullptr;
    }

    void Work(Zip_File& reader)
    {
        std::unique_lock<std::mutex> lock(guard);
        for (;;)
        {
            if (waiting >= MaxWaiting) paused = true;
            room.wait(lock, [&] { return stopping || next == order.size() || !paused; });
            if (stopping || next == order.size()) return;
            // The names stay as they are while workers run: they are read without the lock.
            const std::string& name = order[next++];
            Slot& entry = slots.find(name)->second;
            if (entry.state != State::Waiting) continue;
            entry.state = State::Reading;
            lock.unlock();
            pal::ByteBuffer bytes;
            bool read = false;
            try
            {
                read = ReadWhole(reader, name, bytes);
            }
            catch (...)
            {
                pal::ByteBuffer().swap(bytes);
            }
            lock.lock();
            entry.state = read ? State::Read : State::Failed;
            waiting += bytes.size();
            entry.bytes = std::move(bytes);
            if (wanted == &entry) done.notify_one();
        }
    }

    static bool ReadWhole(Zip_File& reader, const std::string& name, pal::ByteBuffer& bytes)
    {
        if (!reader.goto_file(name.c_str()) || reader.GetSize() > MaxEntry) return false;
        bytes.resize(static_cast<size_t>(reader.GetSize()));
        const bool whole =
            bytes.empty() || reader.read_current_file(bytes.data(), static_cast<unsigned>(bytes.size())) ==
                                 static_cast<int>(bytes.size());
        reader.end_read_current_file();
        if (!whole) pal::ByteBuffer().swap(bytes);
        return whole;
    }

    std::mutex guard;
    // Workers wait for room, the caller for the entry it wants.
    std::condition_variable room, done;
    Slot* wanted = nullptr;
    // The workers wait until the caller has taken enough of what waits.
    bool paused = false;
    std::unordered_map<std::string, Slot> slots;
    std::vector<std::string> order;
    size_t next = 0;
    size_t waiting = 0;
    bool stopping = false;
    std::vector<std::thread> workers;
};

FileTLFReader::FileTLFReader(UnicodeString path, UnicodeString prefix_)
    : FileTLFReader(std::move(path), FileFormat::OwnDocument, std::move(prefix_))
{
}

FileTLFReader::FileTLFReader(UnicodeString path, const FileFormat& format_, UnicodeString prefix_)
    : format(format_), prefix(std::move(prefix_))
{
    if (!path.IsEmpty()) zip = std::make_unique<Zip_File>(path, nullptr);
}

FileTLFReader::~FileTLFReader() = default;

void FileTLFReader::read_ahead(const std::vector<UnicodeString>& names)
{
    ahead.reset();
    if (zip && !names.empty()) ahead = std::make_unique<ReadAhead>(*zip, names);
}

bool FileTLFReader::begin_read_tlf(const char16_t* name)
{
    return Begin(name, false);
}

bool FileTLFReader::begin_read_last_tlf(const char16_t* name)
{
    return Begin(name, true);
}

bool FileTLFReader::Begin(const char16_t* name, bool last)
{
    current.clear();
    heldBack = false;
    if (!name || !zip) return false;
    const std::string full = pal::ToUtf8((prefix + name).c_str());
    if (last ? zip->goto_last_file(full.c_str()) : zip->goto_file(full.c_str()))
    {
        // Workers read ahead the first of equal names: the last is read here, never taken.
        if (!last) current = full;
        return true;
    }
    heldBack = zip->HeldBack();
    return false;
}

std::u16string FileTLFReader::found_tlf_name(const char16_t* name)
{
    if (!name || !zip) return {};
    const std::string found = zip->FoundName(pal::ToUtf8((prefix + name).c_str()).c_str());
    if (found.empty()) return {};
    const std::u16string full = pal::FromUtf8(found);
    return full.substr(std::min(full.size(), prefix.u16().size()));
}

int32_t FileTLFReader::read_tlf(void* buffer, uint32_t size)
{
    if (!zip || !buffer || size == 0) return 0;
    // A whole entry read ahead is copied; anything else is read now.
    pal::ByteBuffer bytes;
    if (size == zip->GetSize() && take_tlf(bytes))
    {
        std::memcpy(buffer, bytes.data(), size);
        return static_cast<int32_t>(size);
    }
    return zip->read_current_file(buffer, size);
}

bool FileTLFReader::take_tlf(pal::ByteBuffer& bytes)
{
    if (!ahead || !zip || current.empty()) return false;
    // Only the entry this reader found and checked itself, with the size it declares.
    if (!ahead->Take(current, bytes)) return false;
    if (bytes.size() == zip->GetSize()) return true;
    bytes.clear();
    return false;
}

uint32_t FileTLFReader::get_tlf_size()
{
    if (!zip) return 0;
    return static_cast<uint32_t>(std::min<uint64_t>(zip->GetSize(), UINT32_MAX));
}

void FileTLFReader::get_file_list(std::vector<UnicodeString>& names)
{
    names.clear();
    if (!zip) return;
    for (bool more = zip->goto_first_file(); more; more = zip->goto_next_file())
        names.push_back(UnicodeString(pal::FromUtf8(zip->GetName())));
}
