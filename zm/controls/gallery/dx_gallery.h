#pragma once
// The component suite's pictures in the gallery, in each of its three skins.

#include <filesystem>

// Writes dx_*.png into the folder (the application exists already).
void SaveDxPictures(const std::filesystem::path& folder);
