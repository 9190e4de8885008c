#pragma once
// TPngImage: a PNG picture (32-bit with alpha) read and written through libpng. Reading a damaged
// or oversized image raises EInvalidGraphic and leaves the image as it was.

#include "platform/gfx/bitmap.h"

class TPngImage : public TGraphic
{
public:
    TPngImage() = default;
    ~TPngImage() override = default;

    void Assign(TPersistent* source) override;
    int Width() const override { return m_bitmap.Width(); }
    int Height() const override { return m_bitmap.Height(); }
    void SetWidth(int value) override { m_bitmap.SetWidth(value); }
    void SetHeight(int value) override { m_bitmap.SetHeight(value); }
    void Draw(TCanvas* canvas, const TRect& rect) override;
    void LoadFromStream(TStream* stream) override;
    void SaveToStream(TStream* stream) override;
    void LoadFromBuffer(const void* data, size_t size);
    std::vector<uint8_t> SaveToBuffer();
    // The pixels as a pf32bit bitmap with defined alpha.
    TBitmap* Bitmap() { return &m_bitmap; }

private:
    void Init();
    TBitmap m_bitmap;
    bool m_init = false;
};
