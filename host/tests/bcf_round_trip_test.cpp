// Viewpoints through every path of the plugin, in the host: archives of the layouts other tools
// write (BCF 2.1 and 2.0, made here from the formats' tables) are imported and exported again,
// directly, after the project was saved and reopened, and after an own container was saved and
// loaded. An independent reader (Python's zipfile and ElementTree) describes each archive's topics,
// comments and viewpoints field by field; the export must describe as its source did, validate
// against the official schemas and read back in Python. A topic made in the viewer exports what
// the user saw. Topics and viewpoints born in an own container go the same ways.

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include <nlohmann/json.hpp>

#include "archive/tests/raw_zip.h"
#include "host/script_runner.h"
#include "host/talmora_host.h"
#include "host/tests/shared_data.h"
#include "host/tests/shell_command.h"
#include "host/tests/test_folder.h"
#include "platform/rtl/codepage.h"
#include "platform/win32/message_box.h"

using talmora::Talmora;
namespace fs = std::filesystem;

namespace
{

// Objects of the model (in millimetres) and GUIDs it does not have.
const char* const kDoor = "2ABTOtP4HAZgIuV7LUYbfs";
const char* const kSlab = "0hm_TZ7fj2wQv5AxxV1KqF";
const char* const kWallA = "1E8YkwPMfB$h99jtn_uAjI";
const char* const kWallB = "1BGpia0iv9cfH1lqT0_P80";
const char* const kWallC = "2eKNhkT$f0P8WjqeWWO9d3";
const char* const kCurtain = "2_hQ1Rixj6lgHTra$L72O4";
const char* const kElsewhere1 = "0ZZZZZZZZZZZZZZZZZZZZ1";
const char* const kElsewhere2 = "0ZZZZZZZZZZZZZZZZZZZZ2";

// GUIDs of one layout's topic, views and comments: each layout's own, so that one archive holds
// them all.
std::string Guid(int kind, int layout, int n = 0)
{
    char text[40];
    std::snprintf(text, sizeof text, "%08x-1111-4222-8333-%012x", 0x0a1b2c00 + kind, layout * 16 + n);
    return text;
}

std::string Upper(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

std::string Lower(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// A topic's viewpoint that repeated the GUID `original` (lower case) comes back under one of its
// own: the one viewpoint of `got` the source lacks. It is named `original` again, as are the
// comments naming it, so that the rest compares; answers the GUID it came back under.
std::string RenewedViewpoint(nlohmann::json& got, const nlohmann::json& expected, const std::string& original)
{
    if (!got.contains("viewpoints")) return {};
    std::vector<std::string> added;
    for (const auto& [guid, view] : got["viewpoints"].items())
        if (!expected["viewpoints"].contains(guid)) added.push_back(guid);
    EXPECT_EQ(added.size(), 1u) << got.dump();
    if (added.size() != 1) return {};
    const std::string renewed = added[0];
    EXPECT_NE(renewed, original);
    EXPECT_EQ(renewed.size(), 36u);
    got["viewpoints"][original] = got["viewpoints"][renewed];
    got["viewpoints"].erase(renewed);
    for (nlohmann::json& comment : got["comments"])
        if (comment[3] == renewed) comment[3] = original;
    return renewed;
}

bool HaveTools()
{
    return RunShellCommand("command -v xmllint && command -v python3").first == 0 && fs::exists(kValidate);
}

// The independent reader: per topic (GUIDs in lower case) its comments and its viewpoints with
// components, setup hints, camera, lines, planes and the snapshot's bytes, lengths rounded to a
// millimetre; and the files its document references and BIM snippet name, by their bytes.
const char* const kDescribe = R"(import hashlib, json, posixpath, sys, zipfile
import xml.etree.ElementTree as ET
z = zipfile.ZipFile(sys.argv[1]); ver = sys.argv[2]; ours = len(sys.argv) > 3
assert z.testzip() is None
names = {n.lower(): n for n in z.namelist()}
# What we write names no entry twice and gives no two topics or viewpoints one GUID.
assert not ours or len(names) == len(z.namelist()), "an entry name twice"
owned = []
def read(name): return z.read(names[name.lower()])
def num(t): return round(float(t), 3)
def point(e): return None if e is None else [num(e.findtext(c)) for c in "XYZ"]
def color(t): return (t if len(t) == 8 else "FF" + t).upper()
def guids(e, path): return [] if e is None else sorted(c.get("IfcGuid") for c in e.findall(path))
def visinfo(name):
    r = ET.fromstring(read(name)); d = {}
    comps = r.find("Components")
    if ver == "2.1":
        vis = None if comps is None else comps.find("Visibility")
        d["selection"] = guids(comps, "Selection/Component")
        d["default"] = True if vis is None else vis.get("DefaultVisibility", "false") == "true"
        d["exceptions"] = guids(vis, "Exceptions/Component")
        d["coloring"] = {} if comps is None else {color(c.get("Color")): guids(c, "Component") for c in comps.findall("Coloring/Color")}
        hints = None if comps is None else comps.find("ViewSetupHints")
        d["hints"] = None if hints is None else dict(hints.attrib)
    else:
        d["components"] = {} if comps is None else {c.get("IfcGuid"): [c.get("Selected"), c.get("Visible"), None if c.get("Color") is None else color(c.get("Color"))] for c in comps.findall("Component")}
    for kind in ("PerspectiveCamera", "OrthogonalCamera"):
        c = r.find(kind)
        if c is not None:
            d["camera"] = [kind, point(c.find("CameraViewPoint")), point(c.find("CameraDirection")), point(c.find("CameraUpVector")), num(c.findtext("FieldOfView") or c.findtext("ViewToWorldScale"))]
    d["lines"] = [[point(l.find("StartPoint")), point(l.find("EndPoint"))] for l in r.findall("Lines/Line")]
    d["planes"] = [[point(p.find("Location")), point(p.find("Direction"))] for p in r.findall("ClippingPlanes/ClippingPlane")]
    return d
def inner(folder, ref):
    if not ref or ref.startswith("/") or "\\" in ref or ":" in ref: return None
    name = posixpath.normpath(folder + "/" + ref)
    return hashlib.sha1(read(name)).hexdigest() if name.lower() in names else None
def files(folder, topic):
    out = []
    for e in topic:
        if e.tag == "BimSnippet": ref = e.findtext("Reference")
        elif e.tag in ("DocumentReference", "DocumentReferences"): ref = e.findtext("ReferencedDocument")
        else: continue
        external = e.get("isExternal", "false") == "true"
        out.append([e.tag.rstrip("s"), external, ref, None if external else inner(folder, ref)])
    return out
out = {}
for n in z.namelist():
    parts = n.split("/")
    if len(parts) != 2 or parts[1].lower() != "markup.bcf": continue
    m = ET.fromstring(z.read(n))
    comments = []
    for c in m.findall("Comment"):
        v = c.find("Viewpoint")
        comments.append([c.get("Guid").lower(), c.findtext("Author") or "", c.findtext("Comment") or "", "" if v is None else (v.get("Guid") or "").lower()])
    views = {}
    for v in m.findall("Viewpoints"):
        d = {}
        if v.findtext("Viewpoint"): d = visinfo(parts[0] + "/" + v.findtext("Viewpoint"))
        if v.findtext("Snapshot"): d["snapshot"] = hashlib.sha1(read(parts[0] + "/" + v.findtext("Snapshot"))).hexdigest()
        if v.find("Index") is not None: d["index"] = int(v.findtext("Index"))
        views[v.get("Guid").lower()] = d
    topic = m.find("Topic").get("Guid").lower()
    assert not ours or topic == parts[0].lower(), "a topic in another's folder"
    owned += [topic] + list(views)
    out[parts[0].lower()] = {"comments": comments, "viewpoints": views, "files": files(parts[0], m.find("Topic"))}
assert not ours or len(set(owned)) == len(owned), "a GUID twice"
print(json.dumps(out, sort_keys=True))
)";

// What one viewpoint shows, written by the archive builder in either version.
struct View
{
    std::string guid;
    std::vector<std::string> selection;
    bool shown = true;
    std::vector<std::string> exceptions;
    // Colour text to objects.
    std::vector<std::pair<std::string, std::vector<std::string>>> colors;
    bool orthogonal = false;
    double x = 10.5;
    std::vector<std::string> lines;  // Lines/Line elements, as written
    std::vector<std::string> planes; // ClippingPlane elements
    std::string hints;               // the ViewSetupHints element (BCF 2.1), as written
    std::optional<int> index;        // the markup's Index (BCF 2.1)
};

std::string Point(const char* name, double x, double y, double z)
{
    char text[256];
    std::snprintf(text, sizeof text, "<%s><X>%.3f</X><Y>%.3f</Y><Z>%.3f</Z></%s>", name, x, y, z, name);
    return text;
}

std::string Components21(const View& v)
{
    std::string xml = "<Components>" + v.hints;
    auto list = [](const std::vector<std::string>& guids)
    {
        std::string out;
        for (const std::string& guid : guids)
            out += "<Component IfcGuid=\"" + guid + "\"/>";
        return out;
    };
    if (!v.selection.empty()) xml += "<Selection>" + list(v.selection) + "</Selection>";
    xml += std::string("<Visibility DefaultVisibility=\"") + (v.shown ? "true" : "false") + "\">";
    if (!v.exceptions.empty()) xml += "<Exceptions>" + list(v.exceptions) + "</Exceptions>";
    xml += "</Visibility>";
    if (!v.colors.empty())
    {
        xml += "<Coloring>";
        for (const auto& [color, guids] : v.colors)
            xml += "<Color Color=\"" + color + "\">" + list(guids) + "</Color>";
        xml += "</Coloring>";
    }
    return xml + "</Components>";
}

std::string Components20(const View& v)
{
    std::map<std::string, std::string> attributes;
    for (const std::string& guid : v.selection)
        attributes[guid] += " Selected=\"true\"";
    for (const std::string& guid : v.exceptions)
        attributes[guid] += std::string(" Visible=\"") + (v.shown ? "false" : "true") + "\"";
    for (const auto& [color, guids] : v.colors)
        for (const std::string& guid : guids)
            attributes[guid] += " Color=\"" + color + "\"";
    if (attributes.empty()) return "";
    std::string xml = "<Components>";
    for (const auto& [guid, text] : attributes)
        xml += "<Component IfcGuid=\"" + guid + "\"" + text + "/>";
    return xml + "</Components>";
}

std::string Visinfo(const View& v, bool v21)
{
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><VisualizationInfo";
    if (v21) xml += " Guid=\"" + v.guid + "\"";
    xml += ">" + (v21 ? Components21(v) : Components20(v));
    if (v.orthogonal)
        xml += "<OrthogonalCamera>" + Point("CameraViewPoint", v.x, -4.25, 1.5) +
               Point("CameraDirection", 1, 0, 0) + Point("CameraUpVector", 0, 0, 1) +
               "<ViewToWorldScale>12.5</ViewToWorldScale></OrthogonalCamera>";
    else
        xml += "<PerspectiveCamera>" + Point("CameraViewPoint", v.x, 20.25, 1.75) +
               Point("CameraDirection", 0, 1, 0) + Point("CameraUpVector", 0, 0, 1) +
               "<FieldOfView>50</FieldOfView></PerspectiveCamera>";
    if (!v.lines.empty())
    {
        xml += "<Lines>";
        for (const std::string& line : v.lines)
            xml += line;
        xml += "</Lines>";
    }
    if (!v.planes.empty())
    {
        xml += "<ClippingPlanes>";
        for (const std::string& plane : v.planes)
            xml += plane;
        xml += "</ClippingPlanes>";
    }
    return xml + "</VisualizationInfo>";
}

std::string Line(double x1, double y1, double z1, double x2, double y2, double z2)
{
    return "<Line>" + Point("StartPoint", x1, y1, z1) + Point("EndPoint", x2, y2, z2) + "</Line>";
}

std::string Plane(double x, double y, double z, double dx, double dy, double dz)
{
    return "<ClippingPlane>" + Point("Location", x, y, z) + Point("Direction", dx, dy, dz) +
           "</ClippingPlane>";
}

// A comment as written into the markup; empty author or text leaves the element out.
struct Note
{
    std::string guid;
    std::string viewpoint;
    std::string author = "ewa@example.com";
    std::string text = "see here";
};

// One topic folder: its markup's Viewpoints elements name these views with these entries.
struct Markup
{
    std::string folder;
    std::string topicGuid;
    std::vector<Note> notes;
    // View, its visinfo entry name, its snapshot entry name ("" for none).
    std::vector<std::tuple<View, std::string, std::string>> views;
    // BimSnippet and document references of the Topic element, as written for 2.1 ("DocumentReference"
    // becomes "DocumentReferences" for 2.0), and further entries of the archive.
    std::string references;
    std::vector<std::pair<std::string, std::string>> files;
};

void AddTopic(std::vector<RawZipEntry>& entries, const Markup& m, bool v21)
{
    std::string markup = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Markup><Topic Guid=\"" + m.topicGuid +
                         "\" TopicType=\"Issue\"><Title>Round trip</Title>"
                         "<CreationDate>2024-05-06T07:08:09Z</CreationDate>"
                         "<CreationAuthor>ewa@example.com</CreationAuthor>";
    std::string references = m.references;
    for (size_t at = 0; !v21 && (at = references.find("DocumentReference", at)) != std::string::npos;
         at += 18)
        references.insert(at + 17, "s");
    markup += references + "</Topic>";
    for (const Note& note : m.notes)
    {
        markup += "<Comment Guid=\"" + note.guid + "\">";
        if (!v21) markup += "<VerbalStatus>Open</VerbalStatus><Status>Info</Status>";
        markup += "<Date>2024-05-06T08:00:00Z</Date>";
        if (!note.author.empty()) markup += "<Author>" + note.author + "</Author>";
        if (!note.text.empty()) markup += "<Comment>" + note.text + "</Comment>";
        if (!note.viewpoint.empty()) markup += "<Viewpoint Guid=\"" + note.viewpoint + "\"/>";
        markup += "</Comment>";
    }
    for (const auto& [view, file, snapshot] : m.views)
    {
        markup += "<Viewpoints Guid=\"" + view.guid + "\"><Viewpoint>" + file + "</Viewpoint>";
        if (!snapshot.empty()) markup += "<Snapshot>" + snapshot + "</Snapshot>";
        if (view.index && v21) markup += "<Index>" + std::to_string(*view.index) + "</Index>";
        markup += "</Viewpoints>";
    }
    entries.push_back(Entry(m.folder + "/markup.bcf", markup + "</Markup>"));
    for (const auto& [view, file, snapshot] : m.views)
    {
        entries.push_back(Entry(m.folder + "/" + file, Visinfo(view, v21)));
        if (!snapshot.empty())
            entries.push_back(
                Entry(m.folder + "/" + snapshot, "\x89PNG\r\n\x1a\n-picture of " + view.guid + "-", false));
    }
    for (const auto& [name, bytes] : m.files)
        entries.push_back(Entry(name, bytes));
}

// The usual view of other tools: selected, hidden and coloured objects with a camera.
View Full(const std::string& guid)
{
    View v;
    v.guid = guid;
    v.selection = {kDoor, kWallA};
    v.exceptions = {kWallB, kSlab};
    v.colors = {{"FF8000", {kWallC}}, {"0000FF", {kDoor}}};
    v.planes = {Plane(1.5, 2.5, 3.25, 0, 0, -1)};
    return v;
}

struct Layout
{
    const char* name;
    Markup markup;
    // Further topics of the layout.
    std::vector<Markup> more;
    // Viewpoints (topic folder, viewpoint GUID) that repeat a GUID and come back under one of their
    // own.
    std::vector<std::pair<std::string, std::string>> renewed;
};

std::vector<Layout> Layouts()
{
    std::vector<Layout> layouts;
    auto add = [&](const char* name, const std::function<void(Markup&, int)>& make)
    {
        const int i = static_cast<int>(layouts.size());
        Markup m;
        m.folder = m.topicGuid = Guid(0, i);
        make(m, i);
        layouts.push_back({name, m, {}, {}});
    };
    auto file = [](const std::string& guid) { return "viewpoint_" + guid + ".bcfv"; };
    auto picture = [](const std::string& guid) { return "snapshot_" + guid + ".png"; };
    // The topic's own view, named by the markup only, beside a comment without viewpoint.
    add("topic view named by the markup",
        [&](Markup& m, int i)
        {
            m.notes = {{Guid(2, i, 1), ""}};
            m.views = {{Full(Guid(1, i)), "viewpoint.bcfv", "snapshot.png"}};
        });
    // The topic's own view and two comment viewpoints, one of them orthogonal without picture.
    add("comment viewpoints",
        [&](Markup& m, int i)
        {
            m.notes = {{Guid(2, i, 1), Guid(1, i, 1)}, {Guid(2, i, 2), Guid(1, i, 2)}};
            View second = Full(Guid(1, i, 2));
            second.orthogonal = true;
            second.selection = {kCurtain};
            m.views = {{Full(Guid(1, i)), "viewpoint.bcfv", "snapshot.png"},
                       {Full(Guid(1, i, 1)), file(Guid(1, i, 1)), picture(Guid(1, i, 1))},
                       {second, "other name.bcfv", ""}};
        });
    // A comment names the topic's own view: one viewpoint in, one out.
    add("a comment names the topic view",
        [&](Markup& m, int i)
        {
            m.notes = {{Guid(2, i, 1), Guid(1, i)}};
            m.views = {{Full(Guid(1, i)), "viewpoint.bcfv", "snapshot.png"}};
        });
    // A viewpoint no comment names, under names of its own, besides the topic's.
    add("loose viewpoint",
        [&](Markup& m, int i)
        {
            View loose = Full(Guid(1, i, 1));
            loose.x = -3;
            m.views = {{Full(Guid(1, i)), "viewpoint.bcfv", "snapshot.png"},
                       {loose, file(Guid(1, i, 1)), picture(Guid(1, i, 1))}};
        });
    // Only a loose viewpoint: its camera comes back too.
    add("only a loose viewpoint",
        [&](Markup& m, int i) {
            m.views = {{Full(Guid(1, i, 1)), file(Guid(1, i, 1)), picture(Guid(1, i, 1))}};
        });
    // Everything hidden but the selection.
    add("everything hidden",
        [&](Markup& m, int i)
        {
            View hidden = Full(Guid(1, i));
            hidden.shown = false;
            hidden.exceptions.clear();
            hidden.colors.clear();
            m.views = {{hidden, "viewpoint.bcfv", "snapshot.png"}};
        });
    // Read against a model that lacks some objects.
    add("objects the model lacks",
        [&](Markup& m, int i)
        {
            View other = Full(Guid(1, i));
            other.selection = {kElsewhere1, kDoor};
            other.exceptions = {kElsewhere2, kWallB};
            other.colors = {{"FF0000", {kElsewhere1}}, {"00FF00", {kElsewhere2, kSlab}}};
            View only = Full(Guid(1, i, 1));
            only.shown = false;
            only.exceptions = {kElsewhere1};
            only.selection.clear();
            only.colors.clear();
            m.notes = {{Guid(2, i, 1), Guid(1, i, 1)}};
            m.views = {{other, "viewpoint.bcfv", "snapshot.png"}, {only, "v1.bcfv", "s1.png"}};
        });
    // Lines in metres on a model in millimetres.
    add("lines",
        [&](Markup& m, int i)
        {
            View lined = Full(Guid(1, i));
            lined.lines = {Line(1, 2, 3, 4.5, 5.25, -6), Line(0, 0, 0, 0.001, 0, 0)};
            m.views = {{lined, "viewpoint.bcfv", "snapshot.png"}};
        });
    // Colours with and without alpha in one viewpoint.
    add("mixed colours",
        [&](Markup& m, int i)
        {
            View mixed = Full(Guid(1, i));
            mixed.colors = {{"803366CC", {kWallA}}, {"00FF00", {kWallB}}, {"FF112233", {kDoor}}};
            m.views = {{mixed, "viewpoint.bcfv", "snapshot.png"}};
        });
    // Folder, markup and references differ in letter case.
    add("GUIDs differing in case",
        [&](Markup& m, int i)
        {
            m.topicGuid = Upper(m.folder);
            m.notes = {{Guid(2, i, 1), Upper(Guid(1, i, 1))}};
            m.views = {{Full(Guid(1, i)), "viewpoint.bcfv", "snapshot.png"},
                       {Full(Guid(1, i, 1)), file(Guid(1, i, 1)), picture(Guid(1, i, 1))}};
        });
    // Comments without text or author, as the standard's own samples have, before one that names a
    // viewpoint.
    add("comments without text or author",
        [&](Markup& m, int i)
        {
            Note noText{Guid(2, i, 1), ""};
            noText.text.clear();
            Note noAuthor{Guid(2, i, 2), ""};
            noAuthor.author.clear();
            m.notes = {noText, noAuthor, {Guid(2, i, 3), Guid(1, i, 1)}};
            m.views = {{Full(Guid(1, i, 1)), file(Guid(1, i, 1)), picture(Guid(1, i, 1))}};
        });
    // Setup hints other than the fixed ones, and files the topic names inside the archive: a
    // document in a folder of its own and a snippet beside the markup.
    add("setup hints and internal files",
        [&](Markup& m, int i)
        {
            View topicView = Full(Guid(1, i));
            topicView.hints = "<ViewSetupHints SpacesVisible=\"true\" SpaceBoundariesVisible=\"false\" "
                              "OpeningsVisible=\"true\"/>";
            View partial = Full(Guid(1, i, 1));
            partial.hints = "<ViewSetupHints SpaceBoundariesVisible=\"true\"/>";
            m.notes = {{Guid(2, i, 1), Guid(1, i, 1)}};
            m.views = {{topicView, "viewpoint.bcfv", "snapshot.png"},
                       {partial, file(Guid(1, i, 1)), picture(Guid(1, i, 1))}};
            const std::string documents = "documents" + std::to_string(i);
            m.references = "<BimSnippet SnippetType=\"IFC2X3\"><Reference>part.ifc</Reference>"
                           "<ReferenceSchema>http://www.buildingsmart-tech.org/ifc/IFC2x3/final/IFC2X3.xsd"
                           "</ReferenceSchema></BimSnippet>"
                           "<DocumentReference Guid=\"" +
                           Guid(3, i) + "\" isExternal=\"false\"><ReferencedDocument>../" + documents +
                           "/plan.pdf</ReferencedDocument><Description>Plan</Description></DocumentReference>"
                           "<DocumentReference Guid=\"" +
                           Guid(3, i, 1) +
                           "\" isExternal=\"true\"><ReferencedDocument>https://example.com/spec.pdf"
                           "</ReferencedDocument></DocumentReference>";
            static const char pdf[] = "%PDF-1.4\n\0\x01\xff binary\r\n%%EOF\n";
            m.files = {{documents + "/plan.pdf", std::string(pdf, sizeof pdf - 1)},
                       {m.folder + "/part.ifc", "ISO-10303-21;\nDATA;\n#1=IFCWALL('x');\nENDSEC;\n"}};
        });
    // A viewpoint's Index, 0 too, on the topic's view, a comment's and one no comment names.
    add("viewpoint indexes",
        [&](Markup& m, int i)
        {
            View own = Full(Guid(1, i));
            own.index = 1;
            View commented = Full(Guid(1, i, 1));
            commented.index = 0;
            View loose = Full(Guid(1, i, 2));
            loose.index = 7;
            m.notes = {{Guid(2, i, 1), Guid(1, i, 1)}};
            m.views = {{own, "viewpoint.bcfv", "snapshot.png"},
                       {commented, file(Guid(1, i, 1)), picture(Guid(1, i, 1))},
                       {loose, file(Guid(1, i, 2)), ""}};
        });
    // The topic's picture comes before its markup, whose GUID is the folder's in other letters.
    add("a snapshot before the markup",
        [&](Markup& m, int i)
        {
            m.folder = Upper(m.folder);
            m.views = {{Full(Guid(1, i)), "viewpoint.bcfv", "Snapshot.png"}};
        });
    // A comment's viewpoint named like its topic, and the topic's view.
    add("a viewpoint named like its topic",
        [&](Markup& m, int i)
        {
            m.notes = {{Guid(2, i, 1), m.topicGuid}};
            m.views = {{Full(m.topicGuid), "viewpoint.bcfv", "snapshot.png"}};
        });
    layouts.back().renewed = {{layouts.back().markup.folder, layouts.back().markup.topicGuid}};
    // Two topics whose viewpoints no comment names share a GUID: each keeps its view.
    add("viewpoints of two topics sharing a GUID",
        [&](Markup& m, int i) {
            m.views = {{Full(Guid(1, i)), file(Guid(1, i)), picture(Guid(1, i))}};
        });
    {
        Layout& layout = layouts.back();
        const int i = static_cast<int>(layouts.size()) - 1;
        Markup other;
        other.folder = other.topicGuid = Guid(0, i, 1);
        View view = Full(Guid(1, i));
        view.x = -7;
        view.selection = {kCurtain};
        other.views = {{view, file(Guid(1, i)), picture(Guid(1, i))}};
        layout.more = {other};
        layout.renewed = {{other.folder, Guid(1, i)}};
    }
    // A copy of a topic whose comment names the topic's view: the copy keeps one view too.
    add("a copied topic",
        [&](Markup& m, int i)
        {
            m.notes = {{Guid(2, i, 1), Guid(1, i)}};
            m.views = {{Full(Guid(1, i)), "viewpoint.bcfv", "snapshot.png"}};
        });
    {
        Layout& layout = layouts.back();
        Markup copy = layout.markup;
        copy.folder = copy.topicGuid = Guid(0, static_cast<int>(layouts.size()) - 1, 1);
        layout.more = {copy};
        layout.renewed = {{copy.folder, Guid(1, static_cast<int>(layouts.size()) - 1)}};
    }
    // Two topic folders whose markups give one GUID: two topics, each with its folder's entries.
    add("two folders, one markup GUID",
        [&](Markup& m, int i)
        {
            m.notes = {{Guid(2, i, 1), Guid(1, i, 1)}};
            m.views = {{Full(Guid(1, i)), "viewpoint.bcfv", "snapshot.png"},
                       {Full(Guid(1, i, 1)), file(Guid(1, i, 1)), picture(Guid(1, i, 1))}};
        });
    {
        Layout& layout = layouts.back();
        const int i = static_cast<int>(layouts.size()) - 1;
        Markup second;
        second.folder = Guid(0, i, 1);
        second.topicGuid = layout.markup.topicGuid;
        View view = Full(Guid(1, i, 2));
        view.orthogonal = true;
        second.notes = {{Guid(2, i, 2), Guid(1, i, 3)}};
        second.views = {{view, "viewpoint.bcfv", "snapshot.png"},
                        {Full(Guid(1, i, 3)), file(Guid(1, i, 3)), picture(Guid(1, i, 3))}};
        layout.more = {second};
    }
    return layouts;
}

// Every layout as a topic of one archive.
std::string Archive(const std::vector<Layout>& layouts, bool v21)
{
    const std::string version = v21 ? "2.1" : "2.0";
    std::vector<RawZipEntry> entries;
    entries.push_back(Entry("bcf.version", "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Version VersionId=\"" +
                                               version + "\"><DetailedVersion>" + version +
                                               "</DetailedVersion></Version>"));
    for (const Layout& layout : layouts)
    {
        AddTopic(entries, layout.markup, v21);
        for (const Markup& more : layout.more)
            AddTopic(entries, more, v21);
    }
    return BuildRawZip(entries);
}

class BcfRoundTripTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!fs::exists(kArchitectural)) GTEST_SKIP() << "shared models not found under " << kShared;
        if (!HaveTools()) GTEST_SKIP() << "xmllint, python3 or " << kValidate << " missing";
        KeepSettingsInTestFolder();
        pal::ClearShownMessageBoxes();
        pal::ClearMessageBoxAnswers();
        m_host.AddFakePlugin("korvane.dll");
        talmora::LoadedPlugin& probe = m_host.LoadPlugin(AMBRELON_PROBE_PATH);
        auto find = [&](const char* name) { return dlsym(probe.handle, name); };
        m_import = reinterpret_cast<void (*)(const char16_t*)>(find("probe_import_bcf"));
        m_export = reinterpret_cast<bool (*)(const char16_t*, int32_t)>(find("probe_export_bcf"));
        m_newTopic = reinterpret_cast<void* (*)()>(find("probe_new_topic"));
        ASSERT_TRUE(m_import && m_export && m_newTopic);
        m_model = CaseFolder() / "Architectural.ifc";
        if (!fs::exists(m_model)) fs::copy_file(kArchitectural, m_model);
        std::ofstream(CaseFolder() / "describe.py") << kDescribe;
    }
    void TearDown() override
    {
        pal::ClearMessageBoxAnswers();
        m_host.UnloadPlugins();
    }
    void Run(const std::string& script) { m_runner.RunText(script, CaseFolder().string(), "session.tls"); }
    void Import(const fs::path& archive)
    {
        m_import(pal::FromUtf8(archive.string()).c_str());
        pal::ClearShownMessageBoxes();
    }
    // Exports without packing the model; the archive must pass the schemas and Python's zipfile.
    void Export(const fs::path& path, bool v21)
    {
        pal::PushMessageBoxAnswer(IDNO);
        ASSERT_TRUE(m_export(pal::FromUtf8(path.string()).c_str(), v21 ? 2 : 3));
        pal::ClearMessageBoxAnswers();
        pal::ClearShownMessageBoxes();
        auto [code, output] =
            RunShellCommand("bash '" + kValidate + "' '" + path.string() + "' " + (v21 ? "2.1" : "2.0"));
        EXPECT_EQ(code, 0) << output;
    }
    // `ours`: an archive we wrote, which must name no entry twice and no two GUIDs alike.
    nlohmann::json Describe(const fs::path& archive, bool v21, bool ours = false)
    {
        auto [code, output] =
            RunShellCommand("python3 '" + (CaseFolder() / "describe.py").string() + "' '" + archive.string() +
                            "' " + (v21 ? "2.1" : "2.0") + (ours ? " ours" : ""));
        EXPECT_EQ(code, 0) << output;
        return code == 0 ? nlohmann::json::parse(output) : nlohmann::json();
    }

    std::ostringstream m_out;
    Talmora m_host{m_out};
    talmora::ScriptRunner m_runner{m_host, m_out};
    fs::path m_model;
    void (*m_import)(const char16_t*) = nullptr;
    bool (*m_export)(const char16_t*, int32_t) = nullptr;
    void* (*m_newTopic)() = nullptr;
};

} // namespace

