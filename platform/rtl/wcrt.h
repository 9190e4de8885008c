#pragma once
// The UTF-16 C runtime of the original platform (its wchar_t is 16 bits; ours is char16_t).
// These are overloads beside glibc's wchar_t functions, never replacements. Character classes and
// case mapping follow Unicode (C.UTF-8 tables), not just ASCII.

#include <cstdarg>
#include <cstddef>

size_t wcslen(const char16_t* s);
size_t wcsnlen(const char16_t* s, size_t max);
char16_t* wcscpy(char16_t* dst, const char16_t* src);
char16_t* wcsncpy(char16_t* dst, const char16_t* src, size_t n);
char16_t* wcscat(char16_t* dst, const char16_t* src);
char16_t* wcsncat(char16_t* dst, const char16_t* src, size_t n);
// Bounded copies in the Microsoft style: 0 on success; on overflow the destination becomes ""
// and the result is 34 (ERANGE); with a null argument 22 (EINVAL).
int wcscpy_s(char16_t* dst, size_t size, const char16_t* src);
int wcsncpy_s(char16_t* dst, size_t size, const char16_t* src, size_t count);
int wcscat_s(char16_t* dst, size_t size, const char16_t* src);
int wcscmp(const char16_t* a, const char16_t* b);
int wcsncmp(const char16_t* a, const char16_t* b, size_t n);
int _wcsicmp(const char16_t* a, const char16_t* b);
int _wcsnicmp(const char16_t* a, const char16_t* b, size_t n);
const char16_t* wcschr(const char16_t* s, char16_t c);
char16_t* wcschr(char16_t* s, char16_t c);
const char16_t* wcsrchr(const char16_t* s, char16_t c);
char16_t* wcsrchr(char16_t* s, char16_t c);
const char16_t* wcsstr(const char16_t* s, const char16_t* needle);
char16_t* wcsstr(char16_t* s, const char16_t* needle);
size_t wcsspn(const char16_t* s, const char16_t* accept);
size_t wcscspn(const char16_t* s, const char16_t* reject);
const char16_t* wcspbrk(const char16_t* s, const char16_t* accept);
// malloc'ed copy, released with free; null for null.
char16_t* _wcsdup(const char16_t* s);
char16_t* _wcslwr(char16_t* s);
char16_t* _wcsupr(char16_t* s);
// The number parsers live in pal: overloading the global ones would break the standard library,
// which takes their addresses.
namespace pal
{
long wcstol(const char16_t* s, char16_t** end, int base);
unsigned long wcstoul(const char16_t* s, char16_t** end, int base);
long long wcstoll(const char16_t* s, char16_t** end, int base);
double wcstod(const char16_t* s, char16_t** end);
} // namespace pal
long long _wcstoi64(const char16_t* s, char16_t** end, int base);
unsigned long long _wcstoui64(const char16_t* s, char16_t** end, int base);
int _wtoi(const char16_t* s);
long long _wtoi64(const char16_t* s);
double _wtof(const char16_t* s);

char16_t towlower(char16_t c);
char16_t towupper(char16_t c);
bool iswalpha(char16_t c);
bool iswdigit(char16_t c);
bool iswxdigit(char16_t c);
bool iswspace(char16_t c);
bool iswupper(char16_t c);
bool iswlower(char16_t c);
bool iswalnum(char16_t c);
bool iswpunct(char16_t c);
bool iswcntrl(char16_t c);
bool iswprint(char16_t c);

// Microsoft-convention formatting (see format.h), always bounded and terminated; the result is
// the length, or -1 when the output was cut.
int swprintf(char16_t* buffer, size_t size, const char16_t* fmt, ...);
int vswprintf(char16_t* buffer, size_t size, const char16_t* fmt, va_list args);
int _snwprintf(char16_t* buffer, size_t size, const char16_t* fmt, ...);
int _vsnwprintf(char16_t* buffer, size_t size, const char16_t* fmt, va_list args);
int swprintf_s(char16_t* buffer, size_t size, const char16_t* fmt, ...);
int _snprintf(char* buffer, size_t size, const char* fmt, ...);
int _vsnprintf(char* buffer, size_t size, const char* fmt, va_list args);
int sprintf_s(char* buffer, size_t size, const char* fmt, ...);
int vsprintf_s(char* buffer, size_t size, const char* fmt, va_list args);
