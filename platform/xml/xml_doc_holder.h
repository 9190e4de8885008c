#pragma once
// Inside the XML layer: the holder of a libxml2 document, shared by the document object, the views
// of its nodes and the builders and readers of its elements, and the steps that build and read its
// tree, which views, builders and readers take alike (so that they make the same tree, and so the
// same markup, and see the same in it).

#include <libxml/tree.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/rtl/exceptions.h"
#include "platform/rtl/ustring.h"
#include "platform/xml/xml_document.h"

namespace pal
{

// The libxml2 document shared by the document object and every node view of it: views keep it
// alive after the document object let go of it.
struct XmlDocHolder : XmlDocCount
{
    // A new holder of the document, which it frees.
    static XmlDocRef Make(xmlDocPtr doc)
    {
        auto* holder = new XmlDocHolder(doc);
        return XmlDocRef(holder, holder);
    }

    // Element and attribute names live in the document's dictionary (a parsed document has one).
    explicit XmlDocHolder(xmlDocPtr d) : doc(d)
    {
        if (!doc->dict) doc->dict = xmlDictCreate();
        if (!doc->dict)
        {
            xmlFreeDoc(doc);
            throw EOutOfMemory(u"Out of memory");
        }
    }
    ~XmlDocHolder()
    {
        for (xmlNodePtr node : orphans)
            xmlFreeNode(node);
        xmlFreeDoc(doc);
    }
    XmlDocHolder(const XmlDocHolder&) = delete;
    XmlDocHolder& operator=(const XmlDocHolder&) = delete;

    xmlDocPtr doc;
    TXMLDocument* owner = nullptr; // null once the document object is gone
    // Counts changes of the tree, so that node lists know when to look again.
    uint64_t generation = 0;
    // Nodes taken out of the tree (a replaced root): views may still point into them.
    std::vector<xmlNodePtr> orphans;
    // The names this document was given, checked once each, with their dictionary copies.
    struct KnownName
    {
        std::u16string name;
        const xmlChar* interned = nullptr;
    };
    // Made when the first name is given (a document only read needs none): a block this large
    // has the allocator tidy up its small free blocks, which it had better not do before a parse.
    static constexpr size_t kKnownNames = 128;
    std::unique_ptr<KnownName[]> names;

    // The UTF-16 names of the document's nodes, each made once: by their UTF-8 text, and found
    // again by the address of that text (compared, as a freed name's address may come back with
    // another name). Made when the first name is asked for, so that the holder stays small.
    struct NameTexts
    {
        struct TextHash
        {
            using is_transparent = void;
            size_t operator()(std::string_view text) const { return std::hash<std::string_view>()(text); }
        };
        std::unordered_map<std::string, std::u16string, TextHash, std::equal_to<>> byText;
        struct Slot
        {
            const xmlChar* name = nullptr;
            const std::pair<const std::string, std::u16string>* entry = nullptr;
        };
        static constexpr size_t kSlots = 64;
        Slot byAddress[kSlots];
    };
    std::unique_ptr<NameTexts> nameTexts;
};

// libxml2 made ready, once in the process, before anything of it is used.
void InitXmlLibrary();
// The name as the document's dictionary holds it when it is a valid element or attribute name;
// EXMLDocError otherwise.
const xmlChar* InternName(XmlDocHolder& holder, std::u16string_view name);
// A new element named `name` appended to `parent` (an element or the document), or inserted before
// its child `index` when that is not negative.
xmlNodePtr AddElement(XmlDocHolder& holder, xmlNodePtr parent, std::u16string_view name, int index);
// The element's text, as IXMLNode::SetText sets it.
void SetElementText(XmlDocHolder& holder, xmlNodePtr element, const UnicodeString& value);
// The element's attribute (set or replaced), as IXMLNode::SetAttribute sets one from a text.
void SetElementAttribute(XmlDocHolder& holder, xmlNodePtr element, std::u16string_view name,
                         const UnicodeString& value);
// The element's text, as IXMLNode::Text gives it.
UnicodeString ElementText(XmlDocHolder& holder, xmlNodePtr element);
bool ElementHasAttribute(xmlNodePtr element, std::u16string_view name);
// The value of the element's attribute of that qualified name, as IXMLNode::GetAttribute gives
// it; false when there is none.
bool ElementAttribute(xmlNodePtr element, std::u16string_view name, UnicodeString& value);
// The node's qualified name, as IXMLNode::NodeNameView gives it.
std::u16string_view ElementName(XmlDocHolder& holder, xmlNodePtr element);
// The view of a node of the holder's document.
_di_IXMLNode ViewOfNode(XmlDocHolder& holder, xmlNodePtr node);
// The holder and the node behind a view of a document's node; false for anything else.
bool NodeBehind(const IXMLNode* view, XmlDocHolder*& holder, xmlNodePtr& node);

} // namespace pal
