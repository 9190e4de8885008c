#pragma once
// The 3D label of a topic: a point on an object, the object's IFC GUID, a custom text (empty: the
// title and the first description line are shown) and the bottom flag handed to draw_label.

#include "platform/rtl/ustring.h"

struct Tooltip
{
    double X = 0;
    double Y = 0;
    double Z = 0;
    UnicodeString IfcGuid;
    UnicodeString Text;
    bool Bottom = false;
};
