#include "archive/zip_write_file.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstring>
#include <ctime>
#include <deque>
#include <filesystem>
#include <mutex>
#include <set>
#include <stdexcept>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include <minizip/unzip.h>
#include <zlib.h>

#include "platform/rtl/codepage.h"
#include "platform/rtl/file_utils.h"
#include "platform/rtl/uninitialized.h"
#include "platform/win32/kernel.h"

namespace
{

// Bit 11 of the general purpose flags: the entry's name is UTF-8.
constexpr uLong Utf8NameFlag = 1u << 11;
// Entries are written without zip64 records, so one entry holds less than 4 GiB.
constexpr uint64_t MaxEntryBytes = 0xFFFFFFFFull;
// An entry larger than this is not gathered whole: it travels to the writer thread in pieces of this
// size through the same queue as the others, and the writer thread deflates it as it writes it, so
// that memory stays bounded whatever its size (a packed model).
constexpr size_t LargeEntry = 4u << 20;

// A name as the readers look entries up: ASCII letters without case.
std::string FoldedName(std::string name)
{
    for (char& c : name)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return name;
}

zip_fileinfo NowAsEntryInfo()
{
    zip_fileinfo info{};
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    info.tmz_date.tm_sec = local.tm_sec;
    info.tmz_date.tm_min = local.tm_min;
    info.tmz_date.tm_hour = local.tm_hour;
    info.tmz_date.tm_mday = local.tm_mday;
    info.tmz_date.tm_mon = local.tm_mon;
    info.tmz_date.tm_year = local.tm_year + 1900;
    return info;
}

// Appends to the entry open in the archive, in pieces minizip takes.
bool WriteBytes(zipFile handle, const unsigned char* bytes, size_t size)
{
    for (size_t done = 0; done < size;)
    {
        const unsigned piece = static_cast<unsigned>(std::min<size_t>(size - done, 1u << 30));
        if (zipWriteInFileInZip(handle, bytes + done, piece) != ZIP_OK) return false;
        done += piece;
    }
    return true;
}

// Appends bytes to a buffer in one copy.
void Append(pal::ByteBuffer& buffer, const unsigned char* bytes, size_t size)
{
    const size_t at = buffer.size();
    buffer.resize(at + size);
    if (size > 0) std::memcpy(buffer.data() + at, bytes, size);
}

// The names of the entries an archive holds, as readers look them up.
std::set<std::string> NamesIn(const UnicodeString& path)
{
    std::set<std::string> names;
    zlib_filefunc64_def functions;
    zipio::FillUtf16FileFunctions(&functions);
    unzFile archive = unzOpen2_64(&path, &functions);
    if (!archive) return names;
    for (int moved = unzGoToFirstFile(archive); moved == UNZ_OK; moved = unzGoToNextFile(archive))
    {
        std::vector<char> name(1u << 16);
        unz_file_info64 info;
        if (unzGetCurrentFileInfo64(archive, &info, name.data(), static_cast<uLong>(name.size()), nullptr, 0,
                                    nullptr, 0) == UNZ_OK)
            names.insert(
                FoldedName(std::string(name.data(), std::min<size_t>(info.size_filename, name.size()))));
    }
    unzClose(archive);
    return names;
}

} // namespace

// One entry on its way into the archive.
struct Zip_Write_File::Entry
{
    std::string name;
    zip_fileinfo info{};
    bool store = false;
    zipio::OwnedText password;
    // The bytes as written (or those the caller keeps for the writer), and once deflated, what
    // goes into the archive.
    pal::ByteBuffer data;
    const unsigned char* lasting = nullptr;
    size_t lastingSize = 0;
    // Makes `data` on a packer, when the entry was handed over without its bytes.
    EntryMaker make;
    pal::ByteBuffer deflated;

