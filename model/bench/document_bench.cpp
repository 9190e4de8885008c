// bench_own_document: the own topics document against libxml2 alone. What it measures: kHelp (--help).

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xmlsave.h>
#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include <time.h>

#include "model/comment.h"
#include "model/tl_comment_file.h"
#include "model/topic.h"
#include "platform/rtl/dateutils.h"
#include "platform/rtl/memory_stream.h"
#include "platform/testkit/bench_help.h"
#include "platform/testkit/stream_bytes.h"
#include "platform/xml/xml_document.h"

namespace
{

using Clock = std::chrono::steady_clock;

// Wall times and the thread's processor times of a phase's rounds (the latter leave out the time
// the thread waited for a processor on a busy machine); medians, as the shortest time depends on
// how favourably the allocator happened to be left by the phase before.
struct Duration
{
    std::vector<double> walls, cpus;
    static double Median(std::vector<double> values)
    {
        std::sort(values.begin(), values.end());
        const size_t n = values.size();
        return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
    }
    double wall() const { return Median(walls); }
    double cpu() const { return Median(cpus); }
};

double ThreadSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return now.tv_sec + now.tv_nsec * 1e-9;
}

class Stopwatch
{
public:
    void Stop(Duration& times) const
    {
        times.cpus.push_back(ThreadSeconds() - m_cpu);
        times.walls.push_back(std::chrono::duration<double>(Clock::now() - m_wall).count());
    }

private:
    Clock::time_point m_wall = Clock::now();
    double m_cpu = ThreadSeconds();
};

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

// The phases measured; what they make is freed by the caller, untimed (as for libxml2).

// As the storage saves: a new document, the body, written into a stream.
void SaveDocument(TLCommentFile& store, _di_IXMLDocument& doc, TMemoryStream& out)
{
    doc = new TXMLDocument(nullptr);
    doc->SetActive(true);
    doc->SetEncoding(u"UTF-8");
    doc->SetOptions(doc->Options() << doNodeAutoIndent);
    doc->AddChild(u"AMBRELON")->Attributes(u"Version") = 2;
    store.SaveToXml(doc);
    doc->SaveToStream(&out);
}

[[gnu::noinline]] void PhaseOwnSave(TLCommentFile& store, _di_IXMLDocument& doc, TMemoryStream& out)
{
    SaveDocument(store, doc, out);
}

// libxml2's output callback into a stream (outside the Phase functions, so that callgrind's
// toggling by name counts it inside them).
int WriteToStream(void* context, const char* buffer, int length)
{
    static_cast<TMemoryStream*>(context)->WriteBuffer(buffer, length);
    return length;
}

// The same tree written by libxml2 the way the document interface has it write: through output
// callbacks into a stream, indented, in UTF-8.
[[gnu::noinline]] void PhaseLibxml2Save(xmlDocPtr doc, TMemoryStream& out)
{
    xmlSaveCtxtPtr save = xmlSaveToIO(WriteToStream, nullptr, &out, "UTF-8", XML_SAVE_FORMAT);
    if (!save || xmlSaveDoc(save, doc) < 0 || xmlSaveClose(save) < 0) std::abort();
}

// As the storage reads an entry: from a stream of the entry's bytes into a store, the version
// checked on the document element before the body is read.
[[gnu::noinline]] void PhaseOwnLoad(TMemoryStream& in, TLCommentFile& store)
{
    store.LoadFromXml(&in,
                      [](const _di_IXMLNode& root) -> std::optional<DocumentDialect>
                      {
                          const int version =
                              root->HasAttribute(u"Version") ? int(root->Attributes(u"Version")) : 1;
                          if (version > 2) return std::nullopt;
                          return OwnDocumentDialect(version);
                      });
}

const int kOptions = XML_PARSE_NONET | XML_PARSE_NOBLANKS | XML_PARSE_NOERROR | XML_PARSE_NOWARNING;

[[gnu::noinline]] xmlDocPtr PhaseLibxml2Load(TMemoryStream& in)
{
    xmlParserCtxtPtr ctxt = xmlNewParserCtxt();
    xmlDocPtr doc = xmlCtxtReadMemory(ctxt, static_cast<const char*>(in.Memory()),
                                      static_cast<int>(in.Size()), nullptr, nullptr, kOptions);
    xmlFreeParserCtxt(ctxt);
    if (!doc) std::abort();
    return doc;
}

struct Times
{
    Duration save, load, libxml2Save, libxml2Load;
};

