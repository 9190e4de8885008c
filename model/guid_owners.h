#pragma once
// One GUID, one owner: entries are named by GUIDs, so no two topics of a store, and no two
// viewpoints or a viewpoint and a topic, share one (compared without case), and each has the shape
// of a GUID. Run on a store once its entries are read, and before any is written.

class TLCommentFile;

// Gives a GUID of its own to every topic and viewpoint that repeats one held before it (in store
// order) or has no GUID's shape. A braced topic GUID becomes the GUID it spells, unless that is
// taken. A topic keeps its snapshot and view state; a topic's own view that is a comment's viewpoint
// follows that viewpoint. True when a topic got a new GUID (not only its braces dropped).
bool OwnGuids(TLCommentFile& store);
