#pragma once
// A column of the plan chart's grid part: caption, a sample of its widest content that fixes its
// width, visibility, the editor kind of its cells and a column whose visibility follows its own.

#include "platform/rtl/classes.h"

namespace ZM
{

class TColumns;

enum TEditorType
{
    etNone = 0,
    etText = 1,
    etMultiLine = 2,
    etNumber = 3,
    etDateTime = 4,
    etBool = 5
};

class TColumn : public TCollectionItem
{
public:
    explicit TColumn(TCollection* collection);
    ~TColumn() override;

    static const pal::PropertyTable& StaticProperties();
    const pal::PropertyTable* PublishedProperties() const override { return &StaticProperties(); }
    UnicodeString DisplayName() const override { return GetDisplayName(); }
    virtual UnicodeString GetDisplayName() const { return m_caption; }
    // Copies the fields of another column (the collection's Id and position stay).
    void Assign(TPersistent* source) override;

    UnicodeString Caption() const { return m_caption; }
    void setCaption(const UnicodeString& value);
    UnicodeString Mask() const { return m_mask; }
    void setMask(const UnicodeString& value);
    int Width() const { return m_width; }
    void setWidth(int value);
    bool DrawTree() const { return m_drawTree; }
    void setDrawTree(bool value);
    bool Visible() const { return m_visible; }
    void setVisible(bool value);

    // Width from the fixed width, else from the wider of mask and caption plus 4.
    virtual void UpdateWidth();
    // The next visible column in collection order, or null.
    TColumn* Next() const;
    // The nearest visible column before this one from index 0 (all) or from the first selectable one.
    TColumn* Prev(bool all) const;
    TColumns* getColumns() const;

    TEditorType Editor = etNone;
    // Id of the column whose visibility follows this one's in the column dialog; -1 for none.
    int LinkedColumn = -1;
    // x of the column in the grid (kept by TColumns::Update for visible columns).
    int left = 0;
    // Used instead of measuring when not 0.
    int fixedWidth = 0;
    // Restored by the column dialog's defaults button.
    bool defaultVisible = true;

private:
    friend class TColumns;
    UnicodeString m_caption;
    UnicodeString m_mask;
    int m_width = 0;
    bool m_drawTree = false;
    bool m_visible = true;
};

} // namespace ZM
