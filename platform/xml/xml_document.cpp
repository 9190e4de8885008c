#include "platform/xml/xml_document.h"

#include <libxml/SAX2.h>
#include <libxml/parser.h>
#include <libxml/parserInternals.h>
#include <libxml/tree.h>
#include <libxml/xmlerror.h>
#include <libxml/xmlsave.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <functional>
#include <iterator>
#include <mutex>
#include <new>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/rtl/codepage.h"
#include "platform/rtl/file_stream.h"
#include "platform/rtl/memory_stream.h"
#include "platform/rtl/stream.h"
#include "platform/xml/xml_chars.h"
#include "platform/xml/xml_doc_holder.h"

#if defined(__SANITIZE_ADDRESS__)
#define AMBRELON_XML_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define AMBRELON_XML_ASAN 1
#endif
#endif
#if defined(AMBRELON_XML_ASAN)
#include <sanitizer/asan_interface.h>
#define AMBRELON_XML_POISON(memory, size) ASAN_POISON_MEMORY_REGION(memory, size)
#define AMBRELON_XML_UNPOISON(memory, size) ASAN_UNPOISON_MEMORY_REGION(memory, size)
#else
#define AMBRELON_XML_POISON(memory, size) ((void)(memory), (void)(size))
#define AMBRELON_XML_UNPOISON(memory, size) ((void)(memory), (void)(size))
#endif

namespace pal
{

void FreeXmlDocHolder(XmlDocHolder* holder) noexcept
{
    delete holder;
}

} // namespace pal

using pal::XmlDocHolder;
using pal::XmlDocRef;

namespace
{

// Markup larger than this is refused before libxml2 sees it (its own limits apply below it).
constexpr int64_t kMaxDocumentBytes = 1LL << 30;

const xmlChar* X(const std::string& s)
{
    return reinterpret_cast<const xmlChar*>(s.c_str());
}

// Copies ASCII text between bytes and UTF-16, sixteen or eight characters at a time where the
// processor has the instructions for it; false at the first character above 0x7F (what was copied
// up to it is then of no use).
bool WidenAscii(const xmlChar* from, size_t count, char16_t* to)
{
    size_t i = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    for (; i + 16 <= count; i += 16)
    {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + i));
        if (_mm_movemask_epi8(bytes)) return false;
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to + i), _mm_unpacklo_epi8(bytes, zero));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to + i + 8), _mm_unpackhi_epi8(bytes, zero));
    }
#endif
    for (; i < count; ++i)
    {
        if (from[i] >= 0x80) return false;
        to[i] = from[i];
    }
    return true;
}

// Narrows text of printable ASCII, tabs and line breaks; false at the first other character.
bool NarrowAscii(const char16_t* from, size_t count, void* into)
{
    auto* to = static_cast<unsigned char*>(into);
    size_t i = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i high = _mm_set1_epi16(static_cast<short>(0xFF80));
    const __m128i control = _mm_set1_epi16(0x1F);
    for (; i + 8 <= count; i += 8)
    {
        const __m128i chars = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + i));
        const __m128i plain =
            _mm_and_si128(_mm_cmpeq_epi16(_mm_and_si128(chars, high), zero), _mm_cmpgt_epi16(chars, control));
        if (_mm_movemask_epi8(plain) != 0xFFFF) break; // the characters one by one from here
        _mm_storel_epi64(reinterpret_cast<__m128i*>(to + i), _mm_packus_epi16(chars, chars));
    }
#endif
    for (; i < count; ++i)
    {
        const char16_t c = from[i];
        if (c >= 0x80 || (c < 0x20 && c != u'\t' && c != u'\n' && c != u'\r')) return false;
        to[i] = static_cast<unsigned char>(c);
    }
    return true;
}

// Names and most texts are ASCII: those are widened or narrowed directly, anything else goes
// through the code page conversion.
UnicodeString FromXml(const xmlChar* text)
{
    if (!text) return UnicodeString();
    const size_t count = std::strlen(reinterpret_cast<const char*>(text));
    std::u16string wide(count, u'\0');
    if (WidenAscii(text, count, wide.data())) return UnicodeString(std::move(wide));
    return UnicodeString(pal::FromUtf8(reinterpret_cast<const char*>(text)));
}

std::string ToXml(std::u16string_view text)
{
    std::string bytes(text.size(), '\0');
    return NarrowAscii(text.data(), text.size(), bytes.data()) ? bytes : pal::ToUtf8(text);
}

// Text for a text node or an attribute value, without the characters XML does not allow, within
// what the reader takes back (xml_intf.h).
constexpr size_t kMaxText = pal::MaxXmlText;
constexpr size_t kMaxAttributeValue = pal::MaxXmlAttributeValue;
static_assert(kMaxText == XML_MAX_TEXT_LENGTH && kMaxAttributeValue == XML_MAX_LOOKUP_LIMIT / 32);

void CheckTextLength(size_t bytes, size_t limit)
{
    if (bytes <= limit) return;
    const UnicodeString length = UnicodeString(std::to_string(bytes).c_str());
    if (limit == kMaxAttributeValue)
        throw pal::EXMLValueTooLong(u"An attribute value of " + length + u" bytes is longer than the " +
                                    UnicodeString(std::to_string(limit).c_str()) +
                                    u" bytes a document can hold");
    throw pal::EXMLTextTooLong(u"A text of " + length + u" bytes is longer than the " +
                               UnicodeString(std::to_string(limit).c_str()) + u" bytes a document can hold");
}

std::string TextToXml(const UnicodeString& value, size_t limit)
{
    const std::u16string& text = value.u16();
    std::string bytes(text.size(), '\0');
    if (!NarrowAscii(text.data(), text.size(), bytes.data())) bytes = pal::ToUtf8(pal::XmlAllowedText(text));
    CheckTextLength(bytes.size(), limit);
    return bytes;
}

// The text in UTF-8 in memory of libxml2's own, for a node to take over, without the characters
// XML does not allow.
xmlChar* XmlCopy(const UnicodeString& text, size_t limit)
{
    const std::u16string& s = text.u16();
    auto* copy = static_cast<xmlChar*>(xmlMalloc(s.size() + 1));
    if (!copy) throw EOutOfMemory(u"Out of memory");
    if (NarrowAscii(s.data(), s.size(), copy))
    {
        copy[s.size()] = 0;
        if (s.size() <= limit) return copy;
    }
    xmlFree(copy);
    const std::string utf8 = pal::ToUtf8(pal::XmlAllowedText(s));
    CheckTextLength(utf8.size(), limit);
    copy = xmlStrndup(reinterpret_cast<const xmlChar*>(utf8.data()), static_cast<int>(utf8.size()));
    if (!copy) throw EOutOfMemory(u"Out of memory");
    return copy;
}

