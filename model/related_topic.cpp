/*
 * Builds and parses "title (GUID)" related-topic texts, and rewrites stored texts into the current
 * reference of the topic they name.
 */
#include "model/related_topic.h"

#include <string>
#include <unordered_map>

#include "model/model_text.h"
#include "model/tl_comment_file.h"
#include "model/topic.h"

UnicodeString RelatedTopicReference(const Topic& topic)
{
    return topic.Title + u" (" + topic.Guid + u")";
}

UnicodeString RelatedTopicGuid(const UnicodeString& entry)
{
    const std::u16string& text = entry.u16();
    size_t open = text.rfind(u" (");
    // A text that does not end in ")" or has no " (" counts as a bare GUID; the last " (" is used,
    // so "A (b) (X)" gives "X".
    if (text.empty() || text.back() != u')' || open == std::u16string::npos) return entry;
    return UnicodeString(text.substr(open + 2, text.size() - open - 3));
}

bool RefersToTopic(const UnicodeString& entry, const UnicodeString& guid)
{
    return SameGuid(RelatedTopicGuid(entry), guid);
}

void RestoreRelatedTopics(TLCommentFile& store, size_t firstTopic)
{
    std::unordered_map<std::u16string, Topic*> byGuid;
    for (size_t i = firstTopic; i < store.Topics.size(); ++i)
    {
        Topic* topic = store.Topics[i];
        if (topic->RelatedTopics.empty()) continue;
        // The map is built once, over all topics, and only when a topic from firstTopic on has
        // related texts; emplace keeps the first topic with each GUID.
        if (byGuid.empty())
            for (Topic* any : store.Topics)
                byGuid.emplace(GuidKey(any->Guid), any);
        for (UnicodeString& related : topic->RelatedTopics)
        {
            auto it = byGuid.find(GuidKey(RelatedTopicGuid(related)));
            if (it != byGuid.end()) related = RelatedTopicReference(*it->second);
        }
    }
}
