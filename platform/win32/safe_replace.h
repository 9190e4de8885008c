#pragma once
// Replacing a file safely, for every saver (settings, memory-buffered files, the container, the
// zip archives): the new content goes to a temporary file beside the target, is flushed, and the
// temporary file is renamed over the target, so a reader sees the old or the new file, never
// half of one, and a failed save leaves the old file whole and no temporary file. The temporary
// file is "<target>.ambrelon.<host>.<pid>.<start>.tmp", named after the process that writes it (a
// number after "ambrelon" while that name is in the way; for a target whose name is too long for
// that, the start of its name and a checksum of the whole name stand for it). One left behind by
// an interrupted save is removed by the next save of the same target: where the file system has
// locks, when nobody holds its lock; where it has none, when its process has ended on this host.
//
// A symbolic link is followed: the file it points to is replaced and the link stays a link. The
// old file's permission bits and creation time carry over to the new one (a new file gets the
// usual ones). The rename goes through MoveFileExW, so the share modes of open handles and a
// read-only target are honoured as they are for any move.

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/win32/win_types.h"

namespace pal
{

class SafeReplace
{
public:
    // Resolves the target and creates the temporary file beside it; Ok() tells whether that
    // worked (GetLastError has the reason when not).
    explicit SafeReplace(std::u16string_view target);
    // Without a successful Commit the temporary file goes.
    ~SafeReplace();
    SafeReplace(const SafeReplace&) = delete;
    SafeReplace& operator=(const SafeReplace&) = delete;

    bool Ok() const { return m_handle != INVALID_HANDLE_VALUE; }
    // The temporary file, open for writing (shared for reading and writing, so another library
    // may also write it by its path).
    HANDLE Handle() const { return m_handle; }
    const std::u16string& TemporaryPath() const { return m_temporary; }
    // The file that will be replaced: the target with its links followed.
    const std::u16string& ResolvedTarget() const { return m_target; }

    // Writes all of the bytes to the temporary file.
    bool Write(const void* data, size_t size);
    // Flushes and closes the temporary file, gives it the old file's permission bits and creation
    // time, and renames it over the target. False with the last error set; the old file is then
    // untouched and the temporary file gone.
    bool Commit();

private:
    void Discard();
    void Unlock();

    std::u16string m_target;
    std::u16string m_temporary;
    HANDLE m_handle = INVALID_HANDLE_VALUE;
    // A lock on the temporary file that tells other saves its writer is still at work.
    int m_lock = -1;
};

// The whole replacement in one call: the file at path gets exactly these bytes.
bool ReplaceFileContents(std::u16string_view path, const void* data, size_t size);

} // namespace pal