// A text node (or CDATA section) of the document holding the text, not yet in the tree.
xmlNodePtr NewText(xmlDocPtr doc, const UnicodeString& value, size_t limit, bool cdata = false)
{
    xmlNodePtr text = cdata ? xmlNewCDataBlock(doc, nullptr, 0) : xmlNewDocText(doc, nullptr);
    if (!text) throw EOutOfMemory(u"Out of memory");
    try
    {
        text->content = XmlCopy(value, limit);
    }
    catch (...)
    {
        xmlFreeNode(text);
        throw;
    }
    return text;
}

// Whether the UTF-8 text is the name; ASCII is compared as it is, the rest in UTF-8.
bool SameName(const xmlChar* utf8, std::u16string_view name)
{
    size_t i = 0;
    for (; i < name.size(); ++i)
    {
        const char16_t c = name[i];
        if (c >= 0x80) return pal::ToUtf8(name.substr(i)) == reinterpret_cast<const char*>(utf8 + i);
        if (utf8[i] == 0 || utf8[i] != c) return false;
    }
    return utf8[i] == 0;
}

// Whether a node or attribute (with its prefix, if any) has the qualified name.
bool HasQualifiedName(xmlNsPtr ns, const xmlChar* local, std::u16string_view name)
{
    if (!local) return false;
    if (!(ns && ns->prefix)) return SameName(local, name);
    const size_t colon = name.find(u':');
    return colon != std::u16string_view::npos && SameName(ns->prefix, name.substr(0, colon)) &&
           SameName(local, name.substr(colon + 1));
}

std::string ToXml(const UnicodeString& text)
{
    return ToXml(std::u16string_view(text.u16()));
}

// The element's attribute of that qualified name, if any.
xmlAttrPtr FindAttribute(xmlNodePtr element, std::u16string_view name)
{
    if (element->type != XML_ELEMENT_NODE) return nullptr;
    for (xmlAttrPtr a = element->properties; a; a = a->next)
        if (HasQualifiedName(a->ns, a->name, name)) return a;
    return nullptr;
}

bool IsBlank(const xmlChar* s)
{
    if (!s) return true;
    for (; *s; ++s)
        if (*s != ' ' && *s != '\t' && *s != '\r' && *s != '\n') return false;
    return true;
}

// White space that a CDATA section keeps as it is: any but a carriage return, which a reader
// makes a line feed.
bool IsBlankForCData(const UnicodeString& text)
{
    const std::u16string& s = text.u16();
    return !s.empty() && s.find_first_not_of(u" \t\n") == std::u16string::npos;
}

// libxml2 writes namespace names as they are, so one holding '<' or '&' would come out as markup
// that does not read back.
bool WritableNamespaces(xmlNodePtr element)
{
    for (xmlNsPtr ns = element->nsDef; ns; ns = ns->next)
        if (ns->href && (std::strchr(reinterpret_cast<const char*>(ns->href), '<') ||
                         std::strchr(reinterpret_cast<const char*>(ns->href), '&')))
            return false;
    return true;
}

TNodeType TypeOf(xmlElementType t)
{
    switch (t)
    {
    case XML_ELEMENT_NODE:
        return ntElement;
    case XML_ATTRIBUTE_NODE:
        return ntAttribute;
    case XML_TEXT_NODE:
        return ntText;
    case XML_CDATA_SECTION_NODE:
        return ntCData;
    case XML_ENTITY_REF_NODE:
        return ntEntityRef;
    case XML_ENTITY_NODE:
        return ntEntity;
    case XML_PI_NODE:
        return ntProcessingInstr;
    case XML_COMMENT_NODE:
        return ntComment;
    case XML_DOCUMENT_NODE:
        return ntDocument;
    case XML_DOCUMENT_TYPE_NODE:
    case XML_DTD_NODE:
        return ntDocType;
    case XML_DOCUMENT_FRAG_NODE:
        return ntDocFragment;
    case XML_NOTATION_NODE:
        return ntNotation;
    default:
        return ntReserved;
    }
}

bool IsTextLike(xmlNodePtr n)
{
    return n->type == XML_TEXT_NODE || n->type == XML_CDATA_SECTION_NODE;
}

// The qualified name of a node ("#text" and the like for nodes without one), made once per
// document and name.
const std::u16string& QualifiedName(XmlDocHolder& holder, xmlNodePtr n)
{
    static const std::u16string text = u"#text", cdata = u"#cdata-section", comment = u"#comment", none;
    if (n->type == XML_TEXT_NODE) return text;
    if (n->type == XML_CDATA_SECTION_NODE) return cdata;
    if (n->type == XML_COMMENT_NODE) return comment;
    if (!n->name) return none;
    const bool prefixed = n->ns && n->ns->prefix;
    if (!holder.nameTexts) holder.nameTexts = std::make_unique<XmlDocHolder::NameTexts>();
    XmlDocHolder::NameTexts& names = *holder.nameTexts;
    XmlDocHolder::NameTexts::Slot* slot = nullptr;
    if (!prefixed)
    {
        slot =
            &names.byAddress[(reinterpret_cast<uintptr_t>(n->name) >> 3) % XmlDocHolder::NameTexts::kSlots];
        if (slot->name == n->name &&
            std::strcmp(slot->entry->first.c_str(), reinterpret_cast<const char*>(n->name)) == 0)
            return slot->entry->second;
    }
    std::string key = reinterpret_cast<const char*>(n->name);
    if (prefixed) key = std::string(reinterpret_cast<const char*>(n->ns->prefix)) + ":" + key;
    auto found = names.byText.find(std::string_view(key));
    if (found == names.byText.end())
    {
        std::u16string name = FromXml(X(key)).u16();
        found = names.byText.emplace(std::move(key), std::move(name)).first;
    }
    if (slot) *slot = {n->name, &*found};
    return found->second;
}

} // namespace

void pal::InitXmlLibrary()
{
    static std::once_flag once;
    std::call_once(once, [] { xmlInitParser(); });
}

