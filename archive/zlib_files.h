#pragma once
// Whole-file compression with zlib (a bare deflate stream, no zip container). Each answers a zlib
// status: 0 (Z_OK) when done, -1 (Z_ERRNO) on a read or write error or a file that could not be
// opened, -3 (Z_DATA_ERROR) for damaged or cut-off input, or the failing initialisation code.

#include <cstdio>

int zip(FILE* source, FILE* dest, int level);
int zip(const char16_t* source, const char16_t* dest, int level);
int unzip(FILE* source, FILE* dest);
int unzip(const char16_t* source, const char16_t* dest);
// Between two handles of the in-house file layer (zmfl_read, zmfl_write).
int unzip_into_from(int dest, int source);
