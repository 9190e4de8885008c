#pragma once
// Splitting a text into lines in place.

// Ends every line of the text at its line feed (the feed becomes a terminator) and returns a
// malloc'ed array of pointers to the lines (free it with free()); *count = number of feeds + 1,
// *longest = length of the longest line. Null when the array cannot be allocated (*count set all
// the same, *longest 0). A null text reads as "".
char** line_no_length(int* count, int* longest, char* text);
char16_t** line_no_length(int* count, int* longest, char16_t* text);
