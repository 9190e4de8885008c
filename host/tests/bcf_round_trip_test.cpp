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
#include <iterator>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include <nlohmann/json.hpp>

#include "archive/tests/raw_zip.h"
#include "host/script_runner.h"
#include "host/talmora_host.h"
#include "host/tests/bcf_validator.h"
#include "host/tests/python_scripts.h"
#include "host/tests/shared_data.h"
#include "host/tests/test_folder.h"
#include "platform/rtl/codepage.h"
#include "platform/testkit/picture_fixture.h"
#include "platform/testkit/zone_scope.h"
#include "platform/win32/message_box.h"

using talmora::Talmora;
namespace fs = std::filesystem;

namespace
{

// Objects of the model (in millimetres) and GUIDs it does not have.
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
    return PythonScripts::Shared().Available() && fs::exists(kSchemas);
}

// The independent reader: per topic (GUIDs in lower case) its title, description and dates (UTC,
// to the second), its comments and its viewpoints with components, setup hints, camera, lines,
// planes and the snapshot's bytes and type, lengths rounded to a millimetre; and the files its
// document references and BIM snippet name, by their bytes. BCF 1.0 and 2.0 views are one list of
// components: objects listed hidden are hidden and the others shown; objects listed shown alone
// are the only ones shown. BCF 1.0 keeps the topic's description and creation in its first
// comment, and its one view in "viewpoint.bcfv".
const char* const kDescribe = R"PY(import hashlib, json, posixpath, re, sys, zipfile
from datetime import datetime, timezone
import xml.etree.ElementTree as ET
z = zipfile.ZipFile(sys.argv[1]); ver = sys.argv[2]; ours = len(sys.argv) > 3
assert z.testzip() is None
names = {n.lower(): n for n in z.namelist()}
# What we write names no entry twice and gives no two topics, viewpoints or comments one GUID.
assert not ours or len(names) == len(z.namelist()), "an entry name twice"
owned = []
def read(name): return z.read(names[name.lower()])
def num(t): return round(float(t), 3)
def point(e): return None if e is None else [num(e.findtext(c)) for c in "XYZ"]
def color(t): return (t if len(t) == 8 else "FF" + t).upper()
def guids(e, path): return [] if e is None else sorted(c.get("IfcGuid") for c in e.findall(path))
def true(t): return t is not None and t.strip().lower() in ("true", "1")
def when(t):
    if t is None: return None
    m = re.fullmatch(r"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d)(\.\d+)?(Z|[+-]\d\d:\d\d)", t.strip())
    d = datetime.fromisoformat(m.group(1) + m.group(3).replace("Z", "+00:00"))
    return d.astimezone(timezone.utc).strftime("%Y-%m-%dT%H:%M:%SZ")
def picture(name):
    data = read(name); kind = posixpath.splitext(name)[1].lower()
    magic = {".png": b"\x89PNG", ".jpg": b"\xff\xd8\xff", ".jpeg": b"\xff\xd8\xff"}.get(kind)
    return [hashlib.sha1(data).hexdigest(), kind, magic is not None and data.startswith(magic)]
def visinfo(name):
    r = ET.fromstring(read(name)); d = {}
    comps = r.find("Components")
    if ver == "2.1":
        vis = None if comps is None else comps.find("Visibility")
        d["selection"] = guids(comps, "Selection/Component")
        d["default"] = True if vis is None else vis.get("DefaultVisibility", "false") == "true"
        d["exceptions"] = guids(vis, "Exceptions/Component")
        coloring = {}
        for c in ([] if comps is None else comps.findall("Coloring/Color")):
            coloring.setdefault(color(c.get("Color")), []).extend(x.get("IfcGuid") for x in c.findall("Component"))
        d["coloring"] = {k: sorted(v) for k, v in coloring.items()}
        hints = None if comps is None else comps.find("ViewSetupHints")
        d["hints"] = None if hints is None else dict(hints.attrib)
    else:
        listed = [] if comps is None else comps.findall("Component")
        shown = sorted(c.get("IfcGuid") for c in listed if c.get("Visible") is not None and true(c.get("Visible")))
        hidden = sorted(c.get("IfcGuid") for c in listed if c.get("Visible") is not None and not true(c.get("Visible")))
        d["default"] = bool(hidden) or not shown
        d["exceptions"] = hidden if hidden or not shown else shown
        d["components"] = {c.get("IfcGuid"): [true(c.get("Selected")), None if c.get("Color") is None else color(c.get("Color"))]
                           for c in listed if true(c.get("Selected")) or c.get("Color") is not None}
        if ver == "1.0": d["listed"] = sorted(c.get("IfcGuid") for c in listed)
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
def spelled(g):
    g = (g or "").strip().lower()
    return g[1:-1].strip() if g.startswith("{") and g.endswith("}") else g
out = {}; named = {}
for n in z.namelist():
    parts = n.split("/")
    if len(parts) != 2 or parts[1].lower() != "markup.bcf": continue
    m = ET.fromstring(z.read(n)); t = m.find("Topic")
    comments = []
    for c in m.findall("Comment"):
        v = c.find("Viewpoint")
        reply = c.find("ReplyToComment")
        comments.append([c.get("Guid").lower(), c.findtext("Author") or "", c.findtext("Comment") or "", "" if v is None else (v.get("Guid") or "").lower(),
                         when(c.findtext("Date")), when(c.findtext("ModifiedDate")), c.findtext("ModifiedAuthor"), c.findtext("Status"), c.findtext("VerbalStatus"),
                         None if reply is None else (reply.get("Guid") or "").lower()])
    topic = {"title": t.findtext("Title"), "description": t.findtext("Description"), "created": when(t.findtext("CreationDate")),
             "modified": when(t.findtext("ModifiedDate")), "due": when(t.findtext("DueDate"))}
    if ver == "1.0" and comments:
        first = comments.pop(0)
        topic.update({"description": first[2], "created": first[4]})
    views = {}
    for v in m.findall("Viewpoints"):
        d = {}
        if v.findtext("Viewpoint"): d = visinfo(parts[0] + "/" + v.findtext("Viewpoint"))
        if v.findtext("Snapshot"): d["snapshot"] = picture(parts[0] + "/" + v.findtext("Snapshot"))
        if v.find("Index") is not None: d["index"] = int(v.findtext("Index"))
        views[v.get("Guid").lower()] = d
    if ver == "1.0":
        if (parts[0] + "/viewpoint.bcfv").lower() in names: views["topic"] = visinfo(parts[0] + "/viewpoint.bcfv")
        if (parts[0] + "/snapshot.png").lower() in names: views.setdefault("topic", {})["snapshot"] = picture(parts[0] + "/snapshot.png")
    topic.update({"comments": comments, "viewpoints": views, "files": files(parts[0], t)})
    guid = t.get("Guid").lower()
    assert not ours or guid == parts[0].lower(), "a topic in another's folder"
    owned += [guid] + [g for g in views if g != "topic"] + [c[0] for c in comments]
    out[parts[0].lower()] = topic
    named[parts[0]] = [spelled(t.get("Guid")), [spelled(r.get("Guid")) for r in t if r.tag in ("RelatedTopic", "RelatedTopics")]]