Times Measure(int topics, int rounds, const char* writeTo)
{
    TLCommentFile store;
    Fill(store, topics);
    std::string bytes;
    {
        _di_IXMLDocument doc;
        TMemoryStream out;
        SaveDocument(store, doc, out);
        bytes = testkit::StreamBytes(out);
    }
    Times best;
    auto ownSave = [&]
    {
        _di_IXMLDocument doc;
        TMemoryStream out;
        Stopwatch watch;
        PhaseOwnSave(store, doc, out);
        watch.Stop(best.save);
        if (testkit::StreamBytes(out) != bytes) std::abort();
    };
    auto libxml2Save = [&]
    {
        xmlDocPtr doc =
            xmlReadMemory(bytes.data(), static_cast<int>(bytes.size()), nullptr, nullptr, kOptions);
        if (!doc) std::abort();
        TMemoryStream out;
        Stopwatch watch;
        PhaseLibxml2Save(doc, out);
        watch.Stop(best.libxml2Save);
        xmlFreeDoc(doc);
        if (testkit::StreamBytes(out) != bytes) std::abort();
    };
    auto ownLoad = [&]
    {
        // The loaded store lives on after a load: its end is not timed.
        TLCommentFile back;
        TMemoryStream in;
        testkit::FillStream(in, bytes);
        Stopwatch watch;
        PhaseOwnLoad(in, back);
        watch.Stop(best.load);
        if (back.GetTopicCount() != static_cast<unsigned>(topics) ||
            back.Topics[0]->CreationDate != store.Topics[0]->CreationDate)
            std::abort();
    };
    auto libxml2Load = [&]
    {
        TMemoryStream in;
        testkit::FillStream(in, bytes);
        Stopwatch watch;
        xmlDocPtr doc = PhaseLibxml2Load(in);
        watch.Stop(best.libxml2Load);
        xmlFreeDoc(doc);
    };
    // The phases take turns at going first, so that what the allocator keeps from one phase for
    // the next favours none of them.
    const std::function<void()> phases[] = {ownSave, libxml2Save, ownLoad, libxml2Load};
    for (int round = 0; round < rounds; ++round)
        for (int k = 0; k < 4; ++k)
            phases[(round + k) % 4]();
    std::printf(
        "%6d topics, %5.1f MB: save %.3f s (libxml2 %.3f s, ratio %.2f), load %.3f s (libxml2 %.3f s, "
        "ratio %.2f); per topic: save %.1f us, load %.1f us\n",
        topics, bytes.size() / 1048576.0, best.save.wall(), best.libxml2Save.wall(),
        best.save.wall() / best.libxml2Save.wall(), best.load.wall(), best.libxml2Load.wall(),
        best.load.wall() / best.libxml2Load.wall(), 1e6 * best.save.wall() / topics,
        1e6 * best.load.wall() / topics);
    std::printf(
        "        processor time: save %.3f s (libxml2 %.3f s, ratio %.2f), load %.3f s (libxml2 %.3f s, "
        "ratio %.2f)\n",
        best.save.cpu(), best.libxml2Save.cpu(), best.save.cpu() / best.libxml2Save.cpu(), best.load.cpu(),
        best.libxml2Load.cpu(), best.load.cpu() / best.libxml2Load.cpu());
    std::fflush(stdout);
    if (writeTo)
        if (FILE* file = std::fopen(writeTo, "wb"))
        {
            std::fwrite(bytes.data(), 1, bytes.size(), file);
            std::fclose(file);
        }
    return best;
}

} // namespace

const char kHelp[] = R"(Usage: bench_own_document [--rounds N] [--write FILE] [topics...]
       (default 1000 10000 20000 topics, medians of 8 rounds; --write keeps the
       document of the last size in FILE)

Saving and loading the own topics document ("comments.xml") of a store (5
comments per topic, labels, document references, components) against libxml2
alone serialising and parsing the same document: the same tree written through
libxml2's output callbacks into the same kind of stream, the same bytes parsed
with the same options. Prints both ratios (limit 2) and the time per topic for
each size (flat when growth is linear), as medians of wall and processor time.
Built with the tests; build Release to measure.

Instruction counts: model/bench/document_instructions.sh BUILD_DIR [topics...]
runs the rounds under callgrind, which counts only inside the four phases, and
gives the same ratios in instructions.
)";

int main(int argc, char** argv)
{
    if (testkit::PrintedHelp(argc, argv, kHelp)) return 0;
    // Freed memory stays in the process, so that no round pays for the pages of the one before.
    mallopt(M_MMAP_THRESHOLD, 1 << 30);
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
    int rounds = 8;
    const char* writeTo = nullptr;
    std::vector<int> sizes;
    for (int i = 1; i < argc; ++i)
    {
        if (std::strcmp(argv[i], "--rounds") == 0 && i + 1 < argc)
            rounds = std::max(1, std::atoi(argv[++i]));
        else if (std::strcmp(argv[i], "--write") == 0 && i + 1 < argc)
            writeTo = argv[++i];
        else
            sizes.push_back(std::atoi(argv[i]));
    }
    if (sizes.empty()) sizes = {1000, 10000, 20000};
    std::printf("limits: each ratio at most 2.00, time per topic flat\n");
    for (int topics : sizes)
        Measure(topics, rounds, writeTo);
    return 0;
}
