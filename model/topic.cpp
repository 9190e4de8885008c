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

void Topic::RenewCommentGuid(Comment& comment)
{
    const UnicodeString old = comment.Guid;
    comment.Guid = CreateGuidString();
    // The answers follow a GUID that named this comment alone: none names no comment, and one that
    // another comment shares may have named that one.
    bool alone = !old.IsEmpty();
    for (const auto& other : Comments)
        alone = alone && (other.get() == &comment || !SameGuid(other->Guid, old));
    if (alone)
        for (const auto& other : Comments)
            if (other->ReplyToComment == old) other->ReplyToComment = comment.Guid;
    auto named = CommentsByGuid.find(old);
    if (named != CommentsByGuid.end() && named->second == &comment)
    {
        CommentsByGuid.erase(named);
        CommentsByGuid[comment.Guid] = &comment;
    }
}
