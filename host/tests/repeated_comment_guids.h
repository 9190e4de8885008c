#pragma once
// Hand-made files whose topic "From file" holds two comments of one GUID, for the host's tests of
// what an import tells: the second comment gets a GUID of its own as the file is read.

#include <string>
#include <vector>

#include "archive/tests/raw_zip.h"

namespace repeated_comment_guids
{

// The message that tells of GUIDs renewed.
inline const std::u16string kTold = u"Some topics, viewpoints or comments had a GUID that another one holds, "
                                    u"or no valid GUID, and were given another one.";

inline const std::string kTopic = "5a1b2c3d-4e5f-4a6b-8c7d-0e1f2a3b4c5d";
inline const std::string kComment = "c0000000-0000-4000-8000-000000000001";
inline const std::string kViewpoint = "b0000000-0000-4000-8000-000000000001";
inline const std::string kDate = "2021-03-04T05:06:07.000Z";

// Two comments of one GUID, the first with the viewpoint when one is given: the second gets a
// GUID of its own as the file is read.
inline std::string CommentsOfOneGuid(const std::string& viewpoint = "")
{
    std::string comments;
    for (const char* text : {"first", "second"})
    {
        comments += "<Comment Guid=\"" + kComment + "\"><Date>" + kDate +
                    "</Date><Author>ewa</Author><Comment>" + text + "</Comment>";
        if (comments.find("<Viewpoint") == std::string::npos && !viewpoint.empty())
            comments += "<Viewpoint Guid=\"" + viewpoint + "\"/>";
        comments += "</Comment>";
    }
    return comments;
}

// A BCF 2.1 archive of the topic "From file"; its one viewpoint, when asked for, selects an object
// that no model has.
inline std::string Archive(bool missingObject)
{
    const std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
    std::string markup = xml + "<Markup><Topic Guid=\"" + kTopic +
                         "\"><Title>From file</Title><CreationDate>" + kDate +
                         "</CreationDate><CreationAuthor>ewa</CreationAuthor></Topic>" +
                         CommentsOfOneGuid(missingObject ? kViewpoint : "");
    std::vector<RawZipEntry> entries = {Entry("bcf.version", xml + "<Version VersionId=\"2.1\"/>")};
    if (missingObject)
    {
        markup +=
            "<Viewpoints Guid=\"" + kViewpoint + "\"><Viewpoint>viewpoint.bcfv</Viewpoint></Viewpoints>";
        entries.push_back(
            Entry(kTopic + "/viewpoint.bcfv",
                  xml + "<VisualizationInfo Guid=\"" + kViewpoint +
                      "\"><Components><Selection><Component IfcGuid=\"0000000000000000000000\"/>"
                      "</Selection></Components></VisualizationInfo>"));
    }
    entries.push_back(Entry(kTopic + "/markup.bcf", markup + "</Markup>"));
    return BuildRawZip(entries);
}

// An own container of the topic "From file", written by hand from the document's form.
inline std::string Container()
{
    return BuildRawZip(
        {Entry("ambrelon/comments.xml",
               "<?xml version=\"1.0\" encoding=\"UTF-8\"?><AMBRELON Version=\"2\"><Topic Guid=\"" + kTopic +
                   "\"><Title>From file</Title><CreationDate>" + kDate +
                   "</CreationDate><CreationAuthor>ewa</CreationAuthor>" + CommentsOfOneGuid() +
                   "</Topic></AMBRELON>")});
}

} // namespace repeated_comment_guids
