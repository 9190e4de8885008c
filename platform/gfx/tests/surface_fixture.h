#pragma once
// A small white 32-bit surface selected into a memory device context, for pixel tests.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/gfx/png_io.h"
#include "platform/gfx/wingdi.h"

class TestSurface
{
public:
    TestSurface(int width, int height, COLORREF background = 0xFFFFFF)
    {
        m_dc = CreateCompatibleDC(nullptr);
        m_bitmap = CreateCompatibleBitmap(m_dc, width, height);
        m_old = SelectObject(m_dc, m_bitmap);
        RECT all{0, 0, width, height};
        HBRUSH b = CreateSolidBrush(background);
        FillRect(m_dc, &all, b);
        DeleteObject(b);
    }
    ~TestSurface()
    {
        SelectObject(m_dc, m_old);
        DeleteObject(m_bitmap);
        DeleteDC(m_dc);
    }
    TestSurface(const TestSurface&) = delete;
    TestSurface& operator=(const TestSurface&) = delete;

    HDC dc() const { return m_dc; }
    // Writes the pixels to the test output folder, for a person to look at.
    void SavePng(const char* name) const
    {
        std::filesystem::create_directories(AMBRELON_TEST_OUTPUT);
        EXPECT_TRUE(
            pal::SaveBitmapAsPng(m_bitmap, UnicodeString(AMBRELON_TEST_OUTPUT) + u"/" + UnicodeString(name)));
    }
    HBITMAP bitmap() const { return m_bitmap; }
    // Ignores the clip region and the origins: device coordinates.
    COLORREF At(int x, int y) const
    {
        HDC probe = CreateCompatibleDC(nullptr);
        HGDIOBJ old = SelectObject(probe, m_bitmap);
        COLORREF c = GetPixel(probe, x, y);
        SelectObject(probe, old);
        DeleteDC(probe);
        return c;
    }
    // One character per pixel of a row: '#' for the colour, '.' for anything else.
    std::string Row(int y, int x0, int x1, COLORREF color) const
    {
        std::string s;
        for (int x = x0; x < x1; ++x)
            s += At(x, y) == color ? '#' : '.';
        return s;
    }
    std::string Column(int x, int y0, int y1, COLORREF color) const
    {
        std::string s;
        for (int y = y0; y < y1; ++y)
            s += At(x, y) == color ? '#' : '.';
        return s;
    }

private:
    HDC m_dc;
    HBITMAP m_bitmap;
    HGDIOBJ m_old;
};
