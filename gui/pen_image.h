#pragma once
// The glyph that marks an editable comment's card: an image of the topics window's image list.

class TImageList;

struct PenImage
{
    // Null until the topics window sets its image list.
    static TImageList* ImageList;
    // -1 until the topics window sets it.
    static int ImageIndex;
};
