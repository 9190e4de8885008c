// Plan columns: layout, measuring, order and the stored layout in the registry.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/testkit/temp_folder.h"
#include "platform/win32/registry.h"
#include "zm/controls/tests/plan_columns_owner.h"
#include "zm/controls/zm_plan_columns.h"

using namespace ZM;

namespace
{
// Registry key under HKEY_CURRENT_USER that PutValue and GetValue use; Save and Load are expected
// to store their values here, since the Save test reads back through GetValue.
const char16_t* const kKey = u"Software\\Zembrel\\Common";

// Each test gets a fresh owner and a fresh, empty column collection.
class PlanColumns : public TempFolder
{
protected:
    void SetUp() override
    {
        TempFolder::SetUp();
        // The variable is set before the collection is built and removed only after it is
        // destroyed, so the collection's whole lifetime sees the per-test folder.
        setenv("AMBRELON_LOCAL_APPDATA", L("appdata").c_str(), 1);
        columns = std::make_unique<TColumns>(&owner, TCollectionItemClass::Of<TColumn>());
    }
    void TearDown() override
    {
        // Teardown runs in the reverse order of SetUp: columns first, then the variable, then the
        // folder.
        columns.reset();
        unsetenv("AMBRELON_LOCAL_APPDATA");
        TempFolder::TearDown();
    }
    // Columns with fixed widths.
    void AddFixed(std::initializer_list<int> widths)
    {
        // Columns are named c0, c1 and so on; their IDs follow the order of adding, starting at 0.
        int n = 0;
        for (int w : widths)
            columns->Add(UnicodeString(u"c") + UnicodeString(pal::FormatW(u"%d", n++)), w, true);
    }
    // IDs in current display order; after a move, index and ID differ.
    std::vector<int> Order() const
    {
        std::vector<int> ids;
        for (int i = 0; i < columns->Count(); ++i)
            ids.push_back(columns->getItem(i)->ID());
        return ids;
    }
    // Only visible columns are listed, so a hidden column shortens the vector rather than leaving
    // a gap.
    std::vector<int> Lefts() const
    {
        std::vector<int> lefts;
        for (int i = 0; i < columns->Count(); ++i)
            if (columns->getItem(i)->Visible()) lefts.push_back(columns->getItem(i)->left);
        return lefts;
    }
    // Each int becomes four little-endian bytes, so 5 becomes 05 00 00 00. The zero bytes of
    // extraBytes are added after them, which makes the size a non-multiple of 12.
    void PutValue(const char16_t* name, const std::vector<int32_t>& ints, int extraBytes = 0)
    {
        std::vector<BYTE> bytes;
        for (int32_t v : ints)
            for (int i = 0; i < 4; ++i)
                bytes.push_back(static_cast<BYTE>(static_cast<uint32_t>(v) >> (8 * i)));
        bytes.resize(bytes.size() + extraBytes, 0);
        HKEY key;
        // ASSERT_EQ in a void helper only returns from the helper; the calling test goes on.
        ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, kKey, 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr),
                  ERROR_SUCCESS);
        ASSERT_EQ(RegSetValueExW(key, name, 0, REG_BINARY, bytes.data(), static_cast<DWORD>(bytes.size())),
                  ERROR_SUCCESS);
        RegCloseKey(key);
    }
    // Returns an empty vector when the key or the value is missing. Values longer than 4096 bytes
    // make the query fail and also give empty.
    std::vector<BYTE> GetValue(const char16_t* name)
    {
        HKEY key;
        std::vector<BYTE> bytes(4096);
        DWORD size = static_cast<DWORD>(bytes.size()), type = 0;
        if (RegOpenKeyExW(HKEY_CURRENT_USER, kKey, 0, KEY_READ, &key) != ERROR_SUCCESS) return {};
        LSTATUS rc = RegQueryValueExW(key, name, nullptr, &type, bytes.data(), &size);
        RegCloseKey(key);
        if (rc != ERROR_SUCCESS) return {};
        EXPECT_EQ(type, static_cast<DWORD>(REG_BINARY));
        bytes.resize(size);
        return bytes;
    }

    ColumnsOwner owner;
    std::unique_ptr<TColumns> columns;
};

// Reads a little-endian int32. The top byte is widened to uint32 before the shift by 24, so 0xFF
// there yields a negative value.
int32_t IntAt(const std::vector<BYTE>& b, size_t offset)
{
    return static_cast<int32_t>(b[offset] | b[offset + 1] << 8 | b[offset + 2] << 16 |
                                static_cast<uint32_t>(b[offset + 3]) << 24);
}

