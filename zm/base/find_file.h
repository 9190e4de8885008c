#pragma once
// One file search in progress. A match is an entry that fits the wildcard pattern and whose
// special attributes (hidden, system, volume label, directory) are all in the given set: with 0
// only plain files are found, with 0x10 folders too.

#include <memory>

#include "platform/rtl/ustring.h"

struct WIN32_FIND_DATAW;

// A date and a time of a file's last write (local time).
struct ZM_DATE
{
    int da_year;
    unsigned char da_day;
    unsigned char da_mon;
};

struct ZM_TIME
{
    unsigned char ti_min;
    unsigned char ti_hour;
    unsigned char ti_hund;
    unsigned char ti_sec;
};

class Find_File
{
public:
    Find_File(const UnicodeString& pattern, int attributes);
    Find_File(const Find_File&) = delete;
    Find_File& operator=(const Find_File&) = delete;
    virtual ~Find_File();

    bool Next();
    bool found() const { return m_found; }
    // Without folder; null when nothing is found.
    const char16_t* get_name() const;
    // The low 32 bits of the size; -1 when nothing is found.
    int get_size() const;
    int get_attributes() const;
    bool IsDirectory() const;
    void GetDate(ZM_DATE* date) const;
    // The hundredths are the milliseconds divided by ten.
    void GetTime(ZM_TIME* time) const;

private:
    bool Accept() const;

    std::unique_ptr<WIN32_FIND_DATAW> m_record;
    void* m_search = nullptr;
    int m_attributes;
    bool m_found = false;
};
