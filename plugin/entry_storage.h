#pragma once
// The plugin's entries of a topic store, in the viewer's project file and in the plugin's own
// containers: the document "comments.xml", per topic "<GUID>.png" and "<GUID>.vs", then the
// pictures and view states of comment viewpoints, then the topics' files. The document and each
// topic's entries are the layout that earlier versions and other readers follow, found by name:
// each is written under its own name, always. Bytes that several of the others hold (and bytes
// equal to a topic's picture or view state) are written once, the other names listed in
// "shared_entries.txt", which earlier readers never read. An own container gets the document
// last, built meanwhile; readers find entries by name, whatever their order. A line of the index
// that cannot be used costs only its own name (SharedEntries): the load goes on, and tells how
// many of the names its records need came without their bytes.

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <utility>
#include <vector>

#include "platform/rtl/ustring.h"

class TLCommentFile;
class TLFReader;
class TLFWriter;
class TMemoryStream;

// A failure of reading or writing the plugin's entries, reported by the operation that met it.
class EntryStorageError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

class EntryStorage
{
public:
    // Documents of a version above `documentVersion` are refused.
    explicit EntryStorage(int32_t documentVersion);

    // Adds the own topics document's topics to the store; false when its version is refused. An
    // unreadable document raises.
    bool LoadDocument(TLCommentFile& store, TMemoryStream* stream) const;
    void SaveDocument(TLCommentFile& store, TMemoryStream* stream) const;

    // What a read or a write came to: the text key of the failure to report (null: none).
    struct Outcome
    {
        const char* failure = nullptr;
        // Topics, viewpoints or comments whose GUIDs repeated another's or were no GUIDs got new
        // ones.
        bool renewedGuids = false;
        // Names of pictures, view states or files that the records need and that came without
        // their bytes (the log says which and why), and whether the index itself could not be
        // read.
        size_t lostEntries = 0;
        bool indexLost = false;
        // The titles and GUIDs of the topics that have a picture (their own or a viewpoint's) that
        // decodes neither as a PNG nor as a JPEG: kept as it came.
        std::vector<std::pair<UnicodeString, UnicodeString>> damagedPictures;
        // There was no document: nothing was read.
        bool documentMissing = false;
    };
    // Reads the entries into the store (empty); viewpoints get the viewer handle `pid`.
    Outcome ReadEntries(TLCommentFile& store, TLFReader& reader, void* pid) const;
    // Writes every entry of the store; stops at the first the writer refuses.
    Outcome SaveEntries(TLCommentFile& store, TLFWriter& writer) const;

private:
    int32_t m_documentVersion;
};
