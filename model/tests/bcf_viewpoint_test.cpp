/*
 * Checks how a viewpoint's state becomes the Components, Lines and Viewpoints parts of BCF
 * visualization XML and is read back, both in the 2.1 form with Selection, Visibility and Coloring
 * and in the flat per-object lists of 2.0 and 1.0. The fixture installs viewer functions that map
 * object ids to the GUIDs of kGuids and back, so writers resolve ids to GUIDs and readers GUIDs to
 * ids. Readers keep GUIDs the model lacks in the Unresolved fields and report text that is no IFC
 * GUID in a refused list. The last test builds a whole document on a second thread.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <clocale>
#include <cmath>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "model/model_text.h"
#include "model/viewpoint.h"
#include "model/visinfo_document.h"
#include "platform/rtl/codepage.h"
#include "platform/testkit/utf8_texts.h"
#include "platform/xml/xml_document.h"
#include "sdk/tests/api_pointer_guard.h"

namespace
{

// Objects 1.. with the IFC GUIDs below; object 9 has none, object 6 one that is no IFC GUID.
// Unknown GUIDs give 0.
const std::map<uint64_t, std::u16string> kGuids = {
    {1, u"0aaaaaaaaaaaaaaaaaaaaa"}, {2, u"1bbbbbbbbbbbbbbbbbbbbb"}, {3, u"2ccccccccccccccccccccc"},
    {4, u"3ddddddddddddddddddddd"}, {5, u"$eeeeeeeeeeeeeeeeeeeee"}, {6, u"../../evil"}};
// Counts calls made to p_get_object_info2 while a test runs; reset in SetUp, it lets a test show
// that the viewer was not asked at all.
int g_infoCalls = 0;

class BcfViewpoint : public ::testing::Test
{
protected:
    // Installs the viewer functions every test relies on: ids are answered from kGuids, and GUIDs
    // are turned back into ids.
    void SetUp() override
    {
        g_infoCalls = 0;
        viewer::p_get_object_info2 =
            [](void*, const uint64_t* ids, viewer::ObjectInfo2* infos, uint32_t count)
        {
            ++g_infoCalls;
            for (uint32_t i = 0; i < count; ++i)
            {
                auto it = kGuids.find(ids[i]);
                // Each record is cleared before it is filled, so an id absent from kGuids, like 9,
                // reports a null GUID; the pointers into kGuids stay valid because the map never
                // changes.
                infos[i] = {};
                infos[i].id = ids[i];
                infos[i].guid = it == kGuids.end() ? nullptr : it->second.c_str();
            }
        };
        // Compares by UTF-8 text and returns 0 for any GUID missing from kGuids; readers then keep
        // that GUID as unresolved.
        viewer::p_calculate_object_id = [](void*, const char* guid) -> uint64_t
        {
            for (const auto& [id, text] : kGuids)
                if (pal::ToUtf8(text) == guid) return id;
            return 0;
        };
    }

    ApiPointerGuard m_guard;
    // Every test starts from a viewpoint with this GUID and a null second argument, setting only
    // the fields it needs.
    Viewpoint m_viewpoint{u"88888888-0000-0000-0000-000000000001", nullptr};
};

// A Components element under a VisualizationInfo root, for the component writers to fill and XML()
// to return alone.
_di_IXMLNode NewComponents()
{
    _di_IXMLDocument doc = NewXMLDocument();
    return doc->AddChild(u"VisualizationInfo")->AddChild(u"Components");
}

// Returns the whole document, so each test picks the element it passes on.
_di_IXMLDocument ParseDocument(const std::string& xml)
{
    return LoadXMLData(UnicodeString(pal::FromUtf8(xml)));
}

TEST_F(BcfViewpoint, MarkupViewpointsElement)
{
    m_viewpoint.ViewpointFile = u"viewpoint.bcfv";
    m_viewpoint.SnapshotFile = u"snapshot.png";
    // Index is written only in 2.1 and only when set, 0 included; 2.0 never writes it, even when
    // set.
    struct Case
    {
        FileFormat format;
        std::optional<int32_t> index;
        const char* index_xml;
    } cases[] = {{FileFormat::Bcf_2_1, 3, "<Index>3</Index>"},
                 {FileFormat::Bcf_2_1, 0, "<Index>0</Index>"},
                 {FileFormat::Bcf_2_1, std::nullopt, ""},
                 {FileFormat::Bcf_2_0, 3, ""}};
    // An image is attached, yet only the two file names and the index ever appear in the element.
    m_viewpoint.Image = std::make_unique<TMemoryStream>();
    for (const Case& c : cases)
    {
        m_viewpoint.Index = c.index;
        _di_IXMLNode node = NewXMLDocument()->AddChild(u"Markup")->AddChild(u"Viewpoints");
        m_viewpoint.SaveToXMLNode(node, c.format);
        EXPECT_EQ(U8(node->XML()),
                  std::string("<Viewpoints Guid=\"88888888-0000-0000-0000-000000000001\">"
                              "<Viewpoint>viewpoint.bcfv</Viewpoint><Snapshot>snapshot.png</Snapshot>") +
                      c.index_xml + "</Viewpoints>");
    }
    // A viewpoint without a picture's name names none.
    m_viewpoint.SnapshotFile = u"";
    m_viewpoint.Index.reset();
    _di_IXMLNode node = NewXMLDocument()->AddChild(u"Markup")->AddChild(u"Viewpoints");
    m_viewpoint.SaveToXMLNode(node, FileFormat::Bcf_2_1);
    // Without a snapshot name no Snapshot element is written, and the reset index writes nothing
    // either.
    EXPECT_EQ(U8(node->XML()), "<Viewpoints Guid=\"88888888-0000-0000-0000-000000000001\">"
                               "<Viewpoint>viewpoint.bcfv</Viewpoint></Viewpoints>");
}

TEST_F(BcfViewpoint, Bcf21ComponentsWriters)
{
    // Selection keeps its given order, 2 before 1; object 9 has no GUID and is left out.
    m_viewpoint.Selection = {2, 9, 1};
    m_viewpoint.Exceptions = {3, 4};
    m_viewpoint.DefaultVisibility = 1;
    // As the expected text shows, 0xFFCC6633 is written 3366CC: the low byte gives the first pair
    // and the top byte the alpha. Groups come out in ascending key order, 0xFF0000FF before
    // 0xFFCC6633, and the 0xFF00FF00 group vanishes because its only object, 9, has no GUID;
    // objects within a group keep their order, 5 before 1.
    m_viewpoint.Coloring = {{0xFFCC6633u, {5, 1}}, {0xFF0000FFu, {2}}, {0xFF00FF00u, {9}}};
    _di_IXMLNode components = NewComponents();
    // Each writer adds its own child, so called in this order they give Selection, Visibility and
    // Coloring.
    m_viewpoint.SaveSelectionToComponentsNode(components);
    m_viewpoint.SaveVisibilityToComponentsNode(components);
    m_viewpoint.SaveColoringToComponentsNode(components);
    EXPECT_EQ(U8(components->XML()),
              "<Components>"
              "<Selection><Component IfcGuid=\"1bbbbbbbbbbbbbbbbbbbbb\"/><Component "
              "IfcGuid=\"0aaaaaaaaaaaaaaaaaaaaa\"/>"
              "</Selection>"
              "<Visibility DefaultVisibility=\"true\"><Exceptions>"
              "<Component IfcGuid=\"2ccccccccccccccccccccc\"/><Component IfcGuid=\"3ddddddddddddddddddddd\"/>"
              "</Exceptions></Visibility>"
              "<Coloring><Color Color=\"FF0000\"><Component IfcGuid=\"1bbbbbbbbbbbbbbbbbbbbb\"/></Color>"
              "<Color Color=\"3366CC\"><Component IfcGuid=\"$eeeeeeeeeeeeeeeeeeeee\"/>"
              "<Component IfcGuid=\"0aaaaaaaaaaaaaaaaaaaaa\"/></Color></Coloring>"
              "</Components>");
}

TEST_F(BcfViewpoint, Bcf21VisibilityIsAlwaysWritten)
{
    // No exceptions (or none the viewer can name): the default alone, hidden meaning all hidden.
    for (std::vector<uint64_t> exceptions : {std::vector<uint64_t>{}, std::vector<uint64_t>{9}})
        for (int32_t visible : {0, 1})
        {
            m_viewpoint.Exceptions = exceptions;
            m_viewpoint.DefaultVisibility = visible;
            _di_IXMLNode components = NewComponents();
            m_viewpoint.SaveSelectionToComponentsNode(components);
            m_viewpoint.SaveVisibilityToComponentsNode(components);
            m_viewpoint.SaveColoringToComponentsNode(components);
            // Exceptions that are empty or hold only 9, which has no GUID, give a Visibility
            // element without Exceptions, whatever the default.
            EXPECT_EQ(U8(components->XML()), std::string("<Components><Visibility DefaultVisibility=\"") +
                                                 (visible ? "true" : "false") + "\"/></Components>");
        }
    m_viewpoint.DefaultVisibility = 0;
    m_viewpoint.Exceptions = {1};
    _di_IXMLNode components = NewComponents();
    m_viewpoint.SaveVisibilityToComponentsNode(components);
    // With a GUID to write, Exceptions appears inside Visibility; under a hidden default these are
    // the objects shown.
    EXPECT_EQ(U8(components->XML()),
              "<Components><Visibility DefaultVisibility=\"false\"><Exceptions>"
              "<Component IfcGuid=\"0aaaaaaaaaaaaaaaaaaaaa\"/></Exceptions></Visibility>"
              "</Components>");
}

TEST_F(BcfViewpoint, ColourTexts)
{
    // Each text is read, then written back from the word. Six digits are opaque, with alpha FF;
    // eight put the alpha first; "" gives opaque black. Short texts fill from the left: ff00 gives
    // red FF, green 00, blue 0. Seven digits read as alpha 80, pairs 33 and 66 and a lone 9,
    // written back as 09. Pairs that are not hex, like zz and gg, read as 0.
    struct Case
    {
        const char* text;
        uint32_t word;
        bool alpha;
        const char* written;
    } cases[] = {
        {"3366CC", 0xFFCC6633u, false, "3366CC"},   {"803366CC", 0x80CC6633u, true, "803366CC"},
        {"ff00", 0xFF0000FFu, false, "FF0000"},     {"", 0xFF000000u, false, "000000"},
        {"8033669", 0x80096633u, true, "80336609"}, {"zz11gg", 0xFF001100u, false, "001100"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        // Set to the opposite of the expected value first, so the check after reading proves the
        // reader sets the flag either way.
        m_viewpoint.ColorsWithAlpha = !c.alpha;
        const uint32_t word = m_viewpoint.ColorFromText(UnicodeString(pal::FromUtf8(c.text)));
        EXPECT_EQ(word, c.word);
        EXPECT_EQ(m_viewpoint.ColorsWithAlpha, c.alpha);
        EXPECT_EQ(U8(m_viewpoint.ColorToText(word)), c.written);
    }
}

TEST_F(BcfViewpoint, Bcf20ComponentList)
{
    // Object 1 is selected, an exception and red; object 2 is in both colour groups; 9 has no
    // GUID.
    m_viewpoint.Selection = {3, 1};
    m_viewpoint.Exceptions = {4, 1, 9};
    m_viewpoint.DefaultVisibility = 1;
    m_viewpoint.Coloring = {{0xFF0000FFu, {1, 2}}, {0xFF00FF00u, {2}}};
    _di_IXMLNode components = NewComponents();
    // The flat 2.0 list has one Component per object in ascending id order. Under a visible
    // default each exception is written Visible="false"; object 2 belongs to two groups and gets
    // 00FF00, the group with the higher key.
    m_viewpoint.SaveComponentsNode_2_0(components);
    EXPECT_EQ(
        U8(components->XML()),
        "<Components>"
        "<Component IfcGuid=\"0aaaaaaaaaaaaaaaaaaaaa\" Selected=\"true\" Visible=\"false\" Color=\"FF0000\"/>"
        "<Component IfcGuid=\"1bbbbbbbbbbbbbbbbbbbbb\" Color=\"00FF00\"/>"
        "<Component IfcGuid=\"2ccccccccccccccccccccc\" Selected=\"true\"/>"
        "<Component IfcGuid=\"3ddddddddddddddddddddd\" Visible=\"false\"/>"
        "</Components>");

    // Read back: the same selection, exceptions, default and colours.
    Viewpoint read(u"g", nullptr);
    // A selection set before reading is replaced, not appended to; the lists read back come
    // sorted, and each object has one colour, so 2 is only green.
    read.Selection = {42};
    read.LoadComponentsNode_2_0(components);
    EXPECT_EQ(read.Selection, (std::vector<uint64_t>{1, 3}));
    EXPECT_EQ(read.Exceptions, (std::vector<uint64_t>{1, 4}));
    EXPECT_EQ(read.DefaultVisibility, 1);
    EXPECT_EQ(read.Coloring,
              (std::map<uint32_t, std::vector<uint64_t>>{{0xFF0000FFu, {1}}, {0xFF00FF00u, {2}}}));

    // Another default: no visibility at all.
    m_viewpoint.DefaultVisibility = 2;
    m_viewpoint.Coloring.clear();
    components = NewComponents();
    m_viewpoint.SaveComponentsNode_2_0(components);
    EXPECT_EQ(U8(components->XML()),
              "<Components><Component IfcGuid=\"0aaaaaaaaaaaaaaaaaaaaa\" Selected=\"true\"/>"
              "<Component IfcGuid=\"2ccccccccccccccccccccc\" Selected=\"true\"/></Components>");
}

TEST_F(BcfViewpoint, Bcf20ReaderSkipsWhatIsNoComponent)
{
    // Comments, processing instructions, elements not named Component, and Components without a
    // GUID or with an empty one are all skipped. 1e308 is no IFC GUID and goes to the refused
    // list; 9zzz is an IFC GUID the model lacks.
    _di_IXMLDocument doc =
        ParseDocument("<VisualizationInfo><Components>"
                      "<!-- a note --><?pi x?>"
                      "<Component IfcGuid=\"0aaaaaaaaaaaaaaaaaaaaa\" Visible=\"false\"/>"
                      "<Component Visible=\"true\" Selected=\"true\"/>"
                      "<Component IfcGuid=\"\" Selected=\"true\"/>"
                      "<Other IfcGuid=\"2ccccccccccccccccccccc\" Selected=\"true\"/>"
                      "<Component IfcGuid=\"1bbbbbbbbbbbbbbbbbbbbb\" Visible=\"1\"/>"
                      "<Component IfcGuid=\"9zzzzzzzzzzzzzzzzzzzzz\" Selected=\"false\" Color=\"FF00FF\"/>"
                      "<Component IfcGuid=\"1e308\" Selected=\"true\" Visible=\"false\"/>"
                      "</Components></VisualizationInfo>");
    std::vector<UnicodeString> refused;
    m_viewpoint.LoadComponentsNode_2_0(doc->DocumentElement()->ChildNodes()->FindNode(u"Components"),
                                       &refused);
    // No accepted component is selected: every one marked Selected="true" lacks a usable GUID or
    // was refused.
    EXPECT_TRUE(m_viewpoint.Selection.empty());
    // An object listed hidden: the others are shown, the one listed shown among them.
    EXPECT_EQ(m_viewpoint.Exceptions, (std::vector<uint64_t>{1}));
    // Object 2's Visible="1" does not make it an exception, so object 1's false flag alone
    // decides, and the default becomes visible.
    EXPECT_EQ(m_viewpoint.DefaultVisibility, 1);
    // A GUID the model lacks is kept as it is; one that is no IFC GUID is left out.
    EXPECT_TRUE(m_viewpoint.Coloring.empty());
    EXPECT_EQ(m_viewpoint.UnresolvedColoring->size(), 1u);
    // FF00FF is read as the word 0xFFFF00FF and keyed in UnresolvedColoring with the GUID as
    // written.
    EXPECT_EQ(U8(m_viewpoint.UnresolvedColoring->at(0xFFFF00FFu).at(0)), "9zzzzzzzzzzzzzzzzzzzzz");
    // The unknown 9zzz was not hidden, and the refused 1e308 is not kept as unresolved, so no
    // unresolved exception exists.
    EXPECT_TRUE(m_viewpoint.UnresolvedExceptions->empty());
    EXPECT_EQ(refused, std::vector<UnicodeString>{u"1e308"});
}

// Every Visible flag of a BCF 2.0 list means what it says, whatever their order; the list written
// back from what was read shows the same.
TEST_F(BcfViewpoint, Bcf20VisibleFlagsKeepTheirMeaning)
{
    // How the reader derives the default from the flags, as the cases show: any false makes the
    // default visible with the false ones as exceptions; true flags with no false make it hidden
    // with the true ones as exceptions; no flags at all give visible with none.
    struct Case
    {
        const char* flags; // Visible of objects 1 and 2; '-' none
        int32_t defaultVisibility;
        std::vector<uint64_t> exceptions;
    } cases[] = {
        {"ft", 1, {1}}, {"tf", 1, {2}}, {"tt", 0, {1, 2}}, {"ff", 1, {1, 2}},
        {"-t", 0, {2}}, {"f-", 1, {1}}, {"--", 1, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.flags);
        std::string xml = "<Components>";
        for (int i = 0; i < 2; ++i)
        {
            // Both objects are selected, so each is listed even when it carries no Visible flag.
            xml += "<Component IfcGuid=\"" + U8(kGuids.at(i + 1)) + "\" Selected=\"true\"";
            if (c.flags[i] != '-')
                xml += std::string(" Visible=\"") + (c.flags[i] == 't' ? "true" : "false") + "\"";
            xml += "/>";
        }
        _di_IXMLDocument doc = ParseDocument(xml + "</Components>");
        Viewpoint read(u"g", nullptr);
        read.LoadComponentsNode_2_0(doc->DocumentElement());
        EXPECT_EQ(read.DefaultVisibility, c.defaultVisibility);
        EXPECT_EQ(read.Exceptions, c.exceptions);
        EXPECT_EQ(read.Selection, (std::vector<uint64_t>{1, 2}));

        // Written from what was read and read again: the flags written must give back the same
        // default and exceptions.
        _di_IXMLNode written = NewComponents();
        read.SaveComponentsNode_2_0(written);
        Viewpoint again(u"h", nullptr);
        again.LoadComponentsNode_2_0(written);
        EXPECT_EQ(again.DefaultVisibility, c.defaultVisibility) << U8(written->XML());
        EXPECT_EQ(again.Exceptions, c.exceptions) << U8(written->XML());
    }
}

// BCF 1.0 has the flat list of BCF 2.0 without colours; the topic's objects it lacks are listed
// without attributes.
TEST_F(BcfViewpoint, Bcf10ComponentList)
{
    // Object 3 is only coloured; 1.0 writes no colours, and the expected list leaves it out.
    m_viewpoint.Selection = {1};
    m_viewpoint.Exceptions = {2};
    m_viewpoint.DefaultVisibility = 1;
    m_viewpoint.Coloring = {{0xFF0000FFu, {1, 3}}};
    // The second argument lists GUIDs of the topic: 0aaa is already there through object 1, 3ddd
    // is added without attributes, and the empty text and 1e308 are dropped.
    const Viewpoint::ComponentList entries =
        m_viewpoint.ComponentsOf_1_0(m_viewpoint.ResolveGuids(FileFormat::Bcf_1_0),
                                     {u"0aaaaaaaaaaaaaaaaaaaaa", u"3ddddddddddddddddddddd", u"", u"1e308"});
    _di_IXMLNode components = NewComponents();
    // SaveComponentList writes the prepared entries; their attributes come from ComponentsOf_1_0
    // and the GUIDs ResolveGuids gave.
    m_viewpoint.SaveComponentList(components, entries);
    EXPECT_EQ(U8(components->XML()), "<Components>"
                                     "<Component IfcGuid=\"0aaaaaaaaaaaaaaaaaaaaa\" Selected=\"true\"/>"
                                     "<Component IfcGuid=\"1bbbbbbbbbbbbbbbbbbbbb\" Visible=\"false\"/>"
                                     "<Component IfcGuid=\"3ddddddddddddddddddddd\"/>"
                                     "</Components>");
}

// Equal colours, written in either letter case, are one group of all their objects; a group read
// replaces what the viewpoint had in its colour.
TEST_F(BcfViewpoint, Bcf21ColoursOfOneValueAreJoined)
{
    _di_IXMLDocument doc =
        ParseDocument("<Components><Coloring>"
                      "<Color Color=\"FF0000\"><Component IfcGuid=\"0aaaaaaaaaaaaaaaaaaaaa\"/></Color>"
                      "<Color Color=\"00FF00\"><Component IfcGuid=\"1bbbbbbbbbbbbbbbbbbbbb\"/></Color>"
                      "<Color Color=\"ff0000\"><Component IfcGuid=\"2ccccccccccccccccccccc\"/>"
                      "<Component IfcGuid=\"9zzzzzzzzzzzzzzzzzzzzz\"/><Component IfcGuid=\"1e308\"/></Color>"
                      "<Color Color=\"FF0000\"><Component IfcGuid=\"3ddddddddddddddddddddd\"/>"
                      "<Component IfcGuid=\"8xxxxxxxxxxxxxxxxxxxxx\"/></Color>"
                      "</Coloring></Components>");
    // State before reading: a red group holding object 5 and an unresolved GUID. The red group
    // read replaces both, and the green group is new.
    m_viewpoint.Coloring = {{0xFF0000FFu, {5}}};
    m_viewpoint.UnresolvedColoring = {{0xFF0000FFu, {u"7yyyyyyyyyyyyyyyyyyyyy"}}};
    std::vector<UnicodeString> refused;
    // FF0000, ff0000 and FF0000 again all give 0xFF0000FF, so ids 1, 3 and 4 join in read order,
    // with 9zzz and 8xxx as unresolved GUIDs of that colour.
    m_viewpoint.LoadColoringNode(doc->DocumentElement(), &refused);
    EXPECT_EQ(m_viewpoint.Coloring,
              (std::map<uint32_t, std::vector<uint64_t>>{{0xFF0000FFu, {1, 3, 4}}, {0xFF00FF00u, {2}}}));
    EXPECT_EQ(*m_viewpoint.UnresolvedColoring,
              (std::map<uint32_t, std::vector<UnicodeString>>{
                  {0xFF0000FFu, {u"9zzzzzzzzzzzzzzzzzzzzz", u"8xxxxxxxxxxxxxxxxxxxxx"}}}));
    EXPECT_EQ(refused, std::vector<UnicodeString>{u"1e308"});

    // Written back as one Color element.
    _di_IXMLNode components = NewComponents();
    // Within a group the writer puts the resolved objects first, then the unresolved GUIDs, all
    // under one Color element.
    m_viewpoint.SaveColoringToComponentsNode(components);
    EXPECT_EQ(U8(components->XML()),
              "<Components><Coloring>"
              "<Color Color=\"FF0000\"><Component IfcGuid=\"0aaaaaaaaaaaaaaaaaaaaa\"/>"
              "<Component IfcGuid=\"2ccccccccccccccccccccc\"/>"
              "<Component IfcGuid=\"3ddddddddddddddddddddd\"/>"
              "<Component IfcGuid=\"9zzzzzzzzzzzzzzzzzzzzz\"/>"
              "<Component IfcGuid=\"8xxxxxxxxxxxxxxxxxxxxx\"/></Color>"
              "<Color Color=\"00FF00\"><Component IfcGuid=\"1bbbbbbbbbbbbbbbbbbbbb\"/></Color>"
              "</Coloring></Components>");
}

// What is no IFC GUID (an object of the viewer with such a GUID, one kept from an earlier import)
// is not written: the schemas would refuse the document.
TEST_F(BcfViewpoint, OnlyIfcGuidsAreWritten)
{
    // Object 6's text in kGuids is no IFC GUID, and neither is any unresolved entry here: 1e308,
    // the empty text and ../x.
    m_viewpoint.Selection = {6, 1};
    m_viewpoint.UnresolvedSelection = {u"1e308"};
    m_viewpoint.DefaultVisibility = 0;
    m_viewpoint.Exceptions = {6};
    m_viewpoint.UnresolvedExceptions = {u""};
    m_viewpoint.Coloring = {{0xFF0000FFu, {6}}};
    m_viewpoint.UnresolvedColoring = {{0xFF00FF00u, {u"../x"}}};
    _di_IXMLNode components = NewComponents();
    m_viewpoint.SaveSelectionToComponentsNode(components);
    m_viewpoint.SaveVisibilityToComponentsNode(components);
    m_viewpoint.SaveColoringToComponentsNode(components);
    // Nothing writable is left in Exceptions or Coloring, so neither element appears; of the
    // selection only object 1 remains.
    EXPECT_EQ(U8(components->XML()), "<Components><Selection><Component IfcGuid=\"0aaaaaaaaaaaaaaaaaaaaa\"/>"
                                     "</Selection><Visibility DefaultVisibility=\"false\"/></Components>");
    m_viewpoint.DefaultVisibility = 1;
    _di_IXMLNode list = NewComponents();
    // Under a visible default the 2.0 list would mark exception 6 hidden, but 6 has no IFC GUID
    // and is dropped.
    m_viewpoint.SaveComponentsNode_2_0(list);
    EXPECT_EQ(U8(list->XML()),
              "<Components><Component IfcGuid=\"0aaaaaaaaaaaaaaaaaaaaa\" Selected=\"true\"/></Components>");
}

// A viewer that leaves the records of get_object_info2 as they were has not answered: the GUIDs
// cannot be told, and a writer must not take them for objects without GUIDs.
TEST_F(BcfViewpoint, GuidsTheViewerDoesNotTellFailTheResolution)
{
    // The replaced function counts the call but fills no record, and resolution throws
    // EViewerCallFailed instead of writing the objects as having no GUID.
    m_viewpoint.Selection = {1, 2};
    viewer::p_get_object_info2 = [](void*, const uint64_t*, viewer::ObjectInfo2*, uint32_t)
    { ++g_infoCalls; };
    EXPECT_THROW(m_viewpoint.ResolveGuids(FileFormat::Bcf_2_1), EViewerCallFailed);
    // Answered for the first object only.
    viewer::p_get_object_info2 = [](void*, const uint64_t* ids, viewer::ObjectInfo2* infos, uint32_t)
    {
        infos[0] = {};
        infos[0].id = ids[0];
    };
    // Record 0 gets its id and a null GUID, while record 1 is left untouched; the call still
    // fails.
    EXPECT_THROW(ObjectIfcGuids(nullptr, {1, 2}), EViewerCallFailed);
    // Nothing to ask: no call.
    g_infoCalls = 0;
    viewer::p_get_object_info2 = [](void*, const uint64_t*, viewer::ObjectInfo2*, uint32_t)
    { ++g_infoCalls; };
    // With nothing selected and a visible default, ResolveGuids has no id to ask about and must
    // not call the viewer.
    m_viewpoint.Selection.clear();
    m_viewpoint.DefaultVisibility = 1;
    EXPECT_NO_THROW(m_viewpoint.ResolveGuids(FileFormat::Bcf_2_0));
    EXPECT_EQ(g_infoCalls, 0);
}

TEST_F(BcfViewpoint, Bcf21ColoringReader)
{
    _di_IXMLDocument doc =
        ParseDocument("<VisualizationInfo><Components><Coloring>"
                      "<!-- groups -->"
                      "<Color Color=\"803366CC\"><!-- x --><Component IfcGuid=\"0aaaaaaaaaaaaaaaaaaaaa\"/>"
                      "<Component/><Component IfcGuid=\"1bbbbbbbbbbbbbbbbbbbbb\"/></Color>"
                      "<Color Color=\"00FF00\"><Component IfcGuid=\"3ddddddddddddddddddddd\"/></Color>"
                      "</Coloring></Components></VisualizationInfo>");
    // Green already holds 42 and another colour holds 7: the green group read replaces 42 with 4,
    // and the colour absent from the document keeps its objects.
    m_viewpoint.Coloring = {{0xFF00FF00u, {42}}, {0xFF123456u, {7}}};
    m_viewpoint.LoadColoringNode(doc->DocumentElement()->ChildNodes()->FindNode(u"Components"));
    // 803366CC becomes 0x80CC6633, the alpha on top and the colour pairs reversed below; the
    // Component without a GUID in that group is skipped.
    EXPECT_EQ(m_viewpoint.Coloring, (std::map<uint32_t, std::vector<uint64_t>>{
                                        {0x80CC6633u, {1, 2}}, {0xFF00FF00u, {4}}, {0xFF123456u, {7}}}));
    // The last colour text read decides.
    EXPECT_FALSE(m_viewpoint.ColorsWithAlpha);

    // The ids of Selection or Exceptions: only Component elements with an IFC GUID.
    _di_IXMLDocument selection = ParseDocument(
        "<Selection><?pi?><Component IfcGuid=\"9zzzzzzzzzzzzzzzzzzzzz\"/><!-- c -->"
        "<Component IfcGuid=\"$eeeeeeeeeeeeeeeeeeeee\"/><Component/><Component IfcGuid=\"5\"/></Selection>");
    // With a null unresolved list, 9zzz, unknown to the model, comes back as id 0 instead of being
    // kept by GUID; the GUID-less Component is skipped and 5, being no IFC GUID, is refused.
    std::vector<UnicodeString> refused;
    EXPECT_EQ(m_viewpoint.LoadComponentIds(selection->DocumentElement(), nullptr, &refused),
              (std::vector<uint64_t>{0, 5}));
    EXPECT_EQ(refused, std::vector<UnicodeString>{u"5"});
}

TEST_F(BcfViewpoint, LinesAreAppendedWhateverTheLocale)
{
    // The locale's name is copied into a string, because a later setlocale call may overwrite the
    // text the returned pointer shows.
    const char* previous = std::setlocale(LC_NUMERIC, nullptr);
    const std::string saved = previous ? previous : "C";
    // Tries two locales whose decimal separator is a comma; if neither is installed the current
    // locale stays and the test still runs, saying so.
    const bool comma = std::setlocale(LC_NUMERIC, "cs_CZ.UTF-8") || std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
    _di_IXMLDocument doc = ParseDocument("<VisualizationInfo><Lines><!-- lines -->"
                                         "<Line><StartPoint><X>1.5</X><Y>-2</Y><Z>3.25</Z></StartPoint>"
                                         "<EndPoint><X>4</X><Y>5</Y><Z>6</Z></EndPoint></Line>"
                                         "<Line><StartPoint><X>x</X></StartPoint></Line>"
                                         "<Line><EndPoint><X>7</X><Y>8</Y><Z>9.5</Z></EndPoint></Line>"
                                         "</Lines></VisualizationInfo>");
    // An existing line stays first: reading appends, so Lines[1] is the document's first line.
    m_viewpoint.Lines.push_back(viewer::Line{});
    m_viewpoint.LoadLinesNode(doc);
    // Restored before the assertions, so a failing ASSERT cannot leave the comma locale to later
    // tests.
    std::setlocale(LC_NUMERIC, saved.c_str());
    if (!comma) std::printf("no locale with a decimal comma installed: read in the C locale\n");
    ASSERT_EQ(m_viewpoint.Lines.size(), 4u);
    const viewer::Line& first = m_viewpoint.Lines[1];
    EXPECT_EQ(first.start.x, 1.5);
    EXPECT_EQ(first.start.y, -2);
    EXPECT_EQ(first.start.z, 3.25);
    EXPECT_EQ(first.end.z, 6);
    EXPECT_EQ(first.start.reserved, 0u);
    // A read line gets colour 0xFF0000FF and flags 1, 1 and 0 whatever the document holds, and the
    // reserved field stays 0.
    EXPECT_EQ(first.color, 0xFF0000FFu);
    EXPECT_EQ(first.flag1, 1);
    EXPECT_EQ(first.flag2, 1);
    EXPECT_EQ(first.flag3, 0);
    // An unparseable X reads as 0, and a Line without an EndPoint or StartPoint leaves that point
    // at 0.
    EXPECT_EQ(m_viewpoint.Lines[2].start.x, 0);
    EXPECT_EQ(m_viewpoint.Lines[2].end.x, 0);
    EXPECT_EQ(m_viewpoint.Lines[3].start.x, 0);
    EXPECT_EQ(m_viewpoint.Lines[3].end.z, 9.5);

    // A document without Lines adds nothing.
    m_viewpoint.LoadLinesNode(ParseDocument("<VisualizationInfo/>"));
    EXPECT_EQ(m_viewpoint.Lines.size(), 4u);
}

TEST_F(BcfViewpoint, ColoursReadWithAlphaKeepItBesideOpaqueOnes)
{
    _di_IXMLDocument doc =
        ParseDocument("<VisualizationInfo><Components><Coloring>"
                      "<Color Color=\"803366CC\"><Component IfcGuid=\"0aaaaaaaaaaaaaaaaaaaaa\"/></Color>"
                      "<Color Color=\"00FF00\"><Component IfcGuid=\"1bbbbbbbbbbbbbbbbbbbbb\"/></Color>"
                      "</Coloring></Components></VisualizationInfo>");
    _di_IXMLNode read = doc->DocumentElement()->ChildNodes()->FindNode(u"Components");
    // Reading the opaque 00FF00 last leaves ColorsWithAlpha false, as Bcf21ColoringReader shows;
    // both writers must still keep the alpha of 803366CC and write the opaque colour with six
    // digits.
    m_viewpoint.LoadColoringNode(read);
    for (bool v21 : {true, false})
    {
        _di_IXMLNode components = NewComponents();
        if (v21)
            m_viewpoint.SaveColoringToComponentsNode(components);
        else
            m_viewpoint.SaveComponentsNode_2_0(components);
        const std::string xml = U8(components->XML());
        EXPECT_NE(xml.find("\"803366CC\""), std::string::npos) << xml;
        EXPECT_NE(xml.find("\"00FF00\""), std::string::npos) << xml;
    }
}

// Components the model cannot resolve are kept by GUID and written back after the resolved ones,
// in both versions; the reader of either version keeps them.
TEST_F(BcfViewpoint, UnresolvedComponentsTravelByGuid)
{
    const std::string unknown = "9zzzzzzzzzzzzzzzzzzzzz";
    _di_IXMLDocument doc21 = ParseDocument("<VisualizationInfo><Components>"
                                           "<Selection><Component IfcGuid=\"" +
                                           unknown +
                                           "\"/><Component IfcGuid=\"0aaaaaaaaaaaaaaaaaaaaa\"/></Selection>"
                                           "<Coloring><Color Color=\"FF0000\"><Component IfcGuid=\"" +
                                           unknown +
                                           "\"/></Color></Coloring>"
                                           "</Components></VisualizationInfo>");
    _di_IXMLNode components21 = doc21->DocumentElement()->ChildNodes()->FindNode(u"Components");
    Viewpoint read(u"g", nullptr);
    // Edit() hands the reader the unresolved selection to fill: 9zzz goes there and object 1 into
    // Selection. The red group keeps 9zzz by GUID the same way.
    read.Selection = read.LoadComponentIds(components21->ChildNodes()->FindNode(u"Selection"),
                                           &read.UnresolvedSelection.Edit());
    read.LoadColoringNode(components21);
    // Hidden by default, with 9zzz as an unresolved exception, so that GUID is among the objects
    // shown.
    read.DefaultVisibility = 0;
    read.UnresolvedExceptions = {UnicodeString(pal::FromUtf8(unknown))};
    EXPECT_EQ(read.Selection, (std::vector<uint64_t>{1}));
    EXPECT_TRUE(read.HasUnresolved());

    _di_IXMLNode out = NewComponents();
    read.SaveSelectionToComponentsNode(out);
    read.SaveVisibilityToComponentsNode(out);
    read.SaveColoringToComponentsNode(out);
    // The 2.1 writers add each list's unresolved GUIDs after its resolved ones, in Selection,
    // Exceptions and Color alike.
    EXPECT_EQ(U8(out->XML()),
              "<Components><Selection><Component IfcGuid=\"0aaaaaaaaaaaaaaaaaaaaa\"/>"
              "<Component IfcGuid=\"" +
                  unknown +
                  "\"/></Selection>"
                  "<Visibility DefaultVisibility=\"false\"><Exceptions><Component IfcGuid=\"" +
                  unknown +
                  "\"/></Exceptions></Visibility>"
                  "<Coloring><Color Color=\"FF0000\"><Component IfcGuid=\"" +
                  unknown +
                  "\"/></Color></Coloring>"
                  "</Components>");

    _di_IXMLNode list = NewComponents();
    read.SaveComponentsNode_2_0(list);
    // In the 2.0 list object 1 has no Visible flag, being hidden like the default, while 9zzz
    // carries Selected, Visible="true" as the exception of a hidden default, and its red colour.
    EXPECT_EQ(U8(list->XML()), "<Components><Component IfcGuid=\"0aaaaaaaaaaaaaaaaaaaaa\" Selected=\"true\"/>"
                               "<Component IfcGuid=\"" +
                                   unknown +
                                   "\" Selected=\"true\" Visible=\"true\" Color=\"FF0000\"/>"
                                   "</Components>");
    Viewpoint again(u"h", nullptr);
    // Read back, the only flag is true, so the default is hidden again, and 9zzz returns to each
    // of the three unresolved fields.
    again.LoadComponentsNode_2_0(list);
    EXPECT_EQ(again.Selection, (std::vector<uint64_t>{1}));
    EXPECT_EQ(again.UnresolvedSelection->size(), 1u);
    EXPECT_EQ(again.UnresolvedExceptions->size(), 1u);
    EXPECT_EQ(again.DefaultVisibility, 0);
    EXPECT_EQ(again.UnresolvedColoring->count(0xFF0000FFu), 1u);
}

TEST_F(BcfViewpoint, LinesAreWrittenInMetres)
{
    viewer::Line line{};
    line.start.x = 1000;
    line.start.z = -500;
    line.end.y = 2500;
    m_viewpoint.Lines = {line};
    _di_IXMLDocument doc = NewXMLDocument();
    _di_IXMLNode root = doc->AddChild(u"VisualizationInfo");
    // The factor scales each coordinate before writing: 1000 becomes 1.000000 and -500 becomes
    // -0.500000, always printed with six decimals.
    m_viewpoint.SaveLinesNode(root, 0.001);
    EXPECT_EQ(U8(root->XML()), "<VisualizationInfo><Lines><Line>"
                               "<StartPoint><X>1.000000</X><Y>0.000000</Y><Z>-0.500000</Z></StartPoint>"
                               "<EndPoint><X>0.000000</X><Y>2.500000</Y><Z>0.000000</Z></EndPoint>"
                               "</Line></Lines></VisualizationInfo>");
    m_viewpoint.Lines.clear();
    _di_IXMLDocument emptyDoc = NewXMLDocument();
    _di_IXMLNode empty = emptyDoc->AddChild(u"VisualizationInfo");
    // With no lines there is no Lines element.
    m_viewpoint.SaveLinesNode(empty, 1.0);
    EXPECT_EQ(U8(empty->XML()), "<VisualizationInfo/>");

    // A line that is no finite one in metres is left out, as "inf" or "nan" is no schema's double.
    viewer::Line far = line;
    // 1e308 times 10 overflows to infinity and the NaN stays NaN; each such line is dropped while
    // the finite one is kept, and with none left no Lines element is written.
    far.end.y = 1e308;
    viewer::Line lost = line;
    lost.start.z = std::nan("");
    m_viewpoint.Lines = {far, line, lost};
    _di_IXMLDocument keptDoc = NewXMLDocument();
    _di_IXMLNode kept = keptDoc->AddChild(u"VisualizationInfo");
    m_viewpoint.SaveLinesNode(kept, 10.0);
    EXPECT_EQ(U8(kept->XML()),
              "<VisualizationInfo><Lines><Line>"
              "<StartPoint><X>10000.000000</X><Y>0.000000</Y><Z>-5000.000000</Z></StartPoint>"
              "<EndPoint><X>0.000000</X><Y>25000.000000</Y><Z>0.000000</Z></EndPoint>"
              "</Line></Lines></VisualizationInfo>");
    m_viewpoint.Lines = {far, lost};
    _di_IXMLDocument noneDoc = NewXMLDocument();
    _di_IXMLNode none = noneDoc->AddChild(u"VisualizationInfo");
    m_viewpoint.SaveLinesNode(none, 10.0);
    EXPECT_EQ(U8(none->XML()), "<VisualizationInfo/>");
}

// BCF 2.0 has no default visibility: everything hidden lists every object as hidden.
TEST_F(BcfViewpoint, Bcf20EverythingHiddenListsEveryObject)
{
    // Asked with null ids the function returns the count, 3; asked again it copies at most count
    // ids. Of the three, object 9 has no GUID.
    viewer::p_get_all_objects = [](void*, uint64_t* ids, uint32_t count) -> uint32_t
    {
        static const uint64_t all[] = {2, 9, 1};
        if (!ids) return 3;
        std::copy(all, all + std::min(count, 3u), ids);
        return std::min(count, 3u);
    };
    m_viewpoint.DefaultVisibility = 0;
    _di_IXMLNode components = NewComponents();
    // A hidden default in 2.0: every object from p_get_all_objects is listed Visible="false" in
    // ascending id order, 1 then 2, and 9 is skipped.
    m_viewpoint.SaveComponentsNode_2_0(components);
    EXPECT_EQ(U8(components->XML()),
              "<Components><Component IfcGuid=\"0aaaaaaaaaaaaaaaaaaaaa\" Visible=\"false\"/>"
              "<Component IfcGuid=\"1bbbbbbbbbbbbbbbbbbbbb\" Visible=\"false\"/></Components>");
    m_viewpoint.DefaultVisibility = 1;
    // A visible default with nothing selected, excepted or coloured leaves no component to list.
    EXPECT_TRUE(m_viewpoint.ComponentsOf_2_0().empty()) << "everything shown: nothing to list";
}

// The export resolves GUIDs on the viewer's thread and builds the document on a thread of the
// archive writer: the same bytes as on this thread, colours in ascending order whether their
// objects were resolved, held by GUID only, or both; from its own copy of the viewpoint, which
// changes of the viewpoint meanwhile do not reach.
TEST_F(BcfViewpoint, AVisinfoDocumentIsTheSameOnAnyThread)
{
    Viewpoint viewpoint(u"88888888-0000-0000-0000-000000000002", nullptr);
    // Object 9 of the selection has no GUID; green has both a resolved object and a GUID-only one,
    // and 0x800000FF exists only by GUID.
    viewpoint.Selection = {2, 9};
    viewpoint.UnresolvedSelection = {u"7yyyyyyyyyyyyyyyyyyyyy"};
    viewpoint.DefaultVisibility = 1;
    viewpoint.Exceptions = {3};
    viewpoint.Coloring = {{0xFF0000FFu, {1}}, {0xFF00FF00u, {4}}};
    viewpoint.UnresolvedColoring = {{0xFF00FF00u, {u"8xxxxxxxxxxxxxxxxxxxxx"}},
                                    {0x800000FFu, {u"9zzzzzzzzzzzzzzzzzzzzz"}}};
    viewer::Line line{};
    line.end.x = 2000;
    viewpoint.Lines = {line};
    VisinfoContent content;
    // The copy and the resolved GUIDs are taken on this thread before any writer starts, so the
    // document depends on content alone.
    content.viewpoint = viewpoint.DocumentCopy();
    content.guids = viewpoint.ResolveGuids(FileFormat::Bcf_2_1);
    content.fromState = true;
    content.camera.view_point = {1000, 0, 0};
    content.camera.direction = {0, 1, 0};
    content.camera.up = {0, 0, 1};
    content.camera.fov = 50;
    viewer::CuttingPlane plane{};
    plane.location = {0, 0, 500};
    plane.direction = {0, 0, 1};
    content.planes = {plane};
    // A factor of 0.001 turns the camera's 1000 into X 1.000000, the line's 2000 into 2.000000 and
    // the plane's 500 into Z 0.500000.
    content.factor = 0.001;

    pal::ByteBuffer here, there;
    WriteVisinfoDocument(content, here);
    // The viewpoint changes while another thread writes the document.
    std::thread writer([&] { WriteVisinfoDocument(content, there); });
    // These changes happen while the thread writes; its bytes must still equal those written here
    // before any change.
    viewpoint.Guid = u"88888888-0000-0000-0000-000000000003";
    viewpoint.Selection.clear();
    viewpoint.UnresolvedSelection.Edit()[0] = u"6wwwwwwwwwwwwwwwwwwwww";
    viewpoint.UnresolvedColoring.Edit().erase(0x800000FFu);
    viewpoint.Lines.clear();
    viewpoint.DefaultVisibility = 0;
    writer.join();
    EXPECT_EQ(std::string(there.begin(), there.end()), std::string(here.begin(), here.end()));

    const std::string xml(here.begin(), here.end());
    // Colours appear in ascending word order: 0x800000FF, written 80FF0000, before FF0000 and
    // 00FF00; within green the resolved 3ddd precedes the GUID-only 8xxx. The field of view
    // appears unscaled as 50.
    const std::vector<std::string> inOrder = {
        "<VisualizationInfo Guid=\"88888888-0000-0000-0000-000000000002\"",
        "<Component IfcGuid=\"1bbbbbbbbbbbbbbbbbbbbb\"/>",
        "<Component IfcGuid=\"7yyyyyyyyyyyyyyyyyyyyy\"/>",
        "<Visibility DefaultVisibility=\"true\">",
        "<Component IfcGuid=\"2ccccccccccccccccccccc\"/>",
        "<Color Color=\"80FF0000\">",
        "<Component IfcGuid=\"9zzzzzzzzzzzzzzzzzzzzz\"/>",
        "<Color Color=\"FF0000\">",
        "<Component IfcGuid=\"0aaaaaaaaaaaaaaaaaaaaa\"/>",
        "<Color Color=\"00FF00\">",
        "<Component IfcGuid=\"3ddddddddddddddddddddd\"/>",
        "<Component IfcGuid=\"8xxxxxxxxxxxxxxxxxxxxx\"/>",
        "<PerspectiveCamera>",
        "<X>1.000000</X>",
        "<FieldOfView>50</FieldOfView>",
        "<Lines>",
        "<X>2.000000</X>",
        "<ClippingPlanes>",
        "<Z>0.500000</Z>",
        "<Z>-1.000000</Z>"};
    // Each piece is searched from the end of the previous match, so the pieces must occur in the
    // listed order; a failure reports the piece, the offset and the whole document.
    size_t at = 0;
    for (const std::string& piece : inOrder)
    {
        const size_t found = xml.find(piece, at);
        ASSERT_NE(found, std::string::npos) << piece << " after " << at << " in\n" << xml;
        at = found + piece.size();
    }
}

} // namespace
