/*
 * Serves FormatMessageW from a fixed table of error texts. FindMessage scans kMessages for the
 * code; FormatMessageW appends CR LF and copies the text either into the caller's buffer or into a
 * new LocalAlloc block whose address goes out through buffer. Source, language and insert
 * arguments are ignored, so the same text comes back for any languageId.
 */
#include "platform/win32/format_message.h"

#include <cstring>
#include <string>

#include "platform/win32/command_line.h"
#include "platform/win32/kernel.h"

namespace
{

// One entry: an error code and its text without the closing CR LF.
struct MessageText
{
    DWORD code;
    const char16_t* text;
};

// Searched front to back, so if a code were listed twice the first text would be the one returned.
constexpr MessageText kMessages[] = {
    {ERROR_SUCCESS, u"The operation completed successfully."},
    {ERROR_INVALID_FUNCTION, u"Incorrect function."},
    {ERROR_FILE_NOT_FOUND, u"The file cannot be found."},
    {ERROR_PATH_NOT_FOUND, u"The path cannot be found."},
    {ERROR_TOO_MANY_OPEN_FILES, u"Too many files are open."},
    {ERROR_ACCESS_DENIED, u"Access is denied."},
    {ERROR_INVALID_HANDLE, u"The handle is invalid."},
    {ERROR_NOT_ENOUGH_MEMORY, u"Not enough memory is available to process this command."},
    {ERROR_BAD_FORMAT, u"The format is not valid."},
    {ERROR_INVALID_ACCESS, u"The access code is invalid."},
    {ERROR_INVALID_DATA, u"The data is invalid."},
    {ERROR_OUTOFMEMORY, u"Not enough memory is available to complete this operation."},
    {ERROR_INVALID_DRIVE, u"The drive cannot be found."},
    {ERROR_CURRENT_DIRECTORY, u"The folder cannot be removed."},
    {ERROR_NOT_SAME_DEVICE, u"The file cannot be moved to a different disk drive."},
    {ERROR_NO_MORE_FILES, u"There are no more files."},
    {ERROR_WRITE_PROTECT, u"The media is write protected."},
    {ERROR_NOT_READY, u"The device is not ready."},
    {ERROR_BAD_LENGTH, u"The length is not valid."},
    {ERROR_SEEK, u"The requested position on the disk cannot be found."},
    {ERROR_WRITE_FAULT, u"The device cannot be written to."},
    {ERROR_READ_FAULT, u"The device cannot be read from."},
    {ERROR_GEN_FAILURE, u"A device attached to the system is not functioning."},
    {ERROR_SHARING_VIOLATION, u"The file is being used by another process."},
    {ERROR_LOCK_VIOLATION, u"Another process has locked a portion of the file."},
    {ERROR_HANDLE_EOF, u"The end of the file has been reached."},
    {ERROR_HANDLE_DISK_FULL, u"The disk is full."},
    {ERROR_NOT_SUPPORTED, u"The request is not supported."},
    {ERROR_FILE_EXISTS, u"The file exists."},
    {ERROR_CANNOT_MAKE, u"The folder or file cannot be created."},
    {ERROR_INVALID_PARAMETER, u"The parameter is incorrect."},
    {ERROR_BROKEN_PIPE, u"The pipe has been ended."},
    {ERROR_OPEN_FAILED, u"The device or file cannot be opened."},
    {ERROR_BUFFER_OVERFLOW, u"The file name is too long."},
    {ERROR_DISK_FULL, u"There is not enough space on the disk."},
    {ERROR_CALL_NOT_IMPLEMENTED, u"This function is not supported on this system."},
    {ERROR_INSUFFICIENT_BUFFER, u"The data area passed to a system call is too small."},
    {ERROR_INVALID_NAME, u"The file name, folder name or volume label syntax is incorrect."},
    {ERROR_MOD_NOT_FOUND, u"The module cannot be found."},
    {ERROR_PROC_NOT_FOUND, u"The procedure cannot be found."},
    {ERROR_NEGATIVE_SEEK, u"The file pointer cannot be set before the start of the file."},
    {ERROR_DIR_NOT_EMPTY, u"The folder is not empty."},
    {ERROR_NOT_LOCKED, u"The segment is already unlocked."},
    {ERROR_BAD_PATHNAME, u"The path is not valid."},
    {ERROR_LOCK_FAILED, u"The lock request could not be performed."},
    {ERROR_BUSY, u"The resource is in use."},
    {ERROR_ALREADY_EXISTS, u"The file cannot be created because it already exists."},
    {ERROR_ENVVAR_NOT_FOUND, u"The environment option cannot be found."},
    {ERROR_FILENAME_EXCED_RANGE, u"The file name or extension is too long."},
    {ERROR_MORE_DATA, u"More data is available."},
    {ERROR_NO_MORE_ITEMS, u"No more data is available."},
    {ERROR_DIRECTORY, u"The folder name is invalid."},
    {ERROR_INVALID_ADDRESS, u"The address is invalid."},
    {ERROR_ARITHMETIC_OVERFLOW, u"Arithmetic result exceeded 32 bits."},
    {ERROR_OPERATION_ABORTED, u"The operation has been aborted."},
    {ERROR_IO_PENDING, u"An overlapped operation is in progress."},
    {ERROR_NOACCESS, u"Invalid access to a memory location."},
    {ERROR_INVALID_FLAGS, u"The flags are invalid."},
    {ERROR_FILE_INVALID, u"The volume for a file has been altered and the file is no longer valid."},
    {ERROR_BADDB, u"The configuration registry database is corrupt."},
    {ERROR_BADKEY, u"The configuration registry key is invalid."},
    {ERROR_CANTOPEN, u"The configuration registry key cannot be opened."},
    {ERROR_CANTREAD, u"The configuration registry key cannot be read."},
    {ERROR_CANTWRITE, u"The configuration registry key cannot be written."},
    {ERROR_REGISTRY_CORRUPT, u"A registry file is corrupt."},
    {ERROR_REGISTRY_IO_FAILED, u"A registry input or output operation failed."},
    {ERROR_KEY_DELETED, u"The registry key has been marked for deletion."},
};

// A linear scan; nullptr for a code with no entry, which FormatMessageW turns into
// ERROR_MR_MID_NOT_FOUND.
const char16_t* FindMessage(DWORD code)
{
    for (const MessageText& m : kMessages)
        if (m.code == code) return m.text;
    return nullptr;
}

} // namespace