TEST_F(BcfRoundTripTest, ViewpointsSurviveImportSaveReopenAndExport)
{
    const std::vector<Layout> layouts = Layouts();
    for (bool v21 : {true, false})
    {
        const std::string stem = v21 ? "layouts21" : "layouts20";
        const fs::path source = CaseFolder() / (stem + ".bcf");
        std::ofstream(source, std::ios::binary) << Archive(layouts, v21);
        const nlohmann::json expected = Describe(source, v21);
        size_t topics = 0;
        for (const Layout& layout : layouts)
            topics += 1 + layout.more.size();
        ASSERT_EQ(expected.size(), topics) << expected.dump();
        // The source's internal files are there to be kept.
        for (const auto& [topic, described] : expected.items())
            for (const nlohmann::json& file : described["files"])
                EXPECT_TRUE(file[1] == true || !file[3].is_null()) << file.dump();

        Run("open " + m_model.string() + "\n");
        Import(source);
        const fs::path direct = CaseFolder() / (stem + "_direct.bcf");
        Export(direct, v21);
        const fs::path container = CaseFolder() / (stem + ".comments2");
        Run("answer_file filter 4 " + container.string() + "\nclick btn_save\n");
        const fs::path project = CaseFolder() / (stem + ".tlf");
        Run("save_project " + project.string() + "\nclose\nopen " + project.string() + "\n");
        const fs::path reopened = CaseFolder() / (stem + "_reopened.bcf");
        Export(reopened, v21);
        Run("answer_box yes\nanswer_file " + container.string() + "\nclick btn_load\npump\n");
        pal::ClearMessageBoxAnswers();
        pal::ClearShownMessageBoxes();
        const fs::path contained = CaseFolder() / (stem + "_container.bcf");
        Export(contained, v21);
        // A viewpoint that repeated a GUID has the same one of its own on every path.
        std::map<std::string, std::string> renewedTo;
        for (auto [path, how] :
             {std::pair{direct, "import, export"}, std::pair{reopened, "import, save, reopen, export"},
              std::pair{contained, "import, own container, export"}})
        {
            const nlohmann::json got = Describe(path, v21, true);
            if (!got.is_object()) continue;
            for (const Layout& layout : layouts)
            {
                SCOPED_TRACE(std::string(layout.name) + (v21 ? " (2.1), " : " (2.0), ") + how);
                std::vector<Markup> markups{layout.markup};
                markups.insert(markups.end(), layout.more.begin(), layout.more.end());
                for (const Markup& markup : markups)
                {
                    const std::string topic = Lower(markup.folder);
                    ASSERT_TRUE(expected.contains(topic));
                    nlohmann::json back = got.value(topic, nlohmann::json());
                    for (const auto& [folder, guid] : layout.renewed)
                        if (Lower(folder) == topic)
                        {
                            const std::string renewed = RenewedViewpoint(back, expected[topic], Lower(guid));
                            auto [at, first] = renewedTo.emplace(topic + guid, renewed);
                            EXPECT_EQ(at->second, renewed) << "the same on every path";
                        }
                    EXPECT_EQ(back, expected[topic]);
                }
            }
        }
    }
}