    const unsigned char* Bytes() const { return lasting ? lasting : data.data(); }
    // Bytes kept for the writer become a copy of its own, when more come.
    void CopyKept()
    {
        if (!lasting) return;
        data.clear();
        Append(data, std::exchange(lasting, nullptr), std::exchange(lastingSize, 0));
    }
    size_t Size() const { return lasting ? lastingSize : data.size(); }
    // Size() when handed over, kept for the archive after a packer gave the bytes back.
    uint64_t size = 0;
    uLong crc = 0;
    // The memory it holds while on its way, counted when handed over.
    size_t weight = 0;
    bool packed = false;
    bool ok = true;
    // Its maker started: its weight counts among the made entries' too.
    bool started = false;
    // A piece of a large entry: the first opens the entry in the archive, the last closes it; the
    // writer thread deflates the bytes as it writes them.
    bool piece = false;
    bool opens = false;
    bool closes = false;
    // The caller's entry goes in pieces: `size` counts what went already, `data` gathers the next.
    bool large = false;

    // Starts the entry in the archive: raw takes bytes deflated already.
    bool Open(zipFile handle, bool raw) const
    {
        return zipOpenNewFileInZip4_64(handle, name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr,
                                       store ? 0 : Z_DEFLATED, store ? 0 : Z_DEFAULT_COMPRESSION, raw ? 1 : 0,
                                       -MAX_WBITS, 8, Z_DEFAULT_STRATEGY, password.get(), 0, 0, Utf8NameFlag,
                                       0) == ZIP_OK;
    }
};

// Entries are packed (CRC, deflate) by worker threads, each with a deflate stream of its own that
// serves all its entries, and written by one writer thread in the order they were handed over:
// minizip takes deflated entries raw, stored ones as they are (it makes their CRC). The caller
// hands entries over in batches and waits only when too much is on its way. Buffers go round:
// what an entry held serves a later one.
struct Zip_Write_File::Pipeline
{
    // What may be on its way before the caller waits (small, so that buffers come back for
    // later entries instead of new memory), and what a batch gathers.
    static constexpr size_t MaxBytes = 8u << 20;
    static constexpr size_t MaxEntries = 1024;
    static constexpr size_t BatchBytes = 1u << 20;
    static constexpr size_t BatchEntries = 64;
    static constexpr size_t LargeBuffer = 16u << 10;
    static constexpr size_t MadeWeight = 32u << 10;

    explicit Pipeline(zipFile zip) : handle(zip)
    {
        const unsigned count = std::clamp(pal::UsableProcessorCount() - 1, 1u, 4u);
        // Threads that cannot be started (the system's limit on threads) leave their work to the
        // caller's thread: fewer packers, or, without the writer thread or any packer, the caller
        // packs and writes each entry as it hands it over.
        try
        {
            writer = std::thread([this] { Write(); });
        }
        catch (const std::system_error&)
        {
            onCaller = true;
            return;
        }
        try
        {
            for (unsigned i = 0; i < count; ++i)
                packers.emplace_back([this] { Pack(); });
        }
        catch (const std::system_error&)
        {
        }
        catch (...)
        {
            Stop();
            throw;
        }
        if (packers.empty())
        {
            Stop();
            ending = false;
            onCaller = true;
        }
    }
    ~Pipeline()
    {
        Stop();
        if (callerDeflaterReady) deflateEnd(&callerDeflater);
    }
    Pipeline(const Pipeline&) = delete;
    Pipeline& operator=(const Pipeline&) = delete;

    // From the caller's thread: an empty buffer for an entry's bytes, one that holds `size`
    // bytes if one came back (memory used before costs no new pages).
    pal::ByteBuffer TakeBuffer(size_t size)
    {
        std::vector<pal::ByteBuffer>& kept = size >= LargeBuffer ? stashLarge : stashSmall;
        for (size_t i = kept.size(); i-- > 0;)
            if (kept[i].capacity() >= size)
            {
                pal::ByteBuffer buffer = std::move(kept[i]);
                kept[i] = std::move(kept.back());
                kept.pop_back();
                return buffer;
            }
        return {};
    }

    // From the caller's thread; false when an entry could not be written (nothing more is then).
    bool Hand(std::unique_ptr<Entry> entry)
    {
        if (onCaller) return HandOnCaller(*entry);
        entry->size = entry->Size();
        // Deflated markup takes a fraction of its size more; an entry still to be made is counted
        // as a document of a few pages until a packer is about to make it.
        entry->weight = entry->make    ? MadeWeight
                        : entry->piece ? entry->data.capacity()
                                       : entry->data.capacity() + (entry->store ? 0 : entry->Size());
        batchBytes += entry->weight;
        batch.push_back(std::move(entry));
        if (batchBytes < BatchBytes && batch.size() < BatchEntries) return !failed.load();
        return Flush();
    }

