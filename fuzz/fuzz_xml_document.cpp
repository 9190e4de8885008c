// Fuzzes the XML document interface: parse, walk every node through the interfaces, write the
// document out and read the written text back (which must always parse).

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "platform/rtl/memory_stream.h"
#include "platform/xml/xmldoc.h"

namespace
{

// Walks depth first with an explicit stack, so nesting depth does not grow the call stack; visited
// is raised before each check, so at most 19,999 nodes are visited.
void Walk(const _di_IXMLNode& root)
{
    std::vector<_di_IXMLNode> pending{root};
    int visited = 0;
    while (!pending.empty() && ++visited < 20000)
    {
        _di_IXMLNode node = pending.back();
        pending.pop_back();
        (void)node->NodeName();
        (void)node->LocalName();
        (void)node->IsTextElement();
        try
        {
            (void)node->Text();
            (void)node->NodeValue().ToText();
        }
        catch (const EXMLDocError&)
        {
        }
        for (int i = 0; i < node->AttributeCount(); ++i)
        {
            const UnicodeString name = node->AttributeName(i);
            // Every name the attribute list reports must be found again by name; a mismatch aborts
            // the run as a finding.
            if (!node->HasAttribute(name)) std::abort();
            // Reading an attribute as an integer may throw for text that is no number; such
            // exceptions are expected and dropped.
            try
            {
                (void)static_cast<int>(node->Attributes(name));
            }
            catch (const Exception&)
            {
            }
        }
        _di_IXMLNodeList children = node->ChildNodes();
        for (int i = 0; i < children->Count(); ++i)
            pending.push_back(children->Get(i));
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    TMemoryStream stream;
    if (size) stream.WriteBuffer(data, static_cast<int>(size));
    stream.SetPosition(0);
    _di_IXMLDocument doc = new TXMLDocument(nullptr);
    try
    {
        doc->LoadFromStream(&stream);
    }
    catch (const EXMLDocError&)
    {
        // Input that does not parse ends the run here; only a loaded document is walked and
        // written out.
        return 0;
    }
    if (_di_IXMLNode root = doc->DocumentElement()) Walk(root);
    // Indenting makes the writer add whitespace between nodes, which the reading back below must
    // accept as well.
    doc->SetOptions(doc->Options() << doNodeAutoIndent);
    const UnicodeString text = doc->XML();
    _di_IXMLDocument again = LoadXMLData(text); // what was written must read back
    (void)again->DocumentElement();
    return 0;
}