// The user hides, selects and colours objects and makes a topic: its own viewpoint shows them, and
// keeps its GUID from one export to the next and through the project.
TEST_F(BcfRoundTripTest, ATopicMadeInTheViewerExportsWhatWasSeen)
{
    Run("open " + m_model.string() + "\nhide " + kDoor + "\nselect " + kWallA +
        "\ncolor selection #FF8000\n");
    ASSERT_TRUE(m_newTopic());
    for (bool v21 : {true, false})
    {
        SCOPED_TRACE(v21 ? "2.1" : "2.0");
        std::vector<nlohmann::json> views;
        for (const char* name : {"first", "second"})
        {
            const fs::path path = CaseFolder() / (std::string(name) + (v21 ? ".bcf" : ".bcfzip"));
            Export(path, v21);
            const nlohmann::json described = Describe(path, v21);
            ASSERT_EQ(described.size(), 1u);
            const nlohmann::json& viewpoints = described.begin().value()["viewpoints"];
            ASSERT_EQ(viewpoints.size(), 1u) << described.dump();
            views.push_back(viewpoints);
        }
        EXPECT_EQ(views[0], views[1]) << "the same GUID and view each time";
        const nlohmann::json& view = views[0].begin().value();
        auto has = [](const nlohmann::json& list, const char* guid)
        { return std::find(list.begin(), list.end(), guid) != list.end(); };
        if (v21)
        {
            EXPECT_EQ(view["hints"], nlohmann::json::parse(R"({"SpacesVisible": "false",
                "SpaceBoundariesVisible": "false", "OpeningsVisible": "false"})"));
            EXPECT_EQ(view["selection"], nlohmann::json::array({kWallA}));
            EXPECT_EQ(view["default"], true);
            EXPECT_TRUE(has(view["exceptions"], kDoor)) << view.dump();
            EXPECT_FALSE(has(view["exceptions"], kWallA)) << view.dump();
            ASSERT_TRUE(view["coloring"].contains("FFFF8000")) << view.dump();
            EXPECT_TRUE(has(view["coloring"]["FFFF8000"], kWallA)) << view.dump();
        }
        else
        {
            EXPECT_EQ(view["components"][kDoor], nlohmann::json::array({nullptr, "false", nullptr}));
            EXPECT_EQ(view["components"][kWallA], nlohmann::json::array({"true", nullptr, "FFFF8000"}));
        }
    }
    const fs::path project = CaseFolder() / "made.tlf";
    const fs::path before = CaseFolder() / "before.bcf";
    Export(before, true);
    Run("save_project " + project.string() + "\nclose\nopen " + project.string() + "\n");
    const fs::path after = CaseFolder() / "after.bcf";
    Export(after, true);
    EXPECT_EQ(Describe(after, true), Describe(before, true));
}