DWORD FormatMessageW(DWORD flags, LPCVOID source, DWORD messageId, DWORD languageId, LPWSTR buffer,
                     DWORD size, va_list* arguments)
{
    (void)source;
    (void)languageId;
    (void)arguments;
    // The call must ask for the system table and no other source: FROM_SYSTEM together with
    // FROM_STRING or FROM_HMODULE is refused as well. IGNORE_INSERTS, ARGUMENT_ARRAY and the width
    // mask pass without effect.
    if (!(flags & FORMAT_MESSAGE_FROM_SYSTEM) ||
        (flags & (FORMAT_MESSAGE_FROM_STRING | FORMAT_MESSAGE_FROM_HMODULE)))
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    const char16_t* found = FindMessage(messageId);
    if (!found)
    {
        SetLastError(ERROR_MR_MID_NOT_FOUND);
        return 0;
    }
    // For example, ERROR_FILE_NOT_FOUND's text has 25 characters, and 27 with CR LF.
    std::u16string text = std::u16string(found) + u"\r\n";
    // Bytes to copy, terminator included: for the 27-character example, (27 + 1) * 2 = 56.
    size_t bytes = (text.size() + 1) * sizeof(char16_t);
    if (flags & FORMAT_MESSAGE_ALLOCATE_BUFFER)
    {
        // Here buffer is the address of the caller's LPWSTR, so it must not be null.
        if (!buffer)
        {
            SetLastError(ERROR_INVALID_PARAMETER);
            return 0;
        }
        // size is not consulted on this path; the block holds exactly the text and its terminator,
        // and the caller owns it afterwards.
        auto* block = static_cast<LPWSTR>(LocalAlloc(LMEM_FIXED, bytes));
        if (!block)
        {
            SetLastError(ERROR_NOT_ENOUGH_MEMORY);
            return 0;
        }
        std::memcpy(block, text.c_str(), bytes);
        *reinterpret_cast<LPWSTR*>(buffer) = block;
        // The count excludes the terminator: 27 in the example.
        return static_cast<DWORD>(text.size());
    }
    // size counts characters with the terminator, so the example needs at least 28; when it is
    // short nothing is written.
    if (!buffer || size < text.size() + 1)
    {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    std::memcpy(buffer, text.c_str(), bytes);
    return static_cast<DWORD>(text.size());
}