    bool Failed() const { return failed.load(); }

    // The first exception a thread met; read once the threads have stopped.
    std::exception_ptr FirstFailure() const { return firstFailure; }

    // Waits until everything handed over is written (or dropped after a failure); false on failure.
    bool Finish()
    {
        Flush();
        Stop();
        return !failed.load();
    }

    // Nothing more is written; what is on its way is dropped.
    void Abandon()
    {
        failed = true;
        batch.clear();
        Stop();
    }

private:
    // Without threads: the entry is made, packed and written now, on the caller's thread.
    bool HandOnCaller(Entry& entry)
    {
        if (failed) return false;
        entry.size = entry.Size();
        bool ok = false;
        try
        {
            if (!callerDeflaterReady)
                callerDeflaterReady = deflateInit2(&callerDeflater, Z_DEFAULT_COMPRESSION, Z_DEFLATED,
                                                   -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) == Z_OK;
            const bool pack = entry.make || !(entry.store || entry.piece);
            ok = callerDeflaterReady && (!pack || (MakeEntry(entry) && PackEntry(entry, callerDeflater))) &&
                 WriteEntry(entry);
        }
        catch (...)
        {
            if (!firstFailure) firstFailure = std::current_exception();
            ok = false;
        }
        entry.make = nullptr;
        GiveBack(std::move(entry.data));
        GiveBack(std::move(entry.deflated));
        TakeSpares();
        if (!ok) failed = true;
        return ok;
    }

    // With the lock held (or without threads): buffers back from written entries serve the
    // caller's next ones.
    void TakeSpares()
    {
        for (auto [from, to] : {std::pair{&spareLarge, &stashLarge}, std::pair{&spareSmall, &stashSmall}})
            while (!from->empty() && to->size() < BatchEntries)
            {
                spareBytes -= from->back().capacity();
                to->push_back(std::move(from->back()));
                from->pop_back();
            }
    }

    // Puts the batch on its way, taking spare buffers back for the next entries.
    bool Flush()
    {
        std::unique_lock<std::mutex> lock(guard);
        roomLeft.wait(lock, [&] { return failed || (bytes < MaxBytes && order.size() < MaxEntries); });
        if (failed)
        {
            batch.clear();
            return false;
        }
        for (std::unique_ptr<Entry>& entry : batch)
        {
            // An entry that cannot be queued whole is not written, nor anything after it.
            Entry* queued = entry.get();
            try
            {
                order.push_back(std::move(entry));
            }
            catch (...)
            {
                failed = true;
                break;
            }
            bytes += queued->weight;
            queued->packed = queued->store || queued->piece;
            if (queued->packed) continue;
            try
            {
                toPack.push_back(queued);
            }
            catch (...)
            {
                queued->ok = false;
                queued->packed = true;
                failed = true;
                break;
            }
        }
        batch.clear();
        batchBytes = 0;
        if (failed)
        {
            lock.unlock();
            written.notify_one();
            return false;
        }
        TakeSpares();
        const bool headReady = !order.empty() && order.front()->packed;
        lock.unlock();
        // One packer is woken; it wakes the next while entries wait (wakes are dear).
        work.notify_one();
        if (headReady) written.notify_one();
        return true;
    }

    void Stop()
    {
        {
            const std::lock_guard<std::mutex> lock(guard);
            ending = true;
        }
        work.notify_all();
        written.notify_all();
        roomLeft.notify_all();
        for (std::thread& packer : packers)
            if (packer.joinable()) packer.join();
        if (writer.joinable()) writer.join();
    }

    // With the lock held. A buffer that cannot be kept is freed.
    void GiveBack(pal::ByteBuffer&& buffer) noexcept
    {
        pal::ByteBuffer taken = std::move(buffer);
        taken.clear();
        if (taken.capacity() == 0 || spareBytes + taken.capacity() > MaxBytes) return;
        std::vector<pal::ByteBuffer>& spare = taken.capacity() >= LargeBuffer ? spareLarge : spareSmall;
        try
        {
            spare.push_back(std::move(taken));
            spareBytes += spare.back().capacity();
        }
        catch (...)
        {
        }
    }

