#include "platform/xml/xml_body_writer.h"

#include <libxml/xmlsave.h>

#include "platform/rtl/codepage.h"
#include "platform/rtl/stream.h"
#include "platform/xml/xml_doc_holder.h"

namespace pal
{

namespace
{

// What the stream gets at a time.
constexpr size_t kPassOn = 1 << 16;

} // namespace

void XmlBodyWriter::SaveClose::operator()(_xmlSaveCtxt* save) const
{
    xmlSaveClose(save);
}

XmlBodyWriter::XmlBodyWriter(TStream* stream, std::u16string_view rootName) : m_stream(stream)
{
    InitXmlLibrary();
    xmlDocPtr doc = xmlNewDoc(reinterpret_cast<const xmlChar*>("1.0"));
    if (!doc) throw EOutOfMemory(u"Out of memory");
    m_holder = XmlDocHolder::Make(doc);
    // A document is saved with its encoding set to the one it is written in, which libxml2 keeps
    // characters beyond ASCII in; the children saved one by one need it set as well.
    doc->encoding = xmlStrdup(reinterpret_cast<const xmlChar*>("UTF-8"));
    if (!doc->encoding) throw EOutOfMemory(u"Out of memory");
    m_root = AddElement(*m_holder, reinterpret_cast<xmlNodePtr>(doc), rootName, -1);
    m_rootName = ToUtf8(rootName);
    m_save.reset(xmlSaveToIO(Collect, nullptr, this, "UTF-8", 0));
    if (!m_save) throw EOutOfMemory(u"Out of memory");
}

XmlBodyWriter::~XmlBodyWriter()
{
    // Closing flushes into `m_text`.
    m_save.reset();
}

int XmlBodyWriter::Collect(void* context, const char* buffer, int length)
{
    auto* writer = static_cast<XmlBodyWriter*>(context);
    try
    {
        writer->m_text.append(buffer, static_cast<size_t>(length));
        return length;
    }
    catch (...)
    {
        writer->m_failure = std::current_exception();
        return -1;
    }
}

XmlElementBuilder XmlBodyWriter::AddChild(std::u16string_view name)
{
    WritePending();
    m_pending = AddElement(*m_holder, m_root, name, -1);
    return XmlElementBuilder(m_holder.get(), m_pending);
}

void XmlBodyWriter::Pass()
{
    if (m_text.empty()) return;
    m_stream->WriteBuffer(m_text.data(), static_cast<int>(m_text.size()));
    m_text.clear();
}

void XmlBodyWriter::Save(long written)
{
    const bool saved = written >= 0 && xmlSaveFlush(m_save.get()) >= 0;
    if (m_failure) std::rethrow_exception(m_failure);
    if (!saved) throw EXMLDocError(u"Cannot write the document");
}

void XmlBodyWriter::WritePending()
{
    if (!m_pending) return;
    if (m_end.empty())
    {
        // The first child goes with the whole document as it stands, whose end is held back.
        Save(xmlSaveDoc(m_save.get(), m_holder->doc));
        const std::string end = "</" + m_rootName + ">\n";
        if (!m_text.ends_with(end)) throw EXMLDocError(u"Cannot write the document");
        m_text.resize(m_text.size() - end.size());
        m_end = end;
    }
    else
    {
        Save(xmlSaveTree(m_save.get(), m_pending));
    }
    xmlUnlinkNode(m_pending);
    xmlFreeNode(m_pending);
    m_pending = nullptr;
    ++m_holder->generation;
    if (m_text.size() >= kPassOn) Pass();
}

void XmlBodyWriter::Finish()
{
    WritePending();
    if (m_end.empty())
        Save(xmlSaveDoc(m_save.get(), m_holder->doc));
    else
        m_text += m_end;
    Pass();
}

} // namespace pal
