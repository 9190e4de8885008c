#pragma once
// The class library's XML document interfaces (XMLIntf): IXMLNode, IXMLNodeList, IXMLDocument,
// reference counted and used through _di_ pointers, with the node types, the document options and
// the XML exception. Properties are accessor pairs; Attributes(name) reads and assigns like the
// indexed property: node->Attributes(u"Guid") = guid; UnicodeString g = node->Attributes(u"Guid").

#include <cstddef>
#include <string_view>

#include "platform/rtl/exceptions.h"
#include "platform/rtl/sysset.h"
#include "platform/rtl/ustring.h"
#include "platform/xml/interface_ptr.h"
#include "platform/xml/ole_variant.h"

class TStream;

class EXMLDocError : public Exception
{
public:
    using Exception::Exception;
};

// A document that declares a document type, which no document read here may do.
class EXMLDocTypeError : public EXMLDocError
{
public:
    using EXMLDocError::EXMLDocError;
};

namespace pal
{
// What a document holds to be read back without XML_PARSE_HUGE, in bytes of UTF-8: a text up to
// libxml2's limit on one text; an attribute value so that a start tag of four of them, every
// character escaped (at most six bytes), stays within libxml2's look-ahead. Readers of values that
// end up in attributes keep to the second.
constexpr size_t MaxXmlText = 10'000'000;
constexpr size_t MaxXmlAttributeValue = 312'500;

// A text or attribute value longer than a document may hold to be read back: what is written must
// read, so such a value is refused when set.
class EXMLTextTooLong : public EXMLDocError
{
public:
    using EXMLDocError::EXMLDocError;
};
// The same for an attribute value (MaxXmlAttributeValue).
class EXMLValueTooLong : public EXMLTextTooLong
{
public:
    using EXMLTextTooLong::EXMLTextTooLong;
};
} // namespace pal

enum TNodeType
{
    ntReserved,
    ntElement,
    ntAttribute,
    ntText,
    ntCData,
    ntEntityRef,
    ntEntity,
    ntProcessingInstr,
    ntComment,
    ntDocument,
    ntDocType,
    ntDocFragment,
    ntNotation
};

enum TXMLDocOption
{
    doNodeAutoCreate,
    doNodeAutoIndent,
    doAttrNull,
    doAutoPrefix,
    doNamespaceDecl,
    doAutoSave
};
using TXMLDocOptions = Set<TXMLDocOption, doNodeAutoCreate, doAutoSave>;

class IXMLNode;
class IXMLNodeList;
class IXMLDocument;
using _di_IXMLNode = DelphiInterface<IXMLNode>;
using _di_IXMLNodeList = DelphiInterface<IXMLNodeList>;
using _di_IXMLDocument = DelphiInterface<IXMLDocument>;

// What Attributes(name) gives: reads like the value, assigning sets the attribute.
class XMLAttributeRef
{
public:
    XMLAttributeRef(IXMLNode* node, UnicodeString name) : m_node(node), m_name(std::move(name)) {}
    XMLAttributeRef& operator=(const OleVariant& value);
    XMLAttributeRef& operator=(const XMLAttributeRef& other) { return *this = other.Value(); }
    OleVariant Value() const;
    operator OleVariant() const { return Value(); }
    operator UnicodeString() const { return Value(); }
    operator int() const { return Value(); }
    operator int64_t() const { return Value(); }
    operator double() const { return Value(); }
    operator bool() const { return Value(); }

private:
    IXMLNode* m_node;
    UnicodeString m_name;
};

