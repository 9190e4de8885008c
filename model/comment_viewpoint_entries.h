#pragma once
// The pictures and view states of comment viewpoints, kept as named entries beside the topics'
// own: "<viewpoint GUID>.png" (PNG bytes) and "<viewpoint GUID>.vs" (the viewer's view state),
// under the same prefix. Bytes another entry of the save holds already are named in its index
// instead (SharedEntryWriter). The rest of a viewpoint is in "comments.xml".

#include <cstdint>
#include <memory>
#include <vector>

#include "archive/shared_entries.h"
#include "archive/shared_entry_writer.h"
#include "model/tl_comment_file.h"

// Writes the entries of every comment viewpoint, and every viewpoint kept on a topic that no
// comment took, that has a picture or a non-empty view state, in store order; false at the first
// write that fails (the caller reports it).
bool SaveCommentViewpointEntries(TLCommentFile& store, SharedEntryWriter& writer);
// Gives every viewpoint of the store the viewer's handle, and those with entries (above) the
// picture and view state found for them; a missing, empty or short entry leaves that part empty.
void LoadCommentViewpointEntries(TLCommentFile& store, SharedEntries& entries, void* pid);

// A view state entry read through `entries`: its own copy, or null when missing, damaged or empty.
std::unique_ptr<std::vector<uint8_t>> ReadViewStateEntry(SharedEntries& entries, const UnicodeString& name);