// The few names a document uses are checked once each and remembered.
const xmlChar* pal::InternName(XmlDocHolder& holder, std::u16string_view s)
{
    XmlDocHolder::KnownName* slot = nullptr;
    if (!s.empty() && s.size() <= 32)
    {
        const size_t n = s.size();
        const size_t hash = n * 31 + s[0] * 7 + s[n / 2] * 5 + s[n - 1] * 3 + s[(n - 1) / 3];
        if (!holder.names)
            holder.names = std::make_unique<XmlDocHolder::KnownName[]>(XmlDocHolder::kKnownNames);
        slot = &holder.names[hash % XmlDocHolder::kKnownNames];
        if (slot->interned && slot->name.size() == n &&
            std::memcmp(slot->name.data(), s.data(), n * sizeof(char16_t)) == 0)
            return slot->interned;
    }
    const std::string utf8 = ToXml(s);
    if (utf8.empty() || xmlValidateQName(X(utf8), 0) != 0)
        throw EXMLDocError(u"Invalid element or attribute name \"" + UnicodeString(s) + u"\"");
    const xmlChar* interned = xmlDictLookup(holder.doc->dict, X(utf8), static_cast<int>(utf8.size()));
    if (!interned) throw EOutOfMemory(u"Out of memory");
    if (slot)
    {
        slot->name = s;
        slot->interned = interned;
    }
    return interned;
}

namespace
{

TXMLDocOptions OptionsOf(XmlDocHolder* holder)
{
    return holder->owner ? holder->owner->Options() : TXMLDocOptions{doNodeAutoCreate, doAttrNull};
}

std::string DumpNode(xmlDocPtr doc, xmlNodePtr node, bool format)
{
    xmlBufferPtr buffer = xmlBufferCreate();
    if (!buffer) throw EOutOfMemory(u"Out of memory");
    xmlNodeDump(buffer, doc, node, 0, format ? 1 : 0);
    std::string out(reinterpret_cast<const char*>(xmlBufferContent(buffer)), xmlBufferLength(buffer));
    xmlBufferFree(buffer);
    return out;
}

class XmlNode;

// Node views and lists come and go by the thousand while a document is built or read: the memory
// of those that went is kept (up to a limit, per thread) for the next ones. With AddressSanitizer
// the kept memory is poisoned, so that a view used after it went is still caught.
class ViewMemory
{
public:
    static void* Take(size_t size)
    {
        Pool& pool = s_pool;
        if (size <= kBlockSize && pool.free)
        {
            Block* block = pool.free;
            AMBRELON_XML_UNPOISON(block, sizeof(Block));
            pool.free = block->next;
            --pool.count;
            // Only what the object uses; the rest of the block stays poisoned.
            AMBRELON_XML_UNPOISON(block, size);
            return block;
        }
        return ::operator new(size <= kBlockSize ? kBlockSize : size);
    }
    static void Give(void* memory, size_t size)
    {
        Pool& pool = s_pool;
        if (size <= kBlockSize && pool.count < kMaxKept && pool.state != kClosed)
        {
            if (pool.state == kNoKeeper) s_keeper.Start(pool);
            AMBRELON_XML_UNPOISON(memory, kBlockSize);
            pool.free = new (memory) Block{pool.free};
            ++pool.count;
            AMBRELON_XML_POISON(memory, kBlockSize);
            return;
        }
        AMBRELON_XML_UNPOISON(memory, kBlockSize);
        ::operator delete(memory);
    }

    static constexpr size_t kBlockSize = 96;

private:
    struct Block
    {
        Block* next;
    };
    enum State
    {
        kNoKeeper,
        kOpen,
        kClosed
    };
    // One thread's kept memory, in one variable so that reaching it costs one lookup.
    struct Pool
    {
        Block* free = nullptr;
        size_t count = 0;
        State state = kNoKeeper;
    };
    // Gives the kept memory back when its thread ends; views that go after that are freed.
    struct Keeper
    {
        void Start(Pool& pool) { pool.state = kOpen; }
        ~Keeper()
        {
            Pool& pool = s_pool;
            pool.state = kClosed;
            while (pool.free)
            {
                Block* block = pool.free;
                AMBRELON_XML_UNPOISON(block, kBlockSize);
                pool.free = block->next;
                ::operator delete(block);
            }
            pool.count = 0;
        }
    };
    static constexpr size_t kMaxKept = 4096;
    static thread_local Pool s_pool;
    static thread_local Keeper s_keeper;
};

thread_local ViewMemory::Pool ViewMemory::s_pool;
thread_local ViewMemory::Keeper ViewMemory::s_keeper;

_di_IXMLNode ViewOf(const XmlDocRef& holder, xmlNodePtr node);

// A view of one libxml2 node; at most one per node at a time (the node's _private points to it).
class XmlNode : public TInterfacedObjectOf<IXMLNode>
{
public:
    XmlNode(XmlDocRef holder, xmlNodePtr node) : m_holder(std::move(holder)), m_node(node)
    {
        m_node->_private = this;
    }
    ~XmlNode() override
    {
        if (m_node->_private == this) m_node->_private = nullptr;
    }
    static void* operator new(size_t size) { return ViewMemory::Take(size); }
    static void operator delete(void* memory, size_t size) { ViewMemory::Give(memory, size); }

    xmlNodePtr Node() const { return m_node; }
    const XmlDocRef& HolderPtr() const { return m_holder; }

    UnicodeString NodeName() const override { return UnicodeString(QualifiedName(*m_holder, m_node)); }
    std::u16string_view NodeNameView() const override { return QualifiedName(*m_holder, m_node); }
    UnicodeString LocalName() const override
    {
        if (m_node->type != XML_ELEMENT_NODE && m_node->type != XML_ATTRIBUTE_NODE) return NodeName();
        UnicodeString name = FromXml(m_node->name);
        const int colon = name.Pos(u":");
        return colon ? name.SubString(colon + 1, name.Length()) : name;
    }
    TNodeType NodeType() const override { return TypeOf(m_node->type); }

    OleVariant NodeValue() const override
    {
        if (m_node->type == XML_ELEMENT_NODE) return IsTextElement() ? OleVariant(Text()) : OleVariant();
        return OleVariant(ContentOf(m_node));
    }
    void SetNodeValue(const OleVariant& value) override
    {
        if (m_node->type == XML_ELEMENT_NODE)
            SetText(value.ToText());
        else
            SetContent(value.ToText());
    }

    UnicodeString Text() const override
    {
        if (m_node->type != XML_ELEMENT_NODE) return ContentOf(m_node);
        return pal::ElementText(*m_holder, m_node);
    }
    void SetText(const UnicodeString& value) override
    {
        if (m_node->type != XML_ELEMENT_NODE)
        {
            SetContent(value);
            return;
        }
        pal::SetElementText(*m_holder, m_node, value);
    }
    bool IsTextElement() const override
    {
        return m_node->type == XML_ELEMENT_NODE && m_node->children && !m_node->children->next &&
               IsTextLike(m_node->children);
    }
    bool HasChildNodes() const override { return m_node->children != nullptr; }
    _di_IXMLNodeList ChildNodes() override;

