#pragma once
// Path, search and file helpers on Windows-style paths held in wide buffers of ZM_MAX_PATH
// characters. '\' and '/' both separate; a separator the helpers add is '/'. A drive prefix
// ("C:") is kept as text by the pure string functions; the file system does not know drives
// (an absolute path beginning with a separator stands for a full name with its drive).

#include "platform/rtl/ustring.h"
#include "zm/base/find_file.h"

constexpr int ZM_MAX_PATH = 260;

// Part flags of extract_from_path.
constexpr int ZM_PATH_DRIVE = 1;
constexpr int ZM_PATH_DIR = 2;
constexpr int ZM_PATH_NAME = 4;
constexpr int ZM_PATH_EXT = 8;

// Splitting and merging (each part cut at 255 characters).
struct ZM_PATH_PARTS
{
    std::u16string drive, dir, name, ext;
};
ZM_PATH_PARTS split_path(const char16_t* path);
// Writes at most ZM_MAX_PATH - 1 characters and the terminator.
char16_t* merge_path(char16_t* out, const char16_t* drive, const char16_t* dir, const char16_t* name,
                     const char16_t* ext);

char16_t* to_path(char16_t* path);
char16_t* normalize_path(char16_t* out, const char16_t* path);
char16_t* get_current_dir(char16_t* out);
char16_t* change_file_and_ext(char16_t* out, const char16_t* path, const char16_t* name, const char16_t* ext);
char16_t* add_dir(char16_t* out, const char16_t* path, const char16_t* dir);
char* del_dir(char* out, const char* path, char* removed);
char16_t* del_dir(char16_t* out, const char16_t* path, char16_t* removed);
char16_t* extract_from_path(char16_t* out, const char16_t* path, int parts);
char16_t* get_file_name_ptr(char16_t* path);
const char16_t* get_file_name_ptr(const char16_t* path);
char16_t* strip_invalid_chars(char16_t* text);
// Windows-1250 path to wide: the number of characters written (at most max - 1, terminated).
int path_ansi_to_wide(char16_t* out, const char* path, int max);

int make_dir(const char16_t* path);
bool make_directories(const char16_t* path, bool endsInFileName);
int set_current_dir(const char16_t* path);
int change_dir(const char16_t* path);
char16_t* extend_path_to_current(char16_t* path);
char16_t* repaire_path(char16_t* path);
char16_t* extend_filename_to_current_path(char16_t* path);
bool drive_nb_ready(int drive);
bool drive_ready(char16_t letter);
bool check_full_name_ready(const char16_t* path);
char16_t* make_backup_dir_file_name(char16_t* out, const char16_t* dir, const char16_t* file,
                                    const char16_t* ext);
bool get_temporary_filename(char16_t* out, const char16_t* prefix);

// File tests built on Find_File.
bool find_cd_rom(char16_t* letter);
bool is_file(const char16_t* path, int attributes);
int file_size(const char16_t* path, int attributes);
int file_size_kb(const char16_t* path, int attributes);
int file_size_date_time(const char16_t* path, int attributes, ZM_DATE* date, ZM_TIME* time);
bool file_enable_exclusive_open(const char16_t* path);
bool create_file(const char16_t* path);
bool remove_dir_files(const char16_t* dir, const char16_t* pattern);
bool remove_directory_with_files(const UnicodeString& dir);
