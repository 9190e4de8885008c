#pragma once
// How a document being read writes its dates and reals. Everything written now holds ISO 8601
// dates and reals with a '.'; the first own documents (no Version, or 1) held both in the user's
// locale. BCF documents always hold ISO 8601 dates.

struct DocumentDialect
{
    bool iso8601Dates = true;
    bool dotFloats = true;
};

// The dialect of an own document of that Version.
constexpr DocumentDialect OwnDocumentDialect(int version)
{
    return {version >= 2, version >= 2};
}
