// Pictures of the component suite for a person to look at, side by side in the three skins (dark,
// blue, white): a table of every bar item kind in the normal, hot, pressed, checked and disabled
// states; a bar on a form with a hot and a pressed button; an open popup menu with a group caption,
// a sub-menu and an edit item; the colour dialog with and without alpha (and in Polish); a page
// control holding a check list box. Part of the gallery program (zm_gallery).

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/controls/forms.h"
#include "platform/dx/cx_resource_strings.h"
#include "platform/dx/cxchecklistbox.h"
#include "platform/dx/cxpc.h"
#include "platform/dx/dxbar.h"
#include "platform/dx/dxcolordialog.h"
#include "platform/dx/dxgdiplusclasses.h"
#include "platform/dx/dxribbon.h"
#include "platform/gfx/bitmap.h"
#include "platform/testkit/ui_test.h"
#include "platform/ui/ui_hooks.h"
#include "zm/controls/gallery/dx_gallery.h"

namespace
{

// Index-aligned with kSkinFiles: the pictures for kSkins[s] are named with the suffix
// kSkinFiles[s].
const char16_t* const kSkins[] = {u"Office2010Black", u"Office2007Blue", u"Office2013White"};
const char* const kSkinFiles[] = {"dark", "blue", "white"};

// Prints the path to stdout on success, or an error to stderr.
void Report(bool ok, const std::filesystem::path& file)
{
    if (ok)
        std::printf("%s\n", file.string().c_str());
    else
        std::fprintf(stderr, "could not write %s\n", file.string().c_str());
}

// Glyphs drawn here: a page, a disk, a funnel, a tag, a pin, a bin (simple shapes in colour).
TImageList* MakeGlyphs(TComponent* owner, int size)
{
    // Glyph order sets the image indexes used elsewhere: 0 page, 1 disk, 2 funnel, 3 tag, 4 pin, 5
    // bin. Each shape is drawn on a fuchsia-filled bitmap, and AddMasked with fuchsia makes that
    // background transparent.
    auto* list = make<TImageList>(owner);
    list->SetSize(size, size);
    // Shapes are laid out on a 16-unit grid scaled by u: size 16 gives u 1 and size 32 gives u 2;
    // pen width is at least 1 even when u is 0.
    const int s = size, u = size / 16;
    for (int kind = 0; kind < 6; ++kind)
    {
        TBitmap b;
        b.SetPixelFormat(pf24bit);
        b.SetSize(s, s);
        TCanvas* c = b.Canvas();
        c->Brush()->SetColor(clFuchsia);
        c->FillRect(TRect(0, 0, s, s));
        c->Pen()->SetWidth(std::max(1, u));
        switch (kind)
        {
        case 0: // page with a folded corner
            c->Pen()->SetColor(static_cast<TColor>(0x7A5A2E));
            c->Brush()->SetColor(clWhite);
            c->Rectangle(3 * u, 1 * u, 13 * u, 15 * u);
            c->Brush()->SetColor(static_cast<TColor>(0xE0B070));
            c->FillRect(TRect(5 * u, 5 * u, 11 * u, 6 * u));
            c->FillRect(TRect(5 * u, 8 * u, 11 * u, 9 * u));
            c->FillRect(TRect(5 * u, 11 * u, 9 * u, 12 * u));
            break;
        case 1: // disk
            c->Pen()->SetColor(static_cast<TColor>(0x6E3A16));
            c->Brush()->SetColor(static_cast<TColor>(0xC87A30));
            c->Rectangle(2 * u, 2 * u, 14 * u, 14 * u);
            c->Brush()->SetColor(clWhite);
            c->FillRect(TRect(4 * u, 3 * u, 12 * u, 7 * u));
            c->Brush()->SetColor(static_cast<TColor>(0x404040));
            c->FillRect(TRect(5 * u, 10 * u, 11 * u, 13 * u));
            break;
        case 2: // funnel
        {
            c->Pen()->SetColor(static_cast<TColor>(0x1B6E2F));
            c->Brush()->SetColor(static_cast<TColor>(0x3FB85A));
            TPoint p[] = {{2 * u, 3 * u},  {14 * u, 3 * u}, {9 * u, 9 * u},
                          {9 * u, 14 * u}, {7 * u, 13 * u}, {7 * u, 9 * u}};
            c->Polygon(p, 5);
            break;
        }
        case 3: // tag
        {
            c->Pen()->SetColor(static_cast<TColor>(0x1A5CA8));
            c->Brush()->SetColor(static_cast<TColor>(0x3AA0F0));
            TPoint p[] = {{2 * u, 2 * u}, {8 * u, 2 * u}, {14 * u, 8 * u}, {8 * u, 14 * u}, {2 * u, 8 * u}};
            c->Polygon(p, 4);
            c->Brush()->SetColor(clWhite);
            c->Ellipse(4 * u, 4 * u, 7 * u, 7 * u);
            break;
        }
        case 4: // pin
            c->Pen()->SetColor(static_cast<TColor>(0x202080));
            c->Brush()->SetColor(static_cast<TColor>(0x3030D8));
            c->Ellipse(4 * u, 1 * u, 12 * u, 9 * u);
            c->Pen()->SetColor(static_cast<TColor>(0x404040));
            c->MoveTo(8 * u, 9 * u);
            c->LineTo(8 * u, 15 * u);
            break;
        default: // bin
            c->Pen()->SetColor(static_cast<TColor>(0x505050));
            c->Brush()->SetColor(static_cast<TColor>(0xA0A0A0));
            c->Rectangle(4 * u, 4 * u, 12 * u, 15 * u);
            c->FillRect(TRect(2 * u, 2 * u, 14 * u, 4 * u));
            c->Brush()->SetColor(static_cast<TColor>(0x505050));
            c->FillRect(TRect(6 * u, 6 * u, 7 * u, 13 * u));
            c->FillRect(TRect(9 * u, 6 * u, 10 * u, 13 * u));
            break;
        }
        list->AddMasked(&b, clFuchsia);
    }
    return list;
}

// One item of each kind the bars offer, all created with the manager as owner.
struct Items
{
    TdxBarButton* button;
    TdxBarLargeButton* large;
    TdxBarButton* check;
    TdxBarButton* drop;
    TdxBarSubItem* sub;
    TdxBarStatic* label;
    TdxBarSeparator* separator;
    TdxBarEdit* edit;
};

// Image indexes follow MakeGlyphs: the save button uses the disk (1), the large button the page
// (0), the check the funnel (2), the drop button the tag (3).
Items MakeItems(TdxBarManager* m)
{
    Items it{};
    it.button = make<TdxBarButton>(m);
    it.button->SetCaption(u"Zapisz");
    it.button->SetImageIndex(1);
    it.button->SetPaintStyle(psCaptionGlyph);
    it.button->SetHint(u"Zapisuje tematy");
    it.large = make<TdxBarLargeButton>(m);
    it.large->SetCaption(u"Nowy temat");
    it.large->SetLargeImageIndex(0);
    it.check = make<TdxBarButton>(m);
    it.check->SetCaption(u"Filtr");
    it.check->SetImageIndex(2);
    // bsChecked lets SetDown show the item as checked, which the state table and the bar picture
    // use.
    it.check->SetButtonStyle(bsChecked);
    it.check->SetPaintStyle(psCaptionGlyph);
    it.drop = make<TdxBarButton>(m);
    it.drop->SetCaption(u"Etykieta");
    it.drop->SetImageIndex(3);
    it.drop->SetButtonStyle(bsDropDown);
    it.drop->SetPaintStyle(psCaptionGlyph);
    it.sub = make<TdxBarSubItem>(m);
    it.sub->SetCaption(u"Widok");
    it.label = make<TdxBarStatic>(m);
    it.label->SetCaption(u"Tematy: 12");
    it.separator = make<TdxBarSeparator>(m);
    it.separator->SetCaption(u"Szukaj");
    it.edit = make<TdxBarEdit>(m);
    it.edit->SetWidth(90);
    it.edit->SetText(u"okno");
    return it;
}

// Native style is turned off so the named skin is used. Both image lists, 16 and 32 pixels, belong
// to owner and are freed with it.
TdxBarManager* MakeManager(TComponent* owner, const UnicodeString& skin)
{
    auto* m = make<TdxBarManager>(owner);
    m->LookAndFeel()->SetNativeStyle(false);
    m->LookAndFeel()->SetSkinName(skin);
    m->SetImages(MakeGlyphs(owner, 16));
    m->SetLargeImages(MakeGlyphs(owner, 32));
    return m;
}

// Every item kind in each state, drawn by the painter the bars use, one column per skin.
void SaveStateTable(const std::filesystem::path& folder)
{
    const char16_t* states[] = {u"normal", u"hot", u"pressed", u"checked", u"disabled"};
    // The sheet holds three 700-pixel skin columns and five 60-pixel state rows plus 8 pixels:
    // 2100 by 308.
    const int rowH = 60, colW = 700;
    TBitmap sheet;
    sheet.SetPixelFormat(pf24bit);
    sheet.SetSize(3 * colW, 5 * rowH + 8);
    sheet.Canvas()->Brush()->SetColor(clWhite);
    sheet.Canvas()->FillRect(TRect(0, 0, 3 * colW, 5 * rowH + 8));
    // This form is never shown; it only owns the three managers and their image lists, and is
    // freed once the drawing is done.
    TForm* owner = TForm::CreateNew(Application);
    for (int s = 0; s < 3; ++s)
    {
        TdxBarManager* m = MakeManager(owner, kSkins[s]);
        Items it = MakeItems(m);
        // The items are linked into a free-standing collection and drawn straight onto the bitmap
        // by pal::DxDrawLink, so no bar window is involved.
        TdxBarItemLinks links;
        TdxBarItem* kinds[] = {it.button, it.large, it.check,     it.drop,
                               it.sub,    it.label, it.separator, it.edit};
        for (TdxBarItem* k : kinds)
            links.AddItem(k);
        pal::DxLinkLook look;
        look.skin = m->Skin();
        look.images = m->Images();
        look.largeImages = m->LargeImages();
        look.font = m->Font();
        TCanvas* c = sheet.Canvas();
        for (int row = 0; row < 5; ++row)
        {
            // Row tops are 4 + row × 60 (row 4 at 244); each background leaves a 6-pixel gap
            // between skins and 4 pixels between rows.
            const int top = 4 + row * rowH;
            look.skin->DrawBarBackground(c->Handle(),
                                         TRect(s * colW, top, s * colW + colW - 6, top + rowH - 4));
            // The check item is down in the "checked" row and again in the "disabled" row, so the
            // disabled row shows a disabled checked button; every item is disabled only in row 4.
            it.check->SetDown(row == 3);
            for (TdxBarItem* k : kinds)
                k->SetEnabled(row != 4);
            if (row == 4) it.check->SetDown(true);
            // Items start 70 pixels into the column, after the state name written at its left.
            int x = s * colW + 70;
            c->Font()->Assign(m->Font());
            c->Font()->SetColor(look.skin->Colors().barText);
            c->Brush()->SetStyle(bsClear);
            c->TextOut(s * colW + 6, top + 20, states[row]);
            for (int i = 0; i < links.Count(); ++i)
            {
                TdxBarItemLink* link = links.Items(i);
                const TSize size = pal::DxLinkSize(c, look, link, pal::DxPlace::Bar);
                // Each link gets its measured width and at least 22 pixels of height; x then moves
                // past it plus a 4-pixel gap.
                const TRect r(x, top + 2, x + size.cx, top + 2 + std::max<int>(size.cy, 22));
                pal::DxLinkState st;
                // Hot is set for rows 1, 2 and 4 and pressed only for row 2, matching the state
                // names in states.
                st.hot = row == 1 || row == 2 || (row == 4);
                st.pressed = row == 2;
                pal::DxDrawLink(c, look, link, r, pal::DxPlace::Bar, st);
                x += size.cx + 4;
            }
        }
    }
    owner->Free();
    const std::filesystem::path file = folder / "dx_bar_states.png";
    // The finished bitmap is written as PNG through the suite's PNG class rather than a screen
    // capture.
    std::unique_ptr<TdxPNGImage> png(TdxPNGImage::CreateFromBitmap(&sheet));
    png->SaveToFile(UnicodeString(file.u16string()));
    Report(true, file);
}

// Pumps so pending paints reach the screen, then captures r and reports the result.
bool SaveRect(const TRect& r, const std::filesystem::path& file)
{
    pal::PumpUntilIdle();
    const bool ok = testkit::SaveScreenPng(r, UnicodeString(file.u16string()));
    Report(ok, file);
    return ok;
}

// A real bar on a form in each skin, one button hot and one pressed by the mouse.
void SaveBars(const std::filesystem::path& folder)
{
    for (int s = 0; s < 3; ++s)
    {
        TForm* form = TForm::CreateNew(Application);
        form->SetPosition(poDesigned);
        form->SetBounds(100, 100, 100, 100);
        form->SetClientSize(TPoint(720, 90));
        form->SetCaption(u"Pasek");
        TdxBarManager* m = MakeManager(form, kSkins[s]);
        Items it = MakeItems(m);
        // A 30-pixel dock at the top of the form; the bar is placed on it through SetDockControl
        // below.
        auto* dock = testkit::AddControl<TdxBarDockControl>(form, 0, 0, 720, 30);
        dock->SetAlign(alTop);
        TdxBar* bar = m->Bars()->Add();
        bar->ItemLinks()->AddItem(it.button);
        bar->ItemLinks()->AddItem(it.large);
        // SetBeginGroup puts a group divider before the check button and before the sub-item.
        bar->ItemLinks()->AddItem(it.check)->SetBeginGroup(true);
        it.check->SetDown(true);
        bar->ItemLinks()->AddItem(it.drop);
        bar->ItemLinks()->AddItem(it.sub)->SetBeginGroup(true);
        bar->ItemLinks()->AddItem(it.label);
        bar->ItemLinks()->AddItem(it.separator);
        bar->ItemLinks()->AddItem(it.edit);
        bar->SetDockControl(dock);
        form->Show();
        testkit::InputDriver input;
        // The cursor rests 10 pixels left of the drop button's centre, in the dock's coordinates,
        // to make that item hot for the first picture.
        const TPoint hot = it.drop->Links(0)->ItemRect().CenterPoint();
        input.MoveTo(dock, hot.x - 10, hot.y);
        RECT wr;
        // The window rectangle is read once and used for both the hot and the pressed picture.
        GetWindowRect(form->Handle(), &wr);
        SaveRect(TRect(wr), folder / ("dx_bar_hot_" + std::string(kSkinFiles[s]) + ".png"));
        const TPoint pressed = it.button->Links(0)->ItemRect().CenterPoint();
        // Pressing without releasing keeps the save button drawn pressed while the picture is
        // taken.
        input.Down(dock, pressed.x, pressed.y);
        SaveRect(TRect(wr), folder / ("dx_bar_pressed_" + std::string(kSkinFiles[s]) + ".png"));
        // The release happens at 700, 80, well away from the save button at the bar's left end.
        input.Up(dock, 700, 80);
        form->Free();
    }
}

// An open popup menu with a group caption, a sub-menu holding an edit item, in each skin.
void SaveMenus(const std::filesystem::path& folder)
{
    // One script serves all three skins; its window handlers are registered anew in each round.
    testkit::InputDriver input;
    testkit::ModalScript script;
    script.Install(&input);
    for (int s = 0; s < 3; ++s)
    {
        TForm* form = TForm::CreateNew(Application);
        form->SetPosition(poDesigned);
        form->SetBounds(100, 100, 100, 100);
        form->SetClientSize(TPoint(300, 200));
        // The manager's skin name is the same in every round; what changes per skin is the colour
        // scheme of the ribbon that the popup is attached to.
        TdxBarManager* m = MakeManager(form, u"LightGray");
        auto* ribbon = make<TdxRibbon>(form);
        ribbon->SetColorSchemeName(kSkins[s]);
        auto* popup = make<TdxRibbonPopupMenu>(m);
        popup->SetRibbon(ribbon);
        // Sets the caption, appends the item to links with an optional group divider, and returns
        // the item for further setup.
        auto add =
            [&](TdxBarItem* item, const UnicodeString& caption, TdxBarItemLinks* links, bool group = false)
        {
            item->SetCaption(caption);
            links->AddItem(item)->SetBeginGroup(group);
            return item;
        };
        // The separator with a caption is the menu's group caption.
        add(make<TdxBarSeparator>(m), u"Pokaż", popup->ItemLinks());
        auto* only = static_cast<TdxBarLargeButton*>(
            add(make<TdxBarLargeButton>(m), u"Tylko obrazy", popup->ItemLinks()));
        only->SetButtonStyle(bsChecked);
        only->SetLargeImageIndex(0);
        auto* desc =
            static_cast<TdxBarButton*>(add(make<TdxBarButton>(m), u"Opis", popup->ItemLinks(), true));
        desc->SetButtonStyle(bsChecked);
        desc->SetDown(true);
        auto* author = static_cast<TdxBarButton*>(add(make<TdxBarButton>(m), u"Autor", popup->ItemLinks()));
        author->SetButtonStyle(bsChecked);
        author->SetImageIndex(4);
        author->SetDown(true);
        add(make<TdxBarButton>(m), u"Data", popup->ItemLinks())->SetEnabled(false);
        auto* sub =
            static_cast<TdxBarSubItem*>(add(make<TdxBarSubItem>(m), u"Własny tekst", popup->ItemLinks()));
        auto* edit = static_cast<TdxBarEdit*>(add(make<TdxBarEdit>(m), u"", sub->ItemLinks()));
        edit->SetWidth(150);
        edit->SetText(u"Przeciek");
        add(make<TdxBarButton>(m), u"Od dołu", sub->ItemLinks())->SetImageIndex(3);
        add(make<TdxBarButton>(m), u"Usuń", popup->ItemLinks(), true)->SetImageIndex(5);
        form->Show();
        // Set by the first window handler and read by the second, which needs both rectangles.
        HWND outer = nullptr;
        script.OnWindow(
            [&](HWND menu)
            {
                outer = menu;
                // In the popup, End selects the last item ("Usuń"), Up the one above it (the
                // sub-item), and Right opens that sub-menu.
                pal::InjectKey(VK_END, true);
                pal::InjectKey(VK_END, false);
                pal::InjectKey(VK_UP, true);
                pal::InjectKey(VK_UP, false);
                pal::InjectKey(VK_RIGHT, true);
                pal::InjectKey(VK_RIGHT, false);
            });
        script.OnWindow(
            [&](HWND inner)
            {
                // This handler runs for the sub-menu's window: it saves a rectangle from the outer
                // menu's top-left corner to the sub-menu's right edge and the lower of the two
                // bottoms.
                pal::PumpUntilIdle();
                RECT a, b;
                GetWindowRect(outer, &a);
                GetWindowRect(inner, &b);
                SaveRect(TRect(a.left - 4, a.top - 4, b.right + 6, std::max(a.bottom, b.bottom) + 6),
                         folder / ("dx_menu_" + std::string(kSkinFiles[s]) + ".png"));
                // The first Escape closes the sub-menu and the second closes the popup.
                for (UINT vk : {VK_ESCAPE, VK_ESCAPE})
                {
                    pal::InjectKey(vk, true);
                    pal::InjectKey(vk, false);
                }
            });
        // The window handlers above do their work while the popup is open at screen point 140,
        // 120.
        popup->Popup(140, 120);
        form->Free();
    }
    script.Uninstall();
}

// The colour dialog with and without alpha: a half-transparent colour and a few custom colours.
void SaveColorDialogs(const std::filesystem::path& folder)
{
    testkit::InputDriver input;
    testkit::ModalScript script;
    script.Install(&input);
    struct Variant
    {
        bool alpha, polish;
        const char* file;
    } variants[] = {{true, false, "dx_color_dialog_alpha.png"},
                    {false, false, "dx_color_dialog.png"},
                    {true, true, "dx_color_dialog_alpha_pl.png"}};
    for (const Variant& v : variants)
    {
        const bool alpha = v.alpha;
        // Only the third variant sets Polish texts; ResetResourceStrings after each Execute puts
        // the defaults back, so the next round does not inherit them.
        if (v.polish)
        {
            // The plugin's Polish texts, the longest the dialog meets.
            cxSetResourceString(&sdxColorDialogCaption, u"Kolor");
            cxSetResourceString(&sdxColorDialogDefineCustomColor, u"Definiuj kolory niestandardowe >>");
            cxSetResourceString(&sdxColorDialogAddToCustomColors, u"Dodaj do kolor\u00F3w niestandardowych");
            cxSetResourceString(&sdxColorDialogBasicColors, u"Kolory podstawowe:");
            cxSetResourceString(&sdxColorDialogCustomColors, u"Kolory niestandardowe:");
            cxSetResourceString(&sdxColorDialogCancel, u"Anuluj");
        }
        // A new dialog for each variant, so the alpha option and colours start from scratch each
        // time.
        auto dlg = MakeOwned<TdxColorDialog>(nullptr);
        dlg->Options()->SetAllowEditAlpha(alpha);
        dlg->SetColor(0x802E7BD6u);
        dlg->CustomColors()->Add(u"ColorA=FF3C14DC");
        dlg->CustomColors()->Add(u"ColorB=8000A5FF");
        dlg->CustomColors()->Add(u"ColorC=FF32CD32");
        // While the dialog is open, the handler clicks the basic-colour swatch named "Basic13",
        // captures the whole window, and cancels so Execute returns.
        script.OnForm(u"TdxColorDialogForm",
                      [&](TCustomForm* f)
                      {
                          input.Click(static_cast<TControl*>(f->FindComponent(u"Basic13")));
                          RECT wr;
                          GetWindowRect(f->Handle(), &wr);
                          SaveRect(TRect(wr), folder / v.file);
                          f->SetModalResult(mrCancel);
                      });
        dlg->Execute();
        pal::ResetResourceStrings();
    }
    script.Uninstall();
}

// A page control and a check list box in each skin.
void SaveListsAndTabs(const std::filesystem::path& folder)
{
    for (int s = 0; s < 3; ++s)
    {
        TForm* form = TForm::CreateNew(Application);
        form->SetPosition(poDesigned);
        form->SetBounds(100, 100, 100, 100);
        form->SetClientSize(TPoint(360, 260));
        form->SetCaption(u"Etykiety");
        auto* pages = testkit::AddControl<TcxPageControl>(form, 0, 0, 360, 260);
        pages->SetAlign(alClient);
        pages->LookAndFeel()->SetSkinName(kSkins[s]);
        for (const char16_t* caption : {u"Etykiety", u"Powiązane tematy", u"Dokumenty"})
        {
            auto* page = make<TcxTabSheet>(form);
            page->SetCaption(caption);
            page->SetPageControl(pages);
        }
        auto* list = testkit::AddControl<TcxCheckListBox>(pages->Pages(0), 12, 12, 300, 180);
        list->SetAlign(alClient);
        list->LookAndFeel()->SetSkinName(kSkins[s]);
        const char16_t* labels[] = {u"Architektura", u"Konstrukcja", u"Instalacje sanitarne",
                                    u"Elektryka",    u"Kolizja",     u"Do sprawdzenia",
                                    u"pilne"};
        for (const char16_t* l : labels)
            list->Items()->Add()->SetText(l);
        // States chosen for the picture: items 1 and 4 checked, 5 grayed, 6 disabled, and item 2
        // selected.
        list->Items()->Items(1)->SetChecked(true);
        list->Items()->Items(4)->SetChecked(true);
        list->Items()->Items(5)->SetState(cbsGrayed);
        list->Items()->Items(6)->SetEnabled(false);
        list->SetItemIndex(2);
        form->Show();
        pal::PumpUntilIdle();
        const std::filesystem::path file = folder / ("dx_check_list_" + std::string(kSkinFiles[s]) + ".png");
        // Captures only the page control's window through SaveSnapshotPng, not a screen rectangle
        // around the form.
        Report(pal::SaveSnapshotPng(pages->Handle(), file.u16string()), file);
        form->Free();
    }
}

} // namespace

// Runs the five series in order; each creates and frees its own forms, and the menu and colour
// dialog series each install and remove their own script.
void SaveDxPictures(const std::filesystem::path& folder)
{
    SaveStateTable(folder);
    SaveBars(folder);
    SaveMenus(folder);
    SaveColorDialogs(folder);
    SaveListsAndTabs(folder);
}
