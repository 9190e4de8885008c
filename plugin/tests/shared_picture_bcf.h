#pragma once
// A BCF 2.1 archive of one topic whose viewpoints all show one picture ("shared.png") and whose
// internal document references all name one file ("plan.pdf"), made from the format's tables: the
// case of entries that many records name, for tests and benchmarks.

#include <cstdio>
#include <string>

#include "archive/tests/raw_zip.h"

// The archive's bytes; the picture deflated or stored.
inline std::string SharedPictureBcf(int viewpoints, int references, const std::string& picture,
                                    const std::string& document, bool deflatePicture)
{
    const std::string topic = "0a1b2c3d-0000-4000-8000-000000000001";
    auto guid = [](int n)
    {
        char text[40];
        std::snprintf(text, sizeof text, "0a1b2c3d-0000-4000-8000-%012d", n);
        return std::string(text);
    };
    std::string markup = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Markup><Topic Guid=\"" + topic +
                         "\"><Title>Shared</Title><CreationDate>2021-03-04T05:06:07Z</CreationDate>"
                         "<CreationAuthor>ewa</CreationAuthor>";
    for (int i = 0; i < references; ++i)
        markup +=
            "<DocumentReference Guid=\"" + guid(5000 + i) +
            "\" isExternal=\"false\"><ReferencedDocument>plan.pdf</ReferencedDocument></DocumentReference>";
    markup += "</Topic>";
    for (int i = 0; i < viewpoints; ++i)
        markup += "<Viewpoints Guid=\"" + guid(100 + i) + "\"><Snapshot>shared.png</Snapshot></Viewpoints>";
    markup += "</Markup>";
    const std::string version = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Version VersionId=\"2.1\">"
                                "<DetailedVersion>2.1</DetailedVersion></Version>";
    std::vector<RawZipEntry> entries = {Entry("bcf.version", version), Entry(topic + "/markup.bcf", markup),
                                        Entry(topic + "/shared.png", picture, deflatePicture)};
    if (references > 0) entries.push_back(Entry(topic + "/plan.pdf", document, false));
    return BuildRawZip(entries);
}
