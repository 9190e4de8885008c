#!/usr/bin/env python3
"""Writes the hand-made seed inputs of the harnesses into fuzz/seeds/<harness>/."""
import os
import struct
import zlib

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "seeds")


def put(harness, name, data):
    folder = os.path.join(ROOT, harness)
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, name), "wb") as f:
        f.write(data)


# The XML reader: the first byte chooses names, flag and stop ids.
xml_docs = {
    "simple": b'<?xml version="1.0" encoding="UTF-8"?>\n<a x="1" y=\'two\'><b>text &amp; &#65;</b><b/></a>',
    "cdata": b"<a><![CDATA[raw <b> text]]><!-- note --><?pi data?></a>",
    "nested": b"<a>" + b"<b k='v'>" * 20 + b"deep" + b"</b>" * 20 + b"</a>",
    "cp1250": b'<?xml version="1.0" encoding="windows-1250"?><a>\xb9\xe6</a>',
    "doctype": b"<!DOCTYPE a><a b=\"&lt;&gt;&quot;&apos;\">x</a>",
}
for i, (name, doc) in enumerate(xml_docs.items()):
    put("fuzz_xml_reader", name, bytes([i]) + doc)
    put("fuzz_xml_document", name, doc)
put("fuzz_xml_document", "markup",
    b'<?xml version="1.0" encoding="UTF-8"?>\n<Markup xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance">\n'
    b'  <Topic Guid="A1" TopicType="Issue" TopicStatus="Open">\n    <Title>Wall &amp; slab</Title>\n'
    b'    <Index>3</Index>\n  </Topic>\n  <Comment Guid="C1">\n    <Date>2021-03-04T05:06:07.089Z</Date>\n'
    b'    <Comment>  text  </Comment>\n    <Viewpoint Guid="V1"/>\n  </Comment>\n</Markup>\n')
put("fuzz_xml_document", "utf16", "\ufeff<a b='\u0105'>\u0107</a>".encode("utf-16-le"))


# The settings loader.
def prop(name, typ, value):
    return b'   <Property Name="%s" Type="%d">%s</Property>\n' % (name, typ, value)


decl = b'<?xml version="1.0"  encoding="none"?>\n'
settings = {
    "every_kind": prop(b"Count", 3, b"300") + prop(b"Flag", 9, b"1") + prop(b"Mode", 7, b"mdAuto")
    + prop(b"Options", 11, b"opA, opC") + prop(b"Ratio", 21, b"2.5") + prop(b"Big", 19, b"5000000000")
    + prop(b"Title", 18, b"Za\xc5\xbc\xc3\xb3\xc5\x82\xc4\x87") + prop(b"Code", 6, b"A&amp;B")
    + prop(b"Price", 16, b"12.5") + prop(b"When", 17, b"45000.25") + prop(b"Scale", 15, b"0.25")
    + prop(b"Sub.Name", 6, b"inner") + prop(b"Sub.Size", 4, b"70000")
    + b'   <Property Name="Lines.Strings" Type="1">\n      <Property Type="6">x</Property>\n'
    b'      <Property Type="6">y z</Property>\n   </Property>\n',
    "collection": b'   <Property Name="Items" Type="14">\n      <Items>\n      <Item>\n'
    b'         <Property Name="Id" Type="6">a</Property>\n'
    b'         <Property Name="Width" Type="2">50</Property>\n      </Item>\n      </Items>\n   </Property>\n',
    "binary_nil": prop(b"Title", 10, b"QUJD") + prop(b"Code", 13, b"") + prop(b"Count", 0, b""),
}
settings["children"] = (prop(b"Count", 2, b"1") + b'<Object Name="kid">' + prop(b"Title", 6, b"x")
                        + b"</Object>")
for name, body in settings.items():
    put("fuzz_zm_config", name, decl + b'\n<Object Name="cfg">\n' + body + b"</Object>")


# The component stream reader: the first byte chooses the error handling.
def s(text):
    return bytes([len(text)]) + text


VA = dict(Null=0, List=1, Int8=2, Int16=3, Int32=4, Extended=5, String=6, Ident=7, False_=8, True_=9,
          Binary=10, Set=11, LString=12, Nil=13, Collection=14, Single=15, Currency=16, Date=17,
          WString=18, Int64=19, UTF8String=20, Double=21)


def b(*names):
    return bytes(VA[n] for n in names)


