// Fuzzes the zip archive reader the way the load command uses it: every entry listed, located by
// name and read whole through the named-entry reader; a "comments.xml" entry is read as the own
// topics document.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "archive/file_tlf_reader.h"
#include "model/tl_comment_file.h"
#include "platform/xml/xml_document.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::string path = "/tmp/fuzz_zip_" + std::to_string(getpid()) + ".zip";
    if (FILE* f = std::fopen(path.c_str(), "wb"))
    {
        std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
    FileTLFReader reader(UnicodeString(pal::FromUtf8(path)), u"");
    std::vector<UnicodeString> names;
    reader.get_file_list(names);
    for (const UnicodeString& name : names)
    {
        if (!reader.begin_read_tlf(name.c_str())) continue;
        std::string bytes(reader.get_tlf_size(), '\0');
        if (bytes.empty() || reader.read_tlf(bytes.data(), static_cast<uint32_t>(bytes.size())) <= 0)
            continue;
        if (!name.u16().ends_with(u"comments.xml")) continue;
        try
        {
            _di_IXMLDocument doc = LoadXMLData(UnicodeString(pal::FromUtf8(bytes)));
            TLCommentFile store;
            store.LoadFromXml(doc, OwnDocumentDialect(2));
        }
        catch (const std::exception&)
        {
        }
    }
    return 0;
}