    // From a thread that met an exception: nothing more is written, and whoever waits is woken.
    void FailFromThread() noexcept
    {
        {
            const std::lock_guard<std::mutex> lock(guard);
            failed = true;
            if (!firstFailure) firstFailure = std::current_exception();
        }
        work.notify_all();
        written.notify_all();
        roomLeft.notify_all();
    }

    // A thread's body: whatever it meets is the archive's failure, never the process's end.
    void Pack() noexcept
    {
        try
        {
            PackEntries();
        }
        catch (...)
        {
            // Entries left waiting are passed on unwritten, so that the writer does not wait for them.
            {
                const std::lock_guard<std::mutex> lock(guard);
                for (Entry* entry : toPack)
                {
                    entry->ok = false;
                    entry->packed = true;
                }
                toPack.clear();
            }
            FailFromThread();
        }
    }

    void PackEntries()
    {
        z_stream deflater{};
        const bool ready = deflateInit2(&deflater, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8,
                                        Z_DEFAULT_STRATEGY) == Z_OK;
        struct EndDeflate
        {
            z_stream& stream;
            bool ready;
            ~EndDeflate()
            {
                if (ready) deflateEnd(&stream);
            }
        } endDeflate{deflater, ready};
        std::unique_lock<std::mutex> lock(guard);
        for (;;)
        {
            work.wait(lock, [&] { return ending || !toPack.empty(); });
            if (toPack.empty()) break;
            Entry& entry = *toPack.front();
            toPack.pop_front();
            if (!toPack.empty()) work.notify_one();
            // After a failure nothing more is written: entries are only passed on.
            const bool skip = failed;
            if (!skip)
                for (pal::ByteBuffer* buffer : {&entry.deflated, &entry.data})
                {
                    if (buffer == &entry.data && !entry.make) break;
                    if (spareSmall.empty()) break;
                    spareBytes -= spareSmall.back().capacity();
                    *buffer = std::move(spareSmall.back());
                    spareSmall.pop_back();
                }
            const bool made = static_cast<bool>(entry.make);
            if (made && !skip) ReserveForMaker(lock, entry);
            lock.unlock();
            bool ok = false;
            std::exception_ptr thrown;
            try
            {
                ok = !skip && ready && MakeEntry(entry) && PackEntry(entry, deflater);
            }
            catch (...)
            {
                ok = false;
                thrown = std::current_exception();
            }
            // The maker goes here, with what it owned.
            entry.make = nullptr;
            lock.lock();
            if (thrown && !firstFailure) firstFailure = thrown;
            if (ok && made)
            {
                // A made entry counts what it holds from now on, and the next is expected as large.
                const size_t weight = entry.data.capacity() + entry.deflated.capacity();
                bytes = bytes - entry.weight + weight;
                madeBytes = madeBytes - entry.weight + weight;
                entry.weight = weight;
                madeWeight = std::max(weight, MadeWeight);
            }
            if (ok) GiveBack(std::move(entry.data));
            if (!ok) failed = true;
            entry.ok = ok;
            entry.packed = true;
            if (&entry == order.front().get()) written.notify_one();
        }
    }

    // With the lock held: made entries have a bound of their own beside the caller's, as they are
    // handed over before their size is known. A maker starts once what it will likely make fits
    // within it beside the made entries on their way (the entry at the head of the order always
    // starts, so that the writer is never left waiting); it counts that much until it is made.
    void ReserveForMaker(std::unique_lock<std::mutex>& lock, Entry& entry)
    {
        roomLeft.wait(
            lock,
            [&] { return failed || &entry == order.front().get() || madeBytes + madeWeight <= MaxBytes; });
        bytes = bytes - entry.weight + madeWeight;
        entry.weight = madeWeight;
        madeBytes += madeWeight;
        entry.started = true;
    }

