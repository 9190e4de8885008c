#pragma once
// Shared pieces of the suite's UI tests: a form with a bar manager and a dock control, glyphs made
// here (coloured squares with a transparent rim), keys for scripted menu answers.

#include <initializer_list>

#include "platform/dx/dxbar.h"
#include "platform/gfx/bitmap.h"
#include "platform/gfx/image_list.h"
#include "platform/testkit/ui_test.h"
#include "platform/ui/ui_hooks.h"

namespace dxtest
{

// A list of count glyphs of the size: each a filled square in its own colour, rim transparent.
inline TImageList* MakeGlyphs(TComponent* owner, int size, int count)
{
    auto* list = make<TImageList>(owner);
    list->SetSize(size, size);
    static const TColor colours[] = {static_cast<TColor>(0x3050D0), static_cast<TColor>(0x30A040),
                                     static_cast<TColor>(0xC06020), static_cast<TColor>(0x2090E0),
                                     static_cast<TColor>(0x9040A0), static_cast<TColor>(0x808080)};
    for (int i = 0; i < count; ++i)
    {
        TBitmap bitmap;
        bitmap.SetPixelFormat(pf24bit);
        bitmap.SetSize(size, size);
        bitmap.Canvas()->Brush()->SetColor(clFuchsia);
        bitmap.Canvas()->FillRect(TRect(0, 0, size, size));
        bitmap.Canvas()->Brush()->SetColor(colours[i % 6]);
        bitmap.Canvas()->FillRect(TRect(2, 2, size - 2, size - 2));
        list->AddMasked(&bitmap, clFuchsia);
    }
    return list;
}

// Key strokes for a modal loop's answer (not pumped: the loop retrieves them).
inline void Keys(std::initializer_list<UINT> keys)
{
    for (UINT vk : keys)
    {
        pal::InjectKey(vk, true);
        pal::InjectKey(vk, false);
    }
}

// A click at a client point of a raw window (a menu), not pumped.
inline void ClickWindow(HWND window, TPoint client)
{
    POINT p{client.x, client.y};
    ClientToScreen(window, &p);
    pal::InjectMouseMove(p);
    pal::InjectMouseButton(pal::MouseButton::Left, true, p);
    pal::InjectMouseButton(pal::MouseButton::Left, false, p);
}

// A form with a manager (skin by name), glyphs and one bar in a dock control at the top.
struct BarForm
{
    TForm* form = nullptr;
    TdxBarManager* manager = nullptr;
    TdxBar* bar = nullptr;
    TdxBarDockControl* dock = nullptr;

    BarForm(TForm* f, const UnicodeString& skin)
    {
        form = f;
        manager = make<TdxBarManager>(form);
        manager->LookAndFeel()->SetNativeStyle(false);
        manager->LookAndFeel()->SetSkinName(skin);
        manager->SetImages(MakeGlyphs(form, 16, 6));
        manager->SetLargeImages(MakeGlyphs(form, 32, 6));
        dock = testkit::AddControl<TdxBarDockControl>(form, 0, 0, form->ClientWidth(), 30);
        dock->SetAlign(alTop);
        bar = manager->Bars()->Add();
        bar->SetCaption(u"Tools");
        bar->SetDockControl(dock);
    }
    template <class T>
    T* Item(const UnicodeString& caption, int image = -1)
    {
        T* item = make<T>(manager);
        item->SetCaption(caption);
        item->SetImageIndex(image);
        return item;
    }
    TdxBarItemLink* Link(TdxBarItem* item, bool beginGroup = false)
    {
        TdxBarItemLink* link = bar->ItemLinks()->AddItem(item);
        link->SetBeginGroup(beginGroup);
        return link;
    }
};

inline TPoint Centre(TdxBarItemLink* link)
{
    return link->ItemRect().CenterPoint();
}

} // namespace dxtest