stream = (b"TPF0" + s(b"TFuzzSettings") + s(b"Settings1")
          + s(b"Tag") + b("Int16") + b"\x2c\x01"
          + s(b"Count") + b("Int8") + b"\x07"
          + s(b"Big") + b("Int64") + struct.pack("<q", 0x123456789)
          + s(b"Flag") + b("True_")
          + s(b"Mode") + b("Ident") + s(b"mdAuto")
          + s(b"Options") + b("Set") + s(b"opA") + s(b"opC") + s(b"")
          + s(b"Ratio") + b("Double") + struct.pack("<d", 1.5)
          + s(b"Scale") + b("Single") + struct.pack("<f", 0.25)
          + s(b"Price") + b("Currency") + struct.pack("<q", 123456)
          + s(b"When") + b("Date") + struct.pack("<d", 45000.5)
          + s(b"Title") + b("UTF8String") + struct.pack("<i", 10) + "Zażółć".encode()
          + s(b"Code") + b("String") + s(b"ABC")
          + s(b"Sub.Name") + b("WString") + struct.pack("<i", 5) + "inner".encode("utf-16-le")
          + s(b"Sub.Size") + b("Int32") + struct.pack("<i", 40000)
          + s(b"Items") + b("Collection")
          + b("List") + s(b"Id") + b("String") + s(b"a") + s(b"Width") + b("Int8") + b"\x32" + b("Null")
          + b("Int8") + b"\x05" + b("List") + s(b"Id") + b("LString") + struct.pack("<i", 1) + b"b" + b("Null")
          + b("Null")
          + s(b"Lines.Strings") + b("List") + b("String") + s(b"one") + b("String") + s(b"two") + b("Null")
          + b("Null") + b("Null"))
put("fuzz_component_reader", "every_kind", b"\x00" + stream)
put("fuzz_component_reader", "every_kind_skip", b"\x01" + stream)
child = (b"TPF0" + s(b"TFuzzSettings") + s(b"Root") + s(b"Count") + b("Int8") + b"\x01" + b("Null")
         + s(b"TFuzzChild") + s(b"Child1") + s(b"Title") + b("String") + s(b"kid") + s(b"Items") + b("Collection")
         + b("List") + s(b"Id") + b("String") + s(b"z") + b("Null") + b("Null") + b("Null") + b("Null")
         + b"\xf2\x00" + s(b"TFuzzChild") + s(b"Child2") + b("Null") + b("Null")
         + b("Null"))
put("fuzz_component_reader", "children", b"\x01" + child)
put("fuzz_component_reader", "binary_unknown",
    b"\x01TPF0" + s(b"TFuzzSettings") + s(b"") + s(b"Zzz") + b("Binary") + struct.pack("<i", 3) + b"abc"
    + s(b"Count") + b("Extended") + b"\x00" * 10 + b("Null") + b("Null"))


# The memory-buffered files: the first byte chooses kind, mode, test flags and the open call.
def header(flags, ext=0, counter=0):
    h = bytearray(293)
    h[0:2] = b"ZM"
    h[3] = 1
    h[5] = 1
    h[7] = counter
    h[8] = flags
    h[9:13] = b"TEST"
    h[67:69] = struct.pack("<H", ext)
    h[69:69 + 11] = b"description"
    return bytes(h)


def pack(plain):
    z = bytearray(zlib.compress(plain, 1))
    word = struct.unpack("<I", z[0:4])[0] ^ 0x5A3C96E1
    z[0:4] = struct.pack("<I", word)
    return bytes(z)


body = b"".join(b"line %d\n" % i for i in range(200))
files = {
    "plain": header(0) + body,
    "container": header(0x80) + pack(body),
    "extension": header(0x80, 4) + b"EXT!" + pack(b"the body"),
    "empty_body": header(0x80) + pack(b""),
}
for i, (name, data) in enumerate(files.items()):
    for sel in (0x02 + 0x20 * (i & 1), 0x83, 0x08 + i % 3):
        put("fuzz_mmsm_file", "%s_%02x" % (name, sel), bytes([sel]) + data)


# The zip archive reader: archives made with Python's zipfile, a stored and a deflated entry, an
# own topics document and an empty entry.
import io
import zipfile

