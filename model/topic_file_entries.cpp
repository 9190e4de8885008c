#include "model/topic_file_entries.h"

#include <memory>

#include "archive/tlf_entry.h"
#include "model/model_text.h"
#include "model/topic.h"

namespace
{

bool WriteEntry(TLFWriter& writer, const UnicodeString& name, const pal::ByteBuffer& bytes)
{
    if (bytes.size() > UINT32_MAX) return false;
    uint8_t none = 0;
    return writer.begin_write_tlf(name.c_str()) &&
           writer.write_tlf(bytes.empty() ? &none : const_cast<unsigned char*>(bytes.data()),
                            static_cast<uint32_t>(bytes.size()));
}

pal::SharedBytes ReadEntry(TLFReader& reader, const UnicodeString& name)
{
    TMemoryStream bytes;
    if (ReadTlfEntry(reader, name, kMaxDocumentEntry, bytes) != TlfEntry::Read) return nullptr;
    pal::SharedBytes shared = bytes.Shared();
    return shared ? shared : std::make_shared<const pal::ByteBuffer>();
}

UnicodeString DocumentEntry(const Topic& topic, size_t index)
{
    return topic.Guid + u".document" + UnicodeString(std::to_string(index).c_str());
}

} // namespace

bool SaveTopicFileEntries(TLCommentFile& store, TLFWriter& writer)
{
    for (Topic* topic : store.Topics)
    {
        if (!IsGuidShape(topic->Guid)) continue;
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

void LoadTopicFileEntries(TLCommentFile& store, TLFReader& reader)
{
    for (Topic* topic : store.Topics)
    {
        for (size_t i = 0; i < topic->DocumentReferences.size(); ++i)
            topic->DocumentReferences[i]->Content = ReadEntry(reader, DocumentEntry(*topic, i));
        if (topic->BimSnippet) topic->BimSnippet->Content = ReadEntry(reader, topic->Guid + u".snippet");
    }
}
