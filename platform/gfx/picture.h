#pragma once
// TPicture: holds one graphic (a bitmap, a PNG image or an icon) and loads it by file extension.

#include <memory>

#include "platform/gfx/icon.h"
#include "platform/gfx/png_image.h"

class TPicture : public TPersistent
{
public:
    TPicture() = default;
    ~TPicture() override;

    void Assign(TPersistent* source) override;
    TGraphic* Graphic() const { return m_graphic.get(); }
    // Takes a copy of the graphic (null empties the picture).
    void SetGraphic(TGraphic* graphic);
    // The graphic as a bitmap: a picture holding anything else is replaced by an empty bitmap.
    TBitmap* Bitmap();
    // The graphic as an icon, likewise (an empty icon replaces anything else).
    TIcon* Icon();
    // ".png", ".bmp" and ".ico" (ignoring case); EInvalidGraphic for any other extension.
    void LoadFromFile(const UnicodeString& fileName);
    void SaveToFile(const UnicodeString& fileName);
    int Width() const { return m_graphic ? m_graphic->Width() : 0; }
    int Height() const { return m_graphic ? m_graphic->Height() : 0; }

    TNotifyEvent OnChange;

private:
    void Changed();
    std::unique_ptr<TGraphic> m_graphic;
};
