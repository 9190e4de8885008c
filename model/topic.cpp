/*
 * Each topic points its GUID back at itself on construction, so that assigning the GUID can tell
 * the holding list which topic changed; the destructor detaches the topic from that list and
 * clears the non-owning look-up maps.
 */
#include "model/topic.h"

#include "model/model_text.h"
#include "model/topic_vector.h"

Topic::Topic()
{
    Guid.m_topic = this;
}

Topic::~Topic()
{
    // A topic deleted while a list still holds it leaves the list.
    if (Guid.m_list) Guid.m_list->Abandon(this);
    ViewpointsByGuid.clear();
    CommentsByGuid.clear();
}

Comment* Topic::GetComment(uint32_t position) const
{
    return position < Comments.size() ? Comments[position].get() : nullptr;
}

UnicodeString Topic::GetLabelsString() const
{
    UnicodeString text;
    for (const UnicodeString& label : Labels)
    {
        // The two-space gap goes only between labels: {"A", "B"} gives "• A  • B".
        if (!text.IsEmpty()) text += u"  ";
        text += u"\u2022 ";
        text += label;
    }
    return text;
}

TMemoryStream* Topic::GetActiveCommentImage() const
{
    return ActiveComment ? ActiveComment->GetViewpointImage() : nullptr;
}
