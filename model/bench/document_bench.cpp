// Saving and loading the own topics document of a store (5 comments per topic, labels, document
// references, components) against libxml2 alone serialising and parsing the same bytes. Prints
// both ratios and the time per topic for growing stores (linear growth keeps it flat).
//   bench_own_document [topics...]   (default 2500 5000 10000 20000)

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "model/comment.h"
#include "model/tl_comment_file.h"
#include "model/topic.h"
#include "platform/rtl/dateutils.h"
#include "platform/rtl/memory_stream.h"
#include "platform/xml/xml_document.h"

namespace
{

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point since)
{
    return std::chrono::duration<double>(Clock::now() - since).count();
}

void Fill(TLCommentFile& store, int topics)
{
    store.Lists[TopicList::TopicStatus] = {u"Open", u"Closed"};
    store.Lists[TopicList::Label] = {u"Architecture", u"Structure", u"MEP"};
    for (int i = 0; i < topics; ++i)
    {
        Topic* topic = store.CreateTopic();
        topic->Title = UnicodeString(("Topic " + std::to_string(i) + ": wall & slab clash").c_str());
        topic->CreationDate = EncodeDateTime(2021, 3, 4, 5, 6, 7, 89);
        topic->CreationAuthor = u"user@COMPUTER";
        topic->Description =
            UnicodeString(("The wall on grid B-" + std::to_string(i % 97) + " meets the slab.").c_str());
        topic->Labels = {u"Architecture", u"Structure"};
        topic->Components = {0x100000000ull + i, 0x100000001ull + i, 0x100000002ull + i};
        topic->DocumentReferences.push_back(std::make_unique<DocumentReference>(u"plan.pdf", u"Plan", false));
        for (int c = 0; c < 5; ++c)
        {
            Comment* comment = store.CreateComment(topic);
            comment->Author = UnicodeString(("reviewer " + std::to_string(c)).c_str());
            comment->CommentText = UnicodeString(
                ("Comment " + std::to_string(c) + " of topic " + std::to_string(i) + ": please check <this>.")
                    .c_str());
        }
    }
}

// The document stays with the caller, so that freeing it is not timed (nor is it for libxml2).
std::string Save(TLCommentFile& store, _di_IXMLDocument& doc)
{
    doc = new TXMLDocument(nullptr);
    doc->SetActive(true);
    doc->SetEncoding(u"UTF-8");
    doc->SetOptions(doc->Options() << doNodeAutoIndent);
    doc->AddChild(u"AMBRELON")->Attributes(u"Version") = 2;
    store.SaveToXml(doc);
    TMemoryStream out;
    doc->SaveToStream(&out);
    return std::string(static_cast<const char*>(out.Memory()), static_cast<size_t>(out.Size()));
}

void Load(const std::string& bytes, TLCommentFile& store, _di_IXMLDocument& doc)
{
    // As the storage reads an entry: a stream of the entry's size, filled in one read.
    TMemoryStream in;
    in.SetSize(static_cast<int64_t>(bytes.size()));
    std::memcpy(in.Memory(), bytes.data(), bytes.size());
    doc = new TXMLDocument(nullptr);
    doc->LoadFromStream(&in);
    CommentFile::LoadISO8601 = CommentFile::LoadDotFloat = true;
    store.LoadFromXml(doc);
}

const int kOptions = XML_PARSE_NONET | XML_PARSE_NOBLANKS | XML_PARSE_NOERROR | XML_PARSE_NOWARNING;

struct Times
{
    double save = 1e9, load = 1e9, serialise = 1e9, parse = 1e9;
    // The body's own share: writing into and reading from an existing document tree.
    double body = 1e9, read = 1e9, parseOnly = 1e9;
};

void MeasureBody(TLCommentFile& store, const std::string& bytes, Times& best)
{
    _di_IXMLDocument doc = new TXMLDocument(nullptr);
    doc->SetActive(true);
    doc->AddChild(u"AMBRELON")->Attributes(u"Version") = 2;
    auto start = Clock::now();
    store.SaveToXml(doc);
    best.body = std::min(best.body, Seconds(start));
    // As the storage reads an entry: a stream of the entry's size, filled in one read.
    TMemoryStream in;
    in.SetSize(static_cast<int64_t>(bytes.size()));
    std::memcpy(in.Memory(), bytes.data(), bytes.size());
    _di_IXMLDocument parsed = new TXMLDocument(nullptr);
    start = Clock::now();
    parsed->LoadFromStream(&in);
    best.parseOnly = std::min(best.parseOnly, Seconds(start));
    TLCommentFile back;
    start = Clock::now();
    back.LoadFromXml(parsed);
    best.read = std::min(best.read, Seconds(start));
}

Times Measure(int topics)
{
    TLCommentFile store;
    Fill(store, topics);
    _di_IXMLDocument kept;
    std::string bytes = Save(store, kept);
    Times best;
    for (int round = 0; round < 3; ++round)
    {
        kept = nullptr;
        auto start = Clock::now();
        std::string again = Save(store, kept);
        best.save = std::min(best.save, Seconds(start));
        kept = nullptr;
        {
            // The loaded store lives on after a load: its end is not timed.
            TLCommentFile back;
            start = Clock::now();
            Load(again, back, kept);
            best.load = std::min(best.load, Seconds(start));
            if (back.GetTopicCount() != static_cast<unsigned>(topics)) std::abort();
        }
        kept = nullptr;

        start = Clock::now();
        xmlParserCtxtPtr ctxt = xmlNewParserCtxt();
        xmlDocPtr doc =
            xmlCtxtReadMemory(ctxt, bytes.data(), static_cast<int>(bytes.size()), nullptr, nullptr, kOptions);
        xmlFreeParserCtxt(ctxt);
        best.parse = std::min(best.parse, Seconds(start));
        xmlFreeDoc(doc);

        ctxt = xmlNewParserCtxt();
        doc =
            xmlCtxtReadMemory(ctxt, bytes.data(), static_cast<int>(bytes.size()), nullptr, nullptr, kOptions);
        xmlFreeParserCtxt(ctxt);
        start = Clock::now();
        xmlChar* memory = nullptr;
        int size = 0;
        xmlDocDumpFormatMemoryEnc(doc, &memory, &size, "UTF-8", 1);
        best.serialise = std::min(best.serialise, Seconds(start));
        xmlFree(memory);
        xmlFreeDoc(doc);
        MeasureBody(store, bytes, best);
    }
    std::printf(
        "%6d topics, %5.1f MB: save %.3f s (libxml2 %.3f s, ratio %.2f), load %.3f s (libxml2 %.3f s, "
        "ratio %.2f); per topic: save %.1f us, load %.1f us\n",
        topics, bytes.size() / 1048576.0, best.save, best.serialise, best.save / best.serialise, best.load,
        best.parse, best.load / best.parse, 1e6 * best.save / topics, 1e6 * best.load / topics);
    std::printf("        of which the body into and out of a document tree: save %.3f s, load %.3f s; the "
                "document interface alone parses in %.3f s\n",
                best.body, best.read, best.parseOnly);
    return best;
}

} // namespace

int main(int argc, char** argv)
{
    std::vector<int> sizes;
    for (int i = 1; i < argc; ++i)
        sizes.push_back(std::atoi(argv[i]));
    if (sizes.empty()) sizes = {2500, 5000, 10000, 20000};
    std::printf("limits: each ratio at most 2.00, time per topic flat\n");
    for (int topics : sizes)
        Measure(topics);
    return 0;
}
