#pragma once
// The tree grid's pictures in the gallery.

#include <filesystem>

// Writes tree_grid_*.png into the folder (the application exists already).
void SaveTreeGridPictures(const std::filesystem::path& folder);
