#pragma once
// Free functions over 0-terminated Windows-1250 texts and, where a twin exists, UTF-16 texts.
// Functions that edit a text work in place and return it; the caller provides the room for what
// is inserted. Space and digit classes come from w1250_ctype.

#include <cstdint>

#include "platform/rtl/ustring.h"
#include "zm/base/zm_codepage.h"
#include "zm/base/zm_hash.h"

class TStrings;

// Upper-cases ASCII a-z and the Mazovia Polish letters; every other byte maps to itself.
extern const unsigned char polish_to_upper_seq[256];

// Editing in place.
char* delete_char(char* s, int i);
char* insert_char(char* s, unsigned c, int i);
char16_t* insert_char(char16_t* s, unsigned c, int i);
char* del_chr(char* s, char c);
char* remove_chars(char* s, char a, char b);
void remove_chars(UnicodeString& s, char16_t a, char16_t b);
char* replace_chars(char* s, char from, char to);
char* str_chr_from_to(char* s, char from, char to);
char* remove_all_spaces(char* s);
char* remove_duplicate_spaces(char* s);
void remove_multiple_spaces(UnicodeString& s, int from, int to);
char* change_end_line_to_space(char* s);
char* change_comma_into_period(char* s);
char* clear_all_commas(char* dst, char* src);
char* trim_right(char* s);
char16_t* wtrim_right(char16_t* s);
char* trim(char* s);
char16_t* wtrim(char16_t* s);
char* center_string(char* s, int width);
int insert_spaces_at_end(char* s, int size);
char* str_set_empty(char* s);
char16_t* str_set_empty(char16_t* s);

// Copying and joining; sizes count the destination's room, the terminator included.
char* str_n_cpy(char* dst, const char* src, int size);
char16_t* wcs_n_cpy(char16_t* dst, const char16_t* src, int size);
char* strcpy_and_norm(char* dst, const char* src, unsigned long long n);
char* str_n_cat(char* dst, const char* src, int size);
char* strcpycat(char* dst, const char* a, const char* b);
char16_t* wcscpycat(char16_t* dst, const char16_t* a, const char16_t* b);
// The texts after size end with a null pointer.
char* str_n_cpycat(char* buf, int size, ...);
char16_t* wcs_n_cpycat(char16_t* buf, int size, ...);
char* strdup_n_cpycat(const char* first, ...);
char* strdup_n_cat(char* s, ...);
char* str_copy_expand(char* dst, char* src, int width);
// Heap copies released with free; null gives null.
char* str_dup(const char* s);
char16_t* wcs_dup(const char16_t* s);
void* memdup(const void* p, unsigned n);
void* malloc_max(unsigned long long min, unsigned long long start, unsigned long long* got);

// Positions and words.
char* skip_space(char* s);
const char* skip_spaces(const char* s);
char* skip_spaces(char* s);
char* skip_till_space(char* s);
char* backskip_spaces(char* s, int i);
char* backskip_till_space(char* s, int i);
int len_without_spaces(const char* s);
int find_next_word(char* s, int i);
int find_prev_word(char* s, int i);
char* del_next_word(char* s, int i);
int del_prev_word(char* s, int i);
bool str_start_with(const char* s, const char* prefix);
bool stri_start_with(const char* s, const char* prefix);

// Comparing: null-safe (two nulls 0, a null below a non-null).
int str_cmp(const char* a, const char* b);
int wcs_cmp(const char16_t* a, const char16_t* b);
int str_icmp(const char* a, const char* b);
int wcs_icmp(const char16_t* a, const char16_t* b);
int str_ptr_cmp(const void* a, const void* b);
int to_upper_pl(int c);
char* str_pl_to_upper(char* dst, const char* src, int n);
int strcmp_pl_i_dig(const char* a, const char* b);

// Numbers and numerals.
char* put_commas(char* s, int width);
char16_t* put_commas(char16_t* s, int width);
int edit_commas(char* s, int* caret);
char* str_to_hex(char* dst, const char* src, int n);
char* hex_to_str(char* dst, const char* src);
int roman2arabic(const char* s);
double double_from_str(const UnicodeString& s);
TStrings* cut_search_mask(const UnicodeString& s);

// Word wrap and tokens. Flags: 1 line feeds become spaces, 2 break spaces become line feeds,
// 4 (without 1) a line feed is a forced line end.
int how_many_lines(char* s, int width, int flags);
char** cut_string(char* s, int width, int* count);
char** cut_string_ext(char* s, int width, int* count, int flags);
char** cut_chr_string(const char* s, int width, int* count, const char* breaks, int extra);
char16_t** cut_chr_string(const char16_t* s, int width, int* count, const char16_t* breaks, int extra);
void free_cut_string(char** lines);
void free_cut_string(char16_t** lines);
// One tokenization at a time: the state is process-wide.
void set_word_string(char* s, int max_len, char* delims, int caret);
char* get_word_string(int* len, int* caret_in_token);
