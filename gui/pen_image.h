#pragma once
// The glyph that marks an editable comment's card: an image of the topics window's image list.

class TImageList;

struct PenImage
{
    // Null: no glyph is drawn.
    TImageList* ImageList = nullptr;
    int ImageIndex = -1;
};
