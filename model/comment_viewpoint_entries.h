#pragma once
// The pictures and view states of comment viewpoints, kept as named entries beside the topics'
// own: "<viewpoint GUID>.png" (PNG bytes) and "<viewpoint GUID>.vs" (the viewer's view state),
// under the same prefix. The rest of a viewpoint is in "comments.xml".

#include "archive/tlf_reader.h"
#include "archive/tlf_writer.h"
#include "model/tl_comment_file.h"

// Writes the entries of every comment viewpoint, and every viewpoint kept on a topic that no
// comment took, that has a picture or a non-empty view state, in store order; false at the first
// write that fails (the caller reports it).
bool SaveCommentViewpointEntries(TLCommentFile& store, TLFWriter& writer);
// Gives every viewpoint of the store the viewer's handle, and those with entries (above) the
// picture and view state found for them; a missing, empty or short entry leaves that part empty.
void LoadCommentViewpointEntries(TLCommentFile& store, TLFReader& reader, void* pid);