assert not ours or len(set(owned)) == len(owned), "a GUID twice"
# A related link names the topic whose folder and markup both give its GUID, else the first by
# folder whose markup gives it: the topic is told by the folder it came from.
def target(guid):
    agree = sorted(f for f, (g, _) in named.items() if g == guid and f.lower() == guid)
    given = sorted(f for f, (g, _) in named.items() if g == guid)
    return (agree or given or [guid])[0].lower()
for folder, (_, related) in named.items():
    out[folder.lower()]["related"] = sorted(target(g) for g in related)
print(json.dumps(out, sort_keys=True))
)PY";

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
    std::string list;                // the BCF 1.0 and 2.0 Components element, when not made from the above
    std::optional<int> index;        // the markup's Index (BCF 2.1)
    std::string pictureOf;           // what the snapshot's bytes say it shows, when not `guid`
};

std::string Point(const char* name, double x, double y, double z)
{
    // Room for coordinates of 1e308 in full.
    char text[1200];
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
    if (!v.list.empty()) return v.list;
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

// A comment as written into the markup; empty author or text leaves the element out, as does an
// empty modification date; the statuses are BCF 1.0 and 2.0's, "-" leaves one out.
struct Note
{
    std::string guid = {};
    std::string viewpoint = {};
    std::string author = "ewa@example.com";
    std::string text = "see here";
    std::string date = "2024-05-06T08:00:00Z";
    std::string modified = {};
    std::string verbal = "Open";
    std::string status = "Info";
    std::string reply = {}; // the comment a BCF 2.0 comment answers
};

// One topic folder: its markup's Viewpoints elements name these views with these entries.
struct Markup
{
    std::string folder;
    std::string topicGuid;
    std::string title = "Round trip";
    std::string description; // none when empty
    std::string created = "2024-05-06T07:08:09Z";
    std::string modified; // none when empty; the due date of BCF 2.1 too
    std::vector<Note> notes;
    // View, its visinfo entry name, its snapshot entry name ("" for none).
    std::vector<std::tuple<View, std::string, std::string>> views;
    // BimSnippet and document references of the Topic element, as written for 2.1 ("DocumentReference"
    // becomes "DocumentReferences" for 2.0), and further entries of the archive.
    std::string references;
    std::vector<std::pair<std::string, std::string>> files;
    // GUIDs of the topics it relates to.
    std::vector<std::string> related = {};
};

std::string CommentElement(const Note& note, const std::string& topic, const std::string& version)
{
    std::string xml = "<Comment Guid=\"" + note.guid + "\">";
    if (version != "2.1")
    {
        if (note.verbal != "-") xml += "<VerbalStatus>" + note.verbal + "</VerbalStatus>";
        if (note.status != "-") xml += "<Status>" + note.status + "</Status>";
    }
    xml += "<Date>" + note.date + "</Date>";
    if (!note.author.empty()) xml += "<Author>" + note.author + "</Author>";
    if (!note.text.empty()) xml += "<Comment>" + note.text + "</Comment>";
    if (version != "2.1") xml += "<Topic Guid=\"" + topic + "\"/>";
    if (version == "2.0" && !note.reply.empty()) xml += "<ReplyToComment Guid=\"" + note.reply + "\"/>";
    if (version != "1.0" && !note.viewpoint.empty()) xml += "<Viewpoint Guid=\"" + note.viewpoint + "\"/>";
    if (version != "1.0" && !note.modified.empty())
        xml += "<ModifiedDate>" + note.modified +
               "</ModifiedDate><ModifiedAuthor>jan@example.com</ModifiedAuthor>";
    return xml + "</Comment>";
}

// The topic's entries in BCF 2.1, 2.0 or 1.0 (where the description and creation go into a first
// comment, and the first view is the topic's "viewpoint.bcfv" and "snapshot.png").
void AddTopic(std::vector<RawZipEntry>& entries, const Markup& m, const std::string& version)
{
    const bool v21 = version == "2.1", v10 = version == "1.0";
    std::string markup =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Markup><Topic Guid=\"" + m.topicGuid + "\"";
    if (!v10) markup += " TopicType=\"Issue\"";
    markup += "><Title>" + m.title + "</Title>";
    if (!v10)
    {
        markup +=
            "<CreationDate>" + m.created + "</CreationDate><CreationAuthor>ewa@example.com</CreationAuthor>";
        if (!m.modified.empty())
            markup += "<ModifiedDate>" + m.modified +
                      "</ModifiedDate><ModifiedAuthor>jan@example.com</ModifiedAuthor>";
        if (v21 && !m.modified.empty()) markup += "<DueDate>" + m.modified + "</DueDate>";
        if (!m.description.empty()) markup += "<Description>" + m.description + "</Description>";
        std::string references = m.references;
        for (size_t at = 0; !v21 && (at = references.find("DocumentReference", at)) != std::string::npos;
             at += 18)
            references.insert(at + 17, "s");
        markup += references;
        for (const std::string& guid : m.related)
            markup += (v21 ? "<RelatedTopic Guid=\"" : "<RelatedTopics Guid=\"") + guid + "\"/>";
    }
    markup += "</Topic>";
    if (v10)
    {
        Note first{"c0ffee00-0000-4000-8000-" + m.topicGuid.substr(24)};
        first.author = "ewa@example.com";
        first.text = m.description;
        first.date = m.created;
        first.status = "Unknown";
        first.verbal = "-";
        markup += CommentElement(first, m.topicGuid, version);
    }
    for (const Note& note : m.notes)
        markup += CommentElement(note, m.topicGuid, version);
    for (const auto& [view, file, snapshot] : m.views)
    {
        if (v10) break;
        markup += "<Viewpoints Guid=\"" + view.guid + "\"><Viewpoint>" + file + "</Viewpoint>";
        if (!snapshot.empty()) markup += "<Snapshot>" + snapshot + "</Snapshot>";
        if (view.index && v21) markup += "<Index>" + std::to_string(*view.index) + "</Index>";
        markup += "</Viewpoints>";
    }
    entries.push_back(Entry(m.folder + "/markup.bcf", markup + "</Markup>"));
    std::set<std::string> written;
    for (const auto& [view, file, snapshot] : m.views)
    {
        // A viewpoint the markup names twice has its entries once.
        if (!written.insert(file).second) continue;
        entries.push_back(
            Entry(m.folder + "/" + (v10 ? std::string("viewpoint.bcfv") : file), Visinfo(view, v21)));
        // A picture's bytes follow its name's type: a whole picture, told apart from the others by
        // what follows its end, which readers of pictures never read.
        static const std::string png = testkit::NoisePng(4, 3, 1), jpeg = testkit::GradientJpeg(8, 6);
        if (!snapshot.empty())
            entries.push_back(Entry(m.folder + "/" + (v10 ? std::string("snapshot.png") : snapshot),
                                    (snapshot.ends_with(".jpg") ? jpeg : png) + "-picture of " +
                                        (view.pictureOf.empty() ? view.guid : view.pictureOf) + "-",
                                    false));
        if (v10) break;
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
    // What the exports describe, when not the source: what no reader could take left out.
    Markup expected;
    // Comments not named by GUIDs get new ones: the exports' are compared as GUIDs.
    bool renewsComments = false;
    // Further topics of the layout.
    std::vector<Markup> more = {};
    // Viewpoints (topic folder, viewpoint GUID) that repeat a GUID and come back under one of their
    // own.
    std::vector<std::pair<std::string, std::string>> renewed = {};
    // The outcome must not depend on the order of the archive's entries: run in reverse order too.
    bool inAnyOrder = false;
    // What the exports describe of the further topics, when not the source.
    std::vector<Markup> expectedMore = {};
};

std::vector<Layout> Layouts()
{
    std::vector<Layout> layouts;
    auto expect = [&](const char* name, const std::function<void(Markup&, int)>& make,
                      const std::function<void(Markup&, int)>& expected)
    {
        const int i = static_cast<int>(layouts.size());
        Markup m;
        m.folder = m.topicGuid = Guid(0, i);
        make(m, i);
        Markup e = m;
        if (expected) expected(e, i);
        layouts.push_back({name, m, e});
    };
    auto add = [&](const char* name, const std::function<void(Markup&, int)>& make)
    { expect(name, make, {}); };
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
    // One colour in several Color elements (and letter cases): all its objects keep it.
    add("one colour named several times",
        [&](Markup& m, int i)
        {
            View v = Full(Guid(1, i));
            v.colors = {{"FF0000", {kWallA}}, {"00FF00", {kSlab}}, {"ff0000", {kWallC}}, {"FF0000", {kDoor}}};
            m.views = {{v, "viewpoint.bcfv", "snapshot.png"}};
        });
    // Comments not named by GUIDs, objects not named by IFC GUIDs and a line at 1e308 m (beyond any
    // finite number in millimetres): written back with new GUIDs, and without the others.
    expect(
        "names and numbers no reader could take",
        [&](Markup& m, int i)
        {
            View v = Full(Guid(1, i));
            v.selection.push_back("1e308");
            v.exceptions.push_back("../../evil");
            v.colors.push_back({"00FFFF", {"1e308"}});
            v.lines = {Line(0, 0, 0, 1e308, 0, 0), Line(1, 2, 3, 4.5, 5.25, -6)};
            m.notes = {{"../../evil", Guid(1, i)}, {"", ""}, {std::string(300, 'a'), ""}};
            m.views = {{v, "viewpoint.bcfv", "snapshot.png"}};
        },
        [&](Markup& m, int i)
        {
            View v = Full(Guid(1, i));
            v.lines = {Line(1, 2, 3, 4.5, 5.25, -6)};
            std::get<0>(m.views[0]) = v;
            for (Note& note : m.notes)
                note.guid = "?";
        });
    layouts.back().renewsComments = true;
    // BCF 2.0 flags in either order: hidden is hidden, shown is shown.
    add("objects hidden and shown by their flags",
        [&](Markup& m, int i)
        {
            View v = Full(Guid(1, i));
            v.selection = {kSlab};
            v.exceptions = {kWallB};
            v.colors.clear();
            v.list = std::string("<Components><Component IfcGuid=\"") + kWallB + "\" Visible=\"false\"/>" +
                     "<Component IfcGuid=\"" + kSlab + "\" Visible=\"true\" Selected=\"true\"/></Components>";
            m.views = {{v, "viewpoint.bcfv", "snapshot.png"}};
        });
    // Texts of white space alone (in CDATA, as our exports write them), and statuses left empty.
    add("blank texts and empty statuses",
        [&](Markup& m, int i)
        {
            m.title = "<![CDATA[   ]]>";
            m.description = "<![CDATA[ \t\n ]]>";
            Note blank{Guid(2, i, 1), ""};
            blank.text = "<![CDATA[   ]]>";
            blank.status = "";
            blank.verbal = "-";
            m.notes = {blank};
            m.views = {{Full(Guid(1, i)), "viewpoint.bcfv", "snapshot.png"}};
        });
    // JPEG pictures of the topic and of a comment's viewpoint, and a viewpoint two Viewpoints
    // elements name.
    add("JPEG pictures and a viewpoint named twice",
        [&](Markup& m, int i)
        {
            View twice = Full(Guid(1, i, 1));
            twice.lines = {Line(1, 2, 3, 4, 5, 6)};
            m.notes = {{Guid(2, i, 1), Guid(1, i, 1)}};
            m.views = {{Full(Guid(1, i)), "viewpoint.bcfv", "snapshot.jpg"},
                       {twice, file(Guid(1, i, 1)), "shot.jpg"},
                       {twice, file(Guid(1, i, 1)), "shot.jpg"}};
        });
    // Dates of the hour repeated when clocks go back (the test runs in Warsaw), with and without
    // fractions and offsets.
    add("dates of the repeated hour",
        [&](Markup& m, int i)
        {
            m.created = "2021-10-31T00:30:00Z";
            m.modified = "2021-10-31T01:30:00.250Z";
            Note first{Guid(2, i, 1), ""};
            first.date = "2021-10-31T02:30:00+02:00";
            first.modified = "2021-10-31T01:59:59Z";
            Note second{Guid(2, i, 2), Guid(1, i)};
            second.date = "2021-10-31T01:00:00.000Z";
            m.notes = {first, second};
            m.views = {{Full(Guid(1, i)), "viewpoint.bcfv", "snapshot.png"}};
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
        // The copy's comment repeats the GUID of the original's: it gets one of its own.
        layout.renewsComments = true;
        for (Markup* markup : {&layout.expected, &copy})
            for (Note& note : markup->notes)
                note.guid = "?";
        layout.expectedMore = {copy};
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
    // A topic of its own, a comment and two views: what a topic read under its folder's GUID keeps.
    auto described = [&](Markup& m, int i, int n)
    {
        m.title = "Topic " + std::to_string(n);
        m.notes = {{Guid(2, i, n), Guid(1, i, n)}};
        View own = Full(Guid(1, i, 8 + n));
        own.x = n;
        m.views = {{own, "viewpoint.bcfv", "snapshot.png"},
                   {Full(Guid(1, i, n)), file(Guid(1, i, n)), picture(Guid(1, i, n))}};
    };
    // A markup whose Topic Guid is no GUID: the topic is kept, under the GUID a braced or spaced one
    // spells, else under its folder's; another topic's link to it still finds it.
    const std::pair<const char*, std::function<std::string(const std::string&)>> odd[] = {
        {"a braced markup GUID", [](const std::string& folder) { return "{" + Upper(folder) + "}"; }},
        {"a spaced markup GUID", [](const std::string& folder) { return "  " + folder + " "; }},
        {"a markup GUID without hyphens",
         [](const std::string& folder)
         {
             std::string bare = folder;
             std::erase(bare, '-');
             return bare;
         }},
        {"an empty markup GUID", [](const std::string&) { return std::string(); }},
        {"a markup GUID that is no GUID", [](const std::string&) { return std::string("topic one"); }},
    };
    // Not structured bindings: clang before 16 cannot capture those in a lambda.
    for (const auto& oddCase : odd)
    {
        const char* name = oddCase.first;
        const auto& form = oddCase.second;
        expect(
            name,
            [&](Markup& m, int i)
            {
                described(m, i, 1);
                m.topicGuid = form(m.folder);
            },
            [&](Markup& m, int) { m.topicGuid = m.folder; });
        Layout& layout = layouts.back();
        const int i = static_cast<int>(layouts.size()) - 1;
        Markup linking;
        linking.folder = linking.topicGuid = Guid(0, i, 1);
        linking.related = {layout.markup.folder};
        layout.more = {linking};
        layout.inAnyOrder = true;
    }
    // Folders X and Y whose markups both give Y, in either order of their names: Y's topic keeps Y,
    // X's its folder's GUID, and a third topic's link to Y finds Y's topic.
    for (const bool xFirst : {true, false})
    {
        expect(
            xFirst ? "two markups give the later folder's GUID"
                   : "two markups give the earlier folder's GUID",
            [&](Markup& m, int i)
            {
                described(m, i, 1);
                m.folder = Guid(0, i, xFirst ? 0 : 1);
                m.topicGuid = Guid(0, i, xFirst ? 1 : 0);
            },
            [&](Markup& m, int) { m.topicGuid = m.folder; });
        Layout& layout = layouts.back();
        const int i = static_cast<int>(layouts.size()) - 1;
        Markup y;
        described(y, i, 2);
        y.folder = y.topicGuid = layout.markup.topicGuid;
        Markup linking;
        linking.folder = linking.topicGuid = Guid(0, i, 2);
        linking.related = {Upper(y.folder)};
        layout.more = {y, linking};
        layout.inAnyOrder = true;
    }
    // A comment GUID repeated in other letters, and a BCF 2.0 answer to it: the repeat gets a GUID of
    // its own, the answer stays with the first.
    expect(
        "comments repeating a GUID",
        [&](Markup& m, int i)
        {
            Note answer{Guid(2, i, 3), ""};
            answer.reply = Upper(Guid(2, i, 1));
            m.notes = {{Guid(2, i, 1), Guid(1, i, 1)}, {Upper(Guid(2, i, 1)), ""}, answer};
            m.views = {{Full(Guid(1, i, 1)), file(Guid(1, i, 1)), picture(Guid(1, i, 1))}};
        },
        [&](Markup& m, int i)
        {
            for (Note& note : m.notes)
                note.guid = "?";
            m.notes[2].reply = Guid(2, i, 1);
        });
    layouts.back().renewsComments = true;
    // Two Viewpoints elements of one GUID naming files of their own: the second is a viewpoint of its
    // own under a GUID of its own, and the comment naming the GUID keeps the first.
    expect(
        "two viewpoints of one GUID in a topic",
        [&](Markup& m, int i)
        {
            View second = Full(Guid(1, i, 1));
            second.x = -9;
            second.selection = {kCurtain};
            second.pictureOf = "the second";
            m.notes = {{Guid(2, i, 1), Guid(1, i, 1)}};
            m.views = {{Full(Guid(1, i, 1)), file(Guid(1, i, 1)), picture(Guid(1, i, 1))},
                       {second, "second.bcfv", "second.png"}};
        },
        [&](Markup& m, int i) { std::get<0>(m.views[1]).guid = Guid(1, i, 9); });
    layouts.back().renewed = {
        {layouts.back().markup.folder, Guid(1, static_cast<int>(layouts.size()) - 1, 9)}};
    // Two topics whose GUIDs differ only in letter case: the one whose folder agrees keeps it, the
    // other keeps its folder's, each with its own pictures on every path.
    expect(
        "two topics' GUIDs differing in case",
        [&](Markup& m, int i)
        {
            described(m, i, 1);
            m.topicGuid = Upper(Guid(0, i, 1));
        },
        [&](Markup& m, int) { m.topicGuid = m.folder; });
    {
        Layout& layout = layouts.back();
        const int i = static_cast<int>(layouts.size()) - 1;
        Markup other;
        described(other, i, 2);
        other.folder = other.topicGuid = Guid(0, i, 1);
        layout.more = {other};
        layout.inAnyOrder = true;
    }
    return layouts;
}

// Every layout as a topic of one archive (BCF 1.0 has no version document); `expected`: the
// layouts as the exports should describe them.
std::string Archive(const std::vector<Layout>& layouts, const std::string& version, bool expected = false,
                    bool reversed = false)
{
    std::vector<RawZipEntry> entries;
    if (version != "1.0")
        entries.push_back(
            Entry("bcf.version", "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Version VersionId=\"" + version +
                                     "\"><DetailedVersion>" + version + "</DetailedVersion></Version>"));
    for (const Layout& layout : layouts)
    {
        AddTopic(entries, expected ? layout.expected : layout.markup, version);
        for (const Markup& more :
             expected && !layout.expectedMore.empty() ? layout.expectedMore : layout.more)
            AddTopic(entries, more, version);
    }
    if (reversed) std::reverse(entries.begin(), entries.end());
    return BuildRawZip(entries);
}

// Comments the export named anew: GUIDs there, compared as such.
void MaskRenewedComments(nlohmann::json& described)
{
    for (nlohmann::json& comment : described["comments"])
    {
        EXPECT_TRUE(
            std::regex_match(comment[0].get<std::string>(),
                             std::regex("[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}")))
            << comment.dump();
        comment[0] = "?";
    }
}

class BcfRoundTripTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!fs::exists(kArchitectural)) GTEST_SKIP() << "shared models not found under " << kShared;
        if (!HaveTools()) GTEST_SKIP() << "python3 or " << kSchemas << " missing";
        KeepSettingsInTestFolder();
        pal::ClearShownMessageBoxes();
        pal::ClearMessageBoxAnswers();
        m_host.AddFakePlugin("korvane.dll");
        talmora::LoadedPlugin& probe = m_host.LoadPlugin(AMBRELON_PROBE_PATH);
        auto find = [&](const char* name) { return dlsym(probe.handle, name); };
        m_import = reinterpret_cast<void (*)(const char16_t*)>(find("probe_import_bcf"));
        m_export = reinterpret_cast<bool (*)(const char16_t*, int32_t)>(find("probe_export_bcf"));
        m_newTopic = reinterpret_cast<void* (*)()>(find("probe_new_topic"));
        m_topicCount = reinterpret_cast<uint32_t (*)()>(find("probe_topic_count"));
        ASSERT_TRUE(m_import && m_export && m_newTopic && m_topicCount);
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
    // Exports without packing the model; the archive must pass the schemas (BCF 2.x: there are
    // none of BCF 1.0 here) and Python's zipfile.
    void Export(const fs::path& path, const std::string& version)
    {
        pal::PushMessageBoxAnswer(IDNO);
        ASSERT_TRUE(m_export(pal::FromUtf8(path.string()).c_str(), version == "2.1"   ? 2
                                                                   : version == "2.0" ? 3
                                                                                      : 1));
        pal::ClearMessageBoxAnswers();
        pal::ClearShownMessageBoxes();
        if (version == "1.0") return;
        EXPECT_EQ(BcfProblems(path, version, kSchemas), "");
    }
    // `ours`: an archive we wrote, which must name no entry twice and no two GUIDs alike.
    nlohmann::json Describe(const fs::path& archive, const std::string& version, bool ours = false)
    {
        std::vector<std::string> args{archive.string(), version};
        if (ours) args.push_back("ours");
        auto [code, output] = PythonScripts::Shared().Run(CaseFolder() / "describe.py", args);
        EXPECT_EQ(code, 0) << output;
        return code == 0 ? nlohmann::json::parse(output) : nlohmann::json();
    }
    // The three paths' exports: imported and exported, through the project, through an own container.
    static std::vector<std::pair<fs::path, const char*>> Paths(const std::string& stem)
    {
        return {{CaseFolder() / (stem + "_direct.bcf"), "import, export"},
                {CaseFolder() / (stem + "_reopened.bcf"), "import, save, reopen, export"},
                {CaseFolder() / (stem + "_container.bcf"), "import, own container, export"}};
    }
    // The topics saved as an own container, and loaded from it later in place of those there then.
    fs::path SaveContainer(const std::string& stem)
    {
        const fs::path container = CaseFolder() / (stem + ".comments2");
        fs::remove(container);
        Run("answer_file filter 4 " + container.string() + "\nclick btn_save\n");
        EXPECT_TRUE(fs::exists(container));
        return container;
    }
    void LoadContainer(const fs::path& container)
    {
        Run("answer_file " + container.string() + "\nclick btn_load\npump\n");
        pal::ClearShownMessageBoxes();
    }
    void SaveAndReopenProject(const std::string& stem)
    {
        const fs::path project = CaseFolder() / (stem + ".tlf");
        Run("save_project " + project.string() + "\nclose\nopen " + project.string() + "\n");
    }
    // The source imported into the model, then exported by `exportOne` on each path: directly, after
    // the project was saved and reopened, and from an own container saved after the import.
    std::vector<std::pair<fs::path, const char*>>
    ExportOnEveryPath(const fs::path& model, const fs::path& source, const std::string& stem,
                      const std::function<void(const fs::path&)>& exportOne)
    {
        const std::vector<std::pair<fs::path, const char*>> exports = Paths(stem);
        Run("open " + model.string() + "\n");
        Import(source);
        exportOne(exports[0].first);
        const fs::path container = SaveContainer(stem);
        SaveAndReopenProject(stem);
        exportOne(exports[1].first);
        LoadContainer(container);
        exportOne(exports[2].first);
        return exports;
    }

    std::ostringstream m_out;
    Talmora m_host{m_out};
    talmora::ScriptRunner m_runner{m_host, m_out};
    fs::path m_model;
    void (*m_import)(const char16_t*) = nullptr;
    bool (*m_export)(const char16_t*, int32_t) = nullptr;
    void* (*m_newTopic)() = nullptr;
    uint32_t (*m_topicCount)() = nullptr;
};

TEST_F(BcfRoundTripTest, ViewpointsSurviveImportSaveReopenAndExport)
{
    // Dates of the hour repeated in autumn come back as the moments they were.
    testkit::ScopedZone warsaw("Europe/Warsaw");
    const std::vector<Layout> all = Layouts();
    // Each version, then the layouts whose outcome must not depend on order with the archive's
    // entries reversed.
    for (const auto& run : {std::pair{"2.1", false}, {"2.0", false}, {"2.1", true}})
    {
        // Named apart: clang before 16 cannot capture structured bindings in a lambda.
        const char* version = run.first;
        const bool reversed = run.second;
        std::vector<Layout> layouts;
        std::copy_if(all.begin(), all.end(), std::back_inserter(layouts),
                     [reversed](const Layout& layout) { return !reversed || layout.inAnyOrder; });
        const std::string stem = std::string("layouts") + version + (reversed ? "_reversed" : "");
        const fs::path source = CaseFolder() / (stem + ".bcf");
        std::ofstream(source, std::ios::binary) << Archive(layouts, version, false, reversed);
        const fs::path clean = CaseFolder() / (stem + "_expected.bcf");
        std::ofstream(clean, std::ios::binary) << Archive(layouts, version, true);
        const nlohmann::json expected = Describe(clean, version);
        size_t topics = 0;
        for (const Layout& layout : layouts)
            topics += 1 + layout.more.size();
        ASSERT_EQ(expected.size(), topics) << expected.dump();
        ASSERT_EQ(Describe(source, version).size(), topics);
        // The source's internal files are there to be kept.
        for (const auto& [topic, described] : expected.items())
            for (const nlohmann::json& file : described["files"])
                EXPECT_TRUE(file[1] == true || !file[3].is_null()) << file.dump();

        const auto exports =
            ExportOnEveryPath(m_model, source, stem, [&](const fs::path& path) { Export(path, version); });
        // A viewpoint that repeated a GUID has the same one of its own on every path.
        std::map<std::string, std::string> renewedTo;
        for (const auto& [path, how] : exports)
        {
            const nlohmann::json got = Describe(path, version, true);
            if (!got.is_object()) continue;
            for (const Layout& layout : layouts)
            {
                SCOPED_TRACE(std::string(layout.name) + " (" + version + (reversed ? ", reversed" : "") +
                             "), " + how);
                std::vector<Markup> markups{layout.markup};
                markups.insert(markups.end(), layout.more.begin(), layout.more.end());
                for (const Markup& markup : markups)
                {
                    const std::string topic = Lower(markup.folder);
                    ASSERT_TRUE(expected.contains(topic));
                    nlohmann::json back = got.value(topic, nlohmann::json());
                    if (layout.renewsComments) MaskRenewedComments(back);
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

// Two topic folders whose names differ only in letter case are two topics, each with its own title,
// comment, viewpoint and picture, in either order of the archive's entries: the first by name keeps
// the GUID, the other gets one of its own, the same on every path.
TEST_F(BcfRoundTripTest, FoldersDifferingOnlyInCaseKeepTheirOwnTopics)
{
    const int i = 400;
    const std::string guid = Guid(0, i), placeholder = Guid(0, i, 9);
    auto topic = [&](const std::string& folder, int n)
    {
        Markup m;
        m.folder = m.topicGuid = folder;
        m.title = "Topic " + std::to_string(n);
        m.notes = {{Guid(2, i, n), Guid(1, i, n)}};
        m.views = {{Full(Guid(1, i, n)), "viewpoint.bcfv", "snapshot.png"}};
        return m;
    };
    // What the exports describe: the first folder's topic under the GUID, the other's under another.
    const fs::path clean = CaseFolder() / "two_cases_expected.bcf";
    std::ofstream(clean, std::ios::binary)
        << Archive({{"two cases", topic(guid, 1), topic(guid, 1), false, {topic(placeholder, 2)}}}, "2.1");
    const nlohmann::json expected = Describe(clean, "2.1");
    for (const bool reversed : {false, true})
    {
        SCOPED_TRACE(reversed ? "entries reversed" : "entries in order");
        const std::string stem = reversed ? "two_cases_reversed" : "two_cases";
        const fs::path source = CaseFolder() / (stem + ".bcf");
        std::ofstream(source, std::ios::binary)
            << Archive({{"two cases", topic(Upper(guid), 1), topic(Upper(guid), 1), false, {topic(guid, 2)}}},
                       "2.1", false, reversed);
        std::set<std::string> renewedTo;
        for (const auto& [path, how] :
             ExportOnEveryPath(m_model, source, stem, [&](const fs::path& path) { Export(path, "2.1"); }))
        {
            SCOPED_TRACE(how);
            nlohmann::json got = Describe(path, "2.1", true);
            ASSERT_EQ(got.size(), 2u) << got.dump();
            ASSERT_TRUE(got.contains(guid)) << got.dump();
            EXPECT_EQ(got[guid], expected[guid]);
            got.erase(guid);
            renewedTo.insert(got.begin().key());
            EXPECT_EQ(got.begin().value(), expected[placeholder]);
        }
        EXPECT_EQ(renewedTo.size(), 1u) << "the same GUID on every path";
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
            Export(path, v21 ? "2.1" : "2.0");
            const nlohmann::json described = Describe(path, v21 ? "2.1" : "2.0");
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
            EXPECT_EQ(view["default"], true);
            EXPECT_TRUE(has(view["exceptions"], kDoor)) << view.dump();
            EXPECT_FALSE(has(view["exceptions"], kWallA)) << view.dump();
            EXPECT_EQ(view["components"][kWallA], nlohmann::json::array({true, "FFFF8000"}));
        }
    }
    const fs::path project = CaseFolder() / "made.tlf";
    const fs::path before = CaseFolder() / "before.bcf";
    Export(before, "2.1");
    Run("save_project " + project.string() + "\nclose\nopen " + project.string() + "\n");
    const fs::path after = CaseFolder() / "after.bcf";
    Export(after, "2.1");
    EXPECT_EQ(Describe(after, "2.1"), Describe(before, "2.1"));
}

// BCF 1.0 keeps a topic's one view as a list of components with their flags (no colours): each
// path gives back what the archive said.
TEST_F(BcfRoundTripTest, Bcf10TopicsSurviveEveryPath)
{
    testkit::ScopedZone warsaw("Europe/Warsaw");
    std::vector<Layout> layouts;
    auto add = [&](const char* name, const std::function<void(Markup&, int)>& make)
    {
        const int i = 100 + static_cast<int>(layouts.size());
        Markup m;
        m.folder = m.topicGuid = Guid(0, i);
        Note note{Guid(2, i, 1), ""};
        note.verbal = "-";
        m.notes = {note};
        make(m, i);
        layouts.push_back({name, m, m});
    };
    add("selected, hidden and listed objects",
        [&](Markup& m, int i)
        {
            View v = Full(Guid(1, i));
            v.list = std::string("<Components><Component IfcGuid=\"") + kDoor + "\" Selected=\"true\"/>" +
                     "<Component IfcGuid=\"" + kWallB + "\" Visible=\"false\"/><Component IfcGuid=\"" +
                     kSlab + "\"/></Components>";
            m.description = "described";
            m.created = "2021-10-31T00:30:00Z";
            m.views = {{v, "viewpoint.bcfv", "snapshot.png"}};
        });
    add("everything hidden but one, no picture",
        [&](Markup& m, int i)
        {
            View v = Full(Guid(1, i));
            v.list = std::string("<Components><Component IfcGuid=\"") + kWallA +
                     "\" Visible=\"true\"/></Components>";
            m.title = "<![CDATA[   ]]>";
            m.views = {{v, "viewpoint.bcfv", ""}};
        });
    const fs::path source = CaseFolder() / "layouts10.bcfzip";
    std::ofstream(source, std::ios::binary) << Archive(layouts, "1.0");
    const nlohmann::json expected = Describe(source, "1.0");
    ASSERT_EQ(expected.size(), layouts.size()) << expected.dump();

    const auto exports =
        ExportOnEveryPath(m_model, source, "layouts10", [&](const fs::path& path) { Export(path, "1.0"); });
    for (const auto& [path, how] : exports)
    {
        const nlohmann::json got = Describe(path, "1.0");
        for (const Layout& layout : layouts)
        {
            SCOPED_TRACE(std::string(layout.name) + ", " + how);
            const std::string topic = layout.markup.folder;
            ASSERT_TRUE(expected.contains(topic));
            EXPECT_EQ(got.value(topic, nlohmann::json()), expected[topic]);
        }
    }
}

// Our own BCF 1.0 export of no topics is an empty archive: it reads in Python and imports as no
// topics, without a message.
TEST_F(BcfRoundTripTest, OurEmptyBcf10ExportImports)
{
    Run("open " + m_model.string() + "\n");
    ASSERT_TRUE(m_newTopic());
    Run("close\nopen " + m_model.string() + "\n");
    ASSERT_EQ(m_topicCount(), 0u);
    const fs::path empty = CaseFolder() / "empty10.bcfzip";
    Export(empty, "1.0");
    EXPECT_EQ(Describe(empty, "1.0"), nlohmann::json::object());
    ASSERT_TRUE(m_newTopic());
    pal::ClearShownMessageBoxes();
    m_import(pal::FromUtf8(empty.string()).c_str());
    EXPECT_TRUE(pal::ShownMessageBoxes().empty())
        << pal::ToUtf8(pal::ShownMessageBoxes().empty() ? u"" : pal::ShownMessageBoxes()[0].text);
    EXPECT_EQ(m_topicCount(), 0u);
}

// A viewer call that fails during an export (the IFC GUIDs of the objects) fails it on every path
// with the export's message; the previous file stays. Once the viewer answers again, the export
// says what the archive said.
TEST_F(BcfRoundTripTest, AFailedViewerCallFailsTheExportOnEveryPath)
{
    std::vector<Layout> layouts;
    Markup m;
    m.folder = m.topicGuid = Guid(0, 200);
    View hidden = Full(Guid(1, 200));
    hidden.shown = false;
    hidden.exceptions = {kDoor};
    hidden.colors.clear();
    hidden.list =
        std::string("<Components><Component IfcGuid=\"") + kDoor + "\" Visible=\"true\"/></Components>";
    m.notes = {{Guid(2, 200, 1), Guid(1, 200, 1)}};
    m.views = {{hidden, "viewpoint.bcfv", "snapshot.png"}, {hidden, "other.bcfv", ""}};
    std::get<0>(m.views[1]).guid = Guid(1, 200, 1);
    layouts.push_back({"everything hidden but one", m, m});
    const std::u16string failure = u"The file could not be saved.";
    for (const std::string version : {"2.1", "2.0"})
    {
        SCOPED_TRACE(version);
        const std::string stem = "failing" + version;
        const fs::path source = CaseFolder() / (stem + ".bcf");
        std::ofstream(source, std::ios::binary) << Archive(layouts, version);
        const nlohmann::json expected = Describe(source, version);
        auto exportFailing = [&](const fs::path& path)
        {
            std::ofstream(path, std::ios::binary) << "previous bytes";
            Run("fault get_object_info2 fail\n");
            pal::ClearShownMessageBoxes();
            pal::PushMessageBoxAnswer(IDNO);
            EXPECT_FALSE(m_export(pal::FromUtf8(path.string()).c_str(), version == "2.1" ? 2 : 3));
            pal::ClearMessageBoxAnswers();
            Run("fault get_object_info2 off\n");
            ASSERT_FALSE(pal::ShownMessageBoxes().empty());
            EXPECT_EQ(pal::ShownMessageBoxes().back().text, failure);
            std::ifstream kept(path, std::ios::binary);
            EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "previous bytes");
            Export(path, version);
        };
        for (const auto& [path, how] : ExportOnEveryPath(m_model, source, stem, exportFailing))
        {
            SCOPED_TRACE(how);
            EXPECT_EQ(Describe(path, version), expected);
        }
    }
}

// Dates of the hours repeated when clocks go back, in zones east and west, with daylight saving
// time of half an hour and below standard time: every path gives back each moment to the second.
TEST_F(BcfRoundTripTest, DatesSurviveEveryPathInEveryZone)
{
    struct Zone
    {
        const char* name;
        const char* first;  // the first pass of a repeated clock time
        const char* second; // the second pass of the same clock time
    } zones[] = {
        {"Europe/Warsaw", "2021-10-31T00:30:00Z", "2021-10-31T01:30:00Z"},
        {"America/New_York", "2021-11-07T05:30:00Z", "2021-11-07T06:30:00Z"},
        {"Australia/Lord_Howe", "2021-04-03T14:45:00Z", "2021-04-03T15:15:00Z"},
        {"Europe/Dublin", "2021-10-31T00:30:00Z", "2021-10-31T01:30:00Z"},
        {"Asia/Kolkata", "2021-10-31T00:30:00Z", "2021-10-31T01:30:00Z"},
        {"UTC", "2021-10-31T00:30:00Z", "2021-10-31T01:30:00Z"},
    };
    // A small model of its own, beside which the import writes its log.
    const fs::path house = CaseFolder() / "small-house.ifc";
    fs::copy_file(fs::path(AMBRELON_SOURCE_DIR) / "examples/models/small-house.ifc", house,
                  fs::copy_options::overwrite_existing);
    // Each zone in one version, each version in two zones: the dates' moments do not depend on it.
    const char* const versions[] = {"2.1", "2.0", "1.0"};
    for (size_t z = 0; z < std::size(zones); ++z)
    {
        const Zone& zone = zones[z];
        const std::string version = versions[z % std::size(versions)];
        SCOPED_TRACE(std::string(zone.name) + " (" + version + ")");
        testkit::ScopedZone scope(zone.name);
        std::vector<Layout> layouts;
        Markup m;
        m.folder = m.topicGuid = Guid(0, 300);
        m.created = zone.first;
        m.modified = zone.second;
        Note first{Guid(2, 300, 1), Guid(1, 300)};
        first.date = zone.second;
        first.modified = zone.first;
        m.notes = {first};
        View plain;
        plain.guid = Guid(1, 300);
        m.views = {{plain, "viewpoint.bcfv", "snapshot.png"}};
        layouts.push_back({"dates", m, m});
        const std::string stem = "dates" + version;
        const fs::path source = CaseFolder() / (stem + ".bcf");
        std::ofstream(source, std::ios::binary) << Archive(layouts, version);
        const nlohmann::json expected = Describe(source, version);
        for (const auto& [path, how] :
             ExportOnEveryPath(house, source, stem, [&](const fs::path& path) { Export(path, version); }))
        {
            SCOPED_TRACE(how);
            const nlohmann::json got = Describe(path, version);
            ASSERT_TRUE(got.contains(m.folder)) << got.dump();
            for (const char* field : {"created", "modified", "due"})
                EXPECT_EQ(got[m.folder][field], expected[m.folder][field]) << field;
            ASSERT_EQ(got[m.folder]["comments"].size(), expected[m.folder]["comments"].size());
            for (size_t c = 0; c < expected[m.folder]["comments"].size(); ++c)
                for (int field : {4, 5})
                    EXPECT_EQ(got[m.folder]["comments"][c][field], expected[m.folder]["comments"][c][field]);
        }
    }
}

std::string Sha1(const std::string& bytes)
{
    const fs::path script = CaseFolder() / "sha1.py", data = CaseFolder() / "sha1.bin";
    std::ofstream(data, std::ios::binary) << bytes;
    std::ofstream(script)
        << "import hashlib, sys; print(hashlib.sha1(open(sys.argv[1], 'rb').read()).hexdigest())\n";
    auto [code, output] = PythonScripts::Shared().Run(script, {data.string()});
    EXPECT_EQ(code, 0) << output;
    return output.substr(0, 40);
}

// A whole picture, told apart from others by the tag after its end.
std::string Picture(const std::string& tag)
{
    static const std::string png = testkit::NoisePng(4, 3, 2);
    return png + "-" + tag + "-";
}

// The pictures of a described topic's viewpoints, sorted.
std::vector<std::string> Pictures(const nlohmann::json& topic)
{
    std::vector<std::string> pictures;
    for (const auto& [guid, view] : topic["viewpoints"].items())
        if (view.contains("snapshot")) pictures.push_back(view["snapshot"][0]);
    std::sort(pictures.begin(), pictures.end());
    return pictures;
}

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
        {Entry("ambrelon/comments.xml", xml), Entry("ambrelon/" + x + ".png", Picture("picture one")),
         Entry("ambrelon/{" + Lower(x) + "}.png", Picture("picture two")),
         Entry("ambrelon/{" + y + "}.png", Picture("picture four")),
         Entry("ambrelon/not a guid.png", Picture("picture five")),
         Entry("ambrelon/" + v + ".png", Picture("viewpoint picture"))});

    Run("open " + m_model.string() + "\nanswer_file " + source.string() + "\nclick btn_load\npump\n");
    bool told = false;
    for (const pal::ShownMessageBox& box : pal::ShownMessageBoxes())
        told = told || box.text.find(u"GUID") != std::u16string::npos;
    EXPECT_TRUE(told) << "the user hears of the new GUIDs";
    pal::ClearShownMessageBoxes();
    const fs::path direct = CaseFolder() / "repeated_direct.bcf";
    Export(direct, "2.1");
    const fs::path container = CaseFolder() / "repeated_again.comments2";
    Run("answer_file filter 4 " + container.string() + "\nclick btn_save\n");
    const fs::path project = CaseFolder() / "repeated.tlf";
    Run("save_project " + project.string() + "\nclose\nopen " + project.string() + "\n");
    const fs::path reopened = CaseFolder() / "repeated_reopened.bcf";
    Export(reopened, "2.1");
    Run("answer_file " + container.string() + "\nclick btn_load\npump\n");
    pal::ClearShownMessageBoxes();
    const fs::path contained = CaseFolder() / "repeated_container.bcf";
    Export(contained, "2.1");

    const std::string one = Sha1(Picture("picture one")), two = Sha1(Picture("picture two")),
                      four = Sha1(Picture("picture four")), five = Sha1(Picture("picture five")),
                      viewpoint = Sha1(Picture("viewpoint picture"));
    for (const fs::path& path : {direct, reopened, contained})
    {
        SCOPED_TRACE(path.filename().string());
        const nlohmann::json got = Describe(path, "2.1", true);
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

// An own container of an earlier version whose comments are named by no GUID, or repeat one: each
// gets its GUID once, when read, and keeps it in every export, through the project and through a
// container saved again; the answer to the repeated GUID stays with its first comment.
TEST_F(BcfRoundTripTest, ACommentGuidThatIsNoGuidIsRenewedOnceWhenRead)
{
    const std::string topic = Guid(0, 95), repeated = Guid(2, 95, 1);
    auto comment = [](const std::string& guid, const std::string& text, const std::string& answers)
    {
        return "<Comment Guid=\"" + guid +
               "\"><Date>2024-05-06T08:00:00.000Z</Date><Author>ewa@example.com</Author>"
               "<Comment>" +
               text + "</Comment>" + (answers.empty() ? "" : "<ReplyToComment Guid=\"" + answers + "\"/>") +
               "</Comment>";
    };
    const std::string xml =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><AMBRELON Version=\"2\"><Topic Guid=\"" + topic +
        "\"><Title>comments</Title><CreationDate>2024-05-06T07:08:09.000Z</CreationDate>"
        "<CreationAuthor>ewa@example.com</CreationAuthor>" +
        comment("c1", "odd", "") + comment(repeated, "first", "") + comment(Upper(repeated), "repeat", "") +
        comment(Guid(2, 95, 2), "answer", Upper(repeated)) + "</Topic></AMBRELON>";
    const fs::path source = CaseFolder() / "odd_comments.comments2";
    std::ofstream(source, std::ios::binary) << BuildRawZip({Entry("ambrelon/comments.xml", xml)});
    Run("open " + m_model.string() + "\n");
    LoadContainer(source);
    std::vector<fs::path> exports;
    auto exportOne = [&](const std::string& name)
    {
        exports.push_back(CaseFolder() / (name + ".bcf"));
        Export(exports.back(), "2.0");
    };
    exportOne("odd_first");
    exportOne("odd_second");
    const fs::path container = SaveContainer("odd_again");
    SaveAndReopenProject("odd_comments");
    exportOne("odd_reopened");
    LoadContainer(container);
    exportOne("odd_container");
    const nlohmann::json first = Describe(exports[0], "2.0", true);
    ASSERT_TRUE(first.contains(topic)) << first.dump();
    const nlohmann::json& comments = first[topic]["comments"];
    ASSERT_EQ(comments.size(), 4u);
    EXPECT_NE(comments[0][0], "c1");
    EXPECT_EQ(comments[1][0], repeated) << "the first keeps its GUID";
    EXPECT_NE(comments[2][0], repeated);
    EXPECT_EQ(comments[3][9], repeated) << "the answer stays with the first";
    for (size_t i = 1; i < exports.size(); ++i)
    {
        SCOPED_TRACE(exports[i].filename().string());
        EXPECT_EQ(Describe(exports[i], "2.0", true), first) << "the GUIDs given when read, every time";
    }
}

} // namespace