    // The bytes of an entry handed over without them.
    static bool MakeEntry(Entry& entry)
    {
        if (!entry.make) return true;
        entry.make(entry.data);
        entry.size = entry.data.size();
        return entry.size <= MaxEntryBytes;
    }

    static bool PackEntry(Entry& entry, z_stream& deflater)
    {
        entry.crc = crc32(0L, Z_NULL, 0);
        const unsigned char* bytes = entry.Bytes();
        const size_t size = entry.Size();
        for (size_t done = 0; done < size;)
        {
            const uInt piece = static_cast<uInt>(std::min<size_t>(size - done, 1u << 30));
            entry.crc = crc32(entry.crc, bytes + done, piece);
            done += piece;
        }
        if (deflateReset(&deflater) != Z_OK) return false;
        entry.deflated.resize(deflateBound(&deflater, size));
        deflater.next_in = const_cast<unsigned char*>(bytes);
        deflater.avail_in = static_cast<uInt>(size);
        deflater.next_out = entry.deflated.data();
        deflater.avail_out = static_cast<uInt>(entry.deflated.size());
        if (deflate(&deflater, Z_FINISH) != Z_STREAM_END) return false;
        entry.deflated.resize(deflater.total_out);
        return true;
    }

    void Write() noexcept
    {
        try
        {
            WriteEntries();
        }
        catch (...)
        {
            FailFromThread();
        }
    }

    void WriteEntries()
    {
        std::unique_lock<std::mutex> lock(guard);
        for (;;)
        {
            written.wait(lock, [&]
                         { return (ending && order.empty()) || (!order.empty() && order.front()->packed); });
            if (order.empty()) break;
            std::unique_ptr<Entry> entry = std::move(order.front());
            order.pop_front();
            const bool write = entry->ok && !failed;
            lock.unlock();
            bool ok = false;
            try
            {
                ok = write && WriteEntry(*entry);
            }
            catch (...)
            {
                ok = false;
            }
            lock.lock();
            GiveBack(std::move(entry->data));
            GiveBack(std::move(entry->deflated));
            bytes -= entry->weight;
            if (entry->started) madeBytes -= entry->weight;
            if (!ok) failed = true;
            // The caller and packers waiting to make an entry wait for room.
            roomLeft.notify_all();
        }
    }

    bool WriteEntry(const Entry& entry)
    {
        if (entry.piece)
        {
            // minizip deflates (or stores) a large entry's pieces as they come, and makes its CRC.
            if (entry.opens && !entry.Open(handle, false)) return false;
            if (!WriteBytes(handle, entry.data.data(), entry.data.size())) return false;
            return !entry.closes || zipCloseFileInZip(handle) == ZIP_OK;
        }
        const unsigned char* bytes = entry.store ? entry.Bytes() : entry.deflated.data();
        const size_t size = entry.store ? entry.Size() : entry.deflated.size();
        // A deflated entry goes in raw, as deflated with zlib's default level, a window of 2^15 and
        // memory level 8; a stored one as it is.
        if (!entry.Open(handle, !entry.store) || !WriteBytes(handle, bytes, size)) return false;
        return (entry.store ? zipCloseFileInZip(handle)
                            : zipCloseFileInZipRaw64(handle, entry.size, entry.crc)) == ZIP_OK;
    }

    zipFile handle;
    std::mutex guard;
    std::condition_variable work, written, roomLeft;
    // Entries by the order they were handed over, and those waiting for a packer.
    std::deque<std::unique_ptr<Entry>> order;
    std::deque<Entry*> toPack;
    size_t bytes = 0;
    // What the next made entry is expected to hold (the last one's weight), and what the made
    // entries on their way hold.
    size_t madeWeight = MadeWeight;
    size_t madeBytes = 0;
    // Buffers back from written entries, by size: pictures and the like, and markup.
    std::vector<pal::ByteBuffer> spareLarge, spareSmall;
    size_t spareBytes = 0;
    bool ending = false;
    std::atomic<bool> failed{false};
    std::exception_ptr firstFailure;
    std::thread writer;
    std::vector<std::thread> packers;
    // No thread could be started: the caller packs and writes, with a deflate stream of its own.
    bool onCaller = false;
    z_stream callerDeflater{};
    bool callerDeflaterReady = false;
    // The caller's own: the batch being gathered and buffers taken back for it.
    std::vector<std::unique_ptr<Entry>> batch;
    size_t batchBytes = 0;
    std::vector<pal::ByteBuffer> stashLarge, stashSmall;
};

