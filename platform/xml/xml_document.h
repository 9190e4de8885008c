#pragma once
// TXMLDocument (XMLDoc): the document class behind IXMLDocument, over libxml2's own tree: nodes are
// small reference-counted views of libxml2 nodes, made on demand, so a document exists once.
// Markup from outside is parsed without network access, DTD loading or entity expansion and within
// libxml2's size limits; text nodes of white space only are dropped, as the original engine did.

#include <functional>
#include <memory>
#include <string>

#include "platform/xml/xml_intf.h"

class TComponent;

namespace pal
{
struct XmlDocHolder;
}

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

    // For the node views.
    pal::XmlDocHolder* Holder() const { return m_holder.get(); }

private:
    void RequireActive() const;
    // Parses bytes; forcedEncoding (or null) overrides the declaration.
    void Parse(const char* data, size_t size, const char* forcedEncoding);
    void WriteTo(const std::function<void(const char*, size_t)>& sink);

    std::shared_ptr<pal::XmlDocHolder> m_holder;
    UnicodeString m_encoding;
    UnicodeString m_version = u"1.0";
    UnicodeString m_fileName;
    TXMLDocOptions m_options{doNodeAutoCreate, doAttrNull, doAutoPrefix, doNamespaceDecl};
};

// A new active document (the class library's NewXMLDocument), version "1.0".
_di_IXMLDocument NewXMLDocument(const UnicodeString& version = u"1.0");
// An active document read from a file or from markup text.
_di_IXMLDocument LoadXMLDocument(const UnicodeString& fileName);
_di_IXMLDocument LoadXMLData(const UnicodeString& xml);
