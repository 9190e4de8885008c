# An independent reader for the tests: lists what an .xlsx holds, one fact per line, from the
# package's XML alone (zipfile + ElementTree).
import sys
import zipfile
import xml.etree.ElementTree as ET

NS = {"m": "http://schemas.openxmlformats.org/spreadsheetml/2006/main"}


def col_name(ref):
    return "".join(ch for ch in ref if ch.isalpha())


def main(path):
    z = zipfile.ZipFile(path)
    shared = []
    if "xl/sharedStrings.xml" in z.namelist():
        for si in ET.fromstring(z.read("xl/sharedStrings.xml")).findall("m:si", NS):
            shared.append("".join(t.text or "" for t in si.iter("{%s}t" % NS["m"])))
    styles = ET.fromstring(z.read("xl/styles.xml"))
    fonts = styles.find("m:fonts", NS).findall("m:font", NS)
    fills = styles.find("m:fills", NS).findall("m:fill", NS)
    borders = styles.find("m:borders", NS).findall("m:border", NS)
    xfs = styles.find("m:cellXfs", NS).findall("m:xf", NS)
    book = ET.fromstring(z.read("xl/workbook.xml"))
    for s in book.find("m:sheets", NS).findall("m:sheet", NS):
        print("sheet", s.get("name"))
    sheet = ET.fromstring(z.read("xl/worksheets/sheet1.xml"))
    cols = sheet.find("m:cols", NS)
    if cols is not None:
        for c in cols.findall("m:col", NS):
            for i in range(int(c.get("min")), int(c.get("max")) + 1):
                print("colpx", i - 1, round(float(c.get("width")) * 7))
    for row in sheet.find("m:sheetData", NS).findall("m:row", NS):
        if row.get("ht") is not None:
            print("rowpx", int(row.get("r")) - 1, round(float(row.get("ht")) / 0.75))
        for c in row.findall("m:c", NS):
            ref, t = c.get("r"), c.get("t")
            v = c.find("m:v", NS)
            if t == "s":
                text = shared[int(v.text)]
                print("cell", ref, "s", repr(text) if len(text) <= 200 else "length=%d" % len(text))
            elif t == "inlineStr":
                print("cell", ref, "s", repr("".join(x.text or "" for x in c.iter("{%s}t" % NS["m"]))))
            elif v is not None:
                print("cell", ref, "n", repr(float(v.text)))
            else:
                print("cell", ref, "blank")
            xf = xfs[int(c.get("s", "0"))]
            font = fonts[int(xf.get("fontId", "0"))]
            parts = []
            for tag in ("b", "i", "strike"):
                if font.find("m:" + tag, NS) is not None:
                    parts.append(tag)
            parts.append("font=" + font.find("m:name", NS).get("val"))
            parts.append("size=" + font.find("m:sz", NS).get("val"))
            cs = font.find("m:charset", NS)
            if cs is not None:
                parts.append("charset=" + cs.get("val"))
            color = font.find("m:color", NS)
            if color is not None and color.get("rgb"):
                parts.append("color=" + color.get("rgb"))
            fill = fills[int(xf.get("fillId", "0"))].find("m:patternFill", NS)
            if fill is not None and fill.get("patternType") == "solid":
                parts.append("fill=" + fill.find("m:fgColor", NS).get("rgb"))
            al = xf.find("m:alignment", NS)
            if al is not None:
                for key in ("horizontal", "vertical", "wrapText"):
                    if al.get(key):
                        parts.append(key + "=" + al.get(key))
            border = borders[int(xf.get("borderId", "0"))]
            sides = []
            for side in ("left", "right", "top", "bottom"):
                e = border.find("m:" + side, NS)
                st = e.get("style") if e is not None else None
                if st:
                    col = e.find("m:color", NS)
                    sides.append(side + ":" + st + ":" + (col.get("rgb") if col is not None and col.get("rgb") else "auto"))
            if sides:
                parts.append("border=" + ",".join(sides))
            print("style", ref, " ".join(parts))
    merges = sheet.find("m:mergeCells", NS)
    if merges is not None:
        for m in merges.findall("m:mergeCell", NS):
            print("merge", m.get("ref"))


main(sys.argv[1])
