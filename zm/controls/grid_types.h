#pragma once
// The grid unit's small types that the cell record needs before the class library's grid exists:
// the draw state of a cell and a rectangle of cells (bounds included).

#include "platform/rtl/sysset.h"

enum TGridDrawStates
{
    gdSelected,
    gdFocused,
    gdFixed,
    gdRowSelected,
    gdHotTrack,
    gdPressed
};
using TGridDrawState = Set<TGridDrawStates, gdSelected, gdPressed>;

struct TGridCoord
{
    int X = 0;
    int Y = 0;
};

struct TGridRect
{
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;
};