    _di_IXMLNode AddChild(const UnicodeString& tagName, int index) override
    {
        if (m_node->type != XML_ELEMENT_NODE) throw EXMLDocError(u"Only elements can have child elements");
        return AppendElement(m_holder, m_node, tagName, index);
    }
    _di_IXMLNode ParentNode() const override
    {
        xmlNodePtr parent = m_node->parent;
        if (!parent || parent->type == XML_DOCUMENT_NODE) return nullptr;
        return ViewOf(m_holder, parent);
    }
    _di_IXMLNode NextSibling() const override
    {
        return m_node->next ? ViewOf(m_holder, m_node->next) : nullptr;
    }
    _di_IXMLNode PreviousSibling() const override
    {
        return m_node->prev ? ViewOf(m_holder, m_node->prev) : nullptr;
    }
    _di_IXMLDocument OwnerDocument() const override { return m_holder->owner; }

    OleVariant GetAttribute(const UnicodeString& name) const override
    {
        UnicodeString value;
        if (!pal::ElementAttribute(m_node, name.u16(), value)) return OleVariant();
        return OleVariant(std::move(value));
    }
    void SetAttribute(const UnicodeString& name, const OleVariant& value) override
    {
        if (m_node->type != XML_ELEMENT_NODE) throw EXMLDocError(u"Only elements have attributes");
        if (value.IsNull())
        {
            if (xmlAttrPtr attr = FindAttribute(m_node, name.u16())) xmlRemoveProp(attr);
            ++m_holder->generation;
            return;
        }
        if (const UnicodeString* text = value.AsText())
            pal::SetElementAttribute(*m_holder, m_node, name.u16(), *text);
        else
            pal::SetElementAttribute(*m_holder, m_node, name.u16(), value.ToText());
    }
    bool HasAttribute(const UnicodeString& name) const override
    {
        return pal::ElementHasAttribute(m_node, name.u16());
    }
    int AttributeCount() const override
    {
        int count = 0;
        if (m_node->type == XML_ELEMENT_NODE)
            for (xmlAttrPtr a = m_node->properties; a; a = a->next)
                ++count;
        return count;
    }
    UnicodeString AttributeName(int index) const override
    {
        int i = 0;
        if (m_node->type == XML_ELEMENT_NODE)
            for (xmlAttrPtr a = m_node->properties; a; a = a->next, ++i)
                if (i == index)
                    return UnicodeString(QualifiedName(*m_holder, reinterpret_cast<xmlNodePtr>(a)));
        throw EXMLDocError(u"List index out of bounds (" + UnicodeString(std::to_string(index).c_str()) +
                           u")");
    }

    UnicodeString XML() const override
    {
        return UnicodeString(pal::FromUtf8(
            DumpNode(m_node->doc, m_node, OptionsOf(m_holder.get()).Contains(doNodeAutoIndent))));
    }

    static _di_IXMLNode AppendElement(const XmlDocRef& holder, xmlNodePtr parent,
                                      const UnicodeString& tagName, int index);

private:
    static UnicodeString ContentOf(xmlNodePtr n)
    {
        xmlChar* content = xmlNodeGetContent(n);
        UnicodeString text = FromXml(content);
        xmlFree(content);
        return text;
    }
    void SetContent(const UnicodeString& value)
    {
        if (m_node->type == XML_TEXT_NODE || m_node->type == XML_CDATA_SECTION_NODE ||
            m_node->type == XML_COMMENT_NODE || m_node->type == XML_PI_NODE)
        {
            const bool inAttribute = m_node->parent && m_node->parent->type == XML_ATTRIBUTE_NODE;
            xmlNodeSetContent(m_node, X(TextToXml(value, inAttribute ? kMaxAttributeValue : kMaxText)));
            ++m_holder->generation;
            return;
        }
        throw EXMLDocError(u"Cannot set the value of a node of this type");
    }

    XmlDocRef m_holder;
    xmlNodePtr m_node;
};

static_assert(sizeof(XmlNode) <= ViewMemory::kBlockSize);

_di_IXMLNode ViewOf(const XmlDocRef& holder, xmlNodePtr node)
{
    if (!node) return nullptr;
    if (node->_private) return static_cast<XmlNode*>(node->_private);
    return new XmlNode(holder, node);
}

_di_IXMLNode XmlNode::AppendElement(const XmlDocRef& holder, xmlNodePtr parent, const UnicodeString& tagName,
                                    int index)
{
    return ViewOf(holder, pal::AddElement(*holder, parent, tagName.u16(), index));
}

} // namespace

xmlNodePtr pal::AddElement(XmlDocHolder& holder, xmlNodePtr parent, std::u16string_view name, int index)
{
    xmlNodePtr element =
        xmlNewDocNodeEatName(holder.doc, nullptr, const_cast<xmlChar*>(InternName(holder, name)), nullptr);
    if (!element) throw EOutOfMemory(u"Out of memory");
    xmlNodePtr before = nullptr;
    if (index >= 0)
    {
        before = parent->children;
        for (int i = 0; before && i < index; ++i)
            before = before->next;
    }
    if (before)
        xmlAddPrevSibling(before, element);
    else
        xmlAddChild(parent, element);
    ++holder.generation;
    return element;
}

void pal::SetElementText(XmlDocHolder& holder, xmlNodePtr element, const UnicodeString& value)
{
    xmlNodePtr child = element->children;
    if (child && (child->next || !IsTextLike(child)))
        throw EXMLDocError(u"Element \"" + UnicodeString(QualifiedName(holder, element)) +
                           u"\" does not contain a single text node");
    // Deliberately unlike the original engine: a text of white space alone would read back as
    // nothing (white space between elements goes when a document is read), so it is written
    // as a CDATA section, which is kept.
    const bool cdata = IsBlankForCData(value);
    if (child && (child->type == XML_CDATA_SECTION_NODE) == cdata)
    {
        xmlNodeSetContent(child, X(TextToXml(value, kMaxText)));
    }
    else
    {
        xmlNodePtr made = NewText(element->doc, value, kMaxText, cdata);
        if (child)
        {
            xmlUnlinkNode(child);
            // A view of the old text may still be held.
            if (child->_private)
                holder.orphans.push_back(child);
            else
                xmlFreeNode(child);
        }
        xmlAddChild(element, made);
    }
    ++holder.generation;
}