Zip_Write_File::Zip_Write_File(const UnicodeString& path, bool create, const char* password_)
    : password(zipio::CopyText(password_))
{
    Open(path, create);
}

Zip_Write_File::Zip_Write_File(const UnicodeString* a, const UnicodeString* path, bool create,
                               const char* password_)
    : password(zipio::CopyText(password_)), first(a)
{
    if (!path) throw std::runtime_error("zipOpen");
    Open(*path, create);
}

void Zip_Write_File::Open(const UnicodeString& path, bool create)
{
    replace = std::make_unique<pal::SafeReplace>(path.u16());
    if (!replace->Ok()) throw std::runtime_error("zipOpen");
    if (!create)
    {
        // Entries are added to a copy, so that the archive is untouched until the new one is whole.
        std::error_code error;
        std::filesystem::copy_file(pal::ToUtf8(replace->ResolvedTarget()),
                                   pal::ToUtf8(replace->TemporaryPath()),
                                   std::filesystem::copy_options::overwrite_existing, error);
        if (error) throw std::runtime_error("zipOpen");
    }
    tempPath = UnicodeString(replace->TemporaryPath());
    if (!create) names = NamesIn(tempPath);
    zlib_filefunc64_def functions;
    zipio::FillUtf16FileFunctions(&functions);
    handle =
        zipOpen2_64(&tempPath, create ? APPEND_STATUS_CREATE : APPEND_STATUS_ADDINZIP, nullptr, &functions);
    if (!handle) throw std::runtime_error("zipOpen");
    try
    {
        pipeline = std::make_unique<Pipeline>(handle);
    }
    catch (const std::exception&)
    {
        zipClose(handle, nullptr);
        handle = nullptr;
        throw std::runtime_error("zipOpen");
    }
}

Zip_Write_File::~Zip_Write_File()
{
    // Only finish() puts the archive in place: one destroyed unfinished (an exception on its way)
    // is dropped.
    if (closed) return;
    try
    {
        abandon();
    }
    catch (...)
    {
    }
}

void Zip_Write_File::Fail(const char* step)
{
    failed = true;
    throw std::runtime_error(step);
}

void Zip_Write_File::begin_write_file(const char* name)
{
    begin_write_file(name, password.get());
}

void Zip_Write_File::begin_write_file(const char* name, const char* entryPassword)
{
    Begin(name, entryPassword, false);
}

void Zip_Write_File::begin_store_file(const char* name)
{
    Begin(name, password.get(), !password);
}

void Zip_Write_File::Begin(const char* name, const char* entryPassword, bool store)
{
    if (closed || failed || !name || !CloseEntry()) Fail("begin_write_file");
    // Readers would find only one of two entries of a name: a second is the save's failure.
    if (!names.insert(FoldedName(name)).second) Fail("begin_write_file");
    auto next = std::make_unique<Entry>();
    next->name = name;
    next->info = NowAsEntryInfo();
    next->store = store;
    next->password = zipio::CopyText(entryPassword);
    entry = std::move(next);
}

bool Zip_Write_File::CloseEntry()
{
    if (!entry) return !pipeline->Failed();
    if (entry->large)
    {
        const bool handed = HandPiece(true);
        entry.reset();
        return handed;
    }
    return pipeline->Hand(std::move(entry));
}

bool Zip_Write_File::HandPiece(bool last)
{
    auto piece = std::make_unique<Entry>();
    piece->piece = true;
    piece->opens = entry->size == 0;
    piece->closes = last;
    if (piece->opens)
    {
        piece->name = entry->name;
        piece->info = entry->info;
        piece->store = entry->store;
        piece->password = std::move(entry->password);
    }
    entry->size += entry->data.size();
    piece->data = std::move(entry->data);
    entry->data = pal::ByteBuffer();
    return pipeline->Hand(std::move(piece));
}

