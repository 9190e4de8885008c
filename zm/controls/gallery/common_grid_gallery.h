#pragma once
// The common grid's pictures in the gallery.

#include <filesystem>

// Writes common_grid_*.png into the folder (the application exists already).
void SaveCommonGridPictures(const std::filesystem::path& folder);