comments = (b'<?xml version="1.0" encoding="UTF-8"?>\n<AMBRELON Version="2"><TopicStatus Default="Open">'
            b'<Value>Open</Value></TopicStatus><Topic Guid="G1" TopicStatus="Open"><Title>T</Title>'
            b'<CreationDate>2021-03-04T05:06:07.089Z</CreationDate><CreationAuthor>a</CreationAuthor>'
            b'<Tooltip IfcGuid="x" X="1.500000" Y="0.000000" Z="0.000000" Bottom="false"/>'
            b'<Comment Guid="C1"><Date>2021-03-04T05:06:07.089Z</Date><Author>a</Author><Comment>c</Comment>'
            b'<ModifiedDate>2021-03-05T00:00:00.000Z</ModifiedDate><ModifiedAuthor>b</ModifiedAuthor>'
            b'<Viewpoint Guid="V1"><Visibility Default="true"><Component>5</Component></Visibility>'
            b'<Coloring WithAlpha="false"><Color Value="FF0000FF"><Component>7</Component></Color></Coloring>'
            b'</Viewpoint></Comment><Components><Component>42</Component></Components>'
            b'<RelatedTopic Guid="G1"/></Topic></AMBRELON>\n')
archives = {
    "own": [("ambrelon/comments.xml", comments, zipfile.ZIP_DEFLATED), ("ambrelon/G1.vs", b"", zipfile.ZIP_STORED)],
    "bcf": [("bcf.version", b"<Version VersionId=\"2.1\"/>", zipfile.ZIP_STORED),
            ("G1/markup.bcf", b"<Markup/>" * 20, zipfile.ZIP_DEFLATED)],
}
for name, entries in archives.items():
    out = io.BytesIO()
    with zipfile.ZipFile(out, "w") as z:
        for entry, data, method in entries:
            z.writestr(zipfile.ZipInfo(entry, (2021, 3, 4, 5, 6, 8)), data, compress_type=method)
    put("fuzz_zip_archive", name, out.getvalue())

# The BCF markup import: the first byte chooses the version (0: 2.1, 1: 2.0, 2: 1.0).
bcf_markup = (
    b'<?xml version="1.0" encoding="UTF-8"?><Markup><Topic Guid="0a1b2c3d-4e5f-4a6b-8c7d-0e1f2a3b4c5d" '
    b'TopicType="Issue" TopicStatus="Open"><Title>Wall</Title><CreationDate>2021-03-04T05:06:07Z</CreationDate>'
    b'<CreationAuthor>ewa</CreationAuthor><Labels>Arch</Labels></Topic>'
    b'<Comment Guid="c0000000-0000-4000-8000-000000000001"><Date>2021-03-04T05:06:07Z</Date>'
    b'<Author>jan</Author><Comment>text</Comment><Viewpoint Guid="8dc86298-9737-40b4-a448-98a9e953293a"/>'
    b'</Comment><Viewpoints Guid="8dc86298-9737-40b4-a448-98a9e953293a"><Viewpoint>viewpoint.bcfv</Viewpoint>'
    b'<Snapshot/><Index>2</Index></Viewpoints></Markup>'
)
for version in range(3):
    put("fuzz_bcf_markup", "markup_" + str(version), bytes([version]) + bcf_markup)
put("fuzz_bcf_markup", "utf16_doctype",
    b"\x00" + "\ufeff<!DOCTYPE m [<!ENTITY a \"&a;\">]><Markup><Topic><Title>&a;</Title></Topic></Markup>"
    .encode("utf-16-le"))

# The index of shared entries: the archive tests' indexes, as editors and other tools leave them.
# The first byte chooses the reading (bit 0: names found without letter case, bit 1: holders of
# another kind checked, bit 2: entries read ahead).
def utf16(text, big_endian):
    return (b"\xfe\xff" if big_endian else b"\xff\xfe") + text.decode("utf-8").encode(
        "utf-16-be" if big_endian else "utf-16-le")


