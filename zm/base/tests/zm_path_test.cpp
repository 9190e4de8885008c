/*
 * Exercises the char16_t path helpers. These split a path into drive, folder, name and extension
 * and merge it back, append separators, swap names or extensions, add or drop folders, and clean
 * up "." and ".." steps. Inputs mix backslashes and slashes, and the helpers add a forward slash
 * wherever they append a separator. The file tests run in a temporary folder, and their fixture
 * saves and restores the process-wide current directory because several helpers change it.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "platform/testkit/temp_folder.h"
#include "platform/win32/windows.h"
#include "zm/base/zm_path.h"

namespace
{

using U = std::u16string;

TEST(ZmPath, SplitTable)
{
    struct Case
    {
        const char16_t* path;
        const char16_t *drive, *dir, *name, *ext;
    } cases[] = {
        {u"C:\\a\\b\\file.txt", u"C:", u"\\a\\b\\", u"file", u".txt"},
        {u"C:/a/file", u"C:", u"/a/", u"file", u""},
        {u"rel\\x.tar.gz", u"", u"rel\\", u"x.tar", u".gz"},
        {u"a\\..", u"", u"a\\..", u"", u""},
        {u".", u"", u".", u"", u""},
        {u"C:name", u"C:", u"", u"name", u""},
        {u"", u"", u"", u"", u""},
    };
    // The extension starts at the last dot of the name, so "x.tar.gz" keeps "x.tar" as its name. A
    // final "." or ".." with no separator after it is treated as folder text, and a drive without
    // a separator leaves the folder empty.
    for (const Case& c : cases)
    {
        ZM_PATH_PARTS p = split_path(c.path);
        EXPECT_EQ(p.drive, c.drive);
        EXPECT_EQ(p.dir, c.dir);
        EXPECT_EQ(p.name, c.name);
        EXPECT_EQ(p.ext, c.ext);
    }
    char16_t out[ZM_MAX_PATH];
    // merge_path adds a colon after the drive, a slash after the folder and a dot before the
    // extension, so "C", "\dir", "f", "txt" gives "C:\dir/f.txt"; null parts are skipped.
    EXPECT_EQ(U(merge_path(out, u"C", u"\\dir", u"f", u"txt")), u"C:\\dir/f.txt");
    EXPECT_EQ(U(merge_path(out, nullptr, nullptr, u"f", nullptr)), u"f");
    U longName(400, u'x');
    // A 400-character name is cut to 255 characters.
    EXPECT_EQ(split_path(longName.c_str()).name.size(), 255u);
}

TEST(ZmPath, StringHelpers)
{
    char16_t out[ZM_MAX_PATH];
    char16_t p[ZM_MAX_PATH] = u"C:\\dir";
    // to_path appends a slash in place unless the path already ends in a separator, and an empty
    // path becomes "/".
    EXPECT_EQ(U(to_path(p)), u"C:\\dir/");
    EXPECT_EQ(U(to_path(p)), u"C:\\dir/"); // already ends in a separator
    char16_t empty[ZM_MAX_PATH] = u"";
    EXPECT_EQ(U(to_path(empty)), u"/");
    // normalize_path does the same, but writes into a separate buffer.
    EXPECT_EQ(U(normalize_path(out, u"x\\y")), u"x\\y/");

    struct Change
    {
        const char16_t *path, *name, *ext, *result;
    } changes[] = {
        {u"C:\\d\\f.txt", nullptr, u".bak", u"C:\\d\\f.bak"},
        {u"C:\\d\\f.txt", u"", nullptr, u"C:\\d\\.txt"},
        {u"C:\\d\\f.txt", u"g", u"", u"C:\\d\\g"},
        {u"f", nullptr, u"x", u"f.x"},
    };
    // A null name or extension keeps the old part and an empty one removes it; an extension
    // without a dot gets one, so "f" with "x" gives "f.x".
    for (const Change& c : changes)
        EXPECT_EQ(U(change_file_and_ext(out, c.path, c.name, c.ext)), c.result);

    // add_dir inserts the new folder between the path's folder and its file name.
    EXPECT_EQ(U(add_dir(out, u"C:\\a\\f.txt", u"b\\")), u"C:\\a\\b\\f.txt");
    char16_t removed[ZM_MAX_PATH];
    // del_dir drops the last folder and stores its name without separators. With a trailing
    // separator, the last folder is the one before it, and a path with no folder comes back
    // unchanged, with a null output allowed.
    EXPECT_EQ(U(del_dir(out, u"C:\\a\\b\\f.txt", removed)), u"C:\\a\\f.txt");
    EXPECT_EQ(U(removed), u"b");
    char narrow[ZM_MAX_PATH], gone[ZM_MAX_PATH];
    EXPECT_STREQ(del_dir(narrow, "C:\\a\\b\\c\\", gone), "C:\\a\\b\\");
    EXPECT_STREQ(gone, "c");
    EXPECT_STREQ(del_dir(narrow, "f.txt", nullptr), "f.txt");

    struct Extract
    {
        int flags;
        const char16_t* result;
    } extracts[] = {{3, u"C:\\a\\b\\"},       {4, u"f"}, {12, u"f.txt"}, {1, u"C:"},
                    {15, u"C:\\a\\b\\f.txt"}, {0, u""}};
    // The flags combine 1 for drive, 2 for folder, 4 for name and 8 for extension: 3 gives
    // "C:\a\b\", 12 gives "f.txt" and 0 gives an empty string.
    for (const Extract& e : extracts)
        EXPECT_EQ(U(extract_from_path(out, u"C:\\a\\b\\f.txt", e.flags)), e.result) << e.flags;
    EXPECT_EQ(U(extract_from_path(nullptr, u"C:\\a\\f.txt", 8)), u".txt"); // the static buffer

    char16_t f[] = u"C:\\a/b\\name.ext";
    // The pointer lands just after the last separator of either kind. A null or empty path gives
    // null, and a path with no separator gives the path itself.
    EXPECT_EQ(U(get_file_name_ptr(f)), u"name.ext");
    EXPECT_EQ(get_file_name_ptr(static_cast<char16_t*>(nullptr)), nullptr);
    char16_t blank[] = u"";
    EXPECT_EQ(get_file_name_ptr(blank), nullptr);
    char16_t plain[] = u"x";
    EXPECT_EQ(get_file_name_ptr(plain), plain);

    char16_t bad[] = u"a\nb\rc\"d/e:f<g>h?i\\j|k*l";
    // Line breaks, quotes, slashes, colons, angle brackets, question marks and bars each become an
    // underscore in place.
    EXPECT_EQ(U(strip_invalid_chars(bad)), u"a_b_c_d_e_f_g_h_i_j_k*l"); // the asterisk stays
    EXPECT_EQ(strip_invalid_chars(nullptr), nullptr);

    char16_t wide[8];
    // path_ansi_to_wide converts code-page bytes and returns the number of characters written,
    // here four for four bytes.
    EXPECT_EQ(path_ansi_to_wide(wide,
                                "\xA3\xF3"
                                "d\x9F",
                                8),
              4);
    EXPECT_EQ(U(wide), u"Łódź");
    // The size counts the terminator, so a size of 4 stores three characters and returns 3.
    EXPECT_EQ(path_ansi_to_wide(wide, "abcdefghijk", 4), 3);
    EXPECT_EQ(U(wide), u"abc");
}

TEST(ZmPath, RepairePath)
{
    struct Case
    {
        const char16_t *in, *out;
    } cases[] = {
        {u"C:\\a\\b\\..\\c\\.\\d\\", u"C:\\a\\c\\d\\"},
        {u"\\..\\x\\", u"\\..\\x\\"}, // no folder in front: the step stays
        {u"/a/b/../../c/", u"/c/"},
        {u"a\\..\\b\\", u"b\\"},
        {u"C:\\..\\x\\", u"C:\\..\\x\\"},
        {u"\\a\\..", u"\\a\\.."}, // a step at the very end without a separator stays
        {u"\\a\\.\\.\\b", u"\\a\\b"},
    };
    // repaire_path drops every "." step and every folder followed by a ".." step, repeatedly, so
    // "/a/b/../../c/" becomes "/c/". A ".." with no folder before it, right after a drive or root,
    // is left as written.
    for (const Case& c : cases)
    {
        char16_t p[ZM_MAX_PATH];
        // The input is copied first because repaire_path edits its argument in place.
        std::char_traits<char16_t>::copy(p, c.in, std::char_traits<char16_t>::length(c.in) + 1);
        EXPECT_EQ(U(repaire_path(p)), c.out) << pal::ToUtf8(c.in);
    }
}

class ZmPathFiles : public TempFolder
{
protected:
    void SetUp() override
    {
        TempFolder::SetUp();
        // The current directory belongs to the whole process, so it is saved here and put back in
        // TearDown.
        ASSERT_GT(GetCurrentDirectoryW(ZM_MAX_PATH, m_saved), 0u);
    }
    void TearDown() override
    {
        SetCurrentDirectoryW(m_saved);
        TempFolder::TearDown();
    }
    U Cwd()
    {
        char16_t buf[ZM_MAX_PATH];
        GetCurrentDirectoryW(ZM_MAX_PATH, buf);
        return buf;
    }
    char16_t m_saved[ZM_MAX_PATH];
};

TEST_F(ZmPathFiles, CurrentFolderHelpers)
{
    ASSERT_EQ(mkdir(L("sub").c_str(), 0777), 0);
    // change_dir accepts a trailing backslash; an empty path returns 0 and a missing folder
    // returns -1.
    EXPECT_EQ(change_dir(W("sub\\").c_str()), 0);
    EXPECT_EQ(Cwd(), pal::DecodeCodePage(65001, L("sub")));
    char16_t out[ZM_MAX_PATH];
    EXPECT_EQ(U(get_current_dir(out)), pal::DecodeCodePage(65001, L("sub") + "/"));
    EXPECT_EQ(change_dir(u""), 0);
    EXPECT_EQ(change_dir(W("missing").c_str()), -1);
    Put("file.txt", "x");
    EXPECT_EQ(set_current_dir(W("file.txt").c_str()), 0); // a file's path: its folder
    EXPECT_EQ(Cwd(), pal::DecodeCodePage(65001, m_dir));
    // A bare name or an empty path also returns 0.
    EXPECT_EQ(set_current_dir(u"name.only"), 0);
    EXPECT_EQ(set_current_dir(u""), 0);

    char16_t rel[ZM_MAX_PATH] = u"sub";
    // extend_path_to_current prefixes a relative path with the current folder, resolves ".." steps
    // and ends the path with a slash; rooted and drive paths only get the slash.
    EXPECT_EQ(U(extend_path_to_current(rel)), pal::DecodeCodePage(65001, m_dir + "/sub/"));
    char16_t up[ZM_MAX_PATH] = u"sub\\..\\other";
    EXPECT_EQ(U(extend_path_to_current(up)), pal::DecodeCodePage(65001, m_dir + "/other/"));
    char16_t rooted[ZM_MAX_PATH] = u"\\x\\y";
    EXPECT_EQ(U(extend_path_to_current(rooted)), u"\\x\\y/");
    char16_t full[ZM_MAX_PATH] = u"C:\\a\\..\\b";
    EXPECT_EQ(U(extend_path_to_current(full)), u"C:\\a\\..\\b/"); // already absolute: unchanged
    char16_t file[ZM_MAX_PATH] = u"sub\\f.txt";
    // The file variant joins the current folder and the relative name with a slash, and leaves the
    // name's own separators as they are.
    EXPECT_EQ(U(extend_filename_to_current_path(file)), pal::DecodeCodePage(65001, m_dir + "/sub\\f.txt"));

    // Drive number 0 and letter c report ready, while a digit does not.
    EXPECT_TRUE(drive_nb_ready(0));
    EXPECT_TRUE(drive_ready(u'c'));
    EXPECT_FALSE(drive_ready(u'1'));
    // check_full_name_ready accepts UNC, drive-rooted and slash-rooted paths, and rejects relative
    // and drive-relative ones.
    EXPECT_TRUE(check_full_name_ready(u"\\\\server\\share"));
    EXPECT_TRUE(check_full_name_ready(u"C:\\dir\\f"));
    EXPECT_TRUE(check_full_name_ready(u"/abs/f"));
    EXPECT_FALSE(check_full_name_ready(u"rel\\f"));
    EXPECT_FALSE(check_full_name_ready(u"C:f"));
    char16_t letter = 0;
    EXPECT_FALSE(find_cd_rom(&letter));
}

TEST_F(ZmPathFiles, MakingFolders)
{
    // make_dir succeeds on an existing folder but returns -1 when the parent is missing.
    EXPECT_EQ(make_dir(W("d\\").c_str()), 0);
    EXPECT_EQ(make_dir(W("d").c_str()), 0); // exists already
    EXPECT_EQ(make_dir(W("x\\y").c_str()), -1);
    // With true, the last part is taken as a file name, so its folders are created but the file is
    // not; with false, every part becomes a folder.
    EXPECT_TRUE(make_directories(W("p\\q\\r\\file.txt").c_str(), true));
    // Mask 0x10 makes is_file look for a folder.
    EXPECT_TRUE(is_file(W("p\\q\\r").c_str(), 0x10));
    EXPECT_FALSE(Exists("p/q/r/file.txt"));
    EXPECT_TRUE(make_directories(W("s/t").c_str(), false));
    EXPECT_TRUE(is_file(W("s\\t").c_str(), 0x10));
    Put("blocker", "x");
    // A file standing where a folder should be makes creation fail.
    EXPECT_FALSE(make_directories(W("blocker\\inner\\f").c_str(), true));

    char16_t out[ZM_MAX_PATH];
    // A backup subfolder is created under the given folder and the source's name gets the new
    // extension, so "C:\elsewhere\data.xml" with ".bak" gives "backup/data.bak"; a null extension
    // leaves none.
    make_backup_dir_file_name(out, W("d\\").c_str(), u"C:\\elsewhere\\data.xml", u".bak");
    EXPECT_EQ(U(out), W("d\\") + u"backup/data.bak");
    EXPECT_TRUE(is_file(W("d\\backup").c_str(), 0x10));
    make_backup_dir_file_name(out, W("d\\").c_str(), u"data.xml", nullptr);
    EXPECT_EQ(U(out), W("d\\") + u"backup/data");

    char16_t temp[ZM_MAX_PATH];
    // The temporary file exists once the call returns, which is why is_file sees it and it is
    // deleted afterwards.
    ASSERT_TRUE(get_temporary_filename(temp, u"zmt"));
    EXPECT_TRUE(is_file(temp, 0));
    DeleteFileW(temp);
}

TEST_F(ZmPathFiles, FileTests)
{
    Put("a.txt", std::string(1023, 'x'));
    Put("b.txt", std::string(2048, 'y'));
    Put(".hidden", "h");
    ASSERT_EQ(mkdir(L("dir").c_str(), 0777), 0);
    struct Case
    {
        const char* path;
        int mask;
        bool isFile;
    } cases[] = {
        {"a.txt", 0, true},   {"A.TXT", 0, true},    {"a.txt", 0x10, false}, {"dir", 0, false},
        {"dir", 0x10, true},  {"*.txt", 0, true},    {"none", 0, false},     {".hidden", 0, false},
        {".hidden", 2, true}, {"*.txt", 0x20, true}, {"nodir/x", 0, false},
    };
    // Mask 0 matches plain visible files, case-insensitively and through wildcards, and 0x10
    // matches folders only. A dot file needs mask 2, 0x20 still lets plain files match, and a
    // missing folder simply gives false.
    for (const Case& c : cases)
        EXPECT_EQ(is_file(W(c.path).c_str(), c.mask), c.isFile) << c.path << " " << c.mask;
    EXPECT_FALSE(is_file(nullptr, 0));
    EXPECT_EQ(file_size(W("a.txt").c_str(), 0), 1023);
    // Sizes in kilobytes round down, so 1023 bytes give 0 and 2048 give 2; a missing file gives -1
    // for both.
    EXPECT_EQ(file_size_kb(W("a.txt").c_str(), 0), 0);
    EXPECT_EQ(file_size_kb(W("b.txt").c_str(), 0), 2);
    EXPECT_EQ(file_size(W("none").c_str(), 0), -1);
    EXPECT_EQ(file_size_kb(W("none").c_str(), 0), -1);
    ZM_DATE date{};
    ZM_TIME time{};
    // The date is compared with the local year, and on failure the date and time outputs are left
    // untouched.
    EXPECT_EQ(file_size_date_time(W("b.txt").c_str(), 0, &date, &time), 2048);
    SYSTEMTIME now{};
    GetLocalTime(&now);
    EXPECT_EQ(date.da_year, now.wYear);
    EXPECT_GE(date.da_mon, 1);
    EXPECT_LE(time.ti_hour, 23);
    ZM_DATE untouched{1, 2, 3};
    EXPECT_EQ(file_size_date_time(W("none").c_str(), 0, &untouched, nullptr), -1);
    EXPECT_EQ(untouched.da_year, 1);

    // Find_File starts the search in its constructor. Next moves to the following match, here in
    // name order, and returns false once the matches run out.
    Find_File ff(W("*.txt"), 0);
    ASSERT_TRUE(ff.found());
    EXPECT_EQ(U(ff.get_name()), u"a.txt");
    EXPECT_EQ(ff.get_size(), 1023);
    EXPECT_FALSE(ff.IsDirectory());
    EXPECT_TRUE(ff.Next());
    EXPECT_EQ(U(ff.get_name()), u"b.txt");
    EXPECT_FALSE(ff.Next());
    // After the last match, the getters answer null, -1 and 0, and GetDate and GetTime accept a
    // null pointer.
    EXPECT_EQ(ff.get_name(), nullptr);
    EXPECT_EQ(ff.get_size(), -1);
    EXPECT_EQ(ff.get_attributes(), 0);
    ff.GetDate(nullptr);
    ff.GetTime(nullptr);
    Find_File dirs(W("d*"), 0x10);
    ASSERT_TRUE(dirs.found());
    EXPECT_TRUE(dirs.IsDirectory());
}

TEST_F(ZmPathFiles, CreatingRenamingRemoving)
{
    // create_file makes an empty file but leaves an existing file's contents alone, and it fails
    // when the folder is missing.
    EXPECT_TRUE(create_file(W("new.txt").c_str()));
    EXPECT_TRUE(Exists("new.txt"));
    Put("keep.txt", "data");
    EXPECT_TRUE(create_file(W("keep.txt").c_str()));
    EXPECT_EQ(Get("keep.txt"), "data");
    EXPECT_FALSE(create_file(W("nodir\\f").c_str()));

    // The check leaves the data intact, and it fails while another handle holds the file or when
    // the file is missing.
    EXPECT_TRUE(file_enable_exclusive_open(W("keep.txt").c_str()));
    EXPECT_EQ(Get("keep.txt"), "data");
    HANDLE h =
        CreateFileW(W("keep.txt").c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    EXPECT_FALSE(file_enable_exclusive_open(W("keep.txt").c_str())); // held open elsewhere
    CloseHandle(h);
    EXPECT_FALSE(file_enable_exclusive_open(W("none").c_str()));

    ASSERT_EQ(mkdir(L("junk").c_str(), 0777), 0);
    Put("junk/a.tmp", "1");
    Put("junk/b.tmp", "2");
    Put("junk/c.keep", "3");
    // Only names matching the pattern are removed; a pattern with no match still counts as
    // success, as do null arguments.
    EXPECT_TRUE(remove_dir_files(W("junk\\").c_str(), u"*.tmp"));
    EXPECT_FALSE(Exists("junk/a.tmp"));
    EXPECT_TRUE(Exists("junk/c.keep"));
    EXPECT_TRUE(remove_dir_files(W("junk\\").c_str(), u"*.none"));
    EXPECT_TRUE(remove_dir_files(nullptr, nullptr));
    Put("junk/ro.tmp", "r");
    chmod(L("junk/ro.tmp").c_str(), 0444);
    // A read-only match makes the call return false.
    EXPECT_FALSE(remove_dir_files(W("junk\\").c_str(), u"*.tmp"));

    ASSERT_EQ(mkdir(L("junk/deep").c_str(), 0777), 0);
    Put("junk/deep/x", "x");
    // Removes the folder along with its files and subfolders, so a second call on the vanished
    // folder fails.
    EXPECT_TRUE(remove_directory_with_files(UnicodeString(W("junk\\"))));
    EXPECT_FALSE(Exists("junk"));
    EXPECT_FALSE(remove_directory_with_files(UnicodeString(W("junk"))));
}

} // namespace
