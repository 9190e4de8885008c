/*
 * Tests how IfcModel turns IFC files into a flat list of objects whose parent and children fields
 * carry the spatial decomposition. It also checks each object's 64-bit id, the project's length
 * unit in metres, and the errors and warnings damaged input produces. IfcModel::Load reads a path,
 * while IfcModel::FromStep takes a StepFile already parsed from text; both take a model number
 * that fills the upper 32 bits of every id, with the STEP entity number in the lower 32 bits.
 * Inline models are assembled by small helpers, and tests on shared models skip themselves when
 * those files are not installed.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "host/ifc_model.h"
#include "host/step_file.h"

using talmora::IfcModel;
using talmora::IfcObject;

namespace
{

// Maps each GlobalId to its object. The pointers point into model.Objects(), so the map is only
// usable while the model lives and its list is unchanged. operator[] overwrites, so if two objects
// share a GUID the later one is kept.
std::map<std::string, const IfcObject*> ByGuid(const IfcModel& model)
{
    std::map<std::string, const IfcObject*> map;
    for (const IfcObject& o : model.Objects())
        map[o.guid] = &o;
    return map;
}

// Only builds the path. The file may be absent, which the callers check with
// std::filesystem::exists before loading.
std::string SharedModel(const char* name)
{
    return std::string(AMBRELON_SHARED_DIR) + "/data/ifc/" + name;
}

} // namespace

TEST(IfcModel, SmallHouseDecomposition)
{
    // Model number 1, so every id below has 1 in its upper half.
    IfcModel model = IfcModel::Load(std::string(AMBRELON_SOURCE_DIR) + "/examples/models/small-house.ifc", 1);
    ASSERT_EQ(model.Objects().size(), 20u);
    // The length unit expressed in metres: 0.001 means the project measures in millimetres.
    EXPECT_DOUBLE_EQ(model.UnitFactor(), 0.001);
    // The test relies on Objects() putting the project first.
    const IfcObject& project = model.Objects().front();
    EXPECT_EQ(project.type, "IFCPROJECT");
    EXPECT_EQ(project.guid, "0YvctVUKr0kugbFTf53O9L");
    EXPECT_EQ(project.name, "Small house");
    EXPECT_EQ(project.parent, 0u);
    EXPECT_EQ(model.ProjectId(), project.id);
    for (const IfcObject& o : model.Objects())
    {
        // With model number 1 an id is 2^32 plus the entity number, so it is strictly greater than
        // 2^32 only when the entity number is not zero.
        EXPECT_GT(o.id, uint64_t(1) << 32);
        // For example, entity #100 gives 4294967296 + 100 = 4294967396.
        EXPECT_EQ(o.id, (uint64_t(1) << 32) | o.entity);
        // IFC GlobalIds are 22-character base-64 strings, so any other length means the GUID was
        // cut or padded.
        EXPECT_EQ(o.guid.size(), 22u);
    }
    auto byGuid = ByGuid(model);
    const IfcObject* ground = byGuid.at("3Cd5eF7gH9iJ1kL3mN5oP7");
    EXPECT_EQ(ground->name, "Ground floor");
    EXPECT_EQ(ground->children.size(), 12u); // two spaces, ten elements
    EXPECT_EQ(byGuid.at("0Hi0jK2lM4nO6pQ8rS0tU2")->parent, ground->id);
    EXPECT_EQ(byGuid.at("2Rs0tU2vW4xY6zA8bC0dE2")->type, "IFCROOF");
    EXPECT_EQ(byGuid.at("3St1uV3wX5yZ7aB9cD1eF3")->name, "Attic stair 'A'");
    // This object's parent is the project itself rather than a storey.
    EXPECT_EQ(byGuid.at("1Ab3cD5eF7gH9iJ1kL3mN5")->parent, project.id);
}

// The same file loaded as model 3 gets the same entity numbers in a different id range. Its
// project is entity #100, so its id is 3 × 4294967296 + 100 = 12884901988.
TEST(IfcModel, SecondModelGetsItsOwnIdRange)
{
    IfcModel model = IfcModel::Load(std::string(AMBRELON_SOURCE_DIR) + "/examples/models/small-house.ifc", 3);
    EXPECT_EQ(model.ProjectId(), (uint64_t(3) << 32) | 100u);
}

TEST(IfcModel, SharedModels)
{
    // Skips instead of failing when the shared data folder is not installed, so the suite still
    // passes without it.
    if (!std::filesystem::exists(SharedModel("Architectural.ifc")))
        GTEST_SKIP() << "shared models not found under " << AMBRELON_SHARED_DIR;
    // One shared file's expectations. objects is the total object count, ofType counts objects of
    // type, storeyName and storeyChildren describe the last GUID in the chain, and hungOn is the
    // entity number of the element that hung belongs to.
    struct Case
    {
        const char* file;
        size_t objects;
        const char* type;
        size_t ofType;
        // A chain from the project down: each GlobalId is the parent of the next.
        std::vector<const char*> chain;
        const char* storeyName;
        size_t storeyChildren;
        // An object outside the decomposition (an opening, a port) and its element.
        const char* hung;
        uint32_t hungOn;
    };
    // Names are compared byte for byte, so the storey names are written as UTF-8 escapes; the MEP
    // name also expects a backslash sequence to be kept as literal text.
    const Case cases[] = {
        {"Architectural.ifc",
         221,
         "IFCWALLSTANDARDCASE",
         14,
         {"2SugUv4EX5LAhcVpDp2dUH", "3woirKUVTF1wlWXy6aBfQJ", "1$1j4xEDn78A9oA4mCPCkL"},
         "3.Nadzemn\xC3\xAD podla\xC5\xBE\xC3\xAD",
         158,
         "15E6K9CrDFb9snEtxR6WKX",
         7493},
        {"MEP.ifc",
         28,
         "IFCFLOWSEGMENT",
         5,
         {"2TaLqCNHvEn9_7cUVrypdX", "3RLNt9oa5D19QcSiXUEdPa", "1vpeexQZj8CeM5VxOqeXYD",
          "1GiWNSa4L098lT$R6OlxYp"},
         "3.Nadzemn\xC3\xAD podla~\\X0\\",
         8,
         "3y2pO2VP10UAtafU4sYRFX",
         93},
    };
    for (const Case& c : cases)
    {
        IfcModel model = IfcModel::Load(SharedModel(c.file), 1);
        EXPECT_EQ(model.Objects().size(), c.objects) << c.file;
        // Adding a bool adds 0 or 1, so the loop counts the objects of the case's type.
        size_t ofType = 0;
        for (const IfcObject& o : model.Objects())
            ofType += o.type == c.type;
        EXPECT_EQ(ofType, c.ofType) << c.file;
        auto byGuid = ByGuid(model);
        // The chain starts at the project, whose parent is 0; after each step, the id just checked
        // becomes the expected parent of the next GUID.
        uint64_t parent = 0;
        for (const char* guid : c.chain)
        {
            // ASSERT ends the test before at() below could throw on a missing GUID.
            ASSERT_TRUE(byGuid.count(guid)) << guid;
            EXPECT_EQ(byGuid.at(guid)->parent, parent) << guid;
            parent = byGuid.at(guid)->id;
        }
        // The chain's last element must be the storey the case describes.
        const IfcObject* storey = byGuid.at(c.chain.back());
        EXPECT_EQ(storey->type, "IFCBUILDINGSTOREY");
        EXPECT_EQ(storey->name, c.storeyName);
        EXPECT_EQ(storey->children.size(), c.storeyChildren) << c.file;
        ASSERT_TRUE(byGuid.count(c.hung)) << c.hung;
        // An opening or port belongs to its element, so its parent is model 1 in the upper half
        // combined with hungOn in the lower half.
        EXPECT_EQ(byGuid.at(c.hung)->parent, (uint64_t(1) << 32) | c.hungOn) << c.hung;
    }
}

TEST(IfcModel, ModelWithoutProjectIsRefused)
{
    // A data section with one wall and no IFCPROJECT instance.
    talmora::StepFile file = talmora::StepFile::Parse("ISO-10303-21;\nHEADER;\nENDSEC;\nDATA;\n#1=IFCWALL('"
                                                      "0Hi0jK2lM4nO6pQ8rS0tU2',$,'w',$,$,$,$,$);\nENDSEC;\n"
                                                      "END-ISO-10303-21;\n");
    // FromStep takes the parsed file, a name for messages and the model number; a model without a
    // project must throw StepError rather than load.
    EXPECT_THROW(IfcModel::FromStep(file, "x.ifc", 1), talmora::StepError);
}

namespace
{

// A small model: project #1, site #3 below it, wall #5 in the site, an opening #8 in the wall; the
// variable part goes between.
std::string Model(const std::string& extra)
{
    return "ISO-10303-21;\nHEADER;\nENDSEC;\nDATA;\n"
           "#1=IFCPROJECT('0YvctVUKr0kugbFTf53O9L',$,'p',$,$,$,$,$,$);\n"
           "#2=IFCRELAGGREGATES('1Uv3wX5yZ7aB9cD1eF3gH5',$,$,$,#1,(#3));\n"
           "#3=IFCSITE('2Vw4xY6zA8bC0dE2fG4hI6',$,'site',$,$,#20,$,$,.ELEMENT.,$,$,$,$,$);\n"
           "#5=IFCWALL('0Hi0jK2lM4nO6pQ8rS0tU2',$,'wall',$,$,#20,$,$);\n"
           "#6=IFCRELCONTAINEDINSPATIALSTRUCTURE('3Xy6zA8bC0dE2fG4hI6jK8',$,$,$,(#5),#3);\n"
           "#8=IFCOPENINGELEMENT('1Ab2cD3eF4gH5iJ6kL7mN8',$,'hole',$,$,#20,$,$);\n"
           "#9=IFCRELVOIDSELEMENT('2Bc3dE4fG5hI6jK7lM8nO9',$,$,$,#5,#8);\n"
           "#20=IFCLOCALPLACEMENT($,$);\n" +
           extra + "ENDSEC;\nEND-ISO-10303-21;\n";
}

} // namespace

TEST(IfcModel, OpeningsAndStrayProductsAreObjects)
{
    // Adds a port that no relationship places and a wall type.
    IfcModel model = IfcModel::FromStep(
        talmora::StepFile::Parse(
            Model("#30=IFCDISTRIBUTIONPORT('3Cd4eF5gH6iJ7kL8mN9oP0',$,$,$,$,#20,$,.SINK.);\n"
                  "#31=IFCWALLTYPE('0De5fG6hI7jK8lM9nO0pQ1',$,'type',$,$,$,$,$,$,.NOTDEFINED.);\n")),
        "m.ifc", 1);
    auto byGuid = ByGuid(model);
    // The four base objects plus the port make 5.
    EXPECT_EQ(model.Objects().size(), 5u); // the type is no object
    // The opening's parent is wall #5, taken from IFCRELVOIDSELEMENT #9.
    EXPECT_EQ(byGuid.at("1Ab2cD3eF4gH5iJ6kL7mN8")->parent, (uint64_t(1) << 32) | 5u);
    // A product that no relationship places is hung on the project.
    EXPECT_EQ(byGuid.at("3Cd4eF5gH6iJ7kL8mN9oP0")->parent, model.ProjectId());
    EXPECT_TRUE(model.Warnings().empty());
}

TEST(IfcModel, DamagedInput)
{
    // error is the expected StepError text. objects and warning are only checked when the model
    // loads.
    struct Case
    {
        const char* name;
        std::string text;
        const char* error;   // empty: the model loads
        const char* warning; // the one warning it then has, or empty
        size_t objects;
    };
    const Case cases[] = {
        {"byte-order mark", "\xEF\xBB\xBF" + Model(""), "", "", 4},
        {"underflowing real", Model("#40=IFCCARTESIANPOINT((1.E-400,0.,0.));\n"), "", "", 4},
        {"overflowing real", Model("#40=IFCCARTESIANPOINT((1.E400,0.,0.));\n"),
         "line 13: number out of range '1.E400'", "", 0},
        {"containment to $",
         Model("#41=IFCRELCONTAINEDINSPATIALSTRUCTURE('0Ef6gH7iJ8kL9mN0oP1qR2',$,$,$,(#5),$);\n"), "",
         "line 13: relationship #41 (IFCRELCONTAINEDINSPATIALSTRUCTURE) refers to $ in argument 6; skipped",
         4},
        {"voiding a missing element",
         Model("#41=IFCRELVOIDSELEMENT('0Ef6gH7iJ8kL9mN0oP1qR2',$,$,$,#77,#8);\n"), "",
         "line 13: relationship #41 (IFCRELVOIDSELEMENT) refers to missing instance #77; skipped", 4},
        {"aggregation to a missing child",
         Model("#41=IFCRELAGGREGATES('0Ef6gH7iJ8kL9mN0oP1qR2',$,$,$,#3,(#5,#78));\n"), "",
         "line 13: relationship #41 (IFCRELAGGREGATES) refers to missing instance #78; skipped", 4},
        {"project decomposed into a missing site",
         Model("#41=IFCRELAGGREGATES('0Ef6gH7iJ8kL9mN0oP1qR2',$,$,$,#1,(#79));\n"),
         "line 13: relationship #41 (IFCRELAGGREGATES) of the project refers to missing instance #79", "", 0},
        {"no project",
         "ISO-10303-21;\nHEADER;\nENDSEC;\nDATA;\n#1=IFCWALL('0Hi0jK2lM4nO6pQ8rS0tU2',$,'w',$,$,$,$,$);"
         "\nENDSEC;\n"
         "END-ISO-10303-21;\n",
         "the model has no IfcProject", "", 0},
    };
    // Each case either loads, in which case the expected error must be empty, or throws, in which
    // case the message must match. A mismatch in either direction fails the case.
    for (const Case& c : cases)
    {
        try
        {
            IfcModel model = IfcModel::FromStep(talmora::StepFile::Parse(c.text), "m.ifc", 1);
            EXPECT_STREQ(c.error, "") << c.name;
            EXPECT_EQ(model.Objects().size(), c.objects) << c.name;
            // *c.warning is non-zero exactly when the expected warning is a non-empty string.
            if (*c.warning)
                EXPECT_EQ(model.Warnings(), std::vector<std::string>{c.warning}) << c.name;
            else
                EXPECT_TRUE(model.Warnings().empty()) << c.name;
        }
        catch (const talmora::StepError& e)
        {
            EXPECT_EQ(std::string(e.what()), c.error) << c.name;
        }
    }
}

namespace
{

// A model whose project names the unit assignment #20; units are the lines given.
std::string ModelWithUnits(const std::string& units, const std::string& projectUnits = "#20")
{
    // The ninth IFCPROJECT argument names the unit assignment. Passing "$" makes the project name
    // none.
    return "ISO-10303-21;\nHEADER;\nENDSEC;\nDATA;\n"
           "#1=IFCPROJECT('0Pr1oJ2eC3tX4yZ5aB6cD7',$,'p',$,$,$,$,$," +
           projectUnits + ");\n" + units + "ENDSEC;\nEND-ISO-10303-21;\n";
}

} // namespace

TEST(IfcModel, UnitFactorIsTheProjectsLengthUnitInMetres)
{
    struct Case
    {
        const char* name;
        std::string units;
        double factor;
    };
    // A conversion-based unit multiplies its ratio by its base unit's factor: feet are 0.3048 × 1,
    // and inches are 25.4 × 0.001 = 0.0254. A missing measure, a loop from #13 back to #11 and
    // back, a negative ratio, or no length unit at all each leave the factor at 1.0.
    const Case cases[] = {
        {"metre", "#10=IFCSIUNIT(*,.LENGTHUNIT.,$,.METRE.);\n#20=IFCUNITASSIGNMENT((#10));\n", 1.0},
        {"millimetre", "#10=IFCSIUNIT(*,.LENGTHUNIT.,.MILLI.,.METRE.);\n#20=IFCUNITASSIGNMENT((#10));\n",
         0.001},
        {"centimetre after an angle unit",
         "#9=IFCSIUNIT(*,.PLANEANGLEUNIT.,$,.RADIAN.);\n#10=IFCSIUNIT(*,.LENGTHUNIT.,.CENTI.,.METRE.);\n"
         "#20=IFCUNITASSIGNMENT((#9,#10));\n",
         0.01},
        {"kilometre", "#10=IFCSIUNIT(*,.LENGTHUNIT.,.KILO.,.METRE.);\n#20=IFCUNITASSIGNMENT((#10));\n",
         1000.0},
        {"feet on metres",
         "#10=IFCSIUNIT(*,.LENGTHUNIT.,$,.METRE.);\n#11=IFCMEASUREWITHUNIT(IFCRATIOMEASURE(0.3048),#10);\n"
         "#12=IFCDIMENSIONALEXPONENTS(1,0,0,0,0,0,0);\n#13=IFCCONVERSIONBASEDUNIT(#12,.LENGTHUNIT.,'FOOT',#"
         "11);\n"
         "#20=IFCUNITASSIGNMENT((#13));\n",
         0.3048},
        {"inches on millimetres",
         "#10=IFCSIUNIT(*,.LENGTHUNIT.,.MILLI.,.METRE.);\n#11=IFCMEASUREWITHUNIT(IFCLENGTHMEASURE(25.4),#10);"
         "\n"
         "#13=IFCCONVERSIONBASEDUNIT(*,.LENGTHUNIT.,'INCH',#11);\n#20=IFCUNITASSIGNMENT((#13));\n",
         0.0254},
        {"the project's assignment, not the first in the file",
         "#5=IFCSIUNIT(*,.LENGTHUNIT.,.MILLI.,.METRE.);\n#6=IFCUNITASSIGNMENT((#5));\n"
         "#10=IFCSIUNIT(*,.LENGTHUNIT.,.DECI.,.METRE.);\n#20=IFCUNITASSIGNMENT((#10));\n",
         0.1},
        {"no length unit", "#10=IFCSIUNIT(*,.AREAUNIT.,$,.SQUARE_METRE.);\n#20=IFCUNITASSIGNMENT((#10));\n",
         1.0},
        {"a conversion without a measure",
         "#13=IFCCONVERSIONBASEDUNIT(*,.LENGTHUNIT.,'FOOT',$);\n#20=IFCUNITASSIGNMENT((#13));\n", 1.0},
        {"a conversion that refers to itself",
         "#11=IFCMEASUREWITHUNIT(IFCRATIOMEASURE(2.0),#13);\n#13=IFCCONVERSIONBASEDUNIT(*,.LENGTHUNIT.,'LOOP'"
         ",#11);\n"
         "#20=IFCUNITASSIGNMENT((#13));\n",
         1.0},
        {"a negative factor",
         "#10=IFCSIUNIT(*,.LENGTHUNIT.,$,.METRE.);\n#11=IFCMEASUREWITHUNIT(IFCRATIOMEASURE(-3.0),#10);\n"
         "#13=IFCCONVERSIONBASEDUNIT(*,.LENGTHUNIT.,'ODD',#11);\n#20=IFCUNITASSIGNMENT((#13));\n",
         1.0},
    };
    for (const Case& c : cases)
    {
        IfcModel model = IfcModel::FromStep(talmora::StepFile::Parse(ModelWithUnits(c.units)), "m.ifc", 1);
        // EXPECT_DOUBLE_EQ allows a few ULPs, so products such as 25.4 × 0.001 match 0.0254.
        EXPECT_DOUBLE_EQ(model.UnitFactor(), c.factor) << c.name;
    }
    // A project that names no assignment falls back to the first one in the file.
    IfcModel model = IfcModel::FromStep(
        talmora::StepFile::Parse(ModelWithUnits(
            "#10=IFCSIUNIT(*,.LENGTHUNIT.,.MILLI.,.METRE.);\n#20=IFCUNITASSIGNMENT((#10));\n", "$")),
        "m.ifc", 1);
    // With "$" the first assignment in the file, #20 with millimetres, is used.
    EXPECT_DOUBLE_EQ(model.UnitFactor(), 0.001);
}

TEST(IfcModel, SharedModelsNameTheirUnits)
{
    // Only this file's presence is checked; the other three are expected to be in the same folder.
    if (!std::filesystem::exists(SharedModel("IfcPile_01.ifc")))
        GTEST_SKIP() << "shared models not found under " << AMBRELON_SHARED_DIR;
    // Architectural.ifc declares metres and millimetres; its project assigns millimetres.
    EXPECT_DOUBLE_EQ(IfcModel::Load(SharedModel("Architectural.ifc"), 1).UnitFactor(), 0.001);
    EXPECT_DOUBLE_EQ(IfcModel::Load(SharedModel("MEP.ifc"), 1).UnitFactor(), 1.0);
    EXPECT_DOUBLE_EQ(IfcModel::Load(SharedModel("Estructura.ifc"), 1).UnitFactor(), 1.0);
    EXPECT_DOUBLE_EQ(IfcModel::Load(SharedModel("IfcPile_01.ifc"), 1).UnitFactor(), 0.001);
}
