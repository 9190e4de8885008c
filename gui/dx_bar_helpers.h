#pragma once
// Helpers for the suite's bar item links and image lists.

class TdxBarItem;
class TdxBarItemLinks;
class TcxImageList;
class TCanvas;

// From the last link to the first, deletes the item of each link that has one; then clears the links.
void delete_links_with_items(TdxBarItemLinks* links);
// From the last link to the first, deletes each link whose item has an empty component name.
void delete_item_links_without_name(TdxBarItemLinks* links);
// Deletes the link of the item from the links, when there is one.
void remove_item_link_from_item_links(TdxBarItemLinks* links, TdxBarItem* item);
// Draws one image of the list without alpha blending, then gives the list its setting back.
void fast_draw_image(TcxImageList* images, TCanvas* canvas, int x, int y, int index, bool enabled);
