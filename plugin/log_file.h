#pragma once
// The BCF import's log: a UTF-8 text file next to the loaded model, appended to, made only when
// the first entry of an import is written. Each import that writes opens its block with two lines
// of underscores and closes it (Close) with two more; each entry is a timestamp line, the text and
// a line of hyphens, all with CR LF.

#include <cstdio>
#include <ctime>
#include <string>

// The extension of a path in lower case, its dot included: the text from the last '.' to the end
// (empty without one); a path holding '|' takes the four characters before its first '|'.
std::u16string GetFileExtensionInLower(const std::u16string& path);
// The part after the last separator ('\' or '/'); with '|', the part after the first '|'; the
// whole path when it holds none of them.
std::u16string GetFileNameWithExtensionW(const std::u16string& path);
std::string utf8_encode(const std::u16string& text);

class LogFile
{
public:
    explicit LogFile(std::u16string model_path);
    ~LogFile();
    LogFile(const LogFile&) = delete;
    LogFile& operator=(const LogFile&) = delete;

    // Writes one entry; the first opens (or makes) the file. Lost when the file cannot be opened.
    void operator<<(const std::u16string& text);
    // Writes the closing separator when the file is open, and closes it.
    void Close();

    // The decimal text, with a leading "0" below 10.
    static std::u16string format(int value);
    // The log of a model: next to it, its extension (from a '.' of the file name only) replaced by
    // "_LOG_BCF.txt", which is appended when the name has none; "" without a model.
    static std::u16string PathFor(const std::u16string& model_path);

    // Where the entries' timestamps come from; tests set a clock of their own.
    static std::time_t (*clock)();

    std::u16string log_path;
    std::FILE* file = nullptr;
    std::u16string model_path;
    std::u16string model_name;

private:
    bool m_closed = false;
};
