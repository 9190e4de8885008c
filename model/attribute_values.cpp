/*
 * Walks every text of a topic store that a save writes as an XML attribute, and keeps such texts
 * within the attribute's UTF-8 byte limit. ForEachAttributeValue hands each value by reference to
 * the callback with a label and the GUID of its topic, comment or viewpoint (empty for store-wide
 * lists, defaults and the project id), reaching viewpoints through VisitViewpoint.
 * UnitsInAttribute counts how many UTF-16 units fit the limit without splitting a surrogate pair.
 * FitsAttribute and KeepToAttributeLimit either compare that count with the length or cut the text
 * to it.
 */
#include "model/attribute_values.h"

#include <algorithm>

#include "model/bim_snippet.h"
#include "model/comment.h"
#include "model/document_reference.h"
#include "model/tl_comment_file.h"
#include "model/topic.h"
#include "model/viewpoint.h"
#include "platform/xml/xml_intf.h"

namespace
{

using Visit = std::function<void(const char16_t* what, const UnicodeString& owner, UnicodeString& value)>;

// A viewpoint's GUID and the components it holds by GUID (IfcGuid attributes).
void VisitViewpoint(Viewpoint& viewpoint, const Visit& visit)
{
    // Copied before the first visit, which may rewrite viewpoint.Guid, so every value below is
    // reported under the GUID as it was on entry.
    const UnicodeString owner = viewpoint.Guid;
    visit(u"Viewpoint Guid", owner, viewpoint.Guid);
    for (std::vector<UnicodeString>* list :
         {&viewpoint.UnresolvedExceptions.Edit(), &viewpoint.UnresolvedSelection.Edit()})
        for (UnicodeString& guid : *list)
            visit(u"IfcGuid", owner, guid);
    // Only the GUIDs under each color are visited; the color keys stay as they are.
    for (auto& [color, guids] : viewpoint.UnresolvedColoring.Edit())
        for (UnicodeString& guid : guids)
            visit(u"IfcGuid", owner, guid);
}

} // namespace

void ForEachAttributeValue(TLCommentFile& store, const Visit& visit)
{
    const UnicodeString none;
    for (int kind = 0; kind < TopicList::Count; ++kind)
    {
        for (UnicodeString& value : store.Lists[kind])
            visit(u"list value", none, value);
        visit(u"Default", none, store.DefaultValues[kind]);
    }
    visit(u"ProjectId", none, store.ProjectId);
    for (Topic* topic : store.Topics)
    {
        const UnicodeString owner = topic->Guid;
        for (auto field :
             {std::pair{u"TopicStatus", &topic->TopicStatus}, std::pair{u"TopicType", &topic->TopicType},
              std::pair{u"Priority", &topic->Priority}, std::pair{u"Stage", &topic->Stage},
              std::pair{u"CreationAuthor", &topic->CreationAuthor},
              std::pair{u"ModifiedAuthor", &topic->ModifiedAuthor},
              std::pair{u"AssignedTo", &topic->AssignedTo}})
            visit(field.first, owner, *field.second);
        for (UnicodeString& label : topic->Labels)
            visit(u"Labels", owner, label);
        if (topic->BimSnippet) visit(u"SnippetType", owner, topic->BimSnippet->SnippetType);
        for (const auto& reference : topic->DocumentReferences)
            visit(u"DocumentReference Guid", owner, reference->Guid);
        for (const auto& comment : topic->Comments)
        {
            // Taken before "Comment Guid", the first field visited, so a callback that changes the
            // comment's GUID still sees the old one as owner for every later field.
            const UnicodeString commentOwner = comment->Guid;
            for (auto field :
                 {std::pair{u"Comment Guid", &comment->Guid}, std::pair{u"Author", &comment->Author},
                  std::pair{u"ModifiedAuthor", &comment->ModifiedAuthor},
                  std::pair{u"VerbalStatus", &comment->VerbalStatus}, std::pair{u"Status", &comment->Status},
                  std::pair{u"ReplyToComment", &comment->ReplyToComment},
                  std::pair{u"Viewpoint Guid", &comment->ViewpointGuid}})
                visit(field.first, commentOwner, *field.second);
            // A comment's viewpoint reports under the viewpoint's own GUID, not the comment's.
            if (comment->Viewpoint) VisitViewpoint(*comment->Viewpoint, visit);
        }
        for (const auto& loose : topic->LooseViewpoints)
            VisitViewpoint(*loose, visit);
        if (topic->OwnViewpoint) VisitViewpoint(*topic->OwnViewpoint, visit);
    }
}

namespace
{

// How many units of the text an attribute holds, whole characters only.
size_t UnitsInAttribute(const std::u16string& text)
{
    // A unit takes at most three bytes of UTF-8 (a pair of surrogates four).
    if (text.size() <= pal::MaxXmlAttributeValue / 3) return text.size();
    // Past the fast path the text is measured unit by unit: 1 byte below 0x80, 2 below 0x800, 4
    // for a high surrogate followed by a low one (taken as one step, so a pair is never split),
    // and 3 for anything else, a lone surrogate included. With a limit of 5 bytes, "aé😀" costs 1,
    // then 3, then would reach 7, so the loop stops at keep 2 and "aé" is kept.
    size_t bytes = 0, keep = 0;
    for (; keep < text.size(); ++keep)
    {
        const char16_t c = text[keep];
        const bool pair = c >= 0xD800 && c <= 0xDBFF && keep + 1 < text.size() && text[keep + 1] >= 0xDC00 &&
                          text[keep + 1] <= 0xDFFF;
        const size_t size = c < 0x80 ? 1 : c < 0x800 ? 2 : pair ? 4 : 3;
        if (bytes + size > pal::MaxXmlAttributeValue) break;
        bytes += size;
        if (pair) ++keep;
    }
    return std::min(keep, text.size());
}

} // namespace

bool FitsAttribute(const UnicodeString& value)
{
    return UnitsInAttribute(value.u16()) == value.u16().size();
}

bool KeepToAttributeLimit(UnicodeString& value)
{
    const size_t keep = UnitsInAttribute(value.u16());
    if (keep == value.u16().size()) return false;
    value = UnicodeString(value.u16().substr(0, keep));
    return true;
}
