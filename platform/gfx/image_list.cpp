/*
 * Keeps a list of same-size 32-bit premultiplied bitmaps, each owned by the list. Adding cuts a
 * source bitmap into cells of the list's width, taking transparency from a mask bitmap, a key
 * colour or the source's own alpha. Each change of the contents raises OnChange, resizing empties
 * the list, and a disabled image is drawn as a greyed, half-transparent copy.
 */
#include "platform/gfx/image_list.h"

#include <algorithm>

TImageList::~TImageList() = default;

void TImageList::Changed()
{
    if (OnChange) OnChange(this);
}

void TImageList::Assign(TPersistent* source)
{
    // Another list's bitmaps are copied one by one, so the lists share no images; any other source
    // goes to TPersistent.
    auto* list = dynamic_cast<TImageList*>(source);
    if (!list)
    {
        TPersistent::Assign(source);
        return;
    }
    if (list == this) return;
    m_width = list->m_width;
    m_height = list->m_height;
    m_depth = list->m_depth;
    m_images.clear();
    for (const auto& image : list->m_images)
    {
        auto copy = std::make_unique<TBitmap>();
        copy->Assign(image.get());
        m_images.push_back(std::move(copy));
    }
    Changed();
}

void TImageList::SetWidth(int value)
{
    SetSize(value, m_height);
}

void TImageList::SetHeight(int value)
{
    SetSize(m_width, value);
}

void TImageList::SetSize(int width, int height)
{
    if (width == m_width && height == m_height) return;
    // Sides run from 1 to 4096; a new size discards every image, cut at the old one, while an
    // unchanged size clears nothing.
    if (width < 1 || height < 1 || width > 4096 || height > 4096)
        throw EInvalidOperation(u"Invalid image size");
    m_width = width;
    m_height = height;
    Clear();
}

int TImageList::AddImages(TBitmap* image, const std::vector<bool>& transparent)
{
    if (!image || image->Empty()) return -1;
    TBitmap source;
    source.Assign(image);
    // Alpha is kept only when the source was already 32-bit with an alpha format; other pixels get
    // alpha 255 after conversion.
    const bool hasAlpha = source.PixelFormat() == pf32bit && source.AlphaFormat() != afIgnored;
    source.SetPixelFormat(pf32bit);
    const int first = Count();
    // A strip 64 pixels wide in a 16-wide list gives 4 images; one narrower than a cell still
    // gives one. The index of the first added is returned.
    const int count = std::max(1, source.Width() / m_width);
    for (int k = 0; k < count; ++k)
    {
        auto img = std::make_unique<TBitmap>();
        img->SetPixelFormat(pf32bit);
        img->SetSize(m_width, m_height);
        img->SetAlphaFormat(afPremultiplied);
        for (int y = 0; y < m_height && y < source.Height(); ++y)
        {
            const auto* src = static_cast<const uint32_t*>(source.ScanLine(y));
            auto* dst = static_cast<uint32_t*>(img->ScanLine(y));
            for (int x = 0; x < m_width; ++x)
            {
                const int sx = k * m_width + x;
                if (sx >= source.Width()) break;
                // The transparency table is indexed by the source's own width, as Add and
                // AddMasked build it.
                const size_t at = static_cast<size_t>(y) * source.Width() + sx;
                if (!transparent.empty() && transparent[at])
                    dst[x] = 0;
                else
                    dst[x] = hasAlpha ? src[sx] : (src[sx] | 0xFF000000u);
            }
        }
        m_images.push_back(std::move(img));
    }
    Changed();
    return first;
}

int TImageList::Add(TBitmap* image, TBitmap* mask)
{
    if (!image) return -1;
    std::vector<bool> transparent;
    if (mask && !mask->Empty())
    {
        // A non-black mask pixel makes the image pixel transparent; pixels past the mask stay
        // opaque.
        transparent.assign(static_cast<size_t>(image->Width()) * image->Height(), false);
        TCanvas* c = mask->Canvas();
        for (int y = 0; y < image->Height() && y < mask->Height(); ++y)
            for (int x = 0; x < image->Width() && x < mask->Width(); ++x)
                transparent[static_cast<size_t>(y) * image->Width() + x] =
                    (ColorToRGB(c->Pixels(x, y)) & 0xFFFFFF) != 0;
    }
    return AddImages(image, transparent);
}

int TImageList::AddMasked(TBitmap* image, TColor maskColor)
{
    if (!image || image->Empty()) return -1;
    TCanvas* c = image->Canvas();
    // clDefault takes the bottom-left pixel's colour as key; every pixel of exactly that colour
    // becomes transparent.
    const int key =
        maskColor == clDefault ? ColorToRGB(c->Pixels(0, image->Height() - 1)) : ColorToRGB(maskColor);
    std::vector<bool> transparent(static_cast<size_t>(image->Width()) * image->Height());
    for (int y = 0; y < image->Height(); ++y)
        for (int x = 0; x < image->Width(); ++x)
            transparent[static_cast<size_t>(y) * image->Width() + x] = ColorToRGB(c->Pixels(x, y)) == key;
    return AddImages(image, transparent);
}

void TImageList::Delete(int index)
{
    if (index < 0 || index >= Count()) throw EListError(u"List index out of bounds");
    m_images.erase(m_images.begin() + index);
    Changed();
}

void TImageList::Clear()
{
    m_images.clear();
    Changed();
}

bool TImageList::GetBitmap(int index, TBitmap* bitmap)
{
    if (!bitmap || index < 0 || index >= Count()) return false;
    bitmap->Assign(m_images[static_cast<size_t>(index)].get());
    return true;
}

void TImageList::Draw(TCanvas* canvas, int x, int y, int index, bool enabled)
{
    if (!canvas || index < 0 || index >= Count()) return;
    TBitmap* image = m_images[static_cast<size_t>(index)].get();
    if (enabled)
    {
        canvas->Draw(x, y, image);
        return;
    }
    TBitmap grey;
    // Greys a copy, so the stored image stays as it was.
    grey.Assign(image);
    for (int row = 0; row < grey.Height(); ++row)
    {
        auto* p = static_cast<uint32_t*>(grey.ScanLine(row));
        for (int col = 0; col < grey.Width(); ++col)
        {
            const uint32_t v = p[col];
            const unsigned a = v >> 24, r = (v >> 16) & 0xFF, g = (v >> 8) & 0xFF, b = v & 0xFF;
            // Luminance, premultiplied like the pixel, at half opacity.
            const unsigned l = (r * 299 + g * 587 + b * 114) / 1000 / 2;
            p[col] = ((a / 2) << 24) | (l << 16) | (l << 8) | l;
        }
    }
    canvas->Draw(x, y, &grey);
}
