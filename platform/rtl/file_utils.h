#pragma once
// File-name helpers and simple file-system calls of the class library's SysUtils.
// The name helpers accept '\' and '/' as separators (and keep a drive "C:" as text); the ones
// that add a separator write '/'. The file-system calls use the real POSIX file system: paths
// go to it as UTF-8 with '\' turned into '/'.

#include "platform/rtl/ustring.h"

constexpr char16_t PathDelim = u'/';
constexpr char16_t DriveDelim = u':';

UnicodeString ExtractFileName(const UnicodeString& fileName);
// The folder part with its trailing separator ("" when there is none).
UnicodeString ExtractFilePath(const UnicodeString& fileName);
// The folder part without its trailing separator, except for a root ("/", "C:\").
UnicodeString ExtractFileDir(const UnicodeString& fileName);
// The extension with its dot ("" when the name has none).
UnicodeString ExtractFileExt(const UnicodeString& fileName);
UnicodeString ChangeFileExt(const UnicodeString& fileName, const UnicodeString& extension);
UnicodeString IncludeTrailingPathDelimiter(const UnicodeString& s);
UnicodeString ExcludeTrailingPathDelimiter(const UnicodeString& s);
UnicodeString IncludeTrailingBackslash(const UnicodeString& s);
UnicodeString ExcludeTrailingBackslash(const UnicodeString& s);
bool IsPathDelimiter(const UnicodeString& s, int index);

// True for an existing file that is not a folder.
bool FileExists(const UnicodeString& fileName);
bool DirectoryExists(const UnicodeString& directory);
// Creates the folder and its missing parents; EInOutError for an empty name.
bool ForceDirectories(const UnicodeString& directory);
bool CreateDir(const UnicodeString& directory);
bool RemoveDir(const UnicodeString& directory);
bool DeleteFile(const UnicodeString& fileName);
// Fails when newName exists, as the original platform's rename does.
bool RenameFile(const UnicodeString& oldName, const UnicodeString& newName);
UnicodeString GetCurrentDir();

namespace pal
{
// A path for the POSIX calls: UTF-8 with '\' turned into '/'.
std::string RtlPathToNative(const UnicodeString& path);
} // namespace pal
