#pragma once
// The gallery's pictures of the topics window's dialogs: the check-list picker, the
// document-reference editor and the two colour dialogs, each in the viewer's three themes.

#include <filesystem>
#include <functional>

#include "platform/testkit/ui_driver.h"

// setTheme switches the viewer's theme (2 dark, 1 blue, 0 white); answers the pictures written.
int DialogPictures(const std::filesystem::path& folder, testkit::InputDriver& input,
                   testkit::ModalScript& script, const std::function<void(int theme)>& setTheme);
