#pragma once
// Base64 (RFC 4648 alphabet, '=' padding, no line breaks). Each returns a new buffer that the
// caller deletes.

#include "zm/base/zm_buff.h"

// Four characters per three bytes; a final group of one or two bytes gives two or three characters
// and the padding. No terminating 0.
ZmBuff* base64_encode(const unsigned char* data, unsigned n);
// Reads at most n characters and stops at the first '=' or at any character outside the alphabet;
// a final group of two or three characters gives one or two bytes, a single one nothing.
ZmBuff* base64_decode(const unsigned char* text, unsigned n);
