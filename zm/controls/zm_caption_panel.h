#pragma once
// ZM_CaptionPanel: a panel with a caption bar painted with the selection gradient of its
// ZM_Colors. A click in the bar collapses the panel to the bar or expands it again; the bar is
// drawn off screen and copied in one operation.

#include <memory>

#include "platform/controls/extctrls.h"
#include "zm/controls/zm_colors.h"

using TExpandEvent = Closure<void(TObject* sender, bool& value)>;

class ZM_CaptionPanel : public TPanel
{
public:
    explicit ZM_CaptionPanel(TComponent* owner);
    ~ZM_CaptionPanel() override;

    static const pal::PropertyTable& StaticProperties();
    const pal::PropertyTable* PublishedProperties() const override { return &StaticProperties(); }

    void set_expanded(bool value);
    void set_caption_height(int value);
    void set_caption_color(TColor value);
    // 0 CollapsedImage, 1 ExpandedImage; repaints in every case.
    void set_images(int index, int image);
    void set_caption_font(TFont* font);
    void set_colors(ZM_Colors* colors);

    int CaptionHeight() const { return m_captionHeight; }
    TColor CaptionColor() const { return m_captionColor; }
    TFont* CaptionFont() const { return m_captionFont.get(); }
    bool Expanded() const { return m_expanded; }
    TImageList* Images() const { return m_images; }
    void SetImages(TImageList* images);
    int CollapsedImage() const { return m_collapsedImage; }
    int ExpandedImage() const { return m_expandedImage; }
    bool QuickRepaint() const { return m_quickRepaint; }
    void SetQuickRepaint(bool value) { m_quickRepaint = value; }
    ZM_Colors* Colors() const { return m_colors.get(); }
    // The off-screen caption bar.
    TBitmap* CaptionBitmap() const { return m_bitmap.get(); }

    TExpandEvent OnExpand;
    TExpandEvent OnCollapse;

    void Click() override;
    void AdjustClientRect(TRect& rect) override;
    void WndProc(TMessage& message) override;

protected:
    void Loaded() override;
    void Notification(TComponent* component, TOperation operation) override;
    void Paint() override;

private:
    void ColorsChanged(TObject* sender);
    void CaptionFontChanged(TObject* sender);

    int m_captionHeight = 22;
    TColor m_captionColor = clActiveCaption;
    std::unique_ptr<TFont> m_captionFont;
    bool m_expanded = true;
    TImageList* m_images = nullptr;
    int m_collapsedImage = -1;
    int m_expandedImage = -1;
    bool m_quickRepaint = true;
    std::unique_ptr<ZM_Colors> m_colors;
    std::unique_ptr<TBitmap> m_bitmap;
    // Kept while collapsed.
    int m_savedHeight = 0;
    bool m_savedAutoSize = false;
};
