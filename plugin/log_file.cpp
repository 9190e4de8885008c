/*
 * Writes the BCF import log through one LogFile per import. The first entry works out the log path
 * from the model path, opens the file for appending and writes the opening separator. Later
 * entries are appended with a timestamp. Close writes the closing separator and sets m_closed,
 * after which entries are dropped. Free helpers give the extension and name of viewer paths,
 * including "archive|member" ones.
 */
#include "plugin/log_file.h"

#include <utility>

#include "platform/rtl/codepage.h"
#include "platform/rtl/file_utils.h"

namespace
{

// The lines that open and close an import's block.
std::u16string Separator()
{
    const std::u16string line(123, u'_');
    return line + u"\r\n" + line + u"\r\n";
}

std::u16string ToLower(std::u16string text)
{
    for (char16_t& c : text)
        if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
    return text;
}

std::time_t SystemClock()
{
    return std::time(nullptr);
}

} // namespace

std::time_t (*LogFile::clock)() = SystemClock;

std::u16string GetFileExtensionInLower(const std::u16string& path)
{
    const size_t bar = path.find(u'|');
    // With '|', the up to four characters before the first '|' are taken. "x.IFC|m" has its bar at
    // 5, so substr(1, 4) gives ".ifc", while "ab|x" gives "ab".
    if (bar != std::u16string::npos) return ToLower(path.substr(bar < 4 ? 0 : bar - 4, bar < 4 ? bar : 4));
    const size_t dot = path.rfind(u'.');
    return dot == std::u16string::npos ? std::u16string() : ToLower(path.substr(dot));
}

std::u16string GetFileNameWithExtensionW(const std::u16string& path)
{
    const size_t bar = path.find(u'|');
    if (bar != std::u16string::npos) return path.substr(bar + 1);
    const size_t separator = path.find_last_of(u"\\/");
    return separator == std::u16string::npos ? path : path.substr(separator + 1);
}

std::string utf8_encode(const std::u16string& text)
{
    // An empty text gives an empty string without calling the converter.
    return text.empty() ? std::string() : pal::ToUtf8(text);
}

LogFile::LogFile(std::u16string path)
    : model_path(std::move(path)), model_name(GetFileNameWithExtensionW(model_path))
{
}

LogFile::~LogFile()
{
    // An import that stopped early leaves its block unclosed, but the file is not left open.
    if (file) std::fclose(file);
}

std::u16string LogFile::format(int value)
{
    std::u16string text;
    for (char c : std::to_string(value))
        text += static_cast<char16_t>(c);
    // 7 becomes "07", while 10 and above are left as they are.
    return value <= 9 ? u"0" + text : text;
}

std::u16string LogFile::PathFor(const std::u16string& model)
{
    // A viewer's "archive|member" path names a file inside the archive: the log goes next to the
    // archive. Only a dot of the file name starts an extension, so "a.b/model" keeps its folder.
    const std::u16string path = model.substr(0, model.find(u'|'));
    if (path.empty()) return std::u16string();
    const size_t separator = path.find_last_of(u"\\/");
    const size_t nameStart = separator == std::u16string::npos ? 0 : separator + 1;
    const size_t dot = path.rfind(u'.');
    // "C:/x/m.ifc|part" is cut to "C:/x/m.ifc", and its dot after the name start gives
    // "C:/x/m_LOG_BCF.txt".
    const size_t end = dot != std::u16string::npos && dot > nameStart ? dot : path.size();
    return path.substr(0, end) + u"_LOG_BCF.txt";
}

void LogFile::operator<<(const std::u16string& text)
{
    // Once closed, the log stays closed, so a late entry cannot reopen the file and start an
    // unclosed block.
    if (m_closed) return;
    if (!file)
    {
        log_path = PathFor(model_path);
        // Without a model path nothing is written and file stays null, so the next entry works out
        // the path again.
        if (log_path.empty()) return;
        // Binary append mode writes the CR LF pairs as they are and adds to an existing log.
        file = std::fopen(pal::RtlPathToNative(UnicodeString(log_path)).c_str(), "ab");
        if (!file) return;
        const std::string opening = utf8_encode(Separator());
        std::fwrite(opening.data(), 1, opening.size(), file);
    }
    const std::time_t now = clock();
    std::tm local{};
    localtime_r(&now, &local);
    // tm_mon starts at 0 and tm_year counts from 1900, hence the +1 and +1900; January prints as
    // "01".
    std::u16string entry = u"[" + format(local.tm_mday) + u"-" + format(local.tm_mon + 1) + u"-" +
                           format(local.tm_year + 1900) + u"    " + format(local.tm_hour) + u":" +
                           format(local.tm_min) + u":" + format(local.tm_sec) + u"]\r\n";
    entry += text + u"\r\n" + std::u16string(122, u'-') + u"\r\n";
    const std::string bytes = utf8_encode(entry);
    std::fwrite(bytes.data(), 1, bytes.size(), file);
}

void LogFile::Close()
{
    // Close before any entry does nothing and leaves m_closed unset, so a later entry still opens
    // the file.
    if (!file || m_closed) return;
    const std::string closing = utf8_encode(Separator());
    std::fwrite(closing.data(), 1, closing.size(), file);
    std::fclose(file);
    file = nullptr;
    m_closed = true;
}
