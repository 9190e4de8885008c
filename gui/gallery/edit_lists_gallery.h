#pragma once
// Pictures of the value-list editor in the viewer's three themes: the status list with its default,
// a name being typed, the default menu open, the labels without their default column, and an
// empty list. Part of the gallery program.

#include <filesystem>

#include "platform/testkit/ui_driver.h"

// Writes the pictures into the folder; answers how many.
int SaveEditListsPictures(const std::filesystem::path& folder, testkit::InputDriver& input,
                          testkit::ModalScript& script);
