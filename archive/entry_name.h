#pragma once
// The rule every archive entry name keeps, whoever reads it: a name is data, so it must not look
// like a path to anything that might take it for one.

#include <string_view>

// A name that is not empty, not absolute ('/' first) and holds no control character, DEL,
// backslash or colon (a drive or a scheme). Segments ("..", empty ones) are each reader's own
// rule. For names as stored (UTF-8) and as read (UTF-16).
bool IsPlainEntryName(std::string_view name);
bool IsPlainEntryName(std::u16string_view name);
