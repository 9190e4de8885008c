#pragma once
// The column grid's two maps between column ids (rows of the form's column table) and display
// positions, with the last visible width of every id; and the rule by which several columns
// share a grid's free width.

#include <vector>

class ColumnIdMap
{
public:
    // Identity maps for widths.size() columns; every id remembers its present width.
    void Reset(const std::vector<int>& widths);
    int Count() const { return static_cast<int>(posToColId.size()); }
    // -1 outside 0..Count()-1.
    int IdAt(int pos) const;
    int PosOf(int id) const;
    // The last visible width of an id; 0 for an unknown id.
    int WidthOf(int id) const;
    void SetWidthOf(int id, int width);
    // Swaps the ids shown at two positions; nothing for a position out of range.
    void Exchange(int p1, int p2);

    std::vector<int> posToColId;   // at p: the id shown at position p
    std::vector<int> colIdToPos;   // at id: its position
    std::vector<int> colWidthById; // at id: its last width while visible
};

// Widths of n columns sharing width - used: each gets the share (at least minWidth), the last
// what is left after the others (at least minWidth). Empty for n <= 0.
std::vector<int> ShareFreeWidth(int width, int used, int n, int minWidth);