TEST_F(PlanColumns, LeftPositionsAndTotalWidthFollowVisibility)
{
    AddFixed({50, 80, 30});
    // Lefts add up the widths: 0, 0 + 50, 50 + 80. The total is 50 + 80 + 30.
    EXPECT_EQ(Lefts(), (std::vector<int>{0, 50, 130}));
    EXPECT_EQ(columns->totalWidth, 160);
    columns->getItem(1)->setVisible(false);
    // Hiding c1 moves c2 to 50 and drops 80 from the total.
    EXPECT_EQ(Lefts(), (std::vector<int>{0, 50}));
    EXPECT_EQ(columns->totalWidth, 80);
    EXPECT_EQ(columns->getItem(1)->left, 50); // a hidden column keeps its old position
    // Widening c0 to 60 shifts c2 to 60 and gives a total of 60 + 30. Showing c1 again gives 60 +
    // 80 + 30 = 170.
    columns->getItem(0)->setWidth(60);
    EXPECT_EQ(Lefts(), (std::vector<int>{0, 60}));
    EXPECT_EQ(columns->totalWidth, 90);
    columns->getItem(1)->setVisible(true);
    EXPECT_EQ(columns->totalWidth, 170);
}

TEST_F(PlanColumns, WidthsMeasuredFromMaskAndCaption)
{
    TColumn* date = columns->Add(u"Start", u"00.00.0000", true); // mask: 10 glyphs
    // A measured width here is glyphs × 5 + 4, so the 10-glyph mask gives 54.
    EXPECT_EQ(date->Width(), 10 * 5 + 4);
    TColumn* fixed = columns->Add(u"A very long caption", 40, true);
    // A fixed width ignores the caption length.
    EXPECT_EQ(fixed->Width(), 40);
    TColumn* twoLines = columns->Add(u"Line\nlonger line", true); // the longest line counts
    // "longer line" has 11 glyphs: 11 × 5 + 4 = 59.
    EXPECT_EQ(twoLines->Width(), 11 * 5 + 4);
    EXPECT_EQ(columns->totalWidth, 54 + 40 + 59);
    date->setCaption(u"A caption wider than the mask");
    // The caption now outgrows the mask: 29 × 5 + 4 = 149, and the total follows at once.
    EXPECT_EQ(date->Width(), 29 * 5 + 4);
    EXPECT_EQ(columns->totalWidth, 149 + 40 + 59);
    EXPECT_EQ(date->GetDisplayName(), u"A caption wider than the mask");
}

TEST_F(PlanColumns, FirstLastNextPrevRespectTheFixedColumns)
{
    AddFixed({10, 10, 10, 10});
    // With false, column 0 is never returned by First or Prev; with true it is included.
    EXPECT_EQ(columns->First(false), columns->getItem(1));
    EXPECT_EQ(columns->First(true), columns->getItem(0));
    EXPECT_EQ(columns->Last(false), columns->getItem(3));
    columns->getItem(3)->setVisible(false);
    EXPECT_EQ(columns->Last(false), columns->getItem(2));
    EXPECT_EQ(columns->getItem(1)->Next(), columns->getItem(2));
    // Next skips hidden column 3, so nothing follows column 2.
    EXPECT_EQ(columns->getItem(2)->Next(), nullptr);
    EXPECT_EQ(columns->getItem(1)->Prev(false), nullptr);
    EXPECT_EQ(columns->getItem(1)->Prev(true), columns->getItem(0));
    EXPECT_EQ(columns->getId(2), columns->getItem(2));
    // getId looks up by ID, not by index; an unknown ID gives null.
    EXPECT_EQ(columns->getId(9), nullptr);
}

