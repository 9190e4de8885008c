#pragma once
// TXMLDocument (XMLDoc): the document class behind IXMLDocument, over libxml2's own tree: nodes are
// small reference-counted views of libxml2 nodes, made on demand, so a document exists once.
// Markup from outside is parsed without network access, DTD loading or entity expansion and within
// libxml2's size limits; text nodes of white space only are dropped, as the original engine did.

#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "platform/xml/xml_intf.h"

class TComponent;

namespace pal
{
struct XmlDocHolder;

// What a document's holder counts: the references of its document object and of the views of
// its nodes, which all live on one thread (so the count is a plain integer).
struct XmlDocCount
{
    int references = 0;
};
void FreeXmlDocHolder(XmlDocHolder* holder) noexcept;

// A counted reference to a document's holder.
class XmlDocRef
{
public:
    XmlDocRef() = default;
    XmlDocRef(XmlDocHolder* holder, XmlDocCount* count) : m_holder(holder), m_count(count)
    {
        if (m_count) ++m_count->references;
    }
    XmlDocRef(const XmlDocRef& other) : XmlDocRef(other.m_holder, other.m_count) {}
    XmlDocRef(XmlDocRef&& other) noexcept
        : m_holder(std::exchange(other.m_holder, nullptr)), m_count(std::exchange(other.m_count, nullptr))
    {
    }
    XmlDocRef& operator=(XmlDocRef other) noexcept
    {
        std::swap(m_holder, other.m_holder);
        std::swap(m_count, other.m_count);
        return *this;
    }
    ~XmlDocRef()
    {
        if (m_count && --m_count->references == 0) FreeXmlDocHolder(m_holder);
    }
    void reset() { *this = XmlDocRef(); }
    XmlDocHolder* get() const { return m_holder; }
    XmlDocHolder* operator->() const { return m_holder; }
    XmlDocHolder& operator*() const { return *m_holder; }
    explicit operator bool() const { return m_holder != nullptr; }
    friend bool operator==(const XmlDocRef& a, const XmlDocRef& b) { return a.m_holder == b.m_holder; }

private:
    XmlDocHolder* m_holder = nullptr;
    XmlDocCount* m_count = nullptr;
};

} // namespace pal

class TXMLDocument : public TInterfacedObjectOf<IXMLDocument>
{
public:
    // Only documents without owner live here: their interface pointers own them. An owner raises
    // EXMLDocError.
    explicit TXMLDocument(TComponent* owner = nullptr);
    // A document over a file, read when it is made active.
    TXMLDocument(const UnicodeString& fileName);
    ~TXMLDocument() override;

    bool Active() const override;
    void SetActive(bool value) override;
    UnicodeString Encoding() const override { return m_encoding; }
    void SetEncoding(const UnicodeString& value) override { m_encoding = value; }
    UnicodeString Version() const override { return m_version; }
    void SetVersion(const UnicodeString& value) override { m_version = value; }
    TXMLDocOptions Options() const override { return m_options; }
    void SetOptions(TXMLDocOptions value) override { m_options = value; }
    UnicodeString FileName() const { return m_fileName; }
    void SetFileName(const UnicodeString& value) { m_fileName = value; }

    _di_IXMLNode DocumentElement() override;
    void SetDocumentElement(const _di_IXMLNode& value) override;
    _di_IXMLNode AddChild(const UnicodeString& tagName) override;
    _di_IXMLNodeList ChildNodes() override;
    bool IsEmptyDoc() override;

    UnicodeString XML() override;
    void SaveToStream(TStream* stream) override;
    void SaveToFile(const UnicodeString& fileName) override;
    void LoadFromStream(TStream* stream) override;
    void LoadFromFile(const UnicodeString& fileName) override;
    void LoadFromXML(const UnicodeString& xml) override;

    // Hands the body of a document to its reader while the markup is parsed, so that a large
    // document is read while it is still in the processor's cache: `root` gets the document
    // element once its start tag is read (its attributes are there, its children not yet), `child`
    // each child element of it as soon as that is read whole. A child for which `child` answers
    // true is taken out of the tree (a text before and one after it may then be one text). What a
    // callback throws stops the parse and reaches the caller; the document is then empty, as after
    // malformed markup, which may still be found after children were handed over.
    struct BodyReader
    {
        std::function<void(const _di_IXMLNode&)> root;
        std::function<bool(const _di_IXMLNode&)> child;
    };
    void LoadFromStream(TStream* stream, const BodyReader& reader);

    // For the node views.
    pal::XmlDocHolder* Holder() const { return m_holder.get(); }

private:
    void RequireActive() const;
    // Parses bytes; forcedEncoding (or null) overrides the declaration.
    void Parse(const char* data, size_t size, const char* forcedEncoding, const BodyReader* reader = nullptr);
    void ReadStream(TStream* stream, const BodyReader* reader);
    void WriteTo(const std::function<void(const char*, size_t)>& sink);

    pal::XmlDocRef m_holder;
    UnicodeString m_encoding;
    UnicodeString m_version = u"1.0";
    UnicodeString m_fileName;
    TXMLDocOptions m_options{doNodeAutoCreate, doAttrNull, doAutoPrefix, doNamespaceDecl};
    bool m_reading = false; // a body reader may not load another document into this one
};

// A new active document (the class library's NewXMLDocument), version "1.0".
_di_IXMLDocument NewXMLDocument(const UnicodeString& version = u"1.0");
// An active document read from a file or from markup text.
_di_IXMLDocument LoadXMLDocument(const UnicodeString& fileName);
_di_IXMLDocument LoadXMLData(const UnicodeString& xml);
