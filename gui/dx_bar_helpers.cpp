/*
 * Helpers over the suite's bar item links and image lists. Three of them remove links, and one of
 * those also frees the linked items. They walk from the last link to the first, so a deletion
 * never shifts an index still to be visited. The fourth draws one image with alpha blending
 * switched off for that call only.
 */
#include "gui/dx_bar_helpers.h"

#include "platform/dx/cx_image_list.h"
#include "platform/dx/dx_bar_item.h"
#include "platform/dx/dx_bar_item_links.h"

void delete_links_with_items(TdxBarItemLinks* links)
{
    for (int i = links->Count() - 1; i >= 0; --i)
    {
        // An item deletes its links as it goes, so the index is checked again.
        if (i >= links->Count()) continue;
        if (TdxBarItem* item = links->Items(i)->Item()) item->Free();
    }
    // Clear drops the links that had no item to free, and any still left.
    links->Clear();
}

void delete_item_links_without_name(TdxBarItemLinks* links)
{
    for (int i = links->Count() - 1; i >= 0; --i)
    {
        TdxBarItem* item = links->Items(i)->Item();
        if (item && item->Name().IsEmpty()) links->Delete(i);
    }
}

void remove_item_link_from_item_links(TdxBarItemLinks* links, TdxBarItem* item)
{
    if (TdxBarItemLink* link = links->FindByItem(item)) links->Delete(links->IndexOf(link));
}

void fast_draw_image(TcxImageList* images, TCanvas* canvas, int x, int y, int index, bool enabled)
{
    const bool blending = images->AlphaBlending();
    images->SetAlphaBlending(false);
    try
    {
        images->Draw(canvas, x, y, index, enabled);
    }
    catch (...)
    {
        // The old setting is restored before the exception goes on, as it is after a normal draw.
        images->SetAlphaBlending(blending);
        throw;
    }
    images->SetAlphaBlending(blending);
}