indexes = {
    "names": b"b.png\ta.png\nc.png\ta.png\n",
    "blank_lines": b"\nb.png\ta.png\n\n\nc.png\ta.png\n\n",
    "crlf": b"b.png\ta.png\r\nc.png\ta.png\r\n\r\n",
    "cr": b"b.png\ta.png\rc.png\ta.png\r\r",
    "no_tab_no_holder": b"b.png\ta.png\nc.png a.png\nd.png\t\n\ta.png\n",
    "missing_and_reserved": b"b.png\tgone.png\nb.png\tcomments.xml\nc.xml\tCOMMENTS.XML\nb.txt\tshared_entries.txt\n",
    "kinds": b"b.png\ta.vs\nb.vs\ta.png\nc.png\tA.document0\nb\ta.png\nd.png\tempty.vs\n",
    "itself_and_a_loop": b"b.png\tB.PNG\nc.png\td.png\nd.png\tc.png\ne.png\ta.png\n",
    "not_utf8": b"b.png\ta\xff.png\n\xc3\x28.png\ta.png\nc.png\ta.png\n",
    "letter_case": b"B.PNG\tA.PNG\nc.png\tA.png\nb.png\tgone.png\nB.PNG\ta.vs\n",
    "own_wins_first_wins": b"own.png\tgone.png\nb.png\ta.png\nb.png\tgone.png\n",
    "damaged_holders": b"b.png\tbad.png\nc.png\tshort.png\nd.png\thuge.png\ne.png\tBAD.PNG\n",
    "bom": b"\xef\xbb\xbfb.png\ta.png\nc.png\ta.png\n",
    "blanks": b" b.png\ta.png\nc.png\xc2\xa0\ta.png\nd.png\t a.png\n\xef\xbb\xbfe.png\ta.png\n\t\tf.png\ta.png\n",
    "nuls": b"b.png\0\ta.png\nc\0.png\ta.png\nd.png\ta.png\0\ne.png\ta.png\n",
    "missing_holder_named": b"b.png\tz.png\nc.png\tz.png\nd.png\t z.png\n",
    "utf16_le": utf16(b"b.png\ta.png\r\nc.png\ta.png\r\n", False),
    "utf16_be": utf16(b"b.png\ta.png\nc.png\ta.vs\n", True),
    "utf16_unpaired": b"\xff\xfe" + "b.png\t".encode("utf-16-le") + b"\x00\xd8" + "a.png\nc.png\ta.png\n".encode("utf-16-le"),
    "utf16_cut": utf16(b"b.png\ta.png\nc.png\ta.png", False) + b"a",
    "many_holders": b"".join(b"b.png\theld%d.vs\n" % i for i in range(32)) + b"c.png\ta.png\n",
}
for i, (name, index) in enumerate(indexes.items()):
    put("fuzz_shared_entries", name, bytes([i % 8]) + index)


# The reader of typed dates: byte 0 the field the entry starts at (bits 0-2), own formats (bit 3)
# and the formats of the list (bits 4-7); byte 1 the separators and designators; bytes 2-5 the value
# shown; then UTF-16LE text ("date format\x01time format\x01" first with own formats).
def date_entry(name, first, text, settings=0, shown=b"\xea\x07\x0b\x0f"):
    put("fuzz_date_time_entry", name, bytes([first, settings]) + shown + text.encode("utf-16-le"))


date_entry("pl_date_time", 0x00, "24.12.2026 10:30")
date_entry("pl_twice", 0x00, "24.1.12.2027")
date_entry("pl_run_on", 0x00, "241220261430")
date_entry("us_short_hour", 0x10, "5/6/2027 930p")
date_entry("us_designator", 0x10, "05/06/2027 09:30:00 PM")
date_entry("gb_two_digit_year", 0x20, "15/06/76 10:30:00")
date_entry("iso_t", 0x30, "2026-12-24T10:30")
date_entry("ja_text", 0x40, "2027\u5e7403\u670810\u65e5 10\u664230\u5206")
date_entry("month_name", 0x50, "Wednesday 10 March 2027 10:30")
date_entry("designator_first", 0x60, "2027. 03. 10. PM 9:05", 0x00)
date_entry("full_stops", 0x80, "03/10/27 10:30:00 N.H.", 0x10)
date_entry("full_width", 0x00, "\uff12\uff14\uff0e\uff11\uff12\uff0e\uff12\uff10\uff12\uff16 \uff11\uff10\uff1a\uff13\uff10")
date_entry("milliseconds", 0x90, "10 Mar 2027 10:30:15.250")
date_entry("from_minute", 0xb4, "45", 0x00)
date_entry("own_formats", 0x08, "dd/mm/yyyy hh:nn\x01hh:nn:ss\x0131/12/1999 23:59")
date_entry("own_twice", 0x08, "yyyy yyyy\x01\x012027 2026")
