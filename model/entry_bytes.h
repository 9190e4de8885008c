#pragma once
// What the bytes of a picture or a view state must be when an entry of another kind holds them
// (a line of the index of shared entries, SharedEntries): a picture decodes, a view state parses
// as the viewer's block. Documents and snippets may be any bytes.

#include <cstddef>
#include <string_view>

#include "platform/rtl/uninitialized.h"

// A JPEG by its start-of-image marker, as other tools write snapshots (no reader of ours decodes
// one; the BCF export keeps it as it is).
bool IsJpegPicture(const void* data, size_t size);
// A JPEG, or a PNG that the picture reader decodes.
bool IsPicture(const pal::ByteBuffer& bytes);
// Whether bytes held by an entry of another kind are of `kind` (EntryKind: "png", "vs", ...).
bool BytesAreOfKind(std::string_view kind, const pal::ByteBuffer& bytes);
