#pragma once
// The custom colours of a colour dialog in a small text file of the user folder: one line
// "ColorA".."ColorP"=value per slot that is not empty, CR LF after each, upper-case hexadecimal
// (alpha, blue, green, red; six digits without the alpha when the dialog has no alpha editing).

#include <array>
#include <optional>
#include <string_view>

#include "platform/dx/dx_color_dialog.h"
#include "platform/rtl/ustring.h"

using CustomColorSlots = std::array<TdxAlphaColor, 16>;

// The slots that a file's text gives. A line counts only when its name is one of the sixteen and
// its value is one to eight hexadecimal digits; the first such line of a slot wins, and a last
// line without its line break (a cut file) only when its value is whole (eight digits, six
// without alpha). Every other slot stays empty.
CustomColorSlots ParseCustomColors(std::string_view text, bool alpha);

// The dialog's list from the file; nullopt (the list left alone) when the file cannot be read.
// Only the first 64 KiB of a larger file are looked at.
std::optional<CustomColorSlots> ReadCustomColorsFile(const UnicodeString& fileName, bool alpha);
// The dialog's list written in clean form; false when the file could not be replaced.
bool WriteCustomColorsFile(const UnicodeString& fileName, TdxColorDialog* dialog);