void Zip_Write_File::WritePieces(const unsigned char* bytes, size_t length)
{
    if (!entry->large)
    {
        // What was gathered, or kept by the caller, starts the first piece.
        entry->CopyKept();
        entry->large = true;
        entry->size = 0;
    }
    while (length > 0)
    {
        if (entry->data.size() == LargeEntry && !HandPiece(false)) Fail("write_file");
        if (entry->data.capacity() < LargeEntry)
        {
            pal::ByteBuffer buffer = pipeline->TakeBuffer(LargeEntry);
            buffer.reserve(LargeEntry);
            buffer.clear();
            Append(buffer, entry->data.data(), entry->data.size());
            entry->data = std::move(buffer);
        }
        const size_t take = std::min(length, LargeEntry - entry->data.size());
        Append(entry->data, bytes, take);
        bytes += take;
        length -= take;
    }
}

void Zip_Write_File::write_file(void* buffer, unsigned int length)
{
    if (closed || failed || !entry || entry->make || (!buffer && length)) Fail("write_file");
    const uint64_t before = entry->large ? entry->size + entry->data.size() : entry->Size();
    if (before + length > MaxEntryBytes) Fail("write_file");
    if (length == 0) return;
    const auto* bytes = static_cast<const unsigned char*>(buffer);
    try
    {
        if (entry->large || before + length > LargeEntry)
        {
            WritePieces(bytes, length);
            return;
        }
        entry->CopyKept();
        if (entry->data.capacity() < entry->data.size() + length && entry->data.empty())
        {
            entry->data = pipeline->TakeBuffer(length);
            // New memory gets room to spare, so that it serves later entries of about this size.
            if (entry->data.capacity() < length) entry->data.reserve(length + length / 4);
        }
        Append(entry->data, bytes, length);
    }
    catch (const std::bad_alloc&)
    {
        Fail("write_file");
    }
}

void Zip_Write_File::write_file_lasting(const void* buffer, unsigned int length)
{
    if (!entry || entry->large || entry->make || entry->Size() > 0 || length == 0 || length > LargeEntry)
    {
        write_file(const_cast<void*>(buffer), length);
        return;
    }
    if (closed || failed || !buffer) Fail("write_file");
    entry->lasting = static_cast<const unsigned char*>(buffer);
    entry->lastingSize = length;
}

void Zip_Write_File::write_file_made(EntryMaker make)
{
    if (closed || failed || !entry || entry->make || !make) Fail("write_file");
    if (entry->store || entry->large || entry->Size() > 0)
    {
        pal::ByteBuffer bytes;
        make(bytes);
        if (bytes.size() > MaxEntryBytes) Fail("write_file");
        if (!bytes.empty()) write_file(bytes.data(), static_cast<unsigned>(bytes.size()));
        return;
    }
    entry->make = std::move(make);
}

void Zip_Write_File::write_text_file(const char* name, const UnicodeString& text, bool bom)
{
    begin_write_file(name, password.get());
    std::vector<unsigned char> bytes;
    bytes.reserve(2 * text.Length() + 2);
    if (bom)
    {
        bytes.push_back(0xFF);
        bytes.push_back(0xFE);
    }
    for (int i = 0; i < text.Length(); ++i)
    {
        char16_t unit = text.c_str()[i];
        bytes.push_back(static_cast<unsigned char>(unit & 0xFF));
        bytes.push_back(static_cast<unsigned char>(unit >> 8));
    }
    write_file(bytes.data(), static_cast<unsigned>(bytes.size()));
}

void Zip_Write_File::abandon()
{
    failed = true;
    finish();
}

std::exception_ptr Zip_Write_File::failure() const
{
    return threadFailure;
}

bool Zip_Write_File::finish()
{
    if (closed) return finished;
    closed = true;
    const bool handed = !failed && CloseEntry();
    entry.reset();
    if (failed) pipeline->Abandon();
    const bool written = pipeline->Finish() && handed;
    threadFailure = pipeline->FirstFailure();
    const bool closedWell = zipClose(handle, nullptr) == ZIP_OK;
    handle = nullptr;
    pipeline.reset();
    // Without a commit the temporary file goes and the target stays as it was.
    finished = !failed && written && closedWell && replace->Commit();
    replace.reset();
    return finished;
}
