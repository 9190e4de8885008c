// bench_platform_xml: the XML document interface against libxml2 alone. What it measures: kHelp (--help).

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/rtl/memory_stream.h"
#include "platform/testkit/bench_help.h"
#include "platform/xml/xmldoc.h"

namespace
{

// The loop appends whole topics until the target size is reached, so the result slightly exceeds
// it. With 0 megabytes, no topic is added and only the root element remains.
std::string MakeMarkup(size_t megabytes)
{
    std::string s = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<AMBRELON Version=\"2\">\n";
    const size_t target = megabytes * 1024 * 1024;
    char buffer[1024];
    for (int i = 0; s.size() < target; ++i)
    {
        std::snprintf(
            buffer, sizeof buffer,
            "  <Topic Guid=\"%08X-1234-4ABC-8DEF-%012d\" TopicStatus=\"Open\" TopicType=\"Issue\">\n"
            "    <Title>Topic %d: wall &amp; slab clash</Title>\n"
            "    <Priority>Normal</Priority>\n"
            "    <CreationDate>2021-03-04T05:06:07.089Z</CreationDate>\n"
            "    <CreationAuthor>user@COMPUTER</CreationAuthor>\n"
            "    <Description>The wall on grid B-%d meets the slab above it.</Description>\n",
            i, i, i, i % 97);
        s += buffer;
        for (int c = 0; c < 5; ++c)
        {
            std::snprintf(buffer, sizeof buffer,
                          "    <Comment Guid=\"%08X-0000-4000-8000-%012d\">\n"
                          "      <Date>2021-03-04T05:06:07.089Z</Date>\n"
                          "      <Author>reviewer %d</Author>\n"
                          "      <Comment>Comment %d of topic %d: please check &lt;this&gt;.</Comment>\n"
                          "    </Comment>\n",
                          i, c, c, c, i);
            s += buffer;
        }
        s += "    <Labels>Architecture</Labels>\n  </Topic>\n";
    }
    s += "</AMBRELON>\n";
    return s;
}

double Seconds(std::chrono::steady_clock::time_point since)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// These options block network access, drop blank text nodes and silence errors and warnings.
const int kOptions = XML_PARSE_NONET | XML_PARSE_NOBLANKS | XML_PARSE_NOERROR | XML_PARSE_NOWARNING;

// This times a parse from memory plus an indented UTF-8 dump. The dump's size is reported so both
// sides can be checked for writing similar output.
double LibxmlAlone(const std::string& markup, size_t* written)
{
    auto start = std::chrono::steady_clock::now();
    xmlParserCtxtPtr ctxt = xmlNewParserCtxt();
    xmlDocPtr doc =
        xmlCtxtReadMemory(ctxt, markup.data(), static_cast<int>(markup.size()), nullptr, nullptr, kOptions);
    xmlFreeParserCtxt(ctxt);
    // A failed parse aborts, since its timing would say nothing.
    if (!doc) std::abort();
    xmlChar* memory = nullptr;
    int size = 0;
    xmlDocDumpFormatMemoryEnc(doc, &memory, &size, "UTF-8", 1);
    *written = static_cast<size_t>(size);
    xmlFree(memory);
    xmlFreeDoc(doc);
    return Seconds(start);
}

// The input stream is filled before the clock starts, so only loading, saving and freeing are
// timed.
double Interface(const std::string& markup, size_t* written)
{
    TMemoryStream in;
    in.WriteBuffer(markup.data(), static_cast<int>(markup.size()));
    in.SetPosition(0);
    auto start = std::chrono::steady_clock::now();
    {
        _di_IXMLDocument doc = new TXMLDocument(nullptr);
        doc->LoadFromStream(&in);
        // doNodeAutoIndent plays the part of the format flag 1 passed to the libxml2 dump.
        doc->SetOptions(doc->Options() << doNodeAutoIndent);
        TMemoryStream out;
        doc->SaveToStream(&out);
        *written = static_cast<size_t>(out.Size());
    }
    return Seconds(start);
}

} // namespace

const char kHelp[] = R"(Usage: bench_platform_xml [megabytes]   (default 50)

Loading and saving BCF-like markup of that size (topics of 5 comments) through
the XML document interface, against libxml2 alone doing the same work on the
same bytes: a warm-up round each, then the best of seven, the two taking turns.
Prints both times and their ratio, which must stay at or below 1.3 (exit code 1
above it). Built with the tests; build Release to measure.
)";

int main(int argc, char** argv)
{
    if (testkit::PrintedHelp(argc, argv, kHelp)) return 0;
    // A non-numeric argument gives strtoul's 0.
    const size_t megabytes = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 50;
    // Freed memory stays with the process, so that neither side pays for the other's page faults.
    mallopt(M_MMAP_THRESHOLD, 1 << 30);
    // Both thresholds are 1 GiB, so smaller blocks come from the heap instead of mmap and freed
    // space is not returned to the system.
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
    const std::string markup = MakeMarkup(megabytes);
    std::printf("markup: %.1f MB\n", markup.size() / 1048576.0);
    // Starting at 1e9 lets the first measurement become each side's best.
    double bestLib = 1e9, bestIntf = 1e9;
    size_t libBytes = 0, intfBytes = 0;
    // One warm-up round each (the first parse pays for growing the heap), then the best of seven,
    // alternating which goes first.
    LibxmlAlone(markup, &libBytes);
    Interface(markup, &intfBytes);
    for (int round = 0; round < 7; ++round)
    {
        // Even rounds time the interface first and odd rounds libxml2 first; over seven rounds the
        // interface leads four times.
        if (round % 2)
        {
            bestLib = std::min(bestLib, LibxmlAlone(markup, &libBytes));
            bestIntf = std::min(bestIntf, Interface(markup, &intfBytes));
        }
        else
        {
            bestIntf = std::min(bestIntf, Interface(markup, &intfBytes));
            bestLib = std::min(bestLib, LibxmlAlone(markup, &libBytes));
        }
    }
    std::printf("libxml2 alone, load + save: %.3f s (%zu bytes written)\n", bestLib, libBytes);
    std::printf("XML interface, load + save: %.3f s (%zu bytes written)\n", bestIntf, intfBytes);
    std::printf("ratio: %.2fx (limit 1.30x)\n", bestIntf / bestLib);
    // The exit code is 0 while the ratio stays at or below 1.3, so 1.20 s against 1.00 s passes
    // and 1.31 s against 1.00 s fails.
    return bestIntf / bestLib <= 1.3 ? 0 : 1;
}
