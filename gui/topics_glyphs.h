#pragma once
// The topics window's glyphs, drawn in code: `images` (16 x 16) for menus, the pen and the sort
// marks, `imagesNormal` (20 x 20) for the toolbar buttons.

class TcxImageList;
class TComponent;

namespace topics_glyphs
{
// 0 clear filter, 1 pen, 2 comment, 3 go to view, 4 replace view, 5 list, 6 remove topic,
// 7 sorted descending, 8 sorted ascending.
TcxImageList* MakeSmallImages(TComponent* owner);
// 0 go to view, 1 replace view, 2 comment, 3 add, 4 remove, 5 value lists, 6 view menu, 7 settings,
// 8 label, 9 sort, 10 filter with all fields, 11 filter with a restricted set.
TcxImageList* MakeNormalImages(TComponent* owner);
} // namespace topics_glyphs
