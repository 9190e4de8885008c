#pragma once
// The binary comments file of the plugin's first versions: annotations with a 3D label, a
// discussion, the objects they show and a camera. Imported into topics, never written.

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/rtl/file_stream.h"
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

// Little-endian reads that throw the integer 1 when the file cannot be opened or ends early. Every
// count read is checked against what is left of the file before anything is allocated: a
// negative count or one the rest of the file cannot hold throws 1 as well.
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
    // The whole file: version 1 or 2 (anything else throws 1) and its annotations.
    std::vector<Comment> ReadFile(int32_t& version);

private:
    void Read(void* buffer, int64_t size);
    // A count of items of at least itemSize bytes each that the rest of the file can hold.
    int32_t ReadCount(int64_t itemSize);

    std::unique_ptr<TFileStream> m_file;
    int64_t m_left = 0;
};

// Reads the whole file at `file` (label points of version 1 in the viewer's unit); false, with
// `comments` untouched, when it cannot be opened, ends early or is of another version.
bool ReadCommentsFile(const UnicodeString& file, void* pid, std::vector<Comment>& comments);

} // namespace old

// Imports the annotations into `store` (which the caller has emptied), replaying each one's view
// so that its topic gets the viewer's view state; the user's view comes back at the end. An object
// the model lacks leaves only the label's GUID empty.
void import_old_comments(std::vector<old::Comment>& comments, Plugin* plugin, CommentFile* store);

// Reads the comments file at `file` and imports it into `store`; false when the file cannot be
// read, and then no topic is made.
bool load_old_comments(const UnicodeString& file, Plugin* plugin, CommentFile* store);
