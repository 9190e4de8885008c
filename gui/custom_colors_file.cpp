/*
 * Reads and writes the colour dialog's custom colours file, which holds lines such as "ColorA=hex"
 * through "ColorP=hex". ParseCustomColors splits the text on CR, LF or CRLF, keeps the first valid
 * line for each of the 16 slots, and leaves the other slots value-initialised.
 * ReadCustomColorsFile reads at most 64 KiB and returns nothing if opening or reading throws.
 * WriteCustomColorsFile lets the dialog rewrite its list in its own form, then replaces the file's
 * contents with that list's text.
 */
#include "gui/custom_colors_file.h"

#include <string>

#include "platform/rtl/classes.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/file_stream.h"
#include "platform/win32/safe_replace.h"

namespace
{

// Bytes past this limit are never read, so a line cut at the limit reaches the parser as
// unterminated.
constexpr int64_t kMaxFileBytes = 64 * 1024;

std::string_view Trim(std::string_view s)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
        s.remove_suffix(1);
    return s;
}

// The slot a name stands for ("ColorA" .. "ColorP", any case), or -1.
int SlotOf(std::string_view name)
{
    // "color" plus one letter is exactly 6 characters.
    if (name.size() != 6) return -1;
    static constexpr std::string_view prefix = "color";
    for (size_t i = 0; i < prefix.size(); ++i)
        if ((name[i] | 0x20) != prefix[i]) return -1;
    const int letter = (name[5] | 0x20) - 'a';
    // Letters a through p map to slots 0 through 15; "q" would give 16 and is rejected.
    return letter >= 0 && letter < 16 ? letter : -1;
}

bool IsHex(std::string_view s)
{
    for (char c : s)
        if (!((c >= '0' && c <= '9') || ((c | 0x20) >= 'a' && (c | 0x20) <= 'f'))) return false;
    return true;
}

} // namespace

CustomColorSlots ParseCustomColors(std::string_view text, bool alpha)
{
    CustomColorSlots slots{};
    bool taken[16] = {};
    // A full value is 8 hex digits when alpha is included and 6 without it.
    const size_t wholeValue = alpha ? 8 : 6;
    size_t pos = 0;
    while (pos < text.size())
    {
        const size_t end = text.find_first_of("\r\n", pos);
        const bool terminated = end != std::string_view::npos;
        const std::string_view line = text.substr(pos, terminated ? end - pos : std::string_view::npos);
        pos = terminated ? end + 1 : text.size();
        // CRLF counts as a single line break; a lone CR or a lone LF each end a line too.
        if (terminated && text[end] == '\r' && pos < text.size() && text[pos] == '\n') ++pos;

        const size_t equals = line.find('=');
        if (equals == std::string_view::npos) continue;
        const int slot = SlotOf(Trim(line.substr(0, equals)));
        const std::string_view value = Trim(line.substr(equals + 1));
        // A later line for a slot that is already taken is ignored, as is a value longer than 8
        // digits or one containing non-hex characters.
        if (slot < 0 || taken[slot] || value.empty() || value.size() > 8 || !IsHex(value)) continue;
        // The last line without a line break may have been cut off, so it is accepted only at full
        // width. Example: with alpha false, "ColorA=12345" at the end is skipped, but the same
        // line followed by a newline is taken.
        if (!terminated && value.size() < wholeValue) continue;
        taken[slot] = true;
        slots[static_cast<size_t>(slot)] =
            pal::DxParseCustomColor(UnicodeString(value.data(), static_cast<int>(value.size())));
    }
    return slots;
}

std::optional<CustomColorSlots> ReadCustomColorsFile(const UnicodeString& fileName, bool alpha)
{
    std::string bytes;
    try
    {
        TFileStream stream(fileName, fmOpenRead | fmShareDenyNone);
        // Larger files are cut to the first 64 KiB.
        const int64_t size = std::min<int64_t>(stream.Size(), kMaxFileBytes);
        bytes.resize(static_cast<size_t>(size));
        if (size > 0) stream.ReadBuffer(bytes.data(), static_cast<int>(size));
    }
    catch (const Exception&)
    {
        return std::nullopt;
    }
    return ParseCustomColors(bytes, alpha);
}

bool WriteCustomColorsFile(const UnicodeString& fileName, TdxColorDialog* dialog)
{
    // The list as the dialog writes it, whatever was put into it by hand.
    dialog->WriteCustomColors(dialog->ReadCustomColors());
    // The dialog's list text is converted to an AnsiString, and those bytes become the new file
    // contents.
    const AnsiString text(dialog->CustomColors()->Text());
    return pal::ReplaceFileContents(fileName.u16(), text.c_str(), static_cast<size_t>(text.Length()));
}
