#!/usr/bin/env python3
"""Writes the BCF 2.1 archive that earlier versions of the plugin import to make the files in this
folder: equal bytes under names of several kinds, as BCF archives of other tools have them.

Topic A: a comment's viewpoint (viewpoint.bcfv, snapshot.png) is the topic's view; a second
comment's viewpoint (v2.bcfv, v2.png) has the same camera and the same picture; a viewpoint no
comment names (v3.bcfv, v3.png) has others. Its first document reference names the topic's
snapshot, its second a note, and its BIM snippet a file equal to the note. Topic B: its own view
(viewpoint.bcfv, snapshot.png) equal to A's.

usage: earlier_bcf.py OUT.bcf
"""
import struct
import sys
import zipfile
import zlib

A = "5c4e1a2b-0000-4000-8000-00000000000a"
B = "5c4e1a2b-0000-4000-8000-00000000000b"


def guid(n):
    return "5c4e1a2b-0000-4000-8000-%012d" % n


def png(width, height, rgb):
    """A picture of one colour."""
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
    rows = b"".join(b"\0" + bytes(rgb) * width for _ in range(height))
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b""))


def visinfo(number, eye):
    point = lambda name, xyz: "<%s><X>%s</X><Y>%s</Y><Z>%s</Z></%s>" % ((name,) + tuple(xyz) + (name,))
    return ('<?xml version="1.0" encoding="UTF-8"?><VisualizationInfo Guid="%s"><Components>'
            '<Visibility DefaultVisibility="true"/></Components><PerspectiveCamera>%s%s%s'
            "<FieldOfView>60</FieldOfView></PerspectiveCamera></VisualizationInfo>"
            % (guid(number), point("CameraViewPoint", eye), point("CameraDirection", (1, 0, 0)),
               point("CameraUpVector", (0, 0, 1))))


def markup(topic, title, body, comments, viewpoints):
    text = ('<?xml version="1.0" encoding="UTF-8"?><Markup><Topic Guid="%s" TopicType="Issue" '
            'TopicStatus="Open"><Title>%s</Title><CreationDate>2024-05-06T07:08:09Z</CreationDate>'
            "<CreationAuthor>ewa</CreationAuthor>%s</Topic>" % (topic, title, body))
    for number, words, viewpoint in comments:
        text += ('<Comment Guid="%s"><Date>2024-05-06T08:00:00Z</Date><Author>ewa</Author>'
                 '<Comment>%s</Comment><Viewpoint Guid="%s"/></Comment>' % (guid(number), words, guid(viewpoint)))
    for number, bcfv, snapshot in viewpoints:
        text += ('<Viewpoints Guid="%s"><Viewpoint>%s</Viewpoint><Snapshot>%s</Snapshot></Viewpoints>'
                 % (guid(number), bcfv, snapshot))
    return text + "</Markup>"


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    view = png(4, 3, (40, 90, 160))
    other = png(4, 3, (200, 60, 30))
    note = b"Width of the escape route: 0.9 m\n"
    eye, elsewhere = (1.5, -4, 1.6), (6, 2, 1.6)
    a = markup(A, "Door too narrow",
               '<BimSnippet SnippetType="IfcFile" isExternal="false"><Reference>snippet.ifc</Reference>'
               "<ReferenceSchema>IFC2X3</ReferenceSchema></BimSnippet>"
               '<DocumentReference Guid="%s" isExternal="false"><ReferencedDocument>snapshot.png'
               "</ReferencedDocument></DocumentReference>"
               '<DocumentReference Guid="%s" isExternal="false"><ReferencedDocument>notes.txt'
               "</ReferencedDocument></DocumentReference>" % (guid(21), guid(22)),
               [(31, "the view", 1), (32, "the same view", 2)],
               [(1, "viewpoint.bcfv", "snapshot.png"), (2, "v2.bcfv", "v2.png"), (3, "v3.bcfv", "v3.png")])
    b = markup(B, "Same view", "", [], [(4, "viewpoint.bcfv", "snapshot.png")])
    entries = [
        ("bcf.version", '<?xml version="1.0" encoding="UTF-8"?><Version VersionId="2.1">'
                        "<DetailedVersion>2.1</DetailedVersion></Version>"),
        (A + "/markup.bcf", a), (A + "/viewpoint.bcfv", visinfo(1, eye)), (A + "/snapshot.png", view),
        (A + "/v2.bcfv", visinfo(2, eye)), (A + "/v2.png", view),
        (A + "/v3.bcfv", visinfo(3, elsewhere)), (A + "/v3.png", other),
        (A + "/notes.txt", note), (A + "/snippet.ifc", note),
        (B + "/markup.bcf", b), (B + "/viewpoint.bcfv", visinfo(4, eye)), (B + "/snapshot.png", view),
    ]
    with zipfile.ZipFile(sys.argv[1], "w", zipfile.ZIP_DEFLATED) as archive:
        for name, data in entries:
            info = zipfile.ZipInfo(name, date_time=(2024, 5, 6, 7, 8, 10))
            info.compress_type = zipfile.ZIP_DEFLATED
            archive.writestr(info, data)


if __name__ == "__main__":
    main()
