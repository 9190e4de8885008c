#pragma once
// ZM_label_group: a ZM_GroupBox that shows title / value pairs, one per row: a bold title in a
// column as wide as the widest title (up to MaxTitleWidth) and the value beside it. The pairs are
// the items of Labels; the group makes and places one label per title and per value.

#include "platform/rtl/classes.h"
#include "zm/controls/zm_group_box.h"

class ZM_label_group;
class LabelCollection;

class LabelItem : public TCollectionItem
{
public:
    explicit LabelItem(TCollection* collection);
    ~LabelItem() override;

    static const pal::PropertyTable& StaticProperties();
    const pal::PropertyTable* PublishedProperties() const override { return &StaticProperties(); }

    UnicodeString Title() const { return m_title; }
    void setTitle(const UnicodeString& value);
    UnicodeString Text() const { return m_text; }
    void setText(const UnicodeString& value);
    bool Visible() const { return m_visible; }
    void setVisible(bool value);

    UnicodeString DisplayName() const override { return m_title; }
    // Titles, texts and visibility of another label item.
    void Assign(TPersistent* source) override;

    void requestAlign();
    // Makes the two labels when missing and copies the item's state to them.
    void createLabels(ZM_label_group* group);

    TLabel* TitleLabel() const { return m_titleLabel.get(); }
    TLabel* TextLabel() const { return m_textLabel.get(); }

private:
    UnicodeString m_title;
    UnicodeString m_text;
    bool m_visible = true;
    TObjectPtr<TLabel> m_titleLabel;
    TObjectPtr<TLabel> m_textLabel;
};

class LabelCollection : public TCollection
{
public:
    explicit LabelCollection(ZM_label_group* group);

    LabelItem* Add() { return getItem(TCollection::Add()->Index()); }
    // Null for an item still under construction (adding one updates the collection).
    LabelItem* getItem(int index) const { return dynamic_cast<LabelItem*>(Items(index)); }
    void createLabels();
    void calculateVisibleItemCount();
    void calculateTitleWidths();
    void realignControls();

    int VisibleCount() const { return m_visibleCount; }
    int TitleWidth() const { return m_titleWidth; }
    int TotalHeight() const { return m_height; }

    TPersistent* GetOwner() const override;

protected:
    void Update(TCollectionItem* item) override;

private:
    ZM_label_group* m_group;
    int m_visibleCount = 0;
    int m_titleWidth = 0;
    int m_height = 0;
};

class ZM_label_group : public ZM_GroupBox
{
public:
    explicit ZM_label_group(TComponent* owner);
    ~ZM_label_group() override;

    static const pal::PropertyTable& StaticProperties();
    const pal::PropertyTable* PublishedProperties() const override { return &StaticProperties(); }

    LabelCollection* Labels() const { return m_labels.get(); }
    void setLabels(LabelCollection* value);
    int MaxTitleWidth() const { return m_maxTitleWidth; }
    void setMaxTitleWidth(int value);
    int RowHeight() const { return m_rowHeight; }

    void WndProc(TMessage& message) override;
    bool CanAutoSize(int& newWidth, int& newHeight) override;

protected:
    void Resize() override;

private:
    friend class LabelCollection;
    void fontChangedHandler();

    TObjectPtr<LabelCollection> m_labels;
    int m_maxTitleWidth = 120;
    int m_rowHeight = 0;
    bool m_aligning = false;
};
