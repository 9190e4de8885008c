/*
 * Keeps one graphic through a unique_ptr and reports each replacement through OnChange. A graphic
 * passed in is copied into a new object of the matching kind. Bitmap and Icon replace a graphic of
 * any other kind with an empty one, and LoadFromFile picks the kind from the file extension.
 */
#include "platform/gfx/picture.h"

TPicture::~TPicture() = default;

void TPicture::Changed()
{
    if (OnChange) OnChange(this);
}

namespace
{
// PNG images and icons keep their kind; any other graphic is copied into a TBitmap through that
// bitmap's Assign.
std::unique_ptr<TGraphic> CopyOf(TGraphic* graphic)
{
    std::unique_ptr<TGraphic> copy;
    if (dynamic_cast<TPngImage*>(graphic))
        copy = std::make_unique<TPngImage>();
    else if (dynamic_cast<TIcon*>(graphic))
        copy = std::make_unique<TIcon>();
    else
        copy = std::make_unique<TBitmap>();
    copy->Assign(graphic);
    return copy;
}
} // namespace

void TPicture::Assign(TPersistent* source)
{
    if (!source)
    {
        SetGraphic(nullptr);
        return;
    }
    if (auto* p = dynamic_cast<TPicture*>(source))
    {
        // Assigning a picture to itself passes its own graphic, which SetGraphic ignores.
        SetGraphic(p->Graphic());
        return;
    }
    if (auto* g = dynamic_cast<TGraphic*>(source))
    {
        SetGraphic(g);
        return;
    }
    TPersistent::Assign(source);
}

void TPicture::SetGraphic(TGraphic* graphic)
{
    // The same pointer returns early, so the graphic is never copied over itself and no OnChange
    // fires.
    if (graphic == m_graphic.get()) return;
    m_graphic = graphic ? CopyOf(graphic) : nullptr;
    Changed();
}

TBitmap* TPicture::Bitmap()
{
    auto* b = dynamic_cast<TBitmap*>(m_graphic.get());
    if (!b)
    {
        m_graphic = std::make_unique<TBitmap>();
        b = static_cast<TBitmap*>(m_graphic.get());
        Changed();
    }
    return b;
}

TIcon* TPicture::Icon()
{
    auto* icon = dynamic_cast<TIcon*>(m_graphic.get());
    if (!icon)
    {
        m_graphic = std::make_unique<TIcon>();
        icon = static_cast<TIcon*>(m_graphic.get());
        // Changes made later to the returned icon reach the picture's OnChange.
        icon->OnChange = [this](TObject*) { Changed(); };
        Changed();
    }
    return icon;
}

void TPicture::LoadFromFile(const UnicodeString& fileName)
{
    // The text after the last dot, lower-cased: "Logo.PNG" gives "png".
    const UnicodeString ext =
        fileName.SubString(fileName.LastDelimiter(u".") + 1, fileName.Length()).LowerCase();
    std::unique_ptr<TGraphic> g;
    if (ext == u"png")
        g = std::make_unique<TPngImage>();
    else if (ext == u"bmp")
        g = std::make_unique<TBitmap>();
    else if (ext == u"ico")
        g = std::make_unique<TIcon>();
    else
        throw EInvalidGraphic(u"Unknown picture file extension (." + ext + u")");
    // Loaded into a separate object first: if loading throws, the current graphic stays and no
    // change is reported.
    g->LoadFromFile(fileName);
    m_graphic = std::move(g);
    Changed();
}

void TPicture::SaveToFile(const UnicodeString& fileName)
{
    // An empty picture writes no file.
    if (m_graphic) m_graphic->SaveToFile(fileName);
}
