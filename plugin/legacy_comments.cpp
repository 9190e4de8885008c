/*
 * Reads the binary comments file of the first versions and turns it into topics. InFile keeps
 * m_left, the count of unread bytes, and checks every read and every count against it. ReadFile
 * then reads down through ReadComment and ReadText in file order. ReadCommentsFile turns any
 * failure into false and scales version-1 positions. LegacyImporter::Import makes one topic per
 * annotation. Before capturing each topic it replays that annotation's selection, visibility and
 * camera in the viewer, starting each time from the view state saved at the start.
 */
#include "plugin/legacy_comments.h"

#include <unistd.h>

#include <cstring>

#include "model/comment.h"
#include "model/comment_file.h"
#include "model/topic.h"
#include "platform/rtl/file_utils.h"
#include "platform/rtl/regular_file.h"
#include "plugin/plugin.h"
#include "plugin/viewer_list.h"
#include "sdk/viewer_api.h"

namespace old
{

namespace
{

// The smallest records: a text (word and two empty strings) and an annotation.
constexpr int64_t kTextSize = 4 + 4 + 4;
// The fields in ReadComment's order add up to 136 bytes: leading int, title and author counts,
// texts count, object id, three coordinates, ten camera doubles, flag byte, ids count, Bottom and
// two skipped bytes. ReadFile therefore allows at most 7 annotations when 1000 bytes are left.
constexpr int64_t kCommentSize = 4 + 4 + 4 + 4 + 8 + 3 * 8 + 10 * 8 + 1 + 4 + 1 + 2;

} // namespace

InFile::InFile(const UnicodeString& path)
{
    // Only a regular file is read: a pipe picked in the dialog would hold the viewer until
    // something wrote to it, and a device reads without end.
    m_fd = pal::OpenRegularFile(pal::RtlPathToNative(path));
    // A path that is not a regular file or cannot be opened fails here, before any stream is made.
    if (m_fd < 0) throw LegacyFormatError("cannot open the comments file");
    m_file = std::make_unique<THandleStream>(m_fd);
    m_left = m_file->Size();
    // A negative size means the stream could not report one. The descriptor is closed here because
    // a constructor that throws never reaches the destructor.
    if (m_left < 0)
    {
        close(m_fd);
        throw LegacyFormatError("cannot open the comments file");
    }
}

InFile::~InFile()
{
    close(m_fd);
}

void InFile::Read(void* buffer, int64_t size)
{
    // Both checks come before the stream is touched. The length is passed on as an int, so
    // anything above INT32_MAX is refused even if the file is that long.
    if (size > m_left || size > INT32_MAX) throw LegacyFormatError("the comments file ends early");
    // An empty string reads zero bytes and must not be passed to the stream.
    if (size == 0) return;
    if (m_file->Read(buffer, static_cast<int>(size)) != size)
        throw LegacyFormatError("the comments file ends early");
    // m_left drops only after a full read, so it always equals the bytes still unread, which
    // ReadCount relies on.
    m_left -= size;
}

int32_t InFile::ReadInt()
{
    uint8_t b[4];
    Read(b, 4);
    // Little-endian, with b[0] as the low byte. b[3] is widened to unsigned before the 24-bit
    // shift so a high byte does not shift into an int's sign. The result is then reinterpreted, so
    // FF FF FF FF reads as -1.
    return static_cast<int32_t>(b[0] | b[1] << 8 | b[2] << 16 | static_cast<uint32_t>(b[3]) << 24);
}

uint64_t InFile::ReadUInt64()
{
    uint8_t b[8];
    Read(b, 8);
    uint64_t value = 0;
    // Starts from b[7], so after eight shifts b[0] is the lowest byte: 01 00 00 00 00 00 00 00
    // gives 1.
    for (int i = 7; i >= 0; --i)
        value = value << 8 | b[i];
    return value;
}

double InFile::ReadDouble()
{
    const uint64_t bits = ReadUInt64();
    double value;
    // memcpy copies the 64 bits into the double as they are, with no numeric conversion.
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

uint8_t InFile::ReadByte()
{
    uint8_t b;
    Read(&b, 1);
    return b;
}

int32_t InFile::ReadCount(int64_t itemSize)
{
    const int32_t count = ReadInt();
    // Dividing instead of multiplying keeps the check from overflowing. With 10 bytes left and
    // itemSize 2, 5 is the largest count accepted and 6 throws, all before anything is allocated.
    if (count < 0 || count > m_left / itemSize) throw LegacyFormatError("impossible count");
    return count;
}

UnicodeString InFile::ReadString()
{
    // A string is a count of UTF-16 units followed by two bytes per unit, low byte first: 41 00 is
    // u'A'.
    const int32_t count = ReadCount(2);
    std::vector<uint8_t> bytes(static_cast<size_t>(count) * 2);
    Read(bytes.data(), static_cast<int64_t>(bytes.size()));
    std::u16string text(static_cast<size_t>(count), u'\0');
    for (int32_t i = 0; i < count; ++i)
        text[i] = static_cast<char16_t>(bytes[2 * i] | bytes[2 * i + 1] << 8);
    return UnicodeString(text);
}

CommentText InFile::ReadText()
{
    // Each text record starts with an int that is read and dropped.
    ReadInt();
    CommentText text;
    text.Text = ReadString();
    text.Author = ReadString();
    return text;
}

Comment InFile::ReadComment()
{
    ReadInt();
    Comment comment;
    comment.Title = ReadString();
    comment.Author = ReadString();
    // Each text needs at least 12 bytes, so 120 bytes left allow at most 10 texts.
    const int32_t texts = ReadCount(kTextSize);
    comment.Texts.reserve(texts);
    for (int32_t i = 0; i < texts; ++i)
        comment.Texts.push_back(ReadText());
    comment.Position.id = ReadUInt64();
    comment.Position.x = ReadDouble();
    comment.Position.y = ReadDouble();
    comment.Position.z = ReadDouble();
    for (double& value : comment.Camera.values)
        value = ReadDouble();
    comment.Camera.flag = ReadByte();
    const int32_t ids = ReadCount(8);
    comment.Ids.reserve(ids);
    for (int32_t i = 0; i < ids; ++i)
        comment.Ids.push_back(ReadUInt64());
    // Any non-zero byte sets Bottom; the two bytes after it are read only to keep the position in
    // the file.
    comment.Bottom = ReadByte() != 0;
    ReadByte();
    ReadByte();
    return comment;
}

std::vector<Comment> InFile::ReadFile(int32_t& version)
{
    version = ReadInt();
    if (version != 1 && version != 2) throw LegacyFormatError("unknown version");
    // The second header int is read and dropped; the annotation count after it is checked against
    // the 136-byte minimum.
    ReadInt();
    const int32_t count = ReadCount(kCommentSize);
    std::vector<Comment> comments;
    comments.reserve(count);
    for (int32_t i = 0; i < count; ++i)
        comments.push_back(ReadComment());
    return comments;
}

} // namespace old

namespace old
{

bool ReadCommentsFile(const UnicodeString& file, void* pid, std::vector<Comment>& comments)
{
    try
    {
        InFile in(file);
        int32_t version = 0;
        std::vector<Comment> read = in.ReadFile(version);
        if (version == 1)
        {
            // Only the label point is scaled; the camera values are kept as read.
            const double factor = get_unit_factor(pid);
            for (Comment& comment : read)
            {
                comment.Position.x *= factor;
                comment.Position.y *= factor;
                comment.Position.z *= factor;
            }
        }
        comments = std::move(read);
        return true;
    }
    catch (...)
    {
        // A LegacyFormatError, or a stream that failed under the reader: nothing is imported.
        return false;
    }
}

} // namespace old

LegacyImporter::LegacyImporter(CommentFile& store, Plugin& plugin) : m_store(store), m_plugin(plugin) {}

void LegacyImporter::Import(std::vector<old::Comment>& comments)
{
    // The view is saved once and restored before each annotation. Each replay therefore starts
    // from the user's view instead of the previous annotation's, and the final restore gives that
    // view back.
    void* pid = m_plugin.pid;
    std::vector<uint8_t> saved;
    m_plugin.GetViewState(saved);
    for (old::Comment& annotation : comments)
    {
        Topic* topic = m_store.CreateTopic();
        // An annotation with no author is credited to the current user, as each text below is.
        topic->CreationAuthor = annotation.Author.IsEmpty() ? m_plugin.CurrentUser().Name : annotation.Author;
        topic->Title = annotation.Title;
        auto label = std::make_unique<Tooltip>();
        label->X = annotation.Position.x;
        label->Y = annotation.Position.y;
        label->Z = annotation.Position.z;
        viewer::ObjectInfo2 info{};
        get_object_info2(pid, &annotation.Position.id, &info, 1);
        // info starts zeroed, so when the viewer gives no guid for the object the label's IfcGuid
        // stays empty.
        label->IfcGuid = info.guid ? UnicodeString(info.guid) : UnicodeString();
        label->Bottom = annotation.Bottom;
        topic->Tooltip = std::move(label);
        for (size_t i = 0; i < annotation.Texts.size(); ++i)
        {
            const old::CommentText& text = annotation.Texts[i];
            // Only a first text by the annotation's own author becomes the description. With texts
            // by A then B under author A, A's text is the description and B's a comment. If B's
            // text comes first, both become comments.
            if (i == 0 && text.Author == annotation.Author)
            {
                topic->Description = text.Text;
                continue;
            }
            Comment* comment = m_store.CreateComment(topic);
            comment->Author = text.Author.IsEmpty() ? m_plugin.CurrentUser().Name : text.Author;
            comment->CommentText = text.Text;
        }
        m_plugin.SetViewState(saved);
        viewer::select(pid, m_plugin.selected_id, false);
        if (!annotation.Ids.empty())
            select_many(pid, annotation.Ids.data(), static_cast<uint32_t>(annotation.Ids.size()), 2);
        set_visible_object(pid, annotation.Position.id, 1);
        // Objects the model lacks make the viewer raise; the others are shown all the same.
        ShowObjects(pid, annotation.Ids, 1);
        set_camera_pos(pid, &annotation.Camera);
        // Captured after the selection, visibility and camera are set, so the topic gets this
        // annotation's view.
        m_plugin.CaptureNewTopic(topic, false);
    }
    m_plugin.SetViewState(saved);
    // After the last restore the viewer is redrawn once for the whole import.
    invalidate(pid);
}

bool LegacyImporter::Load(const UnicodeString& file)
{
    // A file that cannot be read imports nothing; the view is still given back and redrawn.
    std::vector<old::Comment> comments;
    const bool read = old::ReadCommentsFile(file, m_plugin.pid, comments);
    Import(comments);
    return read;
}

bool load_old_comments(const UnicodeString& file, Plugin* plugin, CommentFile* store)
{
    // A temporary importer over *store and *plugin, so both pointers must be non-null.
    return LegacyImporter(*store, *plugin).Load(file);
}