void pal::SetElementAttribute(XmlDocHolder& holder, xmlNodePtr element, std::u16string_view name,
                              const UnicodeString& value)
{
    const bool isNew = !FindAttribute(element, name);
    const xmlChar* interned = isNew ? InternName(holder, name) : nullptr;
    if (isNew && name.find(u':') == std::u16string_view::npos)
    {
        // A new attribute without a prefix is made directly, its name from the dictionary.
        xmlNodePtr content = NewText(element->doc, value, kMaxAttributeValue);
        xmlAttrPtr attr = xmlNewNsPropEatName(element, nullptr, const_cast<xmlChar*>(interned), nullptr);
        if (!attr)
        {
            xmlFreeNode(content);
            throw EXMLDocError(u"Cannot set attribute \"" + UnicodeString(name) + u"\"");
        }
        content->parent = reinterpret_cast<xmlNodePtr>(attr);
        attr->children = attr->last = content;
    }
    else if (!xmlSetProp(element, X(ToXml(name)), X(TextToXml(value, kMaxAttributeValue))))
    {
        throw EXMLDocError(u"Cannot set attribute \"" + UnicodeString(name) + u"\"");
    }
    ++holder.generation;
}

UnicodeString pal::ElementText(XmlDocHolder& holder, xmlNodePtr element)
{
    xmlNodePtr child = element->children;
    if (!child) return UnicodeString();
    if (!child->next && IsTextLike(child)) return FromXml(child->content);
    throw EXMLDocError(u"Element \"" + UnicodeString(QualifiedName(holder, element)) +
                       u"\" does not contain a single text node");
}

bool pal::ElementHasAttribute(xmlNodePtr element, std::u16string_view name)
{
    return FindAttribute(element, name) != nullptr;
}

bool pal::ElementAttribute(xmlNodePtr element, std::u16string_view name, UnicodeString& value)
{
    xmlAttrPtr attr = FindAttribute(element, name);
    if (!attr) return false;
    xmlNodePtr only = attr->children;
    if (!only)
        value = UnicodeString();
    else if (only->type == XML_TEXT_NODE && !only->next)
        value = FromXml(only->content);
    else
    {
        xmlChar* text = xmlNodeListGetString(element->doc, attr->children, 1);
        value = FromXml(text);
        xmlFree(text);
    }
    return true;
}

std::u16string_view pal::ElementName(XmlDocHolder& holder, xmlNodePtr element)
{
    return QualifiedName(holder, element);
}

_di_IXMLNode pal::ViewOfNode(XmlDocHolder& holder, xmlNodePtr node)
{
    return ViewOf(XmlDocRef(&holder, &holder), node);
}

bool pal::NodeBehind(const IXMLNode* view, XmlDocHolder*& holder, xmlNodePtr& node)
{
    const auto* known = dynamic_cast<const XmlNode*>(view);
    if (!known) return false;
    holder = known->HolderPtr().get();
    node = known->Node();
    return true;
}

namespace
{

// The children of an element or of the document. The count is taken again whenever the tree
// changed since; a child is reached from the last one reached, the first or the last child,
// whichever is nearest, so that going through the list either way takes one step a child.
class XmlNodeList : public TInterfacedObjectOf<IXMLNodeList>
{
public:
    XmlNodeList(XmlDocRef holder, xmlNodePtr parent, _di_IXMLNode keep)
        : m_holder(std::move(holder)), m_parent(parent), m_keep(std::move(keep))
    {
    }
    static void* operator new(size_t size) { return ViewMemory::Take(size); }
    static void operator delete(void* memory, size_t size) { ViewMemory::Give(memory, size); }

    int Count() const override
    {
        Refresh();
        return m_count;
    }
    _di_IXMLNode Get(int index) const override
    {
        Refresh();
        if (index < 0 || index >= m_count)
            throw EXMLDocError(u"List index out of bounds (" + UnicodeString(std::to_string(index).c_str()) +
                               u")");
        return ViewOf(m_holder, NodeAt(index));
    }
    _di_IXMLNode FindNode(const UnicodeString& name) const override
    {
        const int i = IndexOf(name);
        return i < 0 ? nullptr : ViewOf(m_holder, NodeAt(i));
    }
    _di_IXMLNode Nodes(const UnicodeString& name) override
    {
        if (_di_IXMLNode found = FindNode(name)) return found;
        if (!OptionsOf(m_holder.get()).Contains(doNodeAutoCreate) || m_parent->type != XML_ELEMENT_NODE)
            throw EXMLDocError(u"Node \"" + name + u"\" not found");
        return XmlNode::AppendElement(m_holder, m_parent, name, -1);
    }
    int IndexOf(const UnicodeString& name) const override
    {
        Refresh();
        int i = 0;
        for (xmlNodePtr n = m_parent->children; n; n = n->next, ++i)
            if (n->type == XML_ELEMENT_NODE && HasQualifiedName(n->ns, n->name, name.u16()))
            {
                m_cursor = n;
                m_cursorIndex = i;
                return i;
            }
        return -1;
    }
    _di_IXMLNode First() const override { return Count() ? Get(0) : nullptr; }
    _di_IXMLNode Last() const override { return Count() ? Get(Count() - 1) : nullptr; }

private:
    void Refresh() const
    {
        if (m_valid && m_generation == m_holder->generation) return;
        int count = 0;
        for (xmlNodePtr n = m_parent->children; n; n = n->next)
            ++count;
        m_count = count;
        m_cursor = m_parent->children;
        m_cursorIndex = 0;
        m_generation = m_holder->generation;
        m_valid = true;
    }
    // The child at index, which is in range.
    xmlNodePtr NodeAt(int index) const
    {
        xmlNodePtr node = m_cursor;
        int at = m_cursorIndex;
        if (index < std::abs(index - at))
        {
            node = m_parent->children;
            at = 0;
        }
        else if (m_count - 1 - index < std::abs(index - at))
        {
            node = m_parent->last;
            at = m_count - 1;
        }
        for (; at < index; ++at)
            node = node->next;
        for (; at > index; --at)
            node = node->prev;
        m_cursor = node;
        m_cursorIndex = index;
        return node;
    }

    XmlDocRef m_holder;
    xmlNodePtr m_parent;
    _di_IXMLNode m_keep; // the element whose children these are
    mutable xmlNodePtr m_cursor = nullptr;
    mutable int m_cursorIndex = 0;
    mutable int m_count = 0;
    mutable uint64_t m_generation = 0;
    mutable bool m_valid = false;
};

static_assert(sizeof(XmlNodeList) <= ViewMemory::kBlockSize);

_di_IXMLNodeList XmlNode::ChildNodes()
{
    return new XmlNodeList(m_holder, m_node, this);
}

// Whether a view of the node or of anything inside it is held.
bool Viewed(xmlNodePtr top)
{
    xmlNodePtr node = top;
    for (;;)
    {
        if (node->_private) return true;
        if (node->type == XML_ELEMENT_NODE && node->children)
        {
            node = node->children;
            continue;
        }
        while (node != top && !node->next)
            node = node->parent;
        if (node == top) return false;
        node = node->next;
    }
}

// While a document is parsed: libxml2's own tree builder, with steps of ours. When an element ends
// (its children all read and still in the cache), its text nodes of white space only are dropped
// and its namespace declarations checked. For a body reader, the document element is handed over
// when it starts and its children when they end; a child the reader drops is taken out of the
// tree when its next sibling starts or the document element ends, when the tree builder has let
// go of it.
class ParseState
{
public:
    ParseState(TXMLDocument* document, const TXMLDocument::BodyReader* reader)
        : m_document(document), m_reader(reader)
    {
    }

