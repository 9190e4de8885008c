#pragma once
// The column grid's header menu and column chooser in the gallery.

#include <filesystem>

// Writes column_grid_header_menu.png and column_chooser_open.png into the folder (the application
// exists already).
void SaveColumnGridPictures(const std::filesystem::path& folder);
