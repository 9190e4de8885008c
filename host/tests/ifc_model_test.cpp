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

std::map<std::string, const IfcObject*> ByGuid(const IfcModel& model)
{
    std::map<std::string, const IfcObject*> map;
    for (const IfcObject& o : model.Objects())
        map[o.guid] = &o;
    return map;
}

std::string SharedModel(const char* name)
{
    return std::string(AMBRELON_SHARED_DIR) + "/data/ifc/" + name;
}

} // namespace

TEST(IfcModel, SmallHouseDecomposition)
{
    IfcModel model = IfcModel::Load(std::string(AMBRELON_SOURCE_DIR) + "/examples/models/small-house.ifc", 1);
    ASSERT_EQ(model.Objects().size(), 20u);
    EXPECT_DOUBLE_EQ(model.UnitFactor(), 0.001);
    const IfcObject& project = model.Objects().front();
    EXPECT_EQ(project.type, "IFCPROJECT");
    EXPECT_EQ(project.guid, "0YvctVUKr0kugbFTf53O9L");
    EXPECT_EQ(project.name, "Small house");
    EXPECT_EQ(project.parent, 0u);
    EXPECT_EQ(model.ProjectId(), project.id);
    for (const IfcObject& o : model.Objects())
    {
        EXPECT_GT(o.id, uint64_t(1) << 32);
        EXPECT_EQ(o.id, (uint64_t(1) << 32) | o.entity);
        EXPECT_EQ(o.guid.size(), 22u);
    }
    auto byGuid = ByGuid(model);
    const IfcObject* ground = byGuid.at("3Cd5eF7gH9iJ1kL3mN5oP7");
    EXPECT_EQ(ground->name, "Ground floor");
    EXPECT_EQ(ground->children.size(), 12u); // two spaces, ten elements
    EXPECT_EQ(byGuid.at("0Hi0jK2lM4nO6pQ8rS0tU2")->parent, ground->id);
    EXPECT_EQ(byGuid.at("2Rs0tU2vW4xY6zA8bC0dE2")->type, "IFCROOF");
    EXPECT_EQ(byGuid.at("3St1uV3wX5yZ7aB9cD1eF3")->name, "Attic stair 'A'");
    EXPECT_EQ(byGuid.at("1Ab3cD5eF7gH9iJ1kL3mN5")->parent, project.id);
}

TEST(IfcModel, SecondModelGetsItsOwnIdRange)
{
    IfcModel model = IfcModel::Load(std::string(AMBRELON_SOURCE_DIR) + "/examples/models/small-house.ifc", 3);
    EXPECT_EQ(model.ProjectId(), (uint64_t(3) << 32) | 100u);
}

TEST(IfcModel, SharedModels)
{
    if (!std::filesystem::exists(SharedModel("Architectural.ifc")))
        GTEST_SKIP() << "shared models not found under " << AMBRELON_SHARED_DIR;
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
    };
    const Case cases[] = {
        {"Architectural.ifc",
         218,
         "IFCWALLSTANDARDCASE",
         14,
         {"2SugUv4EX5LAhcVpDp2dUH", "3woirKUVTF1wlWXy6aBfQJ", "1$1j4xEDn78A9oA4mCPCkL"},
         "3.Nadzemn\xC3\xAD podla\xC5\xBE\xC3\xAD",
         158},
        {"MEP.ifc",
         12,
         "IFCFLOWSEGMENT",
         5,
         {"2TaLqCNHvEn9_7cUVrypdX", "3RLNt9oa5D19QcSiXUEdPa", "1vpeexQZj8CeM5VxOqeXYD",
          "1GiWNSa4L098lT$R6OlxYp"},
         "3.Nadzemn\xC3\xAD podla~\\X0\\",
         8},
    };
    for (const Case& c : cases)
    {
        IfcModel model = IfcModel::Load(SharedModel(c.file), 1);
        EXPECT_EQ(model.Objects().size(), c.objects) << c.file;
        size_t ofType = 0;
        for (const IfcObject& o : model.Objects())
            ofType += o.type == c.type;
        EXPECT_EQ(ofType, c.ofType) << c.file;
        auto byGuid = ByGuid(model);
        uint64_t parent = 0;
        for (const char* guid : c.chain)
        {
            ASSERT_TRUE(byGuid.count(guid)) << guid;
            EXPECT_EQ(byGuid.at(guid)->parent, parent) << guid;
            parent = byGuid.at(guid)->id;
        }
        const IfcObject* storey = byGuid.at(c.chain.back());
        EXPECT_EQ(storey->type, "IFCBUILDINGSTOREY");
        EXPECT_EQ(storey->name, c.storeyName);
        EXPECT_EQ(storey->children.size(), c.storeyChildren) << c.file;
    }
}

TEST(IfcModel, ModelWithoutProjectIsRefused)
{
    talmora::StepFile file = talmora::StepFile::Parse("ISO-10303-21;\nHEADER;\nENDSEC;\nDATA;\n#1=IFCWALL('"
                                                      "0Hi0jK2lM4nO6pQ8rS0tU2',$,'w',$,$,$,$,$);\nENDSEC;\n"
                                                      "END-ISO-10303-21;\n");
    EXPECT_THROW(IfcModel::FromStep(file, "x.ifc", 1), talmora::StepError);
}

TEST(IfcModel, RelationshipToMissingInstanceIsRefused)
{
    talmora::StepFile file = talmora::StepFile::Parse(
        "ISO-10303-21;\nHEADER;\nENDSEC;\nDATA;\n#1=IFCPROJECT('0YvctVUKr0kugbFTf53O9L',$,'p',$,$,$,$,$,$);\n"
        "#2=IFCRELAGGREGATES('1Uv3wX5yZ7aB9cD1eF3gH5',$,$,$,#1,(#7));\nENDSEC;\nEND-ISO-10303-21;\n");
    EXPECT_THROW(IfcModel::FromStep(file, "x.ifc", 1), talmora::StepError);
}