    // libxml2's tree builder with the steps of this parse.
    static xmlSAXHandler Handler()
    {
        xmlSAXHandler sax;
        std::memset(&sax, 0, sizeof sax);
        xmlSAXVersion(&sax, 2);
        sax.startElementNs = StartElement;
        sax.endElementNs = EndElement;
        sax.internalSubset = RefuseDocumentType;
        // Errors stay with the parse (its last error) rather than reaching handlers set for the
        // whole process by other users of libxml2.
        sax.serror = [](void*, xmlErrorPtr) {};
        return sax;
    }
    void Attach(xmlParserCtxtPtr ctxt)
    {
        m_ctxt = ctxt;
        ctxt->_private = this;
    }

    bool unwritableNamespace = false;
    // What a reader threw; the parse stopped there.
    std::exception_ptr failure;
    // Made for the first view of a node handed over; it owns the document from then on.
    XmlDocRef holder;

private:
    static ParseState& Of(void* context)
    {
        return *static_cast<ParseState*>(static_cast<xmlParserCtxtPtr>(context)->_private);
    }

    // No document type declaration, internal or external: the entities it could declare grow
    // without bound when expanded, and nothing we read needs one.
    static void RefuseDocumentType(void* context, const xmlChar*, const xmlChar*, const xmlChar*)
    {
        ParseState& state = Of(context);
        if (!state.failure)
            state.failure =
                std::make_exception_ptr(EXMLDocTypeError(u"A document type declaration is not accepted"));
        xmlStopParser(state.m_ctxt);
    }

    static void StartElement(void* context, const xmlChar* localName, const xmlChar* prefix,
                             const xmlChar* uri, int namespaceCount, const xmlChar** namespaces,
                             int attributeCount, int defaulted, const xmlChar** attributes)
    {
        ParseState& state = Of(context);
        if (state.m_dropped) state.DropDropped();
        xmlSAX2StartElementNs(context, localName, prefix, uri, namespaceCount, namespaces, attributeCount,
                              defaulted, attributes);
        // The tree builder appends the new element to its parent.
        xmlNodePtr element = state.m_open.empty()
                                 ? xmlDocGetRootElement(state.m_ctxt->myDoc)
                                 : (state.m_open.back() ? state.m_open.back()->last : nullptr);
        if (element && element->type != XML_ELEMENT_NODE) element = nullptr;
        state.m_open.push_back(element);
        if (state.m_open.size() == 1 && element && state.m_reader && state.m_reader->root)
            state.Hand([&] { state.m_reader->root(state.View(element)); });
    }

    static void EndElement(void* context, const xmlChar* localName, const xmlChar* prefix, const xmlChar* uri)
    {
        ParseState& state = Of(context);
        xmlNodePtr element = state.m_open.empty() ? nullptr : state.m_open.back();
        if (state.m_open.size() == 1 && state.m_dropped) state.DropDropped();
        if (element)
        {
            // Blank text goes, unless xml:space keeps it (asked only when there is any).
            bool asked = false, kept = false;
            for (xmlNodePtr child = element->children; child;)
            {
                xmlNodePtr next = child->next;
                if (child->type == XML_TEXT_NODE && IsBlank(child->content))
                {
                    if (!asked) kept = xmlNodeGetSpacePreserve(element) == 1;
                    asked = true;
                    if (!kept)
                    {
                        xmlUnlinkNode(child);
                        xmlFreeNode(child);
                    }
                }
                child = next;
            }
            if (!WritableNamespaces(element)) state.unwritableNamespace = true;
        }
        xmlSAX2EndElementNs(context, localName, prefix, uri);
        if (!state.m_open.empty()) state.m_open.pop_back();
        if (state.m_open.size() == 1 && element && state.m_reader && state.m_reader->child)
        {
            bool drop = false;
            state.Hand([&] { drop = state.m_reader->child(state.View(element)); });
            if (drop && !state.failure) state.m_dropped = element;
        }
    }

    _di_IXMLNode View(xmlNodePtr node)
    {
        if (!holder)
        {
            holder = XmlDocHolder::Make(m_ctxt->myDoc);
            holder->owner = m_document;
        }
        return ViewOf(holder, node);
    }

    // Runs a reader's callback; nothing is thrown through libxml2's frames.
    template <typename Callback>
    void Hand(const Callback& callback)
    {
        if (failure) return;
        try
        {
            callback();
        }
        catch (...)
        {
            failure = std::current_exception();
            xmlStopParser(m_ctxt);
        }
    }

    // Takes the child the reader dropped out of the tree; it is kept while views of it are held.
    void DropDropped()
    {
        xmlNodePtr element = std::exchange(m_dropped, nullptr);
        xmlNodePtr before = element->prev;
        xmlNodePtr after = element->next;
        xmlUnlinkNode(element);
        // The texts on either side become one, as they would have been without the element; the
        // tree builder appends to neither any more.
        if (before && after && before->type == XML_TEXT_NODE && after->type == XML_TEXT_NODE &&
            !after->_private)
            xmlTextMerge(before, after);
        // Without views but this parse's own reference, nothing can point into it.
        if (holder->references > 1 && Viewed(element))
            holder->orphans.push_back(element);
        else
            xmlFreeNode(element);
        ++holder->generation;
    }

    xmlParserCtxtPtr m_ctxt = nullptr;
    TXMLDocument* m_document;
    const TXMLDocument::BodyReader* m_reader;
    // The elements open at this point of the markup, the document element first.
    std::vector<xmlNodePtr> m_open;
    // A child of the document element that the reader dropped, still in the tree.
    xmlNodePtr m_dropped = nullptr;
};

// The markup handed to libxml2 as it asks for more.
struct MemoryInput
{
    const char* data;
    size_t left;

