#pragma once
// Related-topic texts: a topic names another by "title (GUID)", or by the bare GUID while no topic
// of the store has it. GUIDs are compared without regard to letter case.

#include <cstddef>

#include "platform/rtl/ustring.h"

class TLCommentFile;
class Topic;

// "title (GUID)" with the topic's title and GUID of now.
UnicodeString RelatedTopicReference(const Topic& topic);
// The GUID in a related-topic text: "title (GUID)" gives GUID, a bare GUID itself.
UnicodeString RelatedTopicGuid(const UnicodeString& entry);
// Whether the text names the topic of that GUID.
bool RefersToTopic(const UnicodeString& entry, const UnicodeString& guid);
// Turns the related texts of the topics from firstTopic on that name a topic of the store (the
// first with that GUID) into that topic's reference; the others stay as they are.
void RestoreRelatedTopics(TLCommentFile& store, size_t firstTopic);
