/*
 * Wraps a Win32 FindFirstFileW/FindNextFileW search. The constructor starts the search and moves
 * on to the first acceptable entry, and Next skips entries until one passes Accept. The accessors
 * read the current WIN32_FIND_DATAW record and answer null, -1 or 0 once nothing is found. The
 * search handle lives until the destructor closes it.
 */
#include "zm/base/find_file.h"

#include "platform/win32/windows.h"

namespace
{
constexpr DWORD kSpecial =
    FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_VOLUME_LABEL | FILE_ATTRIBUTE_DIRECTORY;

bool LocalLastWrite(const WIN32_FIND_DATAW& r, SYSTEMTIME* st)
{
    FILETIME local{};
    // The stored time is UTC; it is moved to local time before being split into fields, and both
    // conversions must succeed or the output is left untouched.
    return FileTimeToLocalFileTime(&r.ftLastWriteTime, &local) && FileTimeToSystemTime(&local, st);
}
} // namespace

Find_File::Find_File(const UnicodeString& pattern, int attributes)
    : m_record(std::make_unique<WIN32_FIND_DATAW>()), m_attributes(attributes)
{
    HANDLE h = FindFirstFileW(pattern.c_str(), m_record.get());
    if (h == INVALID_HANDLE_VALUE) return;
    m_search = h;
    // The first entry may be rejected, for example a hidden file, so the search goes on at once.
    m_found = Accept() || Next();
}

Find_File::~Find_File()
{
    if (m_search) FindClose(m_search);
}

bool Find_File::Accept() const
{
    // An entry passes when each special attribute it carries is also in m_attributes. With
    // attributes 0x10, a hidden folder (0x12) still fails on its hidden bit.
    return (m_record->dwFileAttributes & kSpecial & ~static_cast<DWORD>(m_attributes)) == 0;
}

bool Find_File::Next()
{
    // m_found is cleared first, so an exhausted or failed search leaves every accessor returning
    // its empty value.
    m_found = false;
    if (!m_search) return false;
    while (FindNextFileW(m_search, m_record.get()))
        if (Accept()) return m_found = true;
    return false;
}

const char16_t* Find_File::get_name() const
{
    return m_found ? m_record->cFileName : nullptr;
}

int Find_File::get_size() const
{
    return m_found ? static_cast<int>(m_record->nFileSizeLow) : -1;
}

int Find_File::get_attributes() const
{
    return m_found ? static_cast<int>(m_record->dwFileAttributes) : 0;
}

bool Find_File::IsDirectory() const
{
    return m_found && (m_record->dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY);
}

void Find_File::GetDate(ZM_DATE* date) const
{
    SYSTEMTIME st{};
    if (!date || !m_found || !LocalLastWrite(*m_record, &st)) return;
    date->da_year = st.wYear;
    date->da_mon = static_cast<unsigned char>(st.wMonth);
    date->da_day = static_cast<unsigned char>(st.wDay);
}

void Find_File::GetTime(ZM_TIME* time) const
{
    SYSTEMTIME st{};
    if (!time || !m_found || !LocalLastWrite(*m_record, &st)) return;
    time->ti_hour = static_cast<unsigned char>(st.wHour);
    time->ti_min = static_cast<unsigned char>(st.wMinute);
    time->ti_sec = static_cast<unsigned char>(st.wSecond);
    time->ti_hund = static_cast<unsigned char>(st.wMilliseconds / 10);
}
