#pragma once
// One GUID, one owner: entries are named by GUIDs, so no two topics, viewpoints or comments of a
// store share one (compared without case), and each has the shape of a GUID. Run on a store once
// its entries are read, and before any is written.

#include <vector>

#include "platform/rtl/ustring.h"

class TLCommentFile;

// A GUID given in place of another, and why.
struct GuidRenewal
{
    enum class Of
    {
        Topic,
        Viewpoint,
        Comment
    };
    enum class Why
    {
        // Another topic, viewpoint or comment held it first.
        Repeated,
        // It has no GUID's shape.
        NotAGuid,
        // Braces or spaces around a GUID: it is now the GUID they spelled.
        Spelled
    };
    Of of;
    Why why;
    UnicodeString from;
    UnicodeString to;
};

// Gives a GUID of its own to every topic, viewpoint and comment that repeats one held before it
// (topics first, then viewpoints, then comments, each in store order) or has no GUID's shape. A
// braced or spaced GUID becomes the GUID it spells, unless that is taken. A topic keeps its
// snapshot and view state; a topic's own view that is a comment's viewpoint follows that viewpoint;
// answers follow a comment that was renewed for its shape, and stay with the first of comments that
// repeat a GUID. Linear in the store's size. Answers each renewal.
std::vector<GuidRenewal> OwnGuids(TLCommentFile& store);

// The GUID a braced or spaced text spells, in registry form; empty when it spells none.
UnicodeString SpelledGuid(const UnicodeString& text);
