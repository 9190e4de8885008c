#pragma once
// TImageList: images of one size (16 x 16 by default) kept with alpha. Add splits a wider strip
// into images; masks and mask colours become transparent pixels. Draw paints an image enabled, or
// disabled: in grey (its luminance) at half opacity. A component, so that controls showing its
// images can ask to be told when it is destroyed (FreeNotification).

#include <memory>
#include <vector>

#include "platform/gfx/bitmap.h"
#include "platform/rtl/component.h"

enum TColorDepth
{
    cdDeviceDependent,
    cd4Bit,
    cd8Bit,
    cd16Bit,
    cd24Bit,
    cd32Bit
};

class TImageList : public TComponent
{
public:
    explicit TImageList(TComponent* owner = nullptr) : TComponent(owner) {}
    TImageList(int width, int height) : TComponent(nullptr), m_width(width), m_height(height) {}
    ~TImageList() override;

    void Assign(TPersistent* source) override;
    int Width() const { return m_width; }
    int Height() const { return m_height; }
    // Changing the size empties the list.
    void SetWidth(int value);
    void SetHeight(int value);
    void SetSize(int width, int height);
    TColorDepth ColorDepth() const { return m_depth; }
    void SetColorDepth(TColorDepth value) { m_depth = value; }
    int Count() const { return static_cast<int>(m_images.size()); }

    // The index of the first image added, -1 for no image. A pf32bit image with alpha keeps it; the
    // mask's white (non-black) pixels make the image's pixels transparent.
    int Add(TBitmap* image, TBitmap* mask);
    // Pixels of the mask colour (clDefault: the bottom-left pixel's) become transparent.
    int AddMasked(TBitmap* image, TColor maskColor);
    void Delete(int index);
    void Clear();
    // Copies image index into the bitmap (pf32bit with alpha); false for a bad index.
    bool GetBitmap(int index, TBitmap* bitmap);
    void Draw(TCanvas* canvas, int x, int y, int index, bool enabled = true);

    TNotifyEvent OnChange;

private:
    int AddImages(TBitmap* image, const std::vector<bool>& transparent);
    void Changed();

    int m_width = 16;
    int m_height = 16;
    TColorDepth m_depth = cdDeviceDependent;
    std::vector<std::unique_ptr<TBitmap>> m_images; // pf32bit, premultiplied alpha
};
