#pragma once
// The files that a topic's internal document references and BIM snippet named in a BCF archive,
// kept as named entries beside the topics' own, under the same prefix:
// "<topic GUID>.document<n>" for the n-th document reference (from 0) and "<topic GUID>.snippet".
// The references themselves are in "comments.xml". A file that several references name is one
// entry, the others named in the index (SharedEntryWriter).

#include "archive/shared_entries.h"
#include "archive/shared_entry_writer.h"
#include "model/tl_comment_file.h"

// Writes an entry for every reference and snippet that holds a file, in store order; false at the
// first write that fails (the caller reports it). Topics not named by a GUID have no entries.
bool SaveTopicFileEntries(TLCommentFile& store, SharedEntryWriter& writer);
// Gives every reference and snippet the file found for it; a missing or damaged entry gives none.
void LoadTopicFileEntries(TLCommentFile& store, SharedEntries& entries);