TEST_F(PlanColumns, DefaultRestoresTheOrderOfAdding)
{
    AddFixed({10, 20, 30});
    // Moving ID 0 to index 2 shifts the others up.
    columns->getItem(0)->SetIndex(2);
    EXPECT_EQ(Order(), (std::vector<int>{1, 2, 0}));
    // Default sorts back by ID and recomputes the lefts: 0, 10, 10 + 20.
    columns->Default();
    EXPECT_EQ(Order(), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(Lefts(), (std::vector<int>{0, 10, 30}));
}

TEST_F(PlanColumns, SetItemCopiesTheFields)
{
    AddFixed({10, 20});
    columns->getItem(1)->Editor = etNumber;
    columns->getItem(1)->setVisible(false);
    // setItem copies caption, editor and visibility from column 1 but keeps the ID of column 0.
    // Both columns are then hidden, so the total width drops to 0.
    columns->setItem(0, columns->getItem(1));
    EXPECT_EQ(columns->getItem(0)->Caption(), u"c1");
    EXPECT_EQ(columns->getItem(0)->Editor, etNumber);
    EXPECT_FALSE(columns->getItem(0)->Visible());
    EXPECT_EQ(columns->getItem(0)->ID(), 0);
    EXPECT_EQ(columns->totalWidth, 0);
}

TEST_F(PlanColumns, HeaderHeightInvalidatesOnChangeOnly)
{
    // The default header height is 50. Setting the same value does not invalidate the owner; only
    // a real change does.
    EXPECT_EQ(columns->Height(), 50);
    columns->setHeight(50);
    EXPECT_EQ(owner.invalidated, 0);
    columns->setHeight(40);
    EXPECT_EQ(owner.invalidated, 1);
}

TEST_F(PlanColumns, SaveWritesTwelveBytesPerColumnInIdOrder)
{
    AddFixed({10, 20, 30});
    columns->getItem(2)->SetIndex(0); // order: 2 0 1
    // After the move, index 2 holds ID 1, so this hides ID 1.
    columns->getItem(2)->setVisible(false);
    columns->Save(u"plan");
    std::vector<BYTE> b = GetValue(u"plan");
    ASSERT_EQ(b.size(), 36u);
    // Id 2 at bytes 24 to 35: position 0, width 30, visible 1.
    EXPECT_EQ(IntAt(b, 24), 0);
    EXPECT_EQ(IntAt(b, 28), 30);
    EXPECT_EQ(IntAt(b, 32), 1);
    EXPECT_EQ(IntAt(b, 0), 1);
    EXPECT_EQ(IntAt(b, 12), 2);
    EXPECT_EQ(IntAt(b, 20), 0); // Id 1 is hidden
}

TEST_F(PlanColumns, SaveThenLoadRestoresEveryOrder)
{
    AddFixed({10, 20, 30, 40});
    // Positions 2, 3, 1, 0 for Ids 0..3: moving the columns one by one in Id order would not
    // reach this order.
    columns->getId(3)->SetIndex(0);
    columns->getId(2)->SetIndex(1);
    ASSERT_EQ(Order(), (std::vector<int>{3, 2, 0, 1}));
    columns->getId(1)->setWidth(25);
    columns->getId(3)->setVisible(false);
    columns->Save(u"plan");

    // A second collection with placeholder widths 10 to 40; Load replaces widths, order and
    // visibility.
    ColumnsOwner owner2;
    TColumns fresh(&owner2, TCollectionItemClass::Of<TColumn>());
    for (int i = 0; i < 4; ++i)
        fresh.Add(u"x", 10 * (i + 1), true);
    ASSERT_TRUE(fresh.Load(u"plan"));
    std::vector<int> ids;
    for (int i = 0; i < 4; ++i)
        ids.push_back(fresh.getItem(i)->ID());
    EXPECT_EQ(ids, (std::vector<int>{3, 2, 0, 1}));
    EXPECT_EQ(fresh.getId(1)->Width(), 25);
    EXPECT_FALSE(fresh.getId(3)->Visible());
    // Visible order is ID 2 (30), ID 0 (10), ID 1 (25); hidden ID 3 adds nothing, and ID 2 starts
    // at 0.
    EXPECT_EQ(fresh.totalWidth, 30 + 10 + 25);
    EXPECT_EQ(fresh.getId(2)->left, 0);
    EXPECT_EQ(fresh.getId(0)->left, 30);
}

TEST_F(PlanColumns, LoadRefusesMissingAndDamagedValuesWhole)
{
    AddFixed({10, 20, 30});
    // A failed Load returns false and changes nothing.
    EXPECT_FALSE(columns->Load(u"absent")); // no key yet
    PutValue(u"other", {0, 5, 1});
    EXPECT_FALSE(columns->Load(u"absent")); // key, no value
    struct Case
    {
        const char* what;
        std::vector<int32_t> ints;
        int extra;
    } cases[] = {
        {"written for two columns", {0, 5, 1, 1, 5, 1}, 0},
        {"written for four columns", {0, 5, 1, 1, 5, 1, 2, 5, 1, 3, 5, 1}, 0},
        {"a stray byte", {2, 5, 1, 1, 5, 1, 0, 5, 1}, 1},
        {"index out of range", {0, 5, 1, 1, 5, 1, 3, 5, 1}, 0},
        {"negative index", {0, 5, 1, -1, 5, 1, 2, 5, 1}, 0},
        {"index twice", {1, 5, 1, 1, 5, 1, 2, 5, 1}, 0},
        {"negative width", {2, 5, 1, 1, -5, 1, 0, 5, 1}, 0},
        {"absurd width", {2, 5, 1, 1, 2000000000, 1, 0, 5, 1}, 0},
    };
    for (const Case& c : cases)
    {
        PutValue(u"plan", c.ints, c.extra);
        EXPECT_FALSE(columns->Load(u"plan")) << c.what;
        EXPECT_EQ(Order(), (std::vector<int>{0, 1, 2})) << c.what;
        EXPECT_EQ(Lefts(), (std::vector<int>{0, 10, 30})) << c.what;
        // UpdateCount back at 0 shows that every rejected Load balanced its updates and left no
        // half-applied layout.
        EXPECT_EQ(columns->UpdateCount(), 0) << c.what;
    }
    // Any value other than 0 reads as visible.
    PutValue(u"plan", {2, 5, 7, 1, 6, 0, 0, 7, -3});
    ASSERT_TRUE(columns->Load(u"plan"));
    EXPECT_EQ(Order(), (std::vector<int>{2, 1, 0}));
    EXPECT_TRUE(columns->getId(0)->Visible());
    EXPECT_FALSE(columns->getId(1)->Visible());
    EXPECT_TRUE(columns->getId(2)->Visible());
    EXPECT_EQ(columns->totalWidth, 12);
}

} // namespace
