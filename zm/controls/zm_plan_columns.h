#pragma once
// The columns of the plan chart's grid part with their pixel layout (left positions and the total
// width, where the time axis begins), the header height and the stored layout in the registry:
// under HKEY_CURRENT_USER "Software\Zembrel\Common", a REG_BINARY value of 12 bytes per column in
// Id order: collection index, width, visible (32-bit little-endian each).

#include "platform/gfx/graphics.h"
#include "platform/gfx/image_list.h"
#include "platform/rtl/classes.h"
#include "zm/controls/zm_plan_column.h"

using TCustomImageList = TImageList;

namespace ZM
{

class TPlan;

// What the columns need of the chart that owns them.
class TColumnsOwner
{
public:
    virtual ~TColumnsOwner() = default;
    // Width of the longest line of a text on the owner's canvas.
    virtual int TextWidth(const UnicodeString& text) = 0;
    virtual TCustomImageList* ColumnImages() const = 0;
    virtual TCustomImageList* ColumnCheckImages() const = 0;
    virtual void InvalidateColumns() = 0;
};

// The width of the longest line of a text with DT_CALCRECT | DT_WORDBREAK.
int MeasureTextWidth(TCanvas* canvas, const UnicodeString& text);

class TColumns : public TOwnedCollection
{
public:
    using TCompare = int (*)(TColumn* a, TColumn* b);
    static constexpr int kRecordSize = 12;

    // The owner must also be a TColumnsOwner (the plan chart).
    TColumns(TPersistent* owner, TCollectionItemClass itemClass);
    ~TColumns() override;

    TColumn* Add();
    TColumn* Add(const UnicodeString& caption, const UnicodeString& mask, bool visible);
    TColumn* Add(const UnicodeString& caption, int width, bool visible);
    TColumn* Add(const UnicodeString& caption, bool visible);

    TColumn* getItem(int index) const;
    void setItem(int index, TColumn* value);
    TColumn* getId(int id) const;
    TPlan* getPlan() const;
    TColumnsOwner* getOwner() const { return m_owner; }

    TColumn* First(bool all) const;
    TColumn* Last(bool all) const;
    void Sort(TCompare compare);
    static int compareId(TColumn* a, TColumn* b);
    void Default();

    // Left positions of the visible columns and the total width; no repaint.
    void Update(TCollectionItem* item) override;
    // The column dialog; on OK the new order and visibility are applied and the owner repainted.
    void ShowDialog();
    // Saving swallows every failure.
    void Save(const UnicodeString& name);
    // False, with the columns unchanged, for a missing or damaged value.
    bool Load(const UnicodeString& name);

    int totalWidth = 0;
    int minWidth = 15;
    int firstSelectable = 1;
    int Height() const { return m_height; }
    void setHeight(int value);

private:
    TColumn* AddWith(const UnicodeString& caption, const UnicodeString& mask, int fixedWidth, bool visible);
    // Columns in Id order: record r of the stored layout describes the r-th.
    std::vector<TColumn*> ById() const;

    TColumnsOwner* m_owner;
    int m_height = 50;
};

} // namespace ZM
