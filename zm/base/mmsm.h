#pragma once
// Memory-buffered files: a file worked on directly (pass-through) or as an image held in memory
// and written back on request, and the library's compressed container (the 293-byte header, an
// extension block, a body stored as one zlib stream). Named by the zmfl handle they stand on.
// Used from one thread.

#include <cstdint>

// Kinds of a memory-buffered file.
enum MMSM_FILE_type
{
    MMSM_UNUSED = 0,
    MMSM_PASS_THROUGH = 1, // every operation goes to the zmfl file
    MMSM_MEMORY = 2,       // the whole file in memory
    MMSM_CONTAINER = 3,    // header, extension and plain body in memory; the body compressed on disk
};

// An image never grows beyond mmsm_image_limit (a larger one raises std::bad_alloc, a larger
// container body does not open); MMSM_MAX_IMAGE unless a program lowers it.
constexpr uint64_t MMSM_MAX_IMAGE = 1ull << 30;
extern uint64_t mmsm_image_limit;
// XORed into the first four bytes (a little-endian word) of a compressed body.
constexpr uint32_t MMSM_BODY_MASK = 0x5A3C96E1u;
// Images grow in steps of this size.
constexpr uint64_t MMSM_IMAGE_STEP = 8192;

struct MMSM_RECORD
{
    int kind;
    uint64_t position;
    unsigned char* image;
    uint64_t length;
    uint64_t allocated;
    bool dirty;
    bool changed;
};

// Progress of mmsm_copy_file_h_h: the bytes of the chunk just copied; false stops the copy.
typedef bool (*MMSM_PROGRESS)(unsigned count, void* data);

int mmsm_open(const char16_t* name, int kind, int flags, int pmode);
int mmsm_sopen(const char16_t* name, int kind, int flags, int shflags, int pmode);
bool mmsm_close(int h);
// Writes a dirty image back (a container always compressed); false when that failed, and the
// file on disk is then as it was before.
bool mmsm_save_file(int h);
void mmsm_change_file_handle(int dst, int src);

int mmsm_read(int h, void* buffer, unsigned count);
int mmsm_lread(int h, uint64_t offset, void* buffer, unsigned count);
int mmsm_read__(int h, void* buffer, unsigned count);
int mmsm_write(int h, const void* data, unsigned count);
int mmsm_lwrite(int h, uint64_t offset, const void* data, unsigned count);
int mmsm_write__(int h, const void* data, unsigned count);
uint64_t mmsm_lseek(int h, uint64_t offset, int origin);
uint64_t mmsm_lseek__(int h, uint64_t offset, int origin);
uint64_t mmsm_filelength(int h);
int mmsm_chsize(int h, uint64_t length);
void mmsm_realoc(int h, uint64_t size);
// Null when the offset lies beyond the image.
unsigned char* mmsm_get_file_buffer(int h, uint64_t offset);
// count bytes in place at the position, which moves past them; null (and no move) when fewer
// than count bytes are left.
unsigned char* mmsm_get_mem_buff(int h, uint64_t count);
void mmsm_commit_file(int h);
void mmsm_set_dirty(int h);
void mmsm_set_clean(int h);
bool mmsm_is_dirty(int h);
bool mmsm_changed_lastly(int h);
bool mmsm_is_clean(int h);
bool mmsm_was_changed(int h);
void mmsm_set_changed(int h, bool changed);
// 0 success, 1 a short write, 2 a failed read, 4 stopped by the callback.
int mmsm_copy_file_h_h(int dst, int src, MMSM_PROGRESS progress, void* data);
uint64_t zmfl_expand_file(int h, uint64_t extra);
bool calc_file_checksum_uint32(int h, uint64_t start, uint32_t* sum);

// The container's body: compressing an image into a file, decompressing on open.
bool mmsm_zip(int dst, int src);
bool mmsm_unzip(int h);

// The record of a handle (null when there is none), for the typed accessors.
MMSM_RECORD* mmsm_record(int h);
