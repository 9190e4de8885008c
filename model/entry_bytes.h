#pragma once
// What the bytes of a picture or a view state must be when an entry of another kind holds them
// (a line of the index of shared entries, SharedEntries): a picture decodes, a view state parses
// as the viewer's block. Documents and snippets may be any bytes.

#include <cstddef>
#include <string_view>

#include "platform/rtl/uninitialized.h"

class PictureCheck;

// Bytes that begin as a JPEG does (its start-of-image marker), as other tools write snapshots: the
// picture check reads them as a JPEG or as nothing. Whether they are one is IsPicture's question.
bool IsJpegPicture(const void* data, size_t size);
// A JPEG that the JPEG library decodes, or a PNG that the PNG reader decodes: headers and sizes are
// read first, and each is decoded once, nothing kept.
bool IsPicture(const pal::ByteBuffer& bytes);
// Whether bytes held by an entry of another kind are of `kind` (EntryKind: "png", "vs", ...);
// pictures through `pictures` when given, so that equal bytes are decoded once.
bool BytesAreOfKind(std::string_view kind, const pal::ByteBuffer& bytes, PictureCheck* pictures = nullptr);
