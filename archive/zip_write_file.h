#pragma once
// Writes a zip archive of deflated entries (minizip). The archive is built in a temporary file
// beside the target and put in its place only when it was finished without error, so a failed
// save leaves the previous file whole. Entries carry UTF-8 names (the language-encoding flag) and
// the time they were written. Failures throw std::runtime_error naming the step: "zipOpen",
// "begin_write_file", "write_file"; a second entry of a name the archive holds (ASCII letters
// without case, as readers look entries up) fails begin_write_file. Entries are deflated and
// written on threads of the writer while the caller goes on: a failure there (an exception
// included) is reported by the next step or by finish(). Only the writer thread writes into the
// archive; a large entry travels to it in pieces as it comes, so memory stays bounded.

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <set>
#include <string>

#include <minizip/zip.h>

#include "archive/zip_file_io.h"
#include "platform/rtl/uninitialized.h"
#include "platform/rtl/ustring.h"
#include "platform/win32/safe_replace.h"

class Zip_Write_File
{
public:
    // create: a new archive; otherwise entries are added to a copy of the existing one.
    Zip_Write_File(const UnicodeString& path, bool create, const char* password);
    // The same on `path`; `a` is only kept.
    Zip_Write_File(const UnicodeString* a, const UnicodeString* path, bool create, const char* password);
    // Abandons the archive unless finish() was called: nothing replaces the target unfinished.
    ~Zip_Write_File();
    Zip_Write_File(const Zip_Write_File&) = delete;
    Zip_Write_File& operator=(const Zip_Write_File&) = delete;

    void begin_write_file(const char* name);
    void begin_write_file(const char* name, const char* password);
    // An entry whose bytes are kept as they are, for data that is compressed already (PNG).
    // With a password the entry is deflated like any other.
    void begin_store_file(const char* name);
    void write_file(void* buffer, unsigned int length);
    // An entry's bytes whole, which the caller keeps unchanged until the archive is finished or
    // abandoned: they are taken without a copy.
    void write_file_lasting(const void* buffer, unsigned int length);
    void write_text_file(const char* name, const UnicodeString& text, bool bom);
    // The entry's bytes, which `make` puts into the empty buffer it is given on a thread of the
    // writer, later; the entry keeps its place in the archive. `make` owns what it reads, or reads
    // only what stays unchanged until the archive is finished or abandoned. What it throws fails
    // the archive (failure() gives it). A stored entry, or one with bytes already, is made here.
    using EntryMaker = std::function<void(pal::ByteBuffer&)>;
    void write_file_made(EntryMaker make);

    // Finishes the archive and puts it in place of the target; false when that failed or a step
    // failed before (the target is then untouched). Later calls answer the same.
    bool finish();
    // Drops what was written; the target stays as it was.
    void abandon();
    // The first exception a thread of the writer met (an entry maker's), if any.
    std::exception_ptr failure() const;

private:
    struct Entry;
    struct Pipeline;

    void Open(const UnicodeString& target, bool create);
    [[noreturn]] void Fail(const char* step);
    // Hands the entry being written to the pipeline, if any; false when the pipeline failed.
    bool CloseEntry();
    void Begin(const char* name, const char* entryPassword, bool store);
    // A large entry's bytes, gathered into pieces that go to the writer thread as they fill.
    void WritePieces(const unsigned char* bytes, size_t length);
    // Hands the piece gathered to the pipeline; false when the pipeline failed.
    bool HandPiece(bool last);

    zipFile handle = nullptr;
    zipio::OwnedText password;
    const UnicodeString* first = nullptr;

    // The temporary file the archive is built in, put in place of the target by finish().
    std::unique_ptr<pal::SafeReplace> replace;
    UnicodeString tempPath;
    bool failed = false;
    bool closed = false;
    bool finished = false;
    // The entry being written: its bytes are gathered, then deflated on worker threads and
    // written into the archive in order by a writer thread.
    std::unique_ptr<Entry> entry;
    std::unique_ptr<Pipeline> pipeline;
    std::exception_ptr threadFailure;
    // The names of the archive's entries as readers look them up (ASCII letters without case).
    std::set<std::string> names;
};
