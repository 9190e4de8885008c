/*
 * The files held by each topic's document references and BIM snippet are saved and loaded as named
 * entries, one per file, named from the topic's GUID and the reference's position; shared reading
 * and writing go through SharedEntries and SharedEntryWriter.
 */
#include "model/topic_file_entries.h"

#include <memory>

#include "archive/tlf_entry.h"
#include "model/model_text.h"
#include "model/topic.h"

namespace
{

bool WriteEntry(SharedEntryWriter& writer, const UnicodeString& name, const pal::ByteBuffer& bytes)
{
    return writer.Write(name, bytes.data(), bytes.size(), EmptyEntry::Written);
}

pal::SharedBytes ReadEntry(SharedEntries& entries, const UnicodeString& name)
{
    pal::SharedBytes bytes;
    // Anything but a clean read, an entry over the document limit included, gives null.
    return entries.Read(name, kMaxDocumentEntry, bytes) == TlfEntry::Read ? bytes : nullptr;
}

UnicodeString DocumentEntry(const Topic& topic, size_t index)
{
    // The third reference of topic G is stored as "G.document2".
    return topic.Guid + u".document" + UnicodeString(std::to_string(index).c_str());
}

} // namespace

bool SaveTopicFileEntries(TLCommentFile& store, SharedEntryWriter& writer)
{
    for (Topic* topic : store.Topics)
    {
        if (!IsGuidShape(topic->Guid)) continue;
        // References without content write nothing.
        for (size_t i = 0; i < topic->DocumentReferences.size(); ++i)
            if (const auto& content = topic->DocumentReferences[i]->Content;
                content && !WriteEntry(writer, DocumentEntry(*topic, i), *content))
                return false;
        if (topic->BimSnippet && topic->BimSnippet->Content &&
            !WriteEntry(writer, topic->Guid + u".snippet", *topic->BimSnippet->Content))
            return false;
    }
    return true;
}

void LoadTopicFileEntries(TLCommentFile& store, SharedEntries& entries)
{
    for (Topic* topic : store.Topics)
    {
        for (size_t i = 0; i < topic->DocumentReferences.size(); ++i)
            topic->DocumentReferences[i]->Content = ReadEntry(entries, DocumentEntry(*topic, i));
        if (topic->BimSnippet) topic->BimSnippet->Content = ReadEntry(entries, topic->Guid + u".snippet");
    }
}
