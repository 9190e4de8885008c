#pragma once
// The archive engine: zip archives read (Zip_File) and written (Zip_Write_File) over minizip and
// zlib, whole-file compression (zlib_files.h), and named entries over zip archives
// (FileTLFReader, FileTLFWriter, ReadTlfEntry, WriteTlfEntry). It knows nothing of topics.
//
// Threads
// - The caller's thread owns every object of this layer: it makes, uses and destroys a reader or a
//   writer, and only it calls their functions. No object may be used by two threads at once;
//   Zip_File::Another() is the one call other threads may make while the caller reads.
// - Read-ahead workers (FileTLFReader::read_ahead): up to three threads, one fewer than the
//   processors the caller's thread may run on (none on one processor), each with a reader of its
//   own (Zip_File::Another), inflate and check the announced entries in order. Every reader of one
//   reading reads the file that reading opened, through its one descriptor (pread, which any
//   thread may do): a file renamed over the path meanwhile is never read. What they read
//   waits until the caller takes it: at most 32 MiB waits before they pause, and no entry above
//   16 MiB is read ahead. An entry the caller asks for before a worker started it, and one a
//   worker could not read, are read by the caller as always; a worker that fails ends, leaving the
//   entries to the others and to the caller.
//   Workers end with the reader, or when read_ahead is called again.
// - Writer threads (Zip_Write_File): packers (up to four, one fewer than the processors the
//   caller's thread may run on, at least one) take CRCs and deflate entries; one writer thread
//   puts them into the archive in the order the caller handed them over. The caller
//   goes on meanwhile and waits only while 8 MiB or 1,024 entries are on their way. Only the
//   writer thread touches the archive until finish(): an entry above 4 MiB is not gathered whole,
//   it travels to the writer thread in pieces of 4 MiB through the same queue, and the writer
//   thread deflates them as it writes them. An entry handed over as a maker (write_file_made) is
//   made by the packer that deflates it, keeping its place; a maker starts only when what it will
//   likely hold (as much as the last made entry) fits within 8 MiB beside the made entries on
//   their way, unless its entry is the next to be written. The maker reads only what it owns or what the
//   caller leaves unchanged until the archive is finished or abandoned. Two entries of one name
//   (ASCII letters without case, as the readers look them up) are refused: the second fails.
// - Threads that cannot be started (the system's limit): their work runs on the caller's thread.
//   Fewer read-ahead workers, or none, leave the entries to the caller; without the writer thread
//   or any packer the caller packs and writes each entry as it hands it over.
// - Failures: no exception leaves a thread. A worker's failure leaves its entries to the caller; a
//   packer's or the writer thread's failure (an exception included, a maker's among them) marks
//   the archive failed, and the caller's next step or finish() reports it; failure() then gives
//   the first exception. Nothing replaces the target file unless
//   finish() succeeded on the caller's thread.
// - Abandon: abandon(), a failed step, or destroying a writer unfinished stops the threads, drops
//   what was on its way and leaves the target as it was; destroying a reader stops its workers
//   (each finishes the entry it is at) before the archive is closed.

#include "archive/file_tlf_reader.h"
#include "archive/file_tlf_writer.h"
#include "archive/tlf_entry.h"
#include "archive/zip_file.h"
#include "archive/zip_write_file.h"
