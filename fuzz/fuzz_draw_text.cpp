// Fuzzes DrawTextW and DrawHTML on arbitrary text and flags into a small bitmap, under the
// fixed-metrics font engine.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "platform/gfx/font_engine.h"
#include "platform/gfx/graphics.h"
#include "zm/controls/zm_html.h"

namespace
{

// Built once and kept for every run: a 64 by 48 bitmap at 32 bits whose canvas handle is drawn
// into, under the fixed-metrics font engine.
struct Surface
{
    pal::ScopedFontEngine engine{pal::CreateFixedMetricsFontEngine(6, 10)};
    TBitmap bitmap{64, 48};
    HDC dc;
    Surface()
    {
        bitmap.SetPixelFormat(pf32bit);
        dc = bitmap.Canvas()->Handle();
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static Surface* surface = new Surface;
    // Bytes 0 to 3 are the flags, 4 to 11 are four 16-bit rectangle edges, byte 12 holds the mode
    // bits, and the rest is UTF-16 text. An odd trailing byte is dropped, so a 14-byte input has
    // no text and returns.
    if (size < 14) return 0;
    uint32_t flags;
    std::memcpy(&flags, data, 4);
    int16_t edges[4];
    std::memcpy(edges, data + 4, sizeof edges);
    RECT rect{edges[0], edges[1], edges[2], edges[3]};
    bool html = data[12] & 1;
    bool wholeLength = data[12] & 2;
    data += 13;
    size -= 13;
    std::u16string text(size / 2, u'\0');
    std::memcpy(text.data(), data, text.size() * 2);
    if (text.empty()) return 0;
    int length = static_cast<int>(text.size());
    if (wholeLength)
    {
        // A length of -1 has the text measured up to a zero character, so one is appended.
        text.push_back(0);
        length = -1;
    }
    RECT r = rect;
    if (html)
    {
        DrawHTML(surface->dc, reinterpret_cast<const WCHAR*>(text.c_str()), length, &r, flags);
        // Drawing may change the rectangle, so it is reset before the DT_CALCRECT pass measures
        // the same text.
        r = rect;
        DrawHTML(surface->dc, reinterpret_cast<const WCHAR*>(text.c_str()), length, &r, flags | DT_CALCRECT);
    }
    else
    {
        DrawTextW(surface->dc, reinterpret_cast<LPCWSTR>(text.c_str()), length, &r, flags);
        r = rect;
        DrawTextW(surface->dc, reinterpret_cast<LPCWSTR>(text.c_str()), length, &r, flags | DT_CALCRECT);
    }
    return 0;
}