    static int Read(void* context, char* buffer, int length)
    {
        auto* input = static_cast<MemoryInput*>(context);
        const size_t count = std::min(input->left, static_cast<size_t>(length > 0 ? length : 0));
        std::memcpy(buffer, input->data, count);
        input->data += count;
        input->left -= count;
        return static_cast<int>(count);
    }
    static int Close(void*) { return 0; }
};

// The encoding the declaration at the start of the markup names, if any.
std::string DeclaredEncoding(std::string_view markup)
{
    if (markup.substr(0, 3) == "\xEF\xBB\xBF") markup.remove_prefix(3);
    if (markup.substr(0, 5) != "<?xml") return {};
    markup = markup.substr(0, markup.find("?>"));
    const size_t name = markup.find("encoding");
    if (name == std::string_view::npos) return {};
    const size_t quote = markup.find_first_of("\"'", name);
    if (quote == std::string_view::npos) return {};
    const size_t end = markup.find(markup[quote], quote + 1);
    return end == std::string_view::npos ? std::string()
                                         : std::string(markup.substr(quote + 1, end - quote - 1));
}

// While a document is parsed, libxml2's error handlers of this thread are the parse's own: it
// hands some errors (those of its encoding converters, and all when a structured handler is set)
// to the thread's handlers, which another library of the process may have installed. The parse
// reports its failure itself, so they are dropped.
class ParseErrorScope
{
public:
    ParseErrorScope()
        : m_structured(xmlStructuredError), m_structuredContext(xmlStructuredErrorContext),
          m_generic(xmlGenericError), m_genericContext(xmlGenericErrorContext)
    {
        xmlSetStructuredErrorFunc(nullptr, Dropped);
        xmlSetGenericErrorFunc(nullptr, DroppedText);
    }
    ~ParseErrorScope()
    {
        xmlSetStructuredErrorFunc(m_structuredContext, m_structured);
        xmlSetGenericErrorFunc(m_genericContext, m_generic);
    }
    ParseErrorScope(const ParseErrorScope&) = delete;
    ParseErrorScope& operator=(const ParseErrorScope&) = delete;

private:
    static void Dropped(void*, xmlErrorPtr) {}
    static void DroppedText(void*, const char*, ...) {}

    xmlStructuredErrorFunc m_structured;
    void* m_structuredContext;
    xmlGenericErrorFunc m_generic;
    void* m_genericContext;
};

// Without network access, DTD loading or entity substitution (none of these options is given; a
// document type declaration is refused as it is met), within libxml2's size limits; white space
// between elements is dropped.
constexpr int kParseOptions = XML_PARSE_NONET | XML_PARSE_NOBLANKS | XML_PARSE_NOERROR | XML_PARSE_NOWARNING;

} // namespace

TXMLDocument::TXMLDocument(TComponent* owner)
{
    pal::InitXmlLibrary();
    if (owner) throw EXMLDocError(u"Documents with an owner are not supported: use an interface pointer");
}

TXMLDocument::TXMLDocument(const UnicodeString& fileName) : TXMLDocument(nullptr)
{
    m_fileName = fileName;
}

TXMLDocument::~TXMLDocument()
{
    if (m_holder) m_holder->owner = nullptr;
}

bool TXMLDocument::Active() const
{
    return static_cast<bool>(m_holder);
}

void TXMLDocument::SetActive(bool value)
{
    if (value == Active()) return;
    if (!value)
    {
        m_holder->owner = nullptr;
        m_holder.reset();
        return;
    }
    if (!m_fileName.IsEmpty())
    {
        LoadFromFile(m_fileName);
        return;
    }
    xmlDocPtr doc = xmlNewDoc(X(ToXml(m_version)));
    if (!doc) throw EOutOfMemory(u"Out of memory");
    m_holder = XmlDocHolder::Make(doc);
    m_holder->owner = this;
}

void TXMLDocument::RequireActive() const
{
    if (!m_holder) throw EXMLDocError(u"No active document");
}

_di_IXMLNode TXMLDocument::DocumentElement()
{
    RequireActive();
    return ViewOf(m_holder, xmlDocGetRootElement(m_holder->doc));
}

void TXMLDocument::SetDocumentElement(const _di_IXMLNode& value)
{
    RequireActive();
    auto* view = dynamic_cast<XmlNode*>(value.get());
    if (!view || view->HolderPtr() != m_holder || view->Node()->type != XML_ELEMENT_NODE)
        throw EXMLDocError(u"The document element must be an element of this document");
    xmlNodePtr old = xmlDocSetRootElement(m_holder->doc, view->Node());
    if (old && old != view->Node()) m_holder->orphans.push_back(old);
    ++m_holder->generation;
}

_di_IXMLNode TXMLDocument::AddChild(const UnicodeString& tagName)
{
    if (!m_holder) SetActive(true);
    if (xmlDocGetRootElement(m_holder->doc))
        throw EXMLDocError(u"Only one top level element is allowed in an XML document");
    return XmlNode::AppendElement(m_holder, reinterpret_cast<xmlNodePtr>(m_holder->doc), tagName, -1);
}

_di_IXMLNodeList TXMLDocument::ChildNodes()
{
    RequireActive();
    return new XmlNodeList(m_holder, reinterpret_cast<xmlNodePtr>(m_holder->doc), nullptr);
}

bool TXMLDocument::IsEmptyDoc()
{
    return !m_holder || !xmlDocGetRootElement(m_holder->doc);
}

void TXMLDocument::WriteTo(const std::function<void(const char*, size_t)>& sink)
{
    RequireActive();
    xmlDocPtr doc = m_holder->doc;
    const std::string version = ToXml(m_version.IsEmpty() ? UnicodeString(u"1.0") : m_version);
    if (!doc->version || version != reinterpret_cast<const char*>(doc->version))
    {
        xmlFree(const_cast<xmlChar*>(doc->version));
        doc->version = xmlStrdup(X(version));
    }
    const std::string encoding = ToXml(m_encoding.IsEmpty() ? UnicodeString(u"UTF-8") : m_encoding);
    // libxml2 hands the text over in pieces as it writes; nothing is thrown through its frames.
    struct Output
    {
        const std::function<void(const char*, size_t)>* sink;
        std::exception_ptr failure;
    } output{&sink, nullptr};
    auto write = [](void* context, const char* buffer, int length) -> int
    {
        auto* out = static_cast<Output*>(context);
        try
        {
            (*out->sink)(buffer, static_cast<size_t>(length));
            return length;
        }
        catch (...)
        {
            out->failure = std::current_exception();
            return -1;
        }
    };
    const int options = m_options.Contains(doNodeAutoIndent) ? XML_SAVE_FORMAT : 0;
    xmlSaveCtxtPtr save = xmlSaveToIO(write, nullptr, &output, encoding.c_str(), options);
    if (!save) throw EXMLDocError(u"Cannot write the document in the encoding \"" + m_encoding + u"\"");
    const long written = xmlSaveDoc(save, doc);
    const int closed = xmlSaveClose(save);
    if (output.failure) std::rethrow_exception(output.failure);
    if (written < 0 || closed < 0) throw EXMLDocError(u"Cannot write the document");
}

