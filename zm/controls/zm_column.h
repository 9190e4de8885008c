#pragma once
// The column model of the column grid: the two static records a form declares a grid with, and
// the collection item that keeps one column's settings. A column's id is its index in the
// collection (its row in the form's table); its display position is kept by the grid.

#include "platform/controls/controls.h"
#include "platform/rtl/classes.h"
#include "platform/rtl/owned_collection.h"

// One column of a form's static table; the record's index in its array is the column id.
struct GRID_COLUMN
{
    const char* id;          // layout key (Windows-1250); null or empty: the decimal id
    const char16_t* caption; // header text, also the localization key; may be null
    const char16_t* mask;    // sample text that sizes the column when width is 0
    int width;               // pixels; 0 means measured
    bool hidden;             // starts hidden (and is hidden again by the defaults)
};

// A grid as a form declares it; init_grid copies it whole.
struct INIT_GRID
{
    int colCount; // also the number of GRID_COLUMN records
    int rowCount;
    int alignColId; // stretched column id; -1 none; -2 the Align columns share the free width
    int fixedCols;  // logical fixed column count
    int fixedRows;
    char id[132];    // the grid's Id (layout key), NUL-terminated Windows-1250
    bool extraWidth; // 21 pixels more on the measured header width of every column but id 0
};

class ZM_column : public TCollectionItem
{
public:
    explicit ZM_column(TCollection* collection);

    static const pal::PropertyTable& StaticProperties();
    const pal::PropertyTable* PublishedProperties() const override { return &StaticProperties(); }
    // Caption, " (", Mask, ") = " and the editor's name.
    UnicodeString DisplayName() const override;
    TPersistent* GetOwner() const override;
    void Assign(TPersistent* source) override;

    AnsiString Id() const { return m_id; }
    void setId(const AnsiString& value) { m_id = value; }
    UnicodeString Caption() const { return m_caption; }
    void setCaption(const UnicodeString& value) { m_caption = value; }
    UnicodeString Mask() const { return m_mask; }
    void setMask(const UnicodeString& value) { m_mask = value; }
    int Width() const { return m_width; }
    void setWidth(int value) { m_width = value; }
    bool Hidden() const { return m_hidden; }
    void setHidden(bool value) { m_hidden = value; }
    bool Disabled() const { return m_disabled; }
    void setDisabled(bool value) { m_disabled = value; }
    bool Align() const { return m_align; }
    void setAlign(bool value) { m_align = value; }
    bool Hint() const { return m_hint; }
    void setHint(bool value) { m_hint = value; }
    // The in-grid editor attached by init_grid; owned by the form.
    TWinControl* Editor() const { return m_editor; }
    void setEditor(TWinControl* value) { m_editor = value; }
    bool Visible() const { return m_visible; }
    // False also hides the column (in the grid, once it is initialized).
    void setVisible(bool value);
    int Tag() const { return m_tag; }
    void setTag(int value) { m_tag = value; }

    // Disabled, hidden as asked, and no longer listed when hidden.
    void Disable(bool hidden);
    // Enabled, hidden as asked, listed.
    void Enable(bool hidden);

private:
    AnsiString m_id;
    UnicodeString m_caption;
    UnicodeString m_mask;
    int m_width = 0;
    bool m_hidden = false;
    bool m_disabled = false;
    bool m_align = false;
    bool m_hint = false;
    TWinControl* m_editor = nullptr;
    bool m_visible = true;
    int m_tag = 0;
};

class ZM_columns : public TOwnedCollection
{
public:
    explicit ZM_columns(TPersistent* owner);
    ZM_column* Items(int index) const { return static_cast<ZM_column*>(TCollection::Items(index)); }
    ZM_column* Add() { return static_cast<ZM_column*>(TCollection::Add()); }
};