class IXMLNode : public IInterface
{
public:
    // The qualified name ("bcf:Topic"), the part after the prefix, the kind.
    virtual UnicodeString NodeName() const = 0;
    // The same name without a copy, valid while the node's document lives.
    virtual std::u16string_view NodeNameView() const = 0;
    virtual UnicodeString LocalName() const = 0;
    virtual TNodeType NodeType() const = 0;
    // Element: its text when it is a text element, else null. Other nodes: their content.
    virtual OleVariant NodeValue() const = 0;
    virtual void SetNodeValue(const OleVariant& value) = 0;
    // Element: the single text child's text, "" without children; EXMLDocError when the element
    // holds anything else. Setting replaces the text (EXMLDocError when the element has other
    // children). Other nodes: their content.
    virtual UnicodeString Text() const = 0;
    virtual void SetText(const UnicodeString& value) = 0;
    // An element whose one child is a text (or CDATA) node.
    virtual bool IsTextElement() const = 0;
    virtual bool HasChildNodes() const = 0;
    virtual _di_IXMLNodeList ChildNodes() = 0;
    // Appends a new element (or inserts it before child index when index >= 0).
    virtual _di_IXMLNode AddChild(const UnicodeString& tagName, int index = -1) = 0;
    virtual _di_IXMLNode ParentNode() const = 0;
    virtual _di_IXMLNode NextSibling() const = 0;
    virtual _di_IXMLNode PreviousSibling() const = 0;
    virtual _di_IXMLDocument OwnerDocument() const = 0;

    // Null when the element has no such attribute.
    virtual OleVariant GetAttribute(const UnicodeString& name) const = 0;
    // Sets the attribute from the value's text; a null value removes it.
    virtual void SetAttribute(const UnicodeString& name, const OleVariant& value) = 0;
    virtual bool HasAttribute(const UnicodeString& name) const = 0;
    // Attribute names in document order.
    virtual int AttributeCount() const = 0;
    virtual UnicodeString AttributeName(int index) const = 0;
    XMLAttributeRef Attributes(const UnicodeString& name) { return XMLAttributeRef(this, name); }

    // The node and what it holds, as markup.
    virtual UnicodeString XML() const = 0;
};

class IXMLNodeList : public IInterface
{
public:
    virtual int Count() const = 0;
    // Index out of range: EXMLDocError.
    virtual _di_IXMLNode Get(int index) const = 0;
    // The first child element of that name, or null.
    virtual _di_IXMLNode FindNode(const UnicodeString& name) const = 0;
    // The first child element of that name; without one, a new one with doNodeAutoCreate, else
    // EXMLDocError 'Node "name" not found'.
    virtual _di_IXMLNode Nodes(const UnicodeString& name) = 0;
    _di_IXMLNode Nodes(int index) const { return Get(index); }
    virtual int IndexOf(const UnicodeString& name) const = 0;
    virtual _di_IXMLNode First() const = 0;
    virtual _di_IXMLNode Last() const = 0;
};

class IXMLDocument : public IInterface
{
public:
    virtual bool Active() const = 0;
    virtual void SetActive(bool value) = 0;
    virtual UnicodeString Encoding() const = 0;
    virtual void SetEncoding(const UnicodeString& value) = 0;
    virtual UnicodeString Version() const = 0;
    virtual void SetVersion(const UnicodeString& value) = 0;
    virtual TXMLDocOptions Options() const = 0;
    virtual void SetOptions(TXMLDocOptions value) = 0;

    // The root element (null when there is none); setting replaces it.
    virtual _di_IXMLNode DocumentElement() = 0;
    virtual void SetDocumentElement(const _di_IXMLNode& value) = 0;
    // Adds the root element; a second one raises EXMLDocError.
    virtual _di_IXMLNode AddChild(const UnicodeString& tagName) = 0;
    virtual _di_IXMLNodeList ChildNodes() = 0;
    virtual bool IsEmptyDoc() = 0;

    // The document as text, with the declaration.
    virtual UnicodeString XML() = 0;
    virtual void SaveToStream(TStream* stream) = 0;
    virtual void SaveToFile(const UnicodeString& fileName) = 0;
    // Malformed markup raises EXMLDocError; the document is then empty.
    virtual void LoadFromStream(TStream* stream) = 0;
    virtual void LoadFromFile(const UnicodeString& fileName) = 0;
    virtual void LoadFromXML(const UnicodeString& xml) = 0;
};
