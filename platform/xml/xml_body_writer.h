#pragma once
// Writes a document into a stream as TXMLDocument::SaveToStream writes it in UTF-8 without
// indenting, byte for byte, while its body is built: each child of the document element is
// written, and goes, when the next one is added, so that a document of many children is never
// held whole. libxml2's writer writes every part of it.

#include <exception>
#include <memory>
#include <string>
#include <string_view>

#include "platform/xml/xml_document.h"
#include "platform/xml/xml_element_builder.h"

class TStream;
struct _xmlSaveCtxt;

namespace pal
{

class XmlBodyWriter
{
public:
    // A document whose element is named `rootName`; nothing is written yet.
    XmlBodyWriter(TStream* stream, std::u16string_view rootName);
    ~XmlBodyWriter();
    XmlBodyWriter(const XmlBodyWriter&) = delete;
    XmlBodyWriter& operator=(const XmlBodyWriter&) = delete;

    // The document element, for its attributes: they are written with the first child, so they
    // are set before the second is added.
    XmlElementBuilder Root() const { return XmlElementBuilder(m_holder.get(), m_root); }
    // A new child of the document element, valid until the next is added; the one before it is
    // written and goes.
    XmlElementBuilder AddChild(std::u16string_view name);
    // Writes what is left, the end of the document element included: only then does the stream
    // hold the whole document. A failure to write raises.
    void Finish();

private:
    static int Collect(void* context, const char* buffer, int length);
    void WritePending();
    // Takes what a save of libxml2 (it answered `written`) wrote into `m_text`; raises its failure.
    void Save(long written);
    // Hands `m_text` to the stream.
    void Pass();

    struct SaveClose
    {
        void operator()(_xmlSaveCtxt* save) const;
    };
    TStream* m_stream;
    XmlDocRef m_holder;
    _xmlNode* m_root = nullptr;
    std::string m_rootName;
    // The child added last, not yet written.
    _xmlNode* m_pending = nullptr;
    std::unique_ptr<_xmlSaveCtxt, SaveClose> m_save;
    // What libxml2 wrote and the stream has not got yet.
    std::string m_text;
    std::exception_ptr m_failure;
    // The end of the document element, as libxml2 wrote it after the first child, held back
    // until the last; empty before the first child is written.
    std::string m_end;
};

} // namespace pal
