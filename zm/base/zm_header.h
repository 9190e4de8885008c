#pragma once
// ZM_HEADER: the fixed 293-byte header of the library's own files (little-endian, no padding),
// and the functions that open, create, test and close such files while keeping the open counter.
// Failures answer -1 or false and leave their code in zm_file_error.

#include <cstdint>

constexpr unsigned ZM_HEADER_SIZE = 293;
constexpr int ZM_HEADER_NAME_SIZE = 19;
constexpr int ZM_HEADER_NOTICE_SIZE = 30;
constexpr int ZM_HEADER_DESC_LINES = 4;
constexpr int ZM_HEADER_DESC_LINE = 56;

// Flags byte: the body behind the header is compressed.
constexpr uint8_t ZM_HEADER_COMPRESSED = 0x80;

// Test flags.
constexpr int ZM_TEST_KIND = 1;
constexpr int ZM_TEST_VERSION = 2;
constexpr int ZM_TEST_IN_USE = 4;

// Open modes: bits 0-1 the row, bit 3 keeps the opening out of the open counter.
constexpr int ZM_MODE_RW = 0;           // read and write, deny none
constexpr int ZM_MODE_RW_EXCLUSIVE = 1; // read and write, deny read and write
constexpr int ZM_MODE_READ = 2;         // read only, deny write
constexpr int ZM_MODE_READ_SHARED = 3;  // read only, deny none; never counted
constexpr int ZM_MODE_NOT_COUNTED = 8;

// Codes of zm_file_error.
enum
{
    ZM_FILE_OK = 0,
    ZM_FILE_FAILED = -1,
    ZM_FILE_NOT_HEADER = -2,
    ZM_FILE_WRONG_KIND = -3,
    ZM_FILE_WRONG_VERSION = -4,
    ZM_FILE_WRONG_VERSION_IN_USE = -5,
    ZM_FILE_IN_USE = -6,
    ZM_FILE_ACCESS_DENIED = -7,
    ZM_FILE_NOT_READ_WRITE = -9,
    ZM_FILE_TOO_MANY = -10,
    ZM_FILE_NOT_FOUND = -11,
};

typedef unsigned char ZMFL_type;
// The description unpacked: at most 223 characters and the terminator.
typedef char ZMFL_HDR_STRING[224];

extern int zm_file_error;

#pragma pack(push, 1)
struct ZM_HEADER
{
    char magic[2];
    ZMFL_type kind;
    int16_t version;
    int16_t sub_version;
    uint8_t open_counter;
    uint8_t flags;
    char name[ZM_HEADER_NAME_SIZE];
    char notice[ZM_HEADER_NOTICE_SIZE];
    uint8_t reserved[9];
    uint16_t ext_size;
    char desc[ZM_HEADER_DESC_LINES][ZM_HEADER_DESC_LINE];

    ZM_HEADER();
    ZM_HEADER(ZMFL_type fileKind, int fileVersion, const char* fileName);
    void init();
    unsigned size_of_ex() const { return ZM_HEADER_SIZE + ext_size; }
    static void set_defaults(int version, int subVersion, const char* fileName);

    static int16_t m_default_vers;
    static int16_t m_default_sub_vers;
    static char m_default_name[ZM_HEADER_NAME_SIZE + 1];
};
#pragma pack(pop)
static_assert(sizeof(ZM_HEADER) == ZM_HEADER_SIZE, "the header is 293 bytes on disk");

// The maker's name that has_zembrel_word looks for, and the notice new headers carry.
extern const char* const ZM_MAKER_NAME;
extern const char* const ZM_MAKER_NOTICE;

int get_header_version(const ZM_HEADER* header);
bool has_zembrel_word(const ZM_HEADER* header);
int test_zm_header(const ZM_HEADER* header, int testFlags, int version, ZMFL_type kind);
int zmfl_compare_version(int version1, int subVersion1, int version2, int subVersion2);

int mmsm_create_zm_file(const char16_t* name, int memoryKind, ZM_HEADER* header, int version, ZMFL_type kind);
int mmsm_open_zm_file(const char16_t* name, int memoryKind, int mode, ZM_HEADER* header, int testFlags,
                      int version, ZMFL_type kind);
int close_zm_file(int h);
int zmfl_check_file(const char16_t* name, int testFlags, ZMFL_type kind);
int zmfl_get_access(int h);
int get_zm_header(const char16_t* name, ZM_HEADER* header, int testFlags, ZMFL_type kind);
int get_zm_header(int h, ZM_HEADER* header, int testFlags, ZMFL_type kind);
int set_zm_header_vers(int h, int version);
bool read_zm_header_desc(int h, ZM_HEADER* header);
bool write_zm_header_desc(int h, const ZM_HEADER* header);
bool zmfl_get_zm_header_desc(const char16_t* name, ZMFL_HDR_STRING out);
char* zmfl_get_zm_header_desc(const char16_t* name);
bool zmfl_set_zm_header_desc(const char16_t* name, const char* text);
void zmfl_pack_header_description(char out[ZM_HEADER_DESC_LINES][ZM_HEADER_DESC_LINE], const char* text);
void zmfl_unpack_header_description(ZMFL_HDR_STRING out,
                                    const char desc[ZM_HEADER_DESC_LINES][ZM_HEADER_DESC_LINE]);
char* strdup_full_header_description(const ZM_HEADER* header);
void zmfl_put_filename_into_header_dsc(ZM_HEADER* header, const char16_t* path);
