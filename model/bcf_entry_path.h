#pragma once
// Where a file that a BCF markup names (an internal document or BIM snippet) sits in the archive:
// its reference is a path relative to the topic's folder.

#include <optional>

#include "platform/rtl/ustring.h"

// The entry name of `reference` read from the folder `folder`: "." and ".." segments resolved,
// separators '/'. None for a name that is empty, absolute, has a drive or scheme (':'), a
// backslash, control characters or empty segments, or climbs above the archive's root.
std::optional<UnicodeString> BcfEntryPath(const UnicodeString& folder, const UnicodeString& reference);