UnicodeString TXMLDocument::XML()
{
    // The text is UTF-16 whatever the document's encoding; it is made through UTF-8.
    const UnicodeString saved = m_encoding;
    m_encoding = u"UTF-8";
    std::string bytes;
    try
    {
        WriteTo([&bytes](const char* data, size_t size) { bytes.append(data, size); });
    }
    catch (...)
    {
        m_encoding = saved;
        throw;
    }
    m_encoding = saved;
    return UnicodeString(pal::FromUtf8(bytes));
}

void TXMLDocument::SaveToStream(TStream* stream)
{
    WriteTo([stream](const char* data, size_t size) { stream->WriteBuffer(data, static_cast<int>(size)); });
}

void TXMLDocument::SaveToFile(const UnicodeString& fileName)
{
    TFileStream file(fileName, fmCreate);
    SaveToStream(&file);
}

void TXMLDocument::Parse(const char* data, size_t size, const char* forcedEncoding, const BodyReader* reader)
{
    pal::InitXmlLibrary();
    if (m_reading) throw EXMLDocError(u"The document is being read");
    if (m_holder)
    {
        m_holder->owner = nullptr;
        m_holder.reset();
    }
    if (size > static_cast<size_t>(kMaxDocumentBytes)) throw EXMLDocError(u"The XML document is too large");
    xmlCharEncoding encoding = XML_CHAR_ENCODING_NONE;
    if (forcedEncoding)
    {
        encoding = xmlParseCharEncoding(forcedEncoding);
        if (encoding <= XML_CHAR_ENCODING_NONE)
            throw EXMLDocError(u"Unsupported encoding \"" + UnicodeString(pal::FromUtf8(forcedEncoding)) +
                               u"\"");
    }
    const ParseErrorScope errors;
    ParseState state(this, reader);
    xmlSAXHandler sax = ParseState::Handler();
    MemoryInput input{data, size};
    xmlParserCtxtPtr ctxt =
        xmlCreateIOParserCtxt(&sax, nullptr, MemoryInput::Read, MemoryInput::Close, &input, encoding);
    if (!ctxt) throw EOutOfMemory(u"Out of memory");
    std::unique_ptr<xmlParserCtxt, void (*)(xmlParserCtxtPtr)> context(ctxt, xmlFreeParserCtxt);
    // A given encoding holds whatever the declaration says.
    xmlCtxtUseOptions(ctxt, kParseOptions | (forcedEncoding ? XML_PARSE_IGNORE_ENC : 0));
    state.Attach(ctxt);
    m_reading = true;
    xmlParseDocument(ctxt);
    m_reading = false;
    // The document, well formed or not, is the caller's: views of its nodes may already be held.
    xmlDocPtr doc = ctxt->myDoc;
    // From here the document is owned by a holder, which views handed over may share.
    XmlDocRef holder = std::move(state.holder);
    if (!holder && doc) holder = XmlDocHolder::Make(doc);
    auto refuse = [&holder](const UnicodeString& message)
    {
        if (holder) holder->owner = nullptr;
        throw EXMLDocError(message);
    };
    if (state.failure)
    {
        if (holder) holder->owner = nullptr;
        std::rethrow_exception(state.failure);
    }
    if (!doc || !ctxt->wellFormed)
    {
        UnicodeString message = u"The XML document is malformed";
        if (const xmlError* error = xmlCtxtGetLastError(ctxt); error && error->message)
        {
            std::string text = error->message;
            while (!text.empty() && (text.back() == '\n' || text.back() == ' '))
                text.pop_back();
            message = UnicodeString(pal::FromUtf8(text)) +
                      UnicodeString::Format(u" (line %d, column %d)", error->line, error->int2);
        }
        refuse(message);
    }
    if (state.unwritableNamespace) refuse(u"A namespace name holds '<' or '&', which cannot be written back");
    m_holder = std::move(holder);
    m_holder->owner = this;
    if (doc->version) m_version = FromXml(doc->version);
    if (doc->encoding)
        m_encoding = FromXml(doc->encoding);
    else
        m_encoding =
            UnicodeString(pal::FromUtf8(forcedEncoding ? DeclaredEncoding({data, size}) : std::string()));
}

void TXMLDocument::LoadFromStream(TStream* stream)
{
    ReadStream(stream, nullptr);
}

void TXMLDocument::LoadFromStream(TStream* stream, const BodyReader& reader)
{
    ReadStream(stream, &reader);
}

void TXMLDocument::ReadStream(TStream* stream, const BodyReader* reader)
{
    const int64_t position = stream->Position();
    const int64_t left = stream->Size() - position;
    if (left > kMaxDocumentBytes) throw EXMLDocError(u"The XML document is too large");
    // Bytes already in memory are parsed where they are.
    if (auto* memory = dynamic_cast<TMemoryStream*>(stream); memory && left > 0)
    {
        Parse(static_cast<const char*>(memory->Memory()) + position, static_cast<size_t>(left), nullptr,
              reader);
        stream->Seek(int64_t(0), soEnd);
        return;
    }
    std::string bytes(static_cast<size_t>(left > 0 ? left : 0), '\0');
    if (left > 0) stream->ReadBuffer(bytes.data(), static_cast<int>(left));
    Parse(bytes.data(), bytes.size(), nullptr, reader);
}

void TXMLDocument::LoadFromFile(const UnicodeString& fileName)
{
    TFileStream file(fileName, fmOpenRead | fmShareDenyWrite);
    m_fileName = fileName;
    LoadFromStream(&file);
}

void TXMLDocument::LoadFromXML(const UnicodeString& xml)
{
    const std::string bytes = ToXml(xml);
    Parse(bytes.data(), bytes.size(), "UTF-8");
}

XMLAttributeRef& XMLAttributeRef::operator=(const OleVariant& value)
{
    m_node->SetAttribute(m_name, value);
    return *this;
}

OleVariant XMLAttributeRef::Value() const
{
    return m_node->GetAttribute(m_name);
}

_di_IXMLDocument NewXMLDocument(const UnicodeString& version)
{
    auto* doc = new TXMLDocument(nullptr);
    _di_IXMLDocument result(doc);
    doc->SetVersion(version);
    doc->SetActive(true);
    return result;
}

_di_IXMLDocument LoadXMLDocument(const UnicodeString& fileName)
{
    auto* doc = new TXMLDocument(nullptr);
    _di_IXMLDocument result(doc);
    doc->LoadFromFile(fileName);
    return result;
}

_di_IXMLDocument LoadXMLData(const UnicodeString& xml)
{
    auto* doc = new TXMLDocument(nullptr);
    _di_IXMLDocument result(doc);
    doc->LoadFromXML(xml);
    return result;
}
