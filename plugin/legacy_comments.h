#pragma once
// The binary comments file of the plugin's first versions: annotations with a 3D label, a
// discussion, the objects they show and a camera. Imported into topics, never written.

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <vector>

#include "platform/rtl/handle_stream.h"
#include "platform/rtl/ustring.h"
#include "sdk/viewer_records.h"

class CommentFile;
class Plugin;

namespace old
{

struct CommentText
{
    UnicodeString Text;
    UnicodeString Author;
};

// One annotation; Position.id is the labelled object.
struct Comment
{
    UnicodeString Title;
    UnicodeString Author;
    std::vector<CommentText> Texts;
    viewer::RelativePos Position{};
    viewer::CameraPos Camera{};
    std::vector<uint64_t> Ids;
    bool Bottom = false;
};

// A comments file that cannot be opened, ends early, holds an impossible count or is of another
// version.
class LegacyFormatError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// Little-endian reads that throw LegacyFormatError when the file cannot be opened or ends early.
// Every count read is checked against what is left of the file before anything is allocated: a
// negative count or one the rest of the file cannot hold throws as well.
class InFile
{
public:
    explicit InFile(const UnicodeString& path);
    ~InFile();

    int32_t ReadInt();
    UnicodeString ReadString();
    uint64_t ReadUInt64();
    double ReadDouble();
    uint8_t ReadByte();
    CommentText ReadText();
    Comment ReadComment();
    // The whole file: version 1 or 2 (anything else throws) and its annotations.
    std::vector<Comment> ReadFile(int32_t& version);

private:
    void Read(void* buffer, int64_t size);
    // A count of items of at least itemSize bytes each that the rest of the file can hold.
    int32_t ReadCount(int64_t itemSize);

    int m_fd = -1;
    std::unique_ptr<THandleStream> m_file;
    int64_t m_left = 0;
};

// Reads the whole file at `file` (label points of version 1 in the viewer's unit); false, with
// `comments` untouched, when it cannot be opened, ends early or is of another version.
bool ReadCommentsFile(const UnicodeString& file, void* pid, std::vector<Comment>& comments);

} // namespace old

// Imports annotations into a store (which the caller has emptied), replaying each one's view in
// the viewer through the plugin object so that its topic gets the viewer's view state; the user's
// view comes back at the end. An object the model lacks leaves only the label's GUID empty.
class LegacyImporter
{
public:
    LegacyImporter(CommentFile& store, Plugin& plugin);

    void Import(std::vector<old::Comment>& comments);
    // Reads the comments file at `file` and imports it; false when the file cannot be read, and
    // then no topic is made.
    bool Load(const UnicodeString& file);

private:
    CommentFile& m_store;
    Plugin& m_plugin;
};

// The import of the comments file at `file` into `store`: LegacyImporter::Load.
bool load_old_comments(const UnicodeString& file, Plugin* plugin, CommentFile* store);
