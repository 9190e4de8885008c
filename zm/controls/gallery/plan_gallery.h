#pragma once
// The plan chart's pictures in the gallery.

#include <filesystem>

// Writes plan_*.png into the folder (the application exists already).
void SavePlanPictures(const std::filesystem::path& folder);
