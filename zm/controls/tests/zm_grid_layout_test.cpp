// Stored grid layouts: the settings file of layouts and the repair of a stored column list into a
// true permutation of a grid's columns.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "platform/rtl/component.h"
#include "platform/testkit/temp_folder.h"
#include "zm/controls/zm_grids_config.h"

namespace
{

using Layout = std::vector<GridLayoutColumn>;

// The grid of every repair case: ids "nr", "name", "1" (a declared empty Id), "price", "name".
const Layout kGrid = {
    {"nr", 30, false}, {"name", 120, false}, {"2", 50, true}, {"price", 60, false}, {"name", 40, false}};

// Stored entries are matched to grid columns by id, each grid column at most once, and equal ids
// go in order. Unknown and surplus entries are dropped. Each grid column that stays unmatched is
// inserted at its own table index with its declared width and hidden state.
TEST(GridLayoutRepair, EveryGridColumnKeepsExactlyOnePosition)
{
    struct Case
    {
        const char* what;
        Layout stored;
        std::vector<int> ids;    // grid column id at each position
        std::vector<int> widths; // width at each position
    } cases[] = {
        {"as stored",
         {{"price", 61, false},
          {"nr", 31, false},
          {"name", 121, true},
          {"2", 51, false},
          {"name", 41, false}},
         {3, 0, 1, 2, 4},
         {61, 31, 121, 51, 41}},
        {"a renamed column gives way; the grid's missing column comes at its index",
         {{"nr", 31, false},
          {"renamed", 99, false},
          {"price", 61, false},
          {"2", 51, false},
          {"name", 41, false}},
         {0, 3, 2, 1, 4},
         {31, 61, 51, 41, 40}},
        {"a duplicate takes no second position",
         {{"price", 61, false},
          {"price", 62, false},
          {"nr", 31, false},
          {"name", 121, false},
          {"2", 51, false}},
         {3, 0, 1, 2, 4},
         {61, 31, 121, 51, 40}},
        {"equal grid Ids are matched in order",
         {{"name", 41, false},
          {"name", 121, false},
          {"nr", 31, false},
          {"2", 51, false},
          {"price", 61, false}},
         {1, 4, 0, 2, 3},
         {41, 121, 31, 51, 61}},
        {"an old layout gets the new columns at their table index",
         {{"nr", 31, false}, {"price", 61, false}},
         {0, 1, 2, 3, 4},
         {31, 120, 50, 61, 40}},
        {"an empty layout is the declared one", {}, {0, 1, 2, 3, 4}, {30, 120, 50, 60, 40}},
        {"a negative width gives the declared width",
         {{"nr", -1, false}, {"name", -500, true}, {"2", 51, true}, {"price", 0, false}, {"name", 41, false}},
         {0, 1, 2, 3, 4},
         {30, 120, 51, 0, 41}},
        {"more columns than the grid has",
         {{"x", 1, false},
          {"nr", 31, false},
          {"nr", 32, false},
          {"y", 1, false},
          {"name", 1, false},
          {"name", 2, false},
          {"name", 3, false},
          {"price", 4, false},
          {"2", 5, false}},
         {0, 1, 4, 3, 2},
         {31, 1, 2, 4, 5}},
    };
    // In the "more columns" case, x, y, the second "nr" and the third "name" are dropped. The
    // first two "name" entries take grid columns 1 and 4, giving ids {0, 1, 4, 3, 2}.
    for (const Case& c : cases)
    {
        std::vector<int> ids;
        const Layout repaired = RepairGridLayout(kGrid, c.stored, ids);
        ASSERT_EQ(repaired.size(), kGrid.size()) << c.what;
        EXPECT_EQ(ids, c.ids) << c.what;
        // The ids form a permutation: each grid column appears exactly once.
        EXPECT_EQ(std::set<int>(ids.begin(), ids.end()).size(), kGrid.size()) << c.what;
        for (size_t k = 0; k < repaired.size(); ++k)
        {
            // Each repaired position carries the id of the grid column its index points to.
            EXPECT_EQ(repaired[k].id.str(), kGrid[static_cast<size_t>(ids[k])].id.str())
                << c.what << " at " << k;
            // A negative stored width falls back to the declared one, while 0 is kept as stored.
            EXPECT_EQ(repaired[k].width, c.widths[k]) << c.what << " at " << k;
        }
    }
    std::vector<int> ids;
    // Only "name" is stored, so it matches grid column 1 with its stored hidden state, and columns
    // 0, 2, 3 and 4 are inserted at their own indices.
    const Layout repaired = RepairGridLayout(kGrid, {{"name", 121, true}}, ids);
    EXPECT_TRUE(repaired[1].hidden); // the stored hidden state
    EXPECT_TRUE(repaired[2].hidden); // the declared one of an inserted column
    EXPECT_FALSE(repaired[0].hidden);
}

class GridsConfigFile : public TempFolder
{
protected:
    // The settings file lives in the test's temp folder.
    UnicodeString FileName() const { return UnicodeString(L("grids.cfg").c_str()); }
};

TEST_F(GridsConfigFile, LayoutsSurviveTheFile)
{
    {
        auto cfg = MakeOwned<config::GridsConfig>(FileName());
        EXPECT_EQ(cfg->getGrids()->Count(), 0);
        // Grids are added and later found by name.
        config::Grid* g = cfg->getGrids()->Add(u"topics");
        g->SetAlignCol(false);
        g->SetOneLineList(true);
        config::Column* c = g->getColumns()->Add();
        c->SetId("title");
        c->SetWidth(140);
        c = g->getColumns()->Add();
        // A non-ASCII id, which must still be found by findColumnById after reloading.
        c->SetId("Zażółć");
        c->SetWidth(33);
        c->SetHidden(true);
        config::Grid* other = cfg->getGrids()->Add(u"comments");
        // A column with only its id set.
        other->getColumns()->Add()->SetId("0");
    }
    const std::string file = Get("grids.cfg");
    EXPECT_THAT(file, testing::HasSubstr("Grids"));
    EXPECT_THAT(file, testing::HasSubstr("topics"));

    auto cfg = MakeOwned<config::GridsConfig>(FileName());
    ASSERT_EQ(cfg->getGrids()->Count(), 2);
    // An unknown grid name gives nullptr.
    EXPECT_EQ(cfg->getGrids()->FindGridConfig(u"missing"), nullptr);
    config::Grid* g = cfg->getGrids()->FindGridConfig(u"topics");
    ASSERT_NE(g, nullptr);
    EXPECT_FALSE(g->AlignCol());
    EXPECT_TRUE(g->OneLineList());
    ASSERT_EQ(g->getColumns()->Count(), 2);
    EXPECT_EQ(g->getColumns()->getColumn(0)->Id().str(), "title");
    EXPECT_EQ(g->getColumns()->getColumn(0)->Width(), 140);
    EXPECT_FALSE(g->getColumns()->getColumn(0)->Hidden());
    config::Column* polish = g->findColumnById("Zażółć");
    ASSERT_NE(polish, nullptr);
    EXPECT_EQ(polish->Width(), 33);
    EXPECT_TRUE(polish->Hidden());
    config::Grid* other = cfg->getGrids()->FindGridConfig(u"comments");
    ASSERT_NE(other, nullptr);
    EXPECT_TRUE(other->AlignCol()); // the default
    EXPECT_EQ(other->getColumns()->getColumn(0)->Id().str(), "0");
}

TEST_F(GridsConfigFile, DamagedFileLeavesNoLayouts)
{
    // A truncated XML file.
    Put("grids.cfg", "<?xml version=\"1.0\"?><Object><Property Name=\"Grids\" Type=\"14\"><Item><Prop");
    auto cfg = MakeOwned<config::GridsConfig>(FileName());
    // The damaged file loads no grids at all, not a partial list.
    EXPECT_EQ(cfg->getGrids()->Count(), 0);
}

} // namespace