namespace
{

std::string Sha1(const std::string& text)
{
    auto [code, output] = RunShellCommand(
        "python3 -c 'import hashlib, sys; print(hashlib.sha1(sys.argv[1].encode()).hexdigest())' '" + text +
        "'");
    EXPECT_EQ(code, 0) << output;
    return output.substr(0, 40);
}

// The pictures of a described topic's viewpoints, sorted.
std::vector<std::string> Pictures(const nlohmann::json& topic)
{
    std::vector<std::string> pictures;
    for (const auto& [guid, view] : topic["viewpoints"].items())
        if (view.contains("snapshot")) pictures.push_back(view["snapshot"]);
    std::sort(pictures.begin(), pictures.end());
    return pictures;
}

} // namespace

// An own container whose topics repeat a GUID in its spellings, or have none, and name their
// entries by those: every topic is kept with what was read for it, under a GUID of its own, when
// exported, saved in a project and reopened, and saved in a container and loaded again.
TEST_F(BcfRoundTripTest, AContainersTopicsOfOneGuidKeepWhatIsTheirs)
{
    const std::string x = Upper(Guid(0, 90)), y = Upper(Guid(0, 91)), v = Guid(1, 90);
    auto topic = [](const std::string& guid, const std::string& title, const std::string& comments)
    {
        return "<Topic Guid=\"" + guid + "\"><Title>" + title +
               "</Title><CreationDate>2024-05-06T07:08:09.000Z</CreationDate>"
               "<CreationAuthor>ewa@example.com</CreationAuthor>" +
               comments + "</Topic>";
    };
    auto comment = [&](const std::string& guid, const std::string& text)
    {
        return "<Comment Guid=\"" + guid +
               "\"><Date>2024-05-06T08:00:00.000Z</Date><Author>ewa@example.com</Author>" + "<Comment>" +
               text + "</Comment><Viewpoint Guid=\"" + v +
               "\"><Visibility Default=\"true\"/></Viewpoint></Comment>";
    };
    const std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><AMBRELON Version=\"2\">" +
                            topic(x, "first", comment(Guid(2, 90, 1), "one")) +
                            topic("{" + Lower(x) + "}", "second", comment(Guid(2, 90, 2), "two")) +
                            topic(Lower(x), "third", "") + topic("{" + y + "}", "fourth", "") +
                            topic("not a guid", "fifth", "") + "</AMBRELON>";
    const fs::path source = CaseFolder() / "repeated.comments2";
    std::ofstream(source, std::ios::binary) << BuildRawZip(
        {Entry("ambrelon/comments.xml", xml), Entry("ambrelon/" + x + ".png", "picture one"),
         Entry("ambrelon/{" + Lower(x) + "}.png", "picture two"),
         Entry("ambrelon/{" + y + "}.png", "picture four"), Entry("ambrelon/not a guid.png", "picture five"),
         Entry("ambrelon/" + v + ".png", "viewpoint picture")});

    Run("open " + m_model.string() + "\nanswer_file " + source.string() + "\nclick btn_load\npump\n");
    bool told = false;
    for (const pal::ShownMessageBox& box : pal::ShownMessageBoxes())
        told = told || box.text.find(u"GUID") != std::u16string::npos;
    EXPECT_TRUE(told) << "the user hears of the new GUIDs";
    pal::ClearShownMessageBoxes();
    const fs::path direct = CaseFolder() / "repeated_direct.bcf";
    Export(direct, true);
    const fs::path container = CaseFolder() / "repeated_again.comments2";
    Run("answer_file filter 4 " + container.string() + "\nclick btn_save\n");
    const fs::path project = CaseFolder() / "repeated.tlf";
    Run("save_project " + project.string() + "\nclose\nopen " + project.string() + "\n");
    const fs::path reopened = CaseFolder() / "repeated_reopened.bcf";
    Export(reopened, true);
    Run("answer_file " + container.string() + "\nclick btn_load\npump\n");
    pal::ClearShownMessageBoxes();
    const fs::path contained = CaseFolder() / "repeated_container.bcf";
    Export(contained, true);

    const std::string one = Sha1("picture one"), two = Sha1("picture two"), four = Sha1("picture four"),
                      five = Sha1("picture five"), viewpoint = Sha1("viewpoint picture");
    for (const fs::path& path : {direct, reopened, contained})
    {
        SCOPED_TRACE(path.filename().string());
        const nlohmann::json got = Describe(path, true, true);
        ASSERT_EQ(got.size(), 5u) << got.dump();
        // The first keeps its GUID, its comment's viewpoint keeps its own, the braced one is the
        // GUID it spells.
        ASSERT_TRUE(got.contains(Lower(x))) << got.dump();
        EXPECT_EQ(Pictures(got[Lower(x)]),
                  (std::vector<std::string>{std::min(one, viewpoint), std::max(one, viewpoint)}));
        EXPECT_TRUE(got[Lower(x)]["viewpoints"].contains(v));
        ASSERT_TRUE(got.contains(Lower(y))) << got.dump();
        EXPECT_EQ(Pictures(got[Lower(y)]), std::vector<std::string>{four});
        // The others, each with what was read under the GUID it had.
        std::multiset<std::vector<std::string>> others;
        for (const auto& [guid, described] : got.items())
        {
            if (guid == Lower(x) || guid == Lower(y)) continue;
            others.insert(Pictures(described));
            for (const nlohmann::json& said : described["comments"])
                EXPECT_EQ(said[2], "two");
        }
        EXPECT_EQ(others, (std::multiset<std::vector<std::string>>{
                              {std::min(two, viewpoint), std::max(two, viewpoint)}, {one}, {five}}));
    }
}
