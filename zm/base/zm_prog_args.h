#pragma once
// The program's arguments, parsed from the process's command line when the library is loaded,
// and file names completed with the program's folder.

#include <cstddef>

#include "zm/base/zm_path.h"

// Share modes of path_sopen, numbered as the C runtime's _sopen numbers them.
#ifndef _SH_DENYRW
#define _SH_DENYRW 0x10
#define _SH_DENYWR 0x20
#define _SH_DENYRD 0x30
#define _SH_DENYNO 0x40
#endif

// The tokens of the command line, each a malloc'ed copy, followed by a null entry; the first is the
// program's path. Built when the library is loaded, freed when it is unloaded. win_argv is null
// when the command line is empty.
extern int win_argc;
extern char16_t** win_argv;

// Finds the next token from cursor: tokens are separated by runs of blanks (the space only); a token
// beginning with a double quote runs to the next double quote or the end of the line, without the
// quotes; a quote inside an unquoted token is an ordinary character; there is no escape. Returns
// where to continue, with *token and *length set, or null when no token is left.
const char16_t* next_command_token(const char16_t* cursor, const char16_t** token, size_t* length);
// Builds win_argc / win_argv from GetCommandLineW(), freeing a vector built before.
void parse_command_line();
void free_command_line();

// The first argument after the program's path made of '-' or '/', the letter (case-sensitive) and
// more: the text behind the letter. Null when there is none.
char16_t* get_prog_arg(char letter);

// fullPath (ZM_MAX_PATH characters) receives the drive and folder of win_argv[0] joined with the
// name and extension of fileName ('\' and '/' both separate; '/' is written). A result that would
// not fit leaves fullPath empty. Returns fullPath.
char16_t* make_full_file_name(char16_t* fullPath, const char16_t* fileName);
// True when the path names a drive and a folder ("C:\data\x.txt"), or is an absolute path of this
// system ("/data/x.txt"), where the root stands in for the drive.
bool is_full_file_name(const char16_t* path);
// Opens make_full_file_name(fileName) with POSIX open flags; a file created gets the mode 0666 less
// the umask. The descriptor, or -1.
int path_open(const char16_t* fileName, int openFlags);
// The same with a share mode. Share modes are advisory here (flock): _SH_DENYRW holds the file
// exclusively, _SH_DENYWR and _SH_DENYRD shared; a conflicting path_sopen fails with -1 (EACCES),
// an open that asks for no share mode is not stopped.
int path_sopen(const char16_t* fileName, int openFlags, int shareFlags);
