#pragma once
// FNV-1 style hashes of the library: h = h * 16777619, then h ^= character. The 64-bit forms start
// from the 32-bit offset basis and use the 32-bit prime in 64-bit arithmetic (not the published
// 64-bit FNV). A null text adds nothing.

#include <cstdint>

// Starting value of the 32-bit hashes (0x811C9DC5).
extern unsigned empty_hash;

// Narrow texts: bytes whose signed value is 33 or more; wide texts: units above 32 except U+00B7.
unsigned calc_hash(const char* s);
unsigned calc_hash(const char16_t* s);
unsigned calc_hash__(unsigned h, const char* s);
unsigned calc_hash__(unsigned h, const char16_t* s);
unsigned calc_hash_hash(const char* a, const char* b);
unsigned calc_ihash(const char* s);
unsigned calc_ihash__(unsigned h, const char* s);
unsigned calc_ihash(const char16_t* s);
unsigned calc_ihash__(unsigned h, const char16_t* s);

// Every byte or unit.
unsigned calc_add_hash(unsigned h, const char* s);
unsigned calc_add_hash(unsigned h, const char16_t* s);
unsigned calc_add_ihash(unsigned h, const char* s);
unsigned calc_add_ihash(unsigned h, const char16_t* s);
unsigned calc_add_hash(unsigned h, unsigned v);

uint64_t calc_hash64(const char* s);
uint64_t calc_hash64(const char16_t* s);
uint64_t calc_add_hash64(uint64_t h, const char* s);
uint64_t calc_add_hash64(uint64_t h, const char16_t* s);
uint64_t calc_hash64_lower(const char* s);
uint64_t calc_hash64_lower(const char16_t* s);
uint64_t calc_hash_hash64(const char* a, const char* b);
uint64_t calc_hash_hash64(const char16_t* a, const char16_t* b);
uint64_t calc_add_hash64(uint64_t h, double x);
uint64_t calc_add_hash64(uint64_t h, bool b);
